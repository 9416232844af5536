// The items in the invalid part of the view: announced to the host in batches no larger than its
// thumbnail cache, then drawn one by one (thumbnail, status icons, text or list columns, selection
// and state colours, focus rectangle, and in detail rows the note columns), with a check between
// items that lets size-bar input and the host stop the pass.
#include <algorithm>
#include <climits>
#include <cmath>

#include "control/mosaro_ctrl.h"
#include "view/module_drawing.h"

namespace {

// Item text colours of an unselected entry in the text-below layout.
COLORREF StateColour(const FileEntry* pfe, COLORREF normal, COLORREF dimmed, COLORREF marked) {
  if (!pfe) return normal;
  if ((pfe->dwFlags & FE_DIMMED) || !(pfe->dwFlags & FE_RENAMABLE)) return dimmed;
  if (pfe->dwFlags & FE_MARKED) return marked;
  return normal;
}

// The last row (column) of a pass: first + ceil(extent / cell) - 1, 0 cells giving the first.
LONG LastShown(LONG first, LONG extent, LONG cell) {
  if (cell <= 0) return first;
  const double n = std::ceil(static_cast<double>(extent) / cell);
  return static_cast<LONG>(std::max<double>(std::min<double>(first + n - 1, INT_MAX), INT_MIN));
}

}  // namespace

// ---- the pass ---------------------------------------------------------------------------------

void CMosaroCtrl::DrawView(CDC* pdc, const RECT* pArea, const RECT* pInvalid) {
  const LONG cellW = CellW(), cellH = CellH();
  m_iLastCol = LastShown(m_iFirstCol, pArea->right - pArea->left, cellW);
  m_iLastRow = LastShown(m_iFirstRow, pArea->bottom - pArea->top, cellH);
  m_bInterrupted = FALSE;
  DrawPass pass{m_iDrawFrom, 0, false};
  while (pass.next < m_iCount && m_iRows != 0 && cellW > 0 && cellH > 0) {
    if (m_dwShowFlags & SHOW_KEYWORDS) {
      pass.budget = m_iCount;
    } else {
      AnnounceBatch(&pass, *pInvalid);
    }
    if (m_bInterrupted) return;
    if (!DrawBatch(pdc, &pass, *pInvalid)) return;
  }
  m_iDrawFrom = 0;
}

void CMosaroCtrl::AnnounceBatch(DrawPass* pass, const RECT& rcInvalid) {
  const bool annotOrKw = (m_dwShowFlags & (SHOW_ANNOTATION | SHOW_KEYWORDS)) != 0;
  const LONG cacheCnt = CacheBatchSize();
  BOOL any = FALSE;
  HostThumbnailWanted(-1);
  for (LONG j = NextInDrawRange(pass->next); j < m_iCount && pass->budget < cacheCnt; j = NextInDrawRange(j + 1)) {
    if (RECT cell = DrawTestRect(j); !::IntersectRect(&cell, &cell, &rcInvalid)) continue;
    if (!pass->topRecorded) {
      m_iTopItem = j;
      pass->topRecorded = true;
    }
    const BOOL need = ThumbnailNeeded(j);
    m_bInterrupted = CheckInterrupt();
    if (m_bInterrupted) {
      any = FALSE;
      break;
    }
    ++pass->budget;
    if (need || annotOrKw) {
      const ListItem* item = m_ItemList.GetItem(j);
      HostThumbnailWanted(item ? item->m_iEntry : -1);
      any = TRUE;
    }
  }
  HostThumbnailWanted(any ? -2 : -3);
}

BOOL CMosaroCtrl::DrawBatch(CDC* pdc, DrawPass* pass, const RECT& rcInvalid) {
  for (pass->next = NextInDrawRange(pass->next); pass->next < m_iCount;
       pass->next = NextInDrawRange(pass->next + 1)) {
    const LONG i = pass->next;
    m_iDrawFrom = i;
    if (RECT cell = DrawTestRect(i); !::IntersectRect(&cell, &cell, &rcInvalid)) continue;
    m_bInterrupted = CheckInterrupt();
    if (m_bInterrupted) return FALSE;
    if (CacheBatchSize() != 0) {
      if (pass->budget <= 0) return TRUE;  // the next batch starts at i
      --pass->budget;
    }
    const POINT at = DrawOrigin(i);
    RECT focus;
    if (IsSideTextMode(m_lDispMode)) {
      DrawItemBeside(pdc, i, at.x, at.y, &focus);
    } else {
      DrawItemBelow(pdc, i, at.x, at.y, &focus);
    }
    if (i == m_iFocus) pdc->DrawFocusRect(&focus);
    pdc->SetTextColor(m_clrText);
  }
  return TRUE;
}

