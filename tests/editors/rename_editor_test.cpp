// The rename editor on a control window: where it opens and what it holds, which items it refuses,
// what Enter sends the host (the folder kept, unchanged names sent nothing), Escape and focus loss,
// the host refusing, names at the limits of a path's room, and a host that calls back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editors/rename_edit.h"
#include "editors/rename_path.h"
#include "platform/window/api.h"
#include "platform/window/modal.h"
#include "tests/editors/editor_fixture.h"

namespace mosaro::test {
namespace {

using platform::modal::MessageBoxRequest;
using platform::modal::ScopedAnswerer;

// Takes the rename editor through opening, typing and closing, and checks its text, the host's
// record and the message boxes on the way. OpenOn makes an item current and starts the rename,
// TypeOver replaces the name, and Enter builds a path from the entry's folder and the typed name.
// That path goes to the host with the entry's id, or a message box reports the refusal. The entry
// id held by s_wndRename tells whether a rename is still pending: it is -1 once a close has
// finished with it.
class RenameEditorTest : public EditorFixture {
 protected:
  // Opens the editor on the item through the automation method, as the browser's "Rename" does.
  void OpenOn(LONG pos) {
    // RenameSelectedFile takes no position and works on the current item, so the item has to be
    // made current first.
    SetCurrent(pos);
    ctrl->RenameSelectedFile();
    Pump();
  }
  // The message boxes shown, recorded and answered with OK.
  std::vector<MessageBoxRequest> boxes;
  // Declared after boxes, which its lambda writes to, so that it is set up later and taken down
  // earlier than the vector.
  ScopedAnswerer<MessageBoxRequest> answer{[this](const MessageBoxRequest& r) {
    boxes.push_back(r);
    return IDOK;
  }};
};

TEST_F(RenameEditorTest, OpensOverTheNameHoldingTheFileNameAllSelected) {
  Load({{"C:\\pics\\holiday.jpg"}, {"C:\\pics\\b.jpg"}});
  struct Case {
    const char* what;
    LONG mode;
    DWORD flags;
    bool centred;
  };
  const Case cases[] = {
      {"thumbnail grid", 1, SHOW_THUMBS | SHOW_NAME, true},
      {"large grid", 2, SHOW_THUMBS | SHOW_NAME | SHOW_SIZE, true},
      {"text list", 1, SHOW_NAME | SHOW_SIZE, false},
      {"rows", 3, SHOW_THUMBS | SHOW_NAME, true},
      {"detail rows", 4, SHOW_THUMBS | SHOW_NAME, true},
  };
  for (const Case& c : cases) {
    Modes(c.mode, 1, c.flags);
    Relayout();
    OpenOn(0);
    ASSERT_TRUE(Visible(Rename())) << c.what;
    EXPECT_EQ(::GetFocus(), Rename()) << c.what;
    EXPECT_EQ(TextOf(Rename()), "holiday.jpg") << c.what;
    // The name has 11 characters, so 0 to 11 selects all of it. The 9s match neither expected
    // value and would show if the message wrote nothing.
    DWORD start = 9, end = 9;
    ::SendMessage(Rename(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u) << c.what;
    EXPECT_EQ(end, 11u) << c.what;
    EXPECT_EQ((::GetWindowLong(Rename(), GWL_STYLE) & ES_CENTER) != 0, c.centred) << c.what;
    EXPECT_EQ(ctrl->m_wndComment.IsWindowVisible(), FALSE) << c.what;

    // The name line of item 0 (first row and column of the view) as the editor covers it.
    RECT view, text;
    ctrl->GetViewRect(&view);
    const bool thumbs = (c.flags & SHOW_THUMBS) != 0;
    ctrl->ItemTextRect(c.mode != 3 && c.mode != 4, thumbs, FALSE, view.left, view.top, &text);
    const RECT got = ChildRect(Rename());
    const LONG lineH = ctrl->m_iLineH;
    // Without thumbnails the name column sets the width: a column of 100 and a line height of 16
    // give an editor 105 wide and 22 high, starting one pixel above the text.
    if (!thumbs) {
      EXPECT_EQ(got.top, text.top - 1) << c.what;
      EXPECT_EQ(got.right - got.left, ctrl->m_iNameColW + 5) << c.what;
      EXPECT_EQ(got.bottom - got.top, lineH + 6) << c.what;
    } else {
      // Adjustments for the mode. With a line height of 16 the editor is 22 high in modes 1 and 2
      // (16 + 4 + 2) and 18 in modes 3 and 4 (16 + 4 - 2). It is one pixel wider than the text, or
      // two narrower in mode 4.
      const LONG d = c.mode == 4 ? -2 : 1, e = c.mode >= 3 ? -2 : 2;
      EXPECT_EQ(got.left, text.left) << c.what;
      EXPECT_EQ(got.top, text.top) << c.what;
      EXPECT_EQ(got.right - got.left, text.right - text.left + d) << c.what;
      EXPECT_EQ(got.bottom - got.top, lineH + 4 + e) << c.what;
    }
    // Closes without submitting, so the next mode starts with no rename pending and the host's
    // count after the loop stays at zero.
    ctrl->EndRename(FALSE);
  }
  EXPECT_EQ(host.CountOf(HostOp::RenameEntry), 0u);
}

TEST_F(RenameEditorTest, HoldsTheFileNameWhenADisplayNameIsShown) {
  Load({{"C:\\pics\\holiday.jpg"}}, 1, SHOW_THUMBS | SHOW_NAME | SHOW_DISPNAME);
  FileEntry* fe = host.Entry(kIdBase);
  // Both the flag and the text are set on the host's record. The editor must still take its name
  // from szPath, since the path is what Enter changes.
  fe->dwFlags |= FE_DISPLAYNAME;
  std::strcpy(fe->szDisplayName, "Summer");
  OpenOn(0);
  EXPECT_EQ(TextOf(Rename()), "holiday.jpg");
}

TEST_F(RenameEditorTest, StaysClosedWithoutARenamableNamedItem) {
  Load({{"C:\\pics\\a.jpg"}, {"C:\\pics\\fixed.jpg", {}, {}, FE_HASINFO}, {"C:\\pics\\gone.jpg"}});
  struct Case {
    const char* what;
    LONG pos;
    DWORD flags;
  };
  const DWORD named = SHOW_THUMBS | SHOW_NAME;
  // Item 1 was loaded without FE_RENAMABLE, item 2 is in the list but the host denies having its
  // entry, and position 3 is one past the end.
  const Case cases[] = {
      {"no current item", -1, named},         {"past the last item", 3, named},
      {"names hidden", 0, SHOW_THUMBS | SHOW_SIZE}, {"entry not renamable", 1, named},
      {"host has no entry", 2, named},
  };
  host.SetEntryFound(kIdBase + 2, false);
  for (const Case& c : cases) {
    ctrl->m_dwShowFlags = named;
    // The editor is first opened on item 0, which may be renamed. The refused request therefore
    // has to close an open editor and not merely fail to open one.
    OpenOn(0);
    ASSERT_TRUE(Visible(Rename())) << c.what;
    ctrl->m_dwShowFlags = c.flags;
    OpenOn(c.pos);
    EXPECT_FALSE(Visible(Rename())) << c.what;
  }
  EXPECT_EQ(host.CountOf(HostOp::RenameEntry), 0u);
}

TEST_F(RenameEditorTest, ASecondClickOpensItOnlyOnTheNameLine) {
  Load({{"C:\\pics\\a.jpg"}});
  RECT thumb, label;
  ctrl->ItemRect(0, &thumb);
  ctrl->ItemLabelRect(0, &label);
  const POINT onThumb{(thumb.left + thumb.right) / 2, thumb.top + 10};
  const POINT onName{(label.left + label.right) / 2, label.top + 3};
  // BeginRename is given the clicked point here and opens the editor only if that point is on the
  // name line. OpenOn goes through RenameSelectedFile, which has no point to test.
  ctrl->BeginRename(0, &onThumb);
  EXPECT_FALSE(Visible(Rename())) << "on the thumbnail";
  ctrl->BeginRename(0, &onName);
  EXPECT_TRUE(Visible(Rename())) << "on the name line";
}

TEST_F(RenameEditorTest, EnterAsksTheHostForTheNewPathInTheSameFolder) {
  struct Case {
    const char* path;
    const char* typed;
    const char* sent;  // null: nothing sent
  };
  // The new path is the entry's own text up to and including its last separator, followed by the
  // typed name: C:/pics/e.jpg keeps C:/pics/ and becomes C:/pics/f.jpg. With no separator, as in
  // m.jpg, the typed name is the whole path.
  const Case cases[] = {
      {"C:\\pics\\a.jpg", "b.jpg", "C:\\pics\\b.jpg"},
      {"C:\\pics\\c.jpg", "c.jpg", nullptr},  // unchanged
      {"C:\\pics\\d.jpg", "D.jpg", "C:\\pics\\D.jpg"},  // case counts
      {"C:/pics/e.jpg", "f.jpg", "C:/pics/f.jpg"},  // the entry's own separator
      {"C:\\x/y\\g.jpg", "h.jpg", "C:\\x/y\\h.jpg"},  // the last backslash separates
      {"/home/ann/pics/i.jpg", "j k.png", "/home/ann/pics/j k.png"},
      {"/home/ann/pics/l.jpg", "l.jpg", nullptr},
      {"m.jpg", "n.jpg", "n.jpg"},  // no folder
  };
  std::vector<Row> rows;
  for (const Case& c : cases) rows.push_back({c.path});
  Load(rows);
  for (LONG pos = 0; pos < static_cast<LONG>(std::size(cases)); ++pos) {
    const Case& c = cases[pos];
    host.ClearCalls();
    OpenOn(pos);
    TypeOver(Rename(), c.typed);
    EXPECT_EQ(TextOf(Rename()), c.typed);
    Press(VK_RETURN, '\r');
    const auto calls = host.CallsOf(HostOp::RenameEntry);
    if (c.sent) {
      ASSERT_EQ(calls.size(), 1u) << c.path;
      // The host gets the id that Load gave the entry, kIdBase plus its position here, whereas
      // SetAnnotation gets a position.
      EXPECT_EQ(calls[0].args.at(0), kIdBase + pos) << c.path << ": the entry id";
      EXPECT_EQ(calls[0].text, c.sent);
      EXPECT_STREQ(host.Entry(kIdBase + pos)->szPath, c.sent) << "the host renamed it";
    } else {
      EXPECT_TRUE(calls.empty()) << c.path;
    }
    EXPECT_FALSE(Visible(Rename())) << c.path;
    // No rename is pending any more, after an unchanged name just as after one that was sent.
    EXPECT_EQ(s_wndRename.GetEntryId(), -1) << c.path;
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RenameEditorTest, ARefusedRenameIsReportedAndTheNameKept) {
  Load({{"C:\\pics\\a.jpg"}});
  struct Case {
    const char* what;
    bool hostAgrees;
    const char* typed;
    std::size_t sent;
    const char* message;
  };
  // The cases fail at different points. The refusing host is asked once and says no, while the
  // empty name is turned down before the host is asked, so its willingness plays no part.
  const Case cases[] = {
      {"host refuses", false, "b.jpg", 1, "Unable to rename file: a.jpg \nto C:\\pics\\b.jpg Aborting.\n"},
      {"empty name", true, "", 0, "Unable to rename file: a.jpg \nto C:\\pics\\ Aborting.\n"},
  };
  for (const Case& c : cases) {
    host.ClearCalls();
    boxes.clear();
    host.SetRenameResult(c.hostAgrees);
    OpenOn(0);
    TypeOver(Rename(), c.typed);
    Press(VK_RETURN, '\r');
    EXPECT_EQ(host.CountOf(HostOp::RenameEntry), c.sent) << c.what;
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].text, c.message) << c.what;
    EXPECT_EQ(boxes[0].caption, "Rename File Error") << c.what;
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK)) << c.what;
    EXPECT_EQ(boxes[0].owner, hwnd) << c.what;
    EXPECT_STREQ(host.Entry(kIdBase)->szPath, "C:\\pics\\a.jpg") << c.what;
    EXPECT_FALSE(Visible(Rename())) << c.what;
  }
}

