// The paint pipeline: WM_PAINT keeps the update region and hands the paint DC to OnDraw, which lays
// the view out, clears the invalid area and draws the bands and the items.
#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"

void CMosaroCtrl::OnPaint() {
  RECT client = {0, 0, 0, 0};
  ::GetClientRect(m_hWnd, &client);
  if (m_bRedraw) {
    if (!m_rgnUpdate.GetSafeHandle()) m_rgnUpdate.CreateRectRgn(0, 0, 1, 1);
    ::GetUpdateRgn(m_hWnd, m_rgnUpdate, FALSE);
    // A rubber band, drawn inverted over the view, comes off before the paint and back after it.
    ShowRubberBand(false);
    {
      CPaintDC dc(m_hWnd);
      OnDraw(&dc, client, dc.m_ps.rcPaint);
    }
    ShowRubberBand(true);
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
  rc.top += m_iHeaderH + BANDS_ABOVE_HEADER_GAP;
  // The bands (their lines reach one row below them) are drawn when the paint reaches them.
  const RECT bands = {rcBounds.left, rcBounds.top, rcBounds.right, rcBounds.top + TITLE_BAND_H + m_iHeaderH + 1};
  RECT reached;
  if (::IntersectRect(&reached, &bands, &rcInvalid)) DrawHeader(pdc, &rcBounds);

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
