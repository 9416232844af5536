// The step sizes of the window thread's shares: a step sized for a target takes no longer than the target at
// the cost per item measured so far, from one item up to the largest step.
#include "host/session/step_pacer.h"

#include <gtest/gtest.h>

#include <random>

namespace host {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(StepPacer, TakesTheFirstSizeUntilAStepWasMeasured) {
  struct Case {
    std::size_t first, most, expected;
  };
  for (const Case c : {Case{16, 256, 16}, Case{300, 256, 256}, Case{0, 256, 1}, Case{5, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.first << " of at most " << c.most);
    StepPacer pace(c.first, c.most);
    EXPECT_EQ(pace.next(milliseconds(1)), c.expected);
    pace.took(0, milliseconds(50));  // nothing done: nothing learnt
    EXPECT_EQ(pace.next(milliseconds(1)), c.expected);
    EXPECT_EQ(pace.per_item_ns(), 0);
  }
}

TEST(StepPacer, SizesAStepByTheMeasuredTimePerItem) {
  StepPacer pace(16, 256);
  pace.took(100, milliseconds(1));  // 10 us an item
  struct Case {
    nanoseconds target;
    std::size_t expected;
  };
  for (const Case c : {Case{milliseconds(1), 100}, Case{microseconds(250), 25}, Case{microseconds(19), 1},
                       Case{nanoseconds(0), 1}, Case{nanoseconds(-5), 1}, Case{milliseconds(100), 256}}) {
    SCOPED_TRACE(c.target.count());
    EXPECT_EQ(pace.next(c.target), c.expected);
  }
}

TEST(StepPacer, BelievesASlowerStepAtOnceAndAFasterOneByAQuarter) {
  StepPacer pace(16, 1024);
  pace.took(100, milliseconds(1));  // 10 us an item
  pace.took(10, milliseconds(1));   // 100 us: slower, taken as it is
  EXPECT_EQ(pace.per_item_ns(), 100'000);
  EXPECT_EQ(pace.next(milliseconds(1)), 10u);
  pace.took(100, milliseconds(1));  // 10 us again: a quarter of the way there
  EXPECT_EQ(pace.per_item_ns(), 77'500);
  EXPECT_EQ(pace.next(milliseconds(1)), 12u);
  for (int i = 0; i < 40; ++i) pace.took(100, milliseconds(1));
  EXPECT_NEAR(pace.per_item_ns(), 10'000, 1);  // back where it was
  EXPECT_NEAR(double(pace.next(milliseconds(1))), 100, 1);
}

// Whatever the steps took before, the next one, at the time per item of the slowest recent step, fits in its
// target: steps that each cost what the one before cost never overrun.
TEST(StepPacer, TheNextStepFitsItsTargetAtTheLastMeasuredCost) {
  std::mt19937 random(17);
  std::uniform_int_distribution<int> cost_ns(50, 400'000);
  std::uniform_int_distribution<int> target_us(1, 5'000);
  StepPacer pace(64, 1024);
  for (int i = 0; i < 2000; ++i) {
    const nanoseconds target = microseconds(target_us(random));
    const std::size_t size = pace.next(target);
    ASSERT_GE(size, 1u);
    ASSERT_LE(size, 1024u);
    const double per_item = double(cost_ns(random));
    pace.took(size, nanoseconds(std::int64_t(per_item * double(size))));
    // At a cost no higher than the one just measured, the next step of the same target fits.
    const std::size_t again = pace.next(target);
    if (again > 1) {
      EXPECT_LE(double(again) * per_item, double(target.count()) + 1) << i;
    }
  }
}

}  // namespace
}  // namespace host
