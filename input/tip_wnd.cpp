// The tip window's messages: painting is the control's drawing request; moves and keys hide the
// tip and go on to the control. The control is the tip's owner in name only: a pop-up's owner is
// always a top-level window, so GetParent would give the host's frame, and the control window is
// taken from the attached owner instead.
#include "input/tip_wnd.h"

#include "control/mosaro_ctrl.h"
#include "platform/framework/message_map.h"
#include "platform/window/api.h"

BEGIN_MESSAGE_MAP(CTipWnd, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {
HWND OwnerWindow(const CTipWnd& tip) {
  return tip.m_pOwnerCtrl ? HWND(tip.m_pOwnerCtrl->GetSafeHwnd()) : ::GetParent(tip.GetSafeHwnd());
}
}  // namespace

void CTipWnd::OnMouseMove(UINT nFlags, CPoint point) {
  const HWND hOwner = OwnerWindow(*this);
  POINT pt = point;
  ::ClientToScreen(m_hWnd, &pt);
  ::ScreenToClient(hOwner, &pt);
  ShowWindow(SW_HIDE);
  if (hOwner) ::PostMessage(hOwner, WM_MOUSEMOVE, nFlags, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

BOOL CTipWnd::OnEraseBkgnd(CDC*) { return FALSE; }

void CTipWnd::OnPaint() {
  CPaintDC dc(this);
  if (!m_pOwnerCtrl || !m_pOwnerCtrl->GetSafeHwnd()) return;
  DRAWITEMSTRUCT dis;
  dis.CtlID = m_nDrawId;
  dis.hwndItem = m_hWnd;
  dis.hDC = dc.GetSafeHdc();
  ::GetClientRect(m_hWnd, &dis.rcItem);
  ::SendMessage(m_pOwnerCtrl->GetSafeHwnd(), WM_DRAWITEM, m_nDrawId, reinterpret_cast<LPARAM>(&dis));
}

void CTipWnd::PassKey(UINT message, UINT nChar, UINT nRepCnt, UINT nFlags) {
  ShowWindow(SW_HIDE);
  if (const HWND hOwner = OwnerWindow(*this))
    ::PostMessage(hOwner, message, nChar, MAKELPARAM(static_cast<WORD>(nRepCnt), static_cast<WORD>(nFlags)));
}

void CTipWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { PassKey(WM_CHAR, nChar, nRepCnt, nFlags); }

void CTipWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { PassKey(WM_KEYDOWN, nChar, nRepCnt, nFlags); }
