/*
 * Allocates length-prefixed strings, manages what a variant owns and converts between variant
 * types. A conversion has two steps: ReadScalar reduces the source to an integer, a real or a
 * text, and VariantChangeType builds the requested type from that. Copying and converting both
 * finish the new value before they clear the destination, so a failure leaves the destination as
 * it was.
 */
#include "platform/com/automation.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kPrefix = sizeof(DWORD);

// Valid only for pointers that SysAllocStringLen returned, since the length lies in the four bytes
// before the text.
DWORD* Header(BSTR b) { return reinterpret_cast<DWORD*>(b - kPrefix); }

}  // namespace

// The length is stored, not searched for, so text with embedded NULs survives. With null pch the
// text is cch zero bytes.
BSTR SysAllocStringLen(LPCOLESTR pch, UINT cch) {
  if (cch > 0x7FFFFFF0u) return nullptr;
  // One block: length, text, NUL. malloc keeps the DWORD header and text suitably aligned.
  auto* block = static_cast<char*>(std::malloc(kPrefix + cch + 1));
  if (!block) return nullptr;
  DWORD len = cch;
  std::memcpy(block, &len, kPrefix);
  BSTR text = block + kPrefix;
  if (pch)
    std::memcpy(text, pch, cch);
  else
    std::memset(text, 0, cch);
  text[cch] = '\0';
  return text;
}

BSTR SysAllocString(LPCOLESTR psz) { return SysAllocStringLen(psz, psz ? static_cast<UINT>(std::strlen(psz)) : 0); }

void SysFreeString(BSTR bstr) {
  if (bstr) std::free(bstr - kPrefix);
}

UINT SysStringLen(BSTR bstr) {
  if (!bstr) return 0;
  DWORD len;
  std::memcpy(&len, Header(bstr), kPrefix);
  return len;
}

UINT SysStringByteLen(BSTR bstr) { return SysStringLen(bstr); }

