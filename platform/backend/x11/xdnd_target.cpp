/*
 * Plays the target side of an XDND drag. HandleClientMessage routes the source's messages to
 * handlers that share the state of one drag: enter records the source and whether it offers a
 * uri-list, position decides acceptance and replies, drop requests the data. The list arrives
 * later through HandleSelectionNotify, which delivers the paths and closes the exchange with
 * Finish. Position, leave and drop messages are ignored when they name another source, or while
 * dropping_ says a list is awaited.
 */
#include "platform/backend/x11/xdnd_target.h"

#include <string_view>

#include "platform/backend/x11/uri_list.h"
#include "platform/backend/x11/x11_backend.h"
#include "platform/shell/drag_drop.h"

namespace platform::x11 {
namespace {
constexpr long kXdndVersion = 5;
}  // namespace

XdndTarget::XdndTarget(X11Backend& backend) : backend_(backend), hostname_(LocalHostName()) {}

void XdndTarget::Advertise(Window xid) {
  Atom version = static_cast<Atom>(kXdndVersion);
  XChangeProperty(backend_.display(), xid, backend_.atoms().xdndAware, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&version), 1);
}

bool XdndTarget::HandleClientMessage(const XClientMessageEvent& e) {
  const Atoms& a = backend_.atoms();
  if (e.format != 32) return false;
  if (e.message_type == a.xdndEnter) {
    OnEnter(e);
  } else if (e.message_type == a.xdndPosition) {
    OnPosition(e);
  } else if (e.message_type == a.xdndLeave) {
    // A leave during a pending drop is ignored, since Finish still needs source_ and window_ to
    // answer the source.
    if (static_cast<Window>(e.data.l[0]) == source_ && !dropping_) Reset();
  } else if (e.message_type == a.xdndDrop) {
    OnDrop(e);
  } else {
    return false;
  }
  return true;
}

void XdndTarget::OnEnter(const XClientMessageEvent& e) {
  const Atoms& a = backend_.atoms();
  Reset();
  source_ = static_cast<Window>(e.data.l[0]);
  window_ = e.window;
  // The top byte carries the protocol version and bit 0 the "more than three types" flag:
  // 0x05000001 means version 5 with a type list.
  version_ = static_cast<int>(static_cast<unsigned long>(e.data.l[1]) >> 24);
  if (version_ < 3) {
    Reset();
    return;
  }
  std::vector<unsigned long> types;
  if (e.data.l[1] & 1) {
    // More than three types: the source lists them in a property.
    TrapErrors trap(backend_.display());
    if (auto p = ReadProperty(backend_.display(), source_, a.xdndTypeList)) types = PropertyLongs(*p);
  } else {
    for (int i = 2; i < 5; ++i) types.push_back(static_cast<unsigned long>(e.data.l[i]));
  }
  for (unsigned long t : types) offersFiles_ = offersFiles_ || t == a.uriList;
}

void XdndTarget::OnPosition(const XClientMessageEvent& e) {
  if (static_cast<Window>(e.data.l[0]) != source_ || dropping_) return;
  auto packed = static_cast<unsigned long>(e.data.l[2]);
  // x is in the high half and y in the low half: 0x00640032 is (100, 50). The 16-bit casts keep
  // negative coordinates, so 0xFFFF reads as -1.
  point_ = backend_.scale().FromX(static_cast<std::int16_t>(packed >> 16), static_cast<std::int16_t>(packed & 0xFFFF));
  window_ = e.window;
  accepting_ = offersFiles_ && FileDropTargetAt(point_);
  SendStatus(accepting_);
}

// In data[1], bit 0 accepts and bit 1 asks for further position messages, so 3 accepts and 2
// refuses while still following the pointer.
void XdndTarget::SendStatus(bool accept) {
  const Atoms& a = backend_.atoms();
  // The dropped files are handed over as a copy whatever the source asked: a window that takes
  // WM_DROPFILES reads the names, and a source told "moved" would delete its files.
  long data[5] = {static_cast<long>(window_), accept ? 3L : 2L, 0, 0,
                  accept ? static_cast<long>(a.xdndActionCopy) : static_cast<long>(None)};
  TrapErrors trap(backend_.display());
  SendClientMessage(backend_.display(), source_, a.xdndStatus, source_, data);
}

void XdndTarget::OnDrop(const XClientMessageEvent& e) {
  if (static_cast<Window>(e.data.l[0]) != source_ || dropping_) return;
  if (!accepting_) {
    Finish(false);
    return;
  }
  const Atoms& a = backend_.atoms();
  dropping_ = true;
  Time when = static_cast<Time>(e.data.l[2]);
  // Removes old data from the property first, so what is read later can only come from this
  // request.
  XDeleteProperty(backend_.display(), window_, a.xdndSelection);
  XConvertSelection(backend_.display(), a.xdndSelection, a.uriList, a.xdndSelection, window_,
                    when ? when : backend_.lastTime());
  XFlush(backend_.display());
}

bool XdndTarget::HandleSelectionNotify(const XSelectionEvent& e) {
  const Atoms& a = backend_.atoms();
  if (e.selection != a.xdndSelection || !dropping_ || e.requestor != window_) return false;
  bool delivered = false;
  // None means the source could not supply the list; the drop still goes through Finish, so the
  // source gets its answer.
  if (e.property != None) {
    auto p = ReadProperty(backend_.display(), window_, e.property, true);
    if (p && p->format == 8) {
      std::string_view list(reinterpret_cast<const char*>(p->bytes.data()), p->bytes.size());
      std::vector<std::string> paths = PathsFromUriList(list, hostname_);
      delivered = !paths.empty() && DropFilesAt(point_, paths);
    }
  }
  Finish(delivered);
  return true;
}

void XdndTarget::Finish(bool accepted) {
  const Atoms& a = backend_.atoms();
  long data[5] = {static_cast<long>(window_), accepted ? 1L : 0L,
                  accepted ? static_cast<long>(a.xdndActionCopy) : static_cast<long>(None), 0, 0};
  {
    TrapErrors trap(backend_.display());
    SendClientMessage(backend_.display(), source_, a.xdndFinished, source_, data);
  }
  // Must follow the send, which uses source_. window_ and point_ keep their old values until the
  // next drag sets them.
  Reset();
}

void XdndTarget::Reset() {
  source_ = 0;
  version_ = 0;
  offersFiles_ = false;
  accepting_ = false;
  dropping_ = false;
}

}  // namespace platform::x11
