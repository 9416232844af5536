/*
 * Checks the texts for file size, image dimensions and resolution with tables of inputs and exact
 * results. Small helpers build the inputs or collect the output, and the tables concentrate on the
 * values where unit, rounding or emptiness changes. The grouped byte counts depend on the locale,
 * so that test sets one and clears it again.
 */
#include "text/field_text.h"

#include <gtest/gtest.h>

#include <string>

#include "control/show_flags.h"
#include "platform/locale/api.h"

namespace {

std::string Size(LONG bytes, DWORD flags) {
  char buf[128];
  FormatSizeText(buf, sizeof buf, bytes, flags);
  return buf;
}

struct SizeCase {
  LONG bytes;
  const char* expected;
};

TEST(FormatSizeText, ThumbnailBoundaries) {
  // Up to 1024 the plain number is shown, up to 1024000 KB of 1024 bytes, and above that MB of
  // 1024000 bytes: 2147483647 / 1024000 = 2097.15, shown as 2097.2.
  const SizeCase cases[] = {
      {0, "0"},
      {1, "1"},
      {1024, "1024"},
      {1025, "1.0 KB"},
      {1536, "1.5 KB"},
      {1024000, "1000.0 KB"},
      {1024001, "1.0 MB"},
      {1048576, "1.0 MB"},
      {5 * 1024000 + 512000, "5.5 MB"},
      {2147483647, "2097.2 MB"},
      {-5, "-5"},
  };
  for (const auto& c : cases) EXPECT_EQ(Size(c.bytes, SHOW_THUMBS), c.expected) << c.bytes;
}

TEST(FormatSizeText, ListKilobytesNeverBelowOne) {
  // Rounded kilobytes without a unit: 1536 / 1024 = 1.5 gives 2. Results below 1, even from a
  // negative size, are raised to 1.
  const SizeCase cases[] = {
      {0, "1"},
      {1, "1"},
      {1024, "1"},
      {1025, "1"},
      {1536, "2"},
      {2560, "2"},  // "%.0f" rounds half to even
      {10 * 1024, "10"},
      {1048576, "1024"},
      {-1, "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Size(c.bytes, 0), c.expected) << c.bytes;
}

TEST(FormatSizeText, BytesGroupedInEveryLayout) {
  platform::ResetUserLocaleInfo();
  // Grouping follows the user's locale, so the test cannot go on unless this one is accepted.
  ASSERT_TRUE(platform::SetLocaleOverride("en_US.UTF-8"));
  // SHOW_BYTES wins over the thumbnail layout, where 1024000 alone would read "1000.0 KB".
  for (DWORD layout : {DWORD{0}, SHOW_THUMBS}) {
    EXPECT_EQ(Size(1234567, SHOW_BYTES | layout), "1,234,567") << layout;
    EXPECT_EQ(Size(512, SHOW_BYTES | layout), "512") << layout;
    EXPECT_EQ(Size(1024000, SHOW_BYTES | layout), "1,024,000") << layout;
  }
  // Clears the override so that later tests do not inherit it.
  platform::SetLocaleOverride(std::nullopt);
}

ImageValues Dims(LONG w, LONG h, WORD depth, WORD type) {
  ImageValues v;
  v.lWidth = w;
  v.lHeight = h;
  v.wBitDepth = depth;
  v.wColorType = type;
  return v;
}

TEST(FormatDimsText, Cases) {
  struct Case {
    ImageValues v;
    const char* expected;
  } const cases[] = {
      {Dims(640, 480, 24, 3), "640x480x24(RGB)"},
      {Dims(640, 480, 8, 1), "640x480x8(Gray)"},
      {Dims(16, 16, 4, 2), "16x16x4(PAL)"},
      {Dims(100, 200, 32, 4), "100x200x32(CMYK)"},
      {Dims(1, 1, 1, 0), "1x1x1(?)"},
      {Dims(1, 1, 1, 5), "1x1x1(?)"},
      {Dims(1, 1, 1, 256), "1x1x1(?)"},
      {Dims(640, 480, 24, 255), ""},
      {Dims(0, 480, 24, 3), ""},
      {Dims(640, 0, 24, 3), ""},
      {Dims(-3, 2147483647, 65535, 3), "-3x2147483647x65535(RGB)"},
  };
  for (const auto& c : cases) {
    // The old content shows that an empty result is really written and not just left out.
    char buf[128] = "stale";
    FormatDimsText(buf, sizeof buf, c.v);
    EXPECT_STREQ(buf, c.expected);
  }
}

ImageValues Res(LONG x, LONG y) {
  ImageValues v;
  v.lResX = x;
  v.lResY = y;
  return v;
}

TEST(FormatResText, DotsPerInchWithAndWithoutThumbnails) {
  struct Case {
    ImageValues v;
    BOOL thumbs;
    const char* expected;
  } const cases[] = {
      {Res(60, 60), TRUE, "2x2 DPI"},
      {Res(60, 60), FALSE, "2x2"},
      {Res(59, 20), FALSE, "1x1"},
      {Res(19, 19), TRUE, "0x0 DPI"},
      {Res(2835, 11811), FALSE, "72x300"},
      {Res(0, 2835), TRUE, ""},
      {Res(2835, 0), FALSE, ""},
  };
  for (const auto& c : cases) {
    char buf[128] = "stale";
    FormatResText(buf, sizeof buf, c.v, c.thumbs);
    EXPECT_STREQ(buf, c.expected);
  }
}

}  // namespace
