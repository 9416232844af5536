/*
 * Keeps cursors in a handle table and tracks which one the pointer shows. Handles come from three
 * places: standard ids are built on first request and cached, pictures are copied into new
 * entries, and named module resources are delegated to the installed loader. The selected handle
 * and the show count live in the window manager's state, and SetCursor and ShowCursor both combine
 * the two before telling the backend which shape to display.
 */
#include "platform/window/cursor.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/window/backend.h"
#include "platform/window/constants.h"
#include "platform/window/input.h"
#include "platform/window/manager.h"

namespace platform {
namespace {

// An entry has either a nonzero standardId and no pixels, or id 0 and width * height pixels.
struct Cursor {
  int standardId = 0;
  bool shared = false;
  int width = 0;
  int height = 0;
  POINT hotspot;
  std::vector<std::uint32_t> pixels;
};

struct Cursors {
  HandleTable<Cursor> table{kKindCursor};
  std::map<int, HCURSOR> standard;
  ModuleCursorLoader moduleLoader;
  // Counts picture cursors only: CreateCursorFromPicture raises it, DestroyCursor lowers it, and
  // standard cursors never enter it.
  std::size_t owned = 0;
};

Cursors& C() {
  static Cursors c;
  return c;
}

constexpr int kStandardIds[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                32644, 32645, 32646, 32648, 32649, 32650, 32651};

// The cache makes repeated loads of one id return the same handle, so callers can compare handles.
// An id outside the list gives a null handle and adds no entry.
HCURSOR Standard(int id) {
  Cursors& c = C();
  auto it = c.standard.find(id);
  if (it != c.standard.end()) return it->second;
  bool known = false;
  for (int k : kStandardIds) known = known || k == id;
  if (!known) return HCURSOR();
  auto cur = std::make_unique<Cursor>();
  cur->standardId = id;
  cur->shared = true;
  cur->width = cur->height = 32;
  HCURSOR h(c.table.Add(std::move(cur)));
  c.standard.emplace(id, h);
  return h;
}

}  // namespace

HCURSOR CreateCursorFromPicture(const CursorPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0 || picture.width > 256 || picture.height > 256)
    return HCURSOR();
  if (picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) return HCURSOR();
  auto cur = std::make_unique<Cursor>();
  cur->width = picture.width;
  cur->height = picture.height;
  // A hot spot outside the picture moves to the nearest edge pixel: x = 20 in a 16 pixel wide
  // picture becomes 15.
  cur->hotspot = {std::clamp<LONG>(picture.hotspot.x, 0, picture.width - 1),
                  std::clamp<LONG>(picture.hotspot.y, 0, picture.height - 1)};
  // The span only borrows the caller's pixels, so they are copied to outlive this call.
  cur->pixels.assign(picture.pixels.begin(), picture.pixels.end());
  HCURSOR h(C().table.Add(std::move(cur)));
  if (h) ++C().owned;
  return h;
}

bool GetCursorInfoOf(HCURSOR cursor, CursorInfo* out) {
  Cursor* c = C().table.Get(cursor.v);
  if (!c || !out) return false;
  out->standardId = c->standardId;
  out->width = c->width;
  out->height = c->height;
  out->hotspot = c->hotspot;
  // The pointer refers to the table entry's own pixels and must not be used after DestroyCursor.
  out->pixels = c->pixels.empty() ? nullptr : c->pixels.data();
  return true;
}

ScaledCursorPicture ScaleCursorPicture(int width, int height, POINT hotspot, const std::uint32_t* pixels, int scale) {
  scale = std::clamp(scale, 1, 3);
  ScaledCursorPicture out;
  if (width <= 0 || height <= 0 || !pixels) return out;
  out.width = width * scale;
  out.height = height * scale;
  // At scale 3, hot spot 5 becomes 5 * 3 + 1 = 16, the middle of block 15 to 17. At scale 2 there
  // is no middle pixel, and 5 becomes 10, the first of its block.
  out.hotspot = POINT{hotspot.x * scale + (scale - 1) / 2, hotspot.y * scale + (scale - 1) / 2};
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels[static_cast<std::size_t>(y) * out.width + x] = pixels[static_cast<std::size_t>(y / scale) * width + x / scale];
  return out;
}

void SetModuleCursorLoader(ModuleCursorLoader loader) { C().moduleLoader = std::move(loader); }

std::size_t LiveCursorCount() { return C().owned; }

}  // namespace platform

using namespace platform;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (!name) return HCURSOR();
  if (!instance) {
    // Without a module there is nowhere to look up a string, so only an integer id packed into the
    // pointer is accepted.
    if (!IS_INTRESOURCE(name)) return HCURSOR();
    return Standard(static_cast<int>(reinterpret_cast<std::uintptr_t>(name)));
  }
  Cursors& c = C();
  return c.moduleLoader ? c.moduleLoader(instance, name) : HCURSOR();
}

HCURSOR SetCursor(HCURSOR cursor) {
  auto& s = platform::window::S();
  // Null is a valid argument meaning no cursor; a stale handle leaves the current selection alone.
  if (cursor && !C().table.Get(cursor.v)) return HCURSOR();
  HCURSOR old = s.cursor;
  if (cursor == old) return old;
  s.cursor = cursor;
  // While the show count is negative the choice is only recorded, and ShowCursor displays it once
  // the count is back at 0.
  GetBackend().SetCursorShape(s.cursorShowCount >= 0 ? cursor : HCURSOR());
  return old;
}

HCURSOR GetCursor() { return platform::window::S().cursor; }

BOOL DestroyCursor(HCURSOR cursor) {
  Cursors& c = C();
  Cursor* cur = c.table.Get(cursor.v);
  if (!cur) return FALSE;
  if (cur->shared) return TRUE;  // the standard cursors live for the whole process
  auto& s = platform::window::S();
  // Deselected before removal, so neither the state nor the backend is left with a handle to a
  // dead entry.
  if (s.cursor == cursor) SetCursor(HCURSOR());
  c.table.Remove(cursor.v);
  --c.owned;
  return TRUE;
}

// This is a counter, not a switch: two hiding calls need two showing calls to undo them.
int ShowCursor(BOOL show) {
  auto& s = platform::window::S();
  s.cursorShowCount += show ? 1 : -1;
  GetBackend().SetCursorShape(s.cursorShowCount >= 0 ? s.cursor : HCURSOR());
  return s.cursorShowCount;
}
