/*
 * Checks the replacement of each occurrence of a pattern inside a character buffer, working from
 * left to right without searching inserted text again. A table covers growing, shrinking and
 * unchanged texts; two more tests cover text that outgrows its buffer and text that has no NUL.
 * Calls with an array pass no size, while a call through a pointer must give the room.
 */
#include "text/replace_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct ReplaceCase {
  const char* name;
  const char* text;
  const char* pattern;
  const char* replacement;
  const char* expected;
};

TEST(ReplaceText, Cases) {
  const ReplaceCase cases[] = {
      {"keywords to key lines", "red;car;1998", ";", "\n\r", "red\n\rcar\n\r1998"},
      {"no occurrence", "red", ";", "\n\r", "red"},
      {"empty text is left alone", "", ";", "\n\r", ""},
      {"only separators", ";;", ";", "\n\r", "\n\r\n\r"},
      {"occurrences do not overlap", "aaaa", "aa", "b", "bb"},
      {"odd run leaves the rest", "aaa", "aa", "b", "ba"},
      {"replacement is not searched again", "a;b", ";", ";;", "a;;b"},
      {"replacement containing the pattern", "xx", "x", "xy", "xyxy"},
      {"empty replacement removes", "a;b;c", ";", "", "abc"},
      {"longer pattern", "one--two--", "--", "+", "one+two+"},
      {"empty pattern changes nothing", "abc", "", "z", "abc"},
  };
  for (const auto& c : cases) {
    char buf[64];
    std::strcpy(buf, c.text);
    ReplaceText(buf, c.pattern, c.replacement);
    EXPECT_STREQ(buf, c.expected) << c.name;
  }
}

// 2000 semicolons become 4000 bytes of LF CR, more than the 2090-byte key-line buffer holds.
TEST(ReplaceText, ManySemicolonsAreCutAtTheBufferEnd) {
  constexpr std::size_t kRoom = 2090;
  // Sixteen guard bytes lie on each side of the buffer, so a write just before or after it is
  // noticed.
  std::vector<char> mem(kRoom + 32, 'G');
  char* buf = mem.data() + 16;
  std::memset(buf, ';', 2000);
  buf[2000] = '\0';
  ReplaceText(buf, kRoom, ";", "\n\r");
  // The 2089 usable bytes are an odd number: 1044 whole LF CR pairs and a last LF without its CR.
  EXPECT_EQ(std::strlen(buf), kRoom - 1);
  for (std::size_t i = 0; i < kRoom - 1; ++i) {
    ASSERT_EQ(buf[i], i % 2 == 0 ? '\n' : '\r') << i;
  }
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(mem[i], 'G');
    EXPECT_EQ(mem[16 + kRoom + i], 'G');
  }
}

TEST(ReplaceText, TextWithoutNulIsReadOnlyUpToItsBuffer) {
  char buf[4] = {'a', ';', 'b', ';'};  // filled to the end, no NUL
  // The last byte has to give way to the NUL, so the second semicolon is lost, not replaced.
  ReplaceText(buf, ";", "-");
  EXPECT_STREQ(buf, "a-b");
}

}  // namespace
