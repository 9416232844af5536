/*
 * Creates dialogs from templates and routes their messages. CreateIndirect and DoModal both
 * install a scoped creation hook, which binds the new window to the object before initialization.
 * WindowProc then offers messages to the message map ahead of the virtual defaults.
 */
#include "platform/framework/afx_dialog.h"

#include "platform/window/hooks.h"

BOOL CDialog::CreateIndirect(const platform::controls::DialogTemplate* pTemplate, CWnd* pParentWnd) {
  if (m_hWnd || !pTemplate) return FALSE;
  m_pTemplate = pTemplate;
  m_pParentWnd = pParentWnd;
  m_bModal = false;
  platform::window::ScopedCreateHook hook([this](HWND h, const CREATESTRUCT&) {
    // Controls are created under the same hook; this test binds only the first window, the dialog
    // itself.
    if (!m_hWnd) HookCreated(h);
  });
  const HWND h = ::CreateDialogIndirectParam(HINSTANCE(), pTemplate, pParentWnd ? pParentWnd->m_hWnd : HWND(), nullptr, 0);
  return h && h == m_hWnd;
}

INT_PTR CDialog::DoModal() {
  if (m_hWnd || !m_pTemplate) return -1;
  m_bModal = true;
  platform::window::ScopedCreateHook hook([this](HWND h, const CREATESTRUCT&) {
    if (!m_hWnd) HookCreated(h);
  });
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
  const INT_PTR result = ::DialogBoxIndirectParam(HINSTANCE(), m_pTemplate, owner, nullptr, 0);
  m_bModal = false;
  return result;
}

void CDialog::EndDialog(int nResult) {
  if (!m_hWnd) return;
  // Only a modal dialog has a loop to end; a modeless one is hidden and its window lives on.
  if (m_bModal) ::EndDialog(m_hWnd, nResult);
  else ShowWindow(SW_HIDE);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    LRESULT mapped = 0;
    // A WM_INITDIALOG entry in the message map replaces OnInitDialog, which is then not called.
    if (OnWndMsg(message, wParam, lParam, &mapped)) return mapped;
    return OnInitDialog();
  }
  // A command from a menu or accelerator (no control), or a button's click.
  if (message == WM_COMMAND && (lParam == 0 || HIWORD(wParam) == BN_CLICKED)) {
    if (OnCommand(wParam, lParam)) return 0;
    if (LOWORD(wParam) == IDOK) {
      OnOK();
      return 0;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      OnCancel();
      return 0;
    }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
