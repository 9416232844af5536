// The pictures of the control's bitmap and cursor resources, drawn by code when the module loads,
// and the module's resource table: those pictures, the string table and the property page's dialog.
#include <array>
#include <cstdint>
#include <string_view>

#include "control/control_ids.h"
#include "control/mosaro_prop_page.h"
#include "control/resources.h"
#include "view/module_drawing.h"

namespace {

// ---- Bitmap 408 -------------------------------------------------------------------------------

constexpr LONG kPictureSize = 128;
constexpr std::uint8_t kBackIndex = 0xD4;   // light grey
constexpr std::uint8_t kFrameIndex = 0x80;  // mid grey
constexpr std::uint8_t kTextIndex = 0x30;   // dark grey

// 5 x 7 glyphs of the letters the picture needs, one row per byte, bit 4 the left column.
struct Glyph {
  char c;
  std::array<std::uint8_t, 7> rows;
};
constexpr Glyph kGlyphs[] = {
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
};
constexpr int kScale = 3;                    // each glyph pixel is a 3 x 3 block
constexpr int kGlyphW = 5 * kScale;
constexpr int kGlyphH = 7 * kScale;
constexpr int kGap = kScale;                 // between letters
constexpr int kLineGap = 3 * kScale;         // between the two lines

const Glyph* FindGlyph(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;  // a space
}

int LineWidth(std::string_view text) {
  const int n = static_cast<int>(text.size());
  return n * kGlyphW + (n - 1) * kGap;
}

// Pixels addressed top row first; stored bottom-up.
class Canvas {
 public:
  explicit Canvas(platform::BitmapImage& image) : image_(image) {}
  void Set(int x, int y, std::uint8_t index) { platform::SetPalettePixel(image_, x, y, index); }
  void Fill(int left, int top, int right, int bottom, std::uint8_t index) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) Set(x, y, index);
  }

 private:
  platform::BitmapImage& image_;
};

void DrawLine(Canvas& canvas, std::string_view text, int top) {
  int x = (kPictureSize - LineWidth(text)) / 2;
  for (char c : text) {
    if (const Glyph* g = FindGlyph(c)) {
      for (int gy = 0; gy < 7; ++gy)
        for (int gx = 0; gx < 5; ++gx)
          if (g->rows[static_cast<std::size_t>(gy)] & (0x10 >> gx))
            canvas.Fill(x + gx * kScale, top + gy * kScale, x + (gx + 1) * kScale, top + (gy + 1) * kScale,
                        kTextIndex);
    }
    x += kGlyphW + kGap;
  }
}

// ---- Cursor 409 -------------------------------------------------------------------------------

constexpr int kCursorSize = 32;
constexpr int kHotX = 9;
constexpr int kHotY = 7;

// The white body of the cursor: the bar, the shaft and the two arrow heads.
bool InBody(int x, int y) {
  const int dx = x - kHotX, dy = y - kHotY;
  const int ady = dy < 0 ? -dy : dy;
  if (dx == 0 && ady <= 6) return true;                 // the divider bar
  if (dy == 0 && dx >= -7 && dx <= 7) return true;      // the shaft
  if (dx >= -8 && dx <= -5) return ady <= dx + 8;       // left head, tip at dx = -8
  if (dx >= 5 && dx <= 8) return ady <= 8 - dx;         // right head, tip at dx = 8
  return false;
}

bool NextToBody(int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (InBody(x + dx, y + dy)) return true;
  return false;
}

}  // namespace

platform::BitmapImage MakeNotCachedPicture() {
  platform::BitmapImage image;
  image.width = kPictureSize;
  image.height = kPictureSize;
  image.bitCount = 8;
  image.palette.resize(256);
  for (DWORD i = 0; i < 256; ++i) image.palette[i] = (i << 16) | (i << 8) | i;  // a grey ramp
  image.rows.assign(platform::BitmapRowBytes(kPictureSize, 8) * kPictureSize, kBackIndex);
  Canvas canvas(image);
  // A two-pixel frame inside the edge.
  canvas.Fill(2, 2, kPictureSize - 2, 4, kFrameIndex);
  canvas.Fill(2, kPictureSize - 4, kPictureSize - 2, kPictureSize - 2, kFrameIndex);
  canvas.Fill(2, 2, 4, kPictureSize - 2, kFrameIndex);
  canvas.Fill(kPictureSize - 4, 2, kPictureSize - 2, kPictureSize - 2, kFrameIndex);
  const int top = (kPictureSize - (2 * kGlyphH + kLineGap)) / 2;
  DrawLine(canvas, "NOT IN", top);
  DrawLine(canvas, "CACHE", top + kGlyphH + kLineGap);
  return image;
}

platform::CursorImage MakeSizeCursorPicture() {
  platform::CursorImage cursor;
  cursor.width = kCursorSize;
  cursor.height = kCursorSize;
  cursor.hotspot = {kHotX, kHotY};
  constexpr std::size_t kRowBytes = kCursorSize / 8;
  cursor.andMask.assign(kRowBytes * kCursorSize, 0xFF);  // transparent
  cursor.xorMask.assign(kRowBytes * kCursorSize, 0x00);
  for (int y = 0; y < kCursorSize; ++y) {
    for (int x = 0; x < kCursorSize; ++x) {
      const bool body = InBody(x, y);
      if (!body && !NextToBody(x, y)) continue;
      const std::size_t byte = static_cast<std::size_t>(y) * kRowBytes + static_cast<std::size_t>(x / 8);
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      cursor.andMask[byte] &= static_cast<std::uint8_t>(~bit);  // opaque: white body, black outline
      if (body) cursor.xorMask[byte] |= bit;
    }
  }
  return cursor;
}

namespace {
// Dialog 200: the property page, 250 by 110 dialog units in "MS Sans Serif" at 8 points, no controls.
platform::controls::DialogTemplate PropertyPageTemplate() {
  platform::controls::DialogTemplate d;
  d.style = WS_CHILD | DS_SETFONT;
  d.cx = 250;
  d.cy = 110;
  d.fontFace = "MS Sans Serif";
  d.pointSize = 8;
  return d;
}

// The control's entries of the module's resource table, withdrawn when the module unloads.
const platform::ModuleResources s_controlResources{
    platform::BitmapResource(IDB_NOTCACHED, MakeNotCachedPicture()),
    platform::BitmapResource(IDB_STATUSICONS, MakeStatusIconsPicture()),
    platform::CursorResource(IDC_SIZECURSOR, MakeSizeCursorPicture()),
    platform::StringResource(IDS_MOSARO, "Mosaro Control"),
    platform::StringResource(IDS_MOSARO_PPG, "Mosaro Property Page"),
    platform::StringResource(IDS_MOSARO_PPG_CAPTION, "General"),
    platform::DialogResource(IDD_MOSARO_PPG, PropertyPageTemplate()),
};
}  // namespace

HINSTANCE ControlResourceModule() { return MOSARO_THIS_MODULE(); }
