// Image lists: equal-sized images cut from strip bitmaps, with an optional mask (a mask bitmap or
// a colour that stands for transparent), drawn opaque or transparent.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gdi/api.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/live_objects.h"
#include "platform/gdi/paint.h"

using namespace platform::gdi;

namespace {

struct Image {
  // Row by row from the top, cx * cy entries in the surface's 32-bit pixel format, whatever colour
  // depth the list's flags ask for.
  std::vector<std::uint32_t> pixels;
  std::vector<bool> transparent;  // only with ILC_MASK
};

struct ImageList {
  int cx = 0, cy = 0;
  UINT flags = 0;
  COLORREF bk = CLR_NONE;
  std::vector<Image> images;
  bool Masked() const { return flags & ILC_MASK; }
};

// Built on first use. The functions below take GdiMutex before they touch the table, and a pointer
// from Lookup is meant to be used only while that lock is held.
platform::HandleTable<ImageList>& Lists() {
  static platform::HandleTable<ImageList> table(platform::kKindImageList);
  return table;
}

ImageList* Lookup(HIMAGELIST h) { return Lists().Get(h.v); }

const Surface* BitmapSurface(HBITMAP h) {
  auto* bm = LookupAs<BitmapData>(h);
  if (!bm) return nullptr;
  // The caller may have written to the DIB memory since the last use, so the surface is refreshed
  // on each call before it is read.
  if (bm->NeedsConversion()) DibToSurface(*bm);
  return bm->surface.get();
}

// The colour of a bitmap's logical pixel (the first device pixel of its block); 0 outside.
std::uint32_t LogicalAt(const Surface& s, int x, int y) {
  const int px = x * s.Scale(), py = y * s.Scale();
  return s.Contains(px, py) ? s.At(px, py) : 0;
}

// Cuts the strip into images; isTransparent(x, y) says which strip pixels the mask clears.
// Images keep logical pixels, whatever the scale of the strip.
template <class F>
int AddStrip(ImageList& il, const Surface& strip, F&& isTransparent) {
  int count = strip.Width() / strip.Scale() / il.cx;
  if (count <= 0) return -1;
  int first = static_cast<int>(il.images.size());
  for (int k = 0; k < count; ++k) {
    Image img;
    img.pixels.assign(static_cast<std::size_t>(il.cx) * il.cy, 0);
    if (il.Masked()) img.transparent.assign(img.pixels.size(), false);
    for (int y = 0; y < std::min(il.cy, strip.Height() / strip.Scale()); ++y)
      for (int x = 0; x < il.cx; ++x) {
        std::size_t i = static_cast<std::size_t>(y) * il.cx + x;
        img.pixels[i] = LogicalAt(strip, k * il.cx + x, y);
        if (il.Masked()) img.transparent[i] = isTransparent(k * il.cx + x, y);
      }
    il.images.push_back(std::move(img));
  }
  return first;
}

}  // namespace

namespace platform::gdi {
std::size_t CountImageLists() {
  GdiLock lock(GdiMutex());
  return Lists().Live();
}
}  // namespace platform::gdi

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  // The size limits also guarantee that cx is never 0 when AddStrip divides by it, and they cap
  // one image at 4096 * 4096 pixels.
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096 || initial < 0 || grow < 0) return HIMAGELIST();
  GdiLock lock(GdiMutex());
  auto il = std::make_unique<ImageList>();
  il->cx = cx;
  il->cy = cy;
  il->flags = flags;
  // Only capacity is set aside, so the list starts with no images. The cap keeps a huge initial
  // count from allocating up front; the vector still grows past 1024.
  il->images.reserve(static_cast<std::size_t>(std::min(initial, 1024)));
  return HIMAGELIST(Lists().Add(std::move(il)));
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  GdiLock lock(GdiMutex());
  return Lists().Remove(himl.v) != nullptr;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask) {
  GdiLock lock(GdiMutex());
  ImageList* il = Lookup(himl);
  const Surface* strip = BitmapSurface(image);
  if (!il || !strip) return -1;
  const Surface* m = mask ? BitmapSurface(mask) : nullptr;
  if (mask && !m) return -1;
  // In a mask bitmap, white marks the transparent pixels.
  return AddStrip(*il, *strip, [&](int x, int y) {
    return m && m->Contains(x * m->Scale(), y * m->Scale()) && LogicalAt(*m, x, y) == 0xFFFFFF;
  });
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF maskColor) {
  GdiLock lock(GdiMutex());
  ImageList* il = Lookup(himl);
  const Surface* strip = BitmapSurface(image);
  if (!il || !strip) return -1;
  std::uint32_t key = PixelFromColor(maskColor);
  bool none = maskColor == CLR_NONE;
  return AddStrip(*il, *strip, [&](int x, int y) { return !none && LogicalAt(*strip, x, y) == key; });
}

BOOL ImageList_Remove(HIMAGELIST himl, int index) {
  GdiLock lock(GdiMutex());
  ImageList* il = Lookup(himl);
  if (!il) return FALSE;
  // Empties the list but keeps it alive, so the handle stays valid and new images start again at
  // index 0.
  if (index == -1) {
    il->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(il->images.size())) return FALSE;
  // Later images move down by one, so indexes a caller stored for them no longer fit.
  il->images.erase(il->images.begin() + index);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  GdiLock lock(GdiMutex());
  ImageList* il = Lookup(himl);
  return il ? static_cast<int>(il->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  GdiLock lock(GdiMutex());
  ImageList* il = Lookup(himl);
  if (!il || !cx || !cy) return FALSE;
  *cx = il->cx;
  *cy = il->cy;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color) {
  GdiLock lock(GdiMutex());
  ImageList* il = Lookup(himl);
  if (!il) return CLR_NONE;
  COLORREF old = il->bk;
  // Dropping the top byte ensures that a real colour can never be stored as CLR_NONE, which
  // ImageList_Draw reads as having no background.
  il->bk = color == CLR_NONE ? CLR_NONE : (color & 0xFFFFFF);
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
  GdiLock lock(GdiMutex());
  ImageList* il = Lookup(himl);
  return il ? il->bk : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int index, HDC hdc, int x, int y, UINT style) {
  GdiLock lock(GdiMutex());
  ImageList* il = Lookup(himl);
  DeviceContext* dc = LookupDC(hdc);
  if (!il || !dc || index < 0 || index >= static_cast<int>(il->images.size())) return FALSE;
  Target t(*dc);
  if (!t.surface()) return FALSE;
  const Image& img = il->images[static_cast<std::size_t>(index)];
  POINT o = t.ToDevice(x, y);
  // Transparent pixels keep the destination when drawing transparently or with no background
  // colour; otherwise they take the list's background colour. ILD_MASK draws the mask itself.
  // On a surface of a scale each image pixel is a block of device pixels (nearest: icons are pixel art).
  bool keep = (style & ILD_TRANSPARENT) || il->bk == CLR_NONE;
  std::uint32_t bk = PixelFromColor(il->bk);
  const int s = t.scale();
  ForEachDevicePixel(t, RECT{o.x, o.y, o.x + il->cx * s, o.y + il->cy * s}, [&](int px, int py, std::uint32_t d) {
    std::size_t i = static_cast<std::size_t>((py - o.y) / s) * il->cx + (px - o.x) / s;
    bool clear = !img.transparent.empty() && img.transparent[i];
    if (style & ILD_MASK) return clear ? 0xFFFFFFu : 0u;
    if (!clear) return img.pixels[i];
    return keep ? d : bk;
  });
  return TRUE;
}
