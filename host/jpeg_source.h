// The bytes libjpeg reads: a JPEG file held in memory, fed as a list of ranges so that scans the decoder would
// compute and then throw away can be left out.
//
// At a DCT scale of 1/8 a component's pixels come from its DC coefficients alone. A progressive file sends
// the AC coefficients of a component in scans of their own, most of the file; for such components those scans
// are dropped before libjpeg decodes them, and the pixels come out the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// jpeglib.h expects size_t and FILE to be declared already.
#include <cstdio>
#include <jpeglib.h>

namespace host::codecs {

struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The ranges of data[from, end) to keep: every byte except the scans (their SOS segment and entropy-coded
// data) whose spectral selection starts past DC and whose components all satisfy dc_only (by component id).
// Malformed structure ends the pruning: the rest is kept as it is, for libjpeg to judge.
std::vector<ByteRange> ranges_without_ac_scans(std::span<const std::uint8_t> data, std::size_t from,
                                               const std::function<bool(int component_id)>& dc_only);

// A libjpeg source over ranges of a buffer the caller keeps alive; past the last range it reports the end of
// the file (a warning libjpeg turns into an inserted EOI marker).
class RangeSource {
 public:
  explicit RangeSource(std::span<const std::uint8_t> data);
  RangeSource(const RangeSource&) = delete;
  RangeSource& operator=(const RangeSource&) = delete;

  void attach(j_decompress_ptr cinfo);
  // Where libjpeg's next byte lies in the buffer.
  std::size_t position() const;
  // From here on libjpeg reads these ranges (each at or past position()) instead of the rest of the buffer.
  void replace_rest(std::vector<ByteRange> ranges);

 private:
  static void init_source(j_decompress_ptr) {}
  static boolean fill_input_buffer(j_decompress_ptr cinfo);
  static void skip_input_data(j_decompress_ptr cinfo, long num_bytes);
  static void term_source(j_decompress_ptr) {}
  void start_range(std::size_t index);

  // The manager first: libjpeg hands back a pointer to it, which is a pointer to this object.
  jpeg_source_mgr m_mgr{};
  std::span<const std::uint8_t> m_data;
  std::vector<ByteRange> m_ranges;
  std::size_t m_next = 0;  // the range after the one being read
};

}  // namespace host::codecs
