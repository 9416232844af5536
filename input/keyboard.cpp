// Key handling of the control window: the navigation keys move the focus through the grid and
// scroll the view, Shift extends a range from a fixed start, Control moves the focus alone, Space
// adds or toggles the focus item, and Tab and Delete go to the host window as commands. Every key
// but Delete ends by telling the host that the selection may have changed.
#include <algorithm>

#include "control/mosaro_ctrl.h"
#include "input/keyboard_commands.h"
#include "platform/window/api.h"

namespace {

bool IsNavigationKey(UINT nChar) {
  switch (nChar) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      return true;
    default:
      return false;
  }
}

bool IsHeld(int vk) { return GetAsyncKeyState(vk) < 0; }

}  // namespace

LRESULT CMosaroCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT) {
  // Escape during a rubber band cancels it; the release that follows tells the host.
  if (m_bBanding && nChar == VK_ESCAPE) {
    EndRubberBand(true);
    return 0;
  }
  const bool bControl = IsHeld(VK_CONTROL);
  const bool bShift = IsHeld(VK_SHIFT);
  KillTimer(m_nTipTimer);
  m_bTipShow = FALSE;
  UpdateTip();
  m_iPrevFocus = m_iFocus;

  if (nChar == VK_DELETE) {
    // The host may delete items or the control itself while it answers: nothing follows.
    const WORD cmd = bControl ? KEY_COMMAND_CONTROL_DELETE : bShift ? KEY_COMMAND_SHIFT_DELETE : KEY_COMMAND_DELETE;
    return SendHostCommand(false, MAKEWPARAM(cmd, static_cast<WORD>(m_nCtrlId)), static_cast<LPARAM>(m_hWnd.v));
  }
  if (nChar == VK_TAB) {
    SendHostCommand(true, KEY_COMMAND_TAB, 0);
  } else if (nChar == VK_SPACE) {
    ToggleFocusSelection(bControl);
  } else if (IsNavigationKey(nChar)) {
    const KeyPlan plan = PlanNavigationKey(nChar, nRepCnt);
    // Only a real item takes the focus, and a focus left beyond the items by deletions stays.
    if (plan.target >= 0 && plan.target < m_iCount && plan.target != m_iFocus && m_iFocus < m_iCount)
      MoveFocusByKey(plan.target, bShift, bControl);
    RunScrollStep(plan);
    ScrollFocusIntoView();
  }
  NotifySelectionChanged();
  return 0;
}

void CMosaroCtrl::MoveFocusByKey(LONG target, bool bShift, bool bControl) {
  m_iFocus = target;
  InvalidateItem(m_iPrevFocus, FALSE);
  InvalidateItem(m_iFocus, FALSE);
  if (!bControl) {
    if (bShift) {
      if (m_iRangeStart == -1) m_iRangeStart = m_iCurItem;
      m_iCurItem = m_iFocus;
      SelItemRange(TRUE, m_iRangeStart, m_iFocus);
    } else {
      m_iCurItem = m_iFocus;
      SelItemRange(TRUE, m_iFocus, m_iFocus);
      if (m_iRangeStart >= 0) InvalidateItem(m_iRangeStart, FALSE);
      m_iRangeStart = -1;
    }
  }
  ShowCommentWindow();
  ShowKeywordWindow();
}

// Space: the focus item becomes the current item and is added to the selection, or with Control
// toggled; a later Shift move extends from the item current before.
void CMosaroCtrl::ToggleFocusSelection(bool bControl) {
  if (m_iRangeStart == -1) m_iRangeStart = m_iCurItem;
  m_iCurItem = m_iFocus;
  // Any nonzero word the host keeps counts as selected, so the toggle of such an item clears it.
  const BOOL bSelect = bControl ? (GetSel(m_iFocus) ? FALSE : TRUE) : TRUE;
  SetSel(bSelect, m_iFocus);
  InvalidateItem(m_iCurItem, FALSE);
}

// The planned step as often as the repeat count asks, each followed by its end; a step that no
// longer moves the view ends the repetition, since the further ones would not move it either.
void CMosaroCtrl::RunScrollStep(const KeyPlan& plan) {
  for (UINT i = 0; i < plan.repeat; ++i) {
    const LONG before = m_lArrangeMode != 0 ? m_iFirstRow : m_iFirstCol;
    OnScroll(plan.scrollCode, plan.scrollPos, &m_wndScroll);
    OnScroll(SB_ENDSCROLL, plan.scrollPos, &m_wndScroll);
    if ((m_lArrangeMode != 0 ? m_iFirstRow : m_iFirstCol) == before) break;
  }
}

// After a navigation key the focus item's line is in the view: where the planned step left it
// outside (a focus scrolled away earlier, a page move longer than the view's turn), the view
// scrolls the least that shows it whole.
void CMosaroCtrl::ScrollFocusIntoView() {
  if (m_iFocus < 0 || m_iFocus >= m_iCount) return;
  const PageGeometry g = KeyPageGeometry();
  const LONG page = std::max<LONG>(g.linesPerPage, 1);
  LONG to;
  if (g.focusLine < g.firstLine) {
    to = g.focusLine;
  } else if (LONGLONG(g.focusLine) > LONGLONG(g.firstLine) + page - 1) {
    to = g.focusLine - page + 1;
  } else {
    return;
  }
  OnScroll(SB_THUMBTRACK, static_cast<UINT>(to), &m_wndScroll);
  OnScroll(SB_ENDSCROLL, static_cast<UINT>(to), &m_wndScroll);
}

// The host window is the in-place site's window; without a site or window there is no one to tell.
LRESULT CMosaroCtrl::SendHostCommand(bool bPost, WPARAM wParam, LPARAM lParam) {
  HWND hwndHost;
  if (!m_pInPlaceSite || FAILED(m_pInPlaceSite->GetWindow(&hwndHost)) || !::IsWindow(hwndHost)) return 0;
  if (bPost) {
    ::PostMessage(hwndHost, WM_COMMAND, wParam, lParam);
    return 0;
  }
  return ::SendMessage(hwndHost, WM_COMMAND, wParam, lParam);
}
