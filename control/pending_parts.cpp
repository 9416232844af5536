// Operations and message handlers whose full behaviour belongs to the layout, scrolling, input and
// editor subsystems. Each route of the message map exists; until its subsystem takes it over, a
// handler does the framework's default processing. The editors' closing operations have nothing
// to close yet. Each moves to its own subsystem when that subsystem is built.
#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"

// ---- mouse, timers, keyboard, name tip, file drop -------------------------------------------

void CMosaroCtrl::OnLButtonDown(UINT nFlags, CPoint point) { COleControl::OnLButtonDown(nFlags, point); }
void CMosaroCtrl::OnLButtonUp(UINT nFlags, CPoint point) { COleControl::OnLButtonUp(nFlags, point); }
void CMosaroCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) { COleControl::OnLButtonDblClk(nFlags, point); }
void CMosaroCtrl::OnRButtonDown(UINT nFlags, CPoint point) { COleControl::OnRButtonDown(nFlags, point); }
void CMosaroCtrl::OnRButtonUp(UINT nFlags, CPoint point) { COleControl::OnRButtonUp(nFlags, point); }
void CMosaroCtrl::OnMouseMove(UINT nFlags, CPoint point) { COleControl::OnMouseMove(nFlags, point); }

BOOL CMosaroCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  return COleControl::OnSetCursor(pWnd, nHitTest, message);
}

// Timer 2 is the item list's deferred repaint; the other timers belong to input and the editors.
void CMosaroCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == m_nRefreshTimer) {
    OnRefreshTimer();
    return;
  }
  COleControl::OnTimer(nIDEvent);
}

void CMosaroCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { COleControl::OnKeyDown(nChar, nRepCnt, nFlags); }
void CMosaroCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { COleControl::OnChar(nChar, nRepCnt, nFlags); }
void CMosaroCtrl::OnKillFocus(CWnd* pNewWnd) { COleControl::OnKillFocus(pNewWnd); }

void CMosaroCtrl::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  COleControl::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CMosaroCtrl::OnDropFiles(HDROP hDropInfo) { COleControl::OnDropFiles(hDropInfo); }

// ---- editors and size bar -------------------------------------------------------------------

void CMosaroCtrl::EndCommentEdit() {}

void CMosaroCtrl::HideKeywordList() {}

BOOL CMosaroCtrl::EndRename(BOOL) { return 0; }

LRESULT CMosaroCtrl::OnRenameCommit(WPARAM, LPARAM) {
  EndRename(TRUE);
  return 0;
}

LRESULT CMosaroCtrl::OnRenameCancel(WPARAM, LPARAM) {
  EndRename(FALSE);
  return 0;
}

LRESULT CMosaroCtrl::OnSizeEnter(WPARAM, LPARAM) { return Default(); }
LRESULT CMosaroCtrl::OnSizeEscape(WPARAM, LPARAM) { return Default(); }
LRESULT CMosaroCtrl::OnKeywordMenu(WPARAM, LPARAM) { return Default(); }
void CMosaroCtrl::OnAssignKeyword() {}
void CMosaroCtrl::OnRemoveKeyword() {}

void CMosaroCtrl::OnFontButton() {
  if (m_pHost) m_pHost->FontButtonClicked();
}

// The spin's change goes ahead (result 0).
void CMosaroCtrl::OnSizeSpinDeltaPos(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CMosaroCtrl::OnSizeEditKillFocus() {}
