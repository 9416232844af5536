// A list of rectangles that keeps up to kInline of them inside the object and only goes to the
// heap for more: most regions are one rectangle, and building one must not allocate.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/core/types.h"

namespace platform {

class RectList {
 public:
  static constexpr size_t kInline = 4;

  // The rectangles live in heap_ when it holds any, else in the first inlineCount_ of inline_.
  // A moved-from list is empty or keeps its inline rectangles: valid either way.
  std::span<const RECT> View() const {
    if (!heap_.empty()) return heap_;
    return {inline_.data(), inlineCount_};
  }
  std::span<RECT> View() {
    if (!heap_.empty()) return heap_;
    return {inline_.data(), inlineCount_};
  }
  size_t size() const { return View().size(); }
  bool empty() const { return heap_.empty() && inlineCount_ == 0; }
  bool OnHeap() const { return !heap_.empty(); }

  // Keeps the heap's capacity for the next large result.
  void clear() {
    heap_.clear();
    inlineCount_ = 0;
  }

  void push_back(const RECT& r) {
    if (heap_.empty() && inlineCount_ < kInline) {
      inline_[inlineCount_++] = r;
      return;
    }
    if (heap_.empty()) {
      heap_.assign(inline_.begin(), inline_.begin() + inlineCount_);
      inlineCount_ = 0;
    }
    heap_.push_back(r);
  }

  // rects must not be this list's own storage.
  void assign(std::span<const RECT> rects) {
    if (rects.size() <= kInline) {
      heap_.clear();
      std::copy(rects.begin(), rects.end(), inline_.begin());
      inlineCount_ = rects.size();
    } else {
      heap_.assign(rects.begin(), rects.end());
      inlineCount_ = 0;
    }
  }

  friend bool operator==(const RectList& a, const RectList& b) {
    return std::ranges::equal(a.View(), b.View());
  }

 private:
  std::array<RECT, kInline> inline_{};
  size_t inlineCount_ = 0;
  std::vector<RECT> heap_;
};

}  // namespace platform
