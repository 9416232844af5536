// Basic scalar types, handles and structures of the classic desktop API.
// LONG is 32 bits (never the C++ long); WPARAM/LPARAM are pointer-sized so messages can carry pointers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/handle.h"

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using BOOL = std::int32_t;
using CHAR = char;
using UCHAR = unsigned char;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using COLORREF = std::uint32_t;
using ATOM = std::uint16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;

#ifndef TRUE
// The guards keep a definition that another header has already made.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define CALLBACK
#define WINAPI

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
// Takes bits 16 to 31, not the top of a 64-bit value.
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
// hi is widened before the shift; as a promoted int, a value of 0x8000 or more would be shifted
// into the sign bit.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
// Goes through LONG so the sign extends to pointer size: lo 0 and hi 0xFFFF give -65536, not
// 0xFFFF0000. MAKEWPARAM zero-extends instead.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(static_cast<LONG>(MAKELONG(lo, hi))); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(MAKELONG(lo, hi)); }
// The SHORT cast restores negative coordinates: a low word of 0xFFF6 reads as -10, where LOWORD
// alone gives 65526.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lp))); }

// Red sits in the lowest byte, so RGB(1, 2, 3) is 0x030201.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
// The mask drops bits 24 to 31, so a value stored in the top byte does not disturb the components.
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

struct POINT {
  LONG x = 0;
  LONG y = 0;
  friend constexpr bool operator==(const POINT&, const POINT&) = default;
};
struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
  friend constexpr bool operator==(const SIZE&, const SIZE&) = default;
};
// Code builds rectangles by position, as in RECT{left, top, right, bottom}, so the member order
// must not change. A default RECT is all zero and thus empty. Equality compares coordinates, so
// two empty rectangles can still be unequal.
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  friend constexpr bool operator==(const RECT&, const RECT&) = default;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;
using LPSIZE = SIZE*;

// Handle kinds. Each is a distinct 32-bit type; GDI kinds convert implicitly to HGDIOBJ.
struct HwndTag {};
// Without GdiKind as a base, an HDC does not convert implicitly to HGDIOBJ.
struct HdcTag {};
// Target of the implicit conversion in Handle, which is why handle.h declares it ahead.
struct HgdiobjTag {};
// Deriving from GdiKind is what enables that conversion for this tag and the other GDI kinds; the
// way back needs an explicit cast.
struct HpenTag : GdiKind {};
struct HbrushTag : GdiKind {};
struct HfontTag : GdiKind {};
struct HbitmapTag : GdiKind {};
struct HrgnTag : GdiKind {};
struct HcursorTag {};
struct HmenuTag {};
struct HglobalTag {};
struct HinstanceTag {};
struct HimagelistTag {};
struct HkeyTag {};
struct HrsrcTag {};

using HWND = Handle<HwndTag>;
using HDC = Handle<HdcTag>;
using HGDIOBJ = Handle<HgdiobjTag>;
using HPEN = Handle<HpenTag>;
using HBRUSH = Handle<HbrushTag>;
using HFONT = Handle<HfontTag>;
using HBITMAP = Handle<HbitmapTag>;
using HRGN = Handle<HrgnTag>;
using HCURSOR = Handle<HcursorTag>;
using HICON = HCURSOR;
using HMENU = Handle<HmenuTag>;
using HGLOBAL = Handle<HglobalTag>;
using HDROP = HGLOBAL;
using HINSTANCE = Handle<HinstanceTag>;
using HMODULE = HINSTANCE;
using HIMAGELIST = Handle<HimagelistTag>;
using HKEY = Handle<HkeyTag>;
using HRSRC = Handle<HrsrcTag>;
