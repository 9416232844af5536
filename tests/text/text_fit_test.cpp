/*
 * Tests FitText, which shortens a text in place to a pixel width by keeping leading characters and
 * ending them with "...". Most tests measure with a fixed 8-pixel font, so expected results follow
 * from arithmetic, and go through a helper that also watches the bytes behind the buffer. A
 * randomized comparison with a plain search backs up the hand-written cases. The rest covers
 * proportional and substituted faces, full or unterminated buffers, and a DC that cannot measure.
 */
#include "text/text_fit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/api.h"
#include "platform/gdi/font_engine.h"

namespace {

// A memory DC with the fixed-metric test font: every character, whatever its byte length, is a
// box 8 pixels wide, so "..." is 24 pixels.
class FitTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(dc_);
    LOGFONT lf{};
    lf.lfHeight = 16;
    lf.lfWidth = 8;
    std::strcpy(lf.lfFaceName, platform::gdi::kTestFontFace);
    font_ = CreateFontIndirect(&lf);
    ASSERT_TRUE(font_);
    old_ = SelectObject(dc_, font_);
    SIZE size{};
    // The expected strings in this file count on 8 pixels a character, so a wrong font stops each
    // test here and does not cause puzzling mismatches later.
    ASSERT_TRUE(GetTextExtentPoint32(dc_, "...", 3, &size));
    ASSERT_EQ(size.cx, 24);
  }
  void TearDown() override {
    // The font has to leave the DC before it can be deleted.
    SelectObject(dc_, old_);
    DeleteObject(font_);
    DeleteDC(dc_);
  }

  // Fits text in a buffer of `room` bytes with guard bytes after it.
  std::string Fit(const std::string& text, int w, std::size_t room = 64) {
    std::vector<char> mem(room + 8, 'G');
    std::memcpy(mem.data(), text.c_str(), text.size() + 1);
    FitText(dc_, mem.data(), room, w);
    for (std::size_t i = room; i < mem.size(); ++i) EXPECT_EQ(mem[i], 'G') << "written past the buffer";
    return mem.data();
  }

  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

struct FitCase {
  const char* name;
  std::string text;
  int w;
  std::string expected;
};

// A text stays whole if 8 pixels a character fit in w; otherwise the longest prefix with 8 × kept
// + 24 <= w remains. For "abcdefgh" at 63, the whole needs 64, four characters with dots need 56
// and five need 64, so four stay. The dots appear even where they do not fit themselves. Some
// literals are split because a hex escape would otherwise swallow a following letter such as b.
TEST_F(FitTextTest, Cases) {
  const FitCase cases[] = {
      {"exact fit stays", "abc", 24, "abc"},
      {"fits whole", "abcd", 32, "abcd"},
      {"one pixel short keeps no character", "abcd", 31, "..."},
      {"two characters and dots", "abcdef", 40, "ab..."},
      {"longest prefix that fits", "abcdef", 47, "ab..."},
      {"longest prefix of a longer text", "abcdefgh", 63, "abcd..."},
      {"width of the dots alone", "abcdef", 24, "..."},
      {"width smaller than the dots", "abcdef", 23, "..."},
      {"zero width", "abcdef", 0, "..."},
      {"negative width", "abcdef", -10, "..."},
      {"empty text", "", 5, ""},
      {"two-byte characters kept whole", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 39, "\xC3\xA9..."},
      {"mixed widths of bytes", "a\xE2\x82\xAC" "b\xF0\x9F\x98\x80" "cd", 47, "a\xE2\x82\xAC..."},
      {"four-byte character kept whole", "a\xF0\x9F\x98\x80" "bcdef", 40, "a\xF0\x9F\x98\x80..."},
      {"latin-1 bytes are characters", "\xE9\xE9\xE9\xE9\xE9", 39, "\xE9..."},
  };
  for (const auto& c : cases) EXPECT_EQ(Fit(c.text, c.w), c.expected) << c.name;
}

// The kept text must equal what trying n - 1, n - 2, ... characters one by one would keep.
TEST_F(FitTextTest, SameResultAsTryingEveryLengthDownwards) {
  // The lone \xE9 would start a three-byte character, but no piece begins with a continuation
  // byte, so it stays one character of its own in any order. Twelve pieces of four bytes make 48,
  // well within the default room.
  const std::vector<std::string> pieces = {"a", "Z", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE9"};
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> chars(1 + rng() % 12);
    std::string text;
    for (auto& c : chars) {
      c = pieces[rng() % pieces.size()];
      text += c;
    }
    const int n = static_cast<int>(chars.size());
    // The range runs from a negative width to one pixel more than the whole text needs, so each
    // switch from one kept length to the next is crossed.
    for (int w = -1; w <= 8 * n + 1; ++w) {
      std::string expected = text;
      if (8 * n > w) {
        // The count drops until the prefix and the dots fit, or until nothing is kept. Six
        // characters at width 47 go 5 (64), 4 (56), 3 (48) and stop at 2 (40).
        int keep = n - 1;
        while (keep > 0 && 8 * keep + 24 > w) --keep;
        expected.clear();
        for (int i = 0; i < keep; ++i) expected += chars[static_cast<std::size_t>(i)];
        expected += "...";
      }
      ASSERT_EQ(Fit(text, w), expected) << "round " << round << " width " << w;
    }
  }
}