TEST_F(RenameEditorTest, EscapeAndFocusLossAbandonTheEdit) {
  Load({{"C:\\pics\\a.jpg"}});
  OpenOn(0);
  TypeOver(Rename(), "b.jpg");
  Press(VK_ESCAPE, 27);
  EXPECT_FALSE(Visible(Rename())) << "Escape";
  EXPECT_EQ(s_wndRename.GetEntryId(), -1);

  OpenOn(0);
  TypeOver(Rename(), "c.jpg");
  ::SetFocus(hwnd);
  Pump();
  EXPECT_FALSE(Visible(Rename())) << "focus loss hides it";
  EXPECT_EQ(s_wndRename.GetEntryId(), kIdBase) << "and keeps the entry until the next close";
  // The scroll closes the editors again, but c.jpg was abandoned with the focus and is not sent.
  // The comment editor differs: its text waits through a focus loss and goes out with the next
  // close.
  ctrl->OnScroll(SB_LINEDOWN, 0, &ctrl->m_wndScroll);
  EXPECT_EQ(s_wndRename.GetEntryId(), -1) << "a later close clears it";
  EXPECT_EQ(host.CountOf(HostOp::RenameEntry), 0u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RenameEditorTest, OpeningOnAnotherItemSubmitsNothing) {
  Load({{"C:\\pics\\a.jpg"}, {"C:\\pics\\b.jpg"}});
  OpenOn(0);
  TypeOver(Rename(), "typed.jpg");
  // Opening on item 1 drops the first rename. The typed name is neither sent for item 0 nor
  // carried over, and the editor now holds the id of item 1.
  OpenOn(1);
  EXPECT_EQ(TextOf(Rename()), "b.jpg");
  EXPECT_EQ(s_wndRename.GetEntryId(), kIdBase + 1);
  EXPECT_EQ(host.CountOf(HostOp::RenameEntry), 0u);
}

TEST_F(RenameEditorTest, NamesAreLimitedToWhatThePathsRoomLeaves) {
  const std::string folder = "C:\\" + std::string(200, 'd');  // 203 characters
  // A path has room for 259 characters, so the 203 of the folder and one separator leave 55 for
  // the name.
  const std::size_t room = 259 - folder.size() - 1;
  // A record that fills its whole room without a terminator, and no separator: all name.
  Load({{folder + "\\a.jpg"}, {folder + "\\b.jpg"}, {"x"}});
  std::memset(host.Entry(kIdBase + 2)->szPath, 'z', sizeof(FileEntry::szPath));

  OpenOn(0);
  EXPECT_EQ(::SendMessage(Rename(), EM_GETLIMITTEXT, 0, 0), static_cast<LRESULT>(room));
  // 60 characters are typed and 55 stay.
  TypeOver(Rename(), std::string(room + 5, 'n'));
  ASSERT_EQ(TextOf(Rename()).size(), room) << "typing stops at the room";
  Press(VK_RETURN, '\r');
  auto calls = host.CallsOf(HostOp::RenameEntry);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, folder + "\\" + std::string(room, 'n'));
  // 203 + 1 + 55: the new path fills its room exactly and is still accepted.
  EXPECT_EQ(calls[0].text.size(), 259u);

  // A text put there past the limit is refused, and the message stays within a path's room.
  host.ClearCalls();
  OpenOn(1);
  ::SetWindowText(Rename(), std::string(room + 1, 'n').c_str());
  Press(VK_RETURN, '\r');
  // Setting the window text passes by the typing limit, so the edit holds 56 characters and the
  // path would need 260. It is refused before the host is asked.
  EXPECT_EQ(host.CountOf(HostOp::RenameEntry), 0u);
  ASSERT_EQ(boxes.size(), 1u);
  const std::string head = "Unable to rename file: b.jpg \nto ";
  ASSERT_EQ(boxes[0].text.rfind(head, 0), 0u) << boxes[0].text;
  // Only the path inside the message is cut, from 260 to 259 characters. The words before and
  // after it are complete.
  EXPECT_EQ(boxes[0].text.size(), head.size() + 259 + std::strlen(" Aborting.\n"));

  OpenOn(2);
  // With no terminator in the record, reading stops at 259 characters. With no separator either
  // there is no folder to keep, so the typed b.jpg becomes the whole path.
  EXPECT_EQ(TextOf(Rename()), std::string(259, 'z'));
  TypeOver(Rename(), "b.jpg");
  Press(VK_RETURN, '\r');
  calls = host.CallsOf(HostOp::RenameEntry);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "b.jpg");
}

