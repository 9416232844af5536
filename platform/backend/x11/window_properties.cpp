/*
 * Labels a window with its program class, host name and process id, and sets its icon, each as a
 * property on the X server.
 */
#include "platform/backend/x11/window_properties.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/backend/x11/uri_list.h"

namespace platform::x11 {

void SetClientProperties(Display* dpy, const Atoms& atoms, Window w) {
  ClassHint hint = ProgramClassHint(program_invocation_short_name, std::getenv("RESOURCE_NAME"));
  // xhint only borrows the strings, so hint has to stay alive until XSetClassHint returns.
  XClassHint xhint{hint.name.data(), hint.className.data()};
  XSetClassHint(dpy, w, &xhint);

  if (std::string host = LocalHostName(); !host.empty()) {
    char* list[] = {host.data()};
    XTextProperty prop{};
    if (XStringListToTextProperty(list, 1, &prop)) {
      XSetWMClientMachine(dpy, w, &prop);
      XFree(prop.value);
    }
  }
  // Format 32 makes Xlib read a whole long, which is wider than pid_t on 64-bit systems, hence the
  // widened copy.
  long pid = getpid();
  XChangeProperty(dpy, w, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
}

void SetIconProperty(Display* dpy, Window w, std::span<const IconPicture> pictures) {
  const Atom icon = XInternAtom(dpy, "_NET_WM_ICON", False);
  // Held as long for format 32 as well; the length passed below counts elements, not bytes.
  std::vector<long> data = IconCardinals(pictures);
  XChangeProperty(dpy, w, icon, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(data.data()),
                  static_cast<int>(data.size()));
}

}  // namespace platform::x11
