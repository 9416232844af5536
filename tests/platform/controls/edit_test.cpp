/*
 * Runs real edit windows through simulated keys, mouse and messages, then reads back text,
 * selection, drawn pixels and the notifications recorded by the parent. Input goes to the focus
 * window or to a point, so a case gives the control focus or clicks it before typing. Expected
 * numbers rest on a test font whose characters are 5 pixels wide and 10 high, plus a one-pixel
 * margin at the left and right of the text.
 */
#include "tests/platform/controls/controls_fixture.h"

namespace {

using ctest::ControlsTest;
using ctest::P;

class EditTest : public ControlsTest {};

TEST_F(EditTest, TypingSelectingAndEditingKeysInASingleLineEdit) {
  HWND e = Child(WC_EDIT, "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 20, 7);
  Click(e, 5, 5);
  EXPECT_EQ(GetFocus(), e);
  Type("hello world");
  EXPECT_EQ(Text(e), "hello world");
  // Shift+Home selects back to the start; typing replaces the selection.
  platform::headless::KeyDown(VK_SHIFT);
  // With Shift held the anchor stays at 11 while the caret steps back to 9, so EM_GETSEL reports
  // the range in ascending order, not anchor first.
  platform::headless::KeyPress(VK_LEFT);
  platform::headless::KeyPress(VK_LEFT);
  platform::headless::KeyUp(VK_SHIFT);
  Pump();
  DWORD s = 0, t = 0;
  SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
  EXPECT_EQ(s, 9u);
  EXPECT_EQ(t, 11u);
  Type("LD");
  EXPECT_EQ(Text(e), "hello worLD");
  // Home and Delete take off the "h", End and Backspace the "D", which leaves nine characters for
  // the Ctrl+A check.
  Key(VK_HOME);
  Key(VK_DELETE);
  Key(VK_END);
  Key(VK_BACK);
  EXPECT_EQ(Text(e), "ello worL");
  WithKey(VK_CONTROL, 'A');
  SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
  EXPECT_EQ(s, 0u);
  EXPECT_EQ(t, 9u);
  // Every change told the parent.
  int changes = 0;
  for (const auto& n : P().Of(WM_COMMAND))
    if (n.id == 7 && n.code == EN_CHANGE) ++changes;
  // One notification per edit: 11 typed characters, 2 more for "LD", then one Delete and one
  // Backspace, 15 in all. Replacing the selection with "L" counts once, not as a deletion plus an
  // insertion. Caret moves and Ctrl+A add none.
  EXPECT_EQ(changes, 11 + 2 + 2);
}

TEST_F(EditTest, MouseSelectionByDragAndShiftClick) {
  HWND e = Child(WC_EDIT, "abcdefghij", ES_AUTOHSCROLL, 0, 0, 200, 20, 1);
  // ES_LEFT: character k spans x = 1 + 5k .. 1 + 5k + 5 (one pixel of margin).
  platform::headless::MouseDown(At(e, 1 + 5 * 2, 5));
  // The press at x = 11 lies on the boundary before character 2 and the move to x = 31 on the one
  // before character 6, so the drag selects 2 to 6.
  platform::headless::MouseMove(At(e, 1 + 5 * 6, 5));
  platform::headless::MouseUp(At(e, 1 + 5 * 6, 5));
  Pump();
  DWORD sel = static_cast<DWORD>(SendMessage(e, EM_GETSEL, 0, 0));
  EXPECT_EQ(LOWORD(sel), 2);
  EXPECT_EQ(HIWORD(sel), 6);
  platform::headless::KeyDown(VK_SHIFT);
  // A plain click would set a new anchor at 9. With Shift down the anchor left by the drag at 2 is
  // kept and just the moving end changes.
  Click(e, 1 + 5 * 9, 5);
  platform::headless::KeyUp(VK_SHIFT);
  Pump();
  sel = static_cast<DWORD>(SendMessage(e, EM_GETSEL, 0, 0));
  EXPECT_EQ(LOWORD(sel), 2) << "Shift+click keeps the anchor";
  EXPECT_EQ(HIWORD(sel), 9);
}

TEST_F(EditTest, CentredTextStaysCentredAndTheStyleCanChangeAfterCreation) {
  HWND e = Child(WC_EDIT, "", ES_CENTER | ES_AUTOHSCROLL, 10, 10, 102, 20, 3);
  SetFocus(e);
  Type("abcd");  // 20 pixels of ink in a 100-pixel format rectangle
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  Pump();
  // The left edge is the margin plus half the free width: 1 + (100 - 20) / 2 = 41. With six
  // characters it becomes 1 + (100 - 30) / 2 = 36, and the caret at x = 66 makes the exclusive
  // right edge 67.
  RECT box = InkBox(e, ink);
  // Caret (one pixel, drawn at the end) included: text from 41 to 61, caret at 61.
  EXPECT_EQ(box.left, 41);
  EXPECT_EQ(box.top, 1);
  EXPECT_EQ(box.bottom, 11);
  Type("ef");
  Pump();
  box = InkBox(e, ink);
  EXPECT_EQ(box.left, 36) << "still centred after typing";
  EXPECT_EQ(box.right, 67);
  SetWindowLong(e, GWL_STYLE, GetWindowLong(e, GWL_STYLE) & ~static_cast<LONG>(ES_CENTER));
  // The repaint has to be requested and pumped before measuring, so that InkBox sees pixels drawn
  // under the new style.
  InvalidateRect(e, nullptr, TRUE);
  Pump();
  EXPECT_EQ(InkBox(e, ink).left, 1) << "removing ES_CENTER takes effect";
  SetWindowLong(e, GWL_STYLE, GetWindowLong(e, GWL_STYLE) | static_cast<LONG>(ES_RIGHT));
  InvalidateRect(e, nullptr, TRUE);
  Pump();
  EXPECT_EQ(InkBox(e, ink).right, 101) << "ES_RIGHT: text and caret end at the right margin";
  // ES_RIGHT is cleared in the same step that sets ES_CENTER, so the control is not left with two
  // alignment bits at once.
  SetWindowLong(e, GWL_STYLE, (GetWindowLong(e, GWL_STYLE) & ~static_cast<LONG>(ES_RIGHT)) | static_cast<LONG>(ES_CENTER));
  InvalidateRect(e, nullptr, TRUE);
  Pump();
  EXPECT_EQ(InkBox(e, ink).left, 36);
  Snapshot("edit_single_centred");
}

TEST_F(EditTest, MultiLineWrapsTypesNewLinesAndMovesByLine) {
  HWND e = Child(WC_EDIT, "", ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER, 10, 10, 52, 42, 4);
  SetFocus(e);
  Type("one two three");  // 50-pixel format width: ten characters a line
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
  // "one two " fills 8 of the 10 columns, and "three" would need 13, so the whole word moves down
  // and the second line starts at offset 8.
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 8) << "wrapped after \"one two \"";
  platform::headless::KeyPress(VK_RETURN, '\r');
  Type("x");
  EXPECT_EQ(Text(e), "one two three\r\nx");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
  // The lines now start at 0, 8 and 15. The caret at 16 is in column 1, so Up gives 8 + 1 = 9, and
  // Shift+Down returns to 16 with 9 as the anchor.
  Key(VK_UP);
  DWORD sel = static_cast<DWORD>(SendMessage(e, EM_GETSEL, 0, 0));
  EXPECT_EQ(LOWORD(sel), 9) << "up from column 1 of the last line";
  platform::headless::KeyDown(VK_SHIFT);
  platform::headless::KeyPress(VK_DOWN);
  platform::headless::KeyUp(VK_SHIFT);
  Pump();
  sel = static_cast<DWORD>(SendMessage(e, EM_GETSEL, 0, 0));
  EXPECT_EQ(LOWORD(sel), 9);
  EXPECT_EQ(HIWORD(sel), 16);
  Snapshot("edit_multiline");
}

TEST_F(EditTest, MessagesSelectionLimitAndScrollCaret) {
  HWND e = Child(WC_EDIT, "", ES_AUTOHSCROLL, 0, 0, 52, 20, 5);
  SendMessage(e, EM_LIMITTEXT, 8, 0);
  SetFocus(e);
  Type("0123456789");
  EXPECT_EQ(Text(e), "01234567") << "the limit holds";
  int maxtext = 0;
  // Ten characters against a limit of 8 leave two refused, each reported by its own EN_MAXTEXT.
  // The count is taken here, before EM_REPLACESEL runs into the same limit.
  for (const auto& n : P().Of(WM_COMMAND)) maxtext += n.code == EN_MAXTEXT;
  EXPECT_EQ(maxtext, 2);
  EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 8);
  char small[4];
  // The size given to WM_GETTEXT includes the terminator, so a 4-byte buffer receives three
  // characters and the return value is 3.
  EXPECT_EQ(SendMessage(e, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 3);
  EXPECT_STREQ(small, "012");
  SendMessage(e, EM_SETSEL, 0, -1);
  EXPECT_EQ(static_cast<DWORD>(SendMessage(e, EM_GETSEL, 0, 0)), MAKELONG(0, 8));
  SendMessage(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(static_cast<DWORD>(SendMessage(e, EM_GETSEL, 0, 0)), MAKELONG(8, 8)) << "start -1 deselects";
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("zz"));
  EXPECT_EQ(Text(e), "01234567") << "EM_REPLACESEL keeps the limit too";
  SetWindowText(e, "a much longer text than fits");
  EXPECT_EQ(Text(e), "a much longer text than fits") << "WM_SETTEXT is not limited";
  // The text is 28 characters or 140 pixels wide in a 52-pixel window, so its end can show only
  // after scrolling. The coordinates are read as signed because a position scrolled off to the
  // left is negative.
  SendMessage(e, EM_SETSEL, 28, 28);
  SendMessage(e, EM_SCROLLCARET, 0, 0);
  const LRESULT pos = SendMessage(e, EM_POSFROMCHAR, 28, 0);
  EXPECT_LT(static_cast<SHORT>(LOWORD(pos)), 52) << "the caret is scrolled into view";
  EXPECT_GE(static_cast<SHORT>(LOWORD(pos)), 0);
}

TEST_F(EditTest, WithoutAutoScrollTheTextStopsAtTheEdges) {
  // 40 pixels wide: eight characters of 5 pixels in a single line without ES_AUTOHSCROLL.
  HWND single = Child(WC_EDIT, "", 0, 0, 0, 42, 20, 1);
  SetFocus(single);
  Type("0123456789");
  EXPECT_EQ(Text(single), "01234567");
  // Two lines of 10 pixels in a multi-line edit without ES_AUTOVSCROLL.
  HWND multi = Child(WC_EDIT, "", ES_MULTILINE, 0, 30, 42, 20, 2);
  SetFocus(multi);
  // Eight characters fit a line. The second line holds "efgh ijk"; adding "l" would push the word
  // to a third line, so that key is refused. The space after it is accepted because it hangs past
  // the edge, and each letter of "mnop" is refused in turn.
  Type("abcd efgh ijkl mnop");
  EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(Text(multi), "abcd efgh ijk ") << "\"ijkl\" and \"mnop\" would start a third line; spaces may hang";
}

TEST_F(EditTest, MouseSelectionAcrossLinesOfAMultiLineEdit) {
  HWND e = Child(WC_EDIT, "first line\r\nsecond line", ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 200, 40, 1);
  // Lines are 10 pixels high; ES_MULTILINE has no top margin.
  platform::headless::MouseDown(At(e, 1 + 5 * 6, 5));
  Pump();
  platform::headless::MouseMove(At(e, 1 + 5 * 6, 15));
  Pump();
  platform::headless::MouseUp(At(e, 1 + 5 * 6, 15));
  Pump();
  DWORD s = 0, t = 0;
  SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
  EXPECT_EQ(s, 6u);
  // The second line starts at 12, after ten characters and the two bytes of "\r\n", so column 6
  // there is 18. Ctrl+End goes to 12 + 11 = 23.
  EXPECT_EQ(t, 18u);
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 18, 0), 1);
  platform::headless::KeyDown(VK_CONTROL);
  platform::headless::KeyPress(VK_END);
  platform::headless::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(static_cast<DWORD>(SendMessage(e, EM_GETSEL, 0, 0)), MAKELONG(23, 23));
}

