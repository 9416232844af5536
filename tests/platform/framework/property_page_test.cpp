/*
 * Checks which callbacks a property sheet sends to its pages, and in what order, by having
 * CTestPage log them. An answerer plays the user inside DoModal: it switches pages by messages to
 * the frame, and its return value closes the sheet. The logs are compared after DoModal returns,
 * so they cover creation, page switches and closing together.
 */
#include <gtest/gtest.h>

#include "platform/framework/afx.h"
#include "tests/platform/controls/controls_fixture.h"

namespace {

using ctest::ControlsTest;
using platform::controls::DialogItem;
using platform::controls::DialogTemplate;

DialogTemplate PageTemplate(const char* title, bool withEdit) {
  DialogTemplate t;  // the control's page: WS_CHILD | DS_SETFONT, 250 x 110 units
  t.cx = 250;
  t.cy = 110;
  t.title = title;
  if (withEdit)
    t.items.push_back(DialogItem{WS_CHILD | WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE, 10, 10, 100, 12, 100, "EDIT", "start"});
  return t;
}

class CTestPage : public CPropertyPage {
 public:
  using CPropertyPage::CPropertyPage;
  std::vector<std::string> calls;
  std::string applied;
  // The answer OnKillActive gives; false refuses to leave the page.
  bool valid = true;

 protected:
  BOOL OnInitDialog() override {
    calls.push_back("init");
    return CPropertyPage::OnInitDialog();
  }
  BOOL OnSetActive() override {
    calls.push_back("setactive");
    return TRUE;
  }
  BOOL OnKillActive() override {
    calls.push_back("killactive");
    return valid;
  }
  BOOL OnApply() override {
    calls.push_back("apply");
    // Pages built without the edit have no control 100, and applied then stays empty.
    if (CWnd* e = GetDlgItem(100)) e->GetWindowText(applied);
    return TRUE;
  }
  void OnReset() override { calls.push_back("reset"); }
};

class PropertyPageTest : public ControlsTest {};

TEST_F(PropertyPageTest, FrameworkPagesHearTheFrame) {
  const DialogTemplate general = PageTemplate("General", false), other = PageTemplate("Other", true);
  CTestPage one(&general), two(&other);
  CPropertySheet sheet("Mosaro Control", CWnd::FromHandle(parent_));
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  platform::modal::ScopedAnswerer<platform::modal::DialogRequest> answer(
      [&](const platform::modal::DialogRequest& r) -> INT_PTR {
        EXPECT_TRUE(one.m_hWnd) << "bound at WM_INITDIALOG";
        one.SetModified();
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(r.dialog, ID_APPLY_NOW)));
        // Switching to the second page deactivates one first, then initialises and activates two.
        EXPECT_TRUE(SendMessage(r.dialog, PSM_SETCURSEL, 1, 0));
        SetDlgItemText(two.m_hWnd, 100, "typed");
        two.valid = false;
        EXPECT_FALSE(SendMessage(r.dialog, PSM_SETCURSEL, 0, 0)) << "an invalid page keeps the user";
        // OK also asks the active page for permission to leave, so the page must be valid again
        // before IDOK is returned.
        two.valid = true;
        return IDOK;
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // The only killactive comes from the switch, as two was the active page at OK; apply still
  // reaches both.
  EXPECT_EQ(one.calls, (std::vector<std::string>{"init", "setactive", "killactive", "apply"}));
  // The first killactive is the refused switch back, the second comes from OK.
  EXPECT_EQ(two.calls,
            (std::vector<std::string>{"init", "setactive", "killactive", "killactive", "apply"}));
  EXPECT_EQ(two.applied, "typed");
  EXPECT_FALSE(one.m_hWnd) << "unbound when the frame closed";
}

TEST_F(PropertyPageTest, CancelResetsEveryPage) {
  const DialogTemplate general = PageTemplate("General", false);
  CTestPage one(&general);
  CPropertySheet sheet("x", CWnd::FromHandle(parent_));
  EXPECT_EQ(sheet.DoModal(), -1) << "no pages";
  // The same sheet can be run again after the failed attempt, now that it has a page.
  sheet.AddPage(&one);
  EXPECT_EQ(sheet.DoModal(), IDCANCEL) << "headless without an answer: Cancel";
  EXPECT_EQ(one.calls.back(), "reset");
}

}  // namespace
