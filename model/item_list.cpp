#include "model/item_list.h"

#include <algorithm>
#include <new>
#include <vector>

#include "control/thumb_host.h"

namespace {

// The map holds at most this many entry ids, whatever list size a host reports; entries with
// larger ids are found by position but not by id.
constexpr LONG kMaxSeqSlots = 1 << 24;

template <class T>
std::unique_ptr<T[]> NewArray(LONG n) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<std::size_t>(n)]);
}

// Visits the nodes in display order: left subtree, node, its chain, right subtree. Iterative,
// so a tree the host's order made deep cannot exhaust the stack. Stops when f returns false.
template <class F>
void VisitInOrder(ListNode* pRoot, F&& f) {
  std::vector<ListNode*> stack;
  ListNode* pNode = pRoot;
  while (pNode || !stack.empty()) {
    for (; pNode; pNode = pNode->m_pLeft) stack.push_back(pNode);
    pNode = stack.back();
    stack.pop_back();
    for (ListNode* pChain = pNode; pChain; pChain = pChain->m_pNext)
      if (!f(pChain)) return;
    pNode = pNode->m_pRight;
  }
}

// Weight of a subtree whose nodes CountSubtree has just recounted.
LONG CountedWeight(const ListNode* pNode) {
  if (!pNode) return 0;
  return 1 + (pNode->m_pLeft ? pNode->m_iLeft : 0) + (pNode->m_pRight ? pNode->m_iRight : 0);
}

ListNode*& LinkTo(ListNode* pParent, ListNode* pChild, ListNode*& root) {
  if (!pParent) return root;
  if (pParent->m_pLeft == pChild) return pParent->m_pLeft;
  if (pParent->m_pNext == pChild) return pParent->m_pNext;
  return pParent->m_pRight;
}

// Rotation before descending from N into its left child L: L's left child B takes L's place.
void RotateLeftChild(ListNode* pN) {
  ListNode* pL = pN->m_pLeft;
  ListNode* pB = pL->m_pLeft;
  ListNode* pS = pB->m_pRight;
  pN->m_pLeft = pB;
  pB->m_pParent = pN;
  pB->m_pRight = pL;
  pL->m_pParent = pB;
  pL->m_pLeft = pS;
  if (pS) pS->m_pParent = pL;
  pL->m_iLeft = pS ? pS->m_iLeft + pS->m_iRight + 1 : 0;
  pB->m_iRight = pL->m_iLeft + pL->m_iRight + 1;
}

// The mirror image, before descending from N into its right child R.
void RotateRightChild(ListNode* pN) {
  ListNode* pR = pN->m_pRight;
  ListNode* pB = pR->m_pRight;
  ListNode* pS = pB->m_pLeft;
  pN->m_pRight = pB;
  pB->m_pParent = pN;
  pB->m_pLeft = pR;
  pR->m_pParent = pB;
  pR->m_pRight = pS;
  if (pS) pS->m_pParent = pR;
  pR->m_iRight = pS ? pS->m_iLeft + pS->m_iRight + 1 : 0;
  pB->m_iLeft = pR->m_iLeft + pR->m_iRight + 1;
}

bool LeftHeavy(const ListNode* pL) {
  return pL->m_pLeft && pL->m_pLeft->m_pLeft && pL->m_iLeft > pL->m_iRight + 3;
}

bool RightHeavy(const ListNode* pR) {
  return pR->m_pRight && pR->m_pRight->m_pRight && pR->m_iRight > pR->m_iLeft + 3;
}

}  // namespace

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

ListItem* CItemList::AddItem(LONG iEntry) {
  if (InHostCall()) return nullptr;
  std::unique_ptr<ListItem> pItem(new (std::nothrow) ListItem(iEntry));
  if (!pItem) return nullptr;
  ListNode* pNode = new (std::nothrow) ListNode;
  if (!pNode) return nullptr;
  pNode->m_pItem = pItem.release();

  if (!m_pRoot) {
    m_pRoot = pNode;
    m_request.lWord0 = 0;
    m_request.lKind = COMPARE_REQUEST_KIND;
    m_request.hWndOwner = m_hWndOwner;
    m_pCompareHost = m_pHost;
    m_iItemCount = 1;
  } else {
    InsertNode(m_pRoot, pNode);
    ++m_iItemCount;
  }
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
  // Each pass compares with one node and either links the new node there or descends one level;
  // every node passed on the way down gains one on the side taken.
  for (;;) {
    LONG lResult = Compare(pNew->m_pItem, pNode->m_pItem);
    if (lResult < 0) {
      ++pNode->m_iLeft;
      if (!pNode->m_pLeft) {
        pNode->m_pLeft = pNew;
        pNew->m_pParent = pNode;
        return;
      }
      if (LeftHeavy(pNode->m_pLeft)) RotateLeftChild(pNode);
      pNode = pNode->m_pLeft;
    } else if (lResult > 0) {
      ++pNode->m_iRight;
      if (!pNode->m_pRight) {
        pNode->m_pRight = pNew;
        pNew->m_pParent = pNode;
        return;
      }
      if (RightHeavy(pNode->m_pRight)) RotateRightChild(pNode);
      pNode = pNode->m_pRight;
    } else {
      ListNode* pLast = pNode;
      while (pLast->m_pNext) pLast = pLast->m_pNext;
      pLast->m_pNext = pNew;
      pNew->m_pParent = pLast;
      return;
    }
  }
}

