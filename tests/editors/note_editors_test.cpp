// The comment editor and the keyword list of the detail rows: where and when they show, what
// closing the comment editor submits (only a typed change; a single space for none; at most 4095
// characters), the keyword list sorted, its right-click menu and the keyword removed whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editors/rename_edit.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "platform/window/modal.h"
#include "tests/editors/editor_fixture.h"

namespace mosaro::test {
namespace {

using platform::modal::PopupMenuRequest;
using platform::modal::ScopedAnswerer;

// Drives the two note windows over a live control and checks both what they show and what the
// recording host was asked to do. The common path is Load, MakeCurrent, TypeOver, an action that
// closes the editors, and then a look at the recorded calls. MakeCurrent's order carries the rest:
// showing the editors empties them, the paint fills them from the row, and clearing the record
// last leaves only the calls the action itself caused. The rounds of a case loop share one control
// and one host, so whatever a round changes has to be set back before the next one relies on it.
constexpr DWORD kNotes = SHOW_THUMBS | SHOW_NAME | SHOW_ANNOTATION | SHOW_KEYWORDS;

// Packs the steps a user's click and the paint after it would take, so that a test can begin with
// filled editors and an empty call record.
class NoteEditorsTest : public EditorFixture {
 protected:
  // The item becomes current and the only selected one, as a click leaves it, and is drawn.
  void MakeCurrent(LONG pos) {
    // SetSel takes the state first and the position second. Clearing every other item leaves pos
    // as the one selected row, so no second row competes for the editors when the rows are drawn.
    for (LONG i = 0; i < ctrl->m_iCount; ++i) ctrl->SetSel(i == pos ? TRUE : FALSE, i);
    SetCurrent(pos);
    // Both are shown before the paint on purpose: showing leaves them empty, and drawing the
    // selected row then puts its annotation and keywords into them.
    ctrl->ShowCommentWindow();
    ctrl->ShowKeywordWindow();
    PaintAll();
    // Drops the calls made while showing and painting, so that later counts start from zero.
    host.ClearCalls();
  }
  // A press and release on the item's cell, sent to the control.
  void ClickOn(LONG pos) {
    RECT rc;
    ctrl->ItemRect(pos, &rc);
    // A point 3 pixels inside the left edge at half height: a cell starting at x 10 and reaching
    // from y 20 to 40 gives (13, 30).
    const LPARAM at = MAKELPARAM(rc.left + 3, (rc.top + rc.bottom) / 2);
    ::SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessage(hwnd, WM_LBUTTONUP, 0, at);
    Pump();
  }
  // Reads the list box in its own display order, so comparing the result also checks the sorting.
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (int i = 0; i < ctrl->m_wndKeywords.GetCount(); ++i) {
      std::string s;
      ctrl->m_wndKeywords.GetText(i, s);
      out.push_back(s);
    }
    return out;
  }
  // Uses the backend's input instead of sending messages as ClickOn does. The popup menu is opened
  // and answered before this returns, so an answerer has to be in place before the call.
  void RightClickList() {
    platform::headless::Click(platform::headless::At(Keywords(), 5, 5), platform::MouseButton::Right);
    Pump();
  }
};

TEST_F(NoteEditorsTest, ShowOverTheCurrentRowsColumnsOnlyInDetailRows) {
  Load({{"C:\\pics\\a.jpg", "first", "x;y"}, {"C:\\pics\\b.jpg", "second", "b;a;c"}}, 4, kNotes);
  struct Case {
    const char* what;
    LONG mode;
    DWORD flags;
    LONG cur;
    bool comment, keywords;
  };
  const Case cases[] = {
      {"detail rows", 4, kNotes, 1, true, true},
      {"rows beside thumbnails", 3, kNotes, 1, false, false},
      {"annotations hidden", 4, kNotes & ~SHOW_ANNOTATION, 1, false, true},
      {"keywords hidden", 4, kNotes & ~SHOW_KEYWORDS, 1, true, false},
      {"no current item", 4, kNotes, -1, false, false},
  };
  for (const Case& c : cases) {
    // Every case goes back to detail rows with both editors visible first. A window found hidden
    // further down was then hidden by the case and not left so by the one before.
    Modes(4, 1, kNotes);
    Relayout();
    MakeCurrent(0);
    ASSERT_TRUE(Visible(Comment()) && Visible(Keywords())) << c.what;
    Modes(c.mode, 1, c.flags);
    Relayout();
    SetCurrent(c.cur);
    ctrl->ShowCommentWindow();
    ctrl->ShowKeywordWindow();
    EXPECT_EQ(Visible(Comment()), c.comment) << c.what;
    EXPECT_EQ(Visible(Keywords()), c.keywords) << c.what;
    RECT want;
    if (c.comment) {
      // The expected place is the control's own column rectangle for the row, in the client
      // coordinates that ChildRect reads back.
      ctrl->SetCommentsRect(c.cur, FALSE, &want);
      EXPECT_EQ(ChildRect(Comment()), want) << c.what;
      EXPECT_EQ(TextOf(Comment()), "") << c.what << ": emptied until the row is drawn";
    }
    if (c.keywords) {
      ctrl->SetKeywordsRect(c.cur, FALSE, &want);
      EXPECT_EQ(ChildRect(Keywords()), want) << c.what;
      // Zero although row 1 has three keywords: drawing fills the list, and the row has not been
      // drawn since the list was shown.
      EXPECT_EQ(ctrl->m_wndKeywords.GetCount(), 0) << c.what;
    }
  }
  EXPECT_EQ(::GetFocus(), hwnd) << "shown without taking the focus";
}

TEST_F(NoteEditorsTest, DrawingTheSelectedRowFillsThemWithItsNotesAndSortedKeywords) {
  Load({{"C:\\pics\\a.jpg", "first", "x;y"}, {"C:\\pics\\b.jpg", "second note", "b;a;c"}}, 4, kNotes);
  MakeCurrent(1);
  EXPECT_EQ(TextOf(Comment()), "second note");
  // The stored text b;a;c is split at the semicolons and its parts are sorted.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(NoteEditorsTest, ClosingSubmitsOnlyATypedChange) {
  struct Case {
    const char* what;
    const char* stored;
    const char* typed;  // null: nothing typed
    // An empty vector means no host call at all, while a vector holding one empty string means a
    // call that clears the annotation.
    std::vector<std::string> sent;
  };
  // The result is compared with the stored note: typing "old note" over "old note" sends nothing,
  // although keys were pressed. A single space reaches the host as an empty string, just as an
  // emptied editor does.
  const Case cases[] = {
      {"a single space clears it", "old note", " ", {""}},
      {"nothing typed", "old note", nullptr, {}},
      {"a new text", "old note", "new note", {"new note"}},
      {"typed back to the same text", "old note", "old note", {}},
      {"a first annotation", "", "x", {"x"}},
      {"emptied", "old note", "", {""}},
  };
  // One row for each case, holding its stored text, so that the case index is also the list
  // position and no case meets a note changed by an earlier one.
  std::vector<Row> rows;
  for (const Case& c : cases) rows.push_back({"C:\\pics\\a.jpg", c.stored, "k"});
  Load(rows, 4, kNotes);
  for (LONG pos = 0; pos < static_cast<LONG>(std::size(cases)); ++pos) {
    const Case& c = cases[pos];
    MakeCurrent(pos);
    ASSERT_EQ(TextOf(Comment()), c.stored) << c.what;
    if (c.typed) TypeOver(Comment(), c.typed);
    // The click lands on the row that is already current, so the submission comes from closing the
    // editor and not from a change of row.
    ClickOn(pos);  // a click on the view closes the editors first
    EXPECT_EQ(TextsOf(HostOp::SetAnnotation), c.sent) << c.what;
    for (const auto& args : ArgsOf(HostOp::SetAnnotation)) EXPECT_EQ(args.at(0), pos) << "a position, not an id";
  }
}

TEST_F(NoteEditorsTest, OtherSelectedRowsTextLeftUntouchedIsNotWrittenToTheCurrentItem) {
  Load({{"C:\\pics\\a.jpg", "mine", "k"}, {"C:\\pics\\b.jpg", "theirs", "k"}}, 4, kNotes);
  ctrl->SetSel(TRUE, 0);
  ctrl->SetSel(TRUE, 1);
  SetCurrent(0);
  ctrl->ShowCommentWindow();
  PaintAll();  // the last selected row drawn fills the editor
  host.ClearCalls();
  // Nothing was typed, so closing must send nothing, whichever selected row's text the editor
  // holds by now. Sending "theirs" here would overwrite the note of item 0.
  ctrl->EndCommentEdit();
  EXPECT_EQ(host.CountOf(HostOp::SetAnnotation), 0u);
}

TEST_F(NoteEditorsTest, ARepaintKeepsATextBeingTyped) {
  Load({{"C:\\pics\\a.jpg", "old", "k"}}, 4, kNotes);
  MakeCurrent(0);
  TypeOver(Comment(), "half typed");
  // Drawing is what fills the editor, so this paint would bring back "old" if it did not leave
  // typed text alone.
  PaintAll();  // a thumbnail arriving, say
  EXPECT_EQ(TextOf(Comment()), "half typed");
  // The repaint must keep the pending change as well as the text: the close still has to see
  // something to submit.
  ctrl->EndCommentEdit();
  EXPECT_EQ(TextsOf(HostOp::SetAnnotation), (std::vector<std::string>{"half typed"}));
}

TEST_F(NoteEditorsTest, FocusLossAloneSubmitsNothingTheNextCloseDoes) {
  Load({{"C:\\pics\\a.jpg", "old", "k"}, {"C:\\pics\\b.jpg"}, {"C:\\pics\\c.jpg"}}, 4, kNotes);
  MakeCurrent(0);
  TypeOver(Comment(), "new");
  ::SetFocus(hwnd);
  Pump();
  EXPECT_EQ(host.CountOf(HostOp::SetAnnotation), 0u);
  EXPECT_TRUE(Visible(Comment()));
  // Scrolling is one of the actions that close the editors. The text that waited through the focus
  // loss is submitted now, and both windows disappear.
  ctrl->OnScroll(SB_LINEDOWN, 0, &ctrl->m_wndScroll);
  EXPECT_EQ(TextsOf(HostOp::SetAnnotation), (std::vector<std::string>{"new"}));
  EXPECT_FALSE(Visible(Comment()));
  EXPECT_FALSE(Visible(Keywords()));
}

TEST_F(NoteEditorsTest, AKeyboardMoveSubmitsWhatWasTypedForTheRowLeft) {
  Load({{"C:\\pics\\a.jpg", "old", "k"}, {"C:\\pics\\b.jpg", "other", "k"}}, 4, kNotes);
  MakeCurrent(0);
  TypeOver(Comment(), "typed");
  ::SetFocus(hwnd);
  // Press sends its key to the focus window, so the focus had to go back to the control first.
  // Otherwise the edit would take the arrow for itself.
  Press(VK_DOWN, 0);
  ASSERT_EQ(ctrl->m_iCurItem, 1);
  EXPECT_EQ(TextsOf(HostOp::SetAnnotation), (std::vector<std::string>{"typed"}));
  EXPECT_EQ(ArgsOf(HostOp::SetAnnotation), (std::vector<std::vector<LONG>>{{0}})) << "for the row it was typed on";
  EXPECT_TRUE(Visible(Comment()));
  // The editor came back over row 1 with that row's own text. Leaving it untouched adds no call,
  // so the count stays at 1 from the first move.
  Press(VK_UP, 0);
  EXPECT_EQ(host.CountOf(HostOp::SetAnnotation), 1u) << "nothing typed over the second row";
}

TEST_F(NoteEditorsTest, AnAnnotationStopsAt4095Characters) {
  Load({{"C:\\pics\\a.jpg", "", "k"}}, 4, kNotes);
  MakeCurrent(0);
  ::SetFocus(Comment());
  ::SetWindowText(Comment(), std::string(4094, 'a').c_str());
  ::SendMessage(Comment(), EM_SETSEL, 4094, 4094);
  // The edit holds 4094 characters with the caret behind them, which leaves room for one: b is
  // taken, c and d are dropped.
  Type("bcd");
  EXPECT_EQ(TextOf(Comment()), std::string(4094, 'a') + "b") << "typing stops at the limit";
  ctrl->EndCommentEdit();
  auto sent = TextsOf(HostOp::SetAnnotation);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], std::string(4094, 'a') + "b");

  // A longer text put there past the limit is cut, never written past the annotation buffer.
  host.ClearCalls();
  // The first submission closed the editor, so it has to be shown and filled again before another
  // text is put in.
  MakeCurrent(0);
  ::SetWindowText(Comment(), std::string(5000, 'q').c_str());
  ::SendMessage(Comment(), EM_SETMODIFY, TRUE, 0);
  // Setting the window text is not bound by the typing limit, and it leaves an edit control marked
  // as unmodified. EM_SETMODIFY therefore makes the text count as typed, and closing cuts its 5000
  // characters to 4095.
  ctrl->EndCommentEdit();
  sent = TextsOf(HostOp::SetAnnotation);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], std::string(4095, 'q'));
}