// ---- geometry of the pass, from the layout's operations ---------------------------------------

// A negative count from the host is no cache, as 0 is: every item in one batch.
LONG CMosaroCtrl::CacheBatchSize() const { return std::max<LONG>(m_iCacheCnt, 0); }

BOOL CMosaroCtrl::IsInDrawRange(int pos) {
  int row = 0, col = 0;
  IndexToRowCol(pos, &row, &col);
  return row >= m_iFirstRow && row <= m_iLastRow && col >= m_iFirstCol && col <= m_iLastCol;
}

// The first position from pos on whose cell lies in the pass's rows and columns (m_iCount when
// none), computed from the grid instead of trying each position, so that a pass over a long list
// costs what the visible part costs.
LONG CMosaroCtrl::NextInDrawRange(LONG pos) {
  if (pos < 0) pos = 0;
  if (pos >= m_iCount) return m_iCount;
  // Positions run along the minor direction (columns in arrange 1, rows in arrange 0) and then
  // step in the major one; one item per row puts position p in row p, column 0.
  const bool byColumns = !IsOnePerRow() && m_lArrangeMode == 0;
  const LONGLONG span = IsOnePerRow() ? 1 : byColumns ? m_iRows : m_iCols;
  if (span <= 0) return IsInDrawRange(pos) ? pos : m_iCount;  // every position has the same cell
  const LONGLONG majorFirst = byColumns ? m_iFirstCol : m_iFirstRow;
  const LONGLONG majorLast = byColumns ? m_iLastCol : m_iLastRow;
  const LONGLONG minorFirst = std::max<LONGLONG>(byColumns ? m_iFirstRow : m_iFirstCol, 0);
  const LONGLONG minorLast = std::min<LONGLONG>(byColumns ? m_iLastRow : m_iLastCol, span - 1);
  if (minorFirst > minorLast) return m_iCount;
  LONGLONG major = pos / span;
  LONGLONG minor = pos % span;
  if (major < majorFirst) {
    major = majorFirst;
    minor = minorFirst;
  }
  if (minor < minorFirst) minor = minorFirst;
  if (minor > minorLast) {
    ++major;
    minor = minorFirst;
  }
  if (major > majorLast) return m_iCount;
  const LONGLONG next = major * span + minor;
  return next < m_iCount ? static_cast<LONG>(next) : m_iCount;
}

// Cells are drawn one pixel right of and below their ItemRect.
POINT CMosaroCtrl::DrawOrigin(int pos) {
  RECT cell;
  ItemRect(pos, &cell);
  return {cell.left + 1, cell.top + 1};
}

RECT CMosaroCtrl::DrawTestRect(int pos) {
  const POINT at = DrawOrigin(pos);
  return {at.x, at.y, at.x + CellW() + 1, at.y + CellH() + 1};
}

BOOL CMosaroCtrl::ThumbBoxInUpdate(int x, int y) {
  if (!m_rgnUpdate.GetSafeHandle()) return TRUE;
  const RECT box = {x, y, x + m_iTNW, y + m_iTNH};
  return m_rgnUpdate.RectInRegion(&box);
}

BOOL CMosaroCtrl::ThumbnailNeeded(int pos) {
  if (!(m_dwShowFlags & SHOW_THUMBS)) return FALSE;
  if (IsSideTextMode(m_lDispMode) || (m_dwShowFlags & (SHOW_ANNOTATION | SHOW_KEYWORDS))) return TRUE;
  const POINT at = DrawOrigin(pos);
  return ThumbBoxInUpdate(at.x, at.y);
}

void CMosaroCtrl::HostThumbnailWanted(LONG value) {
  if (m_pHost) m_pHost->ThumbnailWanted(value);
}

// ---- layout A: text under the thumbnail, or the list columns ----------------------------------

