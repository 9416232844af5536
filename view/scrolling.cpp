// Scrolling by whole rows (vertical arrangement) or whole columns (horizontal arrangement): the
// control's own scroll bar, the mouse wheel and the early wheel drivers' registered message, and
// the operations that bring an item into view or report the first visible one.
#include <algorithm>
#include <cstdlib>

#include "control/mosaro_ctrl.h"
#include "control/safe_division.h"
#include "platform/window/api.h"

UINT s_uMsWheel = 0;
int s_iWheelAccum = 0;

namespace {

constexpr int kWheelDelta = 120;
constexpr DWORD kWin9xFamily = 0x80000000u;

}  // namespace

// Windows 95 (4.0) and Windows NT 3.0 are the versions whose wheel drivers send the registered
// message; later versions deliver WM_MOUSEWHEEL themselves.
void RegisterMsWheelMessage() {
  const DWORD version = GetVersion();
  const DWORD majorMinor = version & 0xFFFFu;
  const bool win9x = (version & kWin9xFamily) != 0;
  const bool wanted = win9x ? majorMinor == 0x0004u : majorMinor == 0x0003u;
  s_uMsWheel = wanted ? RegisterWindowMessage("MSWHEEL_ROLLMSG") : 0;
}

void CMosaroCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) { OnScroll(nSBCode, nPos, pScrollBar); }

void CMosaroCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) { OnScroll(nSBCode, nPos, pScrollBar); }

void CMosaroCtrl::OnScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (!pScrollBar || !m_wndScroll.GetSafeHwnd() || pScrollBar->GetSafeHwnd() != m_wndScroll.GetSafeHwnd()) return;
  m_iDrawFrom = 0;
  RECT view;
  GetViewRect(&view);
  CloseEditors();
  if (nSBCode == SB_ENDSCROLL) return;

  const bool vertical = m_lArrangeMode != 0;
  LONG& first = vertical ? m_iFirstRow : m_iFirstCol;
  const int total = vertical ? m_iRows : m_iCols;
  const int last = vertical ? m_iLastRow : m_iLastCol;
  const int cell = vertical ? CellH() : CellW();
  const int extent = vertical ? view.bottom - view.top : view.right - view.left;
  const int page = WholeCells(extent, cell);

  int delta = 0;
  switch (nSBCode) {
    case SB_LINEUP: delta = first >= 1 ? -1 : 0; break;
    case SB_LINEDOWN: delta = first < total - page ? 1 : 0; break;
    case SB_PAGEUP: delta = -std::min<int>(page, first); break;
    case SB_PAGEDOWN: delta = first >= total - page ? 0 : std::min(page, total - last); break;
    case SB_THUMBTRACK: delta = static_cast<int>(nPos) - first; break;
    default: break;
  }
  // A thumb position out of the range (a hostile or stale nPos) never moves first below 0.
  delta = std::max<int>(std::min<int>(delta, total - first), -first);
  first += delta;

  const int shift = -delta * cell;
  if (vertical) {
    ScrollWindow(0, shift, &view, &view);
  } else {
    ScrollWindow(shift, 0, &view, &view);
  }
  m_wndScroll.SetScrollPos(first, TRUE);
}

BOOL CMosaroCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  s_iWheelAccum += zDelta;
  if (std::abs(s_iWheelAccum / kWheelDelta) >= 1) {
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    if (m_wndScroll.GetSafeHwnd()) m_wndScroll.GetScrollInfo(&si, SIF_PAGE);
    const bool vertical = m_lArrangeMode != 0;
    const int first = vertical ? m_iFirstRow : m_iFirstCol;
    const int total = vertical ? m_iRows : m_iCols;
    UINT code = SB_LINEUP;
    int n = 0;
    if (s_iWheelAccum > 0) {
      n = first >= 1 ? 1 : 0;
    } else {
      code = SB_LINEDOWN;
      n = first < total - static_cast<int>(si.nPage) ? 1 : 0;
      n = -n;
    }
    if (n != 0) {
      OnScroll(code, static_cast<UINT>(n), &m_wndScroll);
      OnScroll(SB_ENDSCROLL, static_cast<UINT>(n), &m_wndScroll);
    }
    s_iWheelAccum = 0;
  }
  return COleControl::OnMouseWheel(nFlags, zDelta, pt);
}

// Re-sends the old drivers' message as WM_MOUSEWHEEL to the focus window and up its parents until
// one of them takes it.
LRESULT CMosaroCtrl::OnMsWheel(WPARAM wParam, LPARAM lParam) {
  WPARAM keys = 0;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  const WPARAM wp = (static_cast<WPARAM>(LOWORD(wParam)) << 16) | keys;
  HWND hwnd = ::GetFocus();
  if (!hwnd) return ::SendMessage(m_hWnd, WM_MOUSEWHEEL, wp, lParam);
  const HWND desktop = ::GetDesktopWindow();
  while (hwnd && hwnd != desktop) {
    if (::SendMessage(hwnd, WM_MOUSEWHEEL, wp, lParam) != 0) break;
    hwnd = ::GetParent(hwnd);
  }
  return 0;
}

int CMosaroCtrl::EnsureVisible(int pos) {
  int row = 0, col = 0;
  IndexToRowCol(pos, &row, &col);
  const bool scrolled = !IsItemVisible(pos, FALSE);
  if (scrolled) {
    const UINT to = static_cast<UINT>(m_lArrangeMode != 0 ? row : col);
    OnScroll(SB_THUMBTRACK, to, &m_wndScroll);
    OnScroll(SB_ENDSCROLL, to, &m_wndScroll);
  }
  m_iFocus = pos;
  m_iCurItem = pos;
  if (scrolled) InvalidateView(TRUE);
  return pos;
}

LONG CMosaroCtrl::SetFirstVisible(LONG iItem) {
  int row = 0, col = 0;
  IndexToRowCol(iItem, &row, &col);
  const bool hidden = !IsItemVisible(iItem, FALSE);
  // Only an item after the visible window moves it; the editors over items close first.
  const bool vertical = m_lArrangeMode != 0;
  LONG& first = vertical ? m_iFirstRow : m_iFirstCol;
  const LONG last = vertical ? m_iLastRow : m_iLastCol;
  const int along = vertical ? row : col;
  if (hidden && last < along) {
    CloseEditors();
    first = along;
  }
  m_iFocus = m_iCurItem = iItem;
  if (hidden) InvalidateView(TRUE);
  return iItem;
}

LONG CMosaroCtrl::GetFirstVisible() {
  int pos = -1;
  RowColToIndex(m_iFirstRow, m_iFirstCol, &pos);
  return pos;
}
