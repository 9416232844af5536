// Divider drags: the dividers between side texts (mode 3), between the detail rows' text and note
// columns (mode 4) and between list columns (modes 0 to 2 without thumbnails); the size cursor
// over them, the inverted line that follows the mouse with the capture held and the cursor
// confined, and the widths applied at the release.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "control/mosaro_ctrl.h"
#include "input/mouse_columns.h"
#include "platform/gdi/api.h"
#include "platform/window/api.h"

namespace {

// Pixels on either side of a divider that still count as the divider.
constexpr int DIVIDER_SLOP = 5;

bool IsListMode(const CMosaroCtrl& c) { return c.m_lDispMode >= 0 && c.m_lDispMode <= 2 && !(c.m_dwShowFlags & SHOW_THUMBS); }

// The span whose right edge the point is on, or -1.
int ListDividerAt(const CMosaroCtrl& c, const ColumnSpans& spans, int x, int y) {
  const int w = ColumnAreaWidth(c);
  if (x <= DIVIDER_SLOP || y <= TITLE_BAND_H || y >= c.m_iHeaderH + TITLE_BAND_H || x >= w - 3) return -1;
  for (int s = 0; s < spans.count; ++s) {
    const int edge = TruncSpan(spans.span[s].left + spans.span[s].width);
    if (std::abs(x - edge) < DIVIDER_SLOP) return s;
  }
  return -1;
}

}  // namespace

BOOL CMosaroCtrl::DividerAt(int x, int y, int* pCol) {
  *pCol = -1;
  if (m_lDispMode == 3) {
    return x > DIVIDER_SLOP && y > m_iHeaderH + TITLE_BAND_H && m_iCellW > 0 && x % m_iCellW < DIVIDER_SLOP;
  }
  if (m_lDispMode == 4) {
    const LONG pitch = m_iRZ + m_iTTW + m_iTNW;
    return x > DIVIDER_SLOP && y > TITLE_BAND_H && pitch > 0 && x % pitch < DIVIDER_SLOP;
  }
  if (!IsListMode(*this)) return FALSE;
  m_fColTotal = ShownColumnTotal();
  const ColumnSpans spans = LayOutColumns(*this, ColumnAreaWidth(*this));
  const int s = ListDividerAt(*this, spans, x, y);
  if (s < 0) return FALSE;
  *pCol = spans.span[s].col;
  return TRUE;
}

BOOL CMosaroCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  POINT pt{};
  ::GetCursorPos(&pt);
  ::ScreenToClient(m_hWnd, &pt);
  int col = -1;
  if (m_lDispMode >= 0 && m_lDispMode <= 4 && DividerAt(pt.x, pt.y, &col)) {
    ::SetCursor(m_hSizeCursor);
    return TRUE;
  }
  // The control's window class has no cursor of its own: without the arrow here, the size cursor
  // would stay after the mouse left a divider.
  const BOOL bHandled = COleControl::OnSetCursor(pWnd, nHitTest, message);
  if (bHandled || nHitTest != HTCLIENT) return bHandled;
  ::SetCursor(m_hArrowCursor);
  return TRUE;
}

BOOL CMosaroCtrl::BeginDividerDrag(int x, int y) {
  int col = -1;
  if (!DividerAt(x, y, &col)) return FALSE;
  m_ptMouse = m_ptSizeStart = CPoint(x, y);
  m_bSizing = TRUE;
  XorDividerLine(x);
  ::SetCursor(m_hSizeCursor);
  SetCapture();

  RECT win{};
  GetWindowRect(&win);
  RECT clip = {win.left, win.top, win.right - 3 - m_iVBarW, win.bottom};
  if (m_lDispMode == 3) {
    clip.left = win.left + x - m_iSideRZ - m_iTNW - 4;
  } else if (m_lDispMode == 4) {
    clip.left = win.left + std::max<LONG>(m_iTNW + 8, m_iSizeBarRight + 4);
  } else {
    m_iRZ = col;  // in the list modes the member holds the dragged column
    const ColumnSpans spans = LayOutColumns(*this, ColumnAreaWidth(*this));
    int s = 0;
    while (s < spans.count && spans.span[s].col != col) ++s;
    const float next = s + 1 < spans.count ? spans.span[s + 1].width : 0.0F;
    clip.left = win.left + TruncSpan(spans.span[s].left) + 7;
    clip.right = clip.left + TruncSpan(spans.span[s].width) + TruncSpan(next) - 7;
  }
  ::ClipCursor(&clip);
  return TRUE;
}

void CMosaroCtrl::EndDividerDrag(int x) {
  m_bSizing = FALSE;
  XorDividerLine(m_ptMouse.x);  // removes the line where it was last drawn
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ::ClipCursor(nullptr);
  const int moved = x - m_ptSizeStart.x;
  if (m_lDispMode == 3) {
    // Spread over the cells left of the dragged divider, so that divider follows the mouse.
    const LONG cells = m_iCellW > 0 ? (m_ptSizeStart.x + DIVIDER_SLOP) / m_iCellW : 0;
    if (cells > 0) m_iSideRZ += moved / cells;
  } else if (m_lDispMode == 4) {
    m_iRZ += moved;
  } else if (IsListMode(*this) && m_iRZ >= 0 && m_iRZ < LIST_COLUMNS) {
    RECT rc{};
    GetClientRect(&rc);
    const int clientW = rc.right - rc.left;
    int next = m_iRZ + 1;
    while (next < LIST_COLUMNS && !(m_dwShowFlags & m_dwColFlag[next])) ++next;
    float d = clientW > 0 ? static_cast<float>(moved) / static_cast<float>(clientW) * ShownColumnTotal() : 0.0F;
    // Neither column's share may go below nothing, wherever the release lands.
    d = std::max(d, -m_fColWidth[m_iRZ]);
    if (next < LIST_COLUMNS) d = std::min(d, m_fColWidth[next]);
    m_fColWidth[m_iRZ] += d;
    if (next < LIST_COLUMNS) m_fColWidth[next] -= d;
  }
  InvalidateView(TRUE);
}

// A divider drag that loses the mouse to another window ends without a change: the line goes,
// the cursor is freed.
void CMosaroCtrl::OnCaptureChanged(CWnd* pWnd) {
  if (m_bBanding && !(pWnd && pWnd->GetSafeHwnd() == m_hWnd)) EndRubberBand(true);
  if (m_bSizing && !(pWnd && pWnd->GetSafeHwnd() == m_hWnd)) {
    m_bSizing = FALSE;
    XorDividerLine(m_ptMouse.x);
    ::ClipCursor(nullptr);
  }
  COleControl::OnCaptureChanged(pWnd);
}

void CMosaroCtrl::XorDividerLine(int x) {
  CDC* pDC = GetDC();
  if (!pDC) return;
  const int saved = pDC->SaveDC();
  pDC->SetROP2(R2_NOT);
  pDC->SelectStockObject(NULL_PEN);
  pDC->SelectStockObject(BLACK_BRUSH);
  RECT rc{};
  GetClientRect(&rc);
  // Without a pen the rectangle fills one pixel short at the bottom; reach past it.
  pDC->Rectangle(x - 2, rc.top, x + 2, rc.bottom + 1);
  pDC->RestoreDC(saved);
  ReleaseDC(pDC);
}
