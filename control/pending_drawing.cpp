// The item and band drawing that OnDraw hands over to, until the item drawing subsystem provides
// them (that subsystem replaces this file): the bands are filled with the button face colour and
// no item is drawn yet, so a pass always completes.
#include "control/mosaro_ctrl.h"
#include "platform/gdi/api.h"

void CMosaroCtrl::DrawView(CDC*, const RECT*, const RECT*) {
  m_bInterrupted = FALSE;
  m_iDrawFrom = 0;
}

void CMosaroCtrl::DrawHeader(CDC* pdc, const RECT* pBounds) {
  const RECT rcBands = {pBounds->left, pBounds->top, pBounds->right, pBounds->top + BANDS_ABOVE_HEADER_GAP + m_iHeaderH};
  ::FillRect(*pdc, &rcBands, ::GetSysColorBrush(COLOR_BTNFACE));
}

void CMosaroCtrl::RefreshIconBitmap(int, int) {}
