// The keyword list over the current detail row's keyword column, and its right-click menu: assign
// a keyword of the host's choosing, or remove the selected one.
#include <string>

#include "control/mosaro_ctrl.h"
#include "editors/editor_windows.h"
#include "platform/window/api.h"

void CMosaroCtrl::ShowKeywordWindow() {
  const HWND hList = m_wndKeywords.GetSafeHwnd();
  const bool bShow = m_lDispMode == 4 && (m_dwShowFlags & SHOW_KEYWORDS) && m_iCurItem >= 0;
  RECT rc{};
  if (bShow && hList) {
    SetKeywordsRect(m_iCurItem, FALSE, &rc);
    m_wndKeywords.ResetContent();
  }
  PlaceEditorWindow(hList, bShow, rc);
}

void CMosaroCtrl::HideKeywordList() { HideEditorWindow(m_wndKeywords.GetSafeHwnd()); }

LRESULT CMosaroCtrl::OnKeywordMenu(WPARAM, LPARAM) {
  const int sel = m_wndKeywords.GetSafeHwnd() ? m_wndKeywords.GetCurSel() : LB_ERR;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return 0;
  menu.AppendMenu(MF_STRING, ID_ASSIGN_KEYWORD, "&Assign Keyword...");
  menu.AppendMenu(MF_STRING | (sel == LB_ERR ? MF_GRAYED : 0), ID_REMOVE_KEYWORD, "&Remove Keyword...");
  POINT pt{};
  ::GetCursorPos(&pt);
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, pt.x, pt.y, this);
  menu.DestroyMenu();
  return 0;
}

bool CMosaroCtrl::HasCurrentItem() const { return m_iCurItem >= 0 && m_iCurItem < m_iCount; }

void CMosaroCtrl::OnAssignKeyword() {
  if (!HasCurrentItem()) return;
  if (m_pHost) m_pHost->AssignKeyword(m_iCurItem);
  InvalidateItem(m_iCurItem, FALSE);
}

// The selected keyword goes to the host whole, however long it is; its length is asked first, so
// reading it never writes past the buffer.
void CMosaroCtrl::OnRemoveKeyword() {
  if (!m_wndKeywords.GetSafeHwnd()) return;
  const int sel = m_wndKeywords.GetCurSel();
  if (sel == LB_ERR || !HasCurrentItem()) return;
  std::string keyword;
  m_wndKeywords.GetText(sel, keyword);
  if (m_pHost) m_pHost->RemoveKeyword(m_iCurItem, keyword.c_str());
  InvalidateItem(m_iCurItem, FALSE);
}
