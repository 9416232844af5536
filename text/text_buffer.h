// Bounded text into the control's fixed-size buffers. Text is UTF-8; a byte that does not start a
// valid UTF-8 sequence counts as one character of its own (it is drawn as Latin-1). A text that does
// not fit is cut at the buffer's end, never inside a character, and the buffer always ends in a NUL.
#pragma once

#include <cstddef>
#include <string_view>

namespace mosaro {

// The text of a fixed-size field that may lack its NUL: at most `room` bytes, up to the first NUL.
std::string_view BoundedText(const char* field, std::size_t room);

// Copies src into dest (cbDest bytes, cbDest > 0), cut to fit; returns the length written.
std::size_t CopyText(char* dest, std::size_t cbDest, std::string_view src);

// Appends src to the text of length *len in dest (cbDest bytes), cut to fit; updates *len and
// returns false when src had to be cut.
bool AppendText(char* dest, std::size_t cbDest, std::size_t* len, std::string_view src);

template <std::size_t N>
std::size_t CopyText(char (&dest)[N], std::string_view src) {
  static_assert(N > 0);
  return CopyText(dest, N, src);
}

}  // namespace mosaro