TEST_F(NoteEditorsTest, WithoutAHostTheEditorsStillHide) {
  Load({{"C:\\pics\\a.jpg", "old", "k"}}, 4, kNotes);
  MakeCurrent(0);
  TypeOver(Comment(), "new");
  // With no host there is nobody to take the typed note, so it is dropped, but that must not keep
  // either window open.
  ctrl->m_pHost = nullptr;
  ctrl->EndCommentEdit();
  ctrl->HideKeywordList();
  // The pointer goes back before the checks, so that the rest of the fixture finds the control
  // connected again.
  ctrl->m_pHost = &host;
  EXPECT_FALSE(Visible(Comment()));
  EXPECT_FALSE(Visible(Keywords()));
  EXPECT_EQ(host.CountOf(HostOp::SetAnnotation), 0u);
}

TEST_F(NoteEditorsTest, TheKeywordMenuAssignsOrRemovesForTheCurrentItem) {
  Load({{"C:\\pics\\a.jpg"}, {"C:\\pics\\b.jpg", "", "b;a;c"}}, 4, kNotes);
  struct Case {
    const char* what;
    int sel;         // -1: no keyword selected
    UINT command;    // the menu's answer, 0: dismissed
    HostOp op;       // the host call expected, Reserved: none
    const char* keyword;
  };
  // Item 1 stores b;a;c and lists it as a, b, c, so selection 1 is the keyword b.
  const Case cases[] = {
      {"dismissed", -1, 0, HostOp::Reserved, nullptr},
      {"assign without a selection", -1, 1225, HostOp::AssignKeyword, nullptr},
      {"assign with one", 1, 1225, HostOp::AssignKeyword, nullptr},
      {"remove the selected", 1, 1226, HostOp::RemoveKeyword, "b"},
  };
  for (const Case& c : cases) {
    MakeCurrent(1);
    ASSERT_EQ(ctrl->m_wndKeywords.GetCount(), 3) << c.what;
    ctrl->m_wndKeywords.SetCurSel(c.sel);
    std::vector<PopupMenuRequest> menus;
    // The answerer lives for one round only, so each case's menu is recorded in its own vector and
    // gets its own command as the user's choice.
    ScopedAnswerer<PopupMenuRequest> answer([&](const PopupMenuRequest& r) {
      menus.push_back(r);
      return c.command;
    });
    RightClickList();
    ASSERT_EQ(menus.size(), 1u) << c.what;
    const PopupMenuRequest& m = menus[0];
    // The control owns the popup although the click was on the list, and it is also the window
    // that handles the two commands when the tests below send them directly.
    EXPECT_EQ(m.owner, hwnd) << c.what;
    ASSERT_EQ(m.items.size(), 2u) << c.what;
    EXPECT_EQ(m.items[0].id, 1225u);
    EXPECT_EQ(m.items[0].text, "&Assign Keyword...");
    EXPECT_EQ(m.items[0].state & MF_GRAYED, 0u) << c.what;
    EXPECT_EQ(m.items[1].id, 1226u);
    EXPECT_EQ(m.items[1].text, "&Remove Keyword...");
    // Assign needs only a current item and stays enabled in every case. Remove has to name a
    // keyword, so it depends on the selection.
    EXPECT_EQ((m.items[1].state & MF_GRAYED) != 0, c.sel < 0) << c.what << ": grayed without a selection";
    POINT cursor;
    ::GetCursorPos(&cursor);
    // The menu is expected at the cursor's screen position, not at a point worked out from the
    // list's rectangle.
    EXPECT_EQ(m.screenPt.x, cursor.x) << c.what;
    EXPECT_EQ(m.screenPt.y, cursor.y) << c.what;

    const std::size_t assigns = host.CountOf(HostOp::AssignKeyword), removes = host.CountOf(HostOp::RemoveKeyword);
    EXPECT_EQ(assigns, c.op == HostOp::AssignKeyword ? 1u : 0u) << c.what;
    EXPECT_EQ(removes, c.op == HostOp::RemoveKeyword ? 1u : 0u) << c.what;
    // Reserved stands for no call, so the first recorded call is looked up only where the case
    // expects one to exist.
    if (c.op != HostOp::Reserved) {
      const HostCall call = host.CallsOf(c.op).at(0);
      EXPECT_EQ(call.args.at(0), 1) << c.what << ": the current position";
      if (c.keyword) {
        EXPECT_EQ(call.text, c.keyword) << c.what;
      }
    }
  }
}

