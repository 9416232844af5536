#include "platform/backend/x11/x11_backend.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <X11/XKBlib.h>

#include <algorithm>
#include <cstdio>

#include "platform/accessibility/atspi_bridge.h"
#include "platform/backend/x11/cursors.h"
#include "platform/backend/x11/presenter.h"
#include "platform/backend/x11/selection_clipboard.h"
#include "platform/backend/x11/window_properties.h"
#include "platform/backend/x11/x11.h"
#include "platform/backend/x11/xdnd_source.h"
#include "platform/backend/x11/xdnd_target.h"
#include "platform/core/rect.h"
#include "platform/gdi/device_scale.h"
#include "platform/window/constants.h"
#include "platform/window/input_sink.h"
#include "platform/window/tree.h"

namespace platform::x11 {
namespace {

constexpr long kWindowEvents = ExposureMask | StructureNotifyMask | FocusChangeMask | KeyPressMask | KeyReleaseMask |
                               ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                               LeaveWindowMask | PropertyChangeMask;
// Used for the grab and again when its cursor changes, because XChangeActivePointerGrab replaces
// the event mask together with the cursor.
constexpr unsigned kGrabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// X windows cannot be empty.
unsigned Extent(LONG v) { return static_cast<unsigned>(std::max<LONG>(v, 1)); }

}  // namespace

std::unique_ptr<X11Backend> X11Backend::Open(const char* displayName) {
  InstallErrorHandler();
  Display* dpy = XOpenDisplay(displayName);
  if (!dpy) return nullptr;
  int screen = DefaultScreen(dpy);
  XVisualInfo vi;
  // 24-bit true colour is the stores' own layout; other true-colour displays are converted. A
  // 32-bit visual (with alpha, which a compositor would honour) only when there is nothing else.
  int depth = DefaultDepth(dpy, screen);
  if (!XMatchVisualInfo(dpy, screen, 24, TrueColor, &vi) &&
      !(depth != 32 && XMatchVisualInfo(dpy, screen, depth, TrueColor, &vi)) &&
      !XMatchVisualInfo(dpy, screen, 32, TrueColor, &vi)) {
    std::fprintf(stderr, "x11: the display has no true-colour visual\n");
    XCloseDisplay(dpy);
    return nullptr;
  }
  auto backend = std::unique_ptr<X11Backend>(new X11Backend(dpy, screen, vi.visual, vi.depth));
  // Programs on a desktop are published to its screen readers (when an accessibility bus runs).
  platform::a11y::StartAtspiBridge();
  return backend;
}

X11Backend::X11Backend(Display* dpy, int screen, Visual* visual, int depth)
    : dpy_(dpy), screen_(screen), root_(RootWindow(dpy, screen)), visual_(visual), depth_(depth),
      scale_(gdi::ScaleFromEnvironment(XftDpi(dpy))) {
  atoms_.Intern(dpy_);
  colormap_ = XCreateColormap(dpy_, root_, visual_, AllocNone);
  XSetWindowAttributes attrs{};
  attrs.colormap = colormap_;
  attrs.event_mask = PropertyChangeMask;
  helper_ = XCreateWindow(dpy_, root_, -10, -10, 1, 1, 0, depth_, InputOutput, visual_,
                          CWColormap | CWEventMask | CWBorderPixel, &attrs);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // One descriptor for a foreign event loop to watch: readable when the display sent something or
  // another thread woke us.
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  for (int fd : {ConnectionNumber(dpy_), wakeFd_}) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    if (epollFd_ >= 0 && fd >= 0) epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev);
  }
  // Held keys repeat as presses alone, so a repeat is no release and press.
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(dpy_, True, &detectable);
  if (XSupportsLocale()) {
    XSetLocaleModifiers("");
    xim_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
  }
  // MOSARO_X11_SHM=0 turns shared memory off (to test the copying path).
  const char* shm = std::getenv("MOSARO_X11_SHM");
  presenter_ = std::make_unique<Presenter>(dpy_, visual_, depth_, !(shm && std::string_view(shm) == "0"), scale_.factor());
  cursors_ = std::make_unique<CursorCache>(dpy_, root_, scale_.factor());
  clipboard_ = std::make_unique<SelectionClipboard>(*this);
  dndTarget_ = std::make_unique<XdndTarget>(*this);
  dndSource_ = std::make_unique<XdndSource>(*this);
  XFlush(dpy_);
}

