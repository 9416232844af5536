// The item model of the list box: strings with item data, optional case-insensitive sorting, the
// current selection and the first visible item.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::controls {

// Case-insensitive order of the sorted list box (ASCII letters fold; other bytes compare as bytes).
int CompareNoCase(std::string_view a, std::string_view b);

class ListBoxModel {
 public:
  explicit ListBoxModel(bool sorted = false) : sorted_(sorted) {}

  bool Sorted() const { return sorted_; }
  int Count() const { return static_cast<int>(items_.size()); }

  // Adds a string: in sorted order (after equal ones) or at the end. Returns its index.
  int Add(std::string_view text);
  // Inserts at `index` (-1 = at the end) without sorting. Returns the index or -1 when out of range.
  int Insert(int index, std::string_view text);
  // Removes an item; false when the index is out of range.
  bool Delete(int index);
  void Reset();

  // The item's text, or null when the index is out of range.
  const std::string* Text(int index) const;
  bool SetData(int index, std::uintptr_t data);
  // The item data, or -1 as the classic list box answers for a bad index.
  std::intptr_t Data(int index) const;

  int CurSel() const { return cursel_; }
  // -1 clears the selection; an out-of-range index clears it too and answers false.
  bool SetCurSel(int index);

  int TopIndex() const { return top_; }
  // Keeps the top index within [0, Count() - visible] (and at least 0).
  void SetTopIndex(int index, int visible);
  // Scrolls the least so that `index` is among the `visible` items shown.
  void EnsureVisible(int index, int visible);

  // First item at or after `start` + 1 (wrapping) whose text starts with `prefix` (or equals it
  // with `exact`), ignoring case; -1 when none.
  int Find(std::string_view prefix, int start, bool exact) const;

 private:
  struct Item {
    std::string text;
    std::uintptr_t data = 0;
  };
  void Inserted(int index);

  bool sorted_;
  std::vector<Item> items_;
  int cursel_ = -1;
  int top_ = 0;
};

}  // namespace platform::controls
