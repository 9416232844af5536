/*
 * Drives the text model of an edit control without a window: each case fills a buffer, applies
 * selection, caret or editing calls, then checks text and byte offsets. Positions count bytes, not
 * characters, so the UTF-8 and "\r\n" cases show which offsets the caret may rest on. Layout cases
 * pass in a measuring function of constant width, so that wrap points and hit tests can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include "platform/controls/edit_buffer.h"

using platform::controls::EditBuffer;

namespace {
// Every character is 10 pixels wide, as with the fixed-metric test font.
int Fixed(std::string_view) { return 10; }
}  // namespace

TEST(EditBuffer, TypingReplacesTheSelectionAndRespectsTheLimit) {
  EditBuffer b;
  b.SetText("hello world");
  b.SetSel(0, 5);
  EXPECT_EQ(b.SelectedText(), "hello");
  EXPECT_TRUE(b.ReplaceSelection("bye"));
  EXPECT_EQ(b.Text(), "bye world");
  EXPECT_EQ(b.Caret(), 3u);
  EXPECT_FALSE(b.HasSelection());

  // The limit counts bytes: "bye world" takes 9 of 11, so of the two 2-byte characters just one
  // goes in.
  b.SetLimit(11);
  EXPECT_TRUE(b.ReplaceSelection("\xC3\xA9\xC3\xA9"));
  EXPECT_EQ(b.Text(), "bye\xC3\xA9 world") << "only the whole character that fits is inserted";
  EXPECT_FALSE(b.ReplaceSelection("x")) << "the limit is reached";
  EXPECT_EQ(b.Text().size(), 11u);
}

TEST(EditBuffer, SingleLineTakesOnlyTheFirstLineOfAPaste) {
  EditBuffer b;
  EXPECT_TRUE(b.ReplaceSelection("one\r\ntwo"));
  EXPECT_EQ(b.Text(), "one");
  EditBuffer m(true);
  EXPECT_TRUE(m.ReplaceSelection("one\r\ntwo"));
  EXPECT_EQ(m.Text(), "one\r\ntwo");
  EXPECT_EQ(m.Lines().size(), 2u);
}

TEST(EditBuffer, SetSelFollowsTheClassicConventions) {
  EditBuffer b;
  b.SetText("abcdef");
  b.SetSel(0, -1);
  EXPECT_EQ(b.SelStart(), 0u);
  EXPECT_EQ(b.SelEnd(), 6u);
  b.SetSel(4, 1);
  EXPECT_EQ(b.SelStart(), 1u);
  EXPECT_EQ(b.SelEnd(), 4u);
  EXPECT_EQ(b.Caret(), 1u) << "the caret goes to the end argument";
  b.SetSel(-1, 0);
  EXPECT_FALSE(b.HasSelection());
  EXPECT_EQ(b.Caret(), 1u);
  b.SetSel(2, 999);
  EXPECT_EQ(b.SelEnd(), 6u);
}

TEST(EditBuffer, CaretMovesAndDeletionsNeverSplitCharactersOrLineBreaks) {
  EditBuffer b(true);
  // Offsets: a at 0, the three-byte character at 1 to 3, "\r\n" at 4 and 5, b at 6. Hence the
  // caret steps 1, 4, 6, and each Backspace removes a whole step.
  b.SetText("a\xE2\x82\xAC\r\nb");
  b.MoveTo(1, false);
  b.MoveRight(false, false);
  EXPECT_EQ(b.Caret(), 4u);
  b.MoveRight(false, false);
  EXPECT_EQ(b.Caret(), 6u) << "\\r\\n is one step";
  EXPECT_TRUE(b.Backspace());
  EXPECT_EQ(b.Text(), "a\xE2\x82\xAC" "b");
  EXPECT_TRUE(b.Backspace());
  EXPECT_EQ(b.Text(), "ab");
  b.MoveHome(false, true);
  EXPECT_TRUE(b.DeleteForward());
  EXPECT_EQ(b.Text(), "b");
  b.SetSel(0, 4);  // past the end is clamped
  EXPECT_EQ(b.SelEnd(), 1u);
}

TEST(EditBuffer, ShiftMovesExtendAndPlainMovesCollapse) {
  EditBuffer b;
  b.SetText("one two three");
  b.MoveHome(false, false);
  b.MoveRight(true, true);
  EXPECT_EQ(b.SelectedText(), "one ");
  b.MoveRight(true, true);
  EXPECT_EQ(b.SelectedText(), "one two ");
  b.MoveLeft(false, false);
  EXPECT_EQ(b.Caret(), 0u) << "Left without Shift goes to the selection's start";
  b.MoveEnd(true, false);
  EXPECT_EQ(b.SelectedText(), "one two three");
  b.MoveLeft(true, true);
  EXPECT_EQ(b.SelectedText(), "one two ");
}

TEST(EditBuffer, WordWrapBreaksAfterSpacesAndSplitsLongWords) {
  EditBuffer b(true);
  b.SetLayout(50, true, Fixed);  // five characters per line
  // The space after "cd" is a sixth character on a five-character line: it hangs there instead of
  // opening the next one. The word of eight letters has no space to break at, so it splits after
  // five.
  b.SetText("ab cd efghijkl\r\n\r\nz");
  const auto& l = b.Lines();
  ASSERT_EQ(l.size(), 5u);
  auto text = [&](std::size_t i) { return b.Text().substr(l[i].start, l[i].end - l[i].start); };
  EXPECT_EQ(text(0), "ab cd ");
  EXPECT_EQ(text(1), "efghi");
  EXPECT_EQ(text(2), "jkl");
  EXPECT_EQ(text(3), "");
  EXPECT_EQ(text(4), "z");
  EXPECT_EQ(b.LineOf(6), 1u) << "a position at a soft wrap starts the next line";
}

TEST(EditBuffer, VerticalMovesKeepTheGoalColumn) {
  EditBuffer b(true);
  b.SetLayout(1000, false, Fixed);
  b.SetText("abcdef\r\nab\r\nabcdef");
  // The lines start at 0, 8 and 12. Column 5 does not exist on the middle line, so the caret stops
  // at 10, yet the next move still aims for column 5 and reaches 12 + 5 = 17.
  b.MoveTo(5, false);
  b.MoveDown(false);
  EXPECT_EQ(b.Caret(), 10u) << "end of the short line";
  b.MoveDown(false);
  EXPECT_EQ(b.Caret(), 17u) << "back to column 5";
  b.MoveUp(true, 2);
  EXPECT_EQ(b.Caret(), 5u);
  EXPECT_EQ(b.SelectedText(), "f\r\nab\r\nabcde");
  EXPECT_EQ(b.PositionAt(0, 14), 1u) << "a click rounds to the nearest boundary";
  EXPECT_EQ(b.PositionAt(0, 16), 2u);
  EXPECT_EQ(b.PositionAt(1, 500), 10u);
}