// With a proportional font "..." can be narrower than the characters it replaces; the kept text
// and the dots must still fit the buffer.
TEST_F(FitTextTest, DotsNeverPushTheTextPastItsBuffer) {
  LOGFONT lf{};
  lf.lfHeight = -16;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  HFONT sans = CreateFontIndirect(&lf);
  ASSERT_TRUE(sans);
  HGDIOBJ prev = SelectObject(dc_, sans);
  SIZE w3{}, dots{}, w1{};
  GetTextExtentPoint32(dc_, "WWW", 3, &w3);
  GetTextExtentPoint32(dc_, "W", 1, &w1);
  GetTextExtentPoint32(dc_, "...", 3, &dots);
  const bool dotsNarrower = dots.cx < w1.cx;
  std::string kept;
  if (dotsNarrower) kept = Fit("WWWW", w3.cx + dots.cx, 5);  // by width alone "WWW..." would fit
  // The cleanup comes before the skip, because GTEST_SKIP returns from the test.
  SelectObject(dc_, prev);
  DeleteObject(sans);
  if (!dotsNarrower) GTEST_SKIP() << "the sans face has no dots narrower than a W";
  EXPECT_EQ(kept, "W...");
}

TEST_F(FitTextTest, LongTextInAFullBuffer) {
  const std::string text(4095, 'x');
  // Nine characters and the dots take 96 of the 100 pixels; a tenth would need 104. One pixel
  // below the full width, 32759 - 24 leaves room for 4091 characters.
  EXPECT_EQ(Fit(text, 100, 4096), std::string(9, 'x') + "...");
  EXPECT_EQ(Fit(text, 8 * 4095, 4096), text);
  EXPECT_EQ(Fit(text, 8 * 4095 - 1, 4096), std::string(4091, 'x') + "...");
}

TEST_F(FitTextTest, TextWithoutNulIsReadUpToItsBuffer) {
  char buf[6] = {'a', 'b', 'c', 'd', 'e', 'f'};  // the host left no NUL
  // The room comes from the array type here, as no size is passed.
  FitText(dc_, buf, 40);
  EXPECT_STREQ(buf, "abcde") << "five characters fit in 40 pixels; the last byte becomes the NUL";
  char buf2[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  FitText(dc_, buf2, 39);
  EXPECT_STREQ(buf2, "a...");
}

TEST_F(FitTextTest, DcThatCannotMeasureLeavesTheText) {
  char buf[16] = "abcdef";
  // At width 1 a working DC would leave only the dots. Without a measurement the text is not
  // touched.
  FitText(HDC{}, buf, 1);
  EXPECT_STREQ(buf, "abcdef");
}

// Names in scripts the chosen face lacks are measured with the faces that draw them, so the fitted
// text with its dots stays inside the width and is cut at a character boundary.
TEST_F(FitTextTest, NamesInOtherScriptsFitWithTheFacesThatDrawThem) {
  LOGFONT lf{};
  lf.lfHeight = 16;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  HFONT sans = CreateFontIndirect(&lf);
  HGDIOBJ prev = SelectObject(dc_, sans);
  auto extent = [&](const std::string& s) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32(dc_, s.c_str(), static_cast<int>(s.size()), &size));
    return static_cast<int>(size.cx);
  };
  const char* names[] = {
      "\xE5\xAF\x8C\xE5\xA3\xAB\xE5\xB1\xB1\xE3\x81\xAE\xE5\x86\x99\xE7\x9C\x9F.jpg",  // Japanese
      "\xE9\x95\xBF\xE5\x9F\x8E\xE7\x85\xA7\xE7\x89\x87.jpg",                            // Chinese
      "\xD8\xB5\xD9\x88\xD8\xB1\xD8\xA9 \xD8\xA7\xD9\x84\xD8\xB4\xD8\xA7\xD8\xB7\xD8\xA6.jpg",  // Arabic
      "\xD7\xAA\xD7\x9E\xD7\x95\xD7\xA0\xD7\x94 \xD7\x99\xD7\xA4\xD7\x94.jpg",          // Hebrew
      "\xE0\xA4\x9A\xE0\xA4\xBF\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0 \xE0\xA4\xA8\xE0\xA4\xAF\xE0\xA4\xBE.jpg",  // Devanagari
      "\xF0\x9F\x8C\x84\xF0\x9F\x8C\x85\xF0\x9F\x8C\x8A beach.jpg",                      // emoji
  };
  const int dots = extent("...");
  for (const char* name : names) {
    const int whole = extent(name);
    ASSERT_GT(whole, dots) << name;
    EXPECT_EQ(Fit(name, whole), name) << "a name that fits is left whole";
    // Each width has to be below the full one, as the checks expect dots at the end.
    for (int w : {whole - 1, whole * 3 / 4, whole / 2, dots + 12}) {
      const std::string fitted = Fit(name, w);
      ASSERT_GE(fitted.size(), 3u) << name << " at " << w;
      EXPECT_EQ(fitted.substr(fitted.size() - 3), "...") << name << " at " << w;
      EXPECT_LE(extent(fitted), w) << name << " at " << w << ": " << fitted;
      const std::string kept = fitted.substr(0, fitted.size() - 3);
      EXPECT_EQ(std::string(name).substr(0, kept.size()), kept) << name << " at " << w;
      // A UTF-8 continuation byte has 10 as its top bits. The first byte dropped must not be one:
      // after three bytes of the first name comes 0xE5, a new character, whereas after two comes
      // 0x8C, the rest of one.
      EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80)
          << name << " cut inside a character at " << w;
    }
  }
  SelectObject(dc_, prev);
  DeleteObject(sans);
}

}  // namespace