TEST_F(NoteEditorsTest, AssigningOrRemovingRepaintsTheCurrentRowOnly) {
  Load({{"C:\\pics\\a.jpg", "", "b;a"}, {"C:\\pics\\b.jpg", "", "c"}, {"C:\\pics\\c.jpg"}}, 4, kNotes);
  // The two menu commands, 1225 to assign and 1226 to remove, are sent straight to the control
  // without opening the menu.
  for (UINT command : {1225u, 1226u}) {
    MakeCurrent(1);
    ctrl->m_wndKeywords.SetCurSel(0);
    ::ValidateRect(hwnd, nullptr);
    ::SendMessage(hwnd, WM_COMMAND, command, 0);
    RECT row, other;
    ctrl->ItemRect(1, &row);
    ctrl->ItemRect(2, &other);
    // The window was validated just before the command, so the update region copied into rgn is
    // what the command invalidated. RectInRegion is true for any overlap: some part of row 1 must
    // be in it, and no part of row 2.
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    ::GetUpdateRgn(hwnd, rgn, FALSE);
    EXPECT_TRUE(::RectInRegion(rgn, &row)) << command;
    EXPECT_FALSE(::RectInRegion(rgn, &other)) << command;
    ::DeleteObject(rgn);
  }
}

TEST_F(NoteEditorsTest, ARemovedKeywordGoesToTheHostWholeHoweverLong) {
  // The keyword is the last part of the text in this test. The cut at 255 characters is tested
  // below, with a keyword that has another part behind it.
  const std::size_t lengths[] = {1, 31, 32, 255, 600};
  for (std::size_t n : lengths) {
    const std::string keyword(n, 'k');
    // The entry is added without notes and the list is filled by hand below, so the keyword comes
    // straight from the test and not from the entry.
    Add({.path = "C:\\pics\\a.jpg", .flags = FE_RENAMABLE | FE_HASINFO});
    // The last part of a keyword text is listed whole, whatever its length.
    const std::string text = "a;" + keyword;
    ctrl->m_wndKeywords.ResetContent();
    ctrl->m_wndKeywords.AddKeywords(text.c_str());
    // The sorted position is looked up instead of assumed. The search from -1 covers the whole
    // list, and a negative answer means that the keyword is not listed whole.
    const int sel = ctrl->m_wndKeywords.FindStringExact(-1, keyword.c_str());
    ASSERT_GE(sel, 0) << n;
    ctrl->m_wndKeywords.SetCurSel(sel);
    // Writing the member leaves the hand-filled list as it is, whereas SetDispMode closes the
    // editors, as the layout test below shows.
    ctrl->m_lDispMode = 4;
    // The list grows by one entry in each round, so the entry just added is the last one.
    SetCurrent(ctrl->m_iCount - 1);
    host.ClearCalls();
    ::SendMessage(hwnd, WM_COMMAND, 1226, 0);
    const auto sent = TextsOf(HostOp::RemoveKeyword);
    ASSERT_EQ(sent.size(), 1u) << n;
    EXPECT_EQ(sent[0], keyword) << n;
  }
}

