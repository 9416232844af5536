/*
 * Checks text functions that take UTF-8 but must also cope with Latin-1 bytes and damaged
 * sequences. Their common rule is that a valid sequence is one character and a byte that starts
 * none is a character by itself. Cutting, stepping, counting and decoding all have to agree on it,
 * or an offset from one would fall inside a character for another.
 */
#include "platform/core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;

// room is the number of bytes available and expected the number that may be kept, so expected is
// at most room.
struct CutCase {
  const char* name;
  std::string text;
  std::size_t room;
  std::size_t expected;
};

// "\xC3\xA9" is e-acute (2 bytes), "\xE2\x82\xAC" the euro sign (3), "\xF0\x9F\x98\x80" an emoji (4).
TEST(Utf8CutLength, NeverCutsInsideACharacter) {
  // The result can be 0 although there is room: a four-byte character does not fit in 3 bytes, so
  // nothing is kept.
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
  // These bytes would stand for U+110000, the first value past the limit, so the lead byte F4
  // alone does not make a sequence valid.
  EXPECT_EQ(Utf8CharLength("\xF4\x90\x80\x80", 0), 1u) << "above U+10FFFF";
  EXPECT_EQ(Utf8CharLength("\xE0\x80\x80", 0), 1u) << "overlong";
}

TEST(Utf8, BoundariesSkipValidSequencesAndTreatBrokenBytesAsCharacters) {
  // The characters start at offsets 0, 1, 3, 4, 7 and 8, and the string is 9 bytes long.
  const std::string s = "a\xC3\xA9" "b\xE2\x82\xAC\xFF\xC3";  // a é b € <FF> <lone C3>
  EXPECT_EQ(NextCharBoundary(s, 0), 1u);
  EXPECT_EQ(NextCharBoundary(s, 1), 3u);
  EXPECT_EQ(NextCharBoundary(s, 4), 7u);
  EXPECT_EQ(NextCharBoundary(s, 7), 8u) << "0xFF is one Latin-1 character";
  EXPECT_EQ(NextCharBoundary(s, 8), 9u) << "a truncated sequence at the end is one byte";
  EXPECT_EQ(PrevCharBoundary(s, 3), 1u);
  EXPECT_EQ(PrevCharBoundary(s, 7), 4u);
  EXPECT_EQ(PrevCharBoundary(s, 8), 7u);
  // Offset 2 is the second byte of the two-byte character at 1, and offset 6 the last byte of the
  // euro sign at 4; both go back to the start.
  EXPECT_EQ(FloorCharBoundary(s, 2), 1u);
  EXPECT_EQ(FloorCharBoundary(s, 6), 4u);
  EXPECT_EQ(CharCount(s), 6u);
  EXPECT_EQ(Utf8CharLength("\xC0\x80", 0), 1u) << "overlong forms are not valid";
  EXPECT_EQ(Utf8CharLength("\xED\xA0\x80", 0), 1u) << "surrogates are not valid";
}

TEST(Utf8, DecodeTextKeepsEachCharactersBytes) {
  const auto cps = DecodeText("a\xC3\xA9\xFF\xE2\x82\xAC");
  ASSERT_EQ(cps.size(), 4u);
  // The lone FF decodes to U+00FF, the Latin-1 reading, but keeps length 1, so the offsets still
  // point into the original bytes.
  const char32_t want[] = {U'a', U'\u00E9', U'\u00FF', U'\u20AC'};
  const std::uint32_t offsets[] = {0, 1, 3, 4};
  const std::uint8_t lengths[] = {1, 2, 1, 3};
  for (std::size_t i = 0; i < cps.size(); ++i) {
    EXPECT_EQ(cps[i].cp, want[i]) << i;
    EXPECT_EQ(cps[i].offset, offsets[i]) << i;
    EXPECT_EQ(cps[i].length, lengths[i]) << i;
  }
}

}  // namespace
