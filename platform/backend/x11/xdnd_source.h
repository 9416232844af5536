// Drags from this process to other programs' windows (XDND, versions 3 to 5). The platform's drag
// loop asks here on every move whether the pointer is over a foreign window that takes drops; if
// so the drag is offered to it as text/uri-list of the CF_HDROP files with the copy, move or link
// action the keys choose, and the target's answer becomes the drag's effect.
#pragma once

#include <string>

#include "platform/backend/x11/display.h"
#include "platform/shell/drag_drop.h"

namespace platform::x11 {

class X11Backend;

class XdndSource final : public ForeignDropTargets {
 public:
  explicit XdndSource(X11Backend& backend);
  // Stops taking drags to other programs (unless a successor took them).
  void Detach(bool successorInstalled);

  std::optional<DROPEFFECT> DragOver(const DragPayload& payload, POINT screenPt, DWORD keyState,
                                     DROPEFFECT allowed) override;
  void DragLeave() override;
  DROPEFFECT Drop(const DragPayload& payload, POINT screenPt, DWORD keyState, DROPEFFECT effect) override;

  // Requests for the dragged data (the XdndSelection); false for other selections.
  bool HandleRequest(const XSelectionRequestEvent& e);

 private:
  struct Target {
    Window window = 0;   // the top-level window that is XdndAware
    Window deliver = 0;  // where messages go (its XdndProxy, else itself)
    int version = 0;
  };
  // The foreign top-level window under the point: found (a target or none), or nullopt when the
  // point is over a window of ours or over the bare screen.
  std::optional<Target> ForeignTargetAt(POINT screenPt);
  int AwareVersion(Window w, Window* deliver);
  void Enter(const Target& t, const DragPayload& payload, DROPEFFECT allowed);
  void Leave();
  DROPEFFECT SendPosition(POINT screenPt, DROPEFFECT wanted);
  // Waits for the target's XdndStatus; its effect, DROPEFFECT_NONE when refused or not in time.
  DROPEFFECT AwaitStatus(int timeoutMs);
  Atom ActionOf(DROPEFFECT e) const;
  DROPEFFECT EffectOf(Atom action) const;

  X11Backend& backend_;
  Target current_;
  std::string uriList_;
  DROPEFFECT lastStatus_ = DROPEFFECT_NONE;
  DROPEFFECT allowed_ = DROPEFFECT_NONE;  // what the drag's source allows
  bool statusDue_ = false;                // the last position has had no answer yet
};

}  // namespace platform::x11
