// Running inside another program's event loop (a toolkit's main loop), with windows of ours inside
// that toolkit's native windows.
//
//   int fd = GetEventDescriptor();   // the toolkit watches it for reading
//   // when it is readable, when the toolkit's timer fires, and after the host called into us:
//   int code;
//   if (!PumpPendingMessages(&code)) quit_the_toolkit_loop(code);
//   int ms = GetTimeToNextTimer();   // re-arm the toolkit's timer (-1: no timer is waiting)
//
// Work posted from other threads (PostMessage, PostQuitMessage) makes the descriptor readable.
#pragma once

#include "platform/core/types.h"

// A descriptor that becomes readable when the platform has something to handle: events of the
// display, or messages posted from other threads. -1 when the backend has none.
int GetEventDescriptor();
// Handles everything pending without waiting: the display's events, posted messages and input
// (translated and dispatched), paints, and the timers due now. FALSE when WM_QUIT was taken
// (its exit code in *exitCode when given): the host should end its loop.
BOOL PumpPendingMessages(int* exitCode);
// Milliseconds until the next timer falls due; 0 when something is waiting to be handled now;
// -1 when nothing is (no timer, no message).
int GetTimeToNextTimer();

// A window of class className whose native window lives inside the foreign native window
// `nativeParent` (an X window id under X11): it covers that window, follows its size and is
// moved with it on the screen. It is a top-level window for the platform (GetParent is NULL;
// WS_CHILD is not allowed in style, WS_POPUP is added). A click in it gives it the keyboard.
// NULL when the backend cannot embed (headless) or the foreign window does not exist.
HWND CreateForeignChildWindow(ULONG_PTR nativeParent, LPCSTR className, LPCSTR windowName, DWORD style);
// Gives the display's keyboard focus to a foreign native window (the toolkit's, when one of its
// own widgets takes the focus back from a window of ours); our windows lose it.
BOOL SetForeignFocus(ULONG_PTR nativeWindow);
