/*
 * Checks that a handle table resolves a handle only while its object is live and only in the table
 * of its kind, and that the typed handles convert to and from each other and integers as classic
 * casts do.
 */
#include <gtest/gtest.h>

#include "platform/core/handle.h"
#include "platform/core/types.h"

using platform::HandleTable;

namespace {
struct Obj {
  int value;
};
}  // namespace

TEST(HandleTable, StaleAndForeignHandlesAreRefused) {
  HandleTable<Obj> a(platform::kKindWindow), b(platform::kKindDC);
  std::uint32_t h = a.Add(std::make_unique<Obj>(Obj{7}));
  // Zero is the null handle, so a successful Add must not return it.
  ASSERT_NE(h, 0u);
  EXPECT_EQ(a.Get(h)->value, 7);
  EXPECT_EQ(b.Get(h), nullptr) << "a handle of another kind must not resolve";
  EXPECT_EQ(a.Live(), 1u);
  EXPECT_NE(a.Remove(h), nullptr);
  EXPECT_EQ(a.Get(h), nullptr) << "a destroyed handle must not resolve";
  // A second removal of the same handle fails quietly with null and leaves the live count alone.
  EXPECT_EQ(a.Remove(h), nullptr);
  EXPECT_EQ(a.Live(), 0u);
  // The slot is reused with a new generation: the old handle still fails.
  std::uint32_t h2 = a.Add(std::make_unique<Obj>(Obj{8}));
  EXPECT_NE(h2, h);
  EXPECT_EQ(a.Get(h), nullptr);
  EXPECT_EQ(a.Get(h2)->value, 8);
  EXPECT_EQ(a.Get(0), nullptr);
  EXPECT_EQ(a.Get(0xFFFFFFFFu), nullptr);
}

TEST(Handle, ConversionsBehaveLikeClassicCasts) {
  HPEN pen(42u);
  HGDIOBJ obj = pen;  // implicit: a GDI kind passes as HGDIOBJ
  EXPECT_EQ(obj.v, 42u);
  // The way back from HGDIOBJ to a specific kind takes an explicit cast; the value is unchanged.
  HPEN back = (HPEN)obj;
  EXPECT_EQ(back, pen);
  HWND none = NULL;
  EXPECT_TRUE(!none);
  EXPECT_TRUE(none == nullptr);
  LPARAM lp = (LPARAM)HWND(5u);
  EXPECT_EQ((HWND)lp, HWND(5u));
  EXPECT_EQ((LONG)HFONT(9u), 9);
  if (pen) SUCCEED();
  else ADD_FAILURE() << "a non-zero handle must test true";
}
