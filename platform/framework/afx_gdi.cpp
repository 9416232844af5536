/*
 * Implements the drawing wrappers and the tables of temporary wrappers behind FromHandle. Owning
 * wrappers take a handle through Attach and delete it when destroyed; temporary ones sit in
 * per-class tables and have their handle cleared before they die, so the same destructors leave it
 * alone. Selecting a pen, brush, font or bitmap into a DC returns the previous one as such a
 * temporary wrapper, which stays valid until AfxDeleteTempObjects runs or its dead handle is
 * pruned. The window DCs work in a similar way, detaching their handle before the CDC destructor
 * would delete it.
 */
#include "platform/framework/afx_gdi.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Temporary wrappers of handles nobody wrapped, one table per wrapper class. Entries never own
// their handles; dead handles are dropped as the table grows.
template <class T, class H>
class TempMap {
 public:
  ~TempMap() { Clear(); }
  T* Get(H h) {
    if (!h) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = map_.find(h.v);
    if (it != map_.end()) return it->second.get();
    // Pruning starts when a 65th handle comes in. Live handles stay, so the table can grow past
    // 64, and each new handle then scans it again.
    if (map_.size() >= 64) Prune();
    auto w = std::make_unique<T>();
    Wrap(*w, h);
    // The wrappers are held by pointer, so a rehash of the map does not move one a caller still
    // uses.
    return map_.emplace(h.v, std::move(w)).first->second.get();
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Clearing the handles first keeps the wrapper destructors from deleting objects that belong
    // to someone else.
    for (auto& [k, w] : map_) Unwrap(*w);
    map_.clear();
  }

 private:
  static bool Alive(const CGdiObject& w) { return GetObjectType(w.m_hObject) != 0; }
  static bool Alive(const CDC& w) { return GetObjectType(HGDIOBJ(w.m_hDC.v)) != 0; }
  static void Wrap(CGdiObject& w, H h) { w.m_hObject = HGDIOBJ(h.v); }
  static void Wrap(CDC& w, H h) { w.m_hDC = w.m_hAttribDC = HDC(h.v); }
  static void Unwrap(CGdiObject& w) { w.m_hObject = HGDIOBJ(); }
  static void Unwrap(CDC& w) { w.m_hDC = w.m_hAttribDC = HDC(); }
  void Prune() {
    for (auto it = map_.begin(); it != map_.end();) {
      if (Alive(*it->second)) {
        ++it;
        continue;
      }
      Unwrap(*it->second);
      it = map_.erase(it);
    }
  }
  std::mutex mutex_;
  std::unordered_map<std::uint32_t, std::unique_ptr<T>> map_;
};

TempMap<CGdiObject, HGDIOBJ>& TempObjects() {
  static TempMap<CGdiObject, HGDIOBJ> m;
  return m;
}
TempMap<CPen, HPEN>& TempPens() {
  static TempMap<CPen, HPEN> m;
  return m;
}
TempMap<CBrush, HBRUSH>& TempBrushes() {
  static TempMap<CBrush, HBRUSH> m;
  return m;
}
TempMap<CFont, HFONT>& TempFonts() {
  static TempMap<CFont, HFONT> m;
  return m;
}
TempMap<CBitmap, HBITMAP>& TempBitmaps() {
  static TempMap<CBitmap, HBITMAP> m;
  return m;
}
TempMap<CRgn, HRGN>& TempRegions() {
  static TempMap<CRgn, HRGN> m;
  return m;
}
TempMap<CDC, HDC>& TempDCs() {
  static TempMap<CDC, HDC> m;
  return m;
}

}  // namespace

void AfxDeleteTempObjects() {
  TempObjects().Clear();
  TempPens().Clear();
  TempBrushes().Clear();
  TempFonts().Clear();
  TempBitmaps().Clear();
  TempRegions().Clear();
  TempDCs().Clear();
}

// CGdiObject and kinds.

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ h) {
  if (!h) return FALSE;
  // The old object goes only after the null check, so a failed creation leaves the wrapper as it
  // was.
  DeleteObject();
  m_hObject = h;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = HGDIOBJ();
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach empties the wrapper first, so it does not keep a handle that was passed to deletion,
  // and a second call returns FALSE.
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, void* out) const { return ::GetObject(m_hObject, size, out); }

BOOL CGdiObject::CreateStockObject(int index) { return Attach(GetStockObject(index)); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) { return TempObjects().Get(h); }
CPen* CPen::FromHandle(HPEN h) { return TempPens().Get(h); }
CBrush* CBrush::FromHandle(HBRUSH h) { return TempBrushes().Get(h); }
CFont* CFont::FromHandle(HFONT h) { return TempFonts().Get(h); }
CBitmap* CBitmap::FromHandle(HBITMAP h) { return TempBitmaps().Get(h); }
CRgn* CRgn::FromHandle(HRGN h) { return TempRegions().Get(h); }

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return bitmap && Attach(::CreatePatternBrush(*bitmap));
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR face, CDC* dc) {
  int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  LOGFONT lf;
  // Tenths of a point become pixels: 720 is 72 points per inch times ten. At 96 dpi a pointSize of
  // 90 gives 90 * 96 / 720 = 12, and the minus sign asks for character height rather than cell
  // height.
  lf.lfHeight = -MulDiv(pointSize, dpi ? dpi : 96, 720);
  lf.lfWeight = FW_NORMAL;
  if (face) {
    for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i) lf.lfFaceName[i] = face[i];
  }
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return dc && Attach(::CreateCompatibleBitmap(*dc, width, height));
}

