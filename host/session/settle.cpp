#include "host/session/settle.h"

#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"

namespace host {
namespace {

// The control's deferred repaint after an insertion or deletion comes at most this long after it.
constexpr std::uint64_t kDeferredRepaintMs = 1100;
constexpr auto kWaitStep = std::chrono::milliseconds(20);

// Dispatches everything queued; false on WM_QUIT.
bool dispatch_queued() {
  MSG msg;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return true;
}

bool virtual_clock() {
  platform::headless::HeadlessBackend* backend = platform::headless::Current();
  return backend != nullptr && backend->virtualClock() != nullptr;
}

}  // namespace

bool settle(BrowseSession& session, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool advanced = false;
  for (;;) {
    if (!dispatch_queued()) return false;
    session.poll();
    if (!session.pending()) {
      // Quiet now; once the clock has passed any deferred repaint, quiet for good.
      if (advanced || !virtual_clock()) return true;
      platform::headless::Advance(kDeferredRepaintMs);
      advanced = true;
      continue;
    }
    advanced = false;
    if (std::chrono::steady_clock::now() > deadline) return false;
    session.wait(kWaitStep);
  }
}

}  // namespace host
