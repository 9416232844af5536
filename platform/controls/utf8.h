// Character boundaries in the system's 8-bit text. Text is UTF-8 where it is valid; a byte that does
// not start a valid sequence counts as one character of its own (shown as Latin-1), so caret moves
// and deletions never split a valid sequence and never get stuck on a broken one.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::controls {

// Length of the valid UTF-8 sequence starting at `pos`, or 1 when the byte there does not start one.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);
// Position just after the character at `pos` (text.size() at the end).
std::size_t NextCharBoundary(std::string_view text, std::size_t pos);
// Position of the character ending at `pos` (0 at the start).
std::size_t PrevCharBoundary(std::string_view text, std::size_t pos);
// Rounds `pos` down to the start of the character that contains it.
std::size_t FloorCharBoundary(std::string_view text, std::size_t pos);
// Number of characters in the text.
std::size_t CharCount(std::string_view text);

}  // namespace platform::controls
