// The slot strip on its own: how pictures land in slots, and which slot a new one takes.
#include <gtest/gtest.h>

#include "host/link/thumbnail_slots.h"
#include "platform/backend/headless/headless.h"

namespace host {
namespace {

Bitmap filled(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a = 255) {
  Bitmap bitmap(w, h);
  for (int y = 0; y < h; ++y) {
    auto row = bitmap.row(y);
    for (int x = 0; x < w; ++x) {
      row[std::size_t(x) * 4 + 0] = b;
      row[std::size_t(x) * 4 + 1] = g;
      row[std::size_t(x) * 4 + 2] = r;
      row[std::size_t(x) * 4 + 3] = a;
    }
  }
  return bitmap;
}

class ThumbnailSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::headless::Install()); }
  void TearDown() override { platform::headless::Reset(); }
};

TEST_F(ThumbnailSlotsTest, PicturesAreFittedIntoTheSlotAndTransparencyShowsALightCheckerboard) {
  ThumbnailSlots slots({16, 8}, 2);
  ASSERT_TRUE(slots.valid());
  EXPECT_EQ(slots.strip_size(), (Size{32, 8}));
  // Larger than the slot: scaled down with its aspect.
  const auto big = slots.put(7, filled(64, 16, 0, 0, 255));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->placement.slot, 0);
  EXPECT_EQ(big->placement.width, 16);
  EXPECT_EQ(big->placement.height, 4);
  EXPECT_EQ(slots.pixel(15, 3), 0xFF0000u);
  EXPECT_EQ(slots.pixel(15, 4), 0xFFFFFFu);  // below the picture: the strip's white
  // Half-transparent blue over the checkerboard's light square at the picture's corner.
  const auto half = slots.put(8, filled(4, 4, 255, 0, 0, 128));
  ASSERT_TRUE(half);
  EXPECT_EQ(half->placement.slot, 1);
  EXPECT_EQ(slots.pixel(16, 0), 0x7F7FFFu);
  EXPECT_FALSE(slots.put(9, Bitmap()));  // nothing to place
}

// A fully transparent picture is not a white one: its squares alternate light and darker, from its own
// corner, and a white picture stays white over them.
TEST_F(ThumbnailSlotsTest, TransparentPixelsShowTheCheckerboardNotWhite) {
  ThumbnailSlots slots({16, 16}, 2);
  ASSERT_TRUE(slots.put(1, filled(16, 16, 10, 20, 30, 0)));
  ASSERT_TRUE(slots.put(2, filled(16, 16, 255, 255, 255, 255)));
  struct Case {
    int x, y;
    std::uint32_t pixel;
  } const cases[] = {
      {0, 0, 0xFFFFFFu}, {7, 7, 0xFFFFFFu}, {8, 0, 0xCCCCCCu}, {0, 8, 0xCCCCCCu}, {8, 8, 0xFFFFFFu},
      {15, 7, 0xCCCCCCu}, {16 + 8, 0, 0xFFFFFFu},  // the white picture in the next slot
  };
  for (const Case& c : cases) EXPECT_EQ(slots.pixel(c.x, c.y), c.pixel) << c.x << "," << c.y;
}

TEST_F(ThumbnailSlotsTest, TheLeastRecentlyUsedSlotOutsideTheBatchIsTaken) {
  ThumbnailSlots slots({4, 4}, 2);
  slots.begin_batch();
  ASSERT_TRUE(slots.put(1, filled(4, 4, 0, 0, 1)));
  ASSERT_TRUE(slots.put(2, filled(4, 4, 0, 0, 2)));
  EXPECT_FALSE(slots.put(3, filled(4, 4, 0, 0, 3)));  // both slots drawn in this batch
  slots.begin_batch();
  ASSERT_TRUE(slots.use(1));
  const auto third = slots.put(3, filled(4, 4, 0, 0, 3));
  ASSERT_TRUE(third);
  EXPECT_EQ(third->evicted, 2);
  EXPECT_EQ(third->placement.slot, 1);
  EXPECT_FALSE(slots.holds(2));
  // A picture put again for the same entry stays in its slot.
  const auto again = slots.put(3, filled(2, 2, 0, 0, 9));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->placement.slot, 1);
  EXPECT_EQ(again->evicted, -1);
  slots.forget(1);
  EXPECT_FALSE(slots.use(1));
  slots.begin_batch();
  const auto freed = slots.put(4, filled(4, 4, 0, 0, 4));
  ASSERT_TRUE(freed);
  EXPECT_EQ(freed->placement.slot, 0);
  EXPECT_EQ(freed->evicted, -1);
}

