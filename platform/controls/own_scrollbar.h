// The vertical scroll bar a control with WS_VSCROLL keeps as a child control along its right
// edge. The window layer reserves a non-client strip for WS_VSCROLL; the control gives it back to
// its client area (WM_NCCALCSIZE) and places this bar there, so the bar is a real scroll-bar
// control that sends WM_VSCROLL to the control, and GetScrollInfo(control, SB_VERT) finds it.
#pragma once

#include "platform/controls/defs.h"
#include "platform/window/window_types.h"

namespace platform::controls {

class OwnVScrollBar {
 public:
  explicit OwnVScrollBar(HWND owner) : owner_(owner) {}

  // WM_NCCALCSIZE, after the default processing: the WS_VSCROLL strip becomes client area again.
  static void GiveBackStrip(HWND owner, WPARAM wParam, LPARAM lParam);

  // Places the bar and sets its range: `total` lines, `page` of them visible, `first` on top.
  // Without `always` the bar is hidden while everything fits (it is shown disabled otherwise).
  void Update(int total, int page, int first, bool always);
  // The client area left beside the bar.
  RECT ContentRect() const;
  // WM_VSCROLL's lParam names this bar.
  bool From(LPARAM lParam) const;
  // The first line after a WM_VSCROLL code.
  int Scrolled(UINT code, int first, int total, int page) const;

 private:
  HWND owner_;
  HWND bar_;
};

}  // namespace platform::controls
