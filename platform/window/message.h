// Messages and the queue of the window thread.
//
// Retrieval order (PeekMessage, GetMessage): posted messages and input in the order they came,
// then WM_QUIT after PostQuitMessage, then WM_PAINT for a visible window with an update region
// (parents before children), then WM_TIMER for the earliest due timer. WM_PAINT and WM_TIMER are
// produced only when nothing else matching the filter is queued, and are never queued themselves;
// before producing one the queue reads the input that has arrived at the backend, so input comes
// before them even in a loop that always finds a paint or a due timer and never waits.
#pragma once

#include <functional>

#include "platform/core/types.h"
#include "platform/window/window_types.h"

// Synchronous and re-entrant: the procedure runs before SendMessage returns. 0 for a bad handle
// and when called from another thread than the window thread (post instead).
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues the message. hwnd NULL posts a thread message. Safe to call from any thread.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// hwnd NULL: any window and thread messages; hwnd (HWND)-1: thread messages only; else only that
// window. min = max = 0 means every message. PM_REMOVE takes the message out (WM_PAINT stays
// until the window is validated).
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT flags);
// Waits for a message; FALSE on WM_QUIT, -1 on a bad filter window. On the headless backend,
// when nothing is queued and nothing can arrive, it answers FALSE with a WM_QUIT (exit code 0)
// rather than waiting forever.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max);
// WM_KEYDOWN/WM_SYSKEYDOWN of a key that makes a character posts WM_CHAR/WM_SYSCHAR in front of
// the queue. Answers TRUE when it posted one.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure (a WM_TIMER with a TIMERPROC calls that procedure instead).
LRESULT DispatchMessage(const MSG* msg);
// Blocks until something is queued (or, headless, answers at once when nothing can arrive).
BOOL WaitMessage();
BOOL InSendMessage();
DWORD GetMessageTime();
DWORD GetMessagePos();  // MAKELONG(x, y) of the cursor when the last message was posted
// The same string (case-insensitive) always gives the same id, from 0xC000 on; 0 for an empty or
// null string or when the range is used up.
UINT RegisterWindowMessage(LPCSTR name);

namespace platform {
// Runs task on the window thread inside its next message retrieval (PeekMessage, GetMessage, a
// modal loop's), where a message sent from another thread is handled. Safe to call from any thread;
// tasks run in the order they were posted.
void PostWindowThreadTask(std::function<void()> task);
}  // namespace platform
