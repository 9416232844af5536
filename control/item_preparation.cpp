// Preparing an item for drawing, for the selection model and for the name tip: its image record
// fetched from the host into the item's fields.
#include "control/mosaro_ctrl.h"

void CMosaroCtrl::LookupInfo(ListItem* pItem) {
  // The path handed over is the entry's own szPath; the host reads it in place.
  {
    CItemList::CHostCall call(m_ItemList);
    m_pHost->LookupImageInfo(pItem->m_pEntry->szPath, &pItem->m_pInfoRef);
  }
  pItem->m_pInfo = pItem->m_pInfoRef;
  if (pItem->m_pInfo) {
    pItem->m_bCached = static_cast<BOOL>(pItem->m_pInfo->bInCache);
    pItem->m_iSlot = pItem->m_pInfo->iCacheSlot;
  }
}

ListItem* CMosaroCtrl::PrepareItem(LONG iPos, BOOL bDrawing) {
  ListItem* pItem = m_ItemList.GetItem(iPos);
  if (!m_pHost || !pItem) return pItem;
  pItem->m_pInfo = nullptr;
  pItem->m_bCached = 0;
  pItem->m_pInfoRef = nullptr;
  pItem->m_bNoInfo = (pItem->m_pEntry && (pItem->m_pEntry->dwFlags & FE_HASINFO)) ? 0 : 1;
  pItem->m_iSlot = -1;
  BOOL bWanted = (bDrawing && (m_dwShowFlags & SHOW_THUMBS)) || (m_dwShowFlags & (SHOW_ANNOTATION | SHOW_KEYWORDS));
  if (bWanted && !pItem->m_bNoInfo) LookupInfo(pItem);
  return pItem;
}

ListItem* CMosaroCtrl::PrepareHoverItem() {
  ListItem* pItem = m_ItemList.GetItem(m_iHoverItem);
  if (!m_pHost || !pItem || m_iHoverItem == -2) return pItem;
  pItem->m_pInfoRef = nullptr;
  if (pItem->m_pEntry) {
    LookupInfo(pItem);
  } else {
    // Without a FileEntry there is no path to look up: no image record.
    pItem->m_pInfo = nullptr;
  }
  return pItem;
}
