/*
 * Delta picks a signed step, Apply turns it into a target position, and SetPos stores that. The
 * first two change nothing, so a caller can alter or drop a step in between. SetRange and SetPos
 * both clamp, which keeps pos_ inside the range.
 */
#include "platform/controls/updown_model.h"

#include <algorithm>

namespace platform::controls {

// The classic default steps: 1 at first, 5 after two seconds, 20 after five.
UpDownModel::UpDownModel() : accel_{{0, 1}, {2, 5}, {5, 20}} {}

void UpDownModel::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  pos_ = std::clamp(pos_, Low(), High());
}

int UpDownModel::SetPos(int pos) {
  const int old = pos_;
  pos_ = std::clamp(pos, Low(), High());
  return old;
}

void UpDownModel::SetAccel(std::span<const UDACCEL> accel) {
  accel_.assign(accel.begin(), accel.end());
  // The stable order lets the later of two entries with equal nSec win in IncrementAt.
  std::stable_sort(accel_.begin(), accel_.end(), [](const UDACCEL& a, const UDACCEL& b) { return a.nSec < b.nSec; });
}

int UpDownModel::IncrementAt(double seconds) const {
  int inc = accel_.empty() ? 1 : static_cast<int>(accel_.front().nInc);
  for (const UDACCEL& a : accel_)
    if (static_cast<double>(a.nSec) <= seconds) inc = static_cast<int>(a.nInc);
  return inc;
}

int UpDownModel::Delta(bool up, double seconds) const {
  if (lower_ == upper_) return 0;
  const int inc = IncrementAt(seconds);
  // Up moves towards `upper`, whichever end that is.
  const bool increasing = (upper_ > lower_) == up;
  const int delta = increasing ? inc : -inc;
  // Without wrapping, a position already at the end it would move towards yields no step.
  if (!wrap_ && ((delta > 0 && pos_ >= High()) || (delta < 0 && pos_ <= Low()))) return 0;
  return delta;
}

int UpDownModel::Apply(int delta) const {
  // Widened so that a large delta cannot overflow int.
  const long long next = static_cast<long long>(pos_) + delta;
  // Wrapping lands on the opposite end and drops the excess: in 0..100, 98 plus 5 gives 0.
  if (next > High()) return wrap_ ? Low() : High();
  if (next < Low()) return wrap_ ? High() : Low();
  return static_cast<int>(next);
}

}  // namespace platform::controls
