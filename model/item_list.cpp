#include "model/item_list.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <new>

#include "control/thumb_host.h"

namespace {

// The map holds at most this many entry ids; entries with larger ids are found by position but
// not by id.
constexpr LONG kMaxSeqSlots = 1 << 24;
constexpr LONG kMinSeqSlots = 1024;
// The map's pages hold ids up to this many slots per listed item (kMinSeqSlots at least); a larger
// id goes to the hash map, so large ids from a host do not cost a page each.
constexpr LONG kSlotsPerItem = 4;
// Cells per block of the pool.
constexpr LONG kChunkCells = 1024;
// Balance of the tree, on node counts plus one: a side may weigh up to kDelta times the other;
// past that one rotation (two when the heavy child leans inward by kGamma) restores it.
constexpr LONG kDelta = 3;
constexpr LONG kGamma = 2;

template <class T>
std::unique_ptr<T[]> NewArray(LONG n) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<std::size_t>(n)]);
}

LONG Items(const ListNode* pNode) {
  return pNode ? pNode->m_iLeft + pNode->m_iRight + 1 + pNode->m_iChain : 0;
}

LONG Nodes(const ListNode* pNode) { return pNode ? pNode->m_iNodes : 0; }

void Recount(ListNode* pNode) {
  pNode->m_iLeft = Items(pNode->m_pLeft);
  pNode->m_iRight = Items(pNode->m_pRight);
  pNode->m_iNodes = Nodes(pNode->m_pLeft) + Nodes(pNode->m_pRight) + 1;
}

bool InChain(const ListNode* pNode) { return pNode->m_pParent && pNode->m_pParent->m_pNext == pNode; }

// The head of the chain a node belongs to (the node itself for a tree node), and how far down
// the chain the node is.
const ListNode* HeadOf(const ListNode* pNode, LONG* piOffset = nullptr) {
  LONG iOffset = 0;
  for (; InChain(pNode); pNode = pNode->m_pParent) ++iOffset;
  if (piOffset) *piOffset = iOffset;
  return pNode;
}

ListNode* HeadOf(ListNode* pNode) { return const_cast<ListNode*>(HeadOf(static_cast<const ListNode*>(pNode))); }

}  // namespace

// A node and its item in one block of the pool.
struct CItemList::Cell {
  ListNode node;
  ListItem item{-1};
};

CItemList::CItemList() {
  InitializeCriticalSection(&m_csTree);
  InitializeCriticalSection(&m_csIndex);
}

CItemList::~CItemList() {
  m_iHostCalls = 0;
  RemoveAll();
  DeleteCriticalSection(&m_csIndex);
  DeleteCriticalSection(&m_csTree);
}

