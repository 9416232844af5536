/*
 * Measures, navigates, decodes and encodes UTF-8 text. Decode is the strict check behind character
 * lengths and values; where it finds no valid sequence, its callers fall back to one byte taken as
 * a character of its own. Backward moves try earlier start positions and decode forward from them,
 * so they agree with forward moves on valid text.
 */
#include "platform/core/utf8.h"

namespace platform {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length and value of a valid sequence at pos, or length 0 when there is none.
std::size_t Decode(std::string_view text, std::size_t pos, char32_t* out) {
  // Reads the byte unchecked, so pos must be below text.size().
  const auto c = static_cast<unsigned char>(text[pos]);
  std::size_t len;
  char32_t min;
  if (c < 0x80) {
    *out = c;
    return 1;
  }
  // 0xC0 and 0xC1 are left out because they could only start overlong forms.
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, min = 0x10000;
  } else {
    return 0;
  }
  if (pos + len > text.size()) return 0;
  // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. The
  // bytes C3 A9 give 0x03, then 0x03 << 6 | 0x29 = 0xE9.
  char32_t cp = c & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) {
    const auto cc = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(cc)) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 yields 0, below 0x800), values past the Unicode range and
  // surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *out = cp;
  return len;
}

}  // namespace

std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
  // At or past the end the length is 0, not 1.
  if (pos >= text.size()) return 0;
  char32_t cp;
  const std::size_t len = Decode(text, pos, &cp);
  return len ? len : 1;
}

char32_t Utf8CharAt(std::string_view text, std::size_t pos) {
  char32_t cp;
  return Decode(text, pos, &cp) ? cp : static_cast<unsigned char>(text[pos]);
}

CodePoint CodePointAt(std::string_view text, std::size_t pos) {
  char32_t cp;
  const std::size_t len = Decode(text, pos, &cp);
  if (!len) return CodePoint{static_cast<unsigned char>(text[pos]), static_cast<std::uint32_t>(pos), 1};
  return CodePoint{cp, static_cast<std::uint32_t>(pos), static_cast<std::uint8_t>(len)};
}

std::size_t NextCharBoundary(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  return pos + Utf8CharLength(text, pos);
}

std::size_t PrevCharBoundary(std::string_view text, std::size_t pos) {
  if (pos == 0) return 0;
  if (pos > text.size()) pos = text.size();
  // A valid sequence of up to four bytes may end here; otherwise the byte before stands alone.
  for (std::size_t back = 2; back <= 4 && back <= pos; ++back) {
    const std::size_t start = pos - back;
    // Only a sequence that ends exactly at pos counts.
    if (Utf8CharLength(text, start) == back) return start;
  }
  return pos - 1;
}

std::size_t FloorCharBoundary(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  // Three steps suffice: a position inside a four-byte sequence is at most three bytes after its
  // start.
  for (std::size_t back = 1; back <= 3 && back <= pos; ++back) {
    const std::size_t start = pos - back;
    // Strictly greater, since a sequence that ends at pos does not contain it.
    if (Utf8CharLength(text, start) > back) return start;
  }
  return pos;
}

std::size_t CharCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t p = 0; p < text.size(); p = NextCharBoundary(text, p)) ++n;
  return n;
}

// With "ab" followed by a three-byte character and room 4, the cut falls back to 2 rather than
// splitting that character.
std::size_t Utf8CutLength(std::string_view text, std::size_t room) {
  if (text.size() <= room) return text.size();
  return FloorCharBoundary(text, room);
}

std::vector<CodePoint> DecodeText(std::string_view text) {
  std::vector<CodePoint> out;
  // Each character takes at least one byte, so the byte count is an upper bound.
  out.reserve(text.size());
  ForEachCodePoint(text, [&](const CodePoint& c) { out.push_back(c); });
  return out;
}

// The length is chosen by magnitude alone, so the caller must pass a valid code point; a surrogate
// would yield bytes that Decode rejects. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace platform
