// A region as a list of non-overlapping rectangles in canonical banded form: bands sorted top to
// bottom, rectangles in a band sorted left to right, touching bands with equal spans merged.
// Canonical form makes equal regions compare equal. Shared by window invalidation and drawing.
// A region of up to RectList::kInline rectangles allocates nothing.
#pragma once

#include <span>
#include <vector>

#include "platform/core/rect_list.h"
#include "platform/core/types.h"

namespace platform {

class Region {
 public:
  enum class Op { And, Or, Xor, Diff };

  Region() = default;
  explicit Region(const RECT& r);

  static Region Combine(const Region& a, const Region& b, Op op);

  // In-place forms: the result reuses the region's own storage.
  void Unite(const RECT& r) { CombineWith(r, Op::Or); }
  void Unite(const Region& r) { CombineWith(r, Op::Or); }
  void Subtract(const RECT& r) { CombineWith(r, Op::Diff); }
  void Subtract(const Region& r) { CombineWith(r, Op::Diff); }
  void Intersect(const RECT& r) { CombineWith(r, Op::And); }
  void Intersect(const Region& r) { CombineWith(r, Op::And); }
  void Offset(int dx, int dy);
  // Multiplies every coordinate by factor (at least 1).
  void Scale(int factor);
  void Clear() { rects_.clear(); }

  bool IsEmpty() const { return rects_.empty(); }
  bool Contains(POINT pt) const;
  bool Intersects(const RECT& r) const;
  // True when the region covers r completely.
  bool Covers(const RECT& r) const;
  RECT Bounds() const;
  std::span<const RECT> Rects() const { return rects_.View(); }

  friend bool operator==(const Region&, const Region&) = default;

 private:
  // a op b into out, which must not be the storage of a or b.
  static void CombineInto(const Region& a, const Region& b, Op op, std::vector<RECT>& out);
  void CombineWith(const Region& other, Op op);
  void CombineWith(const RECT& r, Op op);

  RectList rects_;
};

}  // namespace platform