X11Backend::~X11Backend() {
  // The clipboard and the foreign drop targets are process-wide seams. A new X11 backend that
  // replaces this one has installed its own already; otherwise they go back to their defaults.
  auto* successor = dynamic_cast<X11Backend*>(&GetBackend());
  bool keepSeams = successor && successor != this;
  clipboard_->Detach(keepSeams);
  dndSource_->Detach(keepSeams);
  dndSource_.reset();
  dndTarget_.reset();
  clipboard_.reset();
  if (grabbed_) XUngrabPointer(dpy_, CurrentTime);
  for (auto& [key, n] : natives_) {
    presenter_->Forget(HWND(key));
    if (n.xic) XDestroyIC(n.xic);
    XDestroyWindow(dpy_, n.xid);
  }
  presenter_.reset();
  cursors_.reset();
  if (confine_) XDestroyWindow(dpy_, confine_);
  if (xim_) XCloseIM(xim_);
  XDestroyWindow(dpy_, helper_);
  XFreeColormap(dpy_, colormap_);
  XCloseDisplay(dpy_);
  if (wakeFd_ >= 0) close(wakeFd_);
  if (epollFd_ >= 0) close(epollFd_);
}

RECT X11Backend::ScreenRect() const {
  return scale_.FromX(0, 0, DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_));
}

X11Backend::Native* X11Backend::Find(HWND hwnd) {
  auto it = natives_.find(hwnd.v);
  return it == natives_.end() ? nullptr : &it->second;
}

// The empty handle also comes back for the helper and confining windows, which IsOurs accepts but
// which stand for no platform window.
HWND X11Backend::WindowOf(Window xid) const {
  auto it = byXid_.find(xid);
  return it == byXid_.end() ? HWND() : it->second;
}

bool X11Backend::IsOurs(Window xid) const { return xid == helper_ || xid == confine_ || byXid_.count(xid) != 0; }

// The platform's rectangle includes the frame, while the X window of a managed window covers just
// the client area and the window manager draws around it. With screenRect (100, 100, 500, 400) and
// frame (4, 24, 4, 4) the X window is (104, 124, 496, 396).
RECT X11Backend::XRectOf(const Native& n) const {
  if (!n.managed) return n.screenRect;
  return RECT{n.screenRect.left + n.frame.left, n.screenRect.top + n.frame.top, n.screenRect.right - n.frame.right,
              n.screenRect.bottom - n.frame.bottom};
}

// Gives border thicknesses, not a rectangle: a client area (4, 24, 396, 296) in a 400 by 300
// window leaves 4, 24, 400 - 396 = 4 and 300 - 296 = 4. If the client area is unknown the borders
// are zero, and the X window takes the full rectangle.
RECT X11Backend::FrameOf(HWND hwnd, const RECT& screenRect) {
  RECT client;
  if (!window::ClientRectInWindow(hwnd, &client)) return RECT{};
  return RECT{client.left, client.top, Width(screenRect) - client.right, Height(screenRect) - client.bottom};
}

