// Integer division and remainder for the control's geometry and navigation, where divisors come
// from grid sizes, cell sizes and view extents that a hostile host or an odd window size can make
// zero or negative. Both truncate toward zero like the built-in operators, give 0 for a zero
// divisor, and are defined for every pair of inputs: INT_MIN / -1 saturates to INT_MAX and its
// remainder is 0.
#pragma once

#include <limits>

#include "platform/core/types.h"

constexpr LONG SafeDiv(LONG a, LONG b) {
  if (b == 0) return 0;
  if (b == -1) return a == std::numeric_limits<LONG>::min() ? std::numeric_limits<LONG>::max() : -a;
  return a / b;
}

constexpr LONG SafeMod(LONG a, LONG b) { return (b == 0 || b == -1) ? 0 : a % b; }

// How many whole cells of a size fit an extent: none when either is not positive.
constexpr LONG WholeCells(LONG extent, LONG cell) { return extent > 0 && cell > 0 ? SafeDiv(extent, cell) : 0; }
