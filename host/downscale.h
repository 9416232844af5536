// Area-averaging downscale: every target pixel is the mean of the source area it covers, weighted by how much
// of each source pixel falls inside it. Colour is averaged weighted by alpha so transparent pixels do not
// darken the edges. Rows arrive one at a time, so a decoder never has to hold the whole picture.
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
    int out = 0;               // first target column this source column falls into
    std::uint32_t first = 0;   // its weight there
    std::uint32_t second = 0;  // its weight in the next target column
  };
  void finish_row(int out_row);

  Size m_source;
  Size m_target;
  std::vector<Column> m_columns;
  std::vector<std::uint64_t> m_row;      // current source row summed horizontally: 4 values per target column
  std::vector<std::uint64_t> m_acc[2];   // target rows being accumulated: the current one and the next
  int m_rows_in = 0;
  int m_out_row = 0;
  Bitmap m_result;
};

Bitmap downscale(const Bitmap& source, Size target);

}  // namespace host
