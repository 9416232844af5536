/*
 * Exercises global memory blocks through their whole life: allocate, lock, resize, free, and the
 * answers given for handles that are not live. Each test runs on a fixture that compares the
 * number of live blocks at the end with the number at the start, so a block left unfreed fails the
 * test even when its own checks pass. Where a return value alone is ambiguous, the last error is
 * read straight after the call, before another call can overwrite it.
 */
#include "platform/shell/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "platform/core/last_error.h"

namespace {

class GlobalMemoryTest : public ::testing::Test {
 protected:
  // Counting before the test body runs means blocks held by earlier code do not matter, only the
  // difference made by this test.
  GlobalMemoryTest() : live_(platform::LiveGlobalCount()) {}
  ~GlobalMemoryTest() override { EXPECT_EQ(platform::LiveGlobalCount(), live_) << "leaked global blocks"; }
  std::size_t live_;
};

TEST_F(GlobalMemoryTest, AllocLockUnlockFree) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, 21);
  ASSERT_TRUE(h);
  EXPECT_EQ(GlobalSize(h), 21u);
  EXPECT_EQ(platform::LiveGlobalCount(), live_ + 1);
  // Equality, not a mask: the lock count in the low bits must be zero, and the moveable and
  // zero-init flags are not reported back.
  EXPECT_EQ(GlobalFlags(h), GMEM_DDESHARE);

  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(p[i], 0) << i;
  EXPECT_EQ(GlobalLock(h), p);  // a second lock, same bytes
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_EQ(GlobalHandle(p), h);

  EXPECT_TRUE(GlobalUnlock(h));  // still locked once
  // A marker value, so that NO_ERROR below proves the unlock wrote it. FALSE has two meanings
  // here: with NO_ERROR the last lock was released, with ERROR_NOT_LOCKED there was none to
  // release.
  SetLastError(12345);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), NO_ERROR);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

  EXPECT_EQ(GlobalFree(h), HGLOBAL());
  EXPECT_EQ(platform::LiveGlobalCount(), live_);
}

TEST_F(GlobalMemoryTest, StaleAndForeignHandlesFailSoftly) {
  HGLOBAL h = GlobalAlloc(GHND, 8);
  ASSERT_EQ(GlobalFree(h), HGLOBAL());
  // The freed handle, null, an invented value, and the freed handle with one bit changed must all
  // fail alike.
  for (HGLOBAL bad : {h, HGLOBAL(), HGLOBAL(0x12345678u), HGLOBAL(h.v ^ (1u << 30))}) {
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalFlags(bad), GMEM_INVALID_HANDLE);
    EXPECT_FALSE(GlobalUnlock(bad));
    EXPECT_EQ(GlobalReAlloc(bad, 16, GHND), HGLOBAL());
    EXPECT_EQ(GlobalFree(bad), bad);  // a failed free answers the handle
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  // A slot used again carries a new generation: the old handle still fails.
  HGLOBAL again = GlobalAlloc(GHND, 8);
  EXPECT_NE(again, h);
  EXPECT_EQ(GlobalSize(h), 0u);
  GlobalFree(again);
  EXPECT_EQ(GlobalHandle(nullptr), HGLOBAL());
}

TEST_F(GlobalMemoryTest, ReAllocKeepsContentsAndZeroesTheGrowth) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, 21);
  ASSERT_TRUE(h);
  std::vector<unsigned char> expected(21);
  std::iota(expected.begin(), expected.end(), 1);
  std::memcpy(GlobalLock(h), expected.data(), expected.size());
  GlobalUnlock(h);

  // Grown a few bytes at a time, as a file list is built, then once by a lot.
  for (std::size_t size : {32u, 45u, 46u, 1000u, 100000u}) {
    // The handle must stay the same although the bytes may move, so the pointer is fetched by a
    // new lock after each resize.
    ASSERT_EQ(GlobalReAlloc(h, size, GMEM_MOVEABLE | GMEM_ZEROINIT), h) << size;
    ASSERT_EQ(GlobalSize(h), size);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, expected.data(), expected.size()), 0) << size;
    for (std::size_t i = expected.size(); i < size; ++i) ASSERT_EQ(p[i], 0) << "byte " << i << " of " << size;
    p[size - 1] = 0xEE;  // must not survive a shrink and a regrowth
    GlobalUnlock(h);
    // At size 32, byte 31 holds 0xEE; shrinking to 31 drops it and growing to 32 must give zero
    // there. The next round also relies on this, as it expects zeroes from byte 21 on.
    ASSERT_EQ(GlobalReAlloc(h, size - 1, GMEM_MOVEABLE), h);
    ASSERT_EQ(GlobalReAlloc(h, size, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(static_cast<unsigned char*>(GlobalLock(h))[size - 1], 0);
    GlobalUnlock(h);
  }
  // Shrinking keeps the prefix.
  ASSERT_EQ(GlobalReAlloc(h, 5, GMEM_MOVEABLE), h);
  EXPECT_EQ(GlobalSize(h), 5u);
  EXPECT_EQ(std::memcmp(GlobalLock(h), expected.data(), 5), 0);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(GlobalMemoryTest, LockedBlocksDoNotMove) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  SetLastError(0);
  EXPECT_EQ(GlobalReAlloc(h, 1 << 20, GHND), HGLOBAL());
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(GlobalSize(h), 16u);  // unchanged
  // One lock is still held here. The next line adds a second and expects the same address, so two
  // unlocks are needed before growth can succeed.
  EXPECT_EQ(GlobalReAlloc(h, 8, GHND), h);  // shrinking in place is fine
  EXPECT_EQ(GlobalLock(h), p);
  GlobalUnlock(h);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalReAlloc(h, 1 << 20, GHND), h);
  GlobalFree(h);

  // A fixed block only moves when the caller allows it.
  HGLOBAL f = GlobalAlloc(GPTR, 16);
  EXPECT_EQ(GlobalFlags(f) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalReAlloc(f, 1 << 20, GMEM_ZEROINIT), HGLOBAL());
  EXPECT_EQ(GlobalReAlloc(f, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT), f);
  GlobalFree(f);
}

TEST_F(GlobalMemoryTest, RefusesWhatCannotBeHad) {
  SetLastError(0);
  EXPECT_EQ(GlobalAlloc(GHND, std::size_t{1} << 40), HGLOBAL());
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(GlobalAlloc(0x80000000u, 4), HGLOBAL());
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  HGLOBAL h = GlobalAlloc(GHND, 4);
  // A failed resize leaves the old block alive and owned by the caller, so it still has to be
  // freed below.
  EXPECT_EQ(GlobalReAlloc(h, std::size_t{1} << 40, GHND), HGLOBAL());
  EXPECT_EQ(GlobalSize(h), 4u);
  // A zero-sized block is a real block.
  HGLOBAL empty = GlobalAlloc(GHND, 0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(GlobalSize(empty), 0u);
  GlobalFree(empty);
  GlobalFree(h);
}

}  // namespace
