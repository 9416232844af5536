// A control activated in place in a site window of its own, with the recording host, for key
// input through the real message path: the site window records the WM_COMMAND messages the
// control sends or posts it and answers them with a settable result. Items get the names
// given (or imgNN.jpg); the fixed-metric test font and a 64 x 48 thumbnail box make the grid exact.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "control/mosaro_ctrl.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_container.h"

namespace mosaro::test {

struct SiteCommand {
  WPARAM wParam;
  LPARAM lParam;
};

class KeyboardFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Modes, items and the control's size; lays the view out and forgets the calls so far.
  void Layout(LONG disp, LONG arrange, DWORD flags, int items, int w, int h);
  void Layout(LONG disp, LONG arrange, DWORD flags, const std::vector<std::string>& names, int w, int h);
  void Paint();

  // A key pressed and released with the modifiers held (VK_SHIFT, VK_CONTROL), then dispatched.
  void Press(int vk, std::initializer_list<int> mods = {});
  // WM_KEYDOWN sent straight to the control with the modifiers held; answers its result. Messages
  // the key posts stay queued.
  LRESULT SendKey(int vk, std::initializer_list<int> mods = {}, WORD repeat = 1);
  // Characters typed, each dispatched as WM_CHAR.
  void Type(const std::string& text);
  // Focus, current item and range start as a click or an earlier key leaves them.
  void Place(LONG focus, LONG current, LONG rangeStart = -1);

  std::set<LONG> Selected();
  void Select(std::initializer_list<LONG> positions);
  LONG FirstLine() const { return ctrl->m_lArrangeMode != 0 ? ctrl->m_iFirstRow : ctrl->m_iFirstCol; }
  bool FullyVisible(LONG pos) { return ctrl->IsItemVisible(pos, TRUE) != 0; }

  static constexpr LONG kIdBase = 1000;

 public:
  // What the site window received, and its answer to sent commands.
  static std::vector<SiteCommand> s_commands;
  static LRESULT s_answer;
  // Runs inside the site window's WM_COMMAND (to act as a host that changes things meanwhile).
  static std::function<void()> s_onCommand;

 protected:

  RecordingHost host{{}, {.idBase = kIdBase}};
  std::unique_ptr<TestContainer> container;
  std::unique_ptr<CMosaroCtrl> ctrl;
  HWND site;
  HWND hwnd;  // the control window
  CFont font;
  std::size_t startWindows = 0;
};

}  // namespace mosaro::test
