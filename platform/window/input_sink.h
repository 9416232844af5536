// Where backends deliver input. Each call updates the tracked state (cursor position, buttons,
// keys) at once and queues the messages for the window the input is routed to: the capture
// window, else the window under the cursor (mouse), else the focus window (keys, wheel). Nothing
// is dispatched here; the message loop does that.
#pragma once

#include "platform/core/types.h"

namespace platform {

enum class MouseButton { Left, Right, Middle };

// Screen coordinates; the point is kept inside the ClipCursor rectangle.
void InputMouseMove(POINT screenPt);
void InputMouseButton(MouseButton button, bool down, POINT screenPt);
// delta: multiples of WHEEL_DELTA (120) per notch, positive away from the user.
void InputMouseWheel(int delta, POINT screenPt);
// ch: the character the key makes with the current modifiers (0: none, or derive it from a US
// keyboard layout); TranslateMessage turns it into WM_CHAR.
void InputKey(int vk, bool down, char ch = 0);
// A character without a key (text input methods): queues WM_CHAR to the focus window.
void InputChar(char ch);

// Events of native windows (top-level windows and pop-ups) from the backend.
// The window manager or the user moved or resized it (screen coordinates of the whole window).
void NativeWindowMoved(HWND hwnd, const RECT& screenRect);
// The user asked to close it: WM_SYSCOMMAND (SC_CLOSE) is posted, which by default closes it.
void NativeCloseRequested(HWND hwnd);
// It got (true) or lost (false) the keyboard focus of the display.
void NativeActivated(HWND hwnd, bool active);

}  // namespace platform
