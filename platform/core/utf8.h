// The system's 8-bit text, character by character. Text is UTF-8 where its bytes form valid
// sequences; any other byte counts as one character of its own, shown as Latin-1. Every walk over
// text (drawing, caret moves, cutting into fixed-size buffers) uses these, so text is only ever
// cut between whole characters and never gets stuck on a broken one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Length of the valid UTF-8 sequence starting at `pos` (overlong forms, surrogates and values past
// U+10FFFF are not valid), 1 when the byte there does not start one, 0 at or past the end.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);
// The character at `pos` (pos below text.size()): its code point, or the byte as Latin-1.
char32_t Utf8CharAt(std::string_view text, std::size_t pos);
// Position just after the character at `pos` (text.size() at the end).
std::size_t NextCharBoundary(std::string_view text, std::size_t pos);
// Position of the character ending at `pos` (0 at the start).
std::size_t PrevCharBoundary(std::string_view text, std::size_t pos);
// Rounds `pos` down to the start of the character that contains it.
std::size_t FloorCharBoundary(std::string_view text, std::size_t pos);
// Number of characters in the text.
std::size_t CharCount(std::string_view text);
// The longest prefix of at most `room` bytes that ends between characters.
std::size_t Utf8CutLength(std::string_view text, std::size_t room);

struct CodePoint {
  char32_t cp;
  std::uint32_t offset;  // first byte in the text
  std::uint8_t length;   // bytes
};
// The character at `pos` (pos below text.size()) with its length: Utf8CharAt and Utf8CharLength
// from one decoding.
CodePoint CodePointAt(std::string_view text, std::size_t pos);
// Calls f(CodePoint) for every character of the text, first to last, each decoded once (ASCII,
// most text, not at all).
template <class F>
void ForEachCodePoint(std::string_view text, F&& f) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const CodePoint c = byte < 0x80 ? CodePoint{byte, static_cast<std::uint32_t>(i), 1} : CodePointAt(text, i);
    f(c);
    i += c.length;
  }
}
// Every character of the text with the byte range it came from.
std::vector<CodePoint> DecodeText(std::string_view text);
// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace platform