void X11Backend::CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info) {
  if (Find(hwnd)) DestroyNativeWindow(hwnd);
  Native n;
  // Windows with a caption get the window manager's frame; other pop-ups place themselves.
  n.managed = !info.popup || (info.style & WS_CAPTION) == WS_CAPTION;
  n.screenRect = info.screenRect;
  Window parent = root_;
  RECT foreign;
  if (info.foreignParent && !IsOurs(info.foreignParent) && ForeignRect(info.foreignParent, &foreign)) {
    // Inside another client's window: no frame of the window manager's, positions relative to it.
    n.managed = false;
    n.foreignParent = parent = info.foreignParent;
    n.parentOrigin = POINT{foreign.left, foreign.top};
  }
  n.frame = FrameOf(hwnd, info.screenRect);
  RECT xr = XRectOf(n);
  const POINT at = scale_.ToX(POINT{xr.left - n.parentOrigin.x, xr.top - n.parentOrigin.y});
  const RECT xd = scale_.ToX(xr);
  XSetWindowAttributes attrs{};
  attrs.colormap = colormap_;
  attrs.event_mask = kWindowEvents;
  attrs.override_redirect = n.managed || n.foreignParent ? False : True;
  attrs.save_under = attrs.override_redirect;
  attrs.background_pixmap = None;
  attrs.bit_gravity = NorthWestGravity;
  n.xid = XCreateWindow(dpy_, parent, at.x, at.y, Extent(Width(xd)), Extent(Height(xd)), 0, depth_, InputOutput,
                        visual_, CWColormap | CWEventMask | CWOverrideRedirect | CWSaveUnder | CWBackPixmap |
                        CWBorderPixel | CWBitGravity, &attrs);
  if (n.managed) {
    Atom protocols[] = {atoms_.wmDeleteWindow};
    XSetWMProtocols(dpy_, n.xid, protocols, 1);
    XSizeHints hints{};
    hints.flags = PPosition | PSize;
    hints.x = xd.left;
    hints.y = xd.top;
    hints.width = static_cast<int>(Extent(Width(xd)));
    hints.height = static_cast<int>(Extent(Height(xd)));
    XSetWMNormalHints(dpy_, n.xid, &hints);
    XWMHints wm{};
    wm.flags = InputHint | StateHint;
    wm.input = True;
    wm.initial_state = NormalState;
    XSetWMHints(dpy_, n.xid, &wm);
    dndTarget_->Advertise(n.xid);
  }
  // Owned windows (message boxes, the property frame, tips and menus) stay with their owner.
  if (const Native* owner = info.owner ? Find(window::TopLevelOf(info.owner)) : nullptr)
    XSetTransientForHint(dpy_, n.xid, owner->xid);
  if (n.foreignParent) {
    // Its size changes reach us (its other events stay its owner's).
    TrapErrors trap(dpy_);
    XSelectInput(dpy_, n.foreignParent, StructureNotifyMask);
    byForeign_[n.foreignParent] = hwnd;
  } else {
    SetWindowType(n, info);
    SetClientProperties(dpy_, atoms_, n.xid);
  }
  if (xim_)
    n.xic = XCreateIC(xim_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, n.xid, XNFocusWindow,
                      n.xid, nullptr);
  if (cursorHidden_ || cursor_) XDefineCursor(dpy_, n.xid, CurrentXCursor());
  byXid_[n.xid] = hwnd;
  natives_[hwnd.v] = n;
  presenter_->Place(hwnd, n.xid, xr);
  XFlush(dpy_);
}

