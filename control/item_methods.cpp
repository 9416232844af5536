// The item list's automation methods and the deferred repaint after insertions and deletions.
#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"

void CMosaroCtrl::LinkItemList() {
  m_ItemList.m_hWndOwner = m_hWnd;
  m_ItemList.m_pHost = m_pHost;
}

void CMosaroCtrl::RestartRefreshTimer(UINT uElapse) {
  // A timer without a window would be a thread timer that nothing kills.
  if (!m_hWnd) return;
  UINT_PTR nTimer = ::SetTimer(m_hWnd, REFRESH_TIMER_ID, uElapse, nullptr);
  if (nTimer) m_nRefreshTimer = nTimer;
}

BOOL CMosaroCtrl::InsertThumbnail(LONG iItem, LONG* lpPFE) {
  if (m_bRedraw && m_hWnd) ::KillTimer(m_hWnd, m_nRefreshTimer);
  BOOL bDone = FALSE;
  if (ListItem* pItem = m_ItemList.AddItem(iItem)) {
    pItem->m_pEntry = reinterpret_cast<FileEntry*>(lpPFE);
    ++m_iCount;
    bDone = TRUE;
  }
  if (m_bRedraw) RestartRefreshTimer(REFRESH_AFTER_INSERT_MS);
  return bDone;
}

BOOL CMosaroCtrl::DeleteItem(LONG iItem) {
  // What the editors hold goes to its entries while they are still in the list. The host may change
  // the list while it takes that work: the item asked for is deleted wherever it is then.
  if (iItem >= 0 && iItem < m_iCount && !m_ItemList.InHostCall()) {
    const ListItem* pItem = m_ItemList.GetItem(iItem);
    const bool bFound = pItem != nullptr;  // the item itself may be gone after the host's work
    const LONG iEntry = bFound ? pItem->m_iEntry : -1;
    CloseEditors();
    if (bFound) iItem = PositionNow(iEntry, iItem);
  }
  if (m_bRedraw && m_hWnd) ::KillTimer(m_hWnd, m_nRefreshTimer);
  BOOL bDone = m_ItemList.DeleteAt(iItem);
  if (bDone) --m_iCount;
  if (m_bRedraw) RestartRefreshTimer(REFRESH_AFTER_DELETE_MS);
  return bDone;
}

BOOL CMosaroCtrl::DeleteAllItems() {
  // Asked by the host from inside one of the list's own calls to it: the items stay.
  if (m_ItemList.InHostCall()) return FALSE;
  // The editors close first, so a changed annotation and a pending rename reach their entries.
  CloseEditors();
  m_iCount = 0;
  m_iCols = m_iRows = m_iFirstCol = m_iFirstRow = 0;
  m_iDrawFrom = 0;
  m_iTopItem = 0;
  m_ItemList.RemoveAll();
  return TRUE;
}

LONG CMosaroCtrl::GetCount() { return m_ItemList.m_iItemCount; }

LONG CMosaroCtrl::GetListIndex(LONG iItem) {
  ListItem* pItem = m_ItemList.GetItem(iItem);
  return pItem ? pItem->m_iEntry : -1;
}

LONG CMosaroCtrl::GetListSeq(LONG iIdx) { return m_ItemList.PositionOfEntry(iIdx); }

LONG CMosaroCtrl::PositionNow(LONG iEntry, LONG iHint) {
  const auto holds = [&](LONG pos) {
    const ListItem* pItem = pos >= 0 ? m_ItemList.GetItem(pos) : nullptr;
    return pItem && pItem->m_iEntry == iEntry;
  };
  if (holds(iHint)) return iHint;
  if (const LONG pos = m_ItemList.PositionOfEntry(iEntry); holds(pos)) return pos;
  // Moved within the index since the map was made (rare: a drop closes the editors first).
  for (LONG pos = 0; pos < m_ItemList.m_iItemCount; ++pos)
    if (holds(pos)) return pos;
  return -1;
}

LONG CMosaroCtrl::FindItem(LONG, LONG) { return 0; }

void CMosaroCtrl::OnRefreshTimer() {
  if (m_hWnd) ::KillTimer(m_hWnd, m_nRefreshTimer);
  InvalidateView(TRUE);
}
