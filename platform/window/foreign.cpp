// A foreign event loop driving the platform, and windows inside foreign native windows.
#include <algorithm>
#include <climits>
#include <utility>

#include "platform/core/rect.h"
#include "platform/core/shared_process.h"
#include "platform/window/backend.h"
#include "platform/window/foreign_loop.h"
#include "platform/window/manager.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace platform::window {
namespace {

// Set by CreateForeignChildWindow for the window it creates, until that window takes it.
std::uintptr_t g_pendingForeignParent = 0;

// Messages dispatched by one pump at most, so that a window that posts to itself on every message
// cannot keep the toolkit's loop from running.
constexpr int kMostPerPump = 10000;

}  // namespace

std::uintptr_t TakePendingForeignParent() { return std::exchange(g_pendingForeignParent, 0); }

}  // namespace platform::window

using namespace platform::window;

// Asking for the descriptor means another toolkit's loop runs in this process.
int GetEventDescriptor() {
  platform::NoteForeignLoop();
  return platform::GetBackend().EventDescriptor();
}

BOOL PumpPendingMessages(int* exitCode) {
  if (!OnWindowThread()) return TRUE;
  platform::Backend& backend = platform::GetBackend();
  int dispatched = 0;
  do {
    backend.WaitForEvents(0);  // reads what the display sent, and a Wake
    MSG msg;
    while (dispatched < kMostPerPump && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        if (exitCode) *exitCode = static_cast<int>(msg.wParam);
        return FALSE;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      ++dispatched;
    }
  } while (dispatched < kMostPerPump && backend.HasQueuedEvents());
  return TRUE;
}

int GetTimeToNextTimer() {
  if (!OnWindowThread()) return -1;
  MSG msg;
  if (PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE) || platform::GetBackend().HasQueuedEvents()) return 0;
  const auto next = NextTimerDue();
  if (!next) return -1;
  const std::uint64_t now = Now();
  return *next <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(*next - now, INT_MAX));
}

HWND CreateForeignChildWindow(ULONG_PTR nativeParent, LPCSTR className, LPCSTR windowName, DWORD style) {
  if (!OnWindowThread() || !nativeParent || (style & WS_CHILD)) return HWND();
  RECT screen;
  if (!platform::GetBackend().ForeignWindowRect(nativeParent, &screen)) return HWND();
  g_pendingForeignParent = nativeParent;
  HWND hwnd = CreateWindowEx(0, className, windowName, style | WS_POPUP, screen.left, screen.top, platform::Width(screen),
                             platform::Height(screen), HWND(), HMENU(), HINSTANCE(), nullptr);
  g_pendingForeignParent = 0;
  return hwnd;
}

BOOL SetForeignFocus(ULONG_PTR nativeWindow) {
  if (!OnWindowThread() || !nativeWindow) return FALSE;
  return platform::GetBackend().FocusForeignWindow(nativeWindow) ? TRUE : FALSE;
}
