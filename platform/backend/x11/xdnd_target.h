// Drops from other programs (XDND, versions 3 to 5): a drag that offers text/uri-list is accepted
// over a window of ours that takes files (WS_EX_ACCEPTFILES); on the drop the list is fetched
// from the source and its local files arrive at that window as WM_DROPFILES.
#pragma once

#include <string>

#include "platform/backend/x11/display.h"
#include "platform/core/types.h"

namespace platform::x11 {

class X11Backend;

class XdndTarget {
 public:
  explicit XdndTarget(X11Backend& backend);

  // Marks an X window of ours as a drop target.
  void Advertise(Window xid);
  // XDND client messages to our windows; false for other messages.
  bool HandleClientMessage(const XClientMessageEvent& e);
  // The uri-list arriving after a drop; false for other selections.
  bool HandleSelectionNotify(const XSelectionEvent& e);

 private:
  void OnEnter(const XClientMessageEvent& e);
  void OnPosition(const XClientMessageEvent& e);
  void OnDrop(const XClientMessageEvent& e);
  void SendStatus(bool accept);
  void Finish(bool accepted);
  void Reset();

  X11Backend& backend_;
  std::string hostname_;
  Window source_ = 0;  // the drag source's window while a drag is over us
  Window window_ = 0;  // our X window it is over
  int version_ = 0;
  bool offersFiles_ = false;
  bool accepting_ = false;
  bool dropping_ = false;
  POINT point_{};
};

}  // namespace platform::x11
