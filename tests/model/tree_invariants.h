// The item list's own bookkeeping recounted from scratch: item weights, node counts, chain
// lengths and tails, the balance of every node but the root, the depth, and (given each entry's
// rank in the host's order) that only the last chain head of a run of equal items is open.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "model/item_list.h"
#include "tests/model/list_fixture.h"

namespace mosaro::test {

namespace detail {

struct Recounted {
  LONG items = 0;
  LONG nodes = 0;
  LONG depth = 0;
};

inline ::testing::AssertionResult Recount(const ListNode* n, bool root, Recounted& out) {
  out = {};
  if (!n) return ::testing::AssertionSuccess();
  Recounted left, right;
  if (auto r = Recount(n->m_pLeft, false, left); !r) return r;
  if (auto r = Recount(n->m_pRight, false, right); !r) return r;
  LONG chain = 0;
  const ListNode* last = nullptr;
  for (const ListNode* c = n->m_pNext; c; c = c->m_pNext) ++chain, last = c;
  if (n->m_iLeft != left.items) return ::testing::AssertionFailure() << "left weight " << n->m_iLeft << " for " << left.items << " items";
  if (n->m_iRight != right.items) return ::testing::AssertionFailure() << "right weight " << n->m_iRight << " for " << right.items << " items";
  if (n->m_iChain != chain) return ::testing::AssertionFailure() << "chain length " << n->m_iChain << " for " << chain << " nodes";
  if (n->m_pTail != last) return ::testing::AssertionFailure() << "chain tail is not the chain's last node";
  if (chain > CItemList::kChainCap) return ::testing::AssertionFailure() << "chain of " << chain << " past its cap";
  if (chain == CItemList::kChainCap && !n->m_bClosed) return ::testing::AssertionFailure() << "a full chain is open";
  if (n->m_iNodes != left.nodes + right.nodes + 1) return ::testing::AssertionFailure() << "node count " << n->m_iNodes;
  const LONG wl = left.nodes + 1, wr = right.nodes + 1;
  if (!root && (wl > 3 * wr || wr > 3 * wl))
    return ::testing::AssertionFailure() << "unbalanced node: " << left.nodes << " nodes left, " << right.nodes << " right";
  out.items = left.items + right.items + 1 + chain;
  out.nodes = left.nodes + right.nodes + 1;
  out.depth = 1 + std::max(left.depth, right.depth);
  return ::testing::AssertionSuccess();
}

}  // namespace detail

// rankOf: the entry's rank in the host's order (equal ranks compare equal), or null to skip the
// check of open chains.
inline ::testing::AssertionResult StructureIsSound(const CItemList& list,
                                                   const std::function<int(LONG)>& rankOf = nullptr) {
  if (auto r = TreeIsSound(list); !r) return r;
  detail::Recounted all;
  if (auto r = detail::Recount(list.m_pRoot, true, all); !r) return r;
  if (all.items != list.m_iItemCount)
    return ::testing::AssertionFailure() << all.items << " items counted for a count of " << list.m_iItemCount;
  // Weight balance below the root bounds the depth by log base 4/3 of the node count.
  const double bound = 2.0 + std::log(static_cast<double>(all.nodes) + 1) / std::log(4.0 / 3.0);
  if (all.depth > bound) return ::testing::AssertionFailure() << "depth " << all.depth << " for " << all.nodes << " nodes";
  if (!rankOf) return ::testing::AssertionSuccess();
  // Chain heads in order: within a run of equal ranks every head but the last is closed.
  std::vector<const ListNode*> heads, stack;
  for (const ListNode* n = list.m_pRoot; n || !stack.empty();) {
    for (; n; n = n->m_pLeft) stack.push_back(n);
    n = stack.back();
    stack.pop_back();
    heads.push_back(n);
    n = n->m_pRight;
  }
  for (std::size_t i = 0; i + 1 < heads.size(); ++i) {
    if (rankOf(heads[i]->m_pItem->m_iEntry) == rankOf(heads[i + 1]->m_pItem->m_iEntry) && !heads[i]->m_bClosed)
      return ::testing::AssertionFailure() << "an open chain before another head of its run";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace mosaro::test
