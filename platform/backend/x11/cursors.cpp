/*
 * Turns cursor handles into X cursors and keeps them for reuse. Get is the main path: a handle
 * without pixels goes to Standard, which picks a shape from the X cursor font, and one with pixels
 * is scaled and built by FromPicture, in full colour or else in black and white. The cache owns
 * the cursors it hands out and frees them in its destructor, so the display must still be open
 * then.
 */
#include "platform/backend/x11/cursors.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>

#include <algorithm>

#include "platform/window/cursor.h"

namespace platform::x11 {
namespace {

unsigned FontShapeOf(int id) {
  switch (id) {
    case 32513: return XC_xterm;                // IDC_IBEAM
    case 32514: return XC_watch;                // IDC_WAIT
    case 32515: return XC_crosshair;            // IDC_CROSS
    case 32516: return XC_sb_up_arrow;          // IDC_UPARROW
    case 32642: return XC_bottom_right_corner;  // IDC_SIZENWSE
    case 32643: return XC_bottom_left_corner;   // IDC_SIZENESW
    case 32644: return XC_sb_h_double_arrow;    // IDC_SIZEWE
    case 32645: return XC_sb_v_double_arrow;    // IDC_SIZENS
    case 32646: return XC_fleur;                // IDC_SIZEALL
    case 32648: return XC_X_cursor;             // IDC_NO
    case 32649: return XC_hand2;                // IDC_HAND
    case 32650: return XC_watch;                // IDC_APPSTARTING
    case 32651: return XC_question_arrow;       // IDC_HELP
    // Ids not listed also get the arrow, including the 32512 that Get passes for a null or unknown
    // handle.
    default: return XC_left_ptr;                // IDC_ARROW
  }
}

}  // namespace

// The standard shapes need no scaling of their own: a cursor theme sizes them for the display
// already (from Xft.dpi or the screen's size in device pixels).
CursorCache::CursorCache(Display* dpy, Window root, int scale) : dpy_(dpy), root_(root), scale_(scale) {}

CursorCache::~CursorCache() {
  // An entry can hold no cursor when building one failed, hence the test.
  for (auto& [key, e] : entries_)
    if (e.xcursor) XFreeCursor(dpy_, e.xcursor);
  for (auto& [id, c] : standard_) XFreeCursor(dpy_, c);
  if (invisible_) XFreeCursor(dpy_, invisible_);
}

// Cached by id and not by shape, so 32514 and 32650 each get their own watch cursor.
Cursor CursorCache::Standard(int id) {
  auto it = standard_.find(id);
  if (it != standard_.end()) return it->second;
  Cursor c = XCreateFontCursor(dpy_, FontShapeOf(id));
  standard_.emplace(id, c);
  return c;
}

Cursor CursorCache::Invisible() {
  if (invisible_) return invisible_;
  char bits[1] = {0};
  Pixmap blank = XCreateBitmapFromData(dpy_, root_, bits, 1, 1);
  XColor black{};
  // The blank bitmap is also the mask, and a clear mask bit draws nothing. The pixmap can be freed
  // right away because the cursor does not depend on it.
  invisible_ = XCreatePixmapCursor(dpy_, blank, blank, &black, &black, 0, 0);
  XFreePixmap(dpy_, blank);
  return invisible_;
}

// Expects width * height pixels, row by row, with alpha in the top byte.
Cursor CursorCache::FromPicture(int width, int height, POINT hotspot, const std::uint32_t* pixels) {
  if (XcursorSupportsARGB(dpy_)) {
    if (XcursorImage* image = XcursorImageCreate(width, height)) {
      image->xhot = static_cast<XcursorDim>(hotspot.x);
      image->yhot = static_cast<XcursorDim>(hotspot.y);
      // Xcursor wants premultiplied alpha.
      for (int i = 0; i < width * height; ++i) {
        std::uint32_t p = pixels[i], a = p >> 24;
        // Half-transparent red 0x80FF0000 becomes 0x80800000: 255 * 128 / 255 = 128.
        auto mul = [&](int shift) { return (((p >> shift) & 0xFF) * a / 255) << shift; };
        image->pixels[i] = (a << 24) | mul(16) | mul(8) | mul(0);
      }
      Cursor c = XcursorImageLoadCursor(dpy_, image);
      XcursorImageDestroy(image);
      // If the load fails, the two-colour version below is used instead.
      if (c) return c;
    }
  }
  // Two colours: opaque pixels are shown, dark ones black and light ones white.
  int stride = (width + 7) / 8;
  // Bitmap rows are padded to whole bytes, so a width of 17 takes 3 bytes per row.
  std::vector<char> source(static_cast<std::size_t>(stride) * height), mask(source.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = pixels[y * width + x];
      // Less than half opaque: the mask bit stays clear and the pixel is not shown.
      if ((p >> 24) < 128) continue;
      // Weights of 3, 6 and 1 for red, green and blue: pure green gives 153 and turns white, pure
      // red gives 76 and turns black.
      int luma = static_cast<int>(((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
      // The lowest bit is the leftmost pixel in this format: x = 10 lands in byte 1 as the value
      // 4.
      auto bit = static_cast<char>(1 << (x & 7));
      mask[static_cast<std::size_t>(y * stride + x / 8)] |= bit;
      if (luma < 128) source[static_cast<std::size_t>(y * stride + x / 8)] |= bit;
    }
  Pixmap src = XCreateBitmapFromData(dpy_, root_, source.data(), static_cast<unsigned>(width), static_cast<unsigned>(height));
  Pixmap msk = XCreateBitmapFromData(dpy_, root_, mask.data(), static_cast<unsigned>(width), static_cast<unsigned>(height));
  XColor fg{}, bg{};
  // Source bits that are set take fg, left at zero for black; clear ones inside the mask take bg,
  // which is white.
  bg.red = bg.green = bg.blue = 0xFFFF;
  Cursor c = XCreatePixmapCursor(dpy_, src, msk, &fg, &bg, static_cast<unsigned>(hotspot.x), static_cast<unsigned>(hotspot.y));
  XFreePixmap(dpy_, src);
  XFreePixmap(dpy_, msk);
  return c;
}

Cursor CursorCache::Get(HCURSOR cursor) {
  CursorInfo info;
  if (!cursor || !GetCursorInfoOf(cursor, &info)) return Standard(32512);
  if (!info.pixels) return Standard(info.standardId);
  std::size_t count = static_cast<std::size_t>(info.width) * info.height;
  // Creates an empty entry for a new handle; its missing cursor makes the test below fail, so one
  // gets built.
  Entry& e = entries_[cursor.v];
  // The handle alone is not enough, because its picture may differ from the one cached. The copy
  // kept is the unscaled picture, so it compares directly with info.pixels.
  bool same = e.xcursor && e.width == info.width && e.height == info.height &&
              std::equal(e.pixels.begin(), e.pixels.end(), info.pixels, info.pixels + count);
  if (same) return e.xcursor;
  // This frees a cursor that an earlier Get returned, so callers should ask again and not hold on
  // to the old one.
  if (e.xcursor) XFreeCursor(dpy_, e.xcursor);
  e.width = info.width;
  e.height = info.height;
  e.pixels.assign(info.pixels, info.pixels + count);
  const ScaledCursorPicture shown = ScaleCursorPicture(info.width, info.height, info.hotspot, info.pixels, scale_);
  e.xcursor = FromPicture(shown.width, shown.height, shown.hotspot, shown.pixels.data());
  return e.xcursor;
}

}  // namespace platform::x11
