/*
 * Divides a width among the shown columns by their shares and turns float edges into whole pixels
 * for divider hits and drag limits.
 */
#include "input/mouse_columns.h"

#include <algorithm>
#include <cmath>

#include "platform/window/api.h"

int TruncSpan(float v) {
  // Clamping lets NaN through, and converting NaN to int is undefined.
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(v, -1e9F, 1e9F));
}

ColumnSpans LayOutColumns(const CMosaroCtrl& ctrl, int width) {
  ColumnSpans out;
  const float total = ctrl.m_fColTotal;
  if (!(total > 0) || !std::isfinite(total)) return out;
  float acc = 0;
  for (int k = 0; k < CMosaroCtrl::LIST_COLUMNS; ++k) {
    if (!(ctrl.m_dwShowFlags & ctrl.m_dwColFlag[k])) continue;
    // With width 800, share 1 and total 4, the column gets 200 pixels.
    const float w = static_cast<float>(width) * ctrl.m_fColWidth[k] / total;
    out.span[out.count++] = {k, acc, w};
    acc += w;
  }
  return out;
}

int ColumnAreaWidth(const CMosaroCtrl& ctrl) {
  RECT rc{};
  if (ctrl.m_hWnd) ::GetClientRect(ctrl.m_hWnd, &rc);
  return (rc.right - rc.left) - ctrl.m_iVBarW;
}
