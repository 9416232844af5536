// Rectangle fitting for thumbnails.
#include "view/thumbnail_fit.h"

RECT FitRect(const RECT* src, const RECT* box, BOOL fit, BOOL centre) {
  RECT result = *box;
  if (!fit || IsRectEmpty(src) || IsRectEmpty(box)) return result;
  const int srcW = src->right - src->left, srcH = src->bottom - src->top;
  const int boxW = box->right - box->left, boxH = box->bottom - box->top;
  const int a = MulDiv(boxH, srcW, srcH);  // width at the full box height
  const int b = MulDiv(boxW, srcH, srcW);  // height at the full box width
  // A 400x300 source in a 100x100 box gives b = 75, so the full width is kept and the height cut
  // to 75; a 300x400 source gives b = 133, so the width becomes a = 75.
  if (b < boxH) {
    result.bottom = box->top + b;
  } else {
    result.right = box->left + a;
  }
  if (centre) {
    const RECT fitted = result;
    CentreRect(&fitted, box, &result);
  }
  return result;
}

void CentreRect(const RECT* r, const RECT* box, RECT* out) {
  const int w = r->right - r->left, h = r->bottom - r->top;
  const int boxW = box->right - box->left, boxH = box->bottom - box->top;
  // out must not be box, whose left and top are read again below after these writes.
  out->left = box->left + (boxW - w) / 2;
  out->top = box->top + (boxH - h) / 2;
  // Both differences share parity, so width survives truncation when r fits: box 100, w 75 gives
  // 12 and 87.
  out->right = box->left + (boxW + w) / 2;
  out->bottom = box->top + (boxH + h) / 2;
}
