// Operations and message handlers whose full behaviour belongs to the layout, scrolling, input and
// editor subsystems. Each route of the message map exists; until its subsystem takes it over, a
// handler does the framework's default processing; the editors' closing operations hide their
// windows. Each moves to its own subsystem when that subsystem is built.
#include "control/mosaro_ctrl.h"
#include "editors/rename_edit.h"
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

// Timer 2 is the item list's deferred repaint, timer 5 the size bar's; the other timers belong to
// input and the editors.
void CMosaroCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == m_nRefreshTimer) {
    OnRefreshTimer();
    return;
  }
  if (nIDEvent == m_nSizeTimer) {
    OnSizeTimer();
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

// ---- editors --------------------------------------------------------------------------------

namespace {
// Hides an editor window, then hands every message still queued for it to the window, so that no
// late key or focus message acts on the next edit.
void HideEditor(HWND hwnd) {
  if (!IsWindow(hwnd) || !IsWindowVisible(hwnd)) return;
  ShowWindow(hwnd, SW_HIDE);
  MSG msg;
  while (PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}
}  // namespace

// Until the editors commit their texts, closing one hides it and sends nothing to the host.
void CMosaroCtrl::EndCommentEdit() { HideEditor(m_wndComment.GetSafeHwnd()); }

void CMosaroCtrl::HideKeywordList() { HideEditor(m_wndKeywords.GetSafeHwnd()); }

BOOL CMosaroCtrl::EndRename(BOOL) {
  HideEditor(s_wndRename.GetSafeHwnd());
  return FALSE;
}

LRESULT CMosaroCtrl::OnRenameCommit(WPARAM, LPARAM) {
  EndRename(TRUE);
  return 0;
}

LRESULT CMosaroCtrl::OnRenameCancel(WPARAM, LPARAM) {
  EndRename(FALSE);
  return 0;
}

LRESULT CMosaroCtrl::OnKeywordMenu(WPARAM, LPARAM) { return Default(); }
void CMosaroCtrl::OnAssignKeyword() {}
void CMosaroCtrl::OnRemoveKeyword() {}
