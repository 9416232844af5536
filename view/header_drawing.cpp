// The two bands above the item view: the title band with the contents title, and the header band
// with the size bar's label and the note-column headings, or the titles of the list columns.
#include "control/mosaro_ctrl.h"
#include "editors/size_edit.h"
#include "platform/window/api.h"

namespace {

// DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX makes an "&" in a title appear as
// itself instead of underlining the next letter.
constexpr UINT HEADER_TEXT_FORMAT = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;  // 0x824
constexpr UINT HEADING_FORMAT = DT_END_ELLIPSIS | HEADER_TEXT_FORMAT;        // 0x8824
constexpr int CONTENTS_TITLE_ROOM = 300;

// The pens and font of the bands, selected for one drawing and put back afterwards.
class BandTools {
 public:
  // Selecting the stock font returns the font to put back. The pen is only queried, because none
  // of the band's pens is selected until something is drawn.
  explicit BandTools(CDC* pdc)
      : pdc_(pdc),
        light_(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)),
        shadow_(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)),
        oldFont_(::SelectObject(*pdc, ::GetStockObject(DEFAULT_GUI_FONT))),
        oldPen_(::GetCurrentObject(*pdc, OBJ_PEN)) {}
  // This body runs before the CPen members are destroyed, so neither pen is still selected when
  // its handle is deleted.
  ~BandTools() {
    ::SelectObject(*pdc_, oldPen_);
    ::SelectObject(*pdc_, oldFont_);
  }
  // A copy would select the old objects a second time, perhaps after the DC has moved on.
  BandTools(const BandTools&) = delete;
  BandTools& operator=(const BandTools&) = delete;

  // The pens go in by handle: what was selected before is put back by the destructor, so no
  // wrapper of it is wanted (each would be a temporary object of the framework's).
  void Line(CPen& pen, int x1, int y1, int x2, int y2) {
    ::SelectObject(*pdc_, static_cast<HPEN>(pen));
    pdc_->MoveTo(x1, y1);
    pdc_->LineTo(x2, y2);
  }
  void Vertical(CPen& pen, int x, int top, int bottom) { Line(pen, x, top, x, bottom); }
  // Light at the left and top, shadow at the bottom and right.
  void RaisedFrame(const RECT& r) {
    // One continuous path: down the left side, along the bottom, up the right side and back along
    // the top. Each LineTo starts where the last ended, so the steps cannot be reordered, and only
    // the pen changes between them.
    Vertical(light_, r.left, r.top, r.bottom);
    ::SelectObject(*pdc_, static_cast<HPEN>(shadow_));
    pdc_->LineTo(r.right, r.bottom);
    pdc_->LineTo(r.right, r.top);
    ::SelectObject(*pdc_, static_cast<HPEN>(light_));
    pdc_->LineTo(r.left, r.top);
  }
  void Fill(const RECT& r) { ::FillRect(*pdc_, &r, ::GetSysColorBrush(COLOR_BTNFACE)); }
  // The destructor does not undo these settings; DrawTitleBand brings the earlier ones back with
  // RestoreDC.
  void Colours() {
    pdc_->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pdc_->SetBkColor(GetSysColor(COLOR_BTNFACE));
    pdc_->SetBkMode(TRANSPARENT);
  }
  // r is passed by value because DrawText takes a non-const rectangle; callers can so hand in a
  // braced temporary.
  void Text(LPCSTR text, RECT r, UINT format) { pdc_->DrawText(text, -1, &r, format); }

  CPen& light() { return light_; }
  CPen& shadow() { return shadow_; }

 private:
  CDC* pdc_;
  CPen light_;
  CPen shadow_;
  HGDIOBJ oldFont_;
  HGDIOBJ oldPen_;
};

}  // namespace

void CMosaroCtrl::DrawHeader(CDC* pdc, const RECT* pBounds) {
  DrawTitleBand(pdc, pBounds);
  const RECT band = {pBounds->left, pBounds->top + TITLE_BAND_H, pBounds->right,
                     pBounds->top + TITLE_BAND_H + m_iHeaderH};
  if (m_dwShowFlags & SHOW_THUMBS) {
    DrawSizeBarBand(pdc, band);
  } else {
    DrawColumnTitles(pdc, band);
  }
}

void CMosaroCtrl::DrawTitleBand(CDC* pdc, const RECT* pBounds) {
  const int saved = pdc->SaveDC();
  // Zeroed so that without a window the band is still drawn, with an empty title.
  char title[CONTENTS_TITLE_ROOM] = {};
  if (m_hWnd) ::GetWindowText(m_hWnd, title, CONTENTS_TITLE_ROOM);
  const LONG l = pBounds->left, t = pBounds->top, r = pBounds->right;
  {
    // The inner block ends BandTools first, so RestoreDC has the last word on the state of the DC.
    BandTools tools(pdc);
    tools.Fill({l, t, r, t + TITLE_BAND_H});
    tools.Colours();
    tools.Text(title, {l + 2, t + 2, r - 2, t + 15}, HEADER_TEXT_FORMAT);
    tools.Line(tools.shadow(), l, t + 16, r, t + 16);
  }
  pdc->RestoreDC(saved);
}

