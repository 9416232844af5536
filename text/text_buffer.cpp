#include "text/text_buffer.h"

#include <cstring>

namespace mosaro {

namespace {

constexpr bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::size_t Utf8CharLength(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c < 0xC2) return 1;              // ASCII, a stray continuation byte or an overlong lead
  if (c < 0xE0) {
    len = 2;
  } else if (c < 0xF0) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c < 0xF5) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 1;
  }
  if (i + len > s.size()) return 1;
  if (b(i + 1) < lo || b(i + 1) > hi) return 1;
  for (std::size_t k = 2; k < len; ++k) {
    if (!IsContinuation(b(i + k))) return 1;
  }
  return len;
}

std::size_t Utf8CutLength(std::string_view s, std::size_t room) {
  if (s.size() <= room) return s.size();
  // Only a character starting in the last three bytes before the cut can straddle it. A byte that
  // starts a valid multi-byte sequence is never part of an earlier character, so looking back is
  // enough to find it.
  const std::size_t lowest = room >= 3 ? room - 3 : 0;
  for (std::size_t p = room; p-- > lowest;) {
    const std::size_t len = Utf8CharLength(s, p);
    if (len > 1) return p + len > room ? p : room;
    if (!IsContinuation(static_cast<unsigned char>(s[p]))) return room;
  }
  return room;
}

std::string_view BoundedText(const char* field, std::size_t room) {
  if (field == nullptr) return {};
  const void* nul = std::memchr(field, '\0', room);
  const std::size_t len = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : room;
  return {field, len};
}

std::size_t CopyText(char* dest, std::size_t cbDest, std::string_view src) {
  std::size_t len = 0;
  if (cbDest == 0) return 0;
  dest[0] = '\0';
  AppendText(dest, cbDest, &len, src);
  return len;
}

bool AppendText(char* dest, std::size_t cbDest, std::size_t* len, std::string_view src) {
  if (cbDest == 0) return src.empty();
  const std::size_t room = *len + 1 < cbDest ? cbDest - 1 - *len : 0;
  const std::size_t n = Utf8CutLength(src, room);
  if (n > 0) std::memmove(dest + *len, src.data(), n);
  *len += n;
  dest[*len] = '\0';
  return n == src.size();
}

}  // namespace mosaro
