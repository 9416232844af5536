// The control as the fuzz harnesses drive it: a fresh headless backend, a site window, the test
// container answering the given host, and the control activated in place in it. The destructor
// lets everything go and stops the run (a crash libFuzzer reports) when a window outlives it.
#pragma once

#include <cstdint>
#include <memory>

#include "control/mosaro_ctrl.h"
#include "tests/support/test_container.h"

namespace mosaro::fuzz {

class ControlRig {
 public:
  ControlRig(IThumbHost* host, int width, int height);
  ~ControlRig();
  ControlRig(const ControlRig&) = delete;
  ControlRig& operator=(const ControlRig&) = delete;

  // False when the control could not be activated (the harness then has nothing to drive).
  bool Active() const { return active_; }
  CMosaroCtrl& Ctrl() { return *ctrl_; }
  HWND Window() const { return ctrl_->m_hWnd; }
  HWND Site() const { return site_; }
  IDispatch* Dispatch() { return ctrl_->GetIDispatch(FALSE); }

  // Dispatches what is pending; bounded, so a control that posts without end cannot hang a run.
  void Pump();
  // Time passes on the virtual clock (timers fire), then what they queued is dispatched.
  void Advance(std::uint32_t ms);
  // The container moves and sizes the control (IOleInPlaceObject::SetObjectRects).
  void Resize(int width, int height);

 private:
  std::size_t startWindows_ = 0;
  HWND site_;
  std::unique_ptr<test::TestContainer> container_;
  std::unique_ptr<CMosaroCtrl> ctrl_;
  bool active_ = false;
};

}  // namespace mosaro::fuzz
