// The nested message loop of the controls' modal windows (popup menu, message box, property
// sheet). The filter sees each message first and may consume it (keyboard handling of a menu or a
// dialog); everything else is translated and dispatched. The loop ends when done() holds, when
// the window is destroyed, on WM_QUIT (posted again for the outer loop) or, headless, when no
// message can arrive any more. Answers true when it ended through done().
#pragma once

#include <functional>

#include "platform/window/api.h"

namespace platform::controls {

bool RunModalLoop(HWND window, const std::function<bool(MSG&)>& filter, const std::function<bool()>& done);

// A frame of the classic dialog look drawn inside a pop-up's client area: raised edge, caption
// bar with the window text. Answers the area left for the contents.
RECT DrawDialogFrame(HDC hdc, HWND hwnd, const RECT& client);
// The contents area DrawDialogFrame leaves, without drawing.
RECT DialogContentRect(const RECT& client);
inline constexpr int kCaptionHeight = 18;

// Keeps a rectangle of the given size with its top-left near (x, y) on the screen.
POINT FitOnScreen(int x, int y, int width, int height);

}  // namespace platform::controls
