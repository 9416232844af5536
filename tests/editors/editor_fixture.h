// A control window on the headless backend for the editor tests: the drawing fixture's control
// with entries of chosen paths and notes, laid out in a chosen mode, the keyboard focus on the
// control, and helpers that type into the editors, read them back and answer their modal loops.
#pragma once

#include <string>
#include <vector>

#include "tests/view/draw_fixture.h"

namespace mosaro::test {

class EditorFixture : public DrawFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Entries with these paths (renamable unless listed in `fixed`), annotations and keywords; the
  // view laid out in display mode `disp` with `flags`, entry 0 current.
  struct Row {
    std::string path;
    std::string annotation = {};
    std::string keywords = {};
    DWORD flags = FE_RENAMABLE | FE_HASINFO;
  };
  void Load(const std::vector<Row>& rows, LONG disp = 1, DWORD flags = SHOW_THUMBS | SHOW_NAME);
  void Relayout();
  void SetCurrent(LONG pos);

  HWND Rename() const;
  HWND Comment() const { return ctrl->m_wndComment.GetSafeHwnd(); }
  HWND Keywords() const { return ctrl->m_wndKeywords.GetSafeHwnd(); }
  static std::string TextOf(HWND hwnd);
  static bool Visible(HWND hwnd) { return ::IsWindowVisible(hwnd) != FALSE; }
  RECT ChildRect(HWND child) const;  // in the control's client coordinates

  // Real keys to the focus window, the queue run after each.
  void Press(int vk, char ch);
  void Type(const std::string& text);
  // Focus on the editor, all of it selected, and text typed over it.
  void TypeOver(HWND edit, const std::string& text);

  // The texts of the host calls of one kind since the last ClearCalls.
  std::vector<std::string> TextsOf(HostOp op) const;
  std::vector<std::vector<LONG>> ArgsOf(HostOp op) const;
};

}  // namespace mosaro::test
