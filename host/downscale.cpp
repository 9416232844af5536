/*
 * Shrinks a picture by area averaging in whole-number arithmetic, one source row at a time. The
 * constructor works out once how each source column divides between target columns. push_row()
 * sums a row horizontally, then spreads it over two accumulators, the current target row and the
 * next; when the current one is full, finish_row() turns it into pixels. Rows must therefore come
 * in order, and take() comes last.
 */
#include "host/downscale.h"

#include <algorithm>
#include <utility>

namespace host {

// A non-empty source side keeps at least one target pixel, and a zero side gives zero. With the
// target no larger than the source, a source column touches at most two target columns.
AreaDownscaler::AreaDownscaler(Size source, Size target)
    : m_source(source),
      m_target{std::clamp(target.width, source.width > 0 ? 1 : 0, std::max(source.width, 0)),
               std::clamp(target.height, source.height > 0 ? 1 : 0, std::max(source.height, 0))},
      m_result(m_target.width, m_target.height) {
  const auto sw = std::uint64_t(m_source.width), dw = std::uint64_t(m_target.width);
  m_columns.resize(m_source.width);
  for (std::uint64_t i = 0; i < sw; ++i) {
    // Source column i spans [i*dw, (i+1)*dw), target column j spans [j*sw, (j+1)*sw) in the same units.
    const std::uint64_t begin = i * dw, end = begin + dw;
    // Shrinking 5 columns to 2, source column 2 spans [4, 6) and the border lies at 5, so it gives
    // weight 1 to each target column.
    const std::uint64_t j = begin / sw;
    const std::uint64_t split = std::min(end, (j + 1) * sw);
    m_columns[i] = {static_cast<int>(j), static_cast<std::uint32_t>(split - begin),
                    static_cast<std::uint32_t>(end - split)};
  }
  m_row.assign(std::size_t(m_target.width) * 4, 0);
  m_acc[0].assign(m_row.size(), 0);
  m_acc[1].assign(m_row.size(), 0);
}

void AreaDownscaler::push_row(std::span<const std::uint8_t> bgra) {
  // A row that is too short is dropped without being counted, so the next one takes its place.
  if (complete() || bgra.size() < std::size_t(m_source.width) * 4 || m_target.width == 0) return;
  std::fill(m_row.begin(), m_row.end(), 0);
  const std::uint8_t* p = bgra.data();
  const int last = m_target.width - 1;
  for (const Column& c : m_columns) {
    const std::uint64_t a = p[3];
    const std::uint64_t b = p[0] * a, g = p[1] * a, r = p[2] * a;
    std::uint64_t* o = &m_row[std::size_t(c.out) * 4];
    o[0] += b * c.first, o[1] += g * c.first, o[2] += r * c.first, o[3] += a * c.first;
    // The last target column has no neighbour; this test keeps the writes inside m_row.
    if (c.second != 0 && c.out < last) {
      o[4] += b * c.second, o[5] += g * c.second, o[6] += r * c.second, o[7] += a * c.second;
    }
    p += 4;
  }
  // Source row y spans [y*dh, (y+1)*dh), target row k spans [k*sh, (k+1)*sh).
  const auto sh = std::uint64_t(m_source.height), dh = std::uint64_t(m_target.height);
  const std::uint64_t begin = std::uint64_t(m_rows_in) * dh, end = begin + dh;
  const std::uint64_t split = std::min(end, (std::uint64_t(m_out_row) + 1) * sh);
  const std::uint64_t w_first = split - begin, w_second = end - split;
  for (std::size_t k = 0; k < m_row.size(); ++k) {
    m_acc[0][k] += m_row[k] * w_first;
    m_acc[1][k] += m_row[k] * w_second;
  }
  ++m_rows_in;
  // The swap keeps what this source row already gave to the next target row; the old buffer is
  // cleared to collect the row after that.
  if (end >= (std::uint64_t(m_out_row) + 1) * sh) {
    finish_row(m_out_row);
    ++m_out_row;
    std::swap(m_acc[0], m_acc[1]);
    std::fill(m_acc[1].begin(), m_acc[1].end(), 0);
  }
}

// The weights of one target pixel add up to the source area. Colour sums already carry alpha, so
// they are divided by the alpha sum, with half the divisor added to round. One opaque white and
// one transparent pixel merged into one give colour 255 and alpha (255 + 1) / 2 = 128.
void AreaDownscaler::finish_row(int out_row) {
  if (out_row >= m_target.height) return;
  const std::uint64_t area = std::uint64_t(m_source.width) * std::uint64_t(m_source.height);
  auto out = m_result.row(out_row);
  for (int x = 0; x < m_target.width; ++x) {
    const std::uint64_t* acc = &m_acc[0][std::size_t(x) * 4];
    const std::uint64_t alpha = acc[3];
    std::uint8_t* px = &out[std::size_t(x) * 4];
    for (int ch = 0; ch < 3; ++ch) px[ch] = alpha ? static_cast<std::uint8_t>((acc[ch] + alpha / 2) / alpha) : 0;
    px[3] = static_cast<std::uint8_t>((alpha + area / 2) / area);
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
