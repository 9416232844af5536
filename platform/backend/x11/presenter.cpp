/*
 * Keeps a client-side image for each placed top-level window and moves backing-store pixels
 * through it to the X server. Place has to come first, since it makes the graphics context and
 * image; Update and Repaint do nothing without them. Update composes and then puts, while Repaint
 * only puts what was composed before. A shared-memory put marks the image busy, and composing,
 * resizing and freeing go through WaitIdle before they touch its memory.
 */
#include "platform/backend/x11/presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backend/x11/display.h"
#include "platform/core/rect.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/tree.h"

namespace platform::x11 {

// Owns gc and image, which Forget and the destructor release; xid is only referred to. The gc
// outlives size changes, the image does not.
struct Presenter::Image {
  Window xid = 0;
  RECT xRect{};  // logical screen coordinates
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shared = false;
  bool busy = false;  // a shared put the server has not finished reading

  // Logical size.
  int Width() const { return xRect.right - xRect.left; }
  int Height() const { return xRect.bottom - xRect.top; }
};

namespace {

// The caller must have waited for the image to be idle. The sync makes the server process the
// detach before the memory is unmapped here, and data is cleared so that XDestroyImage has only
// the structure left to free.
void FreeImage(Display* dpy, XImage*& image, XShmSegmentInfo& shm, bool& shared) {
  if (!image) return;
  if (shared) {
    XShmDetach(dpy, &shm);
    XSync(dpy, False);
    shmdt(shm.shmaddr);
    image->data = nullptr;
  } else {
    std::free(image->data);
    image->data = nullptr;
  }
  XDestroyImage(image);
  image = nullptr;
  shared = false;
}

}  // namespace

Presenter::Presenter(Display* dpy, Visual* visual, int depth, bool tryShm, int scale)
    : dpy_(dpy), visual_(visual), depth_(depth), scale_(std::max(scale, 1)) {
  // The extension being present does not prove that attaching works; Place finds that out and may
  // reset shmEvent_ to -1.
  if (tryShm && XShmQueryExtension(dpy_)) shmEvent_ = XShmGetEventBase(dpy_) + ShmCompletion;
  fastPixels_ = depth_ == 24 && ImageByteOrder(dpy_) == LSBFirst && visual_->red_mask == 0xFF0000 &&
                visual_->green_mask == 0xFF00 && visual_->blue_mask == 0xFF;
  // A visual with alpha shows the windows opaque.
  if (depth_ == 32) opaqueBits_ = 0xFFFFFFFFul & ~(visual_->red_mask | visual_->green_mask | visual_->blue_mask);
}

// The display must still be open, as waiting, detaching and freeing the contexts all use it.
Presenter::~Presenter() {
  for (auto& [key, img] : images_) {
    WaitIdle(*img);
    FreeImage(dpy_, img->image, img->shm, img->shared);
    if (img->gc) XFreeGC(dpy_, img->gc);
  }
}

Presenter::Image* Presenter::ImageOf(HWND topLevel) {
  auto it = images_.find(topLevel.v);
  return it == images_.end() ? nullptr : it->second.get();
}

void Presenter::Place(HWND topLevel, Window xid, const RECT& xRect) {
  auto& slot = images_[topLevel.v];
  if (!slot) slot = std::make_unique<Image>();
  Image& img = *slot;
  if (!img.gc) img.gc = XCreateGC(dpy_, xid, 0, nullptr);
  img.xid = xid;
  // Compared before xRect is overwritten, because Width() and Height() are computed from it. A
  // pure move keeps the image and its pixels.
  bool sameSize = img.image && Width(xRect) == img.Width() && Height(xRect) == img.Height();
  img.xRect = xRect;
  if (sameSize) return;
  WaitIdle(img);
  FreeImage(dpy_, img.image, img.shm, img.shared);
  int w = std::max(1, img.Width() * scale_), h = std::max(1, img.Height() * scale_);
  if (shmEvent_ >= 0) {
    img.image = XShmCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &img.shm,
                                static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (img.image) {
      img.shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(img.image->bytes_per_line) * h, IPC_CREAT | 0600);
      void* addr = img.shm.shmid >= 0 ? shmat(img.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
      bool attached = false;
      if (addr != reinterpret_cast<void*>(-1)) {
        img.shm.shmaddr = img.image->data = static_cast<char*>(addr);
        img.shm.readOnly = False;
        TrapErrors trap(dpy_);
        // A refusal arrives as an X error after the request was sent, so the return value alone is
        // not enough. Failed() syncs, so the server has also attached before the segment is marked
        // for removal.
        attached = XShmAttach(dpy_, &img.shm) && !trap.Failed();
      }
      // The segment goes away with its last user; marked now so that it never outlives the process.
      if (img.shm.shmid >= 0) shmctl(img.shm.shmid, IPC_RMID, nullptr);
      if (attached) {
        img.shared = true;
      } else {
        // Shared memory does not work with this server (a remote display): copy from now on.
        if (addr != reinterpret_cast<void*>(-1)) shmdt(addr);
        img.image->data = nullptr;
        XDestroyImage(img.image);
        img.image = nullptr;
        shmEvent_ = -1;
      }
    }
  }
  // Also reached right after a failed attach. A line length of 0 lets Xlib work out
  // bytes_per_line, which then sizes the buffer.
  if (!img.image) {
    img.image = XCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                             static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (img.image) img.image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(img.image->bytes_per_line), static_cast<std::size_t>(h)));
  }
  // Only fills the image; the pixels reach the window with the next Update or Repaint.
  if (img.image) Compose(topLevel, img, img.xRect);
}

