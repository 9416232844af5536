// Division and remainder for grid and cell sizes: truncation toward zero, 0 for a zero divisor,
// and a defined answer for every pair, INT_MIN / -1 included; and the count of whole cells.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "control/safe_division.h"

namespace {

struct DivCase {
  LONG a, b, quotient, remainder;
};

const DivCase kDivisions[] = {
    {7, 2, 3, 1},
    {-7, 2, -3, -1},
    {7, -2, -3, 1},
    {-7, -2, 3, -1},
    {0, 5, 0, 0},
    {5, 0, 0, 0},
    {0, 0, 0, 0},
    {INT_MIN, 0, 0, 0},
    {INT_MIN, -1, INT_MAX, 0},  // the one quotient that does not fit saturates
    {INT_MIN + 1, -1, INT_MAX, 0},
    {INT_MAX, -1, -INT_MAX, 0},
    {-1, -1, 1, 0},
    {INT_MIN, 1, INT_MIN, 0},
    {INT_MIN, 2, INT_MIN / 2, 0},
    {INT_MIN, 3, -715827882, -2},
    {INT_MIN, INT_MIN, 1, 0},
    {INT_MIN, INT_MAX, -1, -1},
    {INT_MAX, INT_MIN, 0, INT_MAX},
    {-2, INT_MIN, 0, -2},
    {INT_MAX, INT_MAX, 1, 0},
};

TEST(SafeDivision, EveryDividendAndDivisorHasAnAnswer) {
  for (const DivCase& c : kDivisions) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(SafeDiv(c.a, c.b), c.quotient);
    EXPECT_EQ(SafeMod(c.a, c.b), c.remainder);
    // Wherever the quotient fits, the pair is the built-in one: a = q * b + r.
    if (c.b != 0 && !(c.a == INT_MIN && c.b == -1)) {
      EXPECT_EQ(static_cast<std::int64_t>(SafeDiv(c.a, c.b)) * c.b + SafeMod(c.a, c.b), c.a);
    }
  }
}

TEST(SafeDivision, WholeCellsCountsNoneForAnExtentOrCellBelowOne) {
  struct Case {
    LONG extent, cell, cells;
  };
  const Case cases[] = {
      {200, 64, 3}, {64, 64, 1}, {63, 64, 0},      {0, 64, 0},         {-13, 64, 0},     {-200, 64, 0},
      {200, 0, 0},  {200, -1, 0}, {-200, -1, 0},   {INT_MIN, -1, 0},   {INT_MAX, 1, INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(WholeCells(c.extent, c.cell), c.cells) << c.extent << " / " << c.cell;
}

}  // namespace
