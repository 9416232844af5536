// SetShowFlags: the host's choice of shown fields and layout, applied to the control's windows.
#include "control/mosaro_ctrl.h"
#include "editors/rename_edit.h"
#include "platform/framework/afx_gdi.h"
#include "platform/window/api.h"

namespace {

// The size bar's windows: size edit, spin and "Font" button.
constexpr int kSizeBarIds[] = {1005, 1105, 1006};

}  // namespace

void CMosaroCtrl::SetShowFlags(LONG lFlags) {
  RefreshHostMetrics();
  m_dwShowFlags = static_cast<DWORD>(lFlags);
  if (m_hWnd) {
    RecreateRenameEdit();
    ShowSizeBar((m_dwShowFlags & SHOW_THUMBS) != 0);
  }
  InvalidateView(TRUE);
}

// The rename edit is made again, hidden (a rename in progress ends), its text centred in
// thumbnail cells.
void CMosaroCtrl::RecreateRenameEdit() {
  if (s_wndRename.GetSafeHwnd()) s_wndRename.DestroyWindow();
  const DWORD dwStyle = WS_CHILD | WS_BORDER | ES_AUTOHSCROLL;
  if (!s_wndRename.Create(dwStyle, CRect(0, 0, 0, 0), CWnd::FromHandle(m_hWnd), IDC_RENAME_EDIT)) return;
  s_wndRename.CentreText((m_dwShowFlags & SHOW_THUMBS) ? TRUE : FALSE);
  s_wndRename.ModifyStyle(WS_CAPTION, 0);
  s_wndRename.ShowWindow(SW_HIDE);
  if (m_pFont != nullptr) {
    s_wndRename.SendMessage(WM_SETFONT, static_cast<WPARAM>(m_pFont->GetSafeHandle().v), TRUE);
  }
}

void CMosaroCtrl::ShowSizeBar(bool bShow) {
  for (int id : kSizeBarIds) {
    if (HWND hwnd = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(hwnd, bShow ? SW_SHOWNORMAL : SW_HIDE);
  }
}
