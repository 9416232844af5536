// The item collection: items kept in the host's order as a weighted search tree in which items
// that compare equal hang in a chain in insertion order. A lazily rebuilt index array turns a
// position into an item, a map turns an entry id into a position.
#pragma once

#include <memory>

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
  // The entry's position at the last rebuild, or -1.
  LONG PositionOfEntry(LONG iEntry);
  // 1 when the item at the position was removed, else 0.
  BOOL DeleteAt(LONG iPos);
  void RemoveAll();
  // Moves an item within the index only; the order holds until the next rebuild.
  BOOL MoveItem(LONG iFrom, LONG iTo);
  // Rebuilds the index array and the map from the tree; returns the item count.
  LONG Rebuild();
  // The tree node holding the position, or null.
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

  BOOL m_bDirty = 1;                        // index and map must be rebuilt before the next lookup
  std::unique_ptr<ListItem*[]> m_ppItems;   // position to item; null when absent
  ListNode* m_pRoot = nullptr;
  ListNode* m_pFound = nullptr;             // result slot of FindNode
  HWND m_hWndOwner;                         // the control's window
  IThumbHost* m_pHost = nullptr;            // the control's host
  LONG m_iSeqSize = 0;                      // host's list size at the last rebuild
  LONG m_iItemCount = 0;
  LONG m_iFill = 0;                         // running position while the index is filled
  LONG m_iTarget = 0;                       // position FindNode looks for
  LONG m_iWalk = 0;                         // running position of FindNode
  LONG m_iSelCount = 0;                     // kept by the selection model
  std::unique_ptr<LONG[]> m_piSeq;          // entry id to position, -1 when absent; null when absent
  CRITICAL_SECTION m_csTree;                // the tree and the counts
  CRITICAL_SECTION m_csIndex;               // m_ppItems and m_piSeq

  // The comparison record and the host it goes to, captured when an item enters an empty list.
  // Each list keeps its own, so two controls filled at the same time never compare through the
  // other's host.
  CompareRequest m_request;
  IThumbHost* m_pCompareHost = nullptr;

 private:
  LONG Compare(const ListItem* pNew, const ListItem* pListed);
  void InsertNode(ListNode* pNode, ListNode* pNew);
  void FreeIndex();
  void FillIndex();
  void Unlink(ListNode* pDel);
  static LONG CountSubtree(ListNode* pNode);
  static void ReleaseTree(ListNode* pRoot);

  LONG m_iIndexSlots = 0;  // slots of m_ppItems
  LONG m_iSeqSlots = 0;    // slots of m_piSeq actually held; ids from there to m_iSeqSize map to -1
  int m_iHostCalls = 0;
  bool m_bRebuilding = false;
};