// Keywords are listed up to 255 characters, not bytes, and a longer one is cut between whole
// characters: a keyword of two-byte characters is listed and removed whole up to that length.
TEST_F(NoteEditorsTest, NonAsciiKeywordsAreListedAndRemovedByWholeCharacters) {
  // Each of these characters takes two bytes, so the strings hold 300, 510 and 600 bytes for 150,
  // 255 and 300 characters. That tells a limit in bytes from one in characters.
  std::string e150, e255, e300;
  for (int i = 0; i < 300; ++i) {
    const char* e = "\xC3\xA9";  // é
    if (i < 150) e150 += e;
    if (i < 255) e255 += e;
    e300 += e;
  }
  struct Case {
    const char* what;
    std::string keyword, listed;
  };
  // In the third case the leading x takes one byte. 255 characters are then x and 254 two-byte
  // ones, 509 bytes in all, which is why two bytes come off e255. A cut at 510 bytes would split a
  // character.
  const Case cases[] = {
      {"300 bytes of two-byte characters", e150, e150},
      {"300 characters, cut at 255 of them", e300, e255},
      {"a cut that would split a character", "x" + e300, "x" + e255.substr(0, e255.size() - 2)},
  };
  for (const Case& c : cases) {
    ctrl->DeleteAllItems();
    // Parts on both sides of the keyword show that the text behind a cut one is still read: three
    // keywords are listed in every case.
    const std::string text = "a;" + c.keyword + ";b";
    Load({{"C:\\pics\\a.jpg", "", text}}, 4, kNotes);
    MakeCurrent(0);
    const std::vector<std::string> listed = Listed();
    ASSERT_EQ(listed.size(), 3u) << c.what;
    const int sel = ctrl->m_wndKeywords.FindStringExact(-1, c.listed.c_str());
    ASSERT_GE(sel, 0) << c.what;
    ctrl->m_wndKeywords.SetCurSel(sel);
    ::SendMessage(hwnd, WM_COMMAND, 1226, 0);
    // The removal names the keyword as it is listed, so the second case sends the 255-character
    // form.
    EXPECT_EQ(TextsOf(HostOp::RemoveKeyword), (std::vector<std::string>{c.listed})) << c.what;
  }
}

