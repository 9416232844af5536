#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

#include "tests/model/list_fixture.h"
#include "tests/support/address_checked.h"

namespace mosaro::test {
namespace {

// Ids ascend from 0, so when they are inserted as given, id order is also insertion order and ties
// are easy to predict.
std::vector<LONG> Ids(LONG n) {
  std::vector<LONG> ids(static_cast<std::size_t>(n));
  std::iota(ids.begin(), ids.end(), 0);
  return ids;
}

// The key maker is a plain function pointer, so the lambdas in the table must not capture
// anything.
struct OrderCase {
  const char* what;
  std::vector<int> (*keys)(int n);
};

// "few distinct" cycles through 0, 1, 2. "outside in" gives 0, 3, 2, 1 for n = 4, but 0, 4, 2, 2,
// 4 for n = 5, so odd sizes bring ties as well.
const OrderCase kOrderCases[] = {
    {"ascending", [](int n) { std::vector<int> k(n); std::iota(k.begin(), k.end(), 0); return k; }},
    {"descending", [](int n) { std::vector<int> k(n); std::iota(k.rbegin(), k.rend(), 0); return k; }},
    {"all equal", [](int n) { return std::vector<int>(n, 7); }},
    {"few distinct", [](int n) { std::vector<int> k(n); for (int i = 0; i < n; ++i) k[i] = (i * 7) % 3; return k; }},
    {"outside in", [](int n) { std::vector<int> k(n); for (int i = 0; i < n; ++i) k[i] = i % 2 ? n - i : i; return k; }},
    {"shuffled", [](int n) {
       std::vector<int> k(n);
       std::iota(k.begin(), k.end(), 0);
       // Seeding with n gives the same shuffle on every run.
       std::shuffle(k.begin(), k.end(), std::mt19937(n));
       return k;
     }},
};

TEST(ItemList, InsertionOrdersGiveTheHostsOrder) {
  for (const OrderCase& c : kOrderCases) {
    for (int n : {1, 2, 3, 5, 8, 50, 400}) {
      KeyedList k(n);
      k.Insert(Ids(n), c.keys(n));
      EXPECT_EQ(k.Order(), k.Expected()) << c.what << " n=" << n;
      EXPECT_TRUE(TreeIsSound(k.list)) << c.what << " n=" << n;
      EXPECT_TRUE(k.host.Violations().empty()) << k.host.ViolationText();
    }
  }
}

TEST(ItemList, EqualEntriesFollowEachOtherInInsertionOrder) {
  KeyedList k(6);
  // Key 1 belongs to entry 3, key 3 to entries 1 and 5, key 5 to entries 0, 2 and 4; within a key
  // the earlier insertion comes first.
  k.Insert({0, 1, 2, 3, 4, 5}, {5, 3, 5, 1, 5, 3});
  EXPECT_EQ(k.Order(), (std::vector<LONG>{3, 1, 5, 0, 2, 4}));
  // Deleting the first of the equal items leaves the next one in its place.
  ASSERT_EQ(k.list.DeleteAt(3), 1);
  EXPECT_EQ(k.Order(), (std::vector<LONG>{3, 1, 5, 2, 4}));
  // Position 1 is entry 1, the first of the two with key 3, so entry 5 moves up into its place.
  ASSERT_EQ(k.list.DeleteAt(1), 1);
  EXPECT_EQ(k.Order(), (std::vector<LONG>{3, 5, 2, 4}));
  // A later equal item still goes to the end of its chain.
  k.Insert({0}, {5});
  EXPECT_EQ(k.Order(), (std::vector<LONG>{3, 5, 2, 4, 0}));
  EXPECT_TRUE(TreeIsSound(k.list));
}

TEST(ItemList, HostThatNeverWritesTheResultGetsInsertionOrder) {
  KeyedList k(5);
  k.host.SetCompare(SortKey::None);
  // Five insertions cost four comparisons: the first item has nothing to be compared with, and
  // each later one ties with the single node already there and joins its chain.
  k.Insert({3, 1, 4, 0, 2}, {0, 0, 0, 0, 0});
  EXPECT_EQ(k.Order(), (std::vector<LONG>{3, 1, 4, 0, 2}));
  // Every comparison still went out with the result preset to 0.
  EXPECT_EQ(k.host.CountOf(HostOp::CompareEntries), 4u);
  EXPECT_TRUE(k.host.Violations().empty()) << k.host.ViolationText();
}

TEST(ItemList, WithoutAComparisonHostItemsKeepInsertionOrder) {
  CItemList list;
  // With no host to compare them, the items count as equal and stay in the order they came.
  for (LONG id : {4, 2, 9}) ASSERT_NE(list.AddItem(id), nullptr);
  std::vector<LONG> order;
  for (LONG pos = 0; pos < 3; ++pos) order.push_back(list.GetItem(pos)->m_iEntry);
  EXPECT_EQ(order, (std::vector<LONG>{4, 2, 9}));
  // Without a host the map has as many slots as items.
  EXPECT_EQ(list.PositionOfEntry(2), 1);
  // Entry 4 is in the list at position 0, but three slots cover only ids 0 to 2.
  EXPECT_EQ(list.PositionOfEntry(4), -1);
}

// Every sequence of n keys from {0..n-1} for n up to 5 (every tree shape, with every pattern of
// equal items), then deletion at every position, compared with a plain list.
TEST(ItemList, DeletionAtEveryPositionOfEveryShape) {
  for (int n = 1; n <= 5; ++n) {
    int total = 1;
    // There are n to the power n key sequences, 3125 of them for n = 5.
    for (int i = 0; i < n; ++i) total *= n;
    for (int code = 0; code < total; ++code) {
      std::vector<int> keys(n);
      // Reads code as a number in base n, lowest digit first: n = 3 and code = 5 give the keys 2,
      // 1, 0.
      for (int i = 0, c = code; i < n; ++i, c /= n) keys[i] = c % n;
      for (int pos = 0; pos < n; ++pos) {
        // Each position starts from a freshly built list, so every deletion meets the undisturbed
        // tree shape.
        KeyedList k(n);
        k.Insert(Ids(n), keys);
        std::vector<LONG> expected = k.Expected();
        ASSERT_EQ(k.Order(), expected);
        ASSERT_EQ(k.list.DeleteAt(pos), 1);
        // Remembered before the erase below, because the same entry is inserted again afterwards.
        LONG gone = expected[pos];
        expected.erase(expected.begin() + pos);
        ASSERT_EQ(k.Order(), expected) << "n=" << n << " code=" << code << " pos=" << pos;
        ASSERT_TRUE(TreeIsSound(k.list)) << "n=" << n << " code=" << code << " pos=" << pos;
        // Entries behind the deleted one must have moved down by one in the map too.
        for (LONG i = 0; i < n - 1; ++i) ASSERT_EQ(k.list.PositionOfEntry(expected[i]), i);
        // The tree keeps ordering new items correctly after the deletion.
        k.keys[static_cast<std::size_t>(gone)] = 2;
        ASSERT_NE(k.list.AddItem(gone), nullptr);
        std::vector<LONG> after = expected;
        // The upper bound puts the entry behind all others with key 2, where a late equal item
        // belongs.
        auto it = std::upper_bound(after.begin(), after.end(), 2, [&](int key, LONG id) {
          return key < k.keys[static_cast<std::size_t>(id)];
        });
        after.insert(it, gone);
        ASSERT_EQ(k.Order(), after) << "n=" << n << " code=" << code << " pos=" << pos;
      }
    }
  }
}

TEST(ItemList, DeletionAtEveryPositionOfRotatedTrees) {
  // Larger trees, where insertion has rotated; every position, one after the other.
  for (const OrderCase& c : kOrderCases) {
    const int n = 40;
    for (int pos = 0; pos < n; pos += 3) {
      KeyedList k(n);
      k.Insert(Ids(n), c.keys(n));
      std::vector<LONG> expected = k.Expected();
      // Deletes at the same position until the list is only pos items long. Position 0 empties the
      // list from the front, while 39 removes just the last item.
      while (pos < static_cast<int>(expected.size())) {
        ASSERT_EQ(k.list.DeleteAt(pos), 1);
        expected.erase(expected.begin() + pos);
        ASSERT_EQ(k.Order(), expected) << c.what << " pos=" << pos;
        ASSERT_TRUE(TreeIsSound(k.list)) << c.what;
      }
    }
  }
}

TEST(ItemList, DeletingTheLastPositionRemovesTheLastEqualItem) {
  KeyedList k(3);
  // Three equal keys share one node, so the deletions below shorten its chain from the end. Only
  // the last of them removes the node and leaves a null root.
  k.Insert({0, 1, 2}, {1, 1, 1});
  ASSERT_EQ(k.list.DeleteAt(2), 1);
  EXPECT_EQ(k.Order(), (std::vector<LONG>{0, 1}));
  ASSERT_EQ(k.list.DeleteAt(1), 1);
  EXPECT_EQ(k.Order(), (std::vector<LONG>{0}));
  ASSERT_EQ(k.list.DeleteAt(0), 1);
  EXPECT_EQ(k.list.m_iItemCount, 0);
  EXPECT_EQ(k.list.m_pRoot, nullptr);
}

TEST(ItemList, BadPositionsFindNothing) {
  KeyedList k(3);
  // An empty list has no valid position, not even 0.
  EXPECT_EQ(k.list.GetItem(0), nullptr);
  EXPECT_EQ(k.list.DeleteAt(0), 0);
  EXPECT_EQ(k.list.FindNode(0), nullptr);
  k.Insert({0, 1, 2}, {0, 1, 2});
  k.host.ClearCalls();
  // Besides the nearest positions outside 0 to 2, the two extremes of LONG are tried, where adding
  // or subtracting 1 would overflow.
  for (LONG pos : {-2, -1, 3, 4, 0x7FFFFFFF, static_cast<LONG>(0x80000000u)}) {
    EXPECT_EQ(k.list.GetItem(pos), nullptr) << pos;
    EXPECT_EQ(k.list.DeleteAt(pos), 0) << pos;
    EXPECT_EQ(k.list.FindNode(pos), nullptr) << pos;
    EXPECT_EQ(k.list.MoveItem(pos, 0), 0) << pos;
    EXPECT_EQ(k.list.MoveItem(0, pos), 0) << pos;
  }
  EXPECT_EQ(k.list.m_iItemCount, 3);
  EXPECT_EQ(k.host.CountOf(HostOp::FetchEntry), 6u);  // only the valid sources of MoveItem(0, pos)
}

TEST(ItemList, GetItemRefreshesTheEntryThroughFetchEntry) {
  KeyedList k(3, {.idBase = 10});
  // Entry 12 has the lowest key and so stands at position 0.
  k.Insert({10, 11, 12}, {2, 1, 0});
  k.host.ClearCalls();
  ListItem* item = k.list.GetItem(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->m_iEntry, 12);
  EXPECT_EQ(item->m_pEntry, k.host.Entry(12));
  // The entry pointer is fetched anew by every GetItem, so one kept from an earlier lookup may no
  // longer match the host.
  k.host.MoveEntry(12);
  EXPECT_EQ(k.list.GetItem(0)->m_pEntry, k.host.Entry(12));
  k.host.SetEntryFound(12, false);
  // The item itself remains in the list; only its entry pointer becomes null.
  EXPECT_EQ(k.list.GetItem(0)->m_pEntry, nullptr);
  auto fetches = k.host.CallsOf(HostOp::FetchEntry);
  ASSERT_EQ(fetches.size(), 3u);
  for (const HostCall& c : fetches) EXPECT_EQ(c.args, (std::vector<LONG>{12}));
  EXPECT_TRUE(k.host.Violations().empty()) << k.host.ViolationText();
}

TEST(ItemList, IndexIsRebuiltLazilyAfterInsertionsAndAtOnceAfterDeletion) {
  KeyedList k(50);
  std::vector<int> keys(50);
  std::iota(keys.begin(), keys.end(), 0);
  k.Insert(Ids(50), keys);
  // Fifty insertions touched only the tree: the host was not asked for its list size and no index
  // exists yet.
  EXPECT_EQ(k.host.CountOf(HostOp::GetListSize), 0u);
  EXPECT_EQ(k.list.m_ppItems, nullptr);
  for (LONG pos = 0; pos < 50; ++pos) k.list.GetItem(pos);
  for (LONG id = 0; id < 50; ++id) k.list.PositionOfEntry(id);
  // A hundred lookups share the one rebuild triggered by the first of them.
  EXPECT_EQ(k.host.CountOf(HostOp::GetListSize), 1u);
  EXPECT_EQ(k.host.CallsOf(HostOp::GetListSize)[0].args, (std::vector<LONG>{50}));  // preset to the count
  // The rebuild happens inside the deletion. The lookup of entry 11 that follows finds it one
  // position lower without asking for the size again.
  k.list.DeleteAt(10);
  EXPECT_EQ(k.host.CountOf(HostOp::GetListSize), 2u);
  EXPECT_EQ(k.list.PositionOfEntry(11), 10);
  EXPECT_EQ(k.host.CountOf(HostOp::GetListSize), 2u);
}

// Ids over several pages of the id map, inserted in a scrambled order and some deleted: each id is found at
// its position, the deleted ones nowhere.
TEST(ItemList, EntriesAcrossPagesOfTheIdMapAreFoundAtTheirPositions) {
  constexpr LONG kCount = 3 * CItemList::kSeqPage + 100;
  KeyedList k(kCount);
  std::vector<LONG> ids(static_cast<std::size_t>(kCount));
  std::vector<int> keys(ids.size());
  for (LONG i = 0; i < kCount; ++i) {
    ids[static_cast<std::size_t>(i)] = (i * 7919) % kCount;  // a permutation: 7919 is prime to the count
    keys[static_cast<std::size_t>(i)] = static_cast<int>(kCount - 1 - ids[static_cast<std::size_t>(i)]);
  }
  k.Insert(ids, keys);  // shown by key: the highest id first
  ASSERT_EQ(k.list.m_iItemCount, kCount);
  EXPECT_EQ(k.list.m_seqPages.size(), 4u);
  for (LONG id : {LONG(0), CItemList::kSeqPage - 1, CItemList::kSeqPage, 2 * CItemList::kSeqPage + 5, kCount - 1})
    EXPECT_EQ(k.list.PositionOfEntry(id), kCount - 1 - id) << id;
  k.list.DeleteAt(0);  // the highest id
  k.list.DeleteAt(kCount - 1 - CItemList::kSeqPage - 1);  // id kSeqPage, one position earlier now
  EXPECT_EQ(k.list.PositionOfEntry(kCount - 1), -1);
  EXPECT_EQ(k.list.PositionOfEntry(CItemList::kSeqPage), -1);
  EXPECT_EQ(k.list.PositionOfEntry(CItemList::kSeqPage + 1), kCount - 2 - CItemList::kSeqPage - 1);
  EXPECT_EQ(k.list.PositionOfEntry(CItemList::kSeqPage - 1), kCount - 3 - (CItemList::kSeqPage - 1));
  EXPECT_EQ(k.list.PositionOfEntry(0), kCount - 3);
}

TEST(ItemList, PositionOfEntryBounds) {
  struct Case {
    const char* what;
    std::optional<LONG> listSize;  // nullopt: the host leaves the preset value
    LONG id;
    LONG want;
  };
  // Entries 0, 2, 4, 6 in the list, in that order.
  const Case cases[] = {
      {"in the list", 8, 4, 2},
      {"not in the list", 8, 3, -1},
      {"negative", 8, -1, -1},
      {"at the list size", 8, 8, -1},
      {"beyond the list size", 8, 100, -1},
      {"in the list but not below the host's size", 5, 6, -1},
      {"below a small host size", 5, 4, 2},
      {"size left untouched: as many slots as items", std::nullopt, 2, 1},
      {"size left untouched: id beyond the item count", std::nullopt, 4, -1},
      {"negative host size", -5, 0, -1},
      {"absurd host size", 0x7FFFFFFF, 6, 3},
  };
  for (const Case& c : cases) {
    KeyedList k(8);
    k.host.SetListSize(c.listSize);
    k.Insert({0, 2, 4, 6}, {0, 1, 2, 3});
    EXPECT_EQ(k.list.PositionOfEntry(c.id), c.want) << c.what;
    // A small or odd host size limits only the lookup by id; access by position still reaches all
    // four items.
    EXPECT_EQ(k.Order(), (std::vector<LONG>{0, 2, 4, 6})) << c.what;
  }
}

// Ids far above the item count (a host numbering its entries from millions) are found by id as
// small ones are, also listed twice and after deletions.
TEST(ItemList, LargeSparseIdsAreFoundById) {
  constexpr LONG kBase = 9'000'000;
  const EntrySpec table[] = {{.path = "/p/a.jpg"}, {.path = "/p/b.jpg"}, {.path = "/p/c.jpg"}, {.path = "/p/d.jpg"}};
  RecordingHost host(table, {.idBase = kBase});
  host.SetCompare([](LONG a, LONG b) { return a < b ? -1 : (a > b ? 1 : 0); });
  host.SetListSize(0x7FFFFFFF);
  CItemList list;
  list.m_hWndOwner = HWND(0x1234);
  list.m_pHost = &host;
  for (LONG id : {kBase + 3, kBase + 1, kBase, kBase + 2}) ASSERT_NE(list.AddItem(id), nullptr);
  for (LONG k = 0; k < 4; ++k) EXPECT_EQ(list.PositionOfEntry(kBase + k), k) << k;
  EXPECT_EQ(list.PositionOfEntry(kBase + 4), -1);
  ASSERT_TRUE(list.DeleteAt(1));
  EXPECT_EQ(list.PositionOfEntry(kBase + 1), -1);
  EXPECT_EQ(list.PositionOfEntry(kBase + 2), 1);
  ASSERT_NE(list.AddItem(kBase + 2), nullptr);  // listed twice: the later position
  EXPECT_EQ(list.PositionOfEntry(kBase + 2), 2);
  EXPECT_EQ(list.PositionOfEntry(kBase + 3), 3);
  ASSERT_TRUE(list.DeleteAt(2));
  EXPECT_EQ(list.PositionOfEntry(kBase + 2), 1);
  EXPECT_TRUE(host.Violations().empty()) << host.ViolationText();
}

// A size of 2 never covers the four items, so the index does not count as current: three lookups
// make three size calls. The answers stay right for ids 0 and 1, while entry 3 has no slot.
TEST(ItemList, HostListSizeBelowTheCountRebuildsOnEveryLookup) {
  KeyedList k(4);
  k.host.SetListSize(2);
  k.Insert({0, 1, 2, 3}, {0, 1, 2, 3});
  k.list.GetItem(0);
  k.list.GetItem(1);
  k.list.PositionOfEntry(1);
  EXPECT_EQ(k.host.CountOf(HostOp::GetListSize), 3u);
  EXPECT_EQ(k.list.PositionOfEntry(1), 1);
  EXPECT_EQ(k.list.PositionOfEntry(3), -1);
}

TEST(ItemList, ComparisonRecordAndHostAreCapturedAtTheFirstInsertion) {
  KeyedList k(4, {.idBase = 4});
  // Keys are looked up by entry id, and the ids here go up to 7, so eight slots are needed.
  k.keys.assign(8, 0);
  // The first insertion makes no comparison, yet it is the one that stores the request record and
  // the host used from then on.
  k.Insert({5}, {1});
  EXPECT_EQ(k.list.m_request.lKind, 77);
  EXPECT_EQ(k.list.m_request.hWndOwner, HWND(0x1234));
  EXPECT_EQ(k.list.m_pCompareHost, &k.host);
  // A later change of the list's host does not redirect comparisons.
  RecordingHost other;
  k.list.m_pHost = &other;
  k.list.m_hWndOwner = HWND(0x999);
  k.Insert({6, 4}, {2, 0});
  auto compares = k.host.CallsOf(HostOp::CompareEntries);
  ASSERT_EQ(compares.size(), 2u);  // 6 against 5, then 4 against 5
  // The second and third arguments are the captured kind and owner window; the fifth is the new
  // entry and the seventh the one already in the tree.
  EXPECT_EQ(compares[0].args, (std::vector<LONG>{0, 77, 0x1234, 0, 6, 0, 5, 0, 0}));
  EXPECT_EQ(compares[1].args, (std::vector<LONG>{0, 77, 0x1234, 0, 4, 0, 5, 0, 0}));
  EXPECT_EQ(other.CountOf(HostOp::CompareEntries), 0u);
  EXPECT_TRUE(k.host.Violations().empty()) << k.host.ViolationText();

  // Once empty, the next insertion captures record and host afresh.
  k.list.RemoveAll();
  EXPECT_EQ(k.list.m_iItemCount, 0);
  // The list is empty again, so this insertion takes the host and window set further up instead of
  // the ones it used before.
  k.list.AddItem(7);
  EXPECT_EQ(k.list.m_request.hWndOwner, HWND(0x999));
  EXPECT_EQ(k.list.m_pCompareHost, &other);
  // Early enough, because adding entry 7 to the empty list needed no comparison.
  other.SetCompare(SortKey::None);
  k.list.AddItem(6);
  ASSERT_EQ(other.CountOf(HostOp::CompareEntries), 1u);
  EXPECT_EQ(other.Calls().back().args, (std::vector<LONG>{0, 77, 0x999, 0, 6, 0, 7, 0, 0}));
}

// The captured record and host belong to each list, not to a shared place. If they were shared,
// alternating insertions would send one list's comparisons to the other's host.
TEST(ItemList, TwoListsFilledInTurnEachCompareThroughTheirOwnHost) {
  KeyedList a(4), b(4);
  b.list.m_hWndOwner = HWND(0x5678);
  for (LONG id = 0; id < 4; ++id) {
    a.Insert({id}, {static_cast<int>(id)});
    // Negated keys make the second list run backwards, so comparisons mixed up between the hosts
    // would also show in the order.
    b.Insert({id}, {static_cast<int>(-id)});
  }
  EXPECT_EQ(a.Order(), (std::vector<LONG>{0, 1, 2, 3}));
  EXPECT_EQ(b.Order(), (std::vector<LONG>{3, 2, 1, 0}));
  for (const HostCall& c : b.host.CallsOf(HostOp::CompareEntries)) EXPECT_EQ(c.args[2], 0x5678);
  for (const HostCall& c : a.host.CallsOf(HostOp::CompareEntries)) EXPECT_EQ(c.args[2], 0x1234);
}

TEST(ItemList, EmptyingByDeletionAlsoRecaptures) {
  KeyedList k(3);
  k.Insert({0}, {0});
  RecordingHost other;
  k.list.m_pHost = &other;
  // Deleting the only item counts as emptying the list, just as RemoveAll does, so the next
  // insertion captures the new host.
  k.list.DeleteAt(0);
  k.list.AddItem(1);
  EXPECT_EQ(k.list.m_pCompareHost, &other);
}

TEST(ItemList, RemoveAllClearsEverything) {
  KeyedList k(5);
  k.Insert(Ids(5), {4, 3, 2, 1, 0});
  k.list.GetItem(0);
  k.list.m_iSelCount = 3;
  k.list.RemoveAll();
  EXPECT_EQ(k.list.m_iItemCount, 0);
  EXPECT_EQ(k.list.m_iSelCount, 0);
  EXPECT_EQ(k.list.m_iSeqSize, 0);
  EXPECT_EQ(k.list.m_pRoot, nullptr);
  EXPECT_EQ(k.list.m_ppItems, nullptr);
  EXPECT_TRUE(k.list.m_seqPages.empty());
  EXPECT_EQ(k.list.GetItem(0), nullptr);
  for (LONG id = -1; id < 6; ++id) EXPECT_EQ(k.list.PositionOfEntry(id), -1);
  k.list.RemoveAll();  // twice is harmless
}

// A list emptied keeps its first block of cells for the next items: filled again past one block
// and emptied again, every round gives the host's order.
TEST(ItemList, AListEmptiedAndFilledAgainKeepsTheHostsOrder) {
  constexpr LONG kCount = 1500;  // more than one block of cells
  KeyedList k(kCount);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<int> keys(static_cast<std::size_t>(kCount));
    for (LONG i = 0; i < kCount; ++i) keys[static_cast<std::size_t>(i)] = static_cast<int>((i * 7 + round) % kCount);
    k.Insert(Ids(kCount), keys);
    std::vector<LONG> want(static_cast<std::size_t>(kCount));
    std::iota(want.begin(), want.end(), 0);
    std::sort(want.begin(), want.end(), [&](LONG a, LONG b) {
      return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
    });
    EXPECT_EQ(k.Order(), want);
    k.list.RemoveAll();
    EXPECT_EQ(k.list.GetItem(0), nullptr);
  }
}

// An item kept past the emptying of its list is still reported when read, as a freed one was.
TEST(ItemListDeathTest, AnItemReadAfterTheListWasEmptiedIsReported) {
#ifndef MOSARO_ADDRESS_CHECKED
  GTEST_SKIP() << "needs the address checker";
#else
  KeyedList k(3);
  k.Insert(Ids(3), {0, 1, 2});
  const ListItem* kept = k.list.GetItem(1);
  ASSERT_NE(kept, nullptr);
  k.list.RemoveAll();
  EXPECT_DEATH(std::printf("%d\n", static_cast<int>(kept->m_iEntry)), "use-after-poison");
#endif
}

TEST(ItemList, MoveItemShiftsTheIndexUntilTheNextRebuild) {
  struct Case {
    LONG from;
    LONG to;
    std::vector<LONG> want;
  };
  // The target is the item's final position: for 1 to 3, taking 1 out leaves 0, 2, 3, 4, and
  // putting it back at index 3 gives 0, 2, 3, 1, 4.
  const Case cases[] = {
      {0, 4, {1, 2, 3, 4, 0}},
      {4, 0, {4, 0, 1, 2, 3}},
      {1, 3, {0, 2, 3, 1, 4}},
      {3, 1, {0, 3, 1, 2, 4}},
      {2, 3, {0, 1, 3, 2, 4}},
  };
  for (const Case& c : cases) {
    // One entry more than is inserted at first, kept for the later insertion that triggers the
    // rebuild.
    KeyedList k(6);
    k.Insert(Ids(5), {0, 1, 2, 3, 4});
    ASSERT_EQ(k.list.MoveItem(c.from, c.to), 1);
    EXPECT_EQ(k.Order(), c.want) << c.from << "->" << c.to;
    // The map keeps the positions of the last rebuild.
    EXPECT_EQ(k.list.PositionOfEntry(c.from), c.from);
    // The next insertion's first lookup restores the host's order.
    k.Insert({5}, {9});
    EXPECT_EQ(k.Order(), (std::vector<LONG>{0, 1, 2, 3, 4, 5}));
  }
  KeyedList k(3);
  k.Insert(Ids(3), {0, 1, 2});
  EXPECT_EQ(k.list.MoveItem(1, 1), 0);
  ASSERT_EQ(k.list.MoveItem(2, 0), 1);
  // The index shows 2, 0, 1 at this point, yet entry 0 is removed and not entry 2: the position is
  // taken in the tree's order.
  k.list.DeleteAt(0);  // deletion rebuilds too: the host's order without the first item
  EXPECT_EQ(k.Order(), (std::vector<LONG>{1, 2}));
}

TEST(ItemList, RotationRuleOnAscendingInsertion) {
  // Ascending 0..6: the seventh insertion finds the root's right child 1 with right weight 4 and
  // two levels below it, so 2 takes its place with 1 as its left child. The root stays.
  KeyedList k(7);
  k.Insert(Ids(7), {0, 1, 2, 3, 4, 5, 6});
  // With ascending keys and an unmoved root, entry 0 stays on top and the six others hang to its
  // right.
  const ListNode* root = k.list.m_pRoot;
  ASSERT_EQ(root->m_pItem->m_iEntry, 0);
  const ListNode* b = root->m_pRight;
  ASSERT_EQ(b->m_pItem->m_iEntry, 2);
  ASSERT_NE(b->m_pLeft, nullptr);
  EXPECT_EQ(b->m_pLeft->m_pItem->m_iEntry, 1);
  EXPECT_EQ(b->m_pLeft->m_iLeft, 0);
  EXPECT_EQ(b->m_pLeft->m_iRight, 0);
  // The weights must be corrected along with the links: entry 2 now has just entry 1 on its left,
  // while the root's right side still weighs 6.
  EXPECT_EQ(b->m_iLeft, 1);
  EXPECT_EQ(root->m_iRight, 6);
  EXPECT_TRUE(TreeIsSound(k.list));
}

TEST(ItemList, RotationRuleOnDescendingInsertion) {
  KeyedList k(7);
  // Mirror image of the ascending case: entry 0 has the highest key, so everything else hangs to
  // its left and entry 2 takes the place of entry 1 there.
  k.Insert(Ids(7), {6, 5, 4, 3, 2, 1, 0});
  const ListNode* root = k.list.m_pRoot;
  ASSERT_EQ(root->m_pItem->m_iEntry, 0);
  const ListNode* b = root->m_pLeft;
  ASSERT_EQ(b->m_pItem->m_iEntry, 2);
  ASSERT_NE(b->m_pRight, nullptr);
  EXPECT_EQ(b->m_pRight->m_pItem->m_iEntry, 1);
  EXPECT_EQ(b->m_iRight, 1);
  EXPECT_EQ(root->m_iLeft, 6);
  EXPECT_EQ(k.Order(), (std::vector<LONG>{6, 5, 4, 3, 2, 1, 0}));
}

TEST(ItemList, SortedInsertionStaysShallow) {
  // The rotation rule keeps sorted input from degenerating into a list: far fewer comparisons
  // than the n * (n - 1) / 2 of a list.
  const LONG n = 2000;
  KeyedList k(n);
  // Counting goes on without recording, so CountOf below still works.
  k.host.SetRecording(false);
  std::vector<int> keys(n);
  std::iota(keys.begin(), keys.end(), 0);
  k.Insert(Ids(n), keys);
  // Allows 40 comparisons per insertion on average, 80,000 in all, against the 1,999,000 a plain
  // chain of 2000 items would need.
  EXPECT_LT(k.host.CountOf(HostOp::CompareEntries), static_cast<std::size_t>(n) * 40);
  EXPECT_EQ(k.Order(), k.Expected());
}

TEST(ItemList, HostCallingBackCannotChangeTheListUnderneath) {
  KeyedList k(6);
  k.Insert({0, 1, 2}, {0, 1, 2});
  std::vector<HostOp> seen;
  std::vector<int> results;
  // Each host call tries to delete, add and clear while the list is at work. All three must be
  // refused: DeleteAt gives 0, AddItem gives null and the count does not drop to 0.
  k.host.SetOnCall([&](const HostCall& call) {
    seen.push_back(call.op);
    results.push_back(k.list.DeleteAt(0));
    results.push_back(k.list.AddItem(5) != nullptr);
    k.list.RemoveAll();
    results.push_back(k.list.m_iItemCount == 0);
  });
  // AddItem is called directly here, so the key is set by hand before the comparisons need it.
  k.keys[3] = 3;
  EXPECT_NE(k.list.AddItem(3), nullptr);  // comparisons call back
  std::vector<LONG> order = k.Order();     // the rebuild's list size and every fetch call back
  // Removed before the checks below, so that host calls made by them no longer add to the results.
  k.host.SetOnCall(nullptr);
  EXPECT_EQ(order, (std::vector<LONG>{0, 1, 2, 3}));
  EXPECT_NE(std::find(seen.begin(), seen.end(), HostOp::CompareEntries), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), HostOp::GetListSize), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), HostOp::FetchEntry), seen.end());
  // Every attempt stored 0 when refused, so the number of zeros must equal the number of attempts.
  EXPECT_EQ(std::count(results.begin(), results.end(), 0), static_cast<long>(results.size()));
  EXPECT_TRUE(TreeIsSound(k.list));
}

TEST(ItemList, LookupsFromInsideTheListSizeCallDoNotRecurse) {
  KeyedList k(3);
  k.Insert({0, 1, 2}, {2, 1, 0});
  int nested = 0;
  k.host.SetOnCall([&](const HostCall& call) {
    // Fetches made by Order() call back as well and are ignored; only the moment in the middle of
    // a rebuild matters here.
    if (call.op != HostOp::GetListSize) return;
    ++nested;
    // A nested lookup fails at once. Starting another rebuild from here would ask for the list
    // size again and never end.
    EXPECT_EQ(k.list.GetItem(0), nullptr);  // the index is being rebuilt
    EXPECT_EQ(k.list.PositionOfEntry(1), -1);
  });
  EXPECT_EQ(k.Order(), (std::vector<LONG>{2, 1, 0}));
  // One size call in all: the nested lookups started no rebuild, and the later ones used the
  // finished index.
  EXPECT_EQ(nested, 1);
  k.host.SetOnCall(nullptr);
}

}  // namespace
}  // namespace mosaro::test
