// The value model of the up-down control: range (its ends may be given in either order), position,
// wrapping and the acceleration table that chooses the step from the seconds a button is held.
#pragma once

#include <span>
#include <vector>

#include "platform/controls/defs.h"

namespace platform::controls {

class UpDownModel {
 public:
  UpDownModel();

  // As UDM_SETRANGE: `lower` is the value at the bottom (left), `upper` at the top (right).
  void SetRange(int lower, int upper);
  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  int Pos() const { return pos_; }
  // Clamps into the range; returns the previous position.
  int SetPos(int pos);
  void SetWrap(bool wrap) { wrap_ = wrap; }
  void SetAccel(std::span<const UDACCEL> accel);
  const std::vector<UDACCEL>& Accel() const { return accel_; }

  // Increment for a button held for `seconds` (the entry with the largest nSec not above it).
  int IncrementAt(double seconds) const;
  // Signed change for one step towards `upper` (up) or `lower` (down) after `seconds`; 0 when the
  // position cannot move.
  int Delta(bool up, double seconds) const;
  // The position `delta` leads to, clamped or wrapped.
  int Apply(int delta) const;

 private:
  int Low() const { return lower_ < upper_ ? lower_ : upper_; }
  int High() const { return lower_ < upper_ ? upper_ : lower_; }

  int lower_ = 100;
  int upper_ = 0;
  int pos_ = 0;
  bool wrap_ = false;
  std::vector<UDACCEL> accel_;
};

}  // namespace platform::controls
