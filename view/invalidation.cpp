// Interruption of a drawing pass and the repaint operations: the check that lets size-bar input
// and the host stop a long pass between items, and the invalidation of the view, of one item and
// of the items a stopped pass left out.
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
  // A stopped pass resumes at m_iDrawFrom and skips what lies before it; an item before that
  // point asked for now would be cleared by the next paint and never drawn again.
  if (pos < m_iDrawFrom) m_iDrawFrom = pos;
}

void CMosaroCtrl::InvalidateRemaining() {
  RECT view;
  GetViewRect(&view);
  const bool acrossColumns = m_lArrangeMode == 0 && !IsOnePerRow();
  for (int pos = m_iDrawFrom; pos < m_iCount && m_iRows != 0; ++pos) {
    // Positions run down the rows (across the columns in a grid of arrange 0): once one is past
    // the far edge of the view, every later one is too, and none of them would be invalidated.
    RECT r;
    ItemRect(pos, &r);
    if (acrossColumns ? r.left + 5 >= view.right : r.top + 5 >= view.bottom) break;
    InvalidateItem(pos, TRUE);
  }
}
