// Mouse moves on the view: the inverted line of a divider drag, the start of a drag-and-drop once
// a held button has moved more than 5 pixels, and the hover tracking that times the name tip.
#include <cstdlib>

#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"

namespace {

constexpr UINT_PTR TIP_TIMER_ID = 1;
constexpr LONG TIP_DELAY_FIRST_MS = 5000;
constexpr LONG TIP_DELAY_NEXT_MS = 1500;
// A held button must move further than this, in either direction, to start a drag.
constexpr int DRAG_THRESHOLD = 5;

}  // namespace

void CMosaroCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bSizing) {
    CloseEditors();
    if (point.x != m_ptMouse.x) {
      XorDividerLine(m_ptMouse.x);
      XorDividerLine(point.x);
    }
    m_ptMouse = point;
    return;
  }
  if (m_bBtnDown && (nFlags & (MK_LBUTTON | MK_RBUTTON))) {
    if (TrackRubberBand(nFlags, point)) return;
    if (std::abs(m_ptMouse.x - point.x) > DRAG_THRESHOLD || std::abs(m_ptMouse.y - point.y) > DRAG_THRESHOLD)
      StartDrag(point);
    return;
  }
  m_ptMouse = point;
  m_bDragged = FALSE;
  m_bBtnDown = FALSE;
  m_bBandArmed = FALSE;
  TrackHover(nFlags, point.x, point.y);
  COleControl::OnMouseMove(nFlags, point);
}

// The tip belongs to thumbnails drawn smaller than the host's base size, and to the text list.
// Resting on a new item of the thumbnail view (re)starts timer 1; in the text list the tip
// follows the mouse at once.
void CMosaroCtrl::TrackHover(UINT nFlags, int x, int y) {
  if (!(m_iTNW < m_iBaseW) && (m_dwShowFlags & SHOW_THUMBS)) return;
  m_iPrevHover = m_iHoverItem;
  int hit = -1;
  HitTest(x, y, &hit);
  m_iHoverItem = hit;
  POINT screen = {x, y};
  ::ClientToScreen(m_hWnd, &screen);
  m_ptTip = screen;
  if (nFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) {
    KillTimer(m_nTipTimer);
    return;
  }
  if (m_iHoverItem == m_iPrevHover) {
    UpdateTip();
    return;
  }
  // The first tip waits longer; once the mouse has left an item, the next tips come sooner.
  if (m_iHoverItem < 0) m_iTipDelay = TIP_DELAY_FIRST_MS;
  if (m_iPrevHover >= 0) m_iTipDelay = TIP_DELAY_NEXT_MS;
  if (m_dwShowFlags & SHOW_THUMBS) {
    KillTimer(m_nTipTimer);
    m_bTipShow = FALSE;
    m_nTipTimer = SetTimer(TIP_TIMER_ID, static_cast<UINT>(m_iTipDelay), nullptr);
  } else {
    m_bTipShow = TRUE;
  }
  UpdateTip();
}