TEST_F(EditTest, AMultiLineEditWithAVerticalBarScrollsByIt) {
  // 40 pixels high: four lines visible; the bar takes 16 of the 102 pixels of width.
  HWND e = Child(WC_EDIT, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 0, 0, 102, 40, 1);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
  // The range runs over line indexes, so eight lines give a maximum of 7, while the page is the
  // number of lines that fit.
  EXPECT_EQ(si.nMax, 7);
  EXPECT_EQ(si.nPage, 4u);
  HWND bar = GetDlgItem(e, kOwnVScrollId);
  RECT br;
  GetWindowRect(bar, &br);
  EXPECT_EQ(br.right - br.left, GetSystemMetrics(SM_CXVSCROLL));
  Click(bar, 8, 38);  // the down arrow
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  SetFocus(e);
  WithKey(VK_CONTROL, VK_END);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 4) << "the caret's line is scrolled into view";
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 4) << "and the bar follows";
  platform::headless::Wheel(WHEEL_DELTA, At(e, 10, 10));
  Pump();
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
}

TEST_F(EditTest, FocusNotificationsReachTheParent) {
  HWND a = Child(WC_EDIT, "", 0, 0, 0, 50, 20, 11);
  HWND b = Child(WC_EDIT, "", 0, 0, 30, 50, 20, 12);
  SetFocus(a);
  Click(b, 3, 3);
  std::vector<std::pair<WORD, UINT>> seen;
  // The order is part of the check: the edit losing focus reports before the one gaining it. Other
  // codes are filtered out.
  for (const auto& n : P().Of(WM_COMMAND))
    if (n.code == EN_SETFOCUS || n.code == EN_KILLFOCUS) seen.emplace_back(n.id, n.code);
  const std::vector<std::pair<WORD, UINT>> want{{11, EN_SETFOCUS}, {11, EN_KILLFOCUS}, {12, EN_SETFOCUS}};
  EXPECT_EQ(seen, want);
}

