#include "platform/gdi/utf8.h"

namespace platform::gdi {

namespace {

// Length and value of a well-formed UTF-8 sequence at s[i], or 0 when it is not one (overlong
// forms, surrogates and values past U+10FFFF are not).
int Sequence(std::string_view s, std::size_t i, char32_t* out) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  int n;
  char32_t v, min;
  if (c < 0x80) {
    *out = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2, v = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, v = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, v = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (int k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b(i + k) & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *out = v;
  return n;
}

}  // namespace

std::vector<CodePoint> DecodeText(std::string_view s) {
  std::vector<CodePoint> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t v;
    int n = Sequence(s, i, &v);
    if (n == 0) {
      v = static_cast<unsigned char>(s[i]);  // not UTF-8: the byte as Latin-1
      n = 1;
    }
    out.push_back(CodePoint{v, static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(n)});
    i += static_cast<std::size_t>(n);
  }
  return out;
}

}  // namespace platform::gdi
