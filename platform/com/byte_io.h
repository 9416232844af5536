// Little-endian byte writing and bounds-checked reading for the platform's own file formats
// (type libraries, the registry file). A reader never reads past its span: every read reports failure
// instead, and the reader stays failed, so a parser checks once at the end of a block.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/base.h"

namespace platform {

std::uint32_t Crc32(std::span<const std::uint8_t> data);

class ByteWriter {
 public:
  // Starting with room also keeps GCC 12 from misreading the first growth of an empty vector
  // as an overflow in optimised builds.
  ByteWriter() { out_.reserve(kInitialRoom); }
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) { Raw(&v, 2); }
  void U32(std::uint32_t v) { Raw(&v, 4); }
  void I32(std::int32_t v) { Raw(&v, 4); }
  void Guid(const GUID& g) {
    U32(g.Data1);
    U16(g.Data2);
    U16(g.Data3);
    Raw(g.Data4, 8);
  }
  // Length (u32) then the bytes.
  void Str(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    Raw(s.data(), s.size());
  }
  void Bytes(std::span<const std::uint8_t> b) {
    U32(static_cast<std::uint32_t>(b.size()));
    Raw(b.data(), b.size());
  }
  void Raw(const void* p, std::size_t n) {
    if (n == 0) return;
    const std::size_t at = out_.size();
    out_.resize(at + n);
    std::memcpy(out_.data() + at, p, n);  // the host is little-endian, as the formats are
  }
  const std::vector<std::uint8_t>& data() const { return out_; }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  static constexpr std::size_t kInitialRoom = 256;
  std::vector<std::uint8_t> out_;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> in) : in_(in) {}

  bool ok() const { return ok_; }
  std::size_t remaining() const { return ok_ ? in_.size() - pos_ : 0; }
  bool AtEnd() const { return ok_ && pos_ == in_.size(); }

  std::uint8_t U8() { return Fixed<std::uint8_t>(); }
  std::uint16_t U16() { return Fixed<std::uint16_t>(); }
  std::uint32_t U32() { return Fixed<std::uint32_t>(); }
  std::int32_t I32() { return Fixed<std::int32_t>(); }
  GUID Guid() {
    GUID g;
    g.Data1 = U32();
    g.Data2 = U16();
    g.Data3 = U16();
    Take(g.Data4, 8);
    return g;
  }
  // A string of at most maxLen bytes; longer or truncated fails the reader.
  std::string Str(std::size_t maxLen = 0xFFFF) {
    std::uint32_t n = U32();
    if (!ok_ || n > maxLen || n > remaining()) return Fail<std::string>();
    std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return s;
  }
  std::vector<std::uint8_t> Bytes(std::size_t maxLen) {
    std::uint32_t n = U32();
    if (!ok_ || n > maxLen || n > remaining()) return Fail<std::vector<std::uint8_t>>();
    std::vector<std::uint8_t> b(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    return b;
  }
  // A count of elements that each take at least minBytes: a count the remaining bytes cannot hold
  // fails the reader, so no caller reserves room for a forged count.
  std::uint32_t Count(std::size_t minBytes, std::uint32_t maxCount) {
    std::uint32_t n = U32();
    if (!ok_ || n > maxCount || (minBytes && n > remaining() / minBytes)) return Fail<std::uint32_t>();
    return n;
  }
  void Take(void* out, std::size_t n) {
    if (!ok_ || n > remaining()) {
      Fail<int>();
      std::memset(out, 0, n);
      return;
    }
    std::memcpy(out, in_.data() + pos_, n);
    pos_ += n;
  }
  void Invalidate() { ok_ = false; }

 private:
  template <class T>
  T Fixed() {
    T v{};
    Take(&v, sizeof v);
    return v;
  }
  template <class T>
  T Fail() {
    ok_ = false;
    return T{};
  }
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// Whole-file helpers. WriteFileAtomically writes a temporary file beside `path`, flushes it to disk
// and renames it over `path`, so a crash leaves either the old or the new file, never a mix.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxSize);
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> data);

}  // namespace platform
