/*
 * Switches the WS_EX_ACCEPTFILES bit of an existing window, writing the extended style back only
 * when it changes.
 */
#include "platform/shell/drop_files.h"
#include "platform/window/api.h"

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (!IsWindow(hwnd)) return;
  LONG ex = GetWindowLong(hwnd, GWL_EXSTYLE);
  LONG want = accept ? (ex | static_cast<LONG>(WS_EX_ACCEPTFILES)) : (ex & ~static_cast<LONG>(WS_EX_ACCEPTFILES));
  if (want != ex) SetWindowLong(hwnd, GWL_EXSTYLE, want);
}
