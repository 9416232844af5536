#include "host/jpeg_source.h"

#include <jerror.h>

#include <algorithm>

namespace host::codecs {
namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kEoi = 0xD9;

// Markers that stand alone, without a length: SOI, EOI, the restart markers, TEM.
bool stands_alone(std::uint8_t code) { return (code >= 0xD0 && code <= 0xD9) || code == 0x01; }

// The next marker at or after i that is not inside entropy-coded data's own escapes (a stuffed zero, a
// restart marker, fill bytes); data.size() when there is none.
std::size_t next_marker(std::span<const std::uint8_t> data, std::size_t i) {
  while (i + 1 < data.size()) {
    if (data[i] != kMarker) {
      ++i;
      continue;
    }
    const std::uint8_t code = data[i + 1];
    if (code == kMarker) {
      ++i;  // a fill byte before the marker
    } else if (code == 0x00 || (code >= 0xD0 && code <= 0xD7)) {
      i += 2;
    } else {
      return i;
    }
  }
  return data.size();
}

// Whether the SOS segment at i (its length checked) sends AC coefficients of dc_only components only.
bool is_unneeded_scan(std::span<const std::uint8_t> data, std::size_t i, std::size_t length,
                      const std::function<bool(int)>& dc_only) {
  // length, Ns, Ns x (id, tables), Ss, Se, Ah/Al
  const std::size_t count = data[i + 4];
  if (count == 0 || length != 6 + 2 * count) return false;
  const std::uint8_t spectral_start = data[i + 5 + 2 * count];
  if (spectral_start == 0) return false;
  for (std::size_t c = 0; c < count; ++c) {
    if (!dc_only(data[i + 5 + 2 * c])) return false;
  }
  return true;
}

}  // namespace

std::vector<ByteRange> ranges_without_ac_scans(std::span<const std::uint8_t> data, std::size_t from,
                                               const std::function<bool(int)>& dc_only) {
  std::vector<ByteRange> kept;
  std::size_t begin = std::min(from, data.size());  // start of the range being kept
  std::size_t i = next_marker(data, begin);
  while (i < data.size()) {
    const std::uint8_t code = data[i + 1];
    if (code == kEoi) break;
    if (stands_alone(code)) {
      i = next_marker(data, i + 2);
      continue;
    }
    if (i + 4 > data.size()) break;
    const std::size_t length = std::size_t(data[i + 2]) << 8 | data[i + 3];
    if (length < 2 || i + 2 + length > data.size()) break;
    if (code != kSos) {
      i = next_marker(data, i + 2 + length);  // a table or other segment: may hold 0xFF bytes of its own
      continue;
    }
    const bool drop = is_unneeded_scan(data, i, length, dc_only);
    if (drop && i > begin) kept.push_back({begin, i});
    const std::size_t after = next_marker(data, i + 2 + length);  // past the scan's entropy-coded data
    if (drop) begin = after;
    i = after;
  }
  if (begin < data.size()) kept.push_back({begin, data.size()});
  return kept;
}

RangeSource::RangeSource(std::span<const std::uint8_t> data) : m_data(data), m_ranges{{0, data.size()}} {
  m_mgr.init_source = init_source;
  m_mgr.fill_input_buffer = fill_input_buffer;
  m_mgr.skip_input_data = skip_input_data;
  m_mgr.resync_to_restart = jpeg_resync_to_restart;
  m_mgr.term_source = term_source;
  start_range(0);
}

void RangeSource::attach(j_decompress_ptr cinfo) { cinfo->src = &m_mgr; }

std::size_t RangeSource::position() const {
  // The inserted end marker lies outside the buffer: the position is then its end.
  const auto at = reinterpret_cast<std::uintptr_t>(m_mgr.next_input_byte);
  const auto base = reinterpret_cast<std::uintptr_t>(m_data.data());
  return at >= base && at - base <= m_data.size() ? at - base : m_data.size();
}

void RangeSource::replace_rest(std::vector<ByteRange> ranges) {
  m_ranges = std::move(ranges);
  start_range(0);
}

void RangeSource::start_range(std::size_t index) {
  m_next = index + 1;
  if (index >= m_ranges.size()) {
    m_mgr.next_input_byte = m_data.data() + m_data.size();
    m_mgr.bytes_in_buffer = 0;
    return;
  }
  const ByteRange r = m_ranges[index];
  m_mgr.next_input_byte = m_data.data() + r.begin;
  m_mgr.bytes_in_buffer = r.end - r.begin;
}

boolean RangeSource::fill_input_buffer(j_decompress_ptr cinfo) {
  auto* self = reinterpret_cast<RangeSource*>(cinfo->src);
  while (self->m_next < self->m_ranges.size()) {
    self->start_range(self->m_next);
    if (self->m_mgr.bytes_in_buffer > 0) return TRUE;
  }
  // Past the end: as libjpeg's own sources do, a warning and an EOI marker.
  static const JOCTET kEnd[2] = {kMarker, kEoi};
  WARNMS(cinfo, JWRN_JPEG_EOF);
  self->m_mgr.next_input_byte = kEnd;
  self->m_mgr.bytes_in_buffer = 2;
  return TRUE;
}

void RangeSource::skip_input_data(j_decompress_ptr cinfo, long num_bytes) {
  jpeg_source_mgr* src = cinfo->src;
  if (num_bytes <= 0) return;
  auto left = static_cast<std::size_t>(num_bytes);
  while (left > src->bytes_in_buffer) {
    left -= src->bytes_in_buffer;
    src->bytes_in_buffer = 0;
    (void)fill_input_buffer(cinfo);
  }
  src->next_input_byte += left;
  src->bytes_in_buffer -= left;
}

}  // namespace host::codecs