TEST_F(NoteEditorsTest, TheMenuCommandsNeedASelectionAndACurrentItem) {
  Load({{"C:\\pics\\a.jpg", "", "b;a"}}, 4, kNotes);
  struct Case {
    const char* what;
    LONG cur;
    int sel;
    UINT command;
  };
  // Each case lacks one thing a command needs. Positions -1 and 1 both lie outside a list of one
  // item. Assigning without a selection is not among them, because that is allowed while there is
  // a current item.
  const Case cases[] = {
      {"remove without a selection", 0, -1, 1226},
      {"assign without a current item", -1, 0, 1225},
      {"remove without a current item", -1, 0, 1226},
      {"assign past the last item", 1, 0, 1225},
      {"remove past the last item", 1, 0, 1226},
  };
  for (const Case& c : cases) {
    MakeCurrent(0);
    ctrl->m_wndKeywords.SetCurSel(c.sel);
    // The position changes only after the editors are filled and the selection is made, so the
    // cases with a bad position still have a keyword chosen.
    SetCurrent(c.cur);
    ::SendMessage(hwnd, WM_COMMAND, c.command, 0);
    EXPECT_EQ(host.CountOf(HostOp::AssignKeyword) + host.CountOf(HostOp::RemoveKeyword), 0u) << c.what;
  }
}

