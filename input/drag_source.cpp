// The drag source: the selected items' full paths, in position order, offered to other windows as
// one CF_HDROP block with copy, move and link allowed. What a drop does is the target's business.
#include <cstring>

#include "control/mosaro_ctrl.h"
#include "model/record_reading.h"
#include "platform/shell/api.h"
#include "platform/window/api.h"

namespace {

constexpr UINT DROP_ALLOC_FLAGS = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;
constexpr UINT DROP_GROW_FLAGS = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr LONG DROP_HEADER_SIZE = sizeof(DROPFILES);
// Half the side of the square the cursor may move in before the drag proper begins.
constexpr int DRAG_START_HALF = 3;

}  // namespace

void CMosaroCtrl::StartDrag(CPoint point) {
  m_iDropSize = DROP_HEADER_SIZE + 1;
  m_iDropUsed = DROP_HEADER_SIZE;
  m_bDragFromHere = TRUE;
  m_hDropData = ::GlobalAlloc(DROP_ALLOC_FLAGS, static_cast<std::size_t>(m_iDropSize));
  bool bAnySelected = false;
  for (LONG i = 0; m_hDropData && i < m_iCount; ++i) {
    if (!GetSel(i)) continue;
    ListItem* pItem = m_ItemList.GetItem(i);
    if (pItem && m_ItemList.m_pHost) m_ItemList.m_pHost->FetchEntry(pItem->m_iEntry, &pItem->m_pEntry);
    AppendDropPath(pItem ? EntryPath(pItem->m_pEntry) : std::string_view());
    bAnySelected = true;
  }
  if (!bAnySelected || !m_hDropData) {
    if (m_hDropData) ::GlobalFree(m_hDropData);
  } else {
    if (void* p = ::GlobalLock(m_hDropData)) {
      const DROPFILES header = {static_cast<DWORD>(DROP_HEADER_SIZE), point, FALSE, FALSE};
      std::memcpy(p, &header, sizeof header);
      ::GlobalUnlock(m_hDropData);
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const CRect start(cursor.x - DRAG_START_HALF, cursor.y - DRAG_START_HALF, cursor.x + DRAG_START_HALF,
                      cursor.y + DRAG_START_HALF);
    if (const auto offered = platform::ReadDropFiles(HDROP(m_hDropData.v))) {
      if (m_OwnDragFiles.size() == MAX_PENDING_DROPS) m_OwnDragFiles.erase(m_OwnDragFiles.begin());
      m_OwnDragFiles.push_back(offered->names);
    }
    m_dataSource.CacheGlobalData(CF_HDROP, m_hDropData);  // the data source owns the block from here
    m_bDragged = TRUE;
    LONG lResult = 0;
    if (m_pHost) m_pHost->BeginDragNotify(&lResult);
    m_dataSource.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &start, &m_dropSource);
  }
  m_hDropData = HGLOBAL();
  m_bBtnDown = FALSE;
}

BOOL CMosaroCtrl::AppendDropPath(std::string_view text) {
  const LONG len = static_cast<LONG>(text.size());
  m_iDropSize += len + 1;
  if (!::GlobalReAlloc(m_hDropData, static_cast<std::size_t>(m_iDropSize), DROP_GROW_FLAGS)) {
    ::GlobalFree(m_hDropData);
    m_hDropData = HGLOBAL();
    return TRUE;
  }
  if (auto* p = static_cast<char*>(::GlobalLock(m_hDropData))) {
    std::memcpy(p + m_iDropUsed, text.data(), text.size());
    p[m_iDropUsed + len] = 0;
    ::GlobalUnlock(m_hDropData);
  }
  m_iDropUsed += len + 1;
  return TRUE;
}
