// The control's timer dispatch: each timer id goes to the member that handles its expiry; any
// other id is ignored. Timer 1 (the name tip's delay) and timer 4 (click-to-rename) end here.
#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"

void CMosaroCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == m_nTipTimer) {
    OnTipTimer();
  } else if (nIDEvent == m_nRefreshTimer) {
    OnRefreshTimer();
  } else if (nIDEvent == m_nSearchTimer) {
    OnSearchTimer();
  } else if (nIDEvent == m_nRenameTimer) {
    OnRenameTimer();
  } else if (nIDEvent == m_nSizeTimer) {
    OnSizeTimer();
  } else if (nIDEvent == m_nBandTimer) {
    OnBandTimer();
  }
}

// The hover has rested long enough: the tip may show, unless some window holds the mouse.
void CMosaroCtrl::OnTipTimer() {
  KillTimer(m_nTipTimer);
  if (::GetCapture()) return;
  m_bTipShow = TRUE;
  UpdateTip();
}

// A slow second click on the current item: open the rename editor where that click landed.
void CMosaroCtrl::OnRenameTimer() {
  KillTimer(m_nRenameTimer);
  BeginRename(m_iCurItem, &m_ptRenameClick);
}
