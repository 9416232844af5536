#include <gtest/gtest.h>

#include <random>

#include "platform/core/region.h"

using platform::Region;

namespace {
// Reference: a boolean grid.
bool In(const Region& r, int x, int y) { return r.Contains(POINT{x, y}); }
}  // namespace

TEST(Region, OperationsMatchAPixelGrid) {
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> c(0, 24);
  for (int round = 0; round < 200; ++round) {
    Region a, b;
    for (int i = 0; i < 3; ++i) {
      int l = c(rng), t = c(rng);
      a.Unite(RECT{l, t, l + c(rng) / 2 + 1, t + c(rng) / 2 + 1});
      l = c(rng), t = c(rng);
      b.Unite(RECT{l, t, l + c(rng) / 2 + 1, t + c(rng) / 2 + 1});
    }
    for (auto op : {Region::Op::And, Region::Op::Or, Region::Op::Xor, Region::Op::Diff}) {
      Region r = Region::Combine(a, b, op);
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
          bool pa = In(a, x, y), pb = In(b, x, y);
          bool want = op == Region::Op::And ? (pa && pb) : op == Region::Op::Or ? (pa || pb)
                    : op == Region::Op::Xor ? (pa != pb) : (pa && !pb);
          ASSERT_EQ(In(r, x, y), want) << "round " << round << " at " << x << "," << y;
        }
      // Rectangles never overlap.
      const auto& rs = r.Rects();
      for (size_t i = 0; i < rs.size(); ++i)
        for (size_t j = i + 1; j < rs.size(); ++j) {
          RECT o{std::max(rs[i].left, rs[j].left), std::max(rs[i].top, rs[j].top),
                 std::min(rs[i].right, rs[j].right), std::min(rs[i].bottom, rs[j].bottom)};
          ASSERT_TRUE(o.right <= o.left || o.bottom <= o.top);
        }
    }
  }
}

// The in-place forms give what Combine gives, also when a region is combined with itself or with
// an empty one, and reuse of their storage never leaks a previous result into the next.
TEST(Region, InPlaceOperationsMatchCombine) {
  std::mt19937 rng(2);
  std::uniform_int_distribution<int> c(0, 30);
  auto random = [&](int n) {
    Region r;
    for (int i = 0; i < n; ++i) {
      int l = c(rng), t = c(rng);
      r.Unite(RECT{l, t, l + c(rng) / 3 + 1, t + c(rng) / 3 + 1});
    }
    return r;
  };
  using Op = Region::Op;
  for (int round = 0; round < 100; ++round) {
    const Region a = random(round % 4), b = random((round / 4) % 4);  // 0 rectangles: empty
    const RECT r = b.IsEmpty() ? RECT{} : b.Rects().front();
    struct Case {
      Op op;
      void (Region::*withRegion)(const Region&);
      void (Region::*withRect)(const RECT&);
    };
    const Case cases[] = {{Op::Or, &Region::Unite, &Region::Unite},
                          {Op::Diff, &Region::Subtract, &Region::Subtract},
                          {Op::And, &Region::Intersect, &Region::Intersect}};
    for (const Case& k : cases) {
      Region x = a;
      (x.*k.withRegion)(b);
      ASSERT_EQ(x, Region::Combine(a, b, k.op)) << "round " << round;
      Region y = a;
      (y.*k.withRect)(r);
      ASSERT_EQ(y, Region::Combine(a, Region(r), k.op)) << "round " << round;
      Region self = a;
      (self.*k.withRegion)(self);
      ASSERT_EQ(self, Region::Combine(a, a, k.op)) << "round " << round;
    }
  }
}

TEST(Region, CanonicalFormMakesEqualRegionsEqual) {
  Region a(RECT{0, 0, 10, 10});
  Region b(RECT{0, 0, 10, 5});
  b.Unite(RECT{0, 5, 10, 10});
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.Rects().size(), 1u);
  b.Subtract(RECT{0, 0, 10, 10});
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.Bounds(), RECT{});
}

TEST(Region, BoundsCoversAndOffset) {
  Region r(RECT{0, 0, 4, 4});
  r.Unite(RECT{10, 10, 12, 12});
  EXPECT_EQ(r.Bounds(), (RECT{0, 0, 12, 12}));
  EXPECT_TRUE(r.Intersects(RECT{3, 3, 5, 5}));
  EXPECT_FALSE(r.Intersects(RECT{5, 5, 9, 9}));
  EXPECT_TRUE(r.Covers(RECT{1, 1, 3, 3}));
  EXPECT_FALSE(r.Covers(RECT{1, 1, 6, 3}));
  r.Offset(5, -1);
  EXPECT_EQ(r.Bounds(), (RECT{5, -1, 17, 11}));
}
