// A node of the item list's tree. Items that compare equal hang in a chain of nodes without
// children, in insertion order, after the first of them (the chain's head).
#pragma once

#include <cstdint>

#include "platform/core/types.h"

struct ListItem;

struct ListNode {
  LONG m_iLeft = 0;              // items in the left subtree, chains included
  LONG m_iRight = 0;             // items in the right subtree, chains included
  ListItem* m_pItem = nullptr;   // the item, held in the same block as the node
  ListNode* m_pParent = nullptr; // parent, or the previous node of a chain; null at the root
  ListNode* m_pLeft = nullptr;   // items ordered before
  ListNode* m_pNext = nullptr;   // next item that compared equal to this one
  ListNode* m_pRight = nullptr;  // items ordered after
  // Kept in chain heads only:
  ListNode* m_pTail = nullptr;   // last node of the chain; null without one
  LONG m_iNodes = 1;             // tree nodes in the subtree, this one included (steers balancing)
  std::uint16_t m_iChain = 0;    // nodes in the chain after this one
  std::uint8_t m_bClosed = 0;    // 1 once the chain was full: equal items then go after this node's run
};