// CDC.

CDC::~CDC() {
  // The window DC classes detach in their own destructors, which run first, so this deletes
  // nothing for them.
  if (m_hDC) ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC h) { return TempDCs().Get(h); }

BOOL CDC::Attach(HDC h) {
  if (!h) return FALSE;
  // Unlike CGdiObject::Attach, this overwrites the handles without deleting a DC held before;
  // detach or delete that one first.
  m_hDC = m_hAttribDC = h;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = HDC();
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : HDC())); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

HGDIOBJ CDC::Select(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }

// A null argument selects nothing. A null handle from the selection also gives null, because
// FromHandle answers null for it.
CPen* CDC::SelectObject(CPen* pen) { return pen ? CPen::FromHandle(HPEN(Select(*pen))) : nullptr; }
CBrush* CDC::SelectObject(CBrush* brush) { return brush ? CBrush::FromHandle(HBRUSH(Select(*brush))) : nullptr; }
CFont* CDC::SelectObject(CFont* font) { return font ? CFont::FromHandle(HFONT(Select(*font))) : nullptr; }
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return bitmap ? CBitmap::FromHandle(HBITMAP(Select(*bitmap))) : nullptr;
}
int CDC::SelectObject(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? HRGN(*rgn) : HRGN()); }
CGdiObject* CDC::SelectObject(CGdiObject* obj) {
  return obj ? CGdiObject::FromHandle(Select(obj->m_hObject)) : nullptr;
}
CGdiObject* CDC::SelectStockObject(int index) { return CGdiObject::FromHandle(Select(GetStockObject(index))); }

CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(HPEN(GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle(HBRUSH(GetCurrentObject(m_hDC, OBJ_BRUSH))); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(HFONT(GetCurrentObject(m_hDC, OBJ_FONT))); }
CBitmap* CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle(HBITMAP(GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

POINT CDC::SetViewportOrg(int x, int y) {
  POINT old{};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}
POINT CDC::OffsetViewportOrg(int dx, int dy) {
  POINT old{};
  ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
  return old;
}
POINT CDC::GetViewportOrg() const {
  POINT p{};
  ::GetViewportOrgEx(m_hDC, &p);
  return p;
}
POINT CDC::SetWindowOrg(int x, int y) {
  POINT old{};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return old;
}
POINT CDC::GetWindowOrg() const {
  POINT p{};
  ::GetWindowOrgEx(m_hDC, &p);
  return p;
}
POINT CDC::SetBrushOrg(int x, int y) {
  POINT old{};
  ::SetBrushOrgEx(m_hDC, x, y, &old);
  return old;
}

POINT CDC::MoveTo(int x, int y) {
  POINT old{};
  ::MoveToEx(m_hDC, x, y, &old);
  return old;
}

POINT CDC::GetCurrentPosition() const {
  POINT p{};
  ::GetCurrentPositionEx(m_hDC, &p);
  return p;
}

void CDC::FillSolidRect(LPCRECT r, COLORREF color) {
  if (!r) return;
  // An opaque ExtTextOut with no text paints just the rectangle in the background colour, so no
  // brush is created or selected.
  COLORREF old = ::SetBkColor(m_hDC, color);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
  if (r) Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  // The topLeft lines stop one pixel short, so the two shared corners take bottomRight. At (0, 0)
  // with size 10 by 10 the top line covers x 0 to 8, and the right one covers x 9 from y 0 to 9.
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

SIZE CDC::GetTextExtent(LPCSTR text, int len) const {
  SIZE s{};
  ::GetTextExtentPoint32(m_hAttribDC, text, len, &s);
  return s;
}

SIZE CDC::GetOutputTextExtent(LPCSTR text, int len) const {
  SIZE s{};
  ::GetTextExtentPoint32(m_hDC, text, len, &s);
  return s;
}

// Window DCs.

CPaintDC::CPaintDC(HWND hwnd) : m_hWnd(hwnd) { Attach(BeginPaint(hwnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  // EndPaint pairs with the BeginPaint of the constructor and gives the DC back; Detach then
  // leaves nothing for the base destructor to delete.
  EndPaint(m_hWnd, &m_ps);
  Detach();
}

CClientDC::CClientDC(HWND hwnd) : m_hWnd(hwnd) { Attach(GetDC(hwnd)); }

CClientDC::~CClientDC() {
  if (m_hDC) ReleaseDC(m_hWnd, Detach());
}
