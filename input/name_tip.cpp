// The name tip: whether it shows for the hovered item, its size and place below and right of the
// cursor, and its drawing (the thumbnail at its natural size over the name, in the tooltip
// colours). While it shows, the control holds the mouse capture, so that a move out of the control
// still arrives and hides it.
#include <algorithm>
#include <string>

#include "control/mosaro_ctrl.h"
#include "model/record_reading.h"
#include "platform/gdi/api.h"
#include "platform/window/api.h"

namespace {

constexpr UINT TIP_MEASURE_FORMAT = DT_CALCRECT | DT_NOPREFIX;
constexpr UINT TIP_LINE_MEASURE_FORMAT = DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE;
constexpr UINT TIP_LINE_FORMAT = DT_NOPREFIX | DT_SINGLELINE | DT_BOTTOM;
// Trailing spaces that paint the text background to the tip's right edge.
constexpr const char* TIP_TEXT_PAD = "                                                  ";

// The thumbnail's natural size from the item's image record; 0 without one.
SIZE ThumbSize(const ListItem* pItem) {
  const ImageInfo* pInfo = pItem ? pItem->m_pInfoRef : nullptr;
  if (!pInfo) return {0, 0};
  return {pInfo->wThumbWidth, pInfo->wThumbHeight};
}

// The full path when the host asks for it, else the file name; empty without an entry.
std::string TipName(IThumbHost* pHost, const ListItem* pItem) {
  LONG lFull = 0;
  if (pHost) pHost->GetShowFullPath(&lFull);
  if (!pItem || !pItem->m_pEntry) return {};
  return std::string(lFull ? EntryPath(pItem->m_pEntry) : pItem->GetFileName());
}

}  // namespace

void CMosaroCtrl::UpdateTip() {
  if (!m_wndTip.GetSafeHwnd()) return;
  SIZE thumb = {0, 0};
  if (m_bTipShow && m_iHoverItem >= 0 && m_iHoverItem < m_iCount) {
    m_pTipItem = PrepareHoverItem();
    thumb = ThumbSize(m_pTipItem);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (thumb.cx <= 0 || !::PtInRect(&client, cursor) || ::GetFocus() != m_hWnd ||
        ((m_dwShowFlags & SHOW_THUMBS) && !(m_pTipItem && m_pTipItem->m_pInfo)))
      m_bTipShow = FALSE;
  } else {
    m_bTipShow = FALSE;
  }
  if (!m_bTipShow) {
    m_wndTip.ShowWindow(SW_HIDE);
    // The capture is released only when the tip holds it: not another window's, nor a divider drag's.
    if (!m_bSizing && !m_bBanding && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    return;
  }
  RECT text = {0, 0, 0, 0};
  if (CDC* pDC = m_wndTip.GetDC()) {
    CGdiObject* pOld = pDC->SelectStockObject(DEFAULT_GUI_FONT);
    const std::string name = TipName(m_pHost, m_pTipItem);
    pDC->DrawText(name.c_str(), -1, &text, TIP_MEASURE_FORMAT);
    if (pOld) pDC->SelectObject(pOld);
    m_wndTip.ReleaseDC(pDC);
  }
  const int tw = text.right - text.left, th = text.bottom - text.top;
  const int w = std::max<int>(thumb.cx, tw + 2);
  SetCapture();
  m_wndTip.SetWindowPos(nullptr, m_ptTip.x + 8, m_ptTip.y + 17, w + 4, th + thumb.cy + 7,
                        SWP_NOZORDER | SWP_NOACTIVATE);
  m_wndTip.ShowWindow(SW_SHOWNA);
  m_wndTip.InvalidateRect(nullptr, TRUE);
  m_wndTip.UpdateWindow();
  UpdateWindow();
}

void CMosaroCtrl::OnKillFocus(CWnd* pNewWnd) {
  COleControl::OnKillFocus(pNewWnd);
  if (!m_wndTip.GetSafeHwnd()) return;
  KillTimer(m_nTipTimer);
  m_bTipShow = FALSE;
  m_wndTip.ShowWindow(SW_HIDE);
  if (!m_bSizing && ::GetCapture() == m_hWnd) ::ReleaseCapture();
}

// Only the tip's drawing request is answered.
void CMosaroCtrl::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (nIDCtl != static_cast<int>(IDC_TIP_WND) || !lpDrawItemStruct) return;
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  if (!pDC) return;
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetBkColor(RGB(0xFF, 0xFF, 0xFF));
  m_pTipItem = PrepareHoverItem();
  if (!m_pTipItem) return;
  const SIZE thumb = ThumbSize(m_pTipItem);
  std::string text = " ";
  text += TipName(m_pHost, m_pTipItem);
  text += TIP_TEXT_PAD;
  RECT r{};
  m_wndTip.GetClientRect(&r);
  const int w = std::max<int>(thumb.cx, r.right - r.left);
  ::FillRect(*pDC, &r, ::GetSysColorBrush(COLOR_INFOBK));
  DrawThumbnail(pDC, m_pTipItem, (w - thumb.cx) / 2, 4, thumb.cx, thumb.cy, TRUE);
  CGdiObject* pOld = pDC->SelectStockObject(DEFAULT_GUI_FONT);
  pDC->SetBkMode(OPAQUE);
  pDC->SetTextColor(::GetSysColor(COLOR_INFOTEXT));
  pDC->SetBkColor(::GetSysColor(COLOR_INFOBK));
  RECT measure = {0, 0, 0, 0};
  pDC->DrawText(text.c_str(), -1, &measure, TIP_LINE_MEASURE_FORMAT);
  RECT line = {1, thumb.cy + 5, w, thumb.cy + 5 + (measure.bottom - measure.top)};
  pDC->DrawText(text.c_str(), -1, &line, TIP_LINE_FORMAT);
  ::FrameRect(*pDC, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  if (pOld) pDC->SelectObject(pOld);
}
