// Surfaces resized again and again (a window's backing store as its window is sized): the pixels
// that still fit keep their places whichever way each side changes, the rest take the fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/gdi/surface.h"

namespace {

using platform::gdi::Surface;

constexpr std::uint32_t kFill = 0x00ABCDEF;

std::uint32_t Mark(int x, int y) { return static_cast<std::uint32_t>(y * 1000 + x + 1); }

void Paint(Surface& s) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.Row(y)[x] = Mark(x, y);
}

TEST(Surface, ResizeKeepsWhatStillFitsAndFillsTheRest) {
  struct Size {
    int w, h;
  };
  // Each step from the one before: wider, narrower, taller, shorter, both ways, to nothing, back,
  // and past the memory held so far.
  const Size steps[] = {{7, 5}, {11, 5}, {4, 5}, {4, 9}, {4, 3}, {9, 8}, {3, 2}, {0, 0}, {6, 6}, {0, 4},
                        {5, 0}, {40, 30}, {13, 17}, {17, 13}};
  Surface s(5, 4, 0);
  for (const Size& to : steps) {
    SCOPED_TRACE(testing::Message() << to.w << "x" << to.h);
    Paint(s);
    const int keptW = std::min(s.Width(), to.w), keptH = std::min(s.Height(), to.h);
    s.Resize(to.w, to.h, kFill);
    ASSERT_EQ(s.Width(), to.w);
    ASSERT_EQ(s.Height(), to.h);
    for (int y = 0; y < to.h; ++y)
      for (int x = 0; x < to.w; ++x)
        ASSERT_EQ(s.At(x, y), x < keptW && y < keptH ? Mark(x, y) : kFill) << x << "," << y;
  }
}

// A surface that was huge once gives its memory back when it becomes small: its rows then sit
// in a fresh allocation, and its pixels are still kept.
TEST(Surface, ResizeFarBelowTheHeldSizeKeepsThePixels) {
  Surface s(2048, 1024, 0);
  Paint(s);
  const std::uint32_t* before = s.Row(0);
  s.Resize(16, 8, kFill);
  EXPECT_NE(s.Row(0), before);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(s.At(x, y), Mark(x, y));
}

// Resizing within the memory held keeps it: the rows stay in the same allocation.
TEST(Surface, ResizeWithinTheHeldSizeKeepsTheMemory) {
  Surface s(64, 64, 0);
  const std::uint32_t* before = s.Row(0);
  s.Resize(32, 16, kFill);
  s.Resize(64, 64, kFill);
  EXPECT_EQ(s.Row(0), before);
}

}  // namespace
