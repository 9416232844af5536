// Component basics: GUIDs, HRESULT codes and IUnknown. Interfaces are classes of pure virtual
// functions without a virtual destructor, so their function-table positions are the declaration order.
// Each interface carries its id as a static member `iid`, which leaves the function table untouched.
#pragma once

#include <cstdint>

#include "platform/core/types.h"

using HRESULT = std::int32_t;
using SCODE = HRESULT;
using LCID = DWORD;

// Text of the component interfaces is the system's 8-bit text, like every other text of the platform.
using OLECHAR = char;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

// Four plus two plus two plus eight bytes give 16 with no padding. It stays an aggregate despite
// the default values, which is what lets ids such as IID_IUnknown be written as brace lists;
// adding a constructor would break them.
struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::uint8_t Data4[8] = {};
  // Compares the number fields first and the byte array last. Being constexpr, it also works on
  // ids while compiling, which a memcmp would not.
  friend constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return false;
    return true;
  }
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPCLSID = CLSID*;

// All three null ids are the same value of the same type, since IID and CLSID are aliases of GUID.
// The compiler therefore cannot catch a class id passed where an interface id is meant, and
// overloads cannot tell them apart.
inline constexpr GUID GUID_NULL = {};
inline constexpr IID IID_NULL = {};
inline constexpr CLSID CLSID_NULL = {};

constexpr bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
constexpr bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

// The sign bit alone decides, so S_FALSE (1) and the OLEOBJ_S_ codes count as success. Code that
// needs exactly S_OK must compare with it rather than call this.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
// Turns the usual hex spelling into the signed type: 0x80004005 becomes -2147467259. The cast is
// needed because such values do not fit a positive int32.
constexpr HRESULT MakeHResult(std::uint32_t v) { return static_cast<HRESULT>(v); }
// Win32 error codes (LONG, 0 = success) as HRESULTs of the FACILITY_WIN32 kind.
constexpr HRESULT HRESULT_FROM_WIN32(LONG err) {
  // Zero stays S_OK, and a negative value is taken as an HRESULT already and passes unchanged, so
  // applying this twice does no harm. Positive codes keep their low 16 bits: 5 becomes 0x80070005,
  // which equals E_ACCESSDENIED.
  return err <= 0 ? err : MakeHResult((static_cast<std::uint32_t>(err) & 0xFFFF) | 0x80070000u);
}

inline constexpr HRESULT S_OK = 0;
// A success value, so FAILED(S_FALSE) is false. It is unrelated to Win32 error 1, which
// HRESULT_FROM_WIN32 turns into 0x80070001.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002);
inline constexpr HRESULT E_POINTER = MakeHResult(0x80004003);
inline constexpr HRESULT E_ABORT = MakeHResult(0x80004004);
inline constexpr HRESULT E_FAIL = MakeHResult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFF);
// This code and the next three equal HRESULT_FROM_WIN32 of 5, 6, 14 and 87, so a converted system
// error compares equal to them.
inline constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005);
inline constexpr HRESULT E_HANDLE = MakeHResult(0x80070006);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057);

