/*
 * Checks the rectangle functions, with their half-open edges and their behaviour when a result is
 * empty or not a rectangle, and the rounding of MulDiv.
 */
#include <gtest/gtest.h>

#include "platform/core/rect.h"

TEST(Rect, IntersectUnionAndSubtract) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, r{};
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  EXPECT_EQ(r, (RECT{5, 5, 10, 10}));
  RECT far{30, 30, 40, 40};
  // A failed intersection also clears r, which still held the previous result.
  EXPECT_FALSE(IntersectRect(&r, &a, &far));
  EXPECT_EQ(r, RECT{});
  EXPECT_TRUE(UnionRect(&r, &a, &b));
  EXPECT_EQ(r, (RECT{0, 0, 20, 20}));
  // This strip spans the full height of a, so what remains is again one rectangle.
  RECT left{0, 0, 4, 10};
  EXPECT_TRUE(SubtractRect(&r, &a, &left));
  EXPECT_EQ(r, (RECT{4, 0, 10, 10}));
  RECT middle{3, 3, 6, 6};
  EXPECT_TRUE(SubtractRect(&r, &a, &middle));
  EXPECT_EQ(r, a) << "a hole cannot be expressed as a rectangle; a stays whole";
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5})) << "right edge is exclusive";
  EXPECT_TRUE(PtInRect(&a, POINT{0, 9}));
}

TEST(Rect, MulDivRoundsHalfAwayFromZero) {
  struct Case { int a, b, c, want; };
  // 10 / 4 = 2.5 gives 3 and -2.5 gives -3; a zero divisor gives -1 instead of a fault.
  for (Case k : {Case{10, 1, 4, 3}, Case{-10, 1, 4, -3}, Case{7, 3, 2, 11}, Case{5, 5, 0, -1},
                 Case{100, 50, 100, 50}, Case{1, 1, 3, 0}, Case{2, 1, 3, 1}})
    EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.want) << k.a << "*" << k.b << "/" << k.c;
}
