// Window timers on the platform clock (monotonic in programs, virtual in tests).
#pragma once

#include <cstddef>

#include "platform/core/types.h"
#include "platform/window/window_types.h"

// Answers the timer id (hwnd NULL: a new id), 0 on a bad window. The same window and id restart
// the timer with the new period. Periods below 10 ms become 10 ms. When due, the timer produces one
// WM_TIMER (wParam: id, lParam: proc) at a time, only when nothing else is queued; the next one is
// due a period after it was produced.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// Milliseconds on the platform clock.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

namespace platform {
// Timers alive (window and thread timers), for leak checks in test teardown.
std::size_t LiveTimerCount();
}  // namespace platform
