/*
 * Bounded copying and appending for NUL-terminated buffers; CopyText empties its buffer and leaves
 * the cutting to AppendText, so both follow one rule.
 */
#include "text/text_buffer.h"

#include <cstring>

#include "platform/core/utf8.h"

namespace mosaro {

std::string_view BoundedText(const char* field, std::size_t room) {
  if (field == nullptr) return {};
  const void* nul = std::memchr(field, '\0', room);
  const std::size_t len = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : room;
  return {field, len};
}

std::size_t CopyText(char* dest, std::size_t cbDest, std::string_view src) {
  std::size_t len = 0;
  if (cbDest == 0) return 0;
  // src must not start at dest, whose first byte is cleared before the copy.
  dest[0] = '\0';
  AppendText(dest, cbDest, &len, src);
  return len;
}

bool AppendText(char* dest, std::size_t cbDest, std::size_t* len, std::string_view src) {
  if (cbDest == 0) return src.empty();
  // One byte stays reserved for the NUL: cbDest 8 and *len 5 leave room for 2.
  const std::size_t room = *len + 1 < cbDest ? cbDest - 1 - *len : 0;
  const std::size_t n = platform::Utf8CutLength(src, room);
  if (n > 0) std::memmove(dest + *len, src.data(), n);
  *len += n;
  dest[*len] = '\0';
  return n == src.size();
}

}  // namespace mosaro
