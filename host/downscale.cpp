#include "host/downscale.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {
namespace {

// The weights of one target pixel sum to 2^column_bits across and 2^row_bits down, 2^24 in all, so an opaque
// sum (255 * 2^24 at most) fits in 32 bits, and so does a row of alpha-weighted colour (255 * 255 * 2^16 at
// most). Each axis gets eight bits more than its reduction needs, so every source pixel's weight is exact to
// well under one percent.
constexpr unsigned kTotalBits = 24;
constexpr unsigned kMaxAxisBits = 16;

unsigned bits_needed(int source, int target) {
  const unsigned ratio = target > 0 ? unsigned((source + target - 1) / target) : 1;
  unsigned bits = 8;
  while ((1u << (bits - 8)) < ratio && bits < kMaxAxisBits) ++bits;
  return bits;
}

// Across first, the rest down; when both need more than there is, each gives up half the difference.
unsigned column_bits(Size source, Size target) {
  const unsigned x = bits_needed(source.width, target.width), y = bits_needed(source.height, target.height);
  if (x + y <= kTotalBits) return x;
  const unsigned excess = x + y - kTotalBits;
  return std::clamp(x - (excess + 1) / 2, kTotalBits - kMaxAxisBits, kMaxAxisBits);
}

// The fixed-point weight of the part [0, u) of a target span `span` units long. The weight of a source
// pixel is the difference of two of these, so the weights within one target pixel add up to exactly
// 1 << bits.
std::uint32_t fixed(std::uint64_t u, std::uint64_t span, unsigned bits) {
  return static_cast<std::uint32_t>(((u << bits) + span / 2) / span);
}

struct Split {
  std::uint32_t out, first, second;
};

// Source pixel i of n spans [i*m, (i+1)*m) in units where each of the m target pixels spans n units.
Split split(std::uint64_t i, std::uint64_t n, std::uint64_t m, unsigned bits) {
  const std::uint64_t begin = i * m, end = begin + m;
  const std::uint64_t j = begin / n;
  const std::uint64_t base = j * n;
  const std::uint64_t boundary = std::min(end, base + n);
  const std::uint32_t first = fixed(boundary - base, n, bits) - fixed(begin - base, n, bits);
  const std::uint32_t second = end > boundary ? fixed(end - boundary, n, bits) : 0;
  return {static_cast<std::uint32_t>(j), first, second};
}

}  // namespace

AreaDownscaler::AreaDownscaler(Size source, Size target)
    : m_source(source),
      m_target{std::clamp(target.width, source.width > 0 ? 1 : 0, std::max(source.width, 0)),
               std::clamp(target.height, source.height > 0 ? 1 : 0, std::max(source.height, 0))},
      m_result(m_target.width, m_target.height),
      m_column_bits(column_bits(m_source, m_target)),
      m_row_bits(kTotalBits - m_column_bits) {
  const auto sw = std::uint64_t(std::max(m_source.width, 0)), dw = std::uint64_t(m_target.width);
  m_columns.resize(sw);
  for (std::uint64_t i = 0; i < sw; ++i) {
    const Split s = split(i, sw, dw, m_column_bits);
    m_columns[i] = {s.out, s.first, s.out + 1 < dw ? s.second : 0};
  }
  for (const Column& c : m_columns) m_narrow_weights = m_narrow_weights && c.first <= 0xFFFF && c.second <= 0xFFFF;
  const std::size_t values = std::size_t(m_target.width) * 4;
  m_row.assign(values + 4, 0);  // and a spare pixel past the end (sum_opaque_row)
  m_acc[0].assign(values, 0);
  m_acc[1].assign(values, 0);
}

// One source row summed horizontally into m_row; weighted: colour times alpha (the wide sums), else the colour
// as it is (every pixel opaque).
void AreaDownscaler::sum_row(const std::uint8_t* bgra, bool weighted) {
  std::fill(m_row.begin(), m_row.end(), 0);
#if defined(__SSE2__)
  if (!weighted && m_narrow_weights) return sum_opaque_row(bgra);
#endif
  const std::uint8_t* p = bgra;
  std::uint32_t* row = m_row.data();
  for (const Column& c : m_columns) {
    std::uint32_t b = p[0], g = p[1], r = p[2];
    const std::uint32_t a = p[3];
    if (weighted) b *= a, g *= a, r *= a;
    std::uint32_t* o = row + std::size_t(c.out) * 4;
    o[0] += b * c.first, o[1] += g * c.first, o[2] += r * c.first, o[3] += a * c.first;
    if (c.second != 0) o[4] += b * c.second, o[5] += g * c.second, o[6] += r * c.second, o[7] += a * c.second;
    p += 4;
  }
}

