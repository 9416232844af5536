// Puts composed window pixels on the screen. Each native window has an image the size of its X
// window; a presented rectangle is composed into it from the backing stores of the top-level
// window and its visible descendants, then sent in one request, so the screen never shows a
// half-drawn state. At a display scale the image holds the stores' device pixels 1:1 (scale
// times the window's logical size each way). With MIT-SHM the image lives in shared memory (XShmPutImage) and is not
// touched again until the server reports it has read it; otherwise XPutImage copies it.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <unordered_map>

#include "platform/core/types.h"

namespace platform::x11 {

class Presenter {
 public:
  // scale: device pixels per logical pixel of the stores and the screen.
  Presenter(Display* dpy, Visual* visual, int depth, bool tryShm, int scale = 1);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // The X window of a top-level window and where it is (logical screen coordinates); a new size
  // makes a new image, composed whole at once.
  void Place(HWND topLevel, Window xid, const RECT& xRect);
  void Forget(HWND topLevel);
  // Composes the screen rectangle (logical) from the backing stores and puts it on the window.
  void Update(HWND topLevel, const RECT& screenRect);
  // Puts the image's pixels again (Expose); the X window's own (device) coordinates.
  void Repaint(HWND topLevel, const RECT& xWindowRect);
  // Completion events of shared-memory puts; answers whether the event was one.
  bool HandleEvent(const XEvent& ev);
  bool UsesShm() const { return shmEvent_ >= 0; }

 private:
  struct Image;
  Image* ImageOf(HWND topLevel);
  void Compose(HWND topLevel, Image& img, const RECT& screenRect);
  void Put(Image& img, const RECT& xWindowRect);
  // A store pixel (0x00RRGGBB) in the visual's layout.
  unsigned long PixelOf(std::uint32_t p) const;
  void WaitIdle(Image& img);

  Display* dpy_;
  Visual* visual_;
  int depth_;
  int scale_;
  int shmEvent_ = -1;  // event code of ShmCompletion, -1 without MIT-SHM
  bool fastPixels_ = false;  // the image's pixel layout is the stores' 0x00RRGGBB
  unsigned long opaqueBits_ = 0;  // alpha bits of a 32-bit visual, all set
  std::unordered_map<std::uint32_t, std::unique_ptr<Image>> images_;
};

}  // namespace platform::x11