TEST_F(EditTest, CutCopyPasteThroughTheClipboard) {
  HWND e = Child(WC_EDIT, "copy me", ES_AUTOHSCROLL, 0, 0, 150, 20, 1);
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, 4);
  WithKey(VK_CONTROL, 'C');
  // End drops the selection and moves the caret to 7. Without it the paste would replace the
  // copied word by itself.
  Key(VK_END);
  WithKey(VK_CONTROL, 'V');
  EXPECT_EQ(Text(e), "copy mecopy");
  SendMessage(e, EM_SETSEL, 0, 5);
  WithKey(VK_CONTROL, 'X');
  EXPECT_EQ(Text(e), "mecopy");
  EXPECT_EQ(platform::PasteTextFromClipboard(e).value_or(""), "copy ");
}

TEST_F(EditTest, UTF8CharactersAreOneCaretStep) {
  HWND e = Child(WC_EDIT, "a\xC3\xA9z", ES_AUTOHSCROLL, 0, 0, 150, 20, 1);
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 1, 1);
  // The accented letter occupies bytes 1 and 2, so one Right goes from 1 to 3 and one Backspace
  // removes both bytes.
  Key(VK_RIGHT);
  EXPECT_EQ(static_cast<DWORD>(SendMessage(e, EM_GETSEL, 0, 0)), MAKELONG(3, 3));
  Key(VK_BACK);
  EXPECT_EQ(Text(e), "az");
}