TEST_F(RenameEditorTest, NewShowFlagsDropTheRenameInProgress) {
  Load({{"C:\\pics\\a.jpg"}});
  OpenOn(0);
  TypeOver(Rename(), "b.jpg");
  const HWND before = Rename();
  ctrl->SetShowFlags(SHOW_THUMBS | SHOW_NAME | SHOW_SIZE);
  Pump();
  ASSERT_TRUE(::IsWindow(Rename()));
  EXPECT_FALSE(::IsWindow(before)) << "the editor window is made anew";
  EXPECT_FALSE(Visible(Rename()));
  // This close asks for a submission, yet nothing is sent, because the pending entry went with the
  // old window. SetDispMode behaves differently and submits the typed name.
  ctrl->EndRename(TRUE);
  EXPECT_EQ(host.CountOf(HostOp::RenameEntry), 0u);
  // The new window opens and renames as the old one did.
  Relayout();
  OpenOn(0);
  TypeOver(Rename(), "c.jpg");
  Press(VK_RETURN, '\r');
  EXPECT_EQ(TextsOf(HostOp::RenameEntry), (std::vector<std::string>{"C:\\pics\\c.jpg"}));
}

TEST_F(RenameEditorTest, AClosingRequestFromInsideTheHostsRenameSendsNoSecondOne) {
  Load({{"C:\\pics\\a.jpg"}});
  int nested = 0;
  host.SetOnCall([&](const HostCall& call) {
    // Only the first rename closes again from inside the host. Should a second one be sent, it
    // returns here and fails the count below instead of nesting without end.
    if (call.op != HostOp::RenameEntry || nested++ > 0) return;
    // The outer submission is still waiting for the host's answer here, so this inner close has to
    // find nothing left to submit.
    ctrl->EndRename(TRUE);  // as a host clearing and refilling the list would
  });
  OpenOn(0);
  TypeOver(Rename(), "b.jpg");
  Press(VK_RETURN, '\r');
  host.SetOnCall({});
  EXPECT_EQ(host.CountOf(HostOp::RenameEntry), 1u);
  EXPECT_TRUE(boxes.empty());
}

