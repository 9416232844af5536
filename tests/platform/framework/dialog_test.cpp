/*
 * Runs dialogs built from in-memory templates, modal and modeless, through a headless platform
 * with simulated keys. A modal call does not return until the dialog ends, so each modal test
 * first installs an idle handler or an answerer that acts while the call is running. Handlers
 * guard themselves with a flag or step counter, and results are checked once the call returns.
 * Handlers and dialogs share the test's locals by reference or pointer, so those locals must
 * outlive the modal call.
 */
#include <gtest/gtest.h>

#include "platform/framework/afx.h"
#include "tests/platform/controls/controls_fixture.h"

namespace {

using ctest::ControlsTest;
using platform::controls::DialogItem;
using platform::controls::DialogTemplate;

// Item order is also the tab order: edit 100, then OK, then Cancel. The Tab test depends on it.
DialogTemplate RenameTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
  t.cx = 160;
  t.cy = 60;
  t.title = "Rename";
  t.items = {
      DialogItem{WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 8, 8, 144, 12, 100, "EDIT", ""},
      DialogItem{WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 48, 36, 50, 14, IDOK, "BUTTON", "OK"},
      DialogItem{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 102, 36, 50, 14, IDCANCEL, "BUTTON", "Cancel"},
  };
  return t;
}

// Copies name into the edit at start and back only on OK, so cancelling leaves name as it was.
class CRenameDlg : public CDialog {
 public:
  using CDialog::CDialog;
  std::string name = "old.jpg";
  int changes = 0;

 protected:
  BOOL OnInitDialog() override {
    GetDlgItem(100)->SetWindowText(name.c_str());
    return TRUE;
  }
  void OnOK() override {
    // Must come before the base call, which ends the dialog.
    GetDlgItem(100)->GetWindowText(name);
    CDialog::OnOK();
  }
  void OnNameChange() { ++changes; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRenameDlg, CDialog)
  ON_EN_CHANGE(100, OnNameChange)
END_MESSAGE_MAP()

class CDialogTest : public ControlsTest {
 protected:
  void TearDown() override {
    // Handlers capture locals of a finished test by reference, so the handler is dropped before
    // the next test can run it.
    platform::headless::SetIdleHandler(nullptr);
    ControlsTest::TearDown();
  }
};

// Access keys: Alt with a label's letter focuses the control after the label, Alt with a check
// box's letter changes it; the letter alone does the same while the focus is on a control that
// takes no characters, and is typed where the focus takes them.
TEST_F(CDialogTest, AccessKeysFocusAndPressTheirControls) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
  t.cx = 160;
  t.cy = 80;
  t.title = "Save";
  t.items = {
      DialogItem{WS_CHILD | WS_VISIBLE, 0, 8, 8, 40, 10, 0, "STATIC", "&Name:"},
      DialogItem{WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 50, 8, 100, 12, 100, "EDIT", ""},
      DialogItem{WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 8, 26, 100, 10, 101, "BUTTON", "&Keep a copy"},
      DialogItem{WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 48, 56, 50, 14, IDOK, "BUTTON", "OK"},
      DialogItem{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 102, 56, 50, 14, IDCANCEL, "BUTTON", "Cancel"},
  };
  struct Seen {
    std::string name;
    bool kept = false;
  } seen;
  const DLGPROC proc = [](HWND dialog, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      // Only WM_INITDIALOG carries the caller's pointer, so it is kept in the window for the later
      // WM_COMMAND.
      SetWindowLongPtr(dialog, DWLP_USER, lp);
      return TRUE;
    }
    if (msg != WM_COMMAND || (LOWORD(wp) != IDOK && LOWORD(wp) != IDCANCEL)) return FALSE;
    auto* out = reinterpret_cast<Seen*>(GetWindowLongPtr(dialog, DWLP_USER));
    char text[64] = {};
    GetWindowText(GetDlgItem(dialog, 100), text, sizeof text);
    out->name = text;
    out->kept = SendMessage(GetDlgItem(dialog, 101), BM_GETCHECK, 0, 0) == BST_CHECKED;
    EndDialog(dialog, LOWORD(wp));
    return TRUE;
  };
  const auto alt = [](int vk) {
    platform::headless::KeyDown(VK_MENU);
    // The character is the lower-case form of the key: 'K' - 'A' + 'a' gives 'k'.
    platform::headless::KeyPress(vk, static_cast<char>(vk - 'A' + 'a'));
    platform::headless::KeyUp(VK_MENU);
  };
  bool pressed = false;
  platform::headless::SetIdleHandler([&] {
    if (pressed || !FindWindow(WC_DIALOG, "Save")) return false;
    // Set before any key is sent, so that a further idle call cannot send the sequence twice.
    pressed = true;
    platform::headless::TypeText("k");  // the edit has the focus: typed, no access key
    alt('K');                           // checked, the focus on the check box
    platform::headless::TypeText("k");  // the check box takes no characters: unchecked again
    alt('N');                           // the edit, its text all selected
    platform::headless::TypeText("x");
    // Third toggle: checked, unchecked, now checked again, which is why kept ends up true.
    alt('K');
    alt('N');
    platform::headless::KeyPress(VK_RETURN, '\r');
    return true;
  });
  EXPECT_EQ(DialogBoxIndirectParam(HINSTANCE(), &t, parent_, proc, reinterpret_cast<LPARAM>(&seen)), IDOK);
  EXPECT_EQ(seen.name, "x");
  EXPECT_TRUE(seen.kept);
}

