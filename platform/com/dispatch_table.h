// Dispatch tables: automation methods listed with their names, ids, result type and parameter types,
// and the call mechanism that checks and converts a caller's arguments as the table states them before
// the method runs. A table entry is checked against its method's C++ signature while compiling.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/com/automation.h"

// Parameter type strings: one byte per parameter, the VARTYPE, with 0x40 for a by-reference parameter.
// Lists are written by juxtaposition: VTS_I4 VTS_PI4.
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PBOOL "\x4B"

namespace platform {

inline constexpr unsigned char kVtsByRef = 0x40;

// One converted argument as the method receives it.
union DispatchArg {
  LONG l;  // VTS_I4, and VTS_BOOL as TRUE (1) or FALSE (0)
  SHORT s;
  LPCOLESTR str;
  const VARIANT* var;
  LONG* pl;
  SHORT* ps;
  VARIANT_BOOL* pb;
};

struct DispatchEntry {
  const char* name = nullptr;
  DISPID id = DISPID_UNKNOWN;  // DISPID_UNKNOWN: numbered by position in the table, from 1
  VARTYPE vtResult = VT_EMPTY;
  const char* params = nullptr;  // VTS_ string
  // Runs the method on `object` with converted arguments; stores the result in `result` (VT_EMPTY on entry).
  void (*call)(void* object, const DispatchArg* args, VARIANT* result) = nullptr;
};

struct DispatchTable {
  const DispatchEntry* entries = nullptr;
  std::size_t count = 0;
  const DispatchTable* (*base)() = nullptr;  // the base class's table, searched after this one
};

// The entry for an id, with the table that holds it; null when the id names no member.
const DispatchEntry* FindDispatchEntry(const DispatchTable& table, DISPID id);

// IDispatch::GetIDsOfNames over a table: the first name is the member, compared without regard to case.
// Further names (named parameters) are not supported: they get DISPID_UNKNOWN and DISP_E_UNKNOWNNAME.
HRESULT DispatchGetIDsOfNames(const DispatchTable& table, LPOLESTR* names, UINT count, DISPID* ids);

// IDispatch::Invoke over a table for methods (DISPATCH_METHOD, alone or with DISPATCH_PROPERTYGET):
// DISP_E_MEMBERNOTFOUND for an unknown id or other kinds of call, DISP_E_NONAMEDARGS for named
// arguments, DISP_E_BADPARAMCOUNT when the count differs from the table, DISP_E_TYPEMISMATCH (or
// DISP_E_OVERFLOW) with *puArgErr = the index in rgvarg of the argument that cannot be converted.
// By-reference parameters take exactly VT_BYREF with the stated type and a non-null pointer.
HRESULT DispatchInvoke(const DispatchTable& table, void* object, DISPID id, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);

namespace dispatch_detail {

template <class P>
constexpr bool ParamMatches(unsigned char code) {
  if constexpr (std::is_same_v<P, LONG>) return code == VT_I4 || code == VT_BOOL;
  else if constexpr (std::is_same_v<P, SHORT>) return code == VT_I2;
  else if constexpr (std::is_same_v<P, LPCOLESTR>) return code == VT_BSTR;
  else if constexpr (std::is_same_v<P, const VARIANT*> || std::is_same_v<P, const VARIANT&>) return code == VT_VARIANT;
  else if constexpr (std::is_same_v<P, LONG*>) return code == (kVtsByRef | VT_I4);
  else if constexpr (std::is_same_v<P, SHORT*>) return code == (kVtsByRef | VT_I2);
  else if constexpr (std::is_same_v<P, VARIANT_BOOL*>) return code == (kVtsByRef | VT_BOOL);
  else return false;
}

template <class P>
P ArgAs(const DispatchArg& a) {
  if constexpr (std::is_same_v<P, LONG>) return a.l;
  else if constexpr (std::is_same_v<P, SHORT>) return a.s;
  else if constexpr (std::is_same_v<P, LPCOLESTR>) return a.str;
  else if constexpr (std::is_same_v<P, const VARIANT*>) return a.var;
  else if constexpr (std::is_same_v<P, const VARIANT&>) return *a.var;
  else if constexpr (std::is_same_v<P, LONG*>) return a.pl;
  else if constexpr (std::is_same_v<P, SHORT*>) return a.ps;
  else if constexpr (std::is_same_v<P, VARIANT_BOOL*>) return a.pb;
}

template <class R>
constexpr bool ResultMatches(VARTYPE vt) {
  if constexpr (std::is_void_v<R>) return vt == VT_EMPTY;
  else if constexpr (std::is_same_v<R, LONG>) return vt == VT_I4 || vt == VT_BOOL;
  else if constexpr (std::is_same_v<R, SHORT>) return vt == VT_I2;
  else if constexpr (std::is_same_v<R, BSTR>) return vt == VT_BSTR;  // the method's new string passes to the caller
  else return false;
}

template <class R>
void StoreResult(R value, VARTYPE vt, VARIANT* out) {
  out->vt = vt;
  if constexpr (std::is_same_v<R, LONG>) {
    if (vt == VT_BOOL)
      out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    else
      out->lVal = value;
  } else if constexpr (std::is_same_v<R, SHORT>) {
    out->iVal = value;
  } else if constexpr (std::is_same_v<R, BSTR>) {
    out->bstrVal = value;
  }
}

template <class M>
struct MethodTraits;
template <class C, class R, class... P>
struct MethodTraits<R (C::*)(P...)> {
  using Result = R;
  static constexpr std::size_t kArity = sizeof...(P);
  template <std::size_t... I>
  static constexpr bool Matches(const char* params, std::index_sequence<I...>) {
    return (ParamMatches<P>(static_cast<unsigned char>(params[I])) && ...);
  }
  template <class T, R (C::*M)(P...), std::size_t... I>
  static void Call(T* obj, const DispatchArg* args, VARIANT* result, VARTYPE vt, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      (obj->*M)(ArgAs<P>(args[I])...);
    } else {
      StoreResult<R>((obj->*M)(ArgAs<P>(args[I])...), vt, result);
    }
  }
};

constexpr std::size_t Length(const char* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

}  // namespace dispatch_detail

// The call of Method on an object reached as Root* (the class whose address the table's users pass).
template <class Root, class T, auto Method, VARTYPE Vt>
void DispatchThunk(void* object, const DispatchArg* args, VARIANT* result) {
  using Traits = dispatch_detail::MethodTraits<decltype(Method)>;
  T* obj = static_cast<T*>(static_cast<Root*>(object));
  Traits::template Call<T, Method>(obj, args, result, Vt, std::make_index_sequence<Traits::kArity>{});
}

// A table entry, refused while compiling when the parameter string or result type does not fit the
// method's signature.
template <class Root, class T, auto Method, VARTYPE Vt>
consteval DispatchEntry MakeDispatchEntry(const char* name, DISPID id, const char* params) {
  using Traits = dispatch_detail::MethodTraits<decltype(Method)>;
  if (dispatch_detail::Length(params) != Traits::kArity) throw "parameter string and method differ in count";
  if (!Traits::Matches(params, std::make_index_sequence<Traits::kArity>{}))
    throw "parameter string and method differ in type";
  if (!dispatch_detail::ResultMatches<typename Traits::Result>(Vt)) throw "result type and method differ";
  return DispatchEntry{name, id, Vt, params, &DispatchThunk<Root, T, Method, Vt>};
}

}  // namespace platform
