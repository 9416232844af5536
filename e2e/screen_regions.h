// Reading screenshots by regions and colours: where each picture colour is drawn, how much of an
// area is ink, whether content moved from one place to another.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/core/types.h"
#include "platform/gdi/surface.h"

namespace e2e {

using platform::gdi::Surface;

struct Blob {
  COLORREF colour = 0;
  RECT box{};     // bounded by the rows and columns holding a run of the colour (stray pixels left out)
  int count = 0;  // pixels of the colour inside the box
  int width() const { return box.right - box.left; }
  int height() const { return box.bottom - box.top; }
  // The share of the box covered by the colour.
  double fill() const { return width() > 0 && height() > 0 ? double(count) / (width() * height()) : 0.0; }
};

// For each colour, where it is drawn inside `area` of the shot (nullopt: nowhere). A row or column
// counts when it holds at least `minPixels` pixels of the colour.
std::vector<std::optional<Blob>> FindColours(const Surface& shot, const RECT& area, std::span<const COLORREF> colours,
                                             int minPixels = 4);

// Pixels of `area` darker than mid-grey (text, lines).
int CountDark(const Surface& shot, const RECT& area);
// Pixels of `area` exactly `colour`.
int CountColour(const Surface& shot, const RECT& area, COLORREF colour);
// Whether `a` at `ra` shows the same pixels as `b` at the same-sized `rb`.
bool SamePixels(const Surface& a, const RECT& ra, const Surface& b, const RECT& rb);
// The rectangle clipped to the surface.
RECT ClipTo(const Surface& s, const RECT& r);

}  // namespace e2e
