/*
 * Draws the drag cursors pixel by pixel into a 32 by 32 picture and picks one for each drop
 * effect. MakeCursor paints the arrow, then the box, then the badge, so later shapes cover earlier
 * ones, and turns the result into a cursor. DragCursors remembers the current cursor when built
 * and puts it back when destroyed.
 */
#include "platform/shell/drag_cursors.h"

#include <cstdint>
#include <vector>

#include "platform/window/api.h"

namespace platform {
namespace {

constexpr int kSize = 32;
constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

enum class Badge { Move, Copy, Link };

class Picture {
 public:
  Picture() : pixels_(kSize * kSize, kClear) {}
  void Set(int x, int y, std::uint32_t c) {
    // Points outside the picture are dropped, so shapes may run over its edge.
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) pixels_[static_cast<std::size_t>(y * kSize + x)] = c;
  }
  // A filled rectangle with a one-pixel black border, corners inclusive.
  void Box(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, (x == x0 || x == x1 || y == y0 || y == y1) ? kBlack : kWhite);
  }
  HCURSOR Make() const {
    CursorPicture p;
    p.width = kSize;
    p.height = kSize;
    p.hotspot = POINT{0, 0};
    p.pixels = pixels_;
    return CreateCursorFromPicture(p);
  }

 private:
  std::vector<std::uint32_t> pixels_;
};

void DrawArrow(Picture& p) {
  // The head: a right triangle with its point at the hot spot.
  for (int y = 0; y <= 11; ++y)
    for (int x = 0; x <= y; ++x) p.Set(x, y, (x == 0 || x == y || y == 11) ? kBlack : kWhite);
  // The tail.
  for (int y = 11; y <= 17; ++y)
    for (int x = 4; x <= 7; ++x) p.Set(x, y, (x == 4 || x == 7 || y == 17) ? kBlack : kWhite);
  for (int x = 5; x <= 6; ++x) p.Set(x, 11, kWhite);
}

HCURSOR MakeCursor(Badge badge) {
  Picture p;
  DrawArrow(p);
  p.Box(12, 18, 25, 29);
  if (badge == Badge::Copy) {
    // One counter draws both bars of the plus: columns 15 to 22 on rows 23 and 24, and rows 20 to
    // 27 on columns 18 and 19.
    for (int i = 15; i <= 22; ++i) {
      p.Set(i, 23, kBlack);
      p.Set(i, 24, kBlack);
      p.Set(18, i + 5, kBlack);
      p.Set(19, i + 5, kBlack);
    }
  } else if (badge == Badge::Link) {
    // A bent arrow: up from the lower left, then right, with its head at the right.
    for (int y = 22; y <= 27; ++y) p.Set(15, y, kBlack);
    for (int x = 15; x <= 22; ++x) p.Set(x, 22, kBlack);
    // The head's two strokes run back from the tip at (22, 22) to (20, 20) and (20, 24).
    for (int i = 0; i <= 2; ++i) {
      p.Set(22 - i, 22 - i, kBlack);
      p.Set(22 - i, 22 + i, kBlack);
    }
  }
  return p.Make();
}

}  // namespace

DragCursors::DragCursors()
    : previous_(GetCursor()),
      none_(LoadCursor(HINSTANCE(), IDC_NO)),
      copy_(MakeCursor(Badge::Copy)),
      move_(MakeCursor(Badge::Move)),
      link_(MakeCursor(Badge::Link)) {}

DragCursors::~DragCursors() {
  // The old cursor goes back first, so that none of those destroyed below is still showing. none_
  // came from LoadCursor and is not destroyed here.
  SetCursor(previous_);
  for (HCURSOR c : {copy_, move_, link_})
    if (c) DestroyCursor(c);
}

HCURSOR DragCursors::For(DROPEFFECT effect) const {
  HCURSOR c = none_;
  // With several bits set, move wins over copy and copy over link.
  if (effect & DROPEFFECT_MOVE)
    c = move_;
  else if (effect & DROPEFFECT_COPY)
    c = copy_;
  else if (effect & DROPEFFECT_LINK)
    c = link_;
  // A badge cursor that could not be made falls back to the no-drop cursor.
  return c ? c : none_;
}

void DragCursors::Show(DROPEFFECT effect) const { SetCursor(For(effect)); }

}  // namespace platform