// Removing items closes the editors first: the typed name reaches the host while its entry and
// every other item are still in the list.
TEST_F(RenameEditorTest, RemovingItemsSubmitsThePendingRenameFirst) {
  struct Case {
    const char* what;
    std::function<void(CMosaroCtrl&)> remove;
  };
  const Case cases[] = {
      {"clearing the list", [](CMosaroCtrl& c) { c.DeleteAllItems(); }},
      {"deleting the renamed item", [](CMosaroCtrl& c) { c.DeleteItem(1); }},
      {"deleting another item", [](CMosaroCtrl& c) { c.DeleteItem(0); }},
  };
  for (const Case& c : cases) {
    ctrl->DeleteAllItems();
    Load({{"C:\\pics\\a.jpg"}, {"C:\\pics\\b.jpg"}});
    // Read before the removal, since afterwards position 1 may be gone or name another item.
    const LONG id = ctrl->GetListIndex(1);
    OpenOn(1);
    TypeOver(Rename(), "c.jpg");
    // Starts at -1, so a rename that never reached the host cannot pass for one made among two
    // items.
    LONG countDuring = -1;
    host.SetOnCall([&](const HostCall& call) {
      if (call.op == HostOp::RenameEntry) countDuring = ctrl->GetCount();
    });
    c.remove(*ctrl);
    host.SetOnCall(nullptr);
    const auto calls = host.CallsOf(HostOp::RenameEntry);
    ASSERT_EQ(calls.size(), 1u) << c.what;
    EXPECT_EQ(calls[0].args.at(0), id) << c.what;
    EXPECT_EQ(calls[0].text, "C:\\pics\\c.jpg") << c.what;
    EXPECT_EQ(countDuring, 2) << c.what << ": before any item left";
    EXPECT_FALSE(Visible(Rename())) << c.what;
  }
  EXPECT_TRUE(boxes.empty());
}

