// Framework drawing wrappers: CGdiObject and its kinds (CPen, CBrush, CFont, CBitmap, CRgn), and
// CDC with the window DCs CPaintDC, CClientDC and CWindowDC. A wrapper owns the handle it
// created or attached and deletes it when destroyed, unless the handle was detached first.
// FromHandle gives a temporary wrapper that never owns its handle.
#pragma once

#include <utility>

#include "platform/gdi/api.h"
#include "platform/window/paint.h"
#include "platform/window/window_types.h"

// Owns at most one GDI handle. The kinds below add typed creation and conversion but no state, so
// the handle's whole life runs through Attach, Detach and DeleteObject here.
class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  // A copy would make two owners of one handle, and both would delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Null while the wrapper is empty. Writing it directly bypasses the deletion that Attach does
  // for the old object.
  HGDIOBJ m_hObject;

  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // Takes ownership: from here on the wrapper deletes h, so no one else may.
  BOOL Attach(HGDIOBJ h);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int size, void* out) const;
  BOOL CreateStockObject(int index);
  // The pointer is shared by callers asking for the same handle and dies with
  // AfxDeleteTempObjects, so it must not be stored.
  static CGdiObject* FromHandle(HGDIOBJ h);
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // Drops the result of CreatePen; a failure shows only as a null handle.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  BOOL CreatePenIndirect(const LOGPEN* lp) { return Attach(::CreatePenIndirect(lp)); }
  int GetLogPen(LOGPEN* lp) const { return GetObject(sizeof(LOGPEN), lp); }
  operator HPEN() const { return HPEN(m_hObject); }
  static CPen* FromHandle(HPEN h);
};

class CBitmap;

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  // Defined out of line, since CBitmap is not complete yet at this point; a null bitmap gives
  // FALSE.
  BOOL CreatePatternBrush(CBitmap* bitmap);
  // A brush of its own in the system colour's current value.
  BOOL CreateSysColorBrush(int index) { return CreateSolidBrush(GetSysColor(index)); }
  int GetLogBrush(LOGBRUSH* lb) const { return GetObject(sizeof(LOGBRUSH), lb); }
  operator HBRUSH() const { return HBRUSH(m_hObject); }
  static CBrush* FromHandle(HBRUSH h);
};

class CDC;

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONT* lf) { return Attach(::CreateFontIndirect(lf)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCSTR face) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                               outPrecision, clipPrecision, quality, pitchAndFamily, face));
  }
  // pointSize is in tenths of a point, at 96 pixels per inch.
  BOOL CreatePointFont(int pointSize, LPCSTR face, CDC* dc = nullptr);
  int GetLogFont(LOGFONT* lf) const { return GetObject(sizeof(LOGFONT), lf); }
  operator HFONT() const { return HFONT(m_hObject); }
  static CFont* FromHandle(HFONT h);
};

class CBitmap : public CGdiObject {
 public:
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
  }
  // The bitmap takes its format from dc, so a null dc gives FALSE.
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
  operator HBITMAP() const { return HBITMAP(m_hObject); }
  static CBitmap* FromHandle(HBITMAP h);
};

// A region wrapper. The operations that write a region, such as SetRectRgn and CombineRgn, change
// the one already held, so a Create call has to come first.
class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int left, int top, int right, int bottom) { return Attach(::CreateRectRgn(left, top, right, bottom)); }
  BOOL CreateRectRgnIndirect(LPCRECT r) { return Attach(::CreateRectRgnIndirect(r)); }
  void SetRectRgn(int left, int top, int right, int bottom) { ::SetRectRgn(*this, left, top, right, bottom); }
  void SetRectRgn(LPCRECT r) { ::SetRectRgn(*this, r->left, r->top, r->right, r->bottom); }
  // Null sources are passed on as null handles. The wrapper itself is the destination, and the
  // result tells the kind of region: empty, simple, complex or an error.
  int CombineRgn(CRgn* a, CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? HRGN(*a) : HRGN(), b ? HRGN(*b) : HRGN(), mode);
  }
  int CopyRgn(CRgn* src) { return ::CombineRgn(*this, src ? HRGN(*src) : HRGN(), HRGN(), RGN_COPY); }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
  int OffsetRgn(POINT p) { return ::OffsetRgn(*this, p.x, p.y); }
  int GetRgnBox(LPRECT r) const { return ::GetRgnBox(*this, r); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
  BOOL RectInRegion(LPCRECT r) const { return ::RectInRegion(*this, r); }
  // A null argument compares as unequal.
  BOOL EqualRgn(CRgn* other) const { return other && ::EqualRgn(*this, *other); }
  operator HRGN() const { return HRGN(m_hObject); }
  static CRgn* FromHandle(HRGN h);
};

