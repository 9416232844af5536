// The selection model: the selected state lives in the host's FileEntry bSelected word, which the
// control writes as 0 or 1 and reads as selected when nonzero; the item list keeps a running count
// that only answers "nothing selected" quickly. Single items are repainted through InvalidateItem.
#include "control/mosaro_ctrl.h"

namespace {

// Stands in for an image record when the entry says it has one but no record has been looked up
// yet: readers test m_pInfo for null only, and a zeroed record is harmless to anyone who reads it.
ImageInfo s_infoPending{};

DWORD StoredWord(const ListItem* pItem) { return (pItem && pItem->m_pEntry) ? pItem->m_pEntry->bSelected : 0; }

}  // namespace

LONG CMosaroCtrl::SetSel(BOOL bSel, LONG lItem) {
  // Both sides compare as selected / not selected: an automation TRUE (-1) or a host word other
  // than 1 must not turn a select into a deselect.
  const DWORD wanted = bSel ? 1 : 0;
  const DWORD current = StoredWord(m_ItemList.GetItem(lItem)) ? 1 : 0;
  if (wanted == current) return 0;
  ListItem* pItem = m_ItemList.GetItem(lItem);
  if (pItem && pItem->m_pEntry) {
    pItem->m_pEntry->bSelected = wanted;
    m_ItemList.m_iSelCount += wanted ? 1 : -1;
  }
  InvalidateItem(lItem, FALSE);
  return 0;
}

void CMosaroCtrl::SelItemRange(BOOL bSelect, LONG lFirst, LONG lLast) {
  const LONG lo = lFirst < lLast ? lFirst : lLast;
  const LONG hi = lFirst < lLast ? lLast : lFirst;
  for (LONG i = 0; i < m_iCount; ++i) SetSel((lo <= i && i <= hi) ? bSelect : FALSE, i);
  NotifySelectionChanged();
}

void CMosaroCtrl::NotifySelectionChanged() {
  if (m_pHost) m_pHost->SelectionChanged();
  NotifyWinEvent(EVENT_OBJECT_SELECTIONWITHIN, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
}

LONG CMosaroCtrl::GetSel(LONG lSel) { return static_cast<LONG>(StoredWord(m_ItemList.GetItem(lSel))); }

LONG CMosaroCtrl::GetSelCount() {
  if (m_ItemList.m_iItemCount == 0 || m_ItemList.m_iSelCount == 0) return 0;
  LONG n = 0;
  for (LONG i = 0; i < m_ItemList.m_iItemCount; ++i) {
    if (StoredWord(m_ItemList.GetItem(i))) ++n;
  }
  return n;
}

LONG CMosaroCtrl::GetSelItems(LONG* lCnt, LONG* lpItems) {
  if (!lCnt || !lpItems) return 0;
  const LONG n = *lCnt;
  LONG written = 0;
  for (LONG i = 0; i < m_iCount && written < n; ++i) {
    if (GetSel(i)) lpItems[written++] = i;
  }
  return written;
}

void CMosaroCtrl::UpdateItem(LONG lItem) {
  if (lItem != -1) {
    RefreshItem(lItem);
    return;
  }
  for (LONG i = 0; i < m_ItemList.m_iItemCount; ++i) {
    if (GetSel(i)) RefreshItem(i);
  }
}

void CMosaroCtrl::RefreshItem(LONG lItem) {
  if (ListItem* pItem = m_ItemList.GetItem(lItem)) {
    const bool bHasInfo = pItem->m_pEntry && (pItem->m_pEntry->dwFlags & FE_HASINFO);
    pItem->m_pInfo = bHasInfo ? (pItem->m_pInfoRef ? pItem->m_pInfoRef : &s_infoPending) : nullptr;
  }
  InvalidateItem(lItem, TRUE);
}