// A host that changes the list while it renames (here: deletes the first item) still gets the item
// it asked to delete deleted, not the one that moved into its position.
TEST_F(RenameEditorTest, ADeletionThatSubmitsARenameDeletesTheItemItWasAskedFor) {
  Load({{"C:\\pics\\a.jpg"}, {"C:\\pics\\b.jpg"}, {"C:\\pics\\c.jpg"}});
  // Ids are kept because the positions shift twice while the deletion below runs.
  const LONG a = ctrl->GetListIndex(0), c = ctrl->GetListIndex(2);
  OpenOn(2);
  TypeOver(Rename(), "z.jpg");
  host.SetOnCall([&](const HostCall& call) {
    if (call.op == HostOp::RenameEntry) {
      // This inner deletion closes the editors too, but z.jpg is already being submitted and must
      // still be sent only once.
      EXPECT_TRUE(ctrl->DeleteItem(0));
    }
  });
  // Starting from a, b, c, this call submits the rename of c, and the host deletes a meanwhile,
  // which leaves b at 0 and c at 1. The item has to be found again after the submission, because
  // going on with position 1 would delete c.
  EXPECT_TRUE(ctrl->DeleteItem(1));  // b
  host.SetOnCall(nullptr);
  EXPECT_EQ(TextsOf(HostOp::RenameEntry), (std::vector<std::string>{"C:\\pics\\z.jpg"}));
  ASSERT_EQ(ctrl->GetCount(), 1);
  EXPECT_EQ(ctrl->GetListIndex(0), c);
  EXPECT_EQ(ctrl->GetListSeq(a), -1);
}

