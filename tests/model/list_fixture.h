// Shared helpers of the item-list tests: a host whose comparison follows a key table, the
// display order read through the list, the order a stable sort gives, and a structural check.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/item_list.h"
#include "tests/support/recording_host.h"

namespace mosaro::test {

// A recording host with `count` plain entries compared by keys[id]; the list is connected to it.
struct KeyedList {
  explicit KeyedList(LONG count, HostOptions options = {}) : host(Table(count), options) {
    keys.assign(static_cast<std::size_t>(options.idBase + count), 0);
    host.SetCompare([this](LONG a, LONG b) {
      int ka = keys[static_cast<std::size_t>(a)], kb = keys[static_cast<std::size_t>(b)];
      return ka < kb ? -1 : (ka > kb ? 1 : 0);
    });
    list.m_hWndOwner = HWND(0x1234);
    list.m_pHost = &host;
  }

  static std::vector<EntrySpec> Table(LONG count) {
    paths.clear();
    for (LONG i = 0; i < count; ++i) paths.push_back("C:\\pics\\e" + std::to_string(i) + ".jpg");
    std::vector<EntrySpec> table;
    for (const std::string& p : paths) table.push_back({.path = p});
    return table;
  }

  // Inserts the entry ids in the given order with the given keys.
  void Insert(const std::vector<LONG>& ids, const std::vector<int>& withKeys) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      keys[static_cast<std::size_t>(ids[i])] = withKeys[i];
      ASSERT_NE(list.AddItem(ids[i]), nullptr);
      inserted.push_back(ids[i]);
    }
  }

  // Entry ids in display order, read position by position through GetItem.
  std::vector<LONG> Order() {
    std::vector<LONG> out;
    for (LONG pos = 0; pos < list.m_iItemCount; ++pos) {
      ListItem* item = list.GetItem(pos);
      out.push_back(item ? item->m_iEntry : -99);
    }
    return out;
  }

  // The host's order: a stable sort of the inserted ids by key.
  std::vector<LONG> Expected() const {
    std::vector<LONG> out = inserted;
    std::stable_sort(out.begin(), out.end(), [this](LONG a, LONG b) {
      return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
    });
    return out;
  }

  static inline std::vector<std::string> paths;  // storage for the table's path views
  RecordingHost host;
  CItemList list;
  std::vector<int> keys;
  std::vector<LONG> inserted;
};

// Parent links, childless chains, node count and the index all agree with the tree.
inline ::testing::AssertionResult TreeIsSound(const CItemList& list) {
  LONG nodes = 0;
  std::vector<const ListNode*> stack;
  if (list.m_pRoot) {
    if (list.m_pRoot->m_pParent) return ::testing::AssertionFailure() << "root has a parent";
    stack.push_back(list.m_pRoot);
  }
  while (!stack.empty()) {
    const ListNode* n = stack.back();
    stack.pop_back();
    ++nodes;
    if (!n->m_pItem) return ::testing::AssertionFailure() << "node without item";
    for (const ListNode* child : {n->m_pLeft, n->m_pRight}) {
      if (!child) continue;
      if (child->m_pParent != n) return ::testing::AssertionFailure() << "child's parent link is wrong";
      stack.push_back(child);
    }
    const ListNode* prev = n;
    for (const ListNode* c = n->m_pNext; c; prev = c, c = c->m_pNext) {
      ++nodes;
      if (c->m_pParent != prev) return ::testing::AssertionFailure() << "chain link is wrong";
      if (c->m_pLeft || c->m_pRight) return ::testing::AssertionFailure() << "chain node has children";
    }
  }
  if (nodes != list.m_iItemCount)
    return ::testing::AssertionFailure() << nodes << " nodes for an item count of " << list.m_iItemCount;
  return ::testing::AssertionSuccess();
}

}  // namespace mosaro::test
