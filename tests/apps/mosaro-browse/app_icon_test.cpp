// The browser's icon at every size it is offered in: transparent outside its rounded tile, the tile
// opaque, the selected thumbnail's orange frame in its top right quarter.
#include <gtest/gtest.h>

#include "apps/mosaro-browse/app_icon.h"

namespace {

std::uint32_t at(const std::vector<std::uint32_t>& px, int size, double x, double y) {
  return px[static_cast<std::size_t>(static_cast<int>(y * size) * size + static_cast<int>(x * size))];
}

// Opaque and each colour channel within 40 of the wanted one (edges are smoothed at small sizes).
bool near(std::uint32_t got, std::uint32_t wanted) {
  if (got >> 24 != 0xFF) return false;
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((wanted >> shift) & 0xFF);
    if (a - b > 40 || b - a > 40) return false;
  }
  return true;
}

TEST(AppIcon, EverySizeHasTheTileItsCornersAndTheSelectedFrame) {
  std::vector<int> sizes(browse::kThemeIconSizes.begin(), browse::kThemeIconSizes.end());
  sizes.insert(sizes.end(), browse::kWindowIconSizes.begin(), browse::kWindowIconSizes.end());
  for (const int size : sizes) {
    SCOPED_TRACE(size);
    const std::vector<std::uint32_t> px = browse::draw_app_icon(size);
    ASSERT_EQ(px.size(), static_cast<std::size_t>(size * size));
    EXPECT_EQ(px.front() >> 24, 0u) << "the corner outside the rounded tile";
    EXPECT_EQ(px.back() >> 24, 0u);
    EXPECT_TRUE(near(at(px, size, 0.5, 0.085), 0xFF2B4A6Fu)) << std::hex << at(px, size, 0.5, 0.085) << " the tile";
    if (size >= 24) {
      EXPECT_TRUE(near(at(px, size, 0.575, 0.30), 0xFFFFA326u)) << std::hex << at(px, size, 0.575, 0.30) << " the selected frame";
    }
  }
  EXPECT_TRUE(browse::draw_app_icon(0).empty());
}

}  // namespace