#if defined(__SSE2__)
// The same sums four channels at a time: a pixel's four bytes times its two 16-bit weights are eight 32-bit
// products (low and high halves of 16-bit multiplies), added to its two target pixels. Exactly the scalar
// sums; the last column's second weight is zero and lands in the row's spare pixel.
void AreaDownscaler::sum_opaque_row(const std::uint8_t* p) {
  const __m128i zero = _mm_setzero_si128();
  std::uint32_t* row = m_row.data();
  for (const Column& c : m_columns) {
    std::int32_t pixel;
    std::memcpy(&pixel, p, 4);
    const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(pixel), zero);  // b g r a as 16 bits
    const __m128i both = _mm_unpacklo_epi64(bytes, bytes);
    const __m128i weights = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(c.first)),
                                               _mm_set1_epi16(static_cast<short>(c.second)));
    const __m128i lo = _mm_mullo_epi16(both, weights), hi = _mm_mulhi_epu16(both, weights);
    auto* o = reinterpret_cast<__m128i*>(row + std::size_t(c.out) * 4);
    _mm_storeu_si128(o, _mm_add_epi32(_mm_loadu_si128(o), _mm_unpacklo_epi16(lo, hi)));
    _mm_storeu_si128(o + 1, _mm_add_epi32(_mm_loadu_si128(o + 1), _mm_unpackhi_epi16(lo, hi)));
    p += 4;
  }
}
#endif

// The rows summed so far as opaque become alpha-weighted: their colour times 255.
void AreaDownscaler::go_wide() {
  for (int k = 0; k < 2; ++k) {
    m_wide[k].resize(m_acc[k].size());
    for (std::size_t i = 0; i < m_acc[k].size(); ++i) {
      m_wide[k][i] = (i % 4 == 3) ? m_acc[k][i] : std::uint64_t(m_acc[k][i]) * 255;
    }
    m_acc[k] = {};
  }
  m_is_wide = true;
}

template <class T>
void AreaDownscaler::accumulate(std::vector<T> (&acc)[2]) {
  const Split s = split(std::uint64_t(m_rows_in), std::uint64_t(m_source.height), std::uint64_t(m_target.height),
                        m_row_bits);
  const std::size_t n = std::size_t(m_target.width) * 4;
  const std::uint32_t* row = m_row.data();
  T* acc0 = acc[0].data();
  T* acc1 = acc[1].data();
  for (std::size_t k = 0; k < n; ++k) acc0[k] += T(row[k]) * s.first;
  if (s.second != 0) {
    for (std::size_t k = 0; k < n; ++k) acc1[k] += T(row[k]) * s.second;
  }
}

void AreaDownscaler::push_row(std::span<const std::uint8_t> bgra) {
  if (complete() || bgra.size() < std::size_t(m_source.width) * 4 || m_target.width == 0) return;
  if (!m_is_wide) {
    std::uint32_t all_alpha = 255;
    for (std::size_t i = 3; i < std::size_t(m_source.width) * 4; i += 4) all_alpha &= bgra[i];
    if (all_alpha != 255) go_wide();
  }
  sum_row(bgra.data(), m_is_wide);
  if (m_is_wide) {
    accumulate(m_wide);
  } else {
    accumulate(m_acc);
  }
  ++m_rows_in;
  // The target row is done once a source row reaches its end.
  const std::uint64_t end = std::uint64_t(m_rows_in) * std::uint64_t(m_target.height);
  if (end >= (std::uint64_t(m_out_row) + 1) * std::uint64_t(m_source.height)) {
    finish_row(m_out_row);
    ++m_out_row;
    if (m_is_wide) {
      std::swap(m_wide[0], m_wide[1]);
      std::fill(m_wide[1].begin(), m_wide[1].end(), 0);
    } else {
      std::swap(m_acc[0], m_acc[1]);
      std::fill(m_acc[1].begin(), m_acc[1].end(), 0);
    }
  }
}

void AreaDownscaler::finish_row(int out_row) {
  if (out_row >= m_target.height) return;
  constexpr std::uint32_t half = 1u << (kTotalBits - 1);
  std::uint8_t* px = m_result.row(out_row).data();
  if (!m_is_wide) {
    const std::uint32_t* acc = m_acc[0].data();
    for (int x = 0; x < m_target.width; ++x, acc += 4, px += 4) {
      for (int ch = 0; ch < 3; ++ch) px[ch] = static_cast<std::uint8_t>((acc[ch] + half) >> kTotalBits);
      px[3] = 255;
    }
    return;
  }
  const std::uint64_t* acc = m_wide[0].data();
  for (int x = 0; x < m_target.width; ++x, acc += 4, px += 4) {
    const std::uint64_t alpha = acc[3];  // the sum of alpha times weight; colours are that times colour
    for (int ch = 0; ch < 3; ++ch) {
      px[ch] = alpha ? static_cast<std::uint8_t>(std::min<std::uint64_t>((acc[ch] + alpha / 2) / alpha, 255)) : 0;
    }
    px[3] = static_cast<std::uint8_t>((alpha + half) >> kTotalBits);
  }
}

// Moves the bitmap out, so call it once, after the last row.
Bitmap AreaDownscaler::take() { return std::move(m_result); }

Bitmap downscale(const Bitmap& source, Size target) {
  AreaDownscaler scaler({source.width(), source.height()}, target);
  for (int y = 0; y < source.height(); ++y) scaler.push_row(source.row(y));
  return scaler.take();
}

}  // namespace host
