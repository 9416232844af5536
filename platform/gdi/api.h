// The drawing API: device contexts, objects, primitives, blits, regions, text, system colours,
// image lists. Every handle is checked on use; a stale or wrong-kind handle makes the call fail.
#pragma once

#include <cstddef>

#include "platform/core/rect.h"
#include "platform/core/types.h"
#include "platform/gdi/gdi_types.h"

// Device contexts.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
// RestoreDC(hdc, -1) undoes the latest SaveDC, so nested code can pair the two without keeping the
// number.
BOOL RestoreDC(HDC hdc, int saved);  // saved > 0: that level; < 0: relative to the current one
// By GDI convention the result is the object that was replaced; callers keep it and select it back
// before deleting their own.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC hdc, POINT* org);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC hdc, POINT* org);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old);
// Converts the points in place, so copy them first if the logical values are still needed.
BOOL LPtoDP(HDC hdc, POINT* pts, int count);
BOOL DPtoLP(HDC hdc, POINT* pts, int count);
int GetDeviceCaps(HDC hdc, int index);
// Index values to pass to GetDeviceCaps, not the capabilities themselves.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Clipping (logical coordinates).
int SelectClipRgn(HDC hdc, HRGN rgn);  // null removes the clip region
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, RECT* rect);
// The region handle is passed by value, so the caller must create a region first for the call to
// fill. The same holds for dst in CombineRgn.
int GetClipRgn(HDC hdc, HRGN rgn);  // 1 with a clip region, 0 without, -1 on error
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* rect);

// Objects.
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ obj);
DWORD GetObjectType(HGDIOBJ obj);
int GetObject(HGDIOBJ obj, int size, void* out);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face);
// These A names are macros, so they rename each later use of the identifier in an including file,
// class members too.
#define CreateFontIndirectA CreateFontIndirect
#define CreateFontA CreateFont

// Bitmaps. Every bitmap draws as 32-bit colour; DIB sections keep their own bit depth and
// palette in the memory the caller sees.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// Takes one plane and 1, 16, 24 or 32 bits per pixel; 4 and 8 give a null handle. With null bits
// the bitmap is still made.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// section must be null and offset 0, because the pixels live in memory that the bitmap allocates
// and owns. That memory's address goes to *bits, or null on failure; the caller must not free it.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
// Makes a 32-bit bitmap whatever depth the header gives. If the bits are asked for but cannot be
// converted, the result is null.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// Without this flag CreateDIBitmap ignores bits.
constexpr DWORD CBM_INIT = 4;
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
// With null bits and biBitCount 0 it describes the bitmap and returns 1. Copying out needs 16, 24
// or 32 bits per pixel; palette depths return 0.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
BOOL GdiFlush();

// Primitives. Rectangles are left/top inclusive, right/bottom exclusive.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);  // brush may be (HBRUSH)(COLOR_x + 1)
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
BOOL DrawFocusRect(HDC hdc, const RECT* rect);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
BOOL LineTo(HDC hdc, int x, int y);
BOOL GetCurrentPositionEx(HDC hdc, POINT* pos);
BOOL Polyline(HDC hdc, const POINT* pts, int count);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
// Draws the source rectangle of a packed DIB (sy counts from the bottom row of a bottom-up DIB)
// into the logical rectangle; on a surface of a scale the DIB's pixels fill the device pixels.
// Returns the number of source rows, 0 on failure.
int StretchDIBits(HDC dst, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h);
BOOL InvertRgn(HDC hdc, HRGN rgn);
BOOL PaintRgn(HDC hdc, HRGN rgn);

// Edges of the classic 3-D look, drawn in the system colours.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
// An edge joins one outer and one inner bit: raised is 0x0005, sunken 0x000A, etched 0x0006 and
// bump 0x0009.
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
// The four sides make 0x000F. BF_MIDDLE and BF_ADJUST lie outside it and must be added separately.
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_ADJUST = 0x2000;
// rect is not const because BF_ADJUST asks for it to be shrunk to the area inside the edge.
BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags);

// Regions.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, RECT* rect);
BOOL RectInRegion(HRGN rgn, const RECT* rect);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL EqualRgn(HRGN a, HRGN b);

// Text. Bytes are UTF-8; bytes that do not form UTF-8 show as Latin-1.
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int len);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT len, const INT* dx);
// rect is not const because DT_CALCRECT returns the measured size in it.
int DrawText(HDC hdc, LPCSTR text, int len, RECT* rect, UINT format);
// len counts bytes, so a UTF-8 character of two bytes counts as 2.
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int len, SIZE* size);
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int len, SIZE* size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
int GetTextFace(HDC hdc, int size, LPSTR face);
#define TextOutA TextOut
#define DrawTextA DrawText
#define GetTextExtentPoint32A GetTextExtentPoint32
#define GetTextMetricsA GetTextMetrics

// System colours and metrics.
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors);
int GetSystemMetrics(int index);

// Image lists.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST himl);
int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask);
// Takes the colour that stands for transparent in place of the mask bitmap of ImageList_Add.
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF mask);
BOOL ImageList_Remove(HIMAGELIST himl, int index);  // -1 removes all
int ImageList_GetImageCount(HIMAGELIST himl);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST himl);
BOOL ImageList_Draw(HIMAGELIST himl, int index, HDC hdc, int x, int y, UINT style);