ListNode* CItemList::NewNode(LONG iEntry) {
  ListNode* pNode = m_pFreeCells;
  if (pNode) {
    m_pFreeCells = pNode->m_pNext;
  } else {
    if (m_chunks.empty() || m_iChunkUsed == kChunkCells) {
      std::unique_ptr<Cell[]> pChunk = NewArray<Cell>(kChunkCells);
      if (!pChunk) return nullptr;
      try {
        m_chunks.push_back(std::move(pChunk));
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
      m_iChunkUsed = 0;
    }
    pNode = &m_chunks.back()[static_cast<std::size_t>(m_iChunkUsed++)].node;
    ASAN_UNPOISON_MEMORY_REGION(pNode, sizeof(Cell));
  }
  Cell* pCell = reinterpret_cast<Cell*>(pNode);
  pCell->node = ListNode{};
  pCell->item = ListItem(iEntry);
  pCell->node.m_pItem = &pCell->item;
  return pNode;
}

void CItemList::FreeNode(ListNode* pNode) {
  pNode->m_pNext = m_pFreeCells;
  pNode->m_pItem = nullptr;
  m_pFreeCells = pNode;
}

ListNode** CItemList::SeqSlot(LONG iEntry, bool bMake) {
  if (iEntry < 0 || iEntry >= kMaxSeqSlots) return nullptr;
  const std::size_t nPage = static_cast<std::size_t>(iEntry / kSeqPage);
  if (nPage >= m_seqPages.size() || !m_seqPages[nPage]) {
    if (!bMake) return nullptr;
    try {
      if (nPage >= m_seqPages.size()) m_seqPages.resize(nPage + 1);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    std::unique_ptr<ListNode*[]> pPage = NewArray<ListNode*>(kSeqPage);
    if (!pPage) return nullptr;
    std::fill_n(pPage.get(), kSeqPage, nullptr);
    m_seqPages[nPage] = std::move(pPage);
  }
  return &m_seqPages[nPage][static_cast<std::size_t>(iEntry % kSeqPage)];
}

void CItemList::MapEntry(ListNode* pNode) {
  const LONG iEntry = pNode->m_pItem->m_iEntry;
  if (iEntry < 0 || iEntry >= kMaxSeqSlots) return;
  platform::CriticalSectionLock index(&m_csIndex);
  // A page is made only for an id within the dense range; an id past it still takes a page made before.
  const LONGLONG llDense = std::max<LONGLONG>(kMinSeqSlots, static_cast<LONGLONG>(kSlotsPerItem) * m_iItemCount);
  ListNode** ppSlot = SeqSlot(iEntry, iEntry < llDense);
  if (ppSlot && !*ppSlot) {
    *ppSlot = pNode;
    return;
  }
  try {
    m_duplicates.emplace(iEntry, pNode);
  } catch (const std::bad_alloc&) {
    // The item is then found by position only.
  }
}

void CItemList::UnmapEntry(ListNode* pNode) {
  const LONG iEntry = pNode->m_pItem->m_iEntry;
  if (iEntry < 0 || iEntry >= kMaxSeqSlots) return;
  platform::CriticalSectionLock index(&m_csIndex);
  if (ListNode** ppSlot = SeqSlot(iEntry, false); ppSlot && *ppSlot == pNode) {
    auto it = m_duplicates.find(iEntry);
    *ppSlot = it == m_duplicates.end() ? nullptr : it->second;
    if (it != m_duplicates.end()) m_duplicates.erase(it);
    return;
  }
  auto [first, last] = m_duplicates.equal_range(iEntry);
  for (auto it = first; it != last; ++it) {
    if (it->second == pNode) {
      m_duplicates.erase(it);
      return;
    }
  }
}

ListItem* CItemList::AddItem(LONG iEntry) {
  if (InHostCall()) return nullptr;
  ListNode* pNode = NewNode(iEntry);
  if (!pNode) return nullptr;

  if (!m_pRoot) {
    m_pRoot = pNode;
    m_request.lWord0 = 0;
    m_request.lKind = COMPARE_REQUEST_KIND;
    m_request.hWndOwner = m_hWndOwner;
    m_pCompareHost = m_pHost;
    m_iItemCount = 1;
    m_pLastHead = pNode;
    m_iBesideLast = 0;
  } else {
    InsertNode(m_pRoot, pNode);
    ++m_iItemCount;
  }
  m_pFound = nullptr;
  MapEntry(pNode);
  m_bDirty = 1;
  return pNode->m_pItem;
}

LONG CItemList::Compare(const ListItem* pNew, const ListItem* pListed) {
  m_request.lWord3 = 0;
  m_request.iNewEntry = pNew->m_iEntry;
  m_request.lWord5 = 0;
  m_request.iListEntry = pListed->m_iEntry;
  LONG lResult = 0;
  if (m_pCompareHost) {
    CHostCall call(*this);
    m_pCompareHost->CompareEntries(&m_request, &lResult);
  }
  return lResult;
}

void CItemList::InsertNode(ListNode* pNode, ListNode* pNew) {
  // A host that inserts in order (ascending, descending, or closing in from both ends) puts each
  // item beside the one before: after two such insertions in a row the search starts there.
  ListNode* pLast = m_pLastHead;
  if (!(pLast && m_iBesideLast >= 2 && InsertNear(pLast, pNew))) Descend(pNode, pNew);
  ListNode* pHead = HeadOf(pNew);
  const bool bBeside = pLast && (pHead == pLast || NextHead(pHead) == pLast || PrevHead(pHead) == pLast);
  m_iBesideLast = bBeside ? m_iBesideLast + 1 : 0;
  m_pLastHead = pHead;
}

void CItemList::Descend(ListNode* pNode, ListNode* pNew) {
  // One comparison per level. An equal item joins the chain of the node it met, unless that
  // chain was closed: then the items equal to it go on after it, so the search carries on to
  // the right and ends at the run's open chain or past the run's last item. The tree is changed
  // only after the last comparison, so a host that looks items up meanwhile finds it whole.
  for (;;) {
    const LONG lResult = Compare(pNew->m_pItem, pNode->m_pItem);
    if (lResult == 0 && !pNode->m_bClosed) {
      AppendToChain(pNode, pNew);
      return;
    }
    ListNode*& pChild = lResult < 0 ? pNode->m_pLeft : pNode->m_pRight;
    if (pChild) {
      pNode = pChild;
      continue;
    }
    pChild = pNew;
    pNew->m_pParent = pNode;
    GrowFrom(pNew, true);
    return;
  }
}

bool CItemList::InsertNear(ListNode* pHead, ListNode* pNew) {
  // The head that took the last insertion is the last of its run of equal items (it was open, or
  // new), so an equal item goes into its chain or, once that is full, right after it. Only an
  // open head is the last of its run, so next to another head an equal item may join it only
  // when it is open; the new item otherwise belongs between two neighbouring heads.
  const LONG lResult = Compare(pNew->m_pItem, pHead->m_pItem);
  if (lResult == 0) {
    if (pHead->m_bClosed) AttachBetween(pHead, NextHead(pHead), pNew);
    else AppendToChain(pHead, pNew);
    return true;
  }
  if (lResult > 0) {
    ListNode* pNextHead = NextHead(pHead);
    if (pNextHead && Compare(pNew->m_pItem, pNextHead->m_pItem) >= 0) return false;
    AttachBetween(pHead, pNextHead, pNew);
    return true;
  }
  ListNode* pPrevHead = PrevHead(pHead);
  if (pPrevHead) {
    const LONG lBefore = Compare(pNew->m_pItem, pPrevHead->m_pItem);
    if (lBefore < 0) return false;
    if (lBefore == 0 && !pPrevHead->m_bClosed) {
      AppendToChain(pPrevHead, pNew);
      return true;
    }
  }
  AttachBetween(pPrevHead, pHead, pNew);
  return true;
}

// Links a new node between two neighbouring heads (either may be null at an end of the list):
// under the first when it has no right subtree, else under the second, which then has no left one.
void CItemList::AttachBetween(ListNode* pBefore, ListNode* pAfter, ListNode* pNew) {
  ListNode* pParent = pBefore && !pBefore->m_pRight ? pBefore : pAfter;
  (pParent == pBefore ? pParent->m_pRight : pParent->m_pLeft) = pNew;
  pNew->m_pParent = pParent;
  GrowFrom(pNew, true);
}

ListNode* CItemList::NeighbourHead(ListNode* pHead, bool bNext) {
  auto child = [](ListNode* p, bool bRight) { return bRight ? p->m_pRight : p->m_pLeft; };
  ListNode* p = pHead;
  if (child(p, bNext)) {
    for (p = child(p, bNext); child(p, !bNext);) p = child(p, !bNext);
    return p;
  }
  while (p->m_pParent && child(p->m_pParent, bNext) == p) p = p->m_pParent;
  return p->m_pParent;
}

void CItemList::AppendToChain(ListNode* pHead, ListNode* pNew) {
  ListNode* pTail = pHead->m_pTail ? pHead->m_pTail : pHead;
  pTail->m_pNext = pNew;
  pNew->m_pParent = pTail;
  pHead->m_pTail = pNew;
  if (++pHead->m_iChain >= kChainCap) pHead->m_bClosed = 1;
  GrowFrom(pHead, false);
}

ListNode*& CItemList::LinkOf(ListNode* pChild) {
  ListNode* pParent = pChild->m_pParent;
  if (!pParent) return m_pRoot;
  return pParent->m_pLeft == pChild ? pParent->m_pLeft : pParent->m_pRight;
}

// Recounts every tree node from pNode up to the root and restores the balance of each one but
// the root, which is never rotated.
void CItemList::FixUpFrom(ListNode* pNode) {
  while (pNode) {
    Recount(pNode);
    ListNode* pParent = pNode->m_pParent;
    if (pParent) Rebalance(pNode);
    pNode = pParent;
  }
}

// Counts one more item (and, with bNewNode, one more tree node) on every node above pNode, which
// is already counted, and restores the balance where the new node tipped it. Only the nodes on the
// path are read: a sibling's node count is its parent's less the path child's.
void CItemList::GrowFrom(ListNode* pNode, bool bNewNode) {
  for (ListNode* pParent = pNode->m_pParent; pParent; pNode = pParent, pParent = pNode->m_pParent) {
    const bool bLeft = pParent->m_pLeft == pNode;
    ++(bLeft ? pParent->m_iLeft : pParent->m_iRight);
    if (!bNewNode) continue;
    ++pParent->m_iNodes;
    const LONG wPath = pNode->m_iNodes + 1, wOther = pParent->m_iNodes - pNode->m_iNodes;
    if (pParent->m_pParent && (wPath > kDelta * wOther || wOther > kDelta * wPath)) pParent = Rebalance(pParent);
  }
}

ListNode* CItemList::Rebalance(ListNode* pNode) {
  const LONG wLeft = Nodes(pNode->m_pLeft) + 1, wRight = Nodes(pNode->m_pRight) + 1;
  if (wRight > kDelta * wLeft) {
    ListNode* pR = pNode->m_pRight;
    if (Nodes(pR->m_pLeft) + 1 >= kGamma * (Nodes(pR->m_pRight) + 1)) Rotate(pR, false);
    return Rotate(pNode, true);
  }
  if (wLeft > kDelta * wRight) {
    ListNode* pL = pNode->m_pLeft;
    if (Nodes(pL->m_pRight) + 1 >= kGamma * (Nodes(pL->m_pLeft) + 1)) Rotate(pL, true);
    return Rotate(pNode, false);
  }
  return pNode;
}

// Lifts the node's right child (bLeft) or left child into its place; returns the lifted node.
ListNode* CItemList::Rotate(ListNode* pNode, bool bLeft) {
  ListNode* pUp = bLeft ? pNode->m_pRight : pNode->m_pLeft;
  ListNode* pInner = bLeft ? pUp->m_pLeft : pUp->m_pRight;
  LinkOf(pNode) = pUp;
  pUp->m_pParent = pNode->m_pParent;
  if (bLeft) {
    pNode->m_pRight = pInner;
    pUp->m_pLeft = pNode;
  } else {
    pNode->m_pLeft = pInner;
    pUp->m_pRight = pNode;
  }
  if (pInner) pInner->m_pParent = pNode;
  pNode->m_pParent = pUp;
  Recount(pNode);
  Recount(pUp);
  return pUp;
}

LONG CItemList::Rebuild() {
  platform::CriticalSectionLock tree(&m_csTree);
  // A host that looks items up from inside GetListSize finds nothing instead of starting the
  // rebuild again.
  if (m_bRebuilding) return m_iItemCount;
  m_bRebuilding = true;
  {
    platform::CriticalSectionLock index(&m_csIndex);
    m_ppItems.reset();
    m_iFill = 0;
  }
  if (m_iItemCount >= 1) {
    platform::CriticalSectionLock index(&m_csIndex);
    LONG lSize = m_iItemCount;
    if (m_pHost) {
      CHostCall call(*this);
      m_pHost->GetListSize(&lSize);
    }
    m_iSeqSize = std::max<LONG>(lSize, 0);
  }
  m_bRebuilding = false;
  return m_iItemCount;
}

ListItem* CItemList::GetItem(LONG iPos) {
  if (iPos < 0 || iPos >= m_iItemCount) return nullptr;
  if (m_bDirty || m_iSeqSize < m_iItemCount) {
    Rebuild();
    m_bDirty = 0;
  }
  if (m_bRebuilding) return nullptr;
  ListItem* pItem = nullptr;
  if (m_ppItems) {
    if (iPos < m_iFill) pItem = m_ppItems[iPos];
  } else if (ListNode* pNode = FindNode(iPos)) {
    pItem = pNode->m_pItem;
  }
  if (pItem && m_pHost) {
    CHostCall call(*this);
    m_pHost->FetchEntry(pItem->m_iEntry, &pItem->m_pEntry);
  }
  return pItem;
}

LONG CItemList::PositionOfNode(const ListNode* pNode) const {
  LONG iOffset = 0;
  const ListNode* pHead = HeadOf(pNode, &iOffset);
  LONG iPos = pHead->m_iLeft + iOffset;
  for (const ListNode* p = pHead; p->m_pParent; p = p->m_pParent) {
    const ListNode* pParent = p->m_pParent;
    if (pParent->m_pRight == p) iPos += pParent->m_iLeft + 1 + pParent->m_iChain;
  }
  return iPos;
}

LONG CItemList::PositionOfEntry(LONG iEntry) {
  if (m_bDirty || m_iSeqSize < m_iItemCount) {
    Rebuild();
    m_bDirty = 0;
  }
  if (m_bRebuilding) return -1;
  platform::CriticalSectionLock index(&m_csIndex);
  if (iEntry < 0 || iEntry >= m_iSeqSize) return -1;
  LONG iPos = -1;
  if (ListNode** ppSlot = SeqSlot(iEntry, false); ppSlot && *ppSlot) iPos = PositionOfNode(*ppSlot);
  auto [first, last] = m_duplicates.equal_range(iEntry);
  for (auto it = first; it != last; ++it) iPos = std::max(iPos, PositionOfNode(it->second));
  return iPos;
}

ListNode* CItemList::Successor(ListNode* pNode) {
  return pNode->m_pNext ? pNode->m_pNext : NextHead(HeadOf(pNode));
}

ListNode* CItemList::FindNode(LONG iPos) {
  if (iPos < 0 || iPos >= m_iItemCount) return nullptr;
  // Walks in position order take one step from the last node found.
  if (m_pFound && iPos == m_iFoundPos) return m_pFound;
  ListNode* pNode = nullptr;
  if (m_pFound && iPos == m_iFoundPos + 1) {
    pNode = Successor(m_pFound);
  } else {
    LONG iRest = iPos;
    for (ListNode* p = m_pRoot; p && !pNode;) {
      if (iRest < p->m_iLeft) {
        p = p->m_pLeft;
      } else if ((iRest -= p->m_iLeft) <= p->m_iChain) {
        for (pNode = p; iRest > 0 && pNode; --iRest) pNode = pNode->m_pNext;
      } else {
        iRest -= 1 + p->m_iChain;
        p = p->m_pRight;
      }
    }
  }
  m_pFound = pNode;
  m_iFoundPos = pNode ? iPos : -1;
  return pNode;
}

void CItemList::Unlink(ListNode* pDel) {
  if (InChain(pDel)) {
    ListNode* pPrev = pDel->m_pParent;
    ListNode* pHead = HeadOf(pDel);
    pPrev->m_pNext = pDel->m_pNext;
    if (pDel->m_pNext) pDel->m_pNext->m_pParent = pPrev;
    if (pHead->m_pTail == pDel) pHead->m_pTail = pPrev == pHead ? nullptr : pPrev;
    --pHead->m_iChain;
    FixUpFrom(pHead);
    return;
  }
  if (ListNode* pNext = pDel->m_pNext) {
    // The first equal item takes the deleted one's place and keeps the rest of the chain.
    pNext->m_pLeft = pDel->m_pLeft;
    pNext->m_pRight = pDel->m_pRight;
    if (pNext->m_pLeft) pNext->m_pLeft->m_pParent = pNext;
    if (pNext->m_pRight) pNext->m_pRight->m_pParent = pNext;
    pNext->m_iChain = static_cast<std::uint16_t>(pDel->m_iChain - 1);
    pNext->m_pTail = pDel->m_pTail == pNext ? nullptr : pDel->m_pTail;
    pNext->m_bClosed = pDel->m_bClosed;
    LinkOf(pDel) = pNext;
    pNext->m_pParent = pDel->m_pParent;
    FixUpFrom(pNext);
    return;
  }
  UnlinkTreeNode(pDel);
}

void CItemList::UnlinkTreeNode(ListNode* pDel) {
  ListNode* pFrom = nullptr;  // lowest node whose subtree changed
  if (!pDel->m_pLeft || !pDel->m_pRight) {
    ListNode* pChild = pDel->m_pLeft ? pDel->m_pLeft : pDel->m_pRight;
    LinkOf(pDel) = pChild;
    if (pChild) pChild->m_pParent = pDel->m_pParent;
    pFrom = pDel->m_pParent;
  } else {
    // The next node in order, which has no left child, takes the deleted one's place.
    ListNode* pSucc = pDel->m_pRight;
    while (pSucc->m_pLeft) pSucc = pSucc->m_pLeft;
    if (pSucc->m_pParent != pDel) {
      pFrom = pSucc->m_pParent;
      pFrom->m_pLeft = pSucc->m_pRight;
      if (pSucc->m_pRight) pSucc->m_pRight->m_pParent = pFrom;
      pSucc->m_pRight = pDel->m_pRight;
      pSucc->m_pRight->m_pParent = pSucc;
    } else {
      pFrom = pSucc;
    }
    pSucc->m_pLeft = pDel->m_pLeft;
    pSucc->m_pLeft->m_pParent = pSucc;
    LinkOf(pDel) = pSucc;
    pSucc->m_pParent = pDel->m_pParent;
  }
  FixUpFrom(pFrom);
}

BOOL CItemList::DeleteAt(LONG iPos) {
  if (InHostCall()) return 0;
  if (!m_pRoot || iPos < 0 || iPos >= m_iItemCount) return 0;
  ListNode* pDel = FindNode(iPos);
  if (!pDel) return 0;
  {
    platform::CriticalSectionLock tree(&m_csTree);
    UnmapEntry(pDel);
    Unlink(pDel);
    FreeNode(pDel);
    m_pFound = nullptr;
    m_pLastHead = nullptr;
    --m_iItemCount;
  }
  Rebuild();
  return 1;
}

void CItemList::ReleaseAll() {
  m_pRoot = nullptr;
  m_pFound = nullptr;
  m_pLastHead = nullptr;
  m_pFreeCells = nullptr;
  // The first chunk stays for the next items (an emptied list is mostly filled again, as when the
  // host lists another folder): its cells own nothing, and NewNode sets each up as it hands it out.
  // Until then they read as freed memory to the address checker, as a released chunk would.
  if (m_chunks.size() > 1) m_chunks.resize(1);
  if (!m_chunks.empty()) ASAN_POISON_MEMORY_REGION(m_chunks.front().get(), sizeof(Cell) * kChunkCells);
  m_iChunkUsed = 0;
}

void CItemList::RemoveAll() {
  if (InHostCall()) return;
  platform::CriticalSectionLock tree(&m_csTree);
  ReleaseAll();
  m_iSelCount = 0;
  m_iItemCount = 0;
  m_iSeqSize = 0;
  platform::CriticalSectionLock index(&m_csIndex);
  m_ppItems.reset();
  m_iFill = 0;
  m_seqPages.clear();
  m_duplicates.clear();
}

bool CItemList::MaterializeShownOrder() {
  if (m_ppItems) return true;
  std::unique_ptr<ListItem*[]> ppItems = NewArray<ListItem*>(m_iItemCount);
  if (!ppItems) return false;
  LONG iFill = 0;
  for (ListNode* p = FindNode(0); p && iFill < m_iItemCount; p = Successor(p)) ppItems[iFill++] = p->m_pItem;
  platform::CriticalSectionLock index(&m_csIndex);
  m_ppItems = std::move(ppItems);
  m_iFill = iFill;
  return true;
}

BOOL CItemList::MoveItem(LONG iFrom, LONG iTo) {
  if (!GetItem(iFrom) || iFrom == iTo) return 0;
  if (iTo < 0 || iTo >= m_iItemCount || iFrom >= m_iItemCount || !MaterializeShownOrder()) return 0;
  if (iTo >= m_iFill || iFrom >= m_iFill) return 0;
  // Read the slot again: the host may have changed the shown order from inside FetchEntry.
  ListItem** ppIndex = m_ppItems.get();
  ListItem* pItem = ppIndex[iFrom];
  if (iFrom < iTo)
    std::copy(ppIndex + iFrom + 1, ppIndex + iTo + 1, ppIndex + iFrom);
  else
    std::copy_backward(ppIndex + iTo, ppIndex + iFrom, ppIndex + iFrom + 1);
  m_ppItems[iTo] = pItem;
  return 1;
}
