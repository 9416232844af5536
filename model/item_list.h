// The item collection: items kept in the host's order as a weighted search tree in which items
// that compare equal hang in a chain in insertion order. Every node knows how many items its
// subtrees hold, so a position is found by descending and an item's position by climbing, and
// every change costs a walk from one node to the root. Nodes and their items live together in
// blocks of a pool; a map from entry id to node gives an entry's position.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "model/compare_request.h"
#include "model/list_item.h"
#include "model/list_node.h"
#include "platform/core/sync.h"
#include "platform/core/types.h"

struct IThumbHost;

class CItemList {
 public:
  CItemList();
  ~CItemList();
  CItemList(const CItemList&) = delete;
  CItemList& operator=(const CItemList&) = delete;

  // The new item for the entry id, ordered by the host's comparison; null when it could not be
  // created (or when asked from inside one of the list's own host calls).
  ListItem* AddItem(LONG iEntry);
  // The item at a position with m_pEntry freshly fetched from the host, or null.
  ListItem* GetItem(LONG iPos);
  // The entry's position in the host's order, or -1. An entry id listed twice gives the later
  // position.
  LONG PositionOfEntry(LONG iEntry);
  // 1 when the item at the position was removed, else 0.
  BOOL DeleteAt(LONG iPos);
  void RemoveAll();
  // Moves an item within the shown order only; the order holds until the next rebuild.
  BOOL MoveItem(LONG iFrom, LONG iTo);
  // Asks the host for its list size and drops a moved order; returns the item count.
  LONG Rebuild();
  // The tree node holding the position in the host's order, or null.
  ListNode* FindNode(LONG iPos);

  // Marks a call into the host made on behalf of the list's items. While one runs, the list
  // refuses to add or remove items, so a host that calls back cannot free what the caller holds.
  class CHostCall {
   public:
    explicit CHostCall(CItemList& list) : m_list(list) { ++m_list.m_iHostCalls; }
    ~CHostCall() { --m_list.m_iHostCalls; }
    CHostCall(const CHostCall&) = delete;
    CHostCall& operator=(const CHostCall&) = delete;

   private:
    CItemList& m_list;
  };
  bool InHostCall() const { return m_iHostCalls > 0; }

  BOOL m_bDirty = 1;                        // the host's list size must be asked before the next lookup
  std::unique_ptr<ListItem*[]> m_ppItems;   // the shown order after MoveItem; null while the host's order holds
  ListNode* m_pRoot = nullptr;
  ListNode* m_pFound = nullptr;             // node of the last lookup by position, the start of the next
  HWND m_hWndOwner;                         // the control's window
  IThumbHost* m_pHost = nullptr;            // the control's host
  LONG m_iSeqSize = 0;                      // host's list size at the last rebuild
  LONG m_iItemCount = 0;
  LONG m_iFill = 0;                         // positions in m_ppItems
  LONG m_iFoundPos = -1;                    // position of m_pFound
  LONG m_iSelCount = 0;                     // kept by the selection model
  // Entry id to its node, null when absent, in pages of kSeqPage ids made as ids arrive: growing never
  // copies the ids mapped before (one array doubled at 2^20 ids filled 8 MB in one insertion).
  std::vector<std::unique_ptr<ListNode*[]>> m_seqPages;
  static constexpr LONG kSeqPage = 4096;
  CRITICAL_SECTION m_csTree;                // the tree and the counts
  CRITICAL_SECTION m_csIndex;               // m_ppItems and m_seqPages

  // The comparison record and the host it goes to, captured when an item enters an empty list.
  // Each list keeps its own, so two controls filled at the same time never compare through the
  // other's host.
  CompareRequest m_request;
  IThumbHost* m_pCompareHost = nullptr;

  // Equal items a chain holds before its head is closed: it bounds the walk inside a chain.
  static constexpr LONG kChainCap = 32;

 private:
  struct Cell;

  LONG Compare(const ListItem* pNew, const ListItem* pListed);
  void InsertNode(ListNode* pNode, ListNode* pNew);
  void Descend(ListNode* pNode, ListNode* pNew);
  bool InsertNear(ListNode* pHead, ListNode* pNew);
  void AttachBetween(ListNode* pBefore, ListNode* pAfter, ListNode* pNew);
  // The head next to a head in display order, chains skipped; null at an end.
  static ListNode* NeighbourHead(ListNode* pHead, bool bNext);
  static ListNode* NextHead(ListNode* pHead) { return NeighbourHead(pHead, true); }
  static ListNode* PrevHead(ListNode* pHead) { return NeighbourHead(pHead, false); }
  void AppendToChain(ListNode* pHead, ListNode* pNew);
  void Unlink(ListNode* pDel);
  void UnlinkTreeNode(ListNode* pDel);
  void FixUpFrom(ListNode* pNode);
  void GrowFrom(ListNode* pNode, bool bNewNode);
  ListNode* Rebalance(ListNode* pNode);
  ListNode* Rotate(ListNode* pNode, bool bLeft);
  ListNode*& LinkOf(ListNode* pChild);
  LONG PositionOfNode(const ListNode* pNode) const;
  static ListNode* Successor(ListNode* pNode);
  bool MaterializeShownOrder();

  ListNode* NewNode(LONG iEntry);
  void FreeNode(ListNode* pNode);
  // The map's slot for the id; with bMake its page is made when missing. Null past the map.
  ListNode** SeqSlot(LONG iEntry, bool bMake);
  void MapEntry(ListNode* pNode);
  void UnmapEntry(ListNode* pNode);
  void ReleaseAll();

  std::vector<std::unique_ptr<Cell[]>> m_chunks;  // the pool's blocks; cells never move
  ListNode* m_pFreeCells = nullptr;               // released cells, linked through m_pNext
  LONG m_iChunkUsed = 0;                          // cells handed out from the newest block
  // Nodes of ids without a page, further nodes of an id listed twice.
  std::unordered_multimap<LONG, ListNode*> m_duplicates;
  ListNode* m_pLastHead = nullptr;  // head that took the last insertion; null after a deletion
  int m_iBesideLast = 0;             // insertions in a row that went beside the one before
  int m_iHostCalls = 0;
  bool m_bRebuilding = false;
};