TEST_F(RenameEditorTest, AnEntryThatLeftTheListUnnoticedIsNotRenamed) {
  Load({{"C:\\pics\\a.jpg"}, {"C:\\pics\\b.jpg"}});
  OpenOn(1);
  TypeOver(Rename(), "c.jpg");
  ASSERT_TRUE(ctrl->m_ItemList.DeleteAt(1));  // behind the control's back, as no caller does
  // DeleteAt changes only the index, so the control's own count is lowered by hand to match it.
  --ctrl->m_iCount;
  // The editor still holds the entry's id, but the list has no place for it any more, so the
  // submission is dropped and only the close remains.
  ctrl->EndRename(TRUE);
  EXPECT_EQ(host.CountOf(HostOp::RenameEntry), 0u);
  EXPECT_FALSE(Visible(Rename()));
}

// A drop re-orders the index but not the map from entries to positions: the editor opened after
// one still renames in the folder of the entry it holds.
TEST_F(RenameEditorTest, AfterADropReorderTheNewPathKeepsTheRenamedEntrysFolder) {
  Load({{"C:\\one\\a.jpg"}, {"C:\\two\\b.jpg"}, {"C:\\two\\c.jpg"}});
  const LONG id = ctrl->GetListIndex(0);
  // Moves a from position 0 to 2, which leaves b, c, a.
  ASSERT_TRUE(ctrl->m_ItemList.MoveItem(0, 2));
  ASSERT_EQ(ctrl->GetListIndex(2), id);
  ASSERT_NE(ctrl->GetListSeq(id), 2) << "the map still has the order before the drop";
  OpenOn(2);
  ASSERT_EQ(TextOf(Rename()), "a.jpg");
  TypeOver(Rename(), "z.jpg");
  Press(VK_RETURN, '\r');
  const auto calls = host.CallsOf(HostOp::RenameEntry);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args.at(0), id);
  // The folder has to come from the entry itself. If the map still answers 0 for a, that position
  // now belongs to b, and a folder looked up there would make the path C:\two\z.jpg.
  EXPECT_EQ(calls[0].text, "C:\\one\\z.jpg");
}