// Wraps a device context and forwards calls to it. Drawing goes to m_hDC, while GetTextExtent and
// GetTextMetrics measure on m_hAttribDC, which Attach sets to the same handle.
class CDC {
 public:
  CDC() = default;
  // Deletes the DC it holds, as the framework does: detach a borrowed DC before destruction.
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // Receives the output, and is the handle that the destructor deletes.
  HDC m_hDC;
  // Source of text measurements. Attach and Detach keep it equal to m_hDC; the wrapper does not
  // delete it on its own, so code that sets it separately keeps ownership.
  HDC m_hAttribDC;

  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC h);
  BOOL Attach(HDC h);
  HDC Detach();
  // A null dc asks for a memory DC that suits the screen.
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();

  int SaveDC() { return ::SaveDC(m_hDC); }
  // Takes the number SaveDC returned; as in Win32, -1 restores the latest saved state.
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

  // Returns the previously selected pen as a temporary wrapper; select it back before deleting the
  // new pen, since a selected object must not be deleted.
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  // Differs from the overloads above: it sets the clip region, null clears it, and the result is a
  // region kind rather than an object.
  int SelectObject(CRgn* rgn);
  CGdiObject* SelectObject(CGdiObject* obj);
  // The old object comes back as a plain CGdiObject, whatever its kind, so it goes back through
  // the CGdiObject overload.
  CGdiObject* SelectStockObject(int index);
  // The wrapper is temporary even if the program holds a CPen of its own for that handle.
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;

  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetROP2(int rop2) { return ::SetROP2(m_hDC, rop2); }
  int GetROP2() const { return ::GetROP2(m_hDC); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
  UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
  UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }

  // The origin setters answer the previous origin, so a caller can put it back afterwards.
  POINT SetViewportOrg(int x, int y);
  POINT SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  POINT OffsetViewportOrg(int dx, int dy);
  POINT GetViewportOrg() const;
  POINT SetWindowOrg(int x, int y);
  POINT SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  POINT GetWindowOrg() const;
  POINT SetBrushOrg(int x, int y);
  void LPtoDP(LPPOINT pts, int count = 1) const { ::LPtoDP(m_hDC, pts, count); }
  void DPtoLP(LPPOINT pts, int count = 1) const { ::DPtoLP(m_hDC, pts, count); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  // Needs a non-null rectangle, like the other overloads that unpack r.
  int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? HRGN(*rgn) : HRGN()); }
  // mode says how rgn combines with the current clip region; with RGN_COPY a null region removes
  // the clipping.
  int SelectClipRgn(CRgn* rgn, int mode) { return ::ExtSelectClipRgn(m_hDC, rgn ? HRGN(*rgn) : HRGN(), mode); }
  int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
  BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
  BOOL RectVisible(LPCRECT r) const { return ::RectVisible(m_hDC, r); }

  void FillRect(LPCRECT r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? HBRUSH(*brush) : HBRUSH()); }
  void FrameRect(LPCRECT r, CBrush* brush) { ::FrameRect(m_hDC, r, brush ? HBRUSH(*brush) : HBRUSH()); }
  void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
  void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  // Fills with a colour without touching the selected brush (the background colour is used and restored).
  void FillSolidRect(LPCRECT r, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
  POINT MoveTo(int x, int y);
  POINT MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
  POINT GetCurrentPosition() const;
  BOOL Polyline(const POINT* pts, int count) { return ::Polyline(m_hDC, pts, count); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  // A null src suits raster operations that read no source, such as PATCOPY.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : HDC(), sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : HDC(), sx, sy, sw, sh, rop);
  }
  // The region drawing calls test their pointers first and answer FALSE for null, because the
  // conversion to a handle dereferences them.
  BOOL FillRgn(CRgn* rgn, CBrush* brush) { return rgn && brush && ::FillRgn(m_hDC, *rgn, *brush); }
  BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h) { return rgn && brush && ::FrameRgn(m_hDC, *rgn, *brush, w, h); }
  BOOL InvertRgn(CRgn* rgn) { return rgn && ::InvertRgn(m_hDC, *rgn); }
  BOOL PaintRgn(CRgn* rgn) { return rgn && ::PaintRgn(m_hDC, *rgn); }

  int DrawText(LPCSTR text, int len, LPRECT r, UINT format) { return ::DrawText(m_hDC, text, len, r, format); }
  BOOL TextOut(int x, int y, LPCSTR text, int len) { return ::TextOut(m_hDC, x, y, text, len); }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCSTR text, UINT len, const INT* dx) {
    return ::ExtTextOut(m_hDC, x, y, options, r, text, len, dx);
  }
  // Measured on the attribute DC, as the framework does.
  SIZE GetTextExtent(LPCSTR text, int len) const;
  // Measures on the output DC, so it differs from GetTextExtent only when the two handles differ.
  SIZE GetOutputTextExtent(LPCSTR text, int len) const;
  BOOL GetTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(m_hAttribDC, tm); }
  BOOL GetOutputTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(m_hDC, tm); }

 private:
  HGDIOBJ Select(HGDIOBJ h);
};

// The paint DC of a window between BeginPaint and EndPaint, clipped to its update region.
// Both also take a framework window (any class with GetSafeHwnd, such as CWnd).
class CPaintDC : public CDC {
 public:
  // Construct it only while handling WM_PAINT, and once per message, since BeginPaint validates
  // the update region.
  explicit CPaintDC(HWND hwnd);
  // Takes part in overload resolution only for pointers to classes with a GetSafeHwnd member; a
  // null pointer becomes a null window handle.
  template <class Wnd, class = decltype(std::declval<Wnd*>()->GetSafeHwnd())>
  explicit CPaintDC(Wnd* wnd) : CPaintDC(wnd ? HWND(wnd->GetSafeHwnd()) : HWND()) {}
  ~CPaintDC() override;
  HWND m_hWnd;
  // BeginPaint fills it and EndPaint needs it again, so it has to live as long as the DC.
  PAINTSTRUCT m_ps;
};

// A DC of a window's visible client area, between GetDC and ReleaseDC.
class CClientDC : public CDC {
 public:
  explicit CClientDC(HWND hwnd);
  template <class Wnd, class = decltype(std::declval<Wnd*>()->GetSafeHwnd())>
  explicit CClientDC(Wnd* wnd) : CClientDC(wnd ? HWND(wnd->GetSafeHwnd()) : HWND()) {}
  ~CClientDC() override;
  // Kept for ReleaseDC, which needs the window as well as the DC.
  HWND m_hWnd;
};

// Frees the temporary wrappers FromHandle made (a message loop calls this when idle).
void AfxDeleteTempObjects();
