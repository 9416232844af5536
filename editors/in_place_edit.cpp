// The in-place edit's keys and focus: in a mode, Enter and Escape are posted to the parent instead
// of being typed; the rename editor hides itself when it loses the focus.
#include "editors/in_place_edit.h"

#include "platform/framework/message_map.h"

namespace {
constexpr UINT kEnter = 13;
constexpr UINT kEscape = 27;
}  // namespace

BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
  ON_WM_KILLFOCUS()
  ON_WM_CHAR()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

// Focus loss abandons a rename: the window hides and the parent is not told.
void CInPlaceEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  if (m_bNotifyEdit && m_hWnd) ShowWindow(SW_HIDE);
}

UINT CInPlaceEdit::NotifyMessageFor(UINT nChar) const {
  if (nChar != kEnter && nChar != kEscape) return 0;
  if (m_bNotifyEdit) return nChar == kEnter ? WM_RENAME_COMMIT : WM_RENAME_CANCEL;
  if (m_bNotifySize) return nChar == kEnter ? WM_SIZE_ENTER : WM_SIZE_ESCAPE;
  return 0;
}

void CInPlaceEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const UINT message = NotifyMessageFor(nChar);
  if (message == 0) {
    CEdit::OnChar(nChar, nRepCnt, nFlags);
    return;
  }
  if (CWnd* pParent = GetParent()) pParent->PostMessage(message, 0, 0);
}

// A click that did not give the edit the focus (it was not focusable then) takes it now.
void CInPlaceEdit::OnLButtonUp(UINT nFlags, CPoint point) {
  CEdit::OnLButtonUp(nFlags, point);
  if (m_hWnd && ::GetFocus() != m_hWnd) SetFocus();
}
