// A list that grows at its end in blocks of a fixed number of elements, each allocated once and never
// moved: pointers to the elements stay good as the list grows, as in a std::deque, and growing never copies
// what is there. (A deque of elements over 512 bytes holds one per allocation and copies its map of them as
// it doubles: the folder entries' map at 10^6 entries is 8 MB, copied into 16 MB new in one insertion.)
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace host {

template <class T, std::size_t kBlock = 256>
class ChunkedList {
 public:
  ChunkedList() = default;
  ChunkedList(ChunkedList&& other) noexcept
      : m_blocks(std::move(other.m_blocks)), m_size(std::exchange(other.m_size, 0)) {}
  ChunkedList& operator=(ChunkedList&& other) noexcept {
    m_blocks = std::move(other.m_blocks);
    m_size = std::exchange(other.m_size, 0);
    other.m_blocks.clear();
    return *this;
  }

  // A new element, default-made, at the end.
  T& emplace_back() {
    if (m_size == m_blocks.size() * kBlock) m_blocks.push_back(std::make_unique<T[]>(kBlock));
    T& added = (*this)[m_size];
    ++m_size;
    return added;
  }
  T& operator[](std::size_t i) { return m_blocks[i / kBlock][i % kBlock]; }
  const T& operator[](std::size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // Drops every element and block; the next element is made anew.
  void clear() {
    m_blocks.clear();
    m_size = 0;
  }

 private:
  std::vector<std::unique_ptr<T[]>> m_blocks;
  std::size_t m_size = 0;
};

}  // namespace host
