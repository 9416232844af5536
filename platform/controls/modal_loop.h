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

// The style of the controls' own modal windows (message box, property sheet): a pop-up with the
// dialog frame and a caption, which the window layer draws and a window manager replaces with its
// own; under X11 such an owned window is a managed dialog, transient for its owner.
inline constexpr DWORD kModalWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Keeps a rectangle of the given size with its top-left near (x, y) on the screen.
POINT FitOnScreen(int x, int y, int width, int height);
// The size of a kModalWindowStyle window whose client area is inner.cx by inner.cy.
SIZE DialogSizeFor(SIZE inner);
// The top-left of a window of this size centred over `top` (the screen when null), on the screen.
POINT CenterOver(HWND top, SIZE size);

// While alive, the top-level window of the owner is disabled, as a modal window's owner is.
// Afterwards it is enabled again and activated, and the focus goes back where it was.
class ModalOwner {
 public:
  explicit ModalOwner(HWND owner);
  ~ModalOwner();
  ModalOwner(const ModalOwner&) = delete;
  ModalOwner& operator=(const ModalOwner&) = delete;
  HWND Top() const { return top_; }

 private:
  HWND top_;
  HWND focus_;
  bool disabled_ = false;
};

// Mouse clicks and keys meant for windows outside `modal` (the disabled owner's) are dropped:
// true when m is such a message.
bool IsInputOutside(HWND modal, const MSG& m);

}  // namespace platform::controls
