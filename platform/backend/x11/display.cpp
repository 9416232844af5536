/*
 * Holds the X helpers the backend shares: atoms, property reads, client messages and error
 * handling. The error handler counts every error and logs those outside a trap; TrapErrors
 * compares the count before and after a group of requests. X reports errors late, so the trap
 * syncs at both ends to place each error on the right side. The counters are plain globals, shared
 * by all connections.
 */
#include "platform/backend/x11/display.h"

#include <cstdio>
#include <cstring>

namespace platform::x11 {
namespace {

int g_trapDepth = 0;
int g_errors = 0;

int OnError(Display* dpy, XErrorEvent* e) {
  ++g_errors;
  if (g_trapDepth == 0) {
    char text[128] = {};
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    std::fprintf(stderr, "x11: %s (request %d.%d, resource 0x%lx)\n", text, e->request_code, e->minor_code,
                 e->resourceid);
  }
  // Xlib ignores the value; returning at all is what keeps the program running, where the default
  // handler would exit.
  return 0;
}

}  // namespace

void Atoms::Intern(Display* dpy) {
  struct Name {
    Atom* atom;
    const char* name;
  };
  // Each row ties a name to its field, so a new atom needs both a field and a row.
  const Name names[] = {
      {&wmProtocols, "WM_PROTOCOLS"},
      {&wmDeleteWindow, "WM_DELETE_WINDOW"},
      {&wmTakeFocus, "WM_TAKE_FOCUS"},
      {&netWmName, "_NET_WM_NAME"},
      {&netWmPid, "_NET_WM_PID"},
      {&netWmWindowType, "_NET_WM_WINDOW_TYPE"},
      {&typeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
      {&typeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
      {&typeTooltip, "_NET_WM_WINDOW_TYPE_TOOLTIP"},
      {&typePopupMenu, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
      {&typeDnd, "_NET_WM_WINDOW_TYPE_DND"},
      {&utf8String, "UTF8_STRING"},
      {&text, "TEXT"},
      {&clipboard, "CLIPBOARD"},
      {&targets, "TARGETS"},
      {&incr, "INCR"},
      {&textPlainUtf8, "text/plain;charset=utf-8"},
      {&textPlain, "text/plain"},
      {&property, "MOSARO_SELECTION"},
      {&xdndAware, "XdndAware"},
      {&xdndProxy, "XdndProxy"},
      {&xdndEnter, "XdndEnter"},
      {&xdndPosition, "XdndPosition"},
      {&xdndStatus, "XdndStatus"},
      {&xdndLeave, "XdndLeave"},
      {&xdndDrop, "XdndDrop"},
      {&xdndFinished, "XdndFinished"},
      {&xdndSelection, "XdndSelection"},
      {&xdndTypeList, "XdndTypeList"},
      {&xdndActionList, "XdndActionList"},
      {&xdndActionCopy, "XdndActionCopy"},
      {&xdndActionMove, "XdndActionMove"},
      {&xdndActionLink, "XdndActionLink"},
      {&xdndActionPrivate, "XdndActionPrivate"},
      {&xdndActionAsk, "XdndActionAsk"},
      {&uriList, "text/uri-list"},
  };
  constexpr int n = sizeof names / sizeof names[0];
  char* list[n];
  Atom atoms[n];
  for (int i = 0; i < n; ++i) list[i] = const_cast<char*>(names[i].name);
  // One round trip for all names; False makes the server create those that do not exist yet.
  XInternAtoms(dpy, list, n, False, atoms);
  for (int i = 0; i < n; ++i) *names[i].atom = atoms[i];
}

// Any property type is accepted and returned in p.type for the caller to check. An empty property
// is a result with no bytes, unlike an absent one.
std::optional<Property> ReadProperty(Display* dpy, Window w, Atom property, bool remove, std::size_t maxBytes) {
  Property p;
  long offset = 0;
  for (;;) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Read in pieces of 1 MiB (the length is in 32-bit units).
    if (XGetWindowProperty(dpy, w, property, offset, 1 << 18, False, AnyPropertyType, &type, &format, &items,
                           &after, &data) != Success)
      return std::nullopt;
    if (type == None) {
      if (data) XFree(data);
      return std::nullopt;
    }
    // Xlib hands over format 32 items as long, 8 bytes each on 64-bit Linux, though they are 4 on
    // the wire.
    std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
    if (data) {
      p.bytes.insert(p.bytes.end(), data, data + items * unit);
      XFree(data);
    }
    p.type = type;
    p.format = format;
    p.items += items;
    // Advances in 32-bit units whatever the format: 1048576 items of format 8 and 262144 of format
    // 32 both move it by 262144.
    offset += static_cast<long>(items * static_cast<unsigned long>(format) / 32);
    if (after == 0) break;
    if (p.bytes.size() + after > maxBytes) {
      if (remove) XDeleteProperty(dpy, w, property);
      return std::nullopt;
    }
  }
  if (remove) XDeleteProperty(dpy, w, property);
  return p;
}

std::vector<unsigned long> PropertyLongs(const Property& p) {
  std::vector<unsigned long> out;
  if (p.format != 32) return out;
  out.resize(p.bytes.size() / sizeof(long));
  std::memcpy(out.data(), p.bytes.data(), out.size() * sizeof(long));
  return out;
}

void SendClientMessage(Display* dpy, Window to, Atom type, Window about, const long (&data)[5]) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.display = dpy;
  ev.xclient.window = about;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  for (int i = 0; i < 5; ++i) ev.xclient.data.l[i] = data[i];
  // With an empty event mask the message goes to the client that created the window.
  XSendEvent(dpy, to, False, NoEventMask, &ev);
}

TrapErrors::TrapErrors(Display* dpy) : dpy_(dpy) {
  // Errors of earlier requests arrive here, before the count is noted, and are not blamed on the
  // trapped ones.
  XSync(dpy_, False);
  ++g_trapDepth;
  before_ = g_errors;
}

TrapErrors::~TrapErrors() {
  // Waits for late errors while the depth is still raised, or they would be logged.
  XSync(dpy_, False);
  --g_trapDepth;
}

bool TrapErrors::Failed() {
  XSync(dpy_, False);
  return g_errors != before_;
}

void InstallErrorHandler() { XSetErrorHandler(OnError); }

}  // namespace platform::x11
