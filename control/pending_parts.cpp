// Operations of the repaint pipeline and of the in-place editors that the item methods call.
// InvalidateView has its full effect here; the editors do not exist yet, so closing them has
// nothing to close. Each moves to its own subsystem when that subsystem is built.
#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"

void CMosaroCtrl::InvalidateView(BOOL bErase) {
  m_iDrawFrom = 0;
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, bErase);
}

void CMosaroCtrl::EndCommentEdit() {}

void CMosaroCtrl::HideKeywordList() {}

BOOL CMosaroCtrl::EndRename(BOOL) { return 0; }
