// The tree behind the item list for the insertion orders hosts produce: display order, positions
// by entry id, lookups in any order and the tree's own bookkeeping after every insertion and
// deletion, and the number of host comparisons each order costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string_view>

#include "tests/model/list_fixture.h"
#include "tests/model/tree_invariants.h"

namespace mosaro::test {
namespace {

struct InsertionOrder {
  const char* what;
  std::vector<int> (*keys)(int n);  // key of the entry inserted i-th
  bool distinct;
};

std::vector<int> Sorted(int n) {
  std::vector<int> k(static_cast<std::size_t>(n));
  std::iota(k.begin(), k.end(), 0);
  return k;
}

const InsertionOrder kOrders[] = {
    {"sorted", Sorted, true},
    {"reversed", [](int n) { std::vector<int> k = Sorted(n); std::reverse(k.begin(), k.end()); return k; }, true},
    {"random", [](int n) { std::vector<int> k = Sorted(n); std::shuffle(k.begin(), k.end(), std::mt19937(5)); return k; }, true},
    {"outside in", [](int n) {  // smallest, largest, next smallest, next largest, ...
       std::vector<int> k(static_cast<std::size_t>(n));
       for (int i = 0; i < n; ++i) k[static_cast<std::size_t>(i)] = i % 2 ? n - 1 - i / 2 : i / 2;
       return k;
     }, true},
    {"sorted with runs longer than a chain", [](int n) {
       std::vector<int> k = Sorted(n);
       for (int& key : k) key /= 40;
       return k;
     }, false},
    {"reversed with runs longer than a chain", [](int n) {
       std::vector<int> k = Sorted(n);
       for (int& key : k) key = (n - key) / 40;
       return k;
     }, false},
    {"outside in, three of each key", [](int n) {
       std::vector<int> k(static_cast<std::size_t>(n));
       for (int i = 0; i < n; ++i) k[static_cast<std::size_t>(i)] = (i % 2 ? n - 1 - i / 2 : i / 2) / 3;
       return k;
     }, false},
    {"outside in, one key for the middle half", [](int n) {
       std::vector<int> k(static_cast<std::size_t>(n));
       for (int i = 0; i < n; ++i) k[static_cast<std::size_t>(i)] = std::clamp(i % 2 ? n - 1 - i / 2 : i / 2, n / 4, 3 * n / 4);
       return k;
     }, false},
    {"all equal", [](int n) { return std::vector<int>(static_cast<std::size_t>(n), 3); }, false},
    {"few distinct", [](int n) {
       std::vector<int> k(static_cast<std::size_t>(n));
       std::mt19937 rng(9);
       for (int& key : k) key = static_cast<int>(rng() % 4);
       return k;
     }, false},
};

std::vector<LONG> Ids(int n) {
  std::vector<LONG> ids(static_cast<std::size_t>(n));
  std::iota(ids.begin(), ids.end(), 0);
  return ids;
}

::testing::AssertionResult MatchesReference(KeyedList& k, const std::vector<LONG>& expected, std::mt19937& rng) {
  if (k.Order() != expected) return ::testing::AssertionFailure() << "display order differs";
  // Lookups in any order, not only the walk from the first position.
  for (int probe = 0; probe < 8 && !expected.empty(); ++probe) {
    const LONG pos = static_cast<LONG>(rng() % expected.size());
    ListItem* item = k.list.GetItem(pos);
    if (!item || item->m_iEntry != expected[static_cast<std::size_t>(pos)])
      return ::testing::AssertionFailure() << "wrong item at position " << pos;
  }
  for (std::size_t pos = 0; pos < expected.size(); ++pos) {
    if (k.list.PositionOfEntry(expected[pos]) != static_cast<LONG>(pos))
      return ::testing::AssertionFailure() << "entry " << expected[pos] << " not found at " << pos;
  }
  return StructureIsSound(k.list, [&](LONG id) { return k.keys[static_cast<std::size_t>(id)]; });
}

TEST(ItemListStructure, EveryInsertionAndDeletionOfEachOrderKeepsTheTreeSound) {
  const int n = 300;
  for (const InsertionOrder& order : kOrders) {
    SCOPED_TRACE(order.what);
    KeyedList k(n);
    k.host.SetRecording(false);
    std::mt19937 rng(3);
    const std::vector<int> keys = order.keys(n);
    for (int i = 0; i < n; ++i) {
      k.Insert({i}, {keys[static_cast<std::size_t>(i)]});
      ASSERT_TRUE(MatchesReference(k, k.Expected(), rng)) << "after insertion " << i;
    }
    std::vector<LONG> expected = k.Expected();
    while (!expected.empty()) {
      const LONG pos = static_cast<LONG>(rng() % expected.size());
      ASSERT_EQ(k.list.DeleteAt(pos), 1);
      expected.erase(expected.begin() + pos);
      ASSERT_TRUE(MatchesReference(k, expected, rng)) << expected.size() << " left";
    }
    EXPECT_EQ(k.list.m_pRoot, nullptr);
  }
}

TEST(ItemListStructure, ComparisonsPerInsertionStayNearLog2N) {
  const int n = 4096;
  const double log2n = std::log2(static_cast<double>(n));
  for (const InsertionOrder& order : kOrders) {
    KeyedList k(n);
    k.host.SetRecording(false);
    k.Insert(Ids(n), order.keys(n));
    const double perInsertion = static_cast<double>(k.host.CountOf(HostOp::CompareEntries)) / n;
    // Distinct keys: one comparison per level of a balanced tree. Equal keys: the search passes
    // the closed chains' heads only.
    const double bound = order.distinct ? 1.1 * log2n : std::log2(static_cast<double>(n) / CItemList::kChainCap) + 2;
    EXPECT_LE(perInsertion, bound) << order.what;
    if (std::string_view(order.what) == "all equal") {  // one comparison with the run's last head each
      EXPECT_EQ(k.host.CountOf(HostOp::CompareEntries), static_cast<std::size_t>(n - 1));
    }
    EXPECT_EQ(k.Order(), k.Expected()) << order.what;
  }
}

TEST(ItemListStructure, AllEqualItemsFillChainsToTheirCapInInsertionOrder) {
  const int n = 3 * CItemList::kChainCap + 5;
  KeyedList k(n + 1);
  k.Insert(Ids(n), std::vector<int>(static_cast<std::size_t>(n), 0));
  EXPECT_EQ(k.Order(), Ids(n));
  // The first items joined the root's chain until it was full.
  ASSERT_NE(k.list.m_pRoot, nullptr);
  EXPECT_EQ(k.list.m_pRoot->m_pItem->m_iEntry, 0);
  EXPECT_EQ(k.list.m_pRoot->m_iChain, CItemList::kChainCap);
  EXPECT_EQ(k.list.m_pRoot->m_bClosed, 1);
  EXPECT_TRUE(StructureIsSound(k.list, [](LONG) { return 0; }));
  // Deleting from the first chain does not reopen it: a later equal item still goes last.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(k.list.DeleteAt(1), 1);
  k.Insert({n}, {0});
  std::vector<LONG> expected = Ids(n + 1);
  expected.erase(expected.begin() + 1, expected.begin() + 6);
  EXPECT_EQ(k.Order(), expected);
  EXPECT_TRUE(StructureIsSound(k.list, [](LONG) { return 0; }));
}

TEST(ItemListStructure, AnEntryListedTwiceIsFoundAtItsLaterPosition) {
  struct Case {
    const char* what;
    std::vector<LONG> deletions;  // positions, one after the other
    std::vector<LONG> order;      // then expected
    LONG position;                // of entry 3
  };
  // Entries 7, 3, 3, 5 in display order: entry 3 twice, compared equal to itself.
  const Case cases[] = {
      {"both there", {}, {7, 3, 3, 5}, 2},
      {"later one deleted", {2}, {7, 3, 5}, 1},
      {"earlier one deleted", {1}, {7, 3, 5}, 1},
      {"both deleted", {1, 1}, {7, 5}, -1},
  };
  for (const Case& c : cases) {
    KeyedList k(8);
    k.Insert({3, 5, 3, 7}, {1, 2, 1, 0});
    for (LONG pos : c.deletions) ASSERT_EQ(k.list.DeleteAt(pos), 1) << c.what;
    EXPECT_EQ(k.Order(), c.order) << c.what;
    EXPECT_EQ(k.list.PositionOfEntry(3), c.position) << c.what;
    EXPECT_EQ(k.list.PositionOfEntry(5), static_cast<LONG>(c.order.size()) - 1) << c.what;
  }
}

TEST(ItemListStructure, PositionsComeFromTheTreeWithoutRebuildingAfterEachChange) {
  // A host that shows a batch after every insertion and deletion: the list asks for the list
  // size once per change, and every lookup after it is answered from the tree.
  KeyedList k(64);
  k.host.SetRecording(false);
  std::mt19937 rng(1);
  std::vector<int> keys = Sorted(64);
  std::shuffle(keys.begin(), keys.end(), rng);
  for (int i = 0; i < 64; ++i) {
    k.Insert({i}, {keys[static_cast<std::size_t>(i)]});
    for (LONG pos = 0; pos < k.list.m_iItemCount; ++pos) ASSERT_NE(k.list.GetItem(pos), nullptr);
  }
  EXPECT_EQ(k.host.CountOf(HostOp::GetListSize), 64u);
  EXPECT_EQ(k.list.m_ppItems, nullptr);
  EXPECT_EQ(k.Order(), k.Expected());
}

}  // namespace
}  // namespace mosaro::test
