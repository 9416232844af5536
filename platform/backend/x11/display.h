// The X connection's shared pieces: the atoms the backend speaks and small property helpers.
// Xlib is included only by the x11 backend's own sources.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::x11 {

struct Atoms {
  Atom wmProtocols, wmDeleteWindow, wmTakeFocus, netWmName, netWmPid, netWmWindowType, typeNormal, typeDialog,
      typeTooltip, typePopupMenu, typeDnd, utf8String, text, clipboard, targets, incr, textPlainUtf8, textPlain,
      property, xdndAware, xdndProxy, xdndEnter, xdndPosition, xdndStatus, xdndLeave, xdndDrop, xdndFinished,
      xdndSelection, xdndTypeList, xdndActionList, xdndActionCopy, xdndActionMove, xdndActionLink,
      xdndActionPrivate, xdndActionAsk, uriList;
  void Intern(Display* dpy);
};

// A window property read whole (any format), nullopt when absent or of another type.
struct Property {
  Atom type = 0;
  int format = 0;
  std::vector<unsigned char> bytes;  // format 32 items are `long`s as Xlib hands them
  unsigned long items = 0;
};
// Properties longer than maxBytes (another program's data) are refused.
std::optional<Property> ReadProperty(Display* dpy, Window w, Atom property, bool remove = false,
                                     std::size_t maxBytes = std::size_t(64) << 20);
// A format-32 property as atoms or numbers.
std::vector<unsigned long> PropertyLongs(const Property& p);

// Sends a 32-bit client message (XDND, focus) to a window.
void SendClientMessage(Display* dpy, Window to, Atom type, Window about, const long (&data)[5]);

// While alive, X protocol errors are counted instead of reported (for requests that may fail:
// a window of another client that went away, focus on an unmapped window).
class TrapErrors {
 public:
  explicit TrapErrors(Display* dpy);
  ~TrapErrors();
  TrapErrors(const TrapErrors&) = delete;
  TrapErrors& operator=(const TrapErrors&) = delete;
  // Syncs and answers whether an error arrived since the trap was set.
  bool Failed();

 private:
  Display* dpy_;
  int before_;
};
// Installs the connection's error handler: errors are logged, never fatal.
void InstallErrorHandler();

}  // namespace platform::x11