// Must run before the window is first mapped, because window managers commonly read the type then.
// A managed window with an owner is a dialog; one without stays normal.
void X11Backend::SetWindowType(const Native& n, const NativeWindowInfo& info) {
  Atom type = atoms_.typeNormal;
  if (!n.managed) {
    // Tips are the pop-ups that never take activation; the rest are menus and drag feedback.
    type = (info.exStyle & WS_EX_TOOLWINDOW) || (info.exStyle & WS_EX_TOPMOST) ? atoms_.typeTooltip : atoms_.typePopupMenu;
  } else if (info.owner) {
    type = atoms_.typeDialog;
  }
  XChangeProperty(dpy_, n.xid, atoms_.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
}

void X11Backend::DestroyNativeWindow(HWND hwnd) {
  Native* n = Find(hwnd);
  if (!n) return;
  presenter_->Forget(hwnd);
  if (n->xic) XDestroyIC(n->xic);
  byXid_.erase(n->xid);
  if (n->foreignParent) byForeign_.erase(n->foreignParent);
  if (n->foreignParent) {
    // It may have gone with the foreign window already (destroyed by its owner).
    TrapErrors trap(dpy_);
    if (n->xid) XDestroyWindow(dpy_, n->xid);
    (void)trap.Failed();
  } else {
    XDestroyWindow(dpy_, n->xid);
  }
  natives_.erase(hwnd.v);
  if (grabWindow_ == hwnd) {
    grabWindow_ = HWND();
    UpdateGrab();
  }
  XFlush(dpy_);
}

void X11Backend::ShowNativeWindow(HWND hwnd, bool show) {
  Native* n = Find(hwnd);
  if (!n || !n->xid || n->mapped == show) return;
  n->mapped = show;
  std::optional<TrapErrors> gone;  // a foreign window's owner may have destroyed it with ours inside
  if (n->foreignParent) gone.emplace(dpy_);
  if (show) {
    XMapRaised(dpy_, n->xid);
  } else {
    XUnmapWindow(dpy_, n->xid);
    // ICCCM: a managed window withdrawn by the client tells the root as well.
    if (n->managed) XWithdrawWindow(dpy_, n->xid, screen_);
  }
  XFlush(dpy_);
}

void X11Backend::MoveNativeWindow(HWND hwnd, const RECT& screenRect) {
  Native* n = Find(hwnd);
  if (!n || !n->xid) return;
  n->screenRect = screenRect;
  n->frame = FrameOf(hwnd, screenRect);
  RECT xr = XRectOf(*n);
  const POINT at = scale_.ToX(POINT{xr.left - n->parentOrigin.x, xr.top - n->parentOrigin.y});
  const RECT xd = scale_.ToX(xr);
  XMoveResizeWindow(dpy_, n->xid, at.x, at.y, Extent(Width(xd)), Extent(Height(xd)));
  presenter_->Place(hwnd, n->xid, xr);
  XFlush(dpy_);
}

void X11Backend::SetNativeTitle(HWND hwnd, std::string_view title) {
  Native* n = Find(hwnd);
  if (!n) return;
  std::string t(title);
  // The title is set twice: as UTF-8 for newer window managers and below as WM_NAME for older
  // ones.
  XChangeProperty(dpy_, n->xid, atoms_.netWmName, atoms_.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
  XTextProperty prop{};
  char* list[] = {t.data()};
  // A positive result counts the characters that could not be converted and still leaves a usable
  // property; only negative values are failures.
  if (Xutf8TextListToTextProperty(dpy_, list, 1, XStdICCTextStyle, &prop) >= Success) {
    XSetWMName(dpy_, n->xid, &prop);
    XFree(prop.value);
  }
  XFlush(dpy_);
}

void X11Backend::SetNativeIcon(HWND hwnd, std::span<const IconPicture> pictures) {
  Native* n = Find(hwnd);
  if (!n || !n->xid || n->foreignParent) return;
  SetIconProperty(dpy_, n->xid, pictures);
  XFlush(dpy_);
}

bool X11Backend::WindowManagerRunning() {
  // A window manager is the client that redirects the root's children (ICCCM).
  XWindowAttributes attrs{};
  return XGetWindowAttributes(dpy_, root_, &attrs) && (attrs.all_event_masks & SubstructureRedirectMask) != 0;
}

void X11Backend::RaiseNativeWindow(HWND hwnd) {
  Native* n = Find(hwnd);
  if (!n) return;
  XRaiseWindow(dpy_, n->xid);
  if (n->managed && n->mapped && !followingDisplay_) {
    // Keys follow the window the platform activated (no window manager may be there to do it).
    // Without one, the focus may have gone back to the root when a window of ours was unmapped,
    // later than any event we saw: the change is made at the server's time then.
    TrapErrors trap(dpy_);
    XSetInputFocus(dpy_, n->xid, RevertToParent, WindowManagerRunning() ? lastTime_ : CurrentTime);
  }
  XFlush(dpy_);
}

void X11Backend::Present(HWND topLevel, const RECT& screenRect) {
  if (Find(topLevel)) presenter_->Update(topLevel, screenRect);
}

Cursor X11Backend::CurrentXCursor() { return cursorHidden_ ? cursors_->Invisible() : cursors_->Get(cursor_); }

void X11Backend::ApplyCursor() {
  Cursor c = CurrentXCursor();
  for (auto& [key, n] : natives_) XDefineCursor(dpy_, n.xid, c);
  // During a grab the pointer shows the grab's cursor, not that of the window below it.
  if (grabbed_) XChangeActivePointerGrab(dpy_, kGrabEvents, c, CurrentTime);
  XFlush(dpy_);
}

void X11Backend::SetCursorShape(HCURSOR cursor) {
  // NULL hides the pointer (ShowCursor(FALSE), SetCursor(NULL)).
  cursorHidden_ = !cursor;
  cursor_ = cursor;
  ApplyCursor();
}

void X11Backend::UpdateGrab() {
  bool want = grabWindow_ || confineRect_;
  if (!want) {
    if (grabbed_) XUngrabPointer(dpy_, CurrentTime);
    grabbed_ = false;
    XFlush(dpy_);
    return;
  }
  Window confine = None;
  if (confineRect_) {
    const RECT r = scale_.ToX(*confineRect_);
    if (!confine_) {
      XSetWindowAttributes attrs{};
      attrs.override_redirect = True;
      confine_ = XCreateWindow(dpy_, root_, r.left, r.top, Extent(Width(r)), Extent(Height(r)), 0, 0, InputOnly,
                               CopyFromParent, CWOverrideRedirect, &attrs);
    }
    XMoveResizeWindow(dpy_, confine_, r.left, r.top, Extent(Width(r)), Extent(Height(r)));
    // Below every other window: it only confines, it must not take input from what it covers.
    XMapWindow(dpy_, confine_);
    XLowerWindow(dpy_, confine_);
    confine = confine_;
  } else if (confine_) {
    XUnmapWindow(dpy_, confine_);
  }
  // The grab is on the root: every pointer event comes to us with its screen position, over our
  // windows and others' (which the drag loop needs).
  int status = XGrabPointer(dpy_, root_, False, kGrabEvents, GrabModeAsync, GrabModeAsync, confine, CurrentXCursor(),
                            CurrentTime);
  grabbed_ = status == GrabSuccess;
  XFlush(dpy_);
}

void X11Backend::GrabPointer(HWND hwnd) {
  grabWindow_ = hwnd;
  UpdateGrab();
}

void X11Backend::ConfinePointer(const RECT* screenRect) {
  if (screenRect)
    confineRect_ = *screenRect;
  else
    confineRect_.reset();
  // UpdateGrab returns early when no grab is wanted and would leave the confining window mapped.
  if (!confineRect_ && confine_) XUnmapWindow(dpy_, confine_);
  UpdateGrab();
}

void X11Backend::WarpPointer(POINT screenPt) {
  const POINT at = scale_.ToX(screenPt);
  XWarpPointer(dpy_, None, root_, 0, 0, 0, 0, at.x, at.y);
  XFlush(dpy_);
}

// Touches only the descriptor and makes no Xlib call. Wakes add up in its counter, so several
// before the next wait end a single sleep.
void X11Backend::Wake() {
  std::uint64_t one = 1;
  if (wakeFd_ >= 0) (void)!write(wakeFd_, &one, sizeof one);
}

bool X11Backend::WaitForEvents(int timeoutMs) {
  // Xlib may have read events from the socket into its own queue already, and poll would sleep in
  // spite of them; events set aside by WaitForEvent are not on the socket either.
  if (!kept_.empty() || XPending(dpy_)) {
    DrainEvents();
    return true;
  }
  pollfd fds[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  int ready = poll(fds, wakeFd_ >= 0 ? 2 : 1, timeoutMs < 0 ? -1 : timeoutMs);
  if (ready > 0 && (fds[1].revents & POLLIN)) {
    // Reading sets the counter back to zero; otherwise each later poll would return at once.
    std::uint64_t count = 0;
    (void)!read(wakeFd_, &count, sizeof count);
  }
  DrainEvents();
  return true;
}

void X11Backend::ReadArrivedEvents() {
  if (!kept_.empty() || XPending(dpy_)) DrainEvents();
}

bool X11Backend::HasQueuedEvents() { return !kept_.empty() || XEventsQueued(dpy_, QueuedAlready) > 0; }

bool X11Backend::ForeignRect(Window foreign, RECT* screenRect) {
  TrapErrors trap(dpy_);
  Window rootOf = 0, child = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(dpy_, foreign, &rootOf, &x, &y, &width, &height, &border, &depth)) return false;
  if (!XTranslateCoordinates(dpy_, foreign, root_, 0, 0, &x, &y, &child) || trap.Failed()) return false;
  *screenRect = scale_.FromX(x, y, width, height);
  return true;
}

bool X11Backend::ForeignWindowRect(std::uintptr_t nativeWindow, RECT* screenRect) {
  const auto foreign = static_cast<Window>(nativeWindow);
  return screenRect && foreign && !IsOurs(foreign) && ForeignRect(foreign, screenRect);
}

bool X11Backend::FocusForeignWindow(std::uintptr_t nativeWindow) {
  const auto foreign = static_cast<Window>(nativeWindow);
  if (!foreign || IsOurs(foreign)) return false;
  TrapErrors trap(dpy_);
  XSetInputFocus(dpy_, foreign, RevertToParent, CurrentTime);
  return !trap.Failed();
}

void X11Backend::Relocate(HWND hwnd, Native& n, const RECT& screenRect) {
  n.screenRect = screenRect;
  presenter_->Place(hwnd, n.xid, XRectOf(n));
  NativeWindowMoved(hwnd, screenRect);
}

bool X11Backend::WaitForEvent(const std::function<bool(const XEvent&)>& match, int timeoutMs, XEvent* out) {
  std::uint64_t deadline = clock_.NowMs() + static_cast<std::uint64_t>(std::max(timeoutMs, 0));
  for (;;) {
    while (XPending(dpy_)) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      NoteTime(ev);
      if (match(ev)) {
        *out = ev;
        return true;
      }
      if (presenter_->HandleEvent(ev)) continue;
      if (ev.type == PropertyNotify && clipboard_->HandlePropertyDelete(ev.xproperty)) continue;
      if (ev.type == SelectionRequest) {
        if (!clipboard_->HandleRequest(ev.xselectionrequest) && !dndSource_->HandleRequest(ev.xselectionrequest))
          AnswerTextRequest(dpy_, atoms_, ev.xselectionrequest, std::string(), {});
        continue;
      }
      kept_.push_back(ev);
    }
    std::uint64_t now = clock_.NowMs();
    if (now >= deadline) return false;
    pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(deadline - now));
  }
}

}  // namespace platform::x11

namespace platform::x11 {

std::unique_ptr<Backend> OpenBackend(const char* displayName) { return X11Backend::Open(displayName); }

bool Install(const char* displayName) {
  std::unique_ptr<Backend> b = OpenBackend(displayName);
  return b && InstallBackend(std::move(b));
}

namespace {
// The comma expression registers the factory during static initialisation and gives the constant
// its value; the display is opened only when the factory is called.
const bool g_registered = (RegisterBackendFactory("x11", [] { return OpenBackend(nullptr); }), true);
}

}  // namespace platform::x11
