// A node of the item list's tree. Items that compare equal hang in a chain of nodes without
// children, in insertion order, after the first of them.
#pragma once

#include "platform/core/types.h"

struct ListItem;

struct ListNode {
  LONG m_iLeft = 0;              // balancing weight of the left subtree
  LONG m_iRight = 0;             // balancing weight of the right subtree
  ListItem* m_pItem = nullptr;   // the item, owned by the list
  ListNode* m_pParent = nullptr; // parent, or the previous node of a chain; null at the root
  ListNode* m_pLeft = nullptr;   // items ordered before
  ListNode* m_pNext = nullptr;   // next item that compared equal to this one
  ListNode* m_pRight = nullptr;  // items ordered after
};