void CMosaroCtrl::DrawItemBelow(CDC* pdc, int pos, int x, int y, RECT* pFocus) {
  const bool thumbs = (m_dwShowFlags & SHOW_THUMBS) != 0;
  const bool framed = (m_dwShowFlags & SHOW_CELLFRAME) != 0;
  const BOOL need = thumbs && ThumbBoxInUpdate(x, y);
  ListItem* item = PrepareItem(pos, need);
  FormatItemText(pdc, item);
  RECT text;
  ItemTextRect(TRUE, thumbs, framed, x, y, &text);
  *pFocus = text;
  const FileEntry* pfe = item ? item->m_pEntry : nullptr;
  if (pfe && pfe->bSelected) {
    ::FillRect(*pdc, &text, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    pdc->SetTextColor(m_clrSelText);
  } else {
    pdc->SetTextColor(StateColour(pfe, pdc->GetTextColor(), m_clrDimmed, m_clrMarked));
  }
  DrawItemText(pdc, &text);
  if (need && item) {
    const int tx = framed ? x + 3 : x;
    DrawThumbnail(pdc, item, tx, y, m_iTNW, m_iTNH, FALSE);
    DrawStatusIcons(pdc, item, tx, y, m_iTNW, m_iTNH);
  }
  if (framed) {
    const RECT cell = DrawTestRect(pos);
    const HGDIOBJ oldBrush = ::SelectObject(*pdc, ::GetStockObject(NULL_BRUSH));
    pdc->Rectangle(&cell);
    ::SelectObject(*pdc, oldBrush);
  }
}

// ---- layout B: text beside the thumbnail, detail rows -----------------------------------------

void CMosaroCtrl::DrawItemBeside(CDC* pdc, int pos, int x, int y, RECT* pFocus) {
  const bool thumbs = (m_dwShowFlags & SHOW_THUMBS) != 0;
  const bool notes = m_lDispMode == 4 && (m_dwShowFlags & (SHOW_ANNOTATION | SHOW_KEYWORDS));
  const LONG cellW = CellW(), cellH = CellH();
  RECT frame = {x, y - 1, x + cellW - 1, y + cellH - 2};
  ListItem* item = PrepareItem(pos, TRUE);
  FormatItemText(pdc, item);
  const FileEntry* pfe = item ? item->m_pEntry : nullptr;
  if (pfe && pfe->bSelected) {
    CBrush border(m_clrSelText);
    pdc->FrameRect(&frame, &border);
    if (notes) frame.right = std::max<LONG>(m_iRZ + m_iTTW + m_iTNW + 2, m_iSizeBarRight);
    ::FillRect(*pdc, &frame, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    if (notes) frame.right = std::max<LONG>(x + cellW - 1, m_iSizeBarRight);
    pdc->SetTextColor(m_clrSelText);
    if (m_lDispMode == 4) ShowEditorTexts(item->m_iEntry);
  } else {
    CBrush border(m_clrText);
    pdc->FrameRect(&frame, &border);
    if (pfe && (pfe->dwFlags & FE_DIMMED)) {
      pdc->SetTextColor(m_clrDimmed);
    } else if (pfe && (pfe->dwFlags & FE_MARKED)) {
      pdc->SetTextColor(m_clrMarked);
    }
  }
  *pFocus = frame;
  if (thumbs && item) DrawThumbnail(pdc, item, x + 2, y + 1, m_iTNW, m_iTNH, FALSE);
  RECT text;
  ItemTextRect(FALSE, thumbs, (m_dwShowFlags & SHOW_CELLFRAME) != 0, x, y, &text);
  DrawItemText(pdc, &text);
  if (m_lDispMode == 4) DrawNoteColumns(pdc, pos, y);
}

// The comment editor and keyword list show the texts of the selected detail row drawn last; once
// the comment editor is shown for an entry, only that entry's annotation, as what is typed there
// goes to that entry. A text the user has typed and not yet submitted stays: a repaint must not
// throw it away.
void CMosaroCtrl::ShowEditorTexts(LONG iEntry) {
  if ((m_dwShowFlags & SHOW_ANNOTATION) && m_wndComment.GetSafeHwnd() && !m_wndComment.GetModify() &&
      (m_iCommentPos < 0 || iEntry == m_iCommentEntry))
    m_wndComment.SetWindowText(m_szAnnotation);
  if ((m_dwShowFlags & SHOW_KEYWORDS) && m_wndKeywords.GetSafeHwnd()) {
    m_wndKeywords.ResetContent();
    m_wndKeywords.AddKeywords(m_szKeywords);
  }
}

void CMosaroCtrl::DrawNoteColumns(CDC* pdc, int pos, int y) {
  if (m_dwShowFlags & SHOW_ANNOTATION) {
    RECT r;
    SetCommentsRect(pos, TRUE, &r);
    pdc->SetTextColor(m_clrText);
    pdc->DrawText(m_szAnnotation, -1, &r, m_dwTextFormat | DT_WORDBREAK | DT_EXPANDTABS | DT_EDITCONTROL);
    DrawEtchedLine(pdc, r.left - 4, y);
  }
  if (m_dwShowFlags & SHOW_KEYWORDS) {
    RECT r;
    SetKeywordsRect(pos, TRUE, &r);
    pdc->SetTextColor(m_clrText);
    pdc->DrawText(m_szKeyLines, -1, &r, m_dwTextFormat);
    DrawEtchedLine(pdc, r.left - 4, y);
  }
}

void CMosaroCtrl::DrawEtchedLine(CDC* pdc, int sx, int y) {
  const int bottom = y + CellH() - 4;
  CPen* oldPen = m_pPenDark ? pdc->SelectObject(m_pPenDark) : nullptr;
  pdc->MoveTo(sx, y);
  pdc->LineTo(sx, bottom);
  if (m_pPenLight) pdc->SelectObject(m_pPenLight);
  pdc->MoveTo(sx + 1, y);
  pdc->LineTo(sx + 1, bottom);
  if (oldPen) pdc->SelectObject(oldPen);
}

// ---- text, list columns and status icons ------------------------------------------------------

void CMosaroCtrl::DrawItemText(CDC* pdc, const RECT* pRect) {
  if ((m_dwShowFlags & SHOW_THUMBS) || IsSideTextMode(m_lDispMode)) {
    RECT r = *pRect;
    pdc->DrawText(m_szItemText, -1, &r, m_dwTextFormat | DT_END_ELLIPSIS);
    return;
  }
  m_fColTotal = ShownColumnTotal();
  m_iNameColW = 0;
  const int width = pRect->right - pRect->left;
  int x = pRect->left;
  for (int k = 0; k < LIST_COLUMNS; ++k) {
    if (!(m_dwShowFlags & m_dwColFlag[k])) continue;
    const int w = ColumnWidth(width, k);
    RECT r = {x + 4, pRect->top, x + w - 4, pRect->bottom};
    if (m_pszColText[k] == m_szName) m_iNameColW = r.right - r.left;
    pdc->DrawText(m_pszColText[k], -1, &r, m_dwColFormat[k] | DT_END_ELLIPSIS | DT_NOPREFIX);
    x += w + 1;
  }
}

void CMosaroCtrl::DrawStatusIcons(CDC* pdc, ListItem* item, int x, int y, int w, int h) {
  const HIMAGELIST images = ModuleStatusImages();
  int srcW = 0, srcH = 0;
  FitThumbnail(item, &x, &y, &w, &h, &srcW, &srcH, FALSE);
  if (!images || !item) return;
  const ImageInfo* info = item->m_pInfo ? item->m_pInfoRef : nullptr;
  const FileEntry* pfe = item->m_pEntry;
  const DWORD flags = pfe ? pfe->dwFlags : 0;
  const auto draw = [&](int image, int ix, int iy) { ::ImageList_Draw(images, image, *pdc, ix, iy, ILD_TRANSPARENT); };
  const int right = x + w - 13, bottom = y + h - 13;
  if (info && (info->bInfoFlags & II_MARKER0)) draw(0, x + 1, y + 1);
  if (info && (info->bInfoFlags & II_MARKER1)) draw(1, right, bottom);
  if (info && (info->bInfoFlags & II_MARKER2)) {
    draw(2, x + 1, bottom);
  } else if (flags & FE_MARKED) {
    draw(4, x + 1, bottom);
  }
  if (info && pfe && info->lInfoStamp != II_STAMP_NOCHECK && pfe->tFileTime > info->tInfoTime) {
    draw(3, right, y + 1);
  } else if (flags & FE_DIMMED) {
    draw(5, right, y + 1);
  }
}

void CMosaroCtrl::RefreshIconBitmap(int w, int h) {
  if (!m_pHost) return;
  HBITMAP bitmap{};
  m_pHost->GetIconBitmap(w, h, m_clrBack, &bitmap);
  if (!bitmap) return;
  BITMAP bm{};
  if (!::GetObject(bitmap, sizeof bm, &bm)) return;  // not a bitmap: the previous picture stays
  m_pIconBitmap = bitmap;
  m_iIconW = bm.bmWidth;
  m_iIconH = bm.bmHeight;
}
