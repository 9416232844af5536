// Host comparisons per insertion into the item list for sorted, reversed, shuffled and
// outside-in insertion orders, reported as counters beside log2(n) and the tree's depth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "model/item_list.h"
#include "tests/support/recording_host.h"

namespace {

using mosaro::test::EntrySpec;
using mosaro::test::HostOp;
using mosaro::test::RecordingHost;
using mosaro::test::SortKey;

// Each order is a permutation of the keys 0 to n - 1, so the runs differ in the sequence of
// arrival and not in the keys that end up in the list.
enum class Order { Sorted, Reversed, Shuffled, OutsideIn };

// Keys of the entries in insertion order: entry i is inserted i-th and has key keys[i].
std::vector<LONG> KeysFor(Order order, LONG n) {
  std::vector<LONG> keys(static_cast<std::size_t>(n));
  std::iota(keys.begin(), keys.end(), 0);
  switch (order) {
    case Order::Sorted: break;
    case Order::Reversed: std::reverse(keys.begin(), keys.end()); break;
    // The fixed seed gives the same shuffle on each run with the same standard library, which
    // keeps comparison counts comparable between runs.
    case Order::Shuffled: std::shuffle(keys.begin(), keys.end(), std::mt19937(42)); break;
    case Order::OutsideIn:
      // Even positions take keys from the low end and odd ones from the high end, meeting in the
      // middle. For n = 5 the keys are 0, 4, 1, 3, 2.
      for (LONG i = 0; i < n; ++i) keys[static_cast<std::size_t>(i)] = i % 2 ? n - 1 - i / 2 : i / 2;
      break;
  }
  return keys;
}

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
  std::vector<LONG> keys = KeysFor(order, n);
  std::vector<EntrySpec> table(static_cast<std::size_t>(n));
  // The key is stored as the entry's size, the field the host is told to compare by. Adding ids 0,
  // 1, 2 and so on then presents the keys in the chosen order.
  for (LONG i = 0; i < n; ++i) table[static_cast<std::size_t>(i)].size = keys[static_cast<std::size_t>(i)];
  RecordingHost host(table);
  host.SetRecording(false);
  host.SetCompare(SortKey::Size);

  double comparisons = 0;
  LONG depth = 0;
  for (auto _ : state) {
    CItemList list;
    list.m_pHost = &host;
    // Counting restarts with each fresh list, so the figure kept after the loop belongs to the
    // last iteration alone and may be divided by n.
    host.ClearCalls();
    for (LONG id = 0; id < n; ++id) benchmark::DoNotOptimize(list.AddItem(id));
    // The depth walk visits all nodes and is kept out of the time. The list is destroyed after
    // timing resumes, so its teardown is part of the measurement.
    state.PauseTiming();
    comparisons = static_cast<double>(host.CountOf(HostOp::CompareEntries));
    depth = Depth(list.m_pRoot);
    state.ResumeTiming();
  }
  state.counters["cmp_per_insert"] = comparisons / n;
  state.counters["log2_n"] = std::log2(static_cast<double>(n));
  state.counters["depth"] = depth;
}

BENCHMARK_CAPTURE(BM_InsertComparisons, sorted, Order::Sorted)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_InsertComparisons, reversed, Order::Reversed)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_InsertComparisons, shuffled, Order::Shuffled)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_InsertComparisons, outside_in, Order::OutsideIn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
