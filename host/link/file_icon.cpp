/*
 * Draws a generic sheet-of-paper icon into a new 32-bit bitmap. The public function checks the
 * size, selects the bitmap into a temporary memory DC, paints the background and then the sheet
 * over it. The line helper draws with whichever pen is selected in the DC, so the sheet code swaps
 * pens between steps.
 */
#include "host/link/file_icon.h"

#include <algorithm>

#include "host/link/dib.h"

namespace host {
namespace {

constexpr int kMaxSide = 4096;
constexpr COLORREF kSheet = 0x00FFFFFF;   // white
constexpr COLORREF kOutline = 0x00808080; // mid grey
constexpr COLORREF kFold = 0x00D8D8D8;    // light grey
constexpr COLORREF kLines = 0x00C0C0C0;

void fill(HDC dc, RECT rc, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
}

void line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// The sheet: portrait, about two thirds of the height wide, centred; the top right corner folded.
void draw_sheet(HDC dc, int width, int height, COLORREF background) {
  // For a 64 x 64 icon: h = 56, w = min(56, 42) = 42, left = 11, top = 4 and fold = 10. The lower
  // limits of 1 keep tiny icons from getting an empty sheet.
  const int h = std::max(1, height * 7 / 8);
  const int w = std::max(1, std::min(width * 7 / 8, h * 3 / 4));
  const int left = (width - w) / 2, top = (height - h) / 2;
  const int right = left + w - 1, bottom = top + h - 1;
  const int fold = std::max(1, w / 4);
  fill(dc, {left, top, left + w, top + h}, kSheet);
  fill(dc, {right - fold + 1, top, left + w, top + fold}, background);  // cut the corner away
  HPEN flap = CreatePen(PS_SOLID, 1, kFold);
  HGDIOBJ old_pen = SelectObject(dc, flap);
  // LineTo leaves out its end point, so row i gets i pixels and the rows grow into a triangle.
  for (int i = 1; i < fold; ++i) line(dc, right - fold + 1, top + i, right - fold + 1 + i, top + i);  // the flap
  HPEN outline = CreatePen(PS_SOLID, 1, kOutline);
  // The next pen is selected first because a pen must not be deleted while a DC still holds it.
  SelectObject(dc, outline);
  DeleteObject(flap);
  line(dc, left, top, right - fold, top);
  line(dc, right - fold, top, right, top + fold);
  line(dc, right, top + fold, right, bottom);
  line(dc, right, bottom, left, bottom);
  line(dc, left, bottom, left, top);
  line(dc, right - fold, top, right - fold, top + fold);
  line(dc, right - fold, top + fold, right, top + fold);
  if (h >= 24) {  // text lines on the sheet
    HPEN lines = CreatePen(PS_SOLID, 1, kLines);
    SelectObject(dc, lines);
    const int step = std::max(3, h / 10);
    for (int y = top + fold + step; y < bottom - step / 2; y += step) line(dc, left + w / 6, y, right - w / 6, y);
    SelectObject(dc, outline);
    DeleteObject(lines);
  }
  SelectObject(dc, old_pen);
  DeleteObject(outline);
}

}  // namespace

HBITMAP draw_file_icon(int width, int height, COLORREF background) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return HBITMAP();
  HDC dc = CreateCompatibleDC(HDC());
  if (!dc) return HBITMAP();
  HBITMAP bitmap = make_dib32(dc, width, height, nullptr);
  if (bitmap) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    fill(dc, {0, 0, width, height}, background & 0x00FFFFFF);
    draw_sheet(dc, width, height, background & 0x00FFFFFF);
    // Deselected before the DC goes, so the caller gets a bitmap that no DC holds and can delete
    // it.
    SelectObject(dc, old);
  }
  DeleteDC(dc);
  return bitmap;
}

}  // namespace host
