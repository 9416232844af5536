// Clicks on the list column headings: a press on a sortable heading tells the host which column
// the user chose; the 7 pixels at each heading's left belong to the divider.
#include "control/mosaro_ctrl.h"
#include "input/mouse_columns.h"

namespace {

bool IsSortable(DWORD bit) {
  return bit == SHOW_NAME || bit == SHOW_SIZE || bit == SHOW_DATE || bit == SHOW_DIMS || bit == SHOW_FOLDER;
}

}  // namespace

BOOL CMosaroCtrl::ClickHeader(int x, int y) {
  if (m_dwShowFlags & SHOW_THUMBS) return FALSE;
  if (y < BANDS_ABOVE_HEADER_GAP || y > m_iHeaderH + 20) return FALSE;
  m_fColTotal = ShownColumnTotal();
  const ColumnSpans spans = LayOutColumns(*this, ColumnAreaWidth(*this));
  for (int s = 0; s < spans.count; ++s) {
    const ColumnSpan& c = spans.span[s];
    const int left = TruncSpan(c.left) + 7;
    const int right = TruncSpan(c.left) + TruncSpan(c.width);
    if (x < left || x >= right || y < TITLE_BAND_H || y >= m_iHeaderH + 36) continue;
    const DWORD bit = m_dwColFlag[c.col];
    if (!IsSortable(bit)) return FALSE;
    if (m_pHost) m_pHost->HeaderClicked(static_cast<LONG>(bit));
    return TRUE;
  }
  return FALSE;
}
