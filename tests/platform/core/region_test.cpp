#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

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

namespace {

// n disjoint rectangles in one band: n rectangles in canonical form.
Region Columns(int n, int first = 0) {
  Region r;
  for (int i = first; i < first + n; ++i) r.Unite(RECT{i * 10, 0, i * 10 + 5, 5});
  return r;
}

// The rectangles listed one by one, as a reference for what a region holds.
std::vector<RECT> Listed(const Region& r) { return {r.Rects().begin(), r.Rects().end()}; }

}  // namespace

// Results are the same on both sides of the number of rectangles a region keeps inline, and when
// an operation carries a region across it either way.
TEST(Region, OperationsAcrossTheInlineLimit) {
  using Op = Region::Op;
  constexpr int kLimit = static_cast<int>(platform::RectList::kInline);
  struct Case {
    const char* name;
    int a, aFirst, b, bFirst;  // columns of a and b
    Op op;
    int want, wantFirst;  // columns of the result
  };
  const Case cases[] = {
      {"inline union stays inline", kLimit - 1, 0, 1, kLimit - 1, Op::Or, kLimit, 0},
      {"inline union goes to the heap", kLimit, 0, 1, kLimit, Op::Or, kLimit + 1, 0},
      {"two inline halves make a heap region", kLimit, 0, kLimit, kLimit, Op::Or, 2 * kLimit, 0},
      {"heap union stays on the heap", kLimit + 1, 0, 2, kLimit + 1, Op::Or, kLimit + 3, 0},
      {"heap subtract back to inline", kLimit + 2, 0, 3, 0, Op::Diff, kLimit - 1, 3},
      {"heap subtract to one", kLimit + 2, 0, kLimit + 1, 1, Op::Diff, 1, 0},
      {"heap subtract to empty", kLimit + 2, 0, kLimit + 2, 0, Op::Diff, 0, 0},
      {"heap intersect back to inline", 2 * kLimit, 0, 2, 3, Op::And, 2, 3},
      {"heap intersect heap stays on the heap", 2 * kLimit, 0, kLimit + 1, 1, Op::And, kLimit + 1, 1},
      {"heap xor heap to inline", kLimit + 1, 0, kLimit + 2, 0, Op::Xor, 1, kLimit + 1},
      {"inline xor inline to heap", kLimit, 0, 2, kLimit, Op::Xor, kLimit + 2, 0},
      {"empty with heap", 0, 0, kLimit + 1, 0, Op::Or, kLimit + 1, 0},
      {"heap with empty", kLimit + 1, 0, 0, 0, Op::Diff, kLimit + 1, 0},
      {"empty and heap", 0, 0, kLimit + 1, 0, Op::And, 0, 0},
  };
  for (const Case& k : cases) {
    const Region a = Columns(k.a, k.aFirst), b = Columns(k.b, k.bFirst), want = Columns(k.want, k.wantFirst);
    ASSERT_EQ(a.Rects().size(), static_cast<size_t>(k.a)) << k.name;
    const Region combined = Region::Combine(a, b, k.op);
    EXPECT_EQ(combined, want) << k.name;
    EXPECT_EQ(Listed(combined), Listed(want)) << k.name;
    EXPECT_EQ(combined.Rects().size(), static_cast<size_t>(k.want)) << k.name;
    EXPECT_EQ(combined.IsEmpty(), k.want == 0) << k.name;
    if (k.op == Op::Xor) continue;
    Region inPlace = a;
    if (k.op == Op::Or) inPlace.Unite(b);
    if (k.op == Op::Diff) inPlace.Subtract(b);
    if (k.op == Op::And) inPlace.Intersect(b);
    EXPECT_EQ(Listed(inPlace), Listed(want)) << k.name;
  }
}

// A region that went to the heap and came back keeps giving right answers when it grows again.
TEST(Region, ShrinksToInlineAndGrowsAgain) {
  constexpr int kLimit = static_cast<int>(platform::RectList::kInline);
  Region r = Columns(2 * kLimit);
  r.Intersect(RECT{0, 0, 15, 5});
  EXPECT_EQ(Listed(r), Listed(Columns(2)));
  r.Unite(Columns(kLimit + 1, 2));
  EXPECT_EQ(Listed(r), Listed(Columns(kLimit + 3)));
  r.Subtract(RECT{0, 0, 1000, 5});
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(r.Bounds(), RECT{});
  r.Unite(RECT{1, 2, 3, 4});
  EXPECT_EQ(Listed(r), (std::vector<RECT>{{1, 2, 3, 4}}));
}

// Copies and moves of inline, heap and empty regions: a copy is independent of its source, a
// moved-to region has the source's rectangles, a moved-from one is still usable.
TEST(Region, CopiesAndMovesOfEitherStorage) {
  constexpr int kLimit = static_cast<int>(platform::RectList::kInline);
  for (int n : {0, 1, kLimit, kLimit + 1, 3 * kLimit}) {
    const Region original = Columns(n);
    Region source = original;
    EXPECT_EQ(Listed(source), Listed(original)) << n;
    Region copy(source);
    source.Offset(1, 1);
    EXPECT_EQ(Listed(copy), Listed(original)) << n << ": the copy shares the source's rectangles";
    Region assigned = Columns(kLimit + 2, 50);
    assigned = copy;
    EXPECT_EQ(Listed(assigned), Listed(original)) << n;
    copy.Subtract(RECT{0, 0, 1000, 5});
    EXPECT_EQ(Listed(assigned), Listed(original)) << n;

    Region from = original;
    Region moved(std::move(from));
    EXPECT_EQ(Listed(moved), Listed(original)) << n;
    from.Unite(RECT{-20, -20, -10, -10});  // usable after the move
    EXPECT_TRUE(from.Contains(POINT{-15, -15})) << n;
    Region target = Columns(1);
    Region from2 = original;
    target = std::move(from2);
    EXPECT_EQ(Listed(target), Listed(original)) << n;
    from2 = Columns(2);
    EXPECT_EQ(Listed(from2), Listed(Columns(2))) << n;
  }
}

// A region of one rectangle, or of up to the inline count, keeps them in the object itself.
TEST(RectList, StaysInlineUpToItsLimitAndGoesBack) {
  using platform::RectList;
  RectList list;
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(list.OnHeap());
  for (size_t i = 0; i < RectList::kInline; ++i) {
    list.push_back(RECT{LONG(i), 0, LONG(i) + 1, 1});
    EXPECT_FALSE(list.OnHeap()) << i;
    EXPECT_EQ(list.size(), i + 1);
  }
  list.push_back(RECT{100, 0, 101, 1});
  EXPECT_TRUE(list.OnHeap());
  ASSERT_EQ(list.size(), RectList::kInline + 1);
  for (size_t i = 0; i < RectList::kInline; ++i) EXPECT_EQ(list.View()[i], (RECT{LONG(i), 0, LONG(i) + 1, 1}));
  EXPECT_EQ(list.View().back(), (RECT{100, 0, 101, 1}));

  const std::vector<RECT> one{{7, 7, 8, 8}};
  list.assign(one);
  EXPECT_FALSE(list.OnHeap());
  EXPECT_TRUE(std::ranges::equal(list.View(), one));
  RectList copy = list;
  EXPECT_FALSE(copy.OnHeap());
  EXPECT_EQ(copy, list);
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(copy == list);
}
