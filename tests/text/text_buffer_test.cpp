#include "text/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using mosaro::AppendText;
using mosaro::BoundedText;
using mosaro::CopyText;
using mosaro::Utf8CharLength;
using mosaro::Utf8CutLength;

struct CutCase {
  const char* name;
  std::string text;
  std::size_t room;
  std::size_t expected;
};

// "\xC3\xA9" is e-acute (2 bytes), "\xE2\x82\xAC" the euro sign (3), "\xF0\x9F\x98\x80" an emoji (4).
TEST(Utf8CutLength, NeverCutsInsideACharacter) {
  const CutCase cases[] = {
      {"fits whole", "abc", 3, 3},
      {"ascii cut", "abcdef", 4, 4},
      {"room zero", "abc", 0, 0},
      {"before two-byte char", "ab\xC3\xA9", 3, 2},
      {"after two-byte char", "ab\xC3\xA9z", 4, 4},
      {"inside three-byte char (1)", "a\xE2\x82\xAC", 2, 1},
      {"inside three-byte char (2)", "a\xE2\x82\xAC", 3, 1},
      {"three-byte char whole", "a\xE2\x82\xAC" "b", 4, 4},
      {"inside four-byte char", "\xF0\x9F\x98\x80xyz", 3, 0},
      {"four-byte char whole", "\xF0\x9F\x98\x80xyz", 4, 4},
      {"latin-1 bytes are single characters", "ab\xE9\xE9\xE9", 3, 3},
      {"lead byte without its continuation", "ab\xC3xy", 3, 3},
      {"stray continuation bytes", "a\x82\x82\x82\x82", 3, 3},
      {"overlong lead C0 is one byte", "a\xC0\x80", 2, 2},
      {"surrogate ED A0 80 is not a sequence", "a\xED\xA0\x80", 2, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8CutLength(c.text, c.room), c.expected) << c.name;
  }
}

TEST(Utf8CharLength, ValidSequencesAndSingleBytes) {
  EXPECT_EQ(Utf8CharLength("a", 0), 1u);
  EXPECT_EQ(Utf8CharLength("\xC3\xA9", 0), 2u);
  EXPECT_EQ(Utf8CharLength("\xE2\x82\xAC", 0), 3u);
  EXPECT_EQ(Utf8CharLength("\xF0\x9F\x98\x80", 0), 4u);
  EXPECT_EQ(Utf8CharLength("\xE2\x82", 0), 1u) << "truncated sequence";
  EXPECT_EQ(Utf8CharLength("\xF5\x80\x80\x80", 0), 1u) << "above U+10FFFF";
  EXPECT_EQ(Utf8CharLength("\xF4\x90\x80\x80", 0), 1u) << "above U+10FFFF";
  EXPECT_EQ(Utf8CharLength("\xE0\x80\x80", 0), 1u) << "overlong";
}

TEST(BoundedText, StopsAtNulOrRoom) {
  const char field[4] = {'a', 'b', 'c', 'd'};  // no NUL at all
  EXPECT_EQ(BoundedText(field, sizeof field), "abcd");
  EXPECT_EQ(BoundedText("ab\0cd", 5), "ab");
  EXPECT_EQ(BoundedText(nullptr, 5), "");
}

TEST(CopyText, CutsAtBufferEndAndTerminates) {
  char buf[8];
  std::memset(buf, 'X', sizeof buf);
  EXPECT_EQ(CopyText(buf, "abcdefghij"), 7u);
  EXPECT_STREQ(buf, "abcdefg");
  EXPECT_EQ(CopyText(buf, "abcdef\xC3\xA9"), 6u) << "the two-byte character does not fit whole";
  EXPECT_STREQ(buf, "abcdef");
  EXPECT_EQ(CopyText(buf, ""), 0u);
  EXPECT_STREQ(buf, "");
}

TEST(AppendText, ReportsCutAndNeverWritesPast) {
  char guard[16];
  std::memset(guard, 'G', sizeof guard);
  char* buf = guard + 4;  // an 8-byte buffer with guard bytes around it
  std::size_t len = 0;
  buf[0] = '\0';
  EXPECT_TRUE(AppendText(buf, 8, &len, "abc"));
  EXPECT_TRUE(AppendText(buf, 8, &len, ", "));
  EXPECT_FALSE(AppendText(buf, 8, &len, "defgh"));
  EXPECT_EQ(len, 7u);
  EXPECT_STREQ(buf, "abc, de");
  EXPECT_FALSE(AppendText(buf, 8, &len, "x")) << "a full buffer takes nothing more";
  EXPECT_EQ(len, 7u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(guard[i], 'G');
  for (int i = 12; i < 16; ++i) EXPECT_EQ(guard[i], 'G');
}

}  // namespace
