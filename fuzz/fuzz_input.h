// Reading a fuzz input as a stream of decisions. Every read is defined for every input: once the
// bytes run out, reads answer zero (and empty texts), so a harness always runs to its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

namespace mosaro::fuzz {

class FuzzInput {
 public:
  explicit FuzzInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool Empty() const { return pos_ >= bytes_.size(); }
  std::size_t Remaining() const { return Empty() ? 0 : bytes_.size() - pos_; }

  std::uint8_t Byte() { return Empty() ? 0 : bytes_[pos_++]; }
  bool Bool() { return (Byte() & 1) != 0; }

  // Any value of the type, little-endian.
  template <class T>
  T Value() {
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v = static_cast<U>(v | static_cast<U>(static_cast<U>(Byte()) << (8 * i)));
    return static_cast<T>(v);
  }

  // A value in [lo, hi] (both included).
  std::int64_t InRange(std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo);
    std::uint64_t raw = span < 0x100 ? Byte() : span < 0x10000 ? Value<std::uint16_t>() : Value<std::uint32_t>();
    if (span != UINT64_MAX) raw %= span + 1;
    return lo + static_cast<std::int64_t>(raw);
  }

  // A 32-bit value biased to what breaks code: small numbers, the edges of the type, and any.
  std::int32_t Int32() {
    switch (Byte() % 8) {
      case 0: return static_cast<std::int32_t>(InRange(-2, 8));
      case 1: return static_cast<std::int32_t>(InRange(0, 300));
      case 2: return INT32_MIN + static_cast<std::int32_t>(InRange(0, 2));
      case 3: return INT32_MAX - static_cast<std::int32_t>(InRange(0, 2));
      case 4: return -static_cast<std::int32_t>(InRange(1, 70000));
      case 5: return static_cast<std::int32_t>(InRange(0, 70000));
      default: return Value<std::int32_t>();
    }
  }

  // Up to max bytes of text; NULs are kept so the callee sees what the input holds.
  std::string Bytes(std::size_t max) {
    const std::size_t n = static_cast<std::size_t>(InRange(0, static_cast<std::int64_t>(max)));
    std::string s;
    for (std::size_t i = 0; i < n && !Empty(); ++i) s.push_back(static_cast<char>(Byte()));
    return s;
  }
  // Up to max bytes of text without NULs and line breaks (a value a text file can hold).
  std::string Line(std::size_t max) {
    std::string s = Bytes(max);
    for (char& c : s)
      if (c == '\0' || c == '\n' || c == '\r') c = '_';
    return s;
  }
  // Copies bytes into the buffer from the input, as many as are left.
  void Fill(void* dest, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(dest);
    for (std::size_t i = 0; i < n; ++i) out[i] = Byte();
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace mosaro::fuzz
