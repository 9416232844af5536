/*
 * Places or hides an editor's window and then empties its message queue, doing nothing for a
 * handle that is not a window.
 */
#include "editors/editor_windows.h"

void DispatchQueuedMessages(HWND hwnd) {
  // A null filter would take every window's messages.
  if (!::IsWindow(hwnd)) return;
  MSG msg;
  while (::PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

void HideEditorWindow(HWND hwnd) {
  if (!::IsWindow(hwnd)) return;
  ::ShowWindow(hwnd, SW_HIDE);
  DispatchQueuedMessages(hwnd);
}

void PlaceEditorWindow(HWND hwnd, bool bShow, const RECT& rc) {
  if (!::IsWindow(hwnd)) return;
  if (bShow) {
    ::MoveWindow(hwnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    ::ShowWindow(hwnd, SW_SHOWNA);
  } else {
    ::ShowWindow(hwnd, SW_HIDE);
  }
  // Comes last, so messages posted to the window during the move or the showing are handled before
  // the caller goes on.
  DispatchQueuedMessages(hwnd);
}
