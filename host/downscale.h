// Area-averaging downscale: every target pixel is the mean of the source area it covers, weighted by how much
// of each source pixel falls inside it. Colour is averaged weighted by alpha so transparent pixels do not
// darken the edges. Rows arrive one at a time, so a decoder never has to hold the whole picture.
//
// The weights are fixed-point and every target pixel's weights sum to exactly one, so a flat area keeps its
// exact colour. Opaque pictures (nearly all) are summed in 32 bits and need no division; from the first pixel
// that is not opaque on, the sums are alpha-weighted in 64 bits.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/picture.h"

namespace host {

class AreaDownscaler {
 public:
  // The target is clamped to the source size: this never enlarges.
  AreaDownscaler(Size source, Size target);

  Size source() const { return m_source; }
  Size target() const { return m_target; }

  // One source row of source().width BGRA pixels, top to bottom; rows beyond the last are ignored.
  void push_row(std::span<const std::uint8_t> bgra);
  bool complete() const { return m_rows_in >= m_source.height; }

  // The finished bitmap; rows not yet pushed are left transparent black.
  Bitmap take();

 private:
  struct Column {
    std::uint32_t out = 0;     // first target column this source column falls into
    std::uint32_t first = 0;   // its weight there
    std::uint32_t second = 0;  // its weight in the next target column
  };
  void sum_row(const std::uint8_t* bgra, bool weighted);
  void sum_opaque_row(const std::uint8_t* bgra);
  void go_wide();
  template <class T>
  void accumulate(std::vector<T> (&acc)[2]);
  void finish_row(int out_row);

  Size m_source;
  Size m_target;
  std::vector<Column> m_columns;
  std::vector<std::uint32_t> m_row;     // current source row summed horizontally: 4 values per target column, and a spare pixel
  std::vector<std::uint32_t> m_acc[2];  // target rows being accumulated: the current one and the next
  std::vector<std::uint64_t> m_wide[2];  // the same once a pixel was not opaque: colour weighted by alpha
  bool m_is_wide = false;
  bool m_narrow_weights = true;  // every column weight fits in 16 bits (sum_opaque_row)
  int m_rows_in = 0;
  int m_out_row = 0;
  Bitmap m_result;
  unsigned m_column_bits;  // fixed-point bits of the weights across and down
  unsigned m_row_bits;
};

Bitmap downscale(const Bitmap& source, Size target);

}  // namespace host
