// The item list at 10^4 to 10^6 items: host comparisons per insertion for sorted, reversed,
// random, outside-in and all-equal insertion orders (beside log2(n) and the tree's depth), and
// the time of one insertion or deletion in a list of a million, each with the first lookup after it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "model/item_list.h"
#include "tests/support/quiet_host.h"

namespace {

enum class Order { Sorted, Reversed, Random, OutsideIn, AllEqual };

// Keys of the entries in insertion order: entry i is inserted i-th and has key keys[i].
std::vector<LONG> KeysFor(Order order, LONG n) {
  std::vector<LONG> keys(static_cast<std::size_t>(n));
  std::iota(keys.begin(), keys.end(), 0);
  switch (order) {
    case Order::Sorted: break;
    case Order::Reversed: std::reverse(keys.begin(), keys.end()); break;
    case Order::Random: std::shuffle(keys.begin(), keys.end(), std::mt19937(42)); break;
    case Order::OutsideIn:
      for (LONG i = 0; i < n; ++i) keys[static_cast<std::size_t>(i)] = i % 2 ? n - 1 - i / 2 : i / 2;
      break;
    case Order::AllEqual: std::fill(keys.begin(), keys.end(), 0); break;
  }
  return keys;
}

// Compares entries by a key table and counts the comparisons; every entry shares one record.
class KeyHost : public mosaro::test::QuietHost {
 public:
  explicit KeyHost(std::vector<LONG> keys) : keys_(std::move(keys)) {}
  STDMETHOD(CompareEntries)(CompareRequest* r, LONG* plResult) override {
    ++compares;
    const LONG a = keys_[static_cast<std::size_t>(r->iNewEntry)], b = keys_[static_cast<std::size_t>(r->iListEntry)];
    *plResult = a < b ? -1 : (a > b ? 1 : 0);
    return S_OK;
  }
  STDMETHOD(FetchEntry)(LONG, FileEntry** ppEntry) override {
    *ppEntry = &entry_;
    return S_OK;
  }
  STDMETHOD(GetListSize)(LONG* p) override {
    *p = static_cast<LONG>(keys_.size());
    return S_OK;
  }
  void Add(LONG key) { keys_.push_back(key); }
  LONG Size() const { return static_cast<LONG>(keys_.size()); }

  long compares = 0;

 private:
  std::vector<LONG> keys_;
  FileEntry entry_{};
};

// Counts levels, so an empty tree gives 0 and a lone root 1. The pending nodes sit in a vector
// with their level instead of in recursive calls, so a tree that has degenerated into a long chain
// cannot exhaust the call stack.
LONG Depth(const ListNode* root) {
  LONG deepest = 0;
  std::vector<std::pair<const ListNode*, LONG>> stack;
  if (root) stack.push_back({root, 1});
  while (!stack.empty()) {
    auto [n, d] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, d);
    if (n->m_pLeft) stack.push_back({n->m_pLeft, d + 1});
    if (n->m_pRight) stack.push_back({n->m_pRight, d + 1});
  }
  return deepest;
}

void BM_InsertComparisons(benchmark::State& state, Order order) {
  const LONG n = static_cast<LONG>(state.range(0));
  KeyHost host(KeysFor(order, n));
  double comparisons = 0;
  LONG depth = 0;
  for (auto _ : state) {
    CItemList list;
    list.m_pHost = &host;
    host.compares = 0;
    for (LONG id = 0; id < n; ++id) benchmark::DoNotOptimize(list.AddItem(id));
    benchmark::DoNotOptimize(list.GetItem(n / 2));
    state.PauseTiming();
    comparisons = static_cast<double>(host.compares);
    depth = Depth(list.m_pRoot);
    state.ResumeTiming();
  }
  const double log2n = std::log2(static_cast<double>(n));
  state.counters["cmp_per_insert"] = comparisons / n;
  state.counters["log2_n"] = log2n;
  state.counters["cmp_over_log2_n"] = comparisons / n / log2n;
  state.counters["depth"] = depth;
}

#define COMPARISONS(name, order)                                                           \
  BENCHMARK_CAPTURE(BM_InsertComparisons, name, order)->Arg(10000)->Arg(100000)->Arg(1000000) \
      ->Unit(benchmark::kMillisecond)->Iterations(1)
COMPARISONS(sorted, Order::Sorted);
COMPARISONS(reversed, Order::Reversed);
COMPARISONS(random, Order::Random);
COMPARISONS(outside_in, Order::OutsideIn);
COMPARISONS(all_equal, Order::AllEqual);

// A million items inserted in random order, kept for the single insertions and deletions.
struct Million {
  Million() : host(KeysFor(Order::Random, 1000000)) {
    list.m_pHost = &host;
    for (LONG id = 0; id < host.Size(); ++id) list.AddItem(id);
    list.GetItem(0);
  }
  KeyHost host;
  CItemList list;
  std::mt19937 rng{17};
};

Million& World() {
  static Million world;
  return world;
}

// One insertion at a random place, and the first lookup after it (what the next paint does first).
void BM_SingleInsert(benchmark::State& state) {
  Million& w = World();
  for (auto _ : state) {
    state.PauseTiming();
    w.host.Add(static_cast<LONG>(w.rng() % 1000000));
    const LONG id = w.host.Size() - 1;
    state.ResumeTiming();
    benchmark::DoNotOptimize(w.list.AddItem(id));
    benchmark::DoNotOptimize(w.list.GetItem(w.list.m_iItemCount / 2));
  }
  state.counters["items"] = w.list.m_iItemCount;
}
BENCHMARK(BM_SingleInsert)->Iterations(50)->Unit(benchmark::kMicrosecond);

// One deletion at a random position, and the first lookup after it.
void BM_SingleDelete(benchmark::State& state) {
  Million& w = World();
  for (auto _ : state) {
    state.PauseTiming();
    const LONG pos = static_cast<LONG>(w.rng() % static_cast<unsigned>(w.list.m_iItemCount));
    state.ResumeTiming();
    benchmark::DoNotOptimize(w.list.DeleteAt(pos));
    benchmark::DoNotOptimize(w.list.GetItem(w.list.m_iItemCount / 2));
  }
  state.counters["items"] = w.list.m_iItemCount;
}
BENCHMARK(BM_SingleDelete)->Iterations(50)->Unit(benchmark::kMicrosecond);

}  // namespace
