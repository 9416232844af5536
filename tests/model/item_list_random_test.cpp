// Random inserts, deletes, moves and lookups against a plain reference list, with the host
// comparing by a randomly chosen key of real records; order, index, map and the tree's own
// weights, links and chains checked after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "model/record_reading.h"
#include "tests/model/list_fixture.h"
#include "tests/model/tree_invariants.h"

namespace mosaro::test {
namespace {

constexpr LONG kEntries = 160;

// The seed starts the one generator that draws both the record table and the steps, so each run
// has its own data and its own sequence.
struct RandomRun {
  SortKey key;
  bool descending;
  unsigned seed;
};

// Rank of every entry under the key, written independently of the host's comparison.
std::vector<int> RanksOf(RecordingHost& host, SortKey key, bool descending) {
  auto less = [&](LONG a, LONG b) {
    const FileEntry* ea = host.Entry(a);
    const FileEntry* eb = host.Entry(b);
    switch (key) {
      case SortKey::EntryId: return a < b;
      case SortKey::Name: return PathFileName(EntryPath(ea)) < PathFileName(EntryPath(eb));
      case SortKey::Path: return EntryPath(ea) < EntryPath(eb);
      case SortKey::Size: return ea->lFileSize < eb->lFileSize;
      case SortKey::Date: return ea->tFileTime < eb->tFileTime;
      case SortKey::Width: return ea->lWidth < eb->lWidth;
      case SortKey::Height: return ea->lHeight < eb->lHeight;
      // No entry is less than another here, so all ranks are 0 and the expected order is plain
      // insertion order, descending or not.
      case SortKey::None: return false;
    }
    return false;
  };
  std::vector<LONG> ids(kEntries);
  for (LONG i = 0; i < kEntries; ++i) ids[static_cast<std::size_t>(i)] = i;
  // The sort need not be stable: ids with equal keys get the same rank whichever comes first.
  std::sort(ids.begin(), ids.end(), less);
  std::vector<int> rank(kEntries);
  int r = 0;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // In sorted order, a neighbour that is not less is equal, so the rank rises only at a new key.
    // Keys 5, 5, 8 give 0, 0, 1, and descending 0, 0, -1: negation reverses the keys but keeps
    // ties equal, so ties still follow insertion order.
    if (i > 0 && less(ids[i - 1], ids[i])) ++r;
    rank[static_cast<std::size_t>(ids[i])] = descending ? -r : r;
  }
  return rank;
}

std::vector<EntrySpec> RandomTable(std::mt19937& rng, std::vector<std::string>& paths) {
  // Four folders times 15 file names make at most 60 paths for 160 entries, so equal names and
  // equal paths are certain.
  const char* folders[] = {"C:\\pics\\", "C:/pics/", "D:\\a/b\\", ""};
  paths.clear();
  for (LONG i = 0; i < kEntries; ++i)
    paths.push_back(std::string(folders[rng() % 4]) + char('a' + rng() % 5) + char('a' + rng() % 3) + ".jpg");
  // Dates run from 0x7FFFFFF0 to 0x8000000F, and heights from -4 to 4 because the cast comes
  // before the subtraction.
  std::vector<EntrySpec> table;
  for (const std::string& p : paths) {
    // Small value ranges give many equal keys; dates straddle the top bit.
    table.push_back({.path = p,
                     .size = static_cast<LONG>(rng() % 12),
                     .date = static_cast<DWORD>(0x7FFFFFF0u + rng() % 32),
                     .width = static_cast<LONG>(rng() % 9),
                     .height = static_cast<LONG>(rng() % 9) - 4});
  }
  return table;
}

class ItemListRandom : public ::testing::TestWithParam<RandomRun> {};

TEST_P(ItemListRandom, MatchesAReferenceListAfterEveryStep) {
  const RandomRun run = GetParam();
  std::mt19937 rng(run.seed);
  std::vector<std::string> paths;
  RecordingHost host(RandomTable(rng, paths));
  host.SetRecording(false);
  host.SetCompare(run.key, run.descending);
  const std::vector<int> rank = RanksOf(host, run.key, run.descending);

  CItemList list;
  list.m_pHost = &host;
  std::vector<LONG> ref;        // the host's order
  std::vector<LONG> shown;      // the index's order: ref, or ref after moves since the last rebuild
  std::vector<LONG> mapped;     // the order the map reports: that of the last rebuild
  std::vector<bool> present(kEntries, false);

  // A failed ASSERT leaves only this lambda, so the step loop has to test HasFatalFailure itself.
  auto check = [&](int step) {
    ASSERT_EQ(list.m_iItemCount, static_cast<LONG>(ref.size())) << "step " << step;
    for (LONG pos = 0; pos < list.m_iItemCount; ++pos) {
      ListItem* item = list.GetItem(pos);
      ASSERT_NE(item, nullptr) << "step " << step;
      ASSERT_EQ(item->m_iEntry, shown[static_cast<std::size_t>(pos)]) << "step " << step << " pos " << pos;
      ASSERT_EQ(item->m_pEntry, host.Entry(item->m_iEntry));
    }
    ASSERT_EQ(list.GetItem(-1), nullptr);
    ASSERT_EQ(list.GetItem(list.m_iItemCount), nullptr);
    // The range goes two ids past either end of the table; those are never listed and must give
    // -1.
    for (LONG id = -2; id < kEntries + 2; ++id) {
      auto it = std::find(mapped.begin(), mapped.end(), id);
      LONG want = it == mapped.end() ? -1 : static_cast<LONG>(it - mapped.begin());
      ASSERT_EQ(list.PositionOfEntry(id), want) << "step " << step << " id " << id;
    }
    ASSERT_TRUE(TreeIsSound(list)) << "step " << step;
    ASSERT_TRUE(StructureIsSound(list, [&](LONG id) { return rank[static_cast<std::size_t>(id)]; })) << "step " << step;
  };

  for (int step = 0; step < 1500; ++step) {
    // Half the steps try to insert, 40 in 100 delete and 10 move. The size drifts towards 38 or
    // so, where 50 * 122 / 160 successful insertions balance 40 * 38 / 40 successful deletions.
    unsigned op = rng() % 100;
    LONG count = static_cast<LONG>(ref.size());
    if (op < 50 || count == 0) {
      LONG id = static_cast<LONG>(rng() % kEntries);
      // An id is listed at most once, so the map has a single right answer for it. Nothing
      // changed, so the check is skipped too.
      if (present[static_cast<std::size_t>(id)]) continue;
      ASSERT_NE(list.AddItem(id), nullptr);
      list.GetItem(0);  // any lookup rebuilds
      // The new id goes behind its equals: rank 1 into ranks 0, 1, 1, 2 lands at position 3.
      auto at = std::upper_bound(ref.begin(), ref.end(), rank[static_cast<std::size_t>(id)],
                                 [&](int r, LONG other) { return r < rank[static_cast<std::size_t>(other)]; });
      ref.insert(at, id);
      present[static_cast<std::size_t>(id)] = true;
      shown = mapped = ref;
    } else if (op < 90) {
      // With a count of 3 this gives -1 to 3, both ends being refused.
      LONG pos = static_cast<LONG>(rng() % (count + 2)) - 1;  // sometimes -1 or the count
      BOOL removed = list.DeleteAt(pos);
      ASSERT_EQ(removed, pos >= 0 && pos < count ? 1 : 0) << "step " << step;
      if (removed) {  // a refused deletion leaves the index as it was, moves included
        // The position counts in the host's order, not the moved one: if A, B, C is shown as C, A,
        // B, deleting position 0 removes A.
        present[static_cast<std::size_t>(ref[static_cast<std::size_t>(pos)])] = false;
        ref.erase(ref.begin() + pos);
        shown = mapped = ref;
      }
    } else {
      // An empty list took the insertion branch, so the count is at least 1 here and both
      // positions are valid.
      LONG from = static_cast<LONG>(rng() % count), to = static_cast<LONG>(rng() % count);
      ASSERT_EQ(list.MoveItem(from, to), from != to ? 1 : 0);
      LONG id = shown[static_cast<std::size_t>(from)];
      // The target counts after the removal: moving 1 to 3 in 0, 1, 2, 3, 4 gives 0, 2, 3, 1, 4.
      // The map's order stays as it was.
      shown.erase(shown.begin() + from);
      shown.insert(shown.begin() + to, id);
    }
    check(step);
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(host.Violations().empty()) << host.ViolationText();
}

// Eight keys in two directions give 16 runs with seeds 11 to 26. A new key needs an entry here and
// a case in RanksOf, or all its ranks come out equal.
std::vector<RandomRun> Runs() {
  std::vector<RandomRun> runs;
  unsigned seed = 11;
  for (SortKey key : {SortKey::EntryId, SortKey::Name, SortKey::Path, SortKey::Size, SortKey::Date, SortKey::Width,
                      SortKey::Height, SortKey::None})
    for (bool descending : {false, true}) runs.push_back({key, descending, seed++});
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Keys, ItemListRandom, ::testing::ValuesIn(Runs()));

}  // namespace
}  // namespace mosaro::test
