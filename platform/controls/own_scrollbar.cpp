/*
 * Manages a vertical scroll bar that lives as a child window inside its owner's client area. The
 * owner calls GiveBackStrip while its client area is computed, Update whenever its line counts or
 * size change, and Scrolled to turn a scroll code into a new first line. The owner keeps that
 * first line itself and passes it back to Update to move the thumb.
 */
#include "platform/controls/own_scrollbar.h"

#include <algorithm>

#include "platform/controls/scrollbar.h"
#include "platform/gdi/api.h"
#include "platform/window/api.h"

namespace platform::controls {

void OwnVScrollBar::GiveBackStrip(HWND owner, WPARAM wp, LPARAM lp) {
  if (!lp || !(GetWindowLong(owner, GWL_STYLE) & WS_VSCROLL)) return;
  // With wp set, lp points to NCCALCSIZE_PARAMS, whose first rectangle is the new client area;
  // otherwise it points to a plain RECT.
  RECT* rc = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
  rc->right += GetSystemMetrics(SM_CXVSCROLL);
}

void OwnVScrollBar::Update(int total, int page, int first, bool always) {
  if (!(GetWindowLong(owner_, GWL_STYLE) & WS_VSCROLL)) return;
  RECT rc;
  GetClientRect(owner_, &rc);
  const int w = GetSystemMetrics(SM_CXVSCROLL);
  // Created on first use, and again if the bar's window has been destroyed.
  if (!bar_ || !IsWindow(bar_)) {
    bar_ = CreateWindowEx(0, WC_SCROLLBAR, nullptr, WS_CHILD | SBS_VERT, rc.right - w, 0, w, rc.bottom, owner_,
                          HMENU(static_cast<std::uint32_t>(kOwnVScrollId)), HINSTANCE(), nullptr);
    if (!bar_) return;
  }
  MoveWindow(bar_, std::max<LONG>(0, rc.right - w), 0, w, rc.bottom, FALSE);
  ShowWindow(bar_, always || total > page ? SW_SHOWNA : SW_HIDE);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  // The range includes its end. 100 lines with a page of 20 give nMax 99 and a last position of 99
  // - 20 + 1 = 80, the same limit Scrolled uses.
  si.nMax = std::max(0, total - 1);
  si.nPage = static_cast<UINT>(std::max(1, page));
  si.nPos = first;
  SetScrollInfo(bar_, SB_CTL, &si, TRUE);
}

RECT OwnVScrollBar::ContentRect() const {
  RECT rc;
  GetClientRect(owner_, &rc);
  if (bar_ && IsWindowVisible(bar_)) rc.right = std::max(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL));
  return rc;
}

bool OwnVScrollBar::From(LPARAM lp) const { return bar_ && HWND(static_cast<std::uint32_t>(lp)) == bar_; }

int OwnVScrollBar::Scrolled(UINT code, int first, int total, int page) const {
  page = std::max(1, page);
  switch (code) {
    case SB_LINEUP:
      --first;
      break;
    case SB_LINEDOWN:
      ++first;
      break;
    case SB_PAGEUP:
      first -= page;
      break;
    case SB_PAGEDOWN:
      first += page;
      break;
    case SB_TOP:
      first = 0;
      break;
    case SB_BOTTOM:
      // Deliberately too far: the clamp at the end brings it back to the last full page, 80 for
      // 100 lines and a page of 20, or 0 when everything fits.
      first = total;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      // The scroll code carries no position, so the thumb's place is read from the bar.
      if (bar_ && GetScrollInfo(bar_, SB_CTL, &si)) first = si.nTrackPos;
      break;
    }
    default:
      break;
  }
  return std::clamp(first, 0, std::max(0, total - page));
}

}  // namespace platform::controls