void CItemList::FreeIndex() {
  m_ppItems.reset();
  m_piSeq.reset();
  m_iIndexSlots = 0;
  m_iSeqSlots = 0;
}

LONG CItemList::Rebuild() {
  platform::CriticalSectionLock tree(&m_csTree);
  // A host that looks items up from inside GetListSize finds the index absent instead of
  // starting the rebuild again.
  if (m_bRebuilding) return m_iItemCount;
  m_bRebuilding = true;
  m_iFill = 0;
  {
    platform::CriticalSectionLock index(&m_csIndex);
    FreeIndex();
  }
  if (m_iItemCount >= 1) {
    platform::CriticalSectionLock index(&m_csIndex);
    LONG lSize = m_iItemCount;
    if (m_pHost) {
      CHostCall call(*this);
      m_pHost->GetListSize(&lSize);
    }
    m_iSeqSize = std::max<LONG>(lSize, 0);
    FillIndex();
  }
  m_bRebuilding = false;
  return m_iItemCount;
}

void CItemList::FillIndex() {
  m_ppItems = NewArray<ListItem*>(m_iItemCount);
  if (!m_ppItems) return;
  m_iIndexSlots = m_iItemCount;
  LONG iMaxEntry = -1;
  VisitInOrder(m_pRoot, [&](ListNode* pNode) {
    if (m_iFill >= m_iIndexSlots) return false;
    m_ppItems[m_iFill++] = pNode->m_pItem;
    if (pNode->m_pItem->m_iEntry < m_iSeqSize) iMaxEntry = std::max(iMaxEntry, pNode->m_pItem->m_iEntry);
    return true;
  });

  // The map needs slots only up to the largest entry id in the list; ids beyond it are absent.
  LONG iSlots = std::min<LONG>(iMaxEntry + 1, kMaxSeqSlots);
  m_piSeq = NewArray<LONG>(iSlots);
  if (!m_piSeq) {
    FreeIndex();
    return;
  }
  m_iSeqSlots = iSlots;
  std::fill_n(m_piSeq.get(), iSlots, -1);
  for (LONG iPos = 0; iPos < m_iFill; ++iPos) {
    LONG iEntry = m_ppItems[iPos]->m_iEntry;
    if (iEntry >= 0 && iEntry < m_iSeqSlots) m_piSeq[iEntry] = iPos;
  }
}

ListItem* CItemList::GetItem(LONG iPos) {
  if (iPos < 0 || iPos >= m_iItemCount) return nullptr;
  if (!m_ppItems || m_iSeqSize < m_iItemCount || m_bDirty) {
    Rebuild();
    m_bDirty = 0;
  }
  if (!m_ppItems || iPos >= m_iFill) return nullptr;
  ListItem* pItem = m_ppItems[iPos];
  if (m_pHost) {
    CHostCall call(*this);
    m_pHost->FetchEntry(pItem->m_iEntry, &pItem->m_pEntry);
  }
  return pItem;
}

LONG CItemList::PositionOfEntry(LONG iEntry) {
  if (!m_piSeq || m_iSeqSize < m_iItemCount || m_bDirty) {
    Rebuild();
    m_bDirty = 0;
  }
  platform::CriticalSectionLock index(&m_csIndex);
  if (m_piSeq && iEntry >= 0 && iEntry < m_iSeqSize && iEntry < m_iSeqSlots) return m_piSeq[iEntry];
  return -1;
}

ListNode* CItemList::FindNode(LONG iPos) {
  m_pFound = nullptr;
  m_iTarget = iPos;
  m_iWalk = 0;
  if (iPos < 0 || iPos >= m_iItemCount) return nullptr;
  VisitInOrder(m_pRoot, [&](ListNode* pNode) {
    if (m_iWalk++ == m_iTarget) {
      m_pFound = pNode;
      return false;
    }
    return true;
  });
  return m_pFound;
}

