// GUID text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": parsing (at compile time for fixed ids, at run
// time for registry and caller text) and formatting.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/base.h"

namespace platform {

namespace guid_detail {
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
constexpr bool Hex(std::string_view s, std::size_t at, std::size_t digits, std::uint32_t& out) {
  out = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    int d = HexDigit(s[at + i]);
    if (d < 0) return false;
    out = (out << 4) | static_cast<std::uint32_t>(d);
  }
  return true;
}
}  // namespace guid_detail

// Parses the braced form (braces required, hex digits of either case, nothing before or after).
constexpr std::optional<GUID> ParseGuid(std::string_view s) {
  using guid_detail::Hex;
  if (s.size() != 38 || s[0] != '{' || s[37] != '}') return std::nullopt;
  if (s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-') return std::nullopt;
  GUID g;
  std::uint32_t v = 0;
  if (!Hex(s, 1, 8, v)) return std::nullopt;
  g.Data1 = v;
  if (!Hex(s, 10, 4, v)) return std::nullopt;
  g.Data2 = static_cast<std::uint16_t>(v);
  if (!Hex(s, 15, 4, v)) return std::nullopt;
  g.Data3 = static_cast<std::uint16_t>(v);
  constexpr std::size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!Hex(s, kByteAt[i], 2, v)) return std::nullopt;
    g.Data4[i] = static_cast<std::uint8_t>(v);
  }
  return g;
}

// A fixed GUID from its text, checked while compiling: MakeGuid("{...}").
consteval GUID MakeGuid(std::string_view s) {
  auto g = ParseGuid(s);
  if (!g) throw "malformed GUID text";  // not a constant expression: a compile error
  return *g;
}

// The braced form with upper-case hex digits: 38 characters.
std::string FormatGuid(REFGUID g);

}  // namespace platform

// Classic calls. StringFromGUID2 writes the braced form and its NUL, answering the characters written
// including the NUL, or 0 when the buffer holds fewer than 39.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);  // CO_E_CLASSSTRING on malformed text
HRESULT IIDFromString(LPCOLESTR lpsz, IID* lpiid);        // CO_E_IIDSTRING on malformed text
