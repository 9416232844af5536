/*
 * Pure arithmetic for a scroll bar, with no window or drawing calls. ScrollState keeps range, page
 * and positions consistent, ComputeScrollGeometry turns that state and a size into pixel offsets,
 * and the ScrollGeometry methods turn the offsets into rectangles, hit parts or a position for a
 * dragged thumb. A geometry is a snapshot, so it must be computed again after the state or the
 * size changes.
 */
#include "platform/controls/scroll_geometry.h"

#include <algorithm>

namespace platform::controls {

int ScrollState::MaxPos() const {
  long long m = max_;
  // Range 0..99 with page 10 gives 90, so the last page shows 90..99. The sum is done in 64 bits
  // because page_ is unsigned and the range may span nearly all of int.
  if (page_ > 0) m = static_cast<long long>(max_) - page_ + 1;
  return static_cast<int>(std::max<long long>(m, min_));
}

int ScrollState::Clamp(int pos) const { return std::clamp(pos, min_, MaxPos()); }

int ScrollState::Set(const SCROLLINFO& si) {
  if (si.fMask & SIF_RANGE) {
    min_ = si.nMin;
    // An inverted range collapses to the single value nMin, which keeps min_ <= max_ for the
    // clamps below.
    max_ = std::max(si.nMin, si.nMax);
  }
  if (si.fMask & SIF_PAGE) page_ = si.nPage;
  // The page never exceeds the size of the range.
  const long long span = static_cast<long long>(max_) - min_ + 1;
  if (static_cast<long long>(page_) > span) page_ = static_cast<UINT>(span);
  if (si.fMask & SIF_POS) pos_ = si.nPos;
  // Both positions are clamped even when the mask leaves them out, since a new range or page can
  // strand the old ones. This must follow the range and page updates, which MaxPos reads.
  pos_ = Clamp(pos_);
  track_ = Clamp(track_);
  return pos_;
}

bool ScrollState::Get(SCROLLINFO& si) const {
  if (!(si.fMask & SIF_ALL)) return false;
  if (si.fMask & SIF_RANGE) {
    si.nMin = min_;
    si.nMax = max_;
  }
  if (si.fMask & SIF_PAGE) si.nPage = page_;
  if (si.fMask & SIF_POS) si.nPos = pos_;
  if (si.fMask & SIF_TRACKPOS) si.nTrackPos = track_;
  return true;
}

ScrollGeometry ComputeScrollGeometry(int width, int height, bool vertical, const ScrollState& s) {
  ScrollGeometry g;
  g.vertical = vertical;
  g.length = std::max(0, vertical ? height : width);
  g.thickness = std::max(0, vertical ? width : height);
  // Arrows are square; a bar shorter than two of them shares its length between them.
  g.arrow = std::min(g.thickness, g.length / 2);
  g.track_start = g.arrow;
  g.track_len = std::max(0, g.length - 2 * g.arrow);
  if (!s.CanScroll()) return g;
  const long long span = static_cast<long long>(s.Max()) - s.Min() + 1;
  // A 200 by 16 horizontal bar with range 0..99 and page 10 has a track of 168, so the thumb is
  // 168 * 10 / 100 = 16 long.
  int thumb = s.Page() > 0 ? static_cast<int>(g.track_len * static_cast<long long>(s.Page()) / span) : g.thickness;
  thumb = std::max(thumb, kMinThumbLength);
  // A track too short for the thumb leaves thumb_visible false, while the arrows already set stay
  // usable.
  if (thumb > g.track_len) return g;
  g.thumb_visible = true;
  g.thumb_len = thumb;
  const int free = g.track_len - thumb;
  const long long steps = static_cast<long long>(s.MaxPos()) - s.Min();
  // CanScroll above guarantees steps > 0. In the same example position 45 of 90 puts the thumb at
  // 16 + 45 * 152 / 90 = 92.
  g.thumb_start = g.track_start + static_cast<int>((static_cast<long long>(s.Pos()) - s.Min()) * free / steps);
  return g;
}

int ScrollGeometry::PosForThumbStart(const ScrollState& s, int start) const {
  if (!thumb_visible) return s.Pos();
  const int free = track_len - thumb_len;
  const int offset = std::clamp(start - track_start, 0, free);
  // The thumb fills the track, so there is nothing to divide by.
  if (free == 0) return s.Min();
  const long long steps = static_cast<long long>(s.MaxPos()) - s.Min();
  // Round to the nearest position, so the thumb lands where it was dropped.
  return s.Clamp(s.Min() + static_cast<int>((offset * steps + free / 2) / free));
}

ScrollHit ScrollGeometry::HitTest(POINT pt) const {
  const int along = vertical ? pt.y : pt.x;
  const int across = vertical ? pt.x : pt.y;
  if (across < 0 || across >= thickness || along < 0 || along >= length) return ScrollHit::None;
  if (along < arrow) return ScrollHit::LineUp;
  if (along >= length - arrow) return ScrollHit::LineDown;
  // Without a thumb the track is dead, but the arrows tested above still answer.
  if (!thumb_visible) return ScrollHit::None;
  if (along < thumb_start) return ScrollHit::PageUp;
  if (along < thumb_start + thumb_len) return ScrollHit::Thumb;
  return ScrollHit::PageDown;
}

RECT ScrollGeometry::Span(int from, int to) const {
  if (vertical) return RECT{0, from, thickness, to};
  return RECT{from, 0, to, thickness};
}

RECT ScrollGeometry::FirstArrow() const { return Span(0, arrow); }
RECT ScrollGeometry::SecondArrow() const { return Span(length - arrow, length); }
RECT ScrollGeometry::Thumb() const { return thumb_visible ? Span(thumb_start, thumb_start + thumb_len) : RECT{}; }
RECT ScrollGeometry::PageBefore() const {
  return Span(track_start, thumb_visible ? thumb_start : track_start + track_len);
}
RECT ScrollGeometry::PageAfter() const {
  return thumb_visible ? Span(thumb_start + thumb_len, track_start + track_len) : RECT{};
}

}  // namespace platform::controls
