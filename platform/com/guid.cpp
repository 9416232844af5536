/*
 * Formats GUIDs as text and wraps the parser in the classic calls, which differ only in their
 * error code for malformed text.
 */
#include "platform/com/guid.h"

#include <cstdio>
#include <cstring>

namespace platform {

std::string FormatGuid(REFGUID g) {
  // Room for 38 characters and the NUL.
  char buf[39];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

}  // namespace platform

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  // A short buffer is left untouched.
  if (!lpsz || cchMax < 39) return 0;
  std::string s = platform::FormatGuid(rguid);
  std::memcpy(lpsz, s.c_str(), 39);
  return 39;
}

namespace {
// A null out gives E_INVALIDARG; on failure *out keeps its value.
HRESULT ParseInto(LPCOLESTR text, GUID* out, HRESULT bad) {
  if (!out) return E_INVALIDARG;
  if (!text) return bad;
  // The limit of 64 bounds the scan yet exceeds 38, so overlong text is still rejected rather than
  // cut to fit.
  auto g = platform::ParseGuid(std::string_view(text, strnlen(text, 64)));
  if (!g) return bad;
  *out = *g;
  return S_OK;
}
}  // namespace

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) { return ParseInto(lpsz, pclsid, CO_E_CLASSSTRING); }
HRESULT IIDFromString(LPCOLESTR lpsz, IID* lpiid) { return ParseInto(lpsz, lpiid, CO_E_IIDSTRING); }
