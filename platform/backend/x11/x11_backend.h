// The X11 backend proper. Each top-level window or pop-up has an X window: windows with a caption
// are managed by the window manager, which draws their frame (the X window covers the client
// area); other pop-ups (tips, menus, drag feedback) are override-redirect and cover the whole
// window. Pixels come from the drawing layer's backing stores, composed per top-level window and
// put on the screen by Presenter. Input arrives in screen (root) coordinates and goes to the
// window manager's input sink, which routes it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/backend/x11/display.h"
#include "platform/backend/x11/scale.h"
#include "platform/core/types.h"
#include "platform/window/backend.h"
#include "platform/window/clock.h"

namespace platform::x11 {

class Presenter;
class CursorCache;
class SelectionClipboard;
class XdndTarget;
class XdndSource;

class X11Backend final : public Backend {
 public:
  static std::unique_ptr<X11Backend> Open(const char* displayName);
  ~X11Backend() override;
  X11Backend(const X11Backend&) = delete;
  X11Backend& operator=(const X11Backend&) = delete;

  std::string_view Name() const override { return "x11"; }
  Clock& GetClock() override { return clock_; }
  RECT ScreenRect() const override;
  int Scale() const override { return scale_.factor(); }

  void CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info) override;
  void DestroyNativeWindow(HWND hwnd) override;
  void ShowNativeWindow(HWND hwnd, bool show) override;
  void MoveNativeWindow(HWND hwnd, const RECT& screenRect) override;
  void SetNativeTitle(HWND hwnd, std::string_view title) override;
  void RaiseNativeWindow(HWND hwnd) override;
  void SetNativeIcon(HWND hwnd, std::span<const IconPicture> pictures) override;
  void Present(HWND topLevel, const RECT& screenRect) override;
  void SetCursorShape(HCURSOR cursor) override;
  void GrabPointer(HWND hwnd) override;
  void ConfinePointer(const RECT* screenRect) override;
  void WarpPointer(POINT screenPt) override;
  bool WaitForEvents(int timeoutMs) override;
  void Wake() override;
  // An epoll descriptor over the connection and the wake eventfd: readable when either is.
  int EventDescriptor() override { return epollFd_; }
  bool HasQueuedEvents() override;
  void ReadArrivedEvents() override;
  bool ForeignWindowRect(std::uintptr_t nativeWindow, RECT* screenRect) override;
  bool FocusForeignWindow(std::uintptr_t nativeWindow) override;

  // For the backend's parts.
  Display* display() const { return dpy_; }
  const Atoms& atoms() const { return atoms_; }
  Window root() const { return root_; }
  // Logical and device pixels: everything the platform sees is logical, the server's are device pixels.
  const DeviceScale& scale() const { return scale_; }
  // An unmapped window of ours that owns selections and receives their data.
  Window helper() const { return helper_; }
  // The server time of the last event seen (selections and XDND want real times).
  Time lastTime() const { return lastTime_; }
  // The window of ours an X window belongs to (NULL for foreign windows).
  HWND WindowOf(Window xid) const;
  bool IsOurs(Window xid) const;
  // Waits up to timeoutMs for an event that `match` accepts and answers it in *out. Meanwhile
  // selection requests are answered and every other event is kept for the next WaitForEvents, so
  // no window procedure runs inside the wait.
  bool WaitForEvent(const std::function<bool(const XEvent&)>& match, int timeoutMs, XEvent* out);

 private:
  struct Native {
    Window xid = 0;
    bool managed = false;  // decorated by the window manager; the X window is the client area
    RECT frame{};          // widths of the non-client edges (left, top, right, bottom)
    RECT screenRect{};     // the whole window
    bool mapped = false;
    XIC xic = nullptr;
    Window foreignParent = 0;  // another client's window it lives in (0: the root's child)
    POINT parentOrigin{};      // where that window is on the screen
  };

  X11Backend(Display* dpy, int screen, Visual* visual, int depth);
  Native* Find(HWND hwnd);
  RECT XRectOf(const Native& n) const;  // the X window's rectangle in screen coordinates
  // The foreign window's whole area on the screen; false when it is gone.
  bool ForeignRect(Window foreign, RECT* screenRect);
  // A window inside a foreign one moved on the screen or was resized with it.
  void Relocate(HWND hwnd, Native& n, const RECT& screenRect);
  static RECT FrameOf(HWND hwnd, const RECT& screenRect);
  void SetWindowType(const Native& n, const NativeWindowInfo& info);
  void UpdateGrab();
  Cursor CurrentXCursor();
  void ApplyCursor();

  // Event handling (events.cpp).
  void DrainEvents();
  void Handle(XEvent& ev);
  void OnConfigure(const XConfigureEvent& e);
  void OnForeignConfigure(const XConfigureEvent& e);
  // A pointer event in a window inside a foreign one tells where that window is now on the screen.
  void FollowPointer(Window w, int x, int y, int xRoot, int yRoot);
  void OnClientMessage(const XClientMessageEvent& e);
  void OnKey(XKeyEvent& e, bool down);
  void OnButton(const XButtonEvent& e, bool down);
  void OnFocus(const XFocusChangeEvent& e, bool in);
  // A managed window came on the screen: without a window manager to do it, the active one takes
  // the keyboard (it could not before it was viewable).
  void OnMap(const XMapEvent& e);
  bool WindowManagerRunning();
  void ReleaseModifiers();
  void NoteTime(const XEvent& ev);

  Display* dpy_;
  int screen_;
  Window root_;
  Visual* visual_;
  int depth_;
  DeviceScale scale_;
  Colormap colormap_;
  Window helper_ = 0;
  Window confine_ = 0;
  Atoms atoms_{};
  Time lastTime_ = CurrentTime;
  MonotonicClock clock_;
  int wakeFd_ = -1;
  int epollFd_ = -1;
  std::unordered_map<Window, HWND> byForeign_;  // foreign windows by the window of ours inside each
  XIM xim_ = nullptr;
  std::unordered_map<std::uint32_t, Native> natives_;
  std::unordered_map<Window, HWND> byXid_;
  std::deque<XEvent> kept_;
  HWND grabWindow_;
  std::optional<RECT> confineRect_;
  bool grabbed_ = false;
  HCURSOR cursor_;
  bool cursorHidden_ = false;
  bool followingDisplay_ = false;  // activating because the display moved the keyboard focus
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<CursorCache> cursors_;
  std::unique_ptr<SelectionClipboard> clipboard_;
  std::unique_ptr<XdndTarget> dndTarget_;
  std::unique_ptr<XdndSource> dndSource_;
};

}  // namespace platform::x11
