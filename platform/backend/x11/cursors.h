// X cursors for the platform's cursor handles: the standard shapes from the cursor font, cursors
// made from pictures as ARGB cursors (Xcursor) or, where the server has no ARGB cursors, as
// two-colour pixmap cursors; and an invisible cursor for a hidden one. On a display of a scale,
// pictures are shown at scale times their size.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/types.h"

namespace platform::x11 {

class CursorCache {
 public:
  CursorCache(Display* dpy, Window root, int scale = 1);
  ~CursorCache();
  CursorCache(const CursorCache&) = delete;
  CursorCache& operator=(const CursorCache&) = delete;

  // The X cursor of a handle; the arrow for a bad handle. A picture cursor whose handle was
  // destroyed and reused is made anew.
  Cursor Get(HCURSOR cursor);
  Cursor Invisible();

 private:
  struct Entry {
    Cursor xcursor = 0;
    int standardId = 0;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
  };
  Cursor Standard(int id);
  Cursor FromPicture(int width, int height, POINT hotspot, const std::uint32_t* pixels);

  Display* dpy_;
  Window root_;
  int scale_;
  std::unordered_map<std::uint32_t, Entry> entries_;
  std::unordered_map<int, Cursor> standard_;
  Cursor invisible_ = 0;
};

}  // namespace platform::x11
