// The GDI object table: pens, brushes, fonts, bitmaps and regions, stock objects, deletion that
// waits for the last DC holding an object, GetObject, and live counts for leak checks.
#include <algorithm>
#include <cstring>

#include "platform/gdi/api.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/live_objects.h"

namespace platform::gdi {

// The mutex is recursive because locked functions call each other: GetLiveCounts holds it while
// CountImageLists takes it again, and CreateBrushIndirect may reach CreatePatternBrush the same
// way.
std::recursive_mutex& GdiMutex() {
  static std::recursive_mutex m;
  return m;
}

HandleTable<GdiObject>& GdiObjects() {
  static HandleTable<GdiObject> table(kKindGdiObject);
  return table;
}

// An object whose deletion is pending counts as gone here, so its handle can't be looked up again.
// RetainObject and ReleaseObject read the table directly instead, because a DC must still be able
// to let go of it.
GdiObject* LookupObject(HGDIOBJ h) {
  GdiObject* o = GdiObjects().Get(h.v);
  return (o && !o->deletePending) ? o : nullptr;
}

namespace {

// The storage of deleted objects, kept for the next ones: drawing code that makes and deletes a
// brush per item then allocates nothing.
constexpr std::size_t kSpareObjects = 64;
std::vector<std::unique_ptr<GdiObject>>& SpareObjects() {
  static std::vector<std::unique_ptr<GdiObject>> spare;
  return spare;
}

// Takes the object out of the table and empties it at once, so the spare list holds bare storage
// and no pixels or fonts. When 64 spares are already kept, the unique_ptr frees the storage on
// return.
void RemoveObject(HGDIOBJ h) {
  std::unique_ptr<GdiObject> o = GdiObjects().Remove(h.v);
  if (!o) return;
  *o = GdiObject{};  // what the object held (a bitmap's pixels, a font) goes now
  auto& spare = SpareObjects();
  if (spare.size() < kSpareObjects) spare.push_back(std::move(o));
}

}  // namespace

// Reuses the most recently spared storage if there is any. Assigning the whole object also
// replaces the selection count and the stock and pending flags, so nothing of the previous user
// remains. It takes no lock itself; the callers in objects.cpp run under GdiMutex.
HGDIOBJ AddObject(GdiObject obj) {
  auto& spare = SpareObjects();
  if (spare.empty()) return HGDIOBJ(GdiObjects().Add(std::make_unique<GdiObject>(std::move(obj))));
  std::unique_ptr<GdiObject> slot = std::move(spare.back());
  spare.pop_back();
  *slot = std::move(obj);
  return HGDIOBJ(GdiObjects().Add(std::move(slot)));
}

void RetainObject(HGDIOBJ h) {
  if (GdiObject* o = GdiObjects().Get(h.v)) ++o->selected;
}

// Undoes one RetainObject and completes a deletion that DeleteObject had to put off. For example,
// a brush selected twice and then deleted goes from 2 to 1 and stays, then reaches 0 and is
// removed. The count never drops below zero.
void ReleaseObject(HGDIOBJ h) {
  GdiObject* o = GdiObjects().Get(h.v);
  if (!o) return;
  if (o->selected > 0) --o->selected;
  if (o->selected == 0 && o->deletePending) RemoveObject(h);
}

namespace {

// One slot more than the public indices need: the last, DEFAULT_GUI_FONT + 1, holds the default
// bitmap.
HGDIOBJ g_stock[DEFAULT_GUI_FONT + 2] = {};
HGDIOBJ g_defaultBitmap;

// The stock flag makes DeleteObject leave the object alone and GetLiveCounts skip it.
HGDIOBJ MakeStock(GdiObject obj) {
  obj.stock = true;
  return AddObject(std::move(obj));
}

LOGFONT FaceFont(const char* face, LONG height, LONG weight) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// The font is realized here, when the object is made, so both stock and created fonts enter the
// table with their realized form.
GdiObject FontObject(const LOGFONT& lf) { return GdiObject{FontData{lf, RealizeFont(lf), {}}}; }

}  // namespace

// The white brush is the first slot filled and doubles as the "already done" mark, so later calls
// return at once. Call it with GdiMutex held, as Stock does. Slots not assigned below keep their
// initial handle.
void EnsureStockObjects() {
  if (g_stock[WHITE_BRUSH]) return;
  auto brush = [](COLORREF c) { return MakeStock(GdiObject{BrushData{BS_SOLID, c, nullptr}}); };
  auto pen = [](int style, COLORREF c) { return MakeStock(GdiObject{PenData{style, 1, c}}); };
  g_stock[WHITE_BRUSH] = brush(RGB(255, 255, 255));
  g_stock[LTGRAY_BRUSH] = brush(RGB(192, 192, 192));
  g_stock[GRAY_BRUSH] = brush(RGB(128, 128, 128));
  g_stock[DKGRAY_BRUSH] = brush(RGB(64, 64, 64));
  g_stock[BLACK_BRUSH] = brush(RGB(0, 0, 0));
  g_stock[NULL_BRUSH] = MakeStock(GdiObject{BrushData{BS_NULL, 0, nullptr}});
  g_stock[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
  g_stock[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
  g_stock[NULL_PEN] = pen(PS_NULL, 0);
  // The classic system font is a bold sans face of 16 pixels; the GUI font an 8-point sans face.
  LOGFONT system = FaceFont("System", 16, FW_BOLD);
  // A negative height asks for the character height instead of the cell height: 8 points at 96 dpi
  // are 8 * 96 / 72 = 10.67, rounded to 11 pixels.
  LOGFONT gui = FaceFont("MS Sans Serif", -11, FW_NORMAL);
  LOGFONT fixed = FaceFont("Courier", 16, FW_NORMAL);
  fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  g_stock[SYSTEM_FONT] = MakeStock(FontObject(system));
  g_stock[DEVICE_DEFAULT_FONT] = MakeStock(FontObject(system));
  g_stock[DEFAULT_GUI_FONT] = MakeStock(FontObject(gui));
  g_stock[ANSI_VAR_FONT] = MakeStock(FontObject(gui));
  g_stock[OEM_FIXED_FONT] = MakeStock(FontObject(fixed));
  g_stock[ANSI_FIXED_FONT] = MakeStock(FontObject(fixed));
  g_stock[SYSTEM_FIXED_FONT] = MakeStock(FontObject(fixed));
  // A memory DC starts with a 1 x 1 bitmap selected, as on the classic platform.
  BitmapData one;
  one.surface = std::make_shared<Surface>(1, 1, 0);
  g_defaultBitmap = MakeStock(GdiObject{std::move(one)});
  g_stock[DEFAULT_GUI_FONT + 1] = g_defaultBitmap;
}

// Accepts the private slot of the default bitmap too; GetStockObject filters that index out for
// outside callers. An index out of range gives a null handle.
HGDIOBJ Stock(int index) {
  GdiLock lock(GdiMutex());
  EnsureStockObjects();
  if (index < 0 || index > DEFAULT_GUI_FONT + 1) return HGDIOBJ();
  return g_stock[index];
}

HGDIOBJ DefaultBitmap() { return Stock(DEFAULT_GUI_FONT + 1); }

// Made on the first call and kept for good: as a stock object it survives DeleteObject and stays
// out of the live counts.
HGDIOBJ CaptionFont() {
  GdiLock lock(GdiMutex());
  static HGDIOBJ font = MakeStock(FontObject(FaceFont("MS Sans Serif", -11, FW_BOLD)));
  return font;
}

// Walks the table itself, so an object that was deleted but is still selected in a DC is counted
// until its last release. Spare storage is outside the table and doesn't count.
LiveCounts GetLiveCounts() {
  GdiLock lock(GdiMutex());
  LiveCounts c;
  GdiObjects().ForEach([&](std::uint32_t, const GdiObject& o) {
    if (o.stock) return;
    switch (o.Kind()) {
      case ObjectKind::Pen: ++c.pens; break;
      case ObjectKind::Brush: ++c.brushes; break;
      case ObjectKind::Font: ++c.fonts; break;
      case ObjectKind::Bitmap: ++c.bitmaps; break;
      case ObjectKind::Region: ++c.regions; break;
    }
  });
  c.dcs = CountDCs();
  c.imageLists = CountImageLists();
  return c;
}

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int index) {
  if (index == DEFAULT_GUI_FONT + 1) return HGDIOBJ();  // the default bitmap is not a public stock object
  return Stock(index);
}

// Deleting a stock object succeeds without effect. A selected object is only marked: its handle
// stops resolving through LookupObject, so a second DeleteObject returns FALSE, while its data
// lives on until ReleaseObject brings the count to zero.
BOOL DeleteObject(HGDIOBJ h) {
  GdiLock lock(GdiMutex());
  GdiObject* o = LookupObject(h);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  if (o->selected > 0) {
    o->deletePending = true;
    return TRUE;
  }
  RemoveObject(h);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ h) {
  GdiLock lock(GdiMutex());
  if (GdiObject* o = LookupObject(h)) {
    switch (o->Kind()) {
      case ObjectKind::Pen: return OBJ_PEN;
      case ObjectKind::Brush: return OBJ_BRUSH;
      case ObjectKind::Font: return OBJ_FONT;
      case ObjectKind::Bitmap: return OBJ_BITMAP;
      case ObjectKind::Region: return OBJ_REGION;
    }
  }
  // DCs are not in the object table, so a handle that matches no object is tried as a DC before
  // giving up with 0.
  if (DeviceContext* dc = LookupDC(HDC(h))) return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
  return 0;
}

namespace {

// A null buffer asks for the size needed. Otherwise at most `size` bytes are copied and their
// number returned, so a short buffer gets the leading part of the structure.
template <class T>
int CopyOut(const T& value, int size, void* out) {
  if (!out) return sizeof(T);
  if (size < 0) return 0;
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), sizeof(T));
  std::memcpy(out, &value, n);
  return static_cast<int>(n);
}

BITMAP DescribeBitmap(const BitmapData& bm) {
  BITMAP b;
  b.bmWidth = bm.surface->Width() / bm.surface->Scale();  // logical pixels
  b.bmHeight = bm.surface->Height() / bm.surface->Scale();
  b.bmBitsPixel = static_cast<WORD>(bm.bitsPerPixel);
  // Rows are rounded up to whole 16-bit words: 5 pixels of 24 bits are 120 bits, (120 + 15) / 16 =
  // 8 words, 16 bytes. A DIB section reports its own stride instead.
  b.bmWidthBytes = static_cast<LONG>(((static_cast<std::size_t>(b.bmWidth) * bm.bitsPerPixel + 15) / 16) * 2);
  if (bm.dibSection) {
    b.bmWidthBytes = static_cast<LONG>(bm.dibStride);
    // The caller gets a borrowed pointer; the storage still belongs to the bitmap.
    b.bmBits = bm.dibBits.get();
  }
  return b;
}

}  // namespace

