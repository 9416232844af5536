// The system's 8-bit text as code points: UTF-8 where the bytes form it, otherwise each byte is
// taken as Latin-1. Every code point keeps the byte range it came from, so text is only ever
// cut between whole sequences.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::gdi {

struct CodePoint {
  char32_t cp;
  std::uint32_t offset;  // first byte in the text
  std::uint8_t length;   // bytes
};

std::vector<CodePoint> DecodeText(std::string_view bytes);

}  // namespace platform::gdi
