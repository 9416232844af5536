/*
 * Resolves automation names and ids against a dispatch table and runs the method found. Both
 * lookups go through one walk over the table and its chain of bases, so they agree on the id of an
 * entry. An invocation checks the call's form first, then converts the arguments one by one, and
 * calls the method only when all of them fit. Converted values live in a local holder that
 * releases them on each way out.
 */
#include "platform/com/dispatch_table.h"

#include <cstring>
#include <vector>

namespace platform {
namespace {

// The low 16 bits hold the position and the bits above hold the level, so automatic ids stay
// distinct as long as a table has fewer than 65536 entries.
constexpr DISPID kLevelShift = 16;

DISPID EntryId(const DispatchEntry& e, std::size_t index, DISPID level) {
  if (e.id != DISPID_UNKNOWN) return e.id;
  // The third entry gets id 3 in the table itself and 65539 (1 << 16 | 3) in its direct base.
  // Entries with explicit ids still use up a position, so inserting or reordering entries changes
  // the automatic ids after them.
  return (level << kLevelShift) | static_cast<DISPID>(index + 1);
}

// Folds A to Z only, independent of the locale; other bytes must match exactly. Neither name may
// be null.
bool SameNameNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// Visits every entry of the table and its bases with its id until f answers true.
template <class F>
const DispatchEntry* Walk(const DispatchTable& table, F&& f) {
  DISPID level = 0;
  // Goes from the given table towards its bases, so an entry there hides a base entry with the
  // same name or id.
  for (const DispatchTable* t = &table; t; t = t->base ? t->base() : nullptr, ++level) {
    for (std::size_t i = 0; i < t->count; ++i)
      if (f(t->entries[i], EntryId(t->entries[i], i, level))) return &t->entries[i];
  }
  return nullptr;
}

// Holds the converted by-value arguments (strings) until the call is over.
struct Converted {
  // These may point at strings owned by values, so they are valid no longer than this holder.
  std::vector<DispatchArg> args;
  std::vector<VARIANT> values;
  ~Converted() {
    for (VARIANT& v : values) VariantClear(&v);
  }
};

// By-reference arguments are never converted: the method writes straight into the caller's
// variable, so its type has to match exactly. Code 0x43 demands VT_BYREF | VT_I4, that is 0x4003.
HRESULT ConvertByRef(const VARIANT& in, unsigned char code, DispatchArg& out) {
  VARTYPE want = static_cast<VARTYPE>(VT_BYREF | (code & ~kVtsByRef));
  if (in.vt != want || !in.byref) return DISP_E_TYPEMISMATCH;
  switch (code & ~kVtsByRef) {
    case VT_I4:
      out.pl = in.plVal;
      return S_OK;
    case VT_I2:
      out.ps = in.piVal;
      return S_OK;
    case VT_BOOL:
      out.pb = in.pboolVal;
      return S_OK;
    default:
      return DISP_E_BADVARTYPE;
  }
}

// Leaves the converted value in held, which must outlive the call because out may borrow its
// string.
HRESULT ConvertByValue(const VARIANT& in, unsigned char code, VARIANT& held, DispatchArg& out) {
  if (code == VT_VARIANT) {
    // A VARIANT parameter sees the caller's own argument, without conversion or copy.
    out.var = &in;
    return S_OK;
  }
  HRESULT hr = VariantChangeType(&held, &in, 0, code);
  if (FAILED(hr)) return hr;
  switch (code) {
    case VT_I4:
      out.l = held.lVal;
      return S_OK;
    case VT_I2:
      out.s = held.iVal;
      return S_OK;
    case VT_BOOL:
      // VARIANT_TRUE is -1, but methods are promised TRUE (1), hence the mapping.
      out.l = held.boolVal ? TRUE : FALSE;
      return S_OK;
    case VT_BSTR:
      out.str = held.bstrVal;
      return S_OK;
    default:
      return DISP_E_BADVARTYPE;
  }
}

}  // namespace

const DispatchEntry* FindDispatchEntry(const DispatchTable& table, DISPID id) {
  return Walk(table, [id](const DispatchEntry&, DISPID eid) { return eid == id; });
}

HRESULT DispatchGetIDsOfNames(const DispatchTable& table, LPOLESTR* names, UINT count, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  // Filled before anything can fail, so names that are not resolved read as DISPID_UNKNOWN.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (!names[0]) return DISP_E_UNKNOWNNAME;
  DISPID found = DISPID_UNKNOWN;
  const char* want = names[0];
  if (!Walk(table, [&](const DispatchEntry& e, DISPID eid) {
        if (!SameNameNoCase(e.name, want)) return false;
        found = eid;
        return true;
      }))
    return DISP_E_UNKNOWNNAME;
  ids[0] = found;
  // With three names and a known first one, ids[0] is valid and the other two stay DISPID_UNKNOWN,
  // yet the result is an error.
  return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT DispatchInvoke(const DispatchTable& table, void* object, DISPID id, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* /*excepInfo*/, UINT* argErr) {
  const DispatchEntry* e = FindDispatchEntry(table, id);
  // A method call combined with a property get passes; any property-put flag refuses the call even
  // if the method flag is set too.
  if (!e || !(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) ||
      (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)))
    return DISP_E_MEMBERNOTFOUND;
  if (!params) return E_INVALIDARG;
  if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  // One byte stands for one parameter and no type code is zero, so the string length is the
  // parameter count.
  const std::size_t want = std::strlen(e->params);
  if (params->cArgs != want) return DISP_E_BADPARAMCOUNT;
  if (want && !params->rgvarg) return E_INVALIDARG;

  Converted conv;
  conv.args.resize(want);
  conv.values.resize(want);
  for (std::size_t i = 0; i < want; ++i) {
    // With two parameters, the first is read from slot 1 and the second from slot 0.
    const UINT slot = static_cast<UINT>(want - 1 - i);  // rgvarg holds the arguments last first
    const auto code = static_cast<unsigned char>(e->params[i]);
    const VARIANT& in = params->rgvarg[slot];
    HRESULT hr = (code & kVtsByRef) ? ConvertByRef(in, code, conv.args[i])
                                    : ConvertByValue(in, code, conv.values[i], conv.args[i]);
    if (FAILED(hr)) {
      // Reports the rgvarg index, not the parameter's position: a bad first argument of two gives
      // 1.
      if (argErr) *argErr = slot;
      return hr;
    }
  }
  VARIANT out;
  // The thunk casts object back to the Root class the entry was made with, so the caller must pass
  // exactly that class's address.
  e->call(object, conv.args.data(), &out);
  if (result) {
    *result = out;  // the caller's result is uninitialised storage by convention: overwrite, never clear
  } else {
    // A string returned by the method belongs to this call now and would leak if the caller wants
    // no result.
    VariantClear(&out);
  }
  return S_OK;
}

}  // namespace platform
