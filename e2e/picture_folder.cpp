/*
 * Writes solid-colour test pictures to disk and returns their names and colours in index order. A
 * colour depends on i and n alone, so a test can work it out again without reading the files.
 */
#include "picture_folder.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/gdi/png.h"
#include "platform/gdi/surface.h"

namespace e2e {

COLORREF PictureColour(int i, int n) {
  // Hues from red through yellow, green and cyan to magenta, leaving out the blues around 240
  // degrees where the highlight colour lives.
  double hue = 300.0 * i / std::max(n, 1);
  // With n = 6 the hues run 0, 50, 100, 150, then 200 becomes 260 and 250 becomes 310; i below n
  // keeps the result under 360.
  if (hue >= 200.0) hue += 60.0;
  double h = hue / 60.0, v = 0.9, s = 0.85;
  // HSV to RGB: c is the chroma, x the weaker channel's part of it, and m = 0.135 is added to all
  // three channels, so none falls to 0.
  double c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h) % 6) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  auto byte = [&](double f) { return static_cast<BYTE>(std::lround((f + m) * 255)); };
  return RGB(byte(r), byte(g), byte(b));
}

std::vector<Picture> MakePictureFolder(const std::string& folder, int n, int w, int h) {
  std::filesystem::create_directories(folder);
  std::vector<Picture> out;
  for (int i = 0; i < n; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "pic-%03d.png", i);
    Picture p{name, PictureColour(i, n)};
    platform::gdi::Surface s(w, h, platform::gdi::PixelFromColor(p.colour));
    std::string path = folder + "/" + p.name;
    if (!platform::gdi::WriteSurfacePng(s, path.c_str())) throw std::runtime_error("cannot write " + path);
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace e2e