BOOL SysReAllocString(BSTR* pbstr, LPCOLESTR psz) {
  if (!pbstr) return FALSE;
  // Allocating first lets psz point into the old string, and keeps that string if memory runs out.
  BSTR fresh = SysAllocString(psz);
  if (!fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

void VariantInit(VARIANTARG* pvarg) {
  if (!pvarg) return;
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
  pvarg->reserved_ = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  // A by-reference value only borrows its target, so nothing is released for it.
  if (!(pvarg->vt & VT_BYREF)) {
    switch (pvarg->vt) {
      case VT_BSTR:
        SysFreeString(pvarg->bstrVal);
        break;
      case VT_UNKNOWN:
      case VT_DISPATCH:
        if (pvarg->punkVal) pvarg->punkVal->Release();
        break;
      default:
        break;
    }
  }
  VariantInit(pvarg);
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  VARIANT copy = *pvargSrc;
  if (!(copy.vt & VT_BYREF)) {
    if (copy.vt == VT_BSTR) {
      // Copies by stored length. A null source string becomes an allocated empty one, so a null
      // result here can only mean failure.
      copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
      if (!copy.bstrVal) return E_OUTOFMEMORY;
    } else if ((copy.vt == VT_UNKNOWN || copy.vt == VT_DISPATCH) && copy.punkVal) {
      // The new reference is taken before the destination is cleared; if both hold the same
      // object, its count cannot reach zero in between.
      copy.punkVal->AddRef();
    }
  }
  VariantClear(pvargDest);
  *pvargDest = copy;
  return S_OK;
}

namespace {

// The value of a variant as one of three carriers: integer, floating or text.
struct Scalar {
  enum Kind { kEmpty, kInt, kReal, kText } kind = kEmpty;
  LONGLONG i = 0;
  double r = 0;
  std::string_view text;
};

HRESULT ReadScalar(const VARIANT& v, Scalar& out) {
  VARTYPE base = v.vt & VT_TYPEMASK;
  bool ref = (v.vt & VT_BYREF) != 0;
  if (ref && !v.byref) return E_INVALIDARG;
  // Flags other than by-reference are rejected before the base type is looked at.
  if ((v.vt & ~(VT_TYPEMASK | VT_BYREF)) != 0) return DISP_E_BADVARTYPE;
  switch (base) {
    case VT_EMPTY:
      if (ref) return DISP_E_BADVARTYPE;
      out.kind = Scalar::kEmpty;
      return S_OK;
    case VT_I2:
      out = {Scalar::kInt, ref ? *v.piVal : v.iVal, 0, {}};
      return S_OK;
    case VT_I4:
    case VT_INT:
      out = {Scalar::kInt, ref ? *v.plVal : v.lVal, 0, {}};
      return S_OK;
    case VT_UI1:
      out = {Scalar::kInt, ref ? *static_cast<const BYTE*>(v.byref) : v.bVal, 0, {}};
      return S_OK;
    case VT_UI4:
      out = {Scalar::kInt, ref ? *static_cast<const ULONG*>(v.byref) : v.ulVal, 0, {}};
      return S_OK;
    case VT_BOOL:
      // Any nonzero boolean is normalised to -1, so a boolean converted to text reads "-1" or "0".
      out = {Scalar::kInt, (ref ? *v.pboolVal : v.boolVal) ? -1 : 0, 0, {}};
      return S_OK;
    case VT_R8:
      out = {Scalar::kReal, 0, ref ? *static_cast<const double*>(v.byref) : v.dblVal, {}};
      return S_OK;
    case VT_BSTR: {
      BSTR b = ref ? *v.pbstrVal : v.bstrVal;
      out.kind = Scalar::kText;
      out.text = std::string_view(b ? b : "", SysStringLen(b));
      return S_OK;
    }
    case VT_VARIANT:
      if (!ref) return DISP_E_BADVARTYPE;
      // A reference to another variant is followed, and the inner value decides the result.
      return ReadScalar(*v.pvarVal, out);
    case VT_NULL:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_ERROR:
      return DISP_E_TYPEMISMATCH;
    default:
      return DISP_E_BADVARTYPE;
  }
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Text to a number: decimal integers and decimal fractions; "True"/"False" give -1/0.
HRESULT TextToNumber(std::string_view text, Scalar& out) {
  // Trailing blanks must go, because the parsers below have to stop exactly at the end of the
  // text.
  std::string_view t = Trim(text);
  if (EqualsNoCase(t, "true")) {
    out = {Scalar::kInt, -1, 0, {}};
    return S_OK;
  }
  if (EqualsNoCase(t, "false")) {
    out = {Scalar::kInt, 0, 0, {}};
    return S_OK;
  }
  if (t.empty() || t.size() > 64) return DISP_E_TYPEMISMATCH;
  // The parsers need a terminated string, which a view does not promise. An embedded NUL stops
  // them early, so such text is rejected as no number.
  std::string s(t);
  errno = 0;
  char* end = nullptr;
  long long i = std::strtoll(s.c_str(), &end, 10);
  // Stopping short means this is not a plain integer: "1.5" stops at the point and goes on to
  // strtod, while "12abc" fails there too.
  if (end == s.c_str() + s.size()) {
    if (errno == ERANGE) return DISP_E_OVERFLOW;
    out = {Scalar::kInt, i, 0, {}};
    return S_OK;
  }
  errno = 0;
  double r = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(r)) return DISP_E_TYPEMISMATCH;
  if (errno == ERANGE) return DISP_E_OVERFLOW;
  out = {Scalar::kReal, 0, r, {}};
  return S_OK;
}

HRESULT ToInteger(const Scalar& s, LONGLONG lo, LONGLONG hi, LONGLONG& out) {
  // Works on a copy because parsing text replaces the carrier with a number.
  Scalar n = s;
  if (n.kind == Scalar::kText) {
    HRESULT hr = TextToNumber(n.text, n);
    if (FAILED(hr)) return hr;
  }
  if (n.kind == Scalar::kEmpty) {
    out = 0;
    return S_OK;
  }
  if (n.kind == Scalar::kReal) {
    double r = std::nearbyint(n.r);  // round half to even
    // The range is checked after rounding: for 0 to 255, 254.5 gives 254 but 255.5 gives 256 and
    // overflows. The negated form also rejects NaN, which fails every comparison.
    if (!(r >= static_cast<double>(lo) && r <= static_cast<double>(hi))) return DISP_E_OVERFLOW;
    out = static_cast<LONGLONG>(r);
    return S_OK;
  }
  if (n.i < lo || n.i > hi) return DISP_E_OVERFLOW;
  out = n.i;
  return S_OK;
}

}  // namespace

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT /*wFlags*/, VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  Scalar s;
  HRESULT hr = ReadScalar(*pvarSrc, s);
  if (FAILED(hr)) return hr;
  VARIANT result;
  result.vt = vt;
  LONGLONG i = 0;
  switch (vt) {
    case VT_EMPTY:
      if (s.kind != Scalar::kEmpty) return DISP_E_TYPEMISMATCH;
      break;
    case VT_I2:
      hr = ToInteger(s, std::numeric_limits<SHORT>::min(), std::numeric_limits<SHORT>::max(), i);
      result.iVal = static_cast<SHORT>(i);
      break;
    case VT_I4:
    case VT_INT:
      hr = ToInteger(s, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), i);
      result.lVal = static_cast<LONG>(i);
      break;
    case VT_UI1:
      hr = ToInteger(s, 0, 255, i);
      result.bVal = static_cast<BYTE>(i);
      break;
    case VT_UI4:
      hr = ToInteger(s, 0, std::numeric_limits<ULONG>::max(), i);
      result.ulVal = static_cast<ULONG>(i);
      break;
    case VT_BOOL: {
      Scalar n = s;
      if (n.kind == Scalar::kText) hr = TextToNumber(n.text, n);
      // If parsing failed, this value is meaningless but harmless: the check after the switch
      // returns the error before it is used. An empty source has i at 0 and gives false.
      result.boolVal = (n.kind == Scalar::kReal ? n.r != 0 : n.i != 0) ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    }
    case VT_R8: {
      Scalar n = s;
      if (n.kind == Scalar::kText) hr = TextToNumber(n.text, n);
      result.dblVal = n.kind == Scalar::kReal ? n.r : static_cast<double>(n.i);
      break;
    }
    case VT_BSTR: {
      std::string text;
      if (s.kind == Scalar::kText) {
        text = s.text;
      } else if (s.kind == Scalar::kInt) {
        text = std::to_string(s.i);
      } else if (s.kind == Scalar::kReal) {
        char buf[40];
        // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 prints as 0.3.
        std::snprintf(buf, sizeof buf, "%.15g", s.r);
        text = buf;
      }
      result.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      if (!result.bstrVal) return E_OUTOFMEMORY;
      break;
    }
    default:
      return DISP_E_BADVARTYPE;
  }
  if (FAILED(hr)) return hr;
  // Cleared only now, because s.text may still point into this very variant when source and
  // destination are the same.
  VariantClear(pvargDest);
  *pvargDest = result;
  return S_OK;
}
