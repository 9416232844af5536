// What the window manager needs from the system that puts windows on a screen.
//
// Only top-level windows and pop-ups are native; children live inside their top-level window and
// are composed by the drawing layer. The window manager tells the backend about native windows and
// painted areas; the backend feeds input back through platform/window/input_sink.h and waits for
// events when the queue is empty.
//
// Choice of backend (platform::GetBackend): MOSARO_BACKEND=headless|x11 wins; otherwise x11 when
// DISPLAY is set and an x11 factory is registered; otherwise headless. Tests install the headless
// backend explicitly (platform/backend/headless/headless.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "platform/core/types.h"
#include "platform/window/clock.h"
#include "platform/window/window_icon.h"

namespace platform {

struct NativeWindowInfo {
  RECT screenRect;  // whole window, screen coordinates
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND owner;       // owner window or NULL
  bool popup = false;  // WS_POPUP: no decorations, not managed (override-redirect under X11)
  // A foreign native window (another toolkit's) the window is made inside of; 0: the screen's.
  std::uintptr_t foreignParent = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string_view Name() const = 0;
  virtual Clock& GetClock() = 0;
  // The screen in screen coordinates (origin 0, 0), in logical pixels.
  virtual RECT ScreenRect() const = 0;
  // Device pixels per logical pixel each way (1 to 3): window stores hold that many for each of
  // theirs, and the screen shows them 1:1. Every coordinate in this interface is logical.
  virtual int Scale() const { return 1; }

  // Native windows for top-level windows and pop-ups.
  virtual void CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info) = 0;
  virtual void DestroyNativeWindow(HWND hwnd) = 0;
  virtual void ShowNativeWindow(HWND hwnd, bool show) = 0;
  virtual void MoveNativeWindow(HWND hwnd, const RECT& screenRect) = 0;
  virtual void SetNativeTitle(HWND hwnd, std::string_view title) = 0;
  virtual void RaiseNativeWindow(HWND hwnd) = 0;
  // The window's icon at several sizes (checked by the window layer); backends without a desktop
  // ignore it.
  virtual void SetNativeIcon(HWND /*hwnd*/, std::span<const IconPicture> /*pictures*/) {}

  // A rectangle (screen coordinates) of a top-level window's pixels changed: painting ended,
  // a DC was released, a window moved. The backend pulls the composed pixels from the drawing layer
  // when it presents them (at once or later).
  virtual void Present(HWND topLevel, const RECT& screenRect) = 0;

  // The cursor shape to show (NULL hides it).
  virtual void SetCursorShape(HCURSOR cursor) = 0;
  // Pointer grab while a window has the capture (NULL releases it), and confinement (NULL frees).
  virtual void GrabPointer(HWND hwnd) = 0;
  virtual void ConfinePointer(const RECT* screenRect) = 0;
  // Moves the system pointer (SetCursorPos).
  virtual void WarpPointer(POINT screenPt) = 0;

  // Waits at most timeoutMs on the monotonic clock (-1: no limit) for native events and feeds them
  // to the input sink. Answers false when nothing can ever arrive (so GetMessage must not wait).
  virtual bool WaitForEvents(int timeoutMs) = 0;
  // Wakes WaitForEvents from another thread (a message was posted). Thread-safe.
  virtual void Wake() = 0;
  // Feeds the native events that have already arrived to the input sink, without waiting. The queue
  // calls it before it produces a paint or timer message, so input is not held back by a loop that
  // always finds a paint or a due timer and so never waits.
  virtual void ReadArrivedEvents() {}

  // For a foreign event loop: a descriptor readable when WaitForEvents(0) has something to do
  // (display events, a Wake), -1 for none; and whether events are read and not handled yet.
  virtual int EventDescriptor() { return -1; }
  virtual bool HasQueuedEvents() { return false; }
  // Where a foreign native window is on the screen (its whole area); false when the backend
  // cannot embed in it (none such, or no native windows at all).
  virtual bool ForeignWindowRect(std::uintptr_t /*nativeWindow*/, RECT* /*screenRect*/) { return false; }
  virtual bool FocusForeignWindow(std::uintptr_t /*nativeWindow*/) { return false; }
};

// The backend in use; chosen on first use as described above.
Backend& GetBackend();
// The backend if one was chosen already, else null (never creates one; any thread).
Backend* CurrentBackendIfAny();
// Installs a backend (tests, programs that choose). Only allowed while no window exists; answers
// false otherwise.
bool InstallBackend(std::unique_ptr<Backend> backend);
// The x11 backend registers its factory here (called at load time).
using BackendFactory = std::function<std::unique_ptr<Backend>()>;
void RegisterBackendFactory(std::string_view name, BackendFactory factory);

}  // namespace platform