TEST_F(EditTest, ContextMenuOfItsOwnActsOnTheText) {
  HWND e = Child(WC_EDIT, "select all of me", ES_AUTOHSCROLL, 0, 0, 150, 20, 1);
  std::vector<std::string> labels;
  // The answerer takes the place of a user at the popup menu: it is handed the menu's items and
  // returns the id to choose. The id is looked up by label, and 0, meaning no choice, is returned
  // if the label is absent. It fills labels by reference, so labels is declared first and outlives
  // it.
  platform::modal::ScopedAnswerer<platform::modal::PopupMenuRequest> answer(
      [&](const platform::modal::PopupMenuRequest& r) -> UINT {
        UINT selectAll = 0;
        for (const auto& it : r.items) {
          labels.push_back(it.text);
          if (it.text == "Select &All") selectAll = it.id;
        }
        return selectAll;
      });
  platform::headless::Click(At(e, 10, 5), platform::MouseButton::Right);
  Pump();
  EXPECT_EQ(labels, (std::vector<std::string>{"&Undo", "", "Cu&t", "&Copy", "&Paste", "&Delete", "", "Select &All"}));
  EXPECT_EQ(static_cast<DWORD>(SendMessage(e, EM_GETSEL, 0, 0)), MAKELONG(0, 16));
  EXPECT_EQ(GetFocus(), e);
}

}  // namespace