void Presenter::Forget(HWND topLevel) {
  auto it = images_.find(topLevel.v);
  if (it == images_.end()) return;
  Image& img = *it->second;
  WaitIdle(img);
  FreeImage(dpy_, img.image, img.shm, img.shared);
  if (img.gc) XFreeGC(dpy_, img.gc);
  images_.erase(it);
}

void Presenter::Update(HWND topLevel, const RECT& screenRect) {
  Image* img = ImageOf(topLevel);
  if (!img || !img->image) return;
  RECT r = Intersection(screenRect, img->xRect);
  if (Empty(r)) return;
  Compose(topLevel, *img, r);
  // With xRect starting at (100, 50) and scale 2, the screen rectangle (110, 60)-(120, 70) becomes
  // (10, 10)-(20, 20) here and (20, 20)-(40, 40) in device pixels.
  OffsetRect(&r, -img->xRect.left, -img->xRect.top);
  Put(*img, RECT{r.left * scale_, r.top * scale_, r.right * scale_, r.bottom * scale_});
}

void Presenter::Repaint(HWND topLevel, const RECT& xWindowRect) {
  Image* img = ImageOf(topLevel);
  if (!img || !img->image) return;
  // An exposed area can be larger than the image while a resize is under way, so it is cut to the
  // image.
  RECT r = Intersection(xWindowRect, RECT{0, 0, img->image->width, img->image->height});
  if (!Empty(r)) Put(*img, r);
}

// Answers true even when no image matches, so a completion for a forgotten window is still
// consumed.
bool Presenter::HandleEvent(const XEvent& ev) {
  if (shmEvent_ < 0 || ev.type != shmEvent_) return false;
  const auto& done = reinterpret_cast<const XShmCompletionEvent&>(ev);
  for (auto& [key, img] : images_)
    if (img->xid == done.drawable) img->busy = false;
  return true;
}

void Presenter::WaitIdle(Image& img) {
  if (!img.busy) return;
  // After a round trip the server has read the image; its completion event, if it sent one (a
  // put on a window that went away sends none), is taken out of the queue.
  XSync(dpy_, False);
  struct Match {
    int type;
    Drawable drawable;
  } match{shmEvent_, img.xid};
  XEvent ev;
  // Does not block, and leaves events that do not match in the queue. A completion left behind
  // would later clear the busy mark of a newer put.
  while (XCheckIfEvent(
      dpy_, &ev,
      [](Display*, XEvent* e, XPointer arg) -> Bool {
        // A lambda passed as a C callback cannot capture, so the values to match come through arg.
        auto* m = reinterpret_cast<Match*>(arg);
        return e->type == m->type && reinterpret_cast<XShmCompletionEvent*>(e)->drawable == m->drawable;
      },
      reinterpret_cast<XPointer>(&match))) {
  }
  img.busy = false;
}

