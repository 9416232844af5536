// Internal pixel helpers shared by the primitives, blits and text: they work in device
// coordinates on a resolved Target and respect its clip rectangles.
#pragma once

#include <vector>

#include "platform/core/rect.h"
#include "platform/gdi/gdi_state.h"

namespace platform::gdi {

bool InClip(const std::vector<RECT>& clip, int x, int y);

// Replaces every clipped pixel of r (device coordinates) by f(x, y, pixel).
template <class F>
void ForEachDevicePixel(Target& t, const RECT& r, F&& f) {
  for (const RECT& c : t.clip()) {
    RECT a = Intersection(r, c);
    for (int y = a.top; y < a.bottom; ++y) {
      std::uint32_t* row = t.surface()->Row(y);
      for (int x = a.left; x < a.right; ++x) row[x] = f(x, y, row[x] & 0xFFFFFF);
    }
  }
  t.MarkWritten();
}

void FillDevice(Target& t, const RECT& r, std::uint32_t pixel);
void FillBrushDevice(Target& t, const DcState& st, const RECT& r, const BrushData& brush, int rop2);

}  // namespace platform::gdi
