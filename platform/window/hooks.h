// Hooks and guards for the application framework and for code that must survive re-entrancy.
#pragma once

#include <functional>

#include "platform/core/types.h"
#include "platform/window/window_types.h"

namespace platform::window {

// While alive, every window created on this thread is shown to the hook right after its handle
// exists and before WM_NCCREATE, so a framework can attach its object and subclass the window in
// time for WM_NCCREATE/WM_CREATE. Hooks nest; the innermost one runs.
class ScopedCreateHook {
 public:
  using Hook = std::function<void(HWND hwnd, const CREATESTRUCT& cs)>;
  explicit ScopedCreateHook(Hook hook);
  ~ScopedCreateHook();
  ScopedCreateHook(const ScopedCreateHook&) = delete;
  ScopedCreateHook& operator=(const ScopedCreateHook&) = delete;

 private:
  Hook previous_;
};

// Tells whether a window was destroyed while the tracker lived, even when its handle slot was
// reused since. Use it around any call that can run a window's handlers:
//   WindowTracker alive(hwnd);
//   SendMessage(hwnd, ...);
//   if (alive.Destroyed()) return;  // do not touch the window's object any more
class WindowTracker {
 public:
  explicit WindowTracker(HWND hwnd);
  ~WindowTracker();
  WindowTracker(const WindowTracker&) = delete;
  WindowTracker& operator=(const WindowTracker&) = delete;
  bool Destroyed() const { return destroyed_; }
  HWND Window() const { return hwnd_; }

 private:
  friend void NotifyTrackers(HWND hwnd);
  HWND hwnd_;
  bool destroyed_;
  WindowTracker* next_ = nullptr;
};

// Called by the window manager when a window's handle dies.
void NotifyTrackers(HWND hwnd);

}  // namespace platform::window
