// Mouse buttons on the view: the press shared by both buttons (selection, focus, deferral of a
// press on a selected item), the left release (deferred selection, click-to-rename), the double
// click and the right release that asks the host for a context menu.
#include <cstdlib>

#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"

LONG s_iLastClickItem = -1;

namespace {
constexpr UINT_PTR RENAME_TIMER_ID = 4;
constexpr UINT RENAME_TIMER_SLACK_MS = 10;
}  // namespace

void CMosaroCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  m_bDblClk = FALSE;
  KillTimer(m_nRenameTimer);
  ButtonDown(nFlags, point.x, point.y);
  COleControl::OnLButtonDown(nFlags, point);
}

void CMosaroCtrl::OnRButtonDown(UINT nFlags, CPoint point) {
  ButtonDown(nFlags, point.x, point.y);
  COleControl::OnRButtonDown(nFlags, point);
}

void CMosaroCtrl::ButtonDown(UINT nFlags, int x, int y) {
  EndRubberBand(true);
  KillTimer(m_nTipTimer);
  m_bTipShow = FALSE;
  UpdateTip();
  m_bDeferSel = FALSE;
  m_bDragged = FALSE;
  if ((nFlags & MK_LBUTTON) && (BeginDividerDrag(x, y) || ClickHeader(x, y))) return;
  ::SetCursor(m_hArrowCursor);
  m_bBtnDown = TRUE;
  // A right press keeps a multiple selection, and does nothing on empty space.
  if ((nFlags & MK_RBUTTON) && GetSelCount() > 1) return;
  int hit = -1;
  HitTest(x, y, &hit);
  if (hit < 0 && (nFlags & MK_RBUTTON)) return;
  if (m_iRows != 0) {
    CloseEditors();
    m_iPrevFocus = m_iFocus;
    m_iRangeStart = m_iCurItem;
    m_iCurItem = hit;
    if (hit < m_iCount) {
      m_iFocus = hit;
      m_iSearchLen = 0;
      m_szSearch[0] = 0;
    }
    if (m_iFocus != m_iPrevFocus) {
      InvalidateItem(m_iPrevFocus, FALSE);
      InvalidateItem(m_iFocus, FALSE);
    }
    // A press on a selected item may start a drag of the whole selection: decide at the release.
    if (hit >= 0) {
      const ListItem* pItem = PrepareItem(hit, 1);
      if (pItem && pItem->m_pEntry && pItem->m_pEntry->bSelected) {
        m_bDeferSel = TRUE;
        return;
      }
    }
    ApplyClick(nFlags);
    // On empty space the press is applied as any other; moving on from here draws a band.
    if (hit < 0) ArmRubberBand(nFlags, x, y);
  }
  m_bDeferSel = FALSE;
  NotifySelectionChanged();
}

// The selection change of a press, by its modifiers: Control toggles the current item, Shift
// selects from the previous current item to it (which stays current), a plain click selects it
// alone and shows its note editors.
void CMosaroCtrl::ApplyClick(UINT nFlags) {
  if (nFlags & MK_CONTROL) {
    SetSel(GetSel(m_iCurItem) ? FALSE : TRUE, m_iCurItem);
  } else if (nFlags & MK_SHIFT) {
    SelItemRange(TRUE, m_iRangeStart, m_iCurItem);
    m_iCurItem = m_iRangeStart;
  } else {
    SelItemRange(TRUE, m_iCurItem, m_iCurItem);
    if (m_iRangeStart >= 0) InvalidateItem(m_iRangeStart, FALSE);
    m_iRangeStart = -1;
    ShowCommentWindow();
    ShowKeywordWindow();
  }
}

void CMosaroCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  // A band's selection stands as it is; the host hears of it below, once.
  const bool bBand = m_bBanding != FALSE;
  EndRubberBand(false);
  if (m_bSizing) {
    EndDividerDrag(point.x);
  } else if (!bBand && !(m_bDeferSel && m_bDragged)) {
    if (m_bDeferSel) {
      m_bDeferSel = FALSE;  // applied once: a later release (of a double click) must not repeat it
      ApplyClick(nFlags);
      if (m_iFocus != m_iPrevFocus) {
        InvalidateItem(m_iPrevFocus, FALSE);
        InvalidateItem(m_iFocus, FALSE);
      }
    }
    ArmRename(nFlags, point.x, point.y);
  }
  NotifySelectionChanged();
  COleControl::OnLButtonUp(nFlags, point);
}

// A plain release on the item that was also current at the previous release opens the rename
// editor once the double-click time has passed; any other plain release ends a rename.
void CMosaroCtrl::ArmRename(UINT nFlags, int x, int y) {
  if (m_bDragged || (nFlags & (MK_SHIFT | MK_CONTROL))) return;
  if (s_iLastClickItem == m_iCurItem && m_iCurItem >= 0 && !m_bDblClk) {
    m_ptRenameClick = CPoint(x, y);
    m_nRenameTimer = SetTimer(RENAME_TIMER_ID, ::GetDoubleClickTime() + RENAME_TIMER_SLACK_MS, nullptr);
  } else {
    EndRename(TRUE);
  }
  s_iLastClickItem = m_iCurItem;
}

// The second press of a double click arrives only as this message: the selection stays as the
// first press left it.
void CMosaroCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  KillTimer(m_nRenameTimer);
  m_bDblClk = TRUE;
  if (m_pHost) m_pHost->ItemDoubleClicked();
  COleControl::OnLButtonDblClk(nFlags, point);
}

void CMosaroCtrl::OnRButtonUp(UINT nFlags, CPoint point) {
  m_bDeferSel = FALSE;  // the right press's deferred selection is never applied
  const LONG n = GetSelCount();
  int hit = -1;
  HitTest(point.x, point.y, &hit);
  POINT screen = point;
  ::ClientToScreen(m_hWnd, &screen);
  if (m_pHost) m_pHost->ShowContextMenu(n > 1, hit > -1, screen.x, screen.y);
  COleControl::OnRButtonUp(nFlags, point);
}
