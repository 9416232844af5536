// The control as the fuzz harnesses drive it: one control for the whole process, made once on a
// headless backend in a site window of the test container, and brought back to its starting state
// after each input. An input runs inside a RigInput: the control gets that input's host and size,
// and when the input ends its items go, its editors close, buttons and keys come up, its modes,
// sizes, colours, font and title are set back and the virtual clock moves on. What the reset did
// not bring back (the state a fresh control shows after the same reset), drawing objects that grow
// from input to input and a window left alive when the process lets the control go end the run
// with a report naming them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "control/mosaro_ctrl.h"
#include "fuzz/host_slot.h"
#include "tests/support/test_container.h"

namespace mosaro::fuzz {

// The largest control the harnesses make, each way: room for several rows and columns of cells
// with the bands and a scroll bar, and few enough pixels that painting stays cheap.
inline constexpr int kMaxExtent = 256;

class ControlRig {
 public:
  struct Key {
    explicit Key() = default;
  };
  // The process's control, made at the first call; it lives until TearDown (a libFuzzer run
  // never lets it go).
  static ControlRig& Shared();
  static void TearDown();
  explicit ControlRig(Key);
  ~ControlRig();
  ControlRig(const ControlRig&) = delete;
  ControlRig& operator=(const ControlRig&) = delete;

  // False when the control could not be activated (the harness then has nothing to drive).
  bool Active() const { return active_; }
  CMosaroCtrl& Ctrl() { return *ctrl_; }
  HWND Window() const { return ctrl_->m_hWnd; }
  HWND Site() const { return site_; }
  IDispatch* Dispatch() { return ctrl_->GetIDispatch(FALSE); }

  // Dispatches what is pending but the paints, which wait as they would behind a burst of input;
  // bounded, so a control that posts without end cannot hang a run.
  void Pump();
  // Dispatches everything pending, the paints too.
  void Paint();
  // Time passes on the virtual clock: timers fire and what they queue is dispatched, paints apart.
  void Advance(std::uint32_t ms);
  // The container moves and sizes the control (IOleInPlaceObject::SetObjectRects).
  void Resize(int width, int height);

  // The state a reset brings back, as text ("name=value ..."), for the leak check.
  std::string ResetState();
  // The same state as the last input left it, before the reset: the same input run after any
  // other must leave the same.
  const std::string& Outcome() const { return outcome_; }

 private:
  friend class RigInput;
  void Begin(IThumbHost* host, int width, int height);
  void End();
  void Reset();
  void ReleaseInput();
  bool HasResetFont() const;

  // The positions input works from, as the fresh control has them.
  struct Anchors {
    LONG current, focus, rangeStart, prevFocus, hover, prevHover, commentPos, lastClick;
    int wheel;
    static Anchors Of(const CMosaroCtrl& c);
    void Restore(CMosaroCtrl& c) const;
  };

  std::size_t startWindows_ = 0;
  Anchors anchors_{};
  HWND site_;
  HostSlot slot_;
  std::unique_ptr<test::TestContainer> container_;
  std::unique_ptr<CMosaroCtrl> ctrl_;
  HFONT font_;               // the font every reset gives the control
  std::string baseline_;     // ResetState() of the fresh control after its first reset
  std::string outcome_;
  std::size_t baselineObjects_ = 0;  // live drawing objects then
  bool active_ = false;
};

// One input's run on the shared control: the host answers it, the control has the given size.
// The reset runs when the run ends.
class RigInput {
 public:
  RigInput(IThumbHost* host, int width, int height) : rig_(ControlRig::Shared()) {
    if (rig_.Active()) rig_.Begin(host, width, height);
  }
  ~RigInput() {
    if (rig_.Active()) rig_.End();
  }
  RigInput(const RigInput&) = delete;
  RigInput& operator=(const RigInput&) = delete;
  ControlRig& operator*() { return rig_; }
  ControlRig* operator->() { return &rig_; }

 private:
  ControlRig& rig_;
};

}  // namespace mosaro::fuzz
