/*
 * Keeps the items in one vector in display order, with the selection and the first visible row
 * stored as plain indexes into it. Insertions and deletions therefore correct the selection index
 * so that it stays on the same item. The number of visible rows is not known here: callers pass it
 * to SetTopIndex and EnsureVisible, and need to clamp the top index again after the contents
 * change.
 */
#include "platform/controls/listbox_model.h"

#include <algorithm>

namespace platform::controls {

namespace {
// Works on unsigned values so that bytes from 0x80 up sort after ASCII even where char is signed.
unsigned char Fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // With an equal common part the shorter text comes first: "abc" sorts before "ABCD".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void ListBoxModel::Inserted(int index) {
  // A selection of 2 becomes 3 after an insertion at 0, 1 or 2; -1 stays, as index is never
  // negative here.
  if (cursel_ >= index) ++cursel_;
}

int ListBoxModel::Add(std::string_view text) {
  if (!sorted_) return Insert(-1, text);
  // The binary search needs the items to be in CompareNoCase order already. Adding "pear" to
  // apple, Pear, plum gives index 2.
  auto it = std::upper_bound(items_.begin(), items_.end(), text,
                             [](std::string_view t, const Item& item) { return CompareNoCase(t, item.text) < 0; });
  // Taken before the insertion, which invalidates the iterator.
  const int index = static_cast<int>(it - items_.begin());
  items_.insert(it, Item{std::string(text), 0});
  Inserted(index);
  return index;
}

int ListBoxModel::Insert(int index, std::string_view text) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  items_.insert(items_.begin() + index, Item{std::string(text), 0});
  Inserted(index);
  return index;
}

bool ListBoxModel::Delete(int index) {
  if (index < 0 || index >= Count()) return false;
  items_.erase(items_.begin() + index);
  if (cursel_ == index) cursel_ = -1;
  else if (cursel_ > index) --cursel_;
  // Just keeps the top index on an existing item; the tighter limit needs the visible count.
  if (top_ >= Count()) top_ = std::max(0, Count() - 1);
  return true;
}

void ListBoxModel::Reset() {
  items_.clear();
  cursel_ = -1;
  top_ = 0;
}

// The pointer goes into the vector, so it lasts only until items are next added or removed.
const std::string* ListBoxModel::Text(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &items_[static_cast<std::size_t>(index)].text;
}

bool ListBoxModel::SetData(int index, std::uintptr_t data) {
  if (index < 0 || index >= Count()) return false;
  items_[static_cast<std::size_t>(index)].data = data;
  return true;
}

std::intptr_t ListBoxModel::Data(int index) const {
  if (index < 0 || index >= Count()) return -1;
  return static_cast<std::intptr_t>(items_[static_cast<std::size_t>(index)].data);
}

bool ListBoxModel::SetCurSel(int index) {
  if (index < -1 || index >= Count()) {
    cursel_ = -1;
    return false;
  }
  cursel_ = index;
  return true;
}

void ListBoxModel::SetTopIndex(int index, int visible) {
  const int last = std::max(0, Count() - std::max(1, visible));
  top_ = std::clamp(index, 0, last);
}

void ListBoxModel::EnsureVisible(int index, int visible) {
  if (index < 0 || index >= Count()) return;
  visible = std::max(1, visible);
  if (index < top_) top_ = index;
  else if (index >= top_ + visible) top_ = index - visible + 1;
}

int ListBoxModel::Find(std::string_view prefix, int start, bool exact) const {
  const int n = Count();
  if (n == 0) return -1;
  if (start < -1 || start >= n) start = -1;
  // The start item itself is tried last: with 5 items and start 3 the order is 4, 0, 1, 2, 3. A
  // start of -1 begins at 0.
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    const std::string& t = items_[static_cast<std::size_t>(i)].text;
    if (exact ? CompareNoCase(t, prefix) == 0
              : (t.size() >= prefix.size() && CompareNoCase(std::string_view(t).substr(0, prefix.size()), prefix) == 0))
      return i;
  }
  return -1;
}

}  // namespace platform::controls
