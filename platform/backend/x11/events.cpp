// X events turned into the window manager's input and native-window events.
#include <X11/keysym.h>

#include <algorithm>
#include <string>

#include "platform/backend/x11/keymap.h"
#include "platform/backend/x11/presenter.h"
#include "platform/backend/x11/selection_clipboard.h"
#include "platform/backend/x11/x11_backend.h"
#include "platform/backend/x11/xdnd_source.h"
#include "platform/backend/x11/xdnd_target.h"
#include "platform/core/rect.h"
#include "platform/window/api.h"
#include "platform/window/input_sink.h"

namespace platform::x11 {
namespace {

// X windows cannot be empty.
unsigned Extent(LONG v) { return static_cast<unsigned>(std::max<LONG>(v, 1)); }

}  // namespace

void X11Backend::NoteTime(const XEvent& ev) {
  switch (ev.type) {
    case KeyPress:
    case KeyRelease: lastTime_ = ev.xkey.time; break;
    case ButtonPress:
    case ButtonRelease: lastTime_ = ev.xbutton.time; break;
    case MotionNotify: lastTime_ = ev.xmotion.time; break;
    case EnterNotify:
    case LeaveNotify: lastTime_ = ev.xcrossing.time; break;
    case PropertyNotify: lastTime_ = ev.xproperty.time; break;
    default: break;
  }
}

void X11Backend::DrainEvents() {
  while (!kept_.empty()) {
    XEvent ev = kept_.front();
    kept_.pop_front();
    Handle(ev);
  }
  while (XPending(dpy_)) {
    XEvent ev;
    XNextEvent(dpy_, &ev);
    NoteTime(ev);
    // Motion is coalesced: only the newest position of a run matters.
    if (ev.type == MotionNotify) {
      XEvent next;
      while (XPending(dpy_) && (XPeekEvent(dpy_, &next), next.type == MotionNotify)) {
        XNextEvent(dpy_, &ev);
        NoteTime(ev);
      }
    }
    Handle(ev);
  }
  XFlush(dpy_);
}

void X11Backend::Handle(XEvent& ev) {
  // The input method may consume key events (composing); it sees everything first.
  if (XFilterEvent(&ev, None)) return;
  if (presenter_->HandleEvent(ev)) return;
  switch (ev.type) {
    case MotionNotify: FollowPointer(ev.xmotion.window, ev.xmotion.x, ev.xmotion.y, ev.xmotion.x_root, ev.xmotion.y_root); break;
    case ButtonPress:
    case ButtonRelease: FollowPointer(ev.xbutton.window, ev.xbutton.x, ev.xbutton.y, ev.xbutton.x_root, ev.xbutton.y_root); break;
    case EnterNotify: FollowPointer(ev.xcrossing.window, ev.xcrossing.x, ev.xcrossing.y, ev.xcrossing.x_root, ev.xcrossing.y_root); break;
    default: break;
  }
  switch (ev.type) {
    case Expose: {
      HWND hwnd = WindowOf(ev.xexpose.window);
      const XExposeEvent& e = ev.xexpose;
      if (hwnd) presenter_->Repaint(hwnd, RECT{e.x, e.y, e.x + e.width, e.y + e.height});  // device pixels
      break;
    }
    case ConfigureNotify:
      if (byForeign_.count(ev.xconfigure.window))
        OnForeignConfigure(ev.xconfigure);
      else
        OnConfigure(ev.xconfigure);
      break;
    case DestroyNotify:
      // A window inside a foreign one goes when its owner destroys that window.
      if (HWND hwnd = WindowOf(ev.xdestroywindow.window)) {
        Native* n = Find(hwnd);
        if (n && n->foreignParent) {
          presenter_->Forget(hwnd);
          byXid_.erase(n->xid);
          n->xid = 0;
        }
      }
      break;
    case MapNotify: OnMap(ev.xmap); break;
    case ClientMessage: OnClientMessage(ev.xclient); break;
    case MotionNotify: InputMouseMove(scale_.FromX(ev.xmotion.x_root, ev.xmotion.y_root)); break;
    case ButtonPress: OnButton(ev.xbutton, true); break;
    case ButtonRelease: OnButton(ev.xbutton, false); break;
    case KeyPress: OnKey(ev.xkey, true); break;
    case KeyRelease: OnKey(ev.xkey, false); break;
    case FocusIn: OnFocus(ev.xfocus, true); break;
    case FocusOut: OnFocus(ev.xfocus, false); break;
    case SelectionRequest:
      if (!clipboard_->HandleRequest(ev.xselectionrequest) && !dndSource_->HandleRequest(ev.xselectionrequest))
        AnswerTextRequest(dpy_, atoms_, ev.xselectionrequest, std::string(), {});
      break;
    case SelectionClear: clipboard_->HandleClear(ev.xselectionclear); break;
    case PropertyNotify: clipboard_->HandlePropertyDelete(ev.xproperty); break;
    case SelectionNotify: dndTarget_->HandleSelectionNotify(ev.xselection); break;
    case MappingNotify:
      if (ev.xmapping.request == MappingKeyboard || ev.xmapping.request == MappingModifier)
        XRefreshKeyboardMapping(&ev.xmapping);
      break;
    default: break;
  }
}

void X11Backend::OnConfigure(const XConfigureEvent& e) {
  HWND hwnd = WindowOf(e.window);
  Native* n = hwnd ? Find(hwnd) : nullptr;
  if (!n) return;
  // A reparenting window manager reports positions in its frame: ask where the window really is.
  int x = e.x, y = e.y;
  Window child = 0;
  XTranslateCoordinates(dpy_, n->xid, root_, 0, 0, &x, &y, &child);
  RECT xr = scale_.FromX(x, y, e.width, e.height);
  RECT whole = xr;
  if (n->managed) {
    whole = RECT{xr.left - n->frame.left, xr.top - n->frame.top, xr.right + n->frame.right, xr.bottom + n->frame.bottom};
  }
  if (whole == n->screenRect) return;
  n->screenRect = whole;
  presenter_->Place(hwnd, n->xid, xr);
  NativeWindowMoved(hwnd, whole);
}

void X11Backend::OnForeignConfigure(const XConfigureEvent& e) {
  const HWND hwnd = byForeign_[e.window];
  Native* n = Find(hwnd);
  RECT foreign;
  if (!n || !n->xid || !ForeignRect(e.window, &foreign)) return;
  // The window covers the foreign one: same size, at its origin.
  n->parentOrigin = POINT{foreign.left, foreign.top};
  if (foreign == n->screenRect) return;
  const RECT xd = scale_.ToX(foreign);
  XMoveResizeWindow(dpy_, n->xid, 0, 0, Extent(Width(xd)), Extent(Height(xd)));
  Relocate(hwnd, *n, foreign);
}

void X11Backend::FollowPointer(Window w, int x, int y, int xRoot, int yRoot) {
  const HWND hwnd = WindowOf(w);
  Native* n = hwnd ? Find(hwnd) : nullptr;
  if (!n || !n->foreignParent) return;
  // The foreign window's owner moves it without telling us (its top-level window moved).
  const POINT origin = scale_.FromX(xRoot - x, yRoot - y);
  const LONG dx = origin.x - n->screenRect.left, dy = origin.y - n->screenRect.top;
  if (dx == 0 && dy == 0) return;
  n->parentOrigin = POINT{n->parentOrigin.x + dx, n->parentOrigin.y + dy};
  RECT moved = n->screenRect;
  OffsetRect(&moved, dx, dy);
  Relocate(hwnd, *n, moved);
}

void X11Backend::OnMap(const XMapEvent& e) {
  const HWND hwnd = WindowOf(e.window);
  const Native* n = hwnd ? Find(hwnd) : nullptr;
  if (!n || !n->managed || n->foreignParent || GetActiveWindow() != hwnd || WindowManagerRunning()) return;
  TrapErrors trap(dpy_);
  XSetInputFocus(dpy_, n->xid, RevertToParent, CurrentTime);
}

void X11Backend::OnClientMessage(const XClientMessageEvent& e) {
  if (e.message_type == atoms_.wmProtocols && e.format == 32 &&
      static_cast<Atom>(e.data.l[0]) == atoms_.wmDeleteWindow) {
    if (HWND hwnd = WindowOf(e.window)) NativeCloseRequested(hwnd);
    return;
  }
  dndTarget_->HandleClientMessage(e);
}

void X11Backend::OnButton(const XButtonEvent& e, bool down) {
  POINT pt = scale_.FromX(e.x_root, e.y_root);
  // No window manager gives the keyboard to a window inside another program's: a click does.
  if (down) {
    const HWND hwnd = WindowOf(e.window);
    if (const Native* n = hwnd ? Find(hwnd) : nullptr; n && n->foreignParent && n->xid) {
      TrapErrors trap(dpy_);
      XSetInputFocus(dpy_, n->xid, RevertToParent, e.time);
    }
  }
  switch (e.button) {
    case Button1: InputMouseButton(MouseButton::Left, down, pt); break;
    case Button2: InputMouseButton(MouseButton::Middle, down, pt); break;
    case Button3: InputMouseButton(MouseButton::Right, down, pt); break;
    // The wheel is buttons 4 (away from the user) and 5, one notch per press.
    case Button4:
      if (down) InputMouseWheel(WHEEL_DELTA, pt);
      break;
    case Button5:
      if (down) InputMouseWheel(-WHEEL_DELTA, pt);
      break;
    default: break;
  }
}

void X11Backend::OnKey(XKeyEvent& e, bool down) {
  KeySym base = XLookupKeysym(&e, 0);
  std::string text;
  KeySym sym = NoSymbol;
  if (down) {
    char buf[64];
    int len = 0;
    HWND hwnd = WindowOf(e.window);
    Native* n = hwnd ? Find(hwnd) : nullptr;
    if (n && n->xic) {
      Status status = 0;
      len = Xutf8LookupString(n->xic, &e, buf, sizeof buf, &sym, &status);
      if (status != XLookupChars && status != XLookupBoth) len = 0;
    } else {
      len = XLookupString(&e, buf, sizeof buf, &sym, nullptr);
    }
    if (len > 0) text.assign(buf, static_cast<std::size_t>(std::min<int>(len, sizeof buf)));
  }
  bool numLock = (e.state & Mod2Mask) != 0;
  int vk = VirtualKeyOf(sym != NoSymbol && (sym >= XK_KP_Space && sym <= XK_KP_9) ? sym : base, numLock);
  if (!vk) {
    // A character with no key of ours (another layout's letters, composed text): text alone.
    for (char c : text) InputChar(c);
    return;
  }
  if (!down) {
    InputKey(vk, false);
    return;
  }
  // The key makes the first byte of its text; the rest of a multi-byte character follows as
  // characters, after it.
  InputKey(vk, true, text.empty() ? '\0' : text[0]);
  for (std::size_t i = 1; i < text.size(); ++i) InputChar(text[i]);
}

void X11Backend::ReleaseModifiers() {
  for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN})
    if (GetAsyncKeyState(vk) < 0) InputKey(vk, false);
}

void X11Backend::OnFocus(const XFocusChangeEvent& e, bool in) {
  // Focus moves that only follow the pointer or a grab are no change of the active window.
  if (e.detail == NotifyPointer || e.mode == NotifyGrab || e.mode == NotifyUngrab) return;
  HWND hwnd = WindowOf(e.window);
  if (!hwnd) return;
  if (Native* n = Find(hwnd); n && n->xic) {
    if (in)
      XSetICFocus(n->xic);
    else
      XUnsetICFocus(n->xic);
  }
  // Focus events may be stale by the time they are read (several changes in a row): follow where
  // the keyboard is now, and do not push the focus back to the display while following it.
  Window focus = None;
  int revert = 0;
  XGetInputFocus(dpy_, &focus, &revert);
  HWND now = WindowOf(focus);
  followingDisplay_ = true;
  if (now) {
    NativeActivated(now, true);
  } else if (!in) {
    // Keys released while another program has the keyboard never reach us.
    ReleaseModifiers();
    NativeActivated(hwnd, false);
  }
  followingDisplay_ = false;
}

}  // namespace platform::x11
