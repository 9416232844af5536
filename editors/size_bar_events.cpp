// The size bar's events: spin steps and leaving the edit arm timer 5, Enter applies at once and
// hands the focus back to the control, Escape shows the host's percent again, and the Font button
// asks the host for its font dialog.
#include "control/mosaro_ctrl.h"
#include "editors/size_bar.h"
#include "platform/window/api.h"

void CMosaroCtrl::KillSizeTimer() {
  if (m_hWnd) ::KillTimer(m_hWnd, m_nSizeTimer);
}

void CMosaroCtrl::RestartSizeTimer(UINT uElapse) {
  // A timer without a window would be a thread timer that nothing kills.
  if (!m_hWnd) return;
  KillSizeTimer();
  const UINT_PTR nTimer = ::SetTimer(m_hWnd, SIZE_TIMER_ID, uElapse, nullptr);
  if (nTimer) m_nSizeTimer = nTimer;
}

void CMosaroCtrl::OnSizeTimer() {
  KillSizeTimer();
  ApplySizePercent();
}

// Each step goes ahead; after Enter (until the next application) steps do not re-arm the timer.
void CMosaroCtrl::OnSizeSpinDeltaPos(NMHDR*, LRESULT* pResult) {
  if (!m_bSizeDone) RestartSizeTimer(SIZE_AFTER_SPIN_MS);
  *pResult = 0;
}

void CMosaroCtrl::OnSizeEditKillFocus() { RestartSizeTimer(SIZE_AFTER_EDIT_MS); }

LRESULT CMosaroCtrl::OnSizeEnter(WPARAM, LPARAM) {
  KillSizeTimer();
  CloseEditors();
  ApplySizePercent();
  m_bSizeDone = TRUE;
  if (m_hWnd) ::SetFocus(m_hWnd);
  return 0;
}

LRESULT CMosaroCtrl::OnSizeEscape(WPARAM, LPARAM) {
  KillSizeTimer();
  ReadSizePercent();
  m_bSizeDone = TRUE;
  return 0;
}

void CMosaroCtrl::OnFontButton() {
  if (m_pHost) m_pHost->FontButtonClicked();
}