// A typed name that is no file name of the entry's folder never reaches the host: the failure box
// names the old file and the path the name would have made, and the editor closes.
TEST_F(RenameEditorTest, NamesThatLeaveTheFolderOrNameItAreRefused) {
  Load({{"C:\\pics\\a.jpg"}, {"/home/ann/b.jpg"}});
  struct Case {
    LONG pos;
    const char* typed;
    const char* made;
  };
  // Either separator is refused for either kind of path, even a backslash below /home/ann. The
  // made path is the folder with the typed text put behind it as it stands, so dots are not
  // resolved in the message.
  const Case cases[] = {
      {0, "", "C:\\pics\\"},
      {0, ".", "C:\\pics\\."},
      {0, "..", "C:\\pics\\.."},
      {0, "sub/x.jpg", "C:\\pics\\sub/x.jpg"},
      {0, "a\\b.jpg", "C:\\pics\\a\\b.jpg"},
      {0, "../up.jpg", "C:\\pics\\../up.jpg"},
      {0, "..\\up.jpg", "C:\\pics\\..\\up.jpg"},
      {1, "..", "/home/ann/.."},
      {1, "sub/x.jpg", "/home/ann/sub/x.jpg"},
      {1, "../up.jpg", "/home/ann/../up.jpg"},
      {1, "a\\b.jpg", "/home/ann/a\\b.jpg"},
  };
  for (const Case& c : cases) {
    host.ClearCalls();
    boxes.clear();
    OpenOn(c.pos);
    // Read before typing replaces it, since the message has to name the old file.
    const std::string oldName = TextOf(Rename());
    TypeOver(Rename(), c.typed);
    // The edit accepts such characters while they are typed. The name is judged only on Enter.
    ASSERT_EQ(TextOf(Rename()), c.typed);
    Press(VK_RETURN, '\r');
    EXPECT_EQ(host.CountOf(HostOp::RenameEntry), 0u) << c.typed;
    ASSERT_EQ(boxes.size(), 1u) << c.typed;
    EXPECT_EQ(boxes[0].text, "Unable to rename file: " + oldName + " \nto " + c.made + " Aborting.\n") << c.typed;
    EXPECT_EQ(boxes[0].caption, "Rename File Error") << c.typed;
    EXPECT_FALSE(Visible(Rename())) << c.typed;
    EXPECT_EQ(s_wndRename.GetEntryId(), -1) << c.typed;
  }
}

TEST(RenamePath, APlainFileNameHasNoSeparatorNoNulAndIsNoFolderName) {
  struct Case {
    std::string name;
    bool plain;
  };
  // Only exactly one or two dots make a folder name, so "..." and "..a" are plain. The names with
  // a NUL are built with an explicit length, because a string made from the bare literal would end
  // at the NUL and test "a" or nothing.
  const Case cases[] = {
      {"a.jpg", true},        {"..a", true},        {"a..", true},      {"...", true},
      {".hidden", true},      {"a b.jpg", true},    {"", false},        {".", false},
      {"..", false},          {"/", false},         {"\\", false},      {"a/b", false},
      {"a\\b", false},        {std::string("a\0b", 3), false}, {std::string("\0", 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

// A POSIX file name may hold a backslash: the editor holds the whole name and the new path keeps
// the entry's folder.
TEST_F(RenameEditorTest, APosixNameWithABackslashIsRenamedInItsOwnFolder) {
  Load({{"/home/ann/a\\b.jpg"}});
  OpenOn(0);
  // The last slash ends the folder in this path, so the backslash belongs to the name. In
  // C:\x/y\g.jpg above it is the backslash that separates.
  EXPECT_EQ(TextOf(Rename()), "a\\b.jpg");
  // The untouched name holds a backslash, which would be refused if newly typed. It equals the
  // entry's present name, so the editor closes with no host call and no message box.
  Press(VK_RETURN, '\r');
  EXPECT_EQ(host.CountOf(HostOp::RenameEntry), 0u) << "unchanged";
  OpenOn(0);
  TypeOver(Rename(), "c.jpg");
  Press(VK_RETURN, '\r');
  EXPECT_EQ(TextsOf(HostOp::RenameEntry), (std::vector<std::string>{"/home/ann/c.jpg"}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RenameEditorTest, WithoutAHostTheEditorClosesAndNothingIsShown) {
  Load({{"C:\\pics\\a.jpg"}});
  OpenOn(0);
  TypeOver(Rename(), "b.jpg");
  // Taken away only once the editor is open, since opening it needs the host's entry.
  ctrl->m_pHost = nullptr;
  Press(VK_RETURN, '\r');
  ctrl->m_pHost = &host;
  EXPECT_FALSE(Visible(Rename()));
  EXPECT_EQ(host.CountOf(HostOp::RenameEntry), 0u);
  // A missing host is not reported as a failed rename: the typed name is dropped silently, unlike
  // after a host's refusal.
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace mosaro::test
