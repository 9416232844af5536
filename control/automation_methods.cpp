// Automation methods that act on the control window as a whole: its handle, the title, drawing on
// and off, and the entries of the map whose work belongs to other subsystems' operations.
#include <cstdint>

#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"
#include "text/text_buffer.h"

namespace {

// The window text buffer: 260 bytes, so a title is at most 259 characters.
constexpr std::size_t kTitleRoom = 260;

}  // namespace

// 0 before the window exists.
void CMosaroCtrl::GetWindow(LONG* pHwnd) {
  if (pHwnd) *pHwnd = static_cast<LONG>(m_hWnd.v);
}

// Kept for hosts that call it; neither value is read or written.
void CMosaroCtrl::CustomSizeThumbnails(LONG*, LONG*) {}

// Everything is invalidated first, so the paint that serves it sees the new flag: off leaves the
// window unpainted, on repaints it once in full.
void CMosaroCtrl::SetRedraw(BOOL bRedraw) {
  InvalidateView(TRUE);
  m_bRedraw = bRedraw;
}

// lpTitle addresses the host's zero-terminated text. The title band draws the window text, which
// this call does not repaint. A title too long for the buffer is cut at a character boundary.
void CMosaroCtrl::SetContentsTitle(LONG* lpTitle) {
  if (!m_hWnd) return;
  // Never more of the host's text than the title could hold, even when its terminator is missing.
  const std::string_view text = mosaro::BoundedText(reinterpret_cast<const char*>(lpTitle), kTitleRoom - 1);
  char szTitle[kTitleRoom] = {};
  std::size_t len = 0;
  if (text.empty()) {
    mosaro::AppendText(szTitle, kTitleRoom, &len, "Contents ");
  } else {
    mosaro::AppendText(szTitle, kTitleRoom, &len, "Contents of '");
    if (mosaro::AppendText(szTitle, kTitleRoom, &len, text)) mosaro::AppendText(szTitle, kTitleRoom, &len, "'");
  }
  SetWindowText(szTitle);
}

void CMosaroCtrl::RenameSelectedFile() { BeginRename(m_iCurItem, nullptr); }
