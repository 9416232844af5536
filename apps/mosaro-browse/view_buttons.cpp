#include "apps/mosaro-browse/view_buttons.h"

#include <array>

namespace browse {
namespace {

constexpr std::array kViews{
    View{"Thumbnails", 1, "view-thumbnails", 80},
    View{"Tiles", 3, "view-tiles", 48},
    View{"Details", 4, "view-details", 56},
};

}  // namespace

std::span<const View> views() { return kViews; }

std::size_t view_of_mode(LONG mode) {
  for (std::size_t i = 0; i < kViews.size(); ++i) {
    if (kViews[i].mode == mode) return i;
  }
  return 0;  // modes 0 to 2 are the grid of Thumbnails
}

}  // namespace browse
