/*
 * Builds the control that the editor tests type into and reads its results back. Load adds the
 * entries, sets the display mode, paints to obtain a layout, makes entry 0 current and gives the
 * control the focus, then clears the host's record so that a test sees only calls of its own. Keys
 * go to the focused window, and the queue is pumped afterwards so that their effects are in place
 * on return.
 */
#include "tests/editors/editor_fixture.h"

#include "editors/rename_edit.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "platform/window/modal.h"

namespace mosaro::test {

void EditorFixture::SetUp() {
  DrawFixture::SetUp();
  CreateControl(400, 300);
  ThumbBox(40, 30);  // rows low enough that every row of a test is in view
}

void EditorFixture::TearDown() {
  platform::modal::ClearAnswerers();
  // This variable outlives the control, so a click in one test would otherwise carry over into the
  // next.
  s_iLastClickItem = -1;
  DrawFixture::TearDown();
}

void EditorFixture::Load(const std::vector<Row>& rows, LONG disp, DWORD flags) {
  for (const Row& row : rows)
    Add({.path = row.path, .width = 640, .height = 480, .flags = row.flags, .annotation = row.annotation,
         .keywords = row.keywords});
  ASSERT_EQ(ctrl->m_iCount, static_cast<LONG>(rows.size()));
  Modes(disp, 1, flags);
  Relayout();
  SetCurrent(0);
  ::SetFocus(hwnd);
  Pump();
  host.ClearCalls();
}

void EditorFixture::Relayout() {
  // Painting is what sets the line height, so it comes before the check.
  PaintAll();
  ASSERT_GT(ctrl->m_iLineH, 0);
  ::ValidateRect(hwnd, nullptr);
}

void EditorFixture::SetCurrent(LONG pos) {
  ctrl->m_iCurItem = ctrl->m_iFocus = ctrl->m_iPrevFocus = pos;
  ctrl->m_iRangeStart = -1;
}

HWND EditorFixture::Rename() const { return s_wndRename.GetSafeHwnd(); }

std::string EditorFixture::TextOf(HWND hwnd) {
  // One character more for the terminator: "abc" gets 4, and the resize cuts it back to the 3
  // copied.
  std::string text(static_cast<std::size_t>(::GetWindowTextLength(hwnd)) + 1, '\0');
  text.resize(static_cast<std::size_t>(::GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

RECT EditorFixture::ChildRect(HWND child) const {
  RECT rc;
  ::GetWindowRect(child, &rc);
  ::MapWindowPoints(HWND(), hwnd, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

void EditorFixture::Press(int vk, char ch) {
  platform::headless::KeyPress(vk, ch);
  Pump();
}

void EditorFixture::Type(const std::string& text) {
  platform::headless::TypeText(text);
  Pump();
}

void EditorFixture::TypeOver(HWND edit, const std::string& text) {
  ::SetFocus(edit);
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  // Typing nothing would leave the selected text standing, so Delete clears it.
  if (text.empty()) {
    Press(VK_DELETE, 0);
  } else {
    Type(text);
  }
}

std::vector<std::string> EditorFixture::TextsOf(HostOp op) const {
  std::vector<std::string> out;
  for (const HostCall& call : host.CallsOf(op)) out.push_back(call.text);
  return out;
}

std::vector<std::vector<LONG>> EditorFixture::ArgsOf(HostOp op) const {
  std::vector<std::vector<LONG>> out;
  for (const HostCall& call : host.CallsOf(op)) out.push_back(call.args);
  return out;
}

}  // namespace mosaro::test
