// The paint pipeline: WM_PAINT to OnDraw, the bands and the item drawing, the check that lets
// size-bar input and the host stop a long pass between items, and the repaint operations.
#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"

namespace {

// Mouse input from WM_MOUSEMOVE to WM_MBUTTONDBLCLK queued for a window.
bool MouseQueuedFor(HWND hwnd) {
  if (!hwnd) return false;
  MSG msg;
  return ::PeekMessage(&msg, hwnd, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_NOREMOVE) != 0;
}

}  // namespace

void CMosaroCtrl::OnPaint() {
  RECT client = {0, 0, 0, 0};
  ::GetClientRect(m_hWnd, &client);
  if (m_bRedraw) {
    if (!m_rgnUpdate.GetSafeHandle()) m_rgnUpdate.CreateRectRgn(0, 0, 1, 1);
    ::GetUpdateRgn(m_hWnd, m_rgnUpdate, FALSE);
    CPaintDC dc(m_hWnd);
    OnDraw(&dc, client, dc.m_ps.rcPaint);
  } else {
    ::ValidateRect(m_hWnd, nullptr);
  }
  if (m_bRedraw && m_bInterrupted) InvalidateRemaining();
}

void CMosaroCtrl::OnDraw(CDC* pdc, const RECT& rcBounds, const RECT& rcInvalid) {
  Relayout();
  RECT rc = rcBounds;
  rc.bottom -= m_iHBarH;
  rc.right -= m_iVBarW;
  rc.left += 1;
  rc.top += 1;
  m_iLineW = rc.right - rc.left;

  CFont* pOldFont = m_pFont ? pdc->SelectObject(m_pFont) : nullptr;
  CBrush back(m_clrBack);
  pdc->FillRect(&rcInvalid, &back);
  rc.top += m_iHeaderH + 19;
  DrawHeader(pdc, &rcBounds);

  pdc->SetTextColor(m_clrText);
  pdc->SetBkColor(m_clrBack);
  pdc->SetBkMode(TRANSPARENT);
  if (m_ItemList.m_iItemCount > 0) DrawView(pdc, &rc, &rcInvalid);

  if (m_wndScroll.GetSafeHwnd()) {
    m_wndScroll.Invalidate(TRUE);
    const RECT corner = {rc.right, rc.bottom, rc.right + m_iVBarW, rc.bottom + m_iHBarH};
    ::FillRect(*pdc, &corner, ::GetSysColorBrush(COLOR_BTNFACE));
  }
  if (pOldFont) pdc->SelectObject(pOldFont);
}

BOOL CMosaroCtrl::CheckInterrupt() {
  BOOL flag = FALSE;
  if (MouseQueuedFor(m_wndSpin.GetSafeHwnd()) || MouseQueuedFor(m_wndFontButton.GetSafeHwnd())) {
    flag = TRUE;
  } else if (m_pHost) {
    m_pHost->DrawIdle(&flag);
  }
  return flag;
}

void CMosaroCtrl::InvalidateView(BOOL bErase) {
  m_iDrawFrom = 0;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CMosaroCtrl::InvalidateItem(int pos, BOOL bWhole) {
  if (!m_hWnd || !IsItemVisible(pos, FALSE)) return;
  RECT rc;
  if (bWhole) {
    ItemRect(pos, &rc);
  } else {
    ItemLabelRect(pos, &rc);
  }
  ::InvalidateRect(m_hWnd, &rc, TRUE);
}

void CMosaroCtrl::InvalidateRemaining() {
  for (int pos = m_iDrawFrom; pos < m_iCount && m_iRows != 0; ++pos) InvalidateItem(pos, TRUE);
}