// At a display scale a slot holds its thumbnail at device resolution: the placement is logical (as at scale 1),
// a picture of the slot's device size keeps every pixel, a larger one is scaled to the device size, a smaller
// one fills its logical size with whole blocks.
TEST_F(ThumbnailSlotsTest, AtAScaleThumbnailsKeepTheirDevicePixels) {
  ThumbnailSlots slots({16, 8}, 2, 2);
  ASSERT_TRUE(slots.valid());
  EXPECT_EQ(slots.scale(), 2);
  EXPECT_EQ(slots.strip_size(), (Size{32, 8}));
  EXPECT_EQ(slots.device_slot_size(), (Size{32, 16}));
  // Single-pixel stripes across and down: nothing of them would survive a pass through logical pixels.
  Bitmap fine(32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      auto p = fine.row(y).subspan(std::size_t(x) * 4, 4);
      p[0] = std::uint8_t(x % 2 ? 255 : 0);
      p[1] = std::uint8_t(y % 2 ? 255 : 0);
      p[2] = 0;
      p[3] = 255;
    }
  const auto placed = slots.put(1, fine);
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->placement.width, 16);
  EXPECT_EQ(placed->placement.height, 8);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(slots.device_pixel(x, y), (x % 2 ? 0xFFu : 0u) | (y % 2 ? 0xFF00u : 0u)) << x << "," << y;
  EXPECT_EQ(slots.pixel(3, 2), slots.device_pixel(6, 4));

  // Twice the device size: scaled down to it, each device pixel the mean of four.
  const auto big = slots.put(2, filled(64, 32, 0, 0, 255));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->placement.width, 16);
  EXPECT_EQ(big->placement.height, 8);
  EXPECT_EQ(slots.device_pixel(32 + 31, 15), 0xFF0000u);
  // Smaller than the slot: 3 x 2 pixels shown at their logical size, each a 2 x 2 block.
  ThumbnailSlots small({16, 8}, 1, 2);
  Bitmap tiny = filled(3, 2, 0, 0, 0);
  tiny.row(1)[2 * 4 + 1] = 255;  // pixel (2, 1) green
  const auto few = small.put(3, tiny);
  ASSERT_TRUE(few);
  EXPECT_EQ(few->placement.width, 3);
  EXPECT_EQ(few->placement.height, 2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(small.device_pixel(x, y), x >= 4 && y >= 2 ? 0x00FF00u : 0u) << x << "," << y;
  EXPECT_EQ(small.device_pixel(6, 0), 0xFFFFFFu);  // beside it: the strip's white
}

TEST_F(ThumbnailSlotsTest, OutlandishSizesAreBoundedNotAllocated) {
  ThumbnailSlots slots({100000, -5}, 1 << 30);
  ASSERT_TRUE(slots.valid());
  EXPECT_EQ(slots.slot_size(), (Size{4096, 1}));
  EXPECT_EQ(slots.count(), 7);
  ThumbnailSlots none({0, 0}, 0);
  EXPECT_LE(slots.count() * slots.slot_size().width, 32767);
  EXPECT_EQ(none.count(), 1);
  EXPECT_EQ(none.slot_size(), (Size{1, 1}));
  // At a scale the strip's device pixels are bounded the same way.
  ThumbnailSlots scaled({4096, 4096}, 100, 3);
  EXPECT_LE(scaled.count() * scaled.device_slot_size().width, 32767);
}

}  // namespace
}  // namespace host
