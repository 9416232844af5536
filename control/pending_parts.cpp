// Operations and message handlers whose full behaviour belongs to the layout, scrolling, input and
// name tip subsystems. Each route of the message map exists; until its subsystem takes it over, a
// handler does the framework's default processing, and the name tip decides whether it may show but
// stays hidden. Each moves to its own subsystem when that subsystem is built.
#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"

#include <string>

// ---- focus, file drop -------------------------------------------------------------------------

void CMosaroCtrl::OnKillFocus(CWnd* pNewWnd) { COleControl::OnKillFocus(pNewWnd); }

void CMosaroCtrl::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  COleControl::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CMosaroCtrl::OnDropFiles(HDROP hDropInfo) { COleControl::OnDropFiles(hDropInfo); }

// ---- name tip ---------------------------------------------------------------------------------

// Decides whether the tip may show for the hovered item (a thumbnail width, the cursor inside the
// client area, the keyboard focus, an image record while thumbnails are shown). The tip's drawing
// is not built yet, so it stays hidden either way; hiding it releases the capture it would hold,
// except during a divider drag, which holds the capture itself.
void CMosaroCtrl::UpdateTip() {
  if (!m_wndTip.GetSafeHwnd()) return;
  if (m_bTipShow && m_iHoverItem >= 0 && m_iHoverItem < m_iCount) {
    m_pTipItem = PrepareHoverItem();
    const ImageInfo* pInfo = m_pTipItem ? m_pTipItem->m_pInfoRef : nullptr;
    const int w = pInfo ? pInfo->wThumbWidth : 0;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (w <= 0 || !::PtInRect(&client, cursor) || ::GetFocus() != m_hWnd ||
        ((m_dwShowFlags & SHOW_THUMBS) && !(m_pTipItem && m_pTipItem->m_pInfo)))
      m_bTipShow = FALSE;
  } else {
    m_bTipShow = FALSE;
  }
  m_wndTip.ShowWindow(SW_HIDE);
  if (!m_bSizing && ::GetCapture() == m_hWnd) ::ReleaseCapture();
}