// Every path that changes the layout or the items closes the editors first, submitting what was
// typed, so the text reaches the host before the view moves.
TEST_F(NoteEditorsTest, LayoutChangesCloseTheEditorsSubmittingFirst) {
  std::vector<Row> rows;
  for (int i = 0; i < 30; ++i) rows.push_back({"C:\\pics\\img" + std::to_string(i) + ".jpg", "old", "k"});
  Load(rows, 4, kNotes);
  struct Case {
    const char* what;
    LONG mode;    // the mode the action starts in
    bool rename;  // the rename editor open with a typed name (it holds the focus)
    // A plain function pointer, so the lambdas capture nothing and get the control and its window
    // as arguments.
    void (*act)(CMosaroCtrl&, HWND);
  };
  // The resize case starts in the grid, where no note editor shows, and so covers the rename
  // alone. The size edit's Enter covers the notes alone, and the other two cases cover both
  // editors at once.
  const Case cases[] = {
      {"scrolling", 4, true, [](CMosaroCtrl& c, HWND) { c.OnScroll(SB_LINEDOWN, 0, &c.m_wndScroll); }},
      {"a mode switch", 4, true, [](CMosaroCtrl& c, HWND) { c.SetDispMode(3); }},
      {"a resize", 1, true,
       [](CMosaroCtrl&, HWND w) { ::SetWindowPos(w, HWND(), 0, 0, 380, 280, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); }},
      {"the size edit's Enter", 4, false, [](CMosaroCtrl& c, HWND) { c.OnSizeEnter(0, 0); }},
  };
  for (const Case& c : cases) {
    // The previous round may have switched the mode, scrolled, or left the window at 380 by 280,
    // so mode, size and first row are all set back before the editors open.
    Modes(c.mode, 1, kNotes);
    ::SetWindowPos(hwnd, HWND(), 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ctrl->m_iFirstRow = 0;
    Relayout();
    MakeCurrent(0);
    const bool notes = c.mode == 4;
    ASSERT_EQ(Visible(Comment()), notes) << c.what;
    // The note is typed before the rename opens, because the rename editor hides when it loses the
    // focus. Typing the note second would abandon the rename.
    if (notes) TypeOver(Comment(), "typed note");
    if (c.rename) {
      ctrl->RenameSelectedFile();
      TypeOver(Rename(), "renamed.jpg");
    }
    host.ClearCalls();
    c.act(*ctrl, hwnd);
    Pump();
    EXPECT_FALSE(Visible(Rename())) << c.what;
    EXPECT_FALSE(Visible(Comment())) << c.what;
    EXPECT_FALSE(Visible(Keywords())) << c.what;
    EXPECT_EQ(TextsOf(HostOp::SetAnnotation), notes ? std::vector<std::string>{"typed note"} : std::vector<std::string>{})
        << c.what;
    EXPECT_EQ(TextsOf(HostOp::RenameEntry),
              c.rename ? std::vector<std::string>{"C:\\pics\\renamed.jpg"} : std::vector<std::string>{})
        << c.what;
    // The host carried out the rename on its own record. The old path goes back so that the name
    // typed in a later round is a change again, since an unchanged name sends nothing.
    std::snprintf(host.Entry(kIdBase)->szPath, sizeof(FileEntry::szPath), "C:\\pics\\img0.jpg");
  }
}

// Removing items closes the editors first too: the typed annotation and the pending rename reach
// the host while every item is still in the list.
TEST_F(NoteEditorsTest, RemovingItemsSubmitsTypedWorkBeforeAnyItemGoes) {
  struct Case {
    const char* what;
    void (*remove)(CMosaroCtrl&);
  };
  const Case cases[] = {
      {"clearing the list", [](CMosaroCtrl& c) { c.DeleteAllItems(); }},
      {"deleting the edited item", [](CMosaroCtrl& c) { c.DeleteItem(0); }},
      {"deleting another item", [](CMosaroCtrl& c) { c.DeleteItem(2); }},
  };
  for (const Case& c : cases) {
    ctrl->DeleteAllItems();
    Load({{"C:\\pics\\a.jpg", "old", "k"}, {"C:\\pics\\b.jpg"}, {"C:\\pics\\c.jpg"}}, 4, kNotes);
    // Taken before the removal, because afterwards position 0 may be gone or name another item.
    const LONG id = ctrl->GetListIndex(0);
    MakeCurrent(0);
    TypeOver(Comment(), "typed note");
    ctrl->RenameSelectedFile();
    TypeOver(Rename(), "renamed.jpg");
    std::vector<std::string> seen;  // each call with the entry its position named and the item count
    // Runs inside each host call, so the entry and the item count are those of that moment and not
    // those after the removal.
    host.SetOnCall([&](const HostCall& call) {
      // SetAnnotation passes a position, which is turned into an entry id here, while RenameEntry
      // passes the id itself. Both then compare with the same id.
      if (call.op == HostOp::SetAnnotation || call.op == HostOp::RenameEntry)
        seen.push_back(std::string(HostOpName(call.op)) + " " + call.text + " of " +
                       std::to_string(call.op == HostOp::SetAnnotation ? ctrl->GetListIndex(call.args.at(0)) : call.args.at(0)) +
                       " among " + std::to_string(ctrl->GetCount()));
    });
    host.ClearCalls();
    c.remove(*ctrl);
    // The callback refers to locals of this round, so it is taken off before they go out of scope.
    host.SetOnCall(nullptr);
    const std::string of = " of " + std::to_string(id) + " among 3";
    // "among 3" shows that no item had gone when either call was made. The vector also fixes the
    // order: the annotation first, then the rename.
    EXPECT_EQ(seen, (std::vector<std::string>{"SetAnnotation typed note" + of, "RenameEntry C:\\pics\\renamed.jpg" + of}))
        << c.what;
    EXPECT_FALSE(Visible(Comment())) << c.what;
    EXPECT_FALSE(Visible(Rename())) << c.what;
  }
}

// The annotation goes to the entry the editor was shown for, wherever that entry is when the editor
// closes: the current item can change under a visible editor, and deletions shift positions.
TEST_F(NoteEditorsTest, TheAnnotationGoesToTheEntryTheEditorWasShownFor) {
  struct Case {
    const char* what;
    LONG edited;                   // the row the editor is shown for
    void (*act)(CMosaroCtrl&);     // what happens while the typed text waits
    bool sent;                     // whether anything is sent
  };
  // In the re-order case b moves from position 1 to 3, so its note has to be sent with position 3.
  // A position remembered from when the editor opened would give the note to c.
  const Case cases[] = {
      {"another item brought into view without a scroll", 0, [](CMosaroCtrl& c) { c.EnsureVisible(2); }, true},
      {"another item made first visible without a scroll", 0, [](CMosaroCtrl& c) { c.SetFirstVisible(3); }, true},
      {"an earlier item deleted", 1, [](CMosaroCtrl& c) { c.DeleteItem(0); }, true},
      {"the edited item deleted", 0, [](CMosaroCtrl& c) { c.DeleteItem(0); }, true},
      {"a drop re-order of the index", 1, [](CMosaroCtrl& c) { c.m_ItemList.MoveItem(1, 3); }, true},
      {"the entry gone unnoticed", 1,
       [](CMosaroCtrl& c) {
         // Takes b out of the index without DeleteItem, so nothing closes the editor beforehand.
         // The close then finds no position for the entry and sends nothing.
         c.m_ItemList.DeleteAt(1);
         --c.m_iCount;
       },
       false},
  };
  for (const Case& c : cases) {
    ctrl->DeleteAllItems();
    Load({{"C:\\pics\\a.jpg", "note a", "k"}, {"C:\\pics\\b.jpg", "note b", "k"},
          {"C:\\pics\\c.jpg", "note c", "k"}, {"C:\\pics\\d.jpg", "note d", "k"}},
         4, kNotes);
    const LONG id = ctrl->GetListIndex(c.edited);
    MakeCurrent(c.edited);
    TypeOver(Comment(), "typed");
    ::SetFocus(hwnd);
    std::vector<LONG> entries;  // the entry each SetAnnotation's position names when it is made
    host.SetOnCall([&](const HostCall& call) {
      // Translated while the call is being made, since a deletion that goes on afterwards shifts
      // the positions.
      if (call.op == HostOp::SetAnnotation) entries.push_back(ctrl->GetListIndex(call.args.at(0)));
    });
    c.act(*ctrl);
    // Where the action has already closed the editor, this second close must not send the note
    // again. Where it has not, this is the close that sends it.
    ctrl->EndCommentEdit();
    host.SetOnCall(nullptr);
    EXPECT_EQ(entries, c.sent ? std::vector<LONG>{id} : std::vector<LONG>{}) << c.what;
    EXPECT_EQ(TextsOf(HostOp::SetAnnotation), c.sent ? std::vector<std::string>{"typed"} : std::vector<std::string>{})
        << c.what;
  }
}

// Drawing fills the editor only from the entry it was shown for: with several rows selected, the
// last one drawn does not put its annotation into the editor over another row.
TEST_F(NoteEditorsTest, AnotherSelectedRowDrawnLastLeavesTheEditorsText) {
  Load({{"C:\\pics\\a.jpg", "mine", "k"}, {"C:\\pics\\b.jpg", "theirs", "k"}}, 4, kNotes);
  ctrl->SetSel(TRUE, 0);
  ctrl->SetSel(TRUE, 1);
  SetCurrent(0);
  ctrl->ShowCommentWindow();
  PaintAll();
  EXPECT_EQ(TextOf(Comment()), "mine");
}

}  // namespace
}  // namespace mosaro::test
