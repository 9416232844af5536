// The picture of bitmap 205, drawn by code: seven 12 x 12 status markers side by side on a light
// grey background, in the 16 standard colours.
#include <cmath>
#include <cstdint>

#include "platform/com/resource_formats.h"
#include "view/module_drawing.h"

namespace {

// Indexes into the 16-colour palette below.
enum : std::uint8_t { kBlack = 0, kGreen = 2, kNavy = 4, kSilver = 7, kGrey = 8, kRed = 9, kBlue = 12, kWhite = 15 };

constexpr DWORD kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Pixels of one marker addressed from its own top-left corner; the strip is stored bottom-up.
class Marker {
 public:
  Marker(platform::BitmapImage& image, int index)
      : image_(image), left_(index * STATUS_ICON_SIZE) {}
  void Set(int x, int y, std::uint8_t c) {
    if (x < 0 || y < 0 || x >= STATUS_ICON_SIZE || y >= STATUS_ICON_SIZE) return;
    platform::SetPalettePixel(image_, left_ + x, y, c);
  }
  void Fill(int l, int t, int r, int b, std::uint8_t c) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) Set(x, y, c);
  }
  // Pixels whose centre lies within [inner, outer] of the marker's centre (5.5, 5.5).
  void Ring(double inner, double outer, std::uint8_t c) {
    for (int y = 0; y < STATUS_ICON_SIZE; ++y)
      for (int x = 0; x < STATUS_ICON_SIZE; ++x) {
        const double d = std::hypot(x - 5.5, y - 5.5);
        if (d >= inner && d <= outer) Set(x, y, c);
      }
  }

 private:
  platform::BitmapImage& image_;
  int left_;
};

// 0: a red circled letter C.
void DrawCopyright(Marker m) {
  m.Ring(4.6, 6.0, kRed);
  m.Fill(4, 3, 8, 4, kRed);
  m.Fill(3, 4, 4, 8, kRed);
  m.Fill(4, 8, 8, 9, kRed);
}

// 1: a page with a blue plus.
void DrawPagePlus(Marker m) {
  m.Fill(1, 0, 9, 12, kBlack);
  m.Fill(2, 1, 8, 11, kWhite);
  m.Fill(6, 5, 12, 7, kBlue);
  m.Fill(8, 3, 10, 9, kBlue);
}

// 2: a green letter i.
void DrawInfo(Marker m) {
  m.Fill(5, 1, 7, 3, kGreen);
  m.Fill(4, 4, 7, 5, kGreen);
  m.Fill(5, 5, 7, 10, kGreen);
  m.Fill(4, 10, 8, 11, kGreen);
}

// 3: a clock.
void DrawClock(Marker m) {
  m.Ring(0.0, 5.9, kWhite);
  m.Ring(4.9, 5.9, kNavy);
  m.Fill(5, 2, 7, 7, kBlack);
  m.Fill(7, 5, 9, 7, kBlack);
}

// 4: a green letter f.
void DrawFiled(Marker m) {
  m.Fill(6, 1, 9, 2, kGreen);
  m.Fill(5, 2, 7, 11, kGreen);
  m.Fill(3, 4, 9, 5, kGreen);
  m.Fill(4, 10, 8, 11, kGreen);
}

// 5: a red no-entry sign.
void DrawNoEntry(Marker m) {
  m.Ring(0.0, 6.0, kRed);
  m.Fill(2, 5, 10, 7, kWhite);
}

// 6: a red ball with a highlight.
void DrawBall(Marker m) {
  m.Ring(0.0, 5.0, kRed);
  m.Ring(4.0, 5.0, kGrey);
  m.Fill(3, 3, 5, 5, kWhite);
}

}  // namespace

platform::BitmapImage MakeStatusIconsPicture() {
  platform::BitmapImage image;
  image.width = STATUS_ICON_SIZE * STATUS_ICON_COUNT;
  image.height = STATUS_ICON_SIZE;
  image.bitCount = 4;
  image.palette.assign(std::begin(kPalette), std::end(kPalette));
  image.rows.assign(platform::BitmapRowBytes(image.width, 4) * static_cast<std::size_t>(image.height),
                    static_cast<std::uint8_t>(kSilver << 4 | kSilver));
  DrawCopyright(Marker(image, 0));
  DrawPagePlus(Marker(image, 1));
  DrawInfo(Marker(image, 2));
  DrawClock(Marker(image, 3));
  DrawFiled(Marker(image, 4));
  DrawNoEntry(Marker(image, 5));
  DrawBall(Marker(image, 6));
  return image;
}
