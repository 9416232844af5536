// Live counts of drawing objects by kind, for leak checks in tests. Stock objects and the
// system-colour brushes are not counted.
#pragma once

#include <cstddef>
#include <ostream>

namespace platform::gdi {

struct LiveCounts {
  std::size_t pens = 0;
  std::size_t brushes = 0;
  std::size_t fonts = 0;
  std::size_t bitmaps = 0;
  std::size_t regions = 0;
  std::size_t dcs = 0;         // memory DCs and window DCs not yet released
  std::size_t imageLists = 0;
  std::size_t Total() const { return pens + brushes + fonts + bitmaps + regions + dcs + imageLists; }
  friend bool operator==(const LiveCounts&, const LiveCounts&) = default;
  friend std::ostream& operator<<(std::ostream& os, const LiveCounts& c) {
    return os << "{pens " << c.pens << ", brushes " << c.brushes << ", fonts " << c.fonts << ", bitmaps "
              << c.bitmaps << ", regions " << c.regions << ", dcs " << c.dcs << ", image lists " << c.imageLists
              << "}";
  }
};

LiveCounts GetLiveCounts();
std::size_t CountDCs();
std::size_t CountImageLists();

}  // namespace platform::gdi
