// Scroll-bar state and geometry: range, page, position and track position as SetScrollInfo keeps
// them, and the arrows, page areas and thumb of a bar of a given size, with hit testing and the
// position a dragged thumb stands for. Painting and input of the scroll-bar control use only these.
#pragma once

#include "platform/controls/defs.h"

namespace platform::controls {

class ScrollState {
 public:
  // Applies the members that fMask names and clamps: the page to the range's size, the position
  // to [nMin, MaxPos()]. Returns the position afterwards.
  int Set(const SCROLLINFO& si);
  // Fills the members that si.fMask names; false when the mask names none.
  bool Get(SCROLLINFO& si) const;

  int Min() const { return min_; }
  int Max() const { return max_; }
  UINT Page() const { return page_; }
  int Pos() const { return pos_; }
  int TrackPos() const { return track_; }
  void SetTrackPos(int pos) { track_ = Clamp(pos); }
  // The largest position: nMax - nPage + 1 with a page, nMax without one (never below nMin).
  int MaxPos() const;
  // True when the range allows movement at all.
  bool CanScroll() const { return MaxPos() > min_; }
  int Clamp(int pos) const;

 private:
  int min_ = 0;
  int max_ = 0;
  UINT page_ = 0;
  int pos_ = 0;
  int track_ = 0;
};

enum class ScrollHit { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// Offsets along the bar's long axis, from the bar's start (left or top).
struct ScrollGeometry {
  bool vertical = false;
  int length = 0;     // the bar's long side
  int thickness = 0;  // the bar's short side
  int arrow = 0;      // length of each arrow button
  int track_start = 0;
  int track_len = 0;
  bool thumb_visible = false;
  int thumb_start = 0;
  int thumb_len = 0;

  ScrollHit HitTest(POINT pt) const;
  // Rectangles in the bar's client coordinates.
  RECT FirstArrow() const;
  RECT SecondArrow() const;
  RECT Thumb() const;
  RECT PageBefore() const;
  RECT PageAfter() const;
  // Position for the thumb's leading edge at `thumb_start`, clamped to the track.
  int PosForThumbStart(const ScrollState& s, int thumb_start) const;

 private:
  RECT Span(int from, int to) const;
};

// The smallest thumb that can be grabbed.
inline constexpr int kMinThumbLength = 8;

ScrollGeometry ComputeScrollGeometry(int width, int height, bool vertical, const ScrollState& s);

}  // namespace platform::controls
