/*
 * Checks that reading, copying and appending text respect a given buffer size, even for null input
 * or a source without a NUL, and that cut results still end in a NUL.
 */
#include "text/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using mosaro::AppendText;
using mosaro::BoundedText;
using mosaro::CopyText;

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
  // Seven bytes are usable and the text needs eight, so the last character is dropped whole
  // instead of leaving half of it.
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
  // Five of the seven usable bytes are taken, so "de" is still added; false means the text was
  // cut, not that nothing was written.
  EXPECT_FALSE(AppendText(buf, 8, &len, "defgh"));
  EXPECT_EQ(len, 7u);
  EXPECT_STREQ(buf, "abc, de");
  EXPECT_FALSE(AppendText(buf, 8, &len, "x")) << "a full buffer takes nothing more";
  EXPECT_EQ(len, 7u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(guard[i], 'G');
  for (int i = 12; i < 16; ++i) EXPECT_EQ(guard[i], 'G');
}

}  // namespace
