// The size bar's percent: read from the size edit and applied (host told, thumbnail box
// recomputed, view repainted), or read back from the host; and the rules both use.
#include "editors/size_bar.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "control/mosaro_ctrl.h"
#include "editors/size_edit.h"

LONG LeadingNumber(const char* text) {
  if (text == nullptr) return 0;
  char room[SIZE_TEXT_ROOM] = {};
  std::strncpy(room, text, sizeof room - 1);
  const long long value = std::strtoll(room, nullptr, 10);  // saturates instead of overflowing
  return static_cast<LONG>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

LONG ClampSizePercent(LONG percent) { return std::clamp(percent, MIN_SIZE_PERCENT, MAX_SIZE_PERCENT); }

LONG ScaleByPercent(LONG percent, LONG base) {
  const double side = std::trunc(static_cast<double>(percent) * static_cast<double>(base) * 0.01);
  return static_cast<LONG>(std::clamp(side, 0.0, static_cast<double>(MAX_THUMB_SIDE)));
}

void CMosaroCtrl::SetThumbSizeFromPercent() {
  m_iTNW = ScaleByPercent(m_iSizePercent, m_iBaseW);
  m_iTNH = ScaleByPercent(m_iSizePercent, m_iBaseH);
}

// The size edit always shows the percent in force.
void CMosaroCtrl::ShowSizePercent() {
  if (!s_wndSizeEdit.GetSafeHwnd()) return;
  char text[SIZE_TEXT_ROOM];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(m_iSizePercent));
  s_wndSizeEdit.SetWindowText(text);
}

void CMosaroCtrl::ApplySizePercent() {
  char text[SIZE_TEXT_ROOM] = {};
  if (s_wndSizeEdit.GetSafeHwnd()) s_wndSizeEdit.GetWindowText(text, sizeof text);
  m_iSizePercent = ClampSizePercent(LeadingNumber(text));
  ShowSizePercent();
  if (m_pHost) m_pHost->SetSizePercent(m_iSizePercent);
  RefreshHostMetrics();
  SetThumbSizeFromPercent();
  m_bSizeDone = FALSE;
  // A widened detail text column keeps its right edge at the size bar's right end.
  if (m_lDispMode == 4 && m_iRZ != 0) m_iRZ = m_iSizeBarRight - m_iTTW - m_iTNW - 2;
  InvalidateView(TRUE);
}

// The host owns the percent; a value outside what the size bar offers is brought within it, so
// the box stays sensible and the edit shows what is in force. Nothing is repainted.
void CMosaroCtrl::ReadSizePercent() {
  if (m_pHost) m_pHost->GetSizePercent(&m_iSizePercent);
  m_iSizePercent = ClampSizePercent(m_iSizePercent);
  SetThumbSizeFromPercent();
  ShowSizePercent();
}