TEST_F(CDialogTest, ModalDialogTypedIntoAndClosedWithEnter) {
  const DialogTemplate t = RenameTemplate();
  CRenameDlg dlg(&t, CWnd::FromHandle(parent_));
  int step = 0;
  platform::headless::SetIdleHandler([&] {
    // m_hWnd stays null until DoModal has created the window, so earlier idle calls do nothing.
    if (!dlg.m_hWnd || step > 0) return false;
    ++step;
    EXPECT_FALSE(IsWindowEnabled(parent_)) << "the owner is disabled";
    Snapshot("dialog", RECT{0, 0, 360, 240});
    // The edit has the focus first; its text is replaced by typing after Ctrl+A.
    platform::headless::KeyDown(VK_CONTROL);
    platform::headless::KeyPress('A');
    platform::headless::KeyUp(VK_CONTROL);
    platform::headless::TypeText("new.jpg");
    platform::headless::KeyPress(VK_RETURN, '\r');
    return true;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.name, "new.jpg");
  // Typing "new.jpg" changes the text seven times; the lower bound leaves room for notifications
  // from setting or replacing text.
  EXPECT_GE(dlg.changes, 7) << "EN_CHANGE reached the dialog's map";
  EXPECT_FALSE(dlg.m_hWnd);
  EXPECT_TRUE(IsWindowEnabled(parent_));
}

TEST_F(CDialogTest, EscapeTabAndAnswerers) {
  const DialogTemplate t = RenameTemplate();
  {
    CRenameDlg dlg(&t, CWnd::FromHandle(parent_));
    std::vector<int> focus;
    int step = 0;
    platform::headless::SetIdleHandler([&] {
      if (!dlg.m_hWnd || step > 2) return false;
      // Focus is recorded before each key: 100 then Tab, IDOK then Tab, IDCANCEL then Escape.
      focus.push_back(GetDlgCtrlID(GetFocus()));
      if (step++ < 2) platform::headless::KeyPress(VK_TAB);
      else platform::headless::KeyPress(VK_ESCAPE);
      return true;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(focus, (std::vector<int>{100, IDOK, IDCANCEL}));
    EXPECT_EQ(dlg.name, "old.jpg") << "Cancel keeps the old name";
  }
  // The handler refers to the dialog, focus and step of the block just closed, so it must go
  // before the next DoModal.
  platform::headless::SetIdleHandler(nullptr);
  CRenameDlg dlg(&t, CWnd::FromHandle(parent_));
  platform::modal::ScopedAnswerer<platform::modal::DialogRequest> answer(
      [&](const platform::modal::DialogRequest& r) -> INT_PTR {
        EXPECT_EQ(r.caption, "Rename");
        // The dialog's controls already exist here, so the text set now is what OnOK reads.
        SetDlgItemText(r.dialog, 100, "answered.jpg");
        return IDOK;
      });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.name, "answered.jpg") << "the answer pressed OK, so OnOK read the edit";
}

TEST_F(CDialogTest, ModelessChildDialog) {
  DialogTemplate t = RenameTemplate();
  // Replaces the popup and caption styles, so the client area can equal the template's full size.
  t.style = WS_CHILD | WS_VISIBLE | DS_SETFONT;
  CRenameDlg dlg;
  ASSERT_TRUE(dlg.CreateIndirect(&t, CWnd::FromHandle(parent_)));
  // The permanent map holds the C++ object itself, not a temporary wrapper.
  EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);
  EXPECT_EQ(Text(dlg.GetDlgItem(100)->m_hWnd), "old.jpg") << "OnInitDialog ran";
  RECT r;
  dlg.GetClientRect(&r);
  const RECT px = platform::controls::DialogUnitsToPixels(t, RECT{0, 0, 160, 60});
  EXPECT_EQ(r.right, px.right);
  EXPECT_EQ(r.bottom, px.bottom);
  // A dialog unit is a quarter of the base width and an eighth of the base height, so 4 by 8 units
  // give exactly one base unit each way.
  RECT units{0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(dlg, &units));
  const SIZE base = platform::controls::DialogBaseUnits(t);
  EXPECT_EQ(units.right, base.cx);
  EXPECT_EQ(units.bottom, base.cy);
  // No modal loop ends this dialog, so the window is destroyed while dlg still exists.
  dlg.DestroyWindow();
}

}  // namespace