int GetObject(HGDIOBJ h, int size, void* out) {
  GdiLock lock(GdiMutex());
  GdiObject* o = LookupObject(h);
  if (!o) return 0;
  if (auto* p = std::get_if<PenData>(&o->data)) {
    LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
    return CopyOut(lp, size, out);
  }
  if (auto* b = std::get_if<BrushData>(&o->data)) return CopyOut(LOGBRUSH{b->style, b->color, 0}, size, out);
  if (auto* f = std::get_if<FontData>(&o->data)) return CopyOut(f->logfont, size, out);
  if (auto* bm = std::get_if<BitmapData>(&o->data)) {
    // The long form is given only if the caller's size has room for it. A smaller size, including
    // 0 with a null buffer, falls through to the plain BITMAP.
    if (bm->dibSection && size >= static_cast<int>(sizeof(DIBSECTION))) {
      DIBSECTION ds;
      ds.dsBm = DescribeBitmap(*bm);
      ds.dsBmih = bm->header;
      return CopyOut(ds, size, out);
    }
    return CopyOut(DescribeBitmap(*bm), size, out);
  }
  return 0;  // regions have no GetObject description
}

// Unknown styles give a null handle. The width is clamped to 1 to 1024, so 0 becomes 1, and the
// colour keeps its low 24 bits.
HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return HPEN();
  GdiLock lock(GdiMutex());
  // Widths past 1024 pixels are drawn as 1024.
  return HPEN(AddObject(GdiObject{PenData{style, std::clamp(width, 1, 1024), color & 0xFFFFFF}}));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return HPEN();
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  GdiLock lock(GdiMutex());
  return HBRUSH(AddObject(GdiObject{BrushData{BS_SOLID, color & 0xFFFFFF, nullptr}}));
}