void CMosaroCtrl::DrawSizeBarBand(CDC* pdc, const RECT& band) {
  {
    // This scope closes before the child windows are updated, so the fill and frame are finished
    // and the tools released by then.
    BandTools tools(pdc);
    tools.Fill(band);
    tools.Colours();
    tools.Text(" Size %", band, HEADER_TEXT_FORMAT);
    tools.RaisedFrame(band);
  }
  // The size bar's windows repaint over the band.
  if (s_wndSizeEdit.GetSafeHwnd()) ::InvalidateRect(s_wndSizeEdit.GetSafeHwnd(), nullptr, TRUE);
  if (m_wndSpin.GetSafeHwnd()) ::InvalidateRect(m_wndSpin.GetSafeHwnd(), nullptr, TRUE);
  if (m_wndFontButton.GetSafeHwnd()) ::InvalidateRect(m_wndFontButton.GetSafeHwnd(), nullptr, FALSE);
  // UpdateWindow paints the invalidated windows at once instead of leaving them to a later paint
  // message. It must follow the fill, which may have covered them.
  for (HWND hwnd : {s_wndSizeEdit.GetSafeHwnd(), m_wndSpin.GetSafeHwnd(), m_wndFontButton.GetSafeHwnd()})
    if (hwnd) ::UpdateWindow(hwnd);
  if (m_lDispMode != 4) return;
  BandTools tools(pdc);
  tools.Colours();
  if (m_dwShowFlags & SHOW_ANNOTATION) {
    RECT c;
    // Only left and right are used from position 0; the band supplies top and bottom. FALSE picks
    // the variant not meant for drawing the notes, which starts 3 pixels further left.
    SetCommentsRect(0, FALSE, &c);
    tools.Text(" Annotation", {c.left, band.top, c.right, band.bottom}, HEADING_FORMAT);
    tools.Vertical(tools.light(), c.left, band.top, band.bottom);
    tools.Vertical(tools.shadow(), c.left - 1, band.top, band.bottom);
  }
  if (m_dwShowFlags & SHOW_KEYWORDS) {
    RECT k;
    SetKeywordsRect(0, FALSE, &k);
    tools.Text(" Keywords", {k.left, band.top, k.right, band.bottom}, HEADING_FORMAT);
    tools.Vertical(tools.light(), k.left - 1, band.top, band.bottom);
    tools.Vertical(tools.shadow(), k.left - 2, band.top, band.bottom);
  }
}

void CMosaroCtrl::DrawColumnTitles(CDC* pdc, const RECT& band) {
  BandTools tools(pdc);
  tools.Fill(band);
  tools.RaisedFrame(band);
  tools.Colours();
  // ColumnWidth divides by m_fColTotal, so it must be refreshed for the current show flags before
  // the loop.
  m_fColTotal = ShownColumnTotal();
  const int width = (band.right - m_iVBarW) - band.left;
  int x = band.left;
  for (int k = 0; k < LIST_COLUMNS; ++k) {
    // The same test as in ShownColumnTotal: hidden columns take no space and the shown ones share
    // the full width.
    if (!(m_dwShowFlags & m_dwColFlag[k])) continue;
    const int w = ColumnWidth(width, k);
    const LPCSTR title = (k == 2 && (m_dwShowFlags & SHOW_BYTES)) ? "Size (Bytes)" : m_pszColTitle[k];
    tools.Text(title, {x + 4, band.top, x + w - 4, band.bottom}, m_dwColFormat[k] | HEADING_FORMAT);
    tools.Vertical(tools.shadow(), x + w - 1, band.top, band.bottom);
    tools.Vertical(tools.light(), x + w, band.top, band.bottom);
    // The extra pixel steps past the light line at x + w. Widths of 300, 200 and 100 from
    // band.left 0 put the columns at 0, 301 and 502.
    x += w + 1;
  }
}

float CMosaroCtrl::ShownColumnTotal() const {
  float total = 0;
  for (int k = 0; k < LIST_COLUMNS; ++k)
    if (m_dwShowFlags & m_dwColFlag[k]) total += m_fColWidth[k];
  return total;
}

int CMosaroCtrl::ColumnWidth(int width, int k) const {
  // Written as a negation so that a NaN total gives 0 as well as a zero or negative one.
  if (!(m_fColTotal > 0)) return 0;
  // A share of the width in proportion to the shown total: width 600 with column widths 3, 2 and 1
  // gives 300, 200 and 100. Fractions are dropped, so three equal columns in 100 pixels get 33
  // each.
  const double w = static_cast<double>(width) * m_fColWidth[k] / m_fColTotal;
  // The range is checked before the cast because converting a double that does not fit an int is
  // undefined; NaN fails the comparison and gives 0.
  return w > 0 && w < 1e9 ? static_cast<int>(w) : 0;
}