LONG CItemList::CountSubtree(ListNode* pNode) {
  if (!pNode) return 0;
  // Children come after their parent in pre-order, so in reverse pre-order every node is
  // counted after its children.
  std::vector<ListNode*> order;
  std::vector<ListNode*> stack{pNode};
  while (!stack.empty()) {
    ListNode* p = stack.back();
    stack.pop_back();
    order.push_back(p);
    if (p->m_pRight) stack.push_back(p->m_pRight);
    if (p->m_pLeft) stack.push_back(p->m_pLeft);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    ListNode* p = *it;
    if (p->m_pLeft) p->m_iLeft = CountedWeight(p->m_pLeft);
    if (p->m_pRight) p->m_iRight = CountedWeight(p->m_pRight);
  }
  return CountedWeight(pNode);
}

void CItemList::Unlink(ListNode* pDel) {
  ListNode* pRepl = nullptr;
  if (pDel->m_pNext) {
    // The first equal item takes the deleted one's place and keeps the rest of the chain.
    pRepl = pDel->m_pNext;
    pRepl->m_pLeft = pDel->m_pLeft;
    pRepl->m_pRight = pDel->m_pRight;
    if (pRepl->m_pLeft) pRepl->m_pLeft->m_pParent = pRepl;
    if (pRepl->m_pRight) pRepl->m_pRight->m_pParent = pRepl;
  } else {
    LONG iRight = CountSubtree(pDel->m_pRight);
    LONG iLeft = CountSubtree(pDel->m_pLeft);
    if (iLeft >= iRight) {
      pRepl = pDel->m_pLeft;
      if (pRepl && pDel->m_pRight) {
        ListNode* pEdge = pRepl;
        while (pEdge->m_pRight) pEdge = pEdge->m_pRight;
        pEdge->m_pRight = pDel->m_pRight;
        pDel->m_pRight->m_pParent = pEdge;
      }
    } else {
      pRepl = pDel->m_pRight;
      if (pDel->m_pLeft) {
        ListNode* pEdge = pRepl;
        while (pEdge->m_pLeft) pEdge = pEdge->m_pLeft;
        pEdge->m_pLeft = pDel->m_pLeft;
        pDel->m_pLeft->m_pParent = pEdge;
      }
    }
  }
  LinkTo(pDel->m_pParent, pDel, m_pRoot) = pRepl;
  if (pRepl) pRepl->m_pParent = pDel->m_pParent;
}

BOOL CItemList::DeleteAt(LONG iPos) {
  if (InHostCall()) return 0;
  if (!m_pRoot || iPos < 0 || iPos >= m_iItemCount) return 0;
  ListNode* pDel = FindNode(iPos);
  if (!pDel) return 0;
  {
    platform::CriticalSectionLock tree(&m_csTree);
    Unlink(pDel);
    delete pDel->m_pItem;
    delete pDel;
    m_pFound = nullptr;
    --m_iItemCount;
  }
  Rebuild();
  return 1;
}

void CItemList::ReleaseTree(ListNode* pRoot) {
  std::vector<ListNode*> stack;
  if (pRoot) stack.push_back(pRoot);
  while (!stack.empty()) {
    ListNode* p = stack.back();
    stack.pop_back();
    if (p->m_pLeft) stack.push_back(p->m_pLeft);
    if (p->m_pNext) stack.push_back(p->m_pNext);
    if (p->m_pRight) stack.push_back(p->m_pRight);
    delete p->m_pItem;
    delete p;
  }
}

void CItemList::RemoveAll() {
  if (InHostCall()) return;
  platform::CriticalSectionLock tree(&m_csTree);
  ReleaseTree(m_pRoot);
  m_pRoot = nullptr;
  m_pFound = nullptr;
  m_iSelCount = 0;
  m_iItemCount = 0;
  m_iSeqSize = 0;
  platform::CriticalSectionLock index(&m_csIndex);
  FreeIndex();
}

BOOL CItemList::MoveItem(LONG iFrom, LONG iTo) {
  if (!GetItem(iFrom) || iFrom == iTo) return 0;
  if (!m_ppItems || iTo < 0 || iTo >= m_iFill || iFrom >= m_iFill) return 0;
  // Read the slot again: the host may have touched the index from inside FetchEntry.
  ListItem** ppIndex = m_ppItems.get();
  ListItem* pItem = ppIndex[iFrom];
  if (iFrom < iTo)
    std::copy(ppIndex + iFrom + 1, ppIndex + iTo + 1, ppIndex + iFrom);
  else
    std::copy_backward(ppIndex + iTo, ppIndex + iFrom, ppIndex + iFrom + 1);
  m_ppItems[iTo] = pItem;
  return 1;
}