// The brush gets its own copy of the pixels, so drawing on the bitmap or deleting it later doesn't
// change the brush. A DIB that needs it is converted first, since the copy reads the surface; the
// scale goes along with the pixels.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  GdiLock lock(GdiMutex());
  auto* bm = LookupAs<BitmapData>(bitmap);
  if (!bm) return HBRUSH();
  if (bm->NeedsConversion()) DibToSurface(*bm);
  const Surface& src = *bm->surface;
  auto copy = std::make_shared<Surface>(src.Width(), src.Height());
  copy->SetScale(src.Scale());
  for (int y = 0; y < src.Height(); ++y) std::copy(src.Row(y), src.Row(y) + src.Width(), copy->Row(y));
  return HBRUSH(AddObject(GdiObject{BrushData{BS_PATTERN, 0, std::move(copy)}}));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return HBRUSH();
  if (lb->lbStyle == BS_SOLID) return CreateSolidBrush(lb->lbColor);
  if (lb->lbStyle == BS_NULL) {
    GdiLock lock(GdiMutex());
    return HBRUSH(AddObject(GdiObject{BrushData{BS_NULL, 0, nullptr}}));
  }
  // For a pattern brush, lbHatch carries the bitmap's handle. Styles other than the three handled
  // here give a null handle.
  if (lb->lbStyle == BS_PATTERN) return CreatePatternBrush(HBITMAP(static_cast<std::uint32_t>(lb->lbHatch)));
  return HBRUSH();
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return HFONT();
  LOGFONT copy = *lf;
  copy.lfFaceName[LF_FACESIZE - 1] = '\0';  // a caller's face name may lack its terminator
  GdiLock lock(GdiMutex());
  return HFONT(AddObject(FontObject(copy)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with zero before narrowing, because a flag such as 256 would become 0 in a plain cast
  // to BYTE.
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}
