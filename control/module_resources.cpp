// The pictures and texts of the module's toolbox bitmap and version block, and their resource table.
#include "control/module_resources.h"

#include <array>
#include <cstdint>

namespace {

constexpr LONG kToolboxW = 16;
constexpr LONG kToolboxH = 15;

// The sixteen standard colours, 0x00RRGGBB.
constexpr std::array<DWORD, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
constexpr std::uint8_t kFace = 7;   // silver: the button face
constexpr std::uint8_t kFrame = 0;  // black thumbnail frames

// A framed thumbnail of 6 by 6 pixels at left, top: a sky over a ground.
void DrawThumbnail(platform::BitmapImage& image, LONG left, LONG top, std::uint8_t sky, std::uint8_t ground) {
  for (LONG y = 0; y < 6; ++y) {
    for (LONG x = 0; x < 6; ++x) {
      const bool edge = x == 0 || y == 0 || x == 5 || y == 5;
      platform::SetPalettePixel(image, left + x, top + y, edge ? kFrame : (y < 3 ? sky : ground));
    }
  }
}

}  // namespace

platform::BitmapImage MakeToolboxPicture() {
  platform::BitmapImage image;
  image.width = kToolboxW;
  image.height = kToolboxH;
  image.bitCount = 4;
  image.palette.assign(kPalette.begin(), kPalette.end());
  image.rows.assign(platform::BitmapRowBytes(kToolboxW, 4) * kToolboxH, static_cast<std::uint8_t>(kFace << 4 | kFace));
  DrawThumbnail(image, 1, 1, 14, 2);   // aqua over green
  DrawThumbnail(image, 9, 1, 12, 6);   // blue over teal
  DrawThumbnail(image, 1, 8, 11, 3);   // yellow over olive
  DrawThumbnail(image, 9, 8, 15, 9);   // white over red
  return image;
}

platform::VersionInfo MosaroVersionInfo() {
  platform::VersionInfo info;
  constexpr WORD kVersion[4] = {1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) info.fileVersion[i] = info.productVersion[i] = kVersion[i];
  info.strings = {
      {"FileDescription", "Mosaro ActiveX Control Module"},
      {"FileVersion", "1, 0, 0, 1"},
      {"InternalName", "MOSARO"},
      {"OriginalFilename", "MOSARO.OCX"},
      {"ProductName", "Mosaro ActiveX Control Module"},
      {"ProductVersion", "1, 0, 0, 1"},
  };
  info.translations = {{0x0409, 0x04b0}};
  return info;
}

namespace {
// The module's own entries of its resource table, withdrawn when the module unloads.
const platform::ModuleResources s_moduleResources{
    platform::BitmapResource(IDB_MOSARO, MakeToolboxPicture()),
    platform::VersionResource(MosaroVersionInfo()),
};
}  // namespace