// Blanks the rectangle, then paints the windows in list order, later ones over earlier ones. It
// waits first because the server may still be reading the shared memory.
void Presenter::Compose(HWND topLevel, Image& img, const RECT& screenRect) {
  WaitIdle(img);
  XImage* out = img.image;
  const int k = scale_;
  const bool fast = fastPixels_ && out->bits_per_pixel == 32;
  // Held until the function returns, covering the store pointers and rows read below.
  gdi::GdiLock lock(gdi::GdiMutex());
  // Black where no window pixels are (a window larger than its store while it resizes).
  const RECT all{(screenRect.left - img.xRect.left) * k, (screenRect.top - img.xRect.top) * k,
                 (screenRect.right - img.xRect.left) * k, (screenRect.bottom - img.xRect.top) * k};
  const RECT blank = Intersection(all, RECT{0, 0, out->width, out->height});
  for (int dy = blank.top; dy < blank.bottom; ++dy) {
    if (fast) {
      std::memset(out->data + static_cast<std::ptrdiff_t>(dy) * out->bytes_per_line + blank.left * 4, 0,
                  static_cast<std::size_t>(blank.right - blank.left) * 4);
    } else {
      for (int dx = blank.left; dx < blank.right; ++dx) XPutPixel(out, dx, dy, opaqueBits_);
    }
  }
  for (HWND h : window::VisibleTreeBackToFront(topLevel)) {
    POINT so{};  // the window point of the store's pixel (0, 0)
    const gdi::Surface* store = gdi::WindowSurface(h, &so);
    RECT wr;
    if (!store || !window::WindowScreenRect(h, &wr)) continue;
    const int ks = store->Scale();
    RECT held{0, 0, store->Width() / ks, store->Height() / ks};
    OffsetRect(&held, so.x, so.y);
    Region visible = window::VisibleWindowRegion(h, false, false);
    for (RECT r : visible.Rects()) {
      // The rectangle is in window coordinates while it is cut to what the store holds, then in
      // screen coordinates for the cut to the requested area.
      r = Intersection(r, held);
      OffsetRect(&r, wr.left, wr.top);
      r = Intersection(r, screenRect);
      if (Empty(r)) continue;
      // Device rows and columns of the image, and where each starts in the store.
      const int x0 = (r.left - img.xRect.left) * k, width = (r.right - r.left) * k;
      const int sx0 = (r.left - wr.left - so.x) * ks;
      for (int y = r.top * k; y < r.bottom * k; ++y) {
        const int dy = y - img.xRect.top * k;
        if (dy < 0 || dy >= out->height || x0 < 0 || x0 + width > out->width) continue;
        // Maps a device row to a store row. With k 2, ks 1, wr.top 10 and so.y 0, rows 20 and 21
        // read store row 0, and 22 and 23 read row 1.
        const std::uint32_t* src = store->Row((y - (wr.top + so.y) * k) * ks / k) + sx0;
        // Same layout and same scale: the whole row is copied at once.
        if (fast && ks == k) {
          auto* dst = reinterpret_cast<std::uint32_t*>(out->data + static_cast<std::ptrdiff_t>(dy) * out->bytes_per_line) + x0;
          std::memcpy(dst, src, static_cast<std::size_t>(width) * 4);
          continue;
        }
        for (int x = 0; x < width; ++x) XPutPixel(out, x0 + x, dy, PixelOf(src[x * ks / k]));
      }
    }
  }
}

unsigned long Presenter::PixelOf(std::uint32_t p) const {
  if (fastPixels_) return p;
  unsigned long pixel = opaqueBits_;
  // Keeps the top bits of the 8-bit value and moves them under the mask. For mask 0xF800 the shift
  // is 11 and bits is 5, so 0x80 becomes 16 and lands as 0x8000.
  auto place = [&](unsigned long mask, unsigned value) {
    if (!mask) return;
    int shift = __builtin_ctzl(mask);
    int bits = __builtin_popcountl(mask);
    pixel |= (static_cast<unsigned long>(value >> (8 - std::min(bits, 8))) << shift) & mask;
  };
  place(visual_->red_mask, (p >> 16) & 0xFF);
  place(visual_->green_mask, (p >> 8) & 0xFF);
  place(visual_->blue_mask, p & 0xFF);
  return pixel;
}

// Image and window share one coordinate system, so source and destination positions are equal.
void Presenter::Put(Image& img, const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  if (img.shared) {
    // The True asks the server for the completion event that HandleEvent and WaitIdle look for.
    XShmPutImage(dpy_, img.xid, img.gc, img.image, r.left, r.top, r.left, r.top, static_cast<unsigned>(w),
                 static_cast<unsigned>(h), True);
    img.busy = true;
  } else {
    // Xlib reads the pixels during this call, so the image may be changed right after and busy
    // stays false.
    XPutImage(dpy_, img.xid, img.gc, img.image, r.left, r.top, r.left, r.top, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
  }
  // Sends the request now instead of leaving it in Xlib's output buffer.
  XFlush(dpy_);
}

}  // namespace platform::x11
