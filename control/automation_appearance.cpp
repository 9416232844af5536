// Automation methods that change how the control draws: the control font and the five colours.
#include <cstdint>
#include <memory>

#include "control/mosaro_ctrl.h"
#include "editors/rename_edit.h"
#include "editors/size_edit.h"
#include "platform/gdi/api.h"
#include "platform/window/api.h"

namespace {

// The logical font behind a host's font handle; false when the handle names no font (a stale
// value, another kind of drawing object, anything else).
bool ReadHostFont(LONG lHandle, LOGFONT* pLogFont) {
  const HFONT hFont(static_cast<DWORD>(lHandle));
  if (GetObjectType(hFont) != OBJ_FONT) return false;
  return GetObject(hFont, sizeof(LOGFONT), pLogFont) == static_cast<int>(sizeof(LOGFONT));
}

}  // namespace

// Takes a copy of the host's font; the host's handle is not kept. A handle that names no font
// leaves the current font in place. The host's logical font is read before the old control font
// goes, so a host handing back the control's own font keeps it.
void CMosaroCtrl::SetControlFont(LONG* pHFont) {
  LOGFONT lf;
  if (!pHFont || !ReadHostFont(*pHFont, &lf)) return;
  auto pNewFont = std::make_unique<CFont>();
  if (!pNewFont->CreateFontIndirect(&lf)) return;

  CDC* pDC = m_hWnd ? GetDC() : nullptr;
  if (pDC) pDC->SelectStockObject(SYSTEM_FONT);  // no control font stays selected
  delete m_pFont;
  m_pFont = pNewFont.release();
  m_cellText.bValid = false;  // a new font may come back under the old one's handle
  if (pDC) ReleaseDC(pDC);
  if (!m_hWnd) return;

  m_wndComment.SetFont(m_pFont);
  m_wndKeywords.SetFont(m_pFont);
  s_wndRename.SetFont(m_pFont);
  s_wndSizeEdit.SetFont(m_pSmallFont);
  m_wndFontButton.SetFont(m_pSmallFont);
  InvalidateView(TRUE);
}

// clr is 0x00BBGGRR, or the negated index of a system colour. Selectors 0 and 1 also re-make the
// light and dark pens in the new colour; a selector outside 0 to 4 only repaints.
void CMosaroCtrl::SetControlColor(LONG dwtext, LONG clr) {
  // The most negative value has no positive index; it names no system colour, as other unknown ones.
  const COLORREF color = clr >= 0 ? static_cast<COLORREF>(clr) : clr == INT32_MIN ? 0 : GetSysColor(-clr);
  switch (dwtext) {
    case 0:
      m_clrBack = color;
      delete m_pPenLight;
      m_pPenLight = new CPen(PS_SOLID, 1, color);
      break;
    case 1:
      m_clrText = color;
      delete m_pPenDark;
      m_pPenDark = new CPen(PS_SOLID, 1, color);
      break;
    case 2: m_clrSelText = color; break;
    case 3: m_clrMarked = color; break;
    case 4: m_clrDimmed = color; break;
    default: break;
  }
  InvalidateView(TRUE);
}
