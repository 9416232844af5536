// One thumbnail in its box: the drawn size and place (proportions kept), the stretch from the
// host's cache or from a placeholder picture, and the raised frame of a cached thumbnail.
#include <algorithm>
#include <climits>

#include "control/mosaro_ctrl.h"
#include "view/module_drawing.h"
#include "view/thumbnail_fit.h"

namespace {

// v scaled by percent / 100, kept within the range of int.
int Percent(int v, LONG percent) {
  const long long scaled = static_cast<long long>(v) * percent / 100;
  return static_cast<int>(std::clamp<long long>(scaled, INT_MIN, INT_MAX));
}

// The item's image record, or null when the last preparation found none.
const ImageInfo* ItemRecord(const ListItem* item) { return item && item->m_pInfo ? item->m_pInfoRef : nullptr; }

// The size of a bitmap; 0, 0 for none.
SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP bm{};
  if (!bitmap || !::GetObject(bitmap, sizeof bm, &bm)) return {0, 0};
  return {bm.bmWidth, bm.bmHeight};
}

}  // namespace

void CMosaroCtrl::FitThumbnail(ListItem* item, int* x, int* y, int* w, int* h, int* srcW, int* srcH, BOOL noFit) {
  const ImageInfo* info = ItemRecord(item);
  *srcW = info ? info->wThumbWidth : 0;
  *srcH = info ? info->wThumbHeight : 0;
  if (info && info->bInCache) {
    *srcW = info->iCacheWidth;
    *srcH = info->iCacheHeight;
  }
  // A negative size from a damaged record counts as no size.
  if (*srcW <= 0 || *srcH <= 0) {
    const bool fitThumbs = (m_dwShowFlags & SHOW_FITTHUMBS) != 0;
    *srcW = fitThumbs ? m_iIconW : m_iBaseW;
    *srcH = fitThumbs ? m_iIconH : m_iBaseH;
  }
  if (!noFit) {
    const RECT box = {0, 0, *w, *h};
    RECT r;
    if (m_dwShowFlags & SHOW_FITTHUMBS) {
      const RECT src = {0, 0, *srcW, *srcH};
      r = FitRect(&src, &box, TRUE, TRUE);
    } else {
      r = {0, 0, Percent(*srcW, m_iSizePercent), Percent(*srcH, m_iSizePercent)};
      if (r.right > *w || r.bottom > *h) {
        const RECT scaled = r;
        r = FitRect(&scaled, &box, TRUE, TRUE);
      }
    }
    *w = r.right - r.left;
    *h = r.bottom - r.top;
    if (!IsSideTextMode(m_lDispMode)) {
      *x += (m_iCellW - *w - 4) / 2;
      *y += (m_iTNH - *h + 4) / 2;
    }
  }
  if (item) item->m_rcThumb = {0, 0, *w, *h};
}

int CMosaroCtrl::DrawThumbnail(CDC* pdc, ListItem* item, int x, int y, int w, int h, BOOL noFit) {
  int srcW = m_iIconW, srcH = m_iIconH;
  const HDC hdcBlit = ModuleBlitDC(*pdc);
  FitThumbnail(item, &x, &y, &w, &h, &srcW, &srcH, noFit);
  const ImageInfo* info = ItemRecord(item);
  if (info && info->bInCache) {
    if (!(m_dwShowFlags & SHOW_CELLFRAME)) DrawThumbFrame(pdc, x, y, w, h);
    pdc->SetStretchBltMode(COLORONCOLOR);
    const long long slotX = static_cast<long long>(info->iCacheSlot) * m_iCacheX;
    pdc->StretchBlt(x, y, w, h, &m_dcCache, static_cast<int>(std::clamp<long long>(slotX, INT_MIN, INT_MAX)), 0,
                    srcW, srcH, SRCCOPY);
    return w;
  }
  // The built-in picture is copied whole from its own size; the host's from the size it reported.
  const HBITMAP picture = info ? HBITMAP(m_bmpNotCached.GetSafeHandle()) : m_pIconBitmap;
  if (!picture) return w;
  const SIZE from = info ? BitmapSize(picture) : SIZE{m_iIconW, m_iIconH};
  const HGDIOBJ old = ::SelectObject(hdcBlit, picture);
  if (!old) return w;  // a stale or foreign handle from the host: nothing to copy
  pdc->SetStretchBltMode(COLORONCOLOR);
  ::StretchBlt(*pdc, x, y, w, h, hdcBlit, 0, 0, from.cx, from.cy, SRCCOPY);
  ::SelectObject(hdcBlit, old);
  return w;
}

void CMosaroCtrl::DrawThumbFrame(CDC* pdc, int x, int y, int w, int h) {
  CBrush dark(RGB(0x40, 0x40, 0x40));
  const RECT outer = {x - 1, y - 1, x + w + 1, y + h + 1};
  pdc->FrameRect(&outer, &dark);
  const RECT light = {x - 1, y - 1, x + w, y + h};
  ::FrameRect(*pdc, &light, HBRUSH(::GetStockObject(WHITE_BRUSH)));
}