// OLE and class-object codes.
inline constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = MakeHResult(0x80040003);
inline constexpr HRESULT OLE_E_NOCONNECTION = MakeHResult(0x80040004);
inline constexpr HRESULT OLE_E_NOT_INPLACEACTIVE = MakeHResult(0x80040010);
inline constexpr HRESULT OLE_E_CANT_BINDTOSOURCE = MakeHResult(0x8004000A);
inline constexpr HRESULT OLE_E_NOEXTENTS = MakeHResult(0x80040002);
inline constexpr HRESULT OLE_E_NOTRUNNING = MakeHResult(0x80040005);
inline constexpr HRESULT OLEOBJ_E_NOVERBS = MakeHResult(0x80040180);
inline constexpr HRESULT OLEOBJ_E_INVALIDVERB = MakeHResult(0x80040181);
// Differs from OLEOBJ_E_NOVERBS (0x80040180) in the top bit only, as the next code does from
// OLEOBJ_E_INVALIDVERB. Compare whole values: the low 16 bits alone would confuse a success with a
// failure.
inline constexpr HRESULT OLEOBJ_S_INVALIDVERB = MakeHResult(0x00040180);
inline constexpr HRESULT OLEOBJ_S_CANNOT_DOVERB_NOW = MakeHResult(0x00040181);
inline constexpr HRESULT INPLACE_E_NOTOOLSPACE = MakeHResult(0x800401A1);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111);
inline constexpr HRESULT REGDB_E_READREGDB = MakeHResult(0x80040150);
inline constexpr HRESULT REGDB_E_WRITEREGDB = MakeHResult(0x80040151);
inline constexpr HRESULT REGDB_E_KEYMISSING = MakeHResult(0x80040152);
inline constexpr HRESULT REGDB_E_INVALIDVALUE = MakeHResult(0x80040153);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154);
inline constexpr HRESULT SELFREG_E_TYPELIB = MakeHResult(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = MakeHResult(0x80040201);
inline constexpr HRESULT CO_E_NOTINITIALIZED = MakeHResult(0x800401F0);
// CLSIDFromString answers this for malformed text while IIDFromString answers CO_E_IIDSTRING, so a
// caller can tell which kind of id was bad.
inline constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = MakeHResult(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = MakeHResult(0x800401F9);
inline constexpr HRESULT CO_E_IIDSTRING = MakeHResult(0x800401F4);
inline constexpr HRESULT CO_E_OBJNOTREG = MakeHResult(0x800401FB);
inline constexpr HRESULT CO_E_OBJISREG = MakeHResult(0x800401FC);

// Automation dispatch codes.
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHResult(0x80020004);
// DispatchInvoke passes this on with the position of the offending argument. For a by-reference
// parameter it also covers a null pointer.
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = MakeHResult(0x80020007);
// The argument converters answer this for a parameter type code that their switches do not handle,
// so it points at the table entry rather than at the caller's value.
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeHResult(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = MakeHResult(0x8002000B);
inline constexpr HRESULT DISP_E_UNKNOWNLCID = MakeHResult(0x8002000C);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MakeHResult(0x8002000F);

// Type library codes.
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeHResult(0x8002802B);
// These codes share the 0x8002 upper half with the DISP_E_ codes but have low halves from 0x8018
// up, so the two groups do not collide.
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MakeHResult(0x8002801D);
inline constexpr HRESULT TYPE_E_REGISTRYACCESS = MakeHResult(0x8002801C);
inline constexpr HRESULT TYPE_E_INVDATAREAD = MakeHResult(0x80028018);
inline constexpr HRESULT TYPE_E_UNSUPFORMAT = MakeHResult(0x80028019);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = MakeHResult(0x80029C4A);
inline constexpr HRESULT TYPE_E_IOERROR = MakeHResult(0x80028CA2);
inline constexpr HRESULT TYPE_E_INVALIDSTATE = MakeHResult(0x80028029);
// Not the same value as HRESULT_FROM_WIN32(2), which is 0x80070002; a test for a missing file has
// to consider which of the two its source returns.
inline constexpr HRESULT STG_E_FILENOTFOUND = MakeHResult(0x80030002);

#define STDMETHODCALLTYPE
// With PURE, STDMETHOD(Name)(args) PURE; expands to virtual HRESULT Name(args) = 0;. The macro
// ends at the name, so the parameter list follows in its own parentheses.
#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name
// For definitions outside the class, where the word virtual is not allowed.
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
// C linkage keeps the exported name free of C++ mangling, so it can be looked up by its plain
// name; it also rules out overloads.
#define STDAPI extern "C" HRESULT
#define PURE = 0

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The root of the interfaces: its three methods take the first three function-table positions, in
// the order QueryInterface, AddRef, Release. Reordering them or adding a virtual function here
// would shift the positions of each derived interface.
struct IUnknown {
  // A derived interface has to declare its own iid. Without one, name lookup finds this member and
  // the interface silently passes for IUnknown.
  static constexpr const IID& iid = IID_IUnknown;
  // By the COM contract, a pointer handed out through ppv carries a reference that the caller must
  // Release.
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) PURE;
  STDMETHOD_(ULONG, AddRef)() PURE;
  STDMETHOD_(ULONG, Release)() PURE;

 protected:
  ~IUnknown() = default;  // lifetime goes through Release, never through delete on the interface
};
using LPUNKNOWN = IUnknown*;
