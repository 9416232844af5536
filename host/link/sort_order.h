// The order the user chose for the entries: a key and a direction, and the comparisons behind it.
#pragma once

#include <string_view>

#include "platform/core/types.h"

namespace host {

enum class SortKey { Name, Date, Size, Dimensions, Folder };

struct SortOrder {
  SortKey key = SortKey::Name;
  bool descending = false;
  friend bool operator==(const SortOrder&, const SortOrder&) = default;
};

// Names as people read them: runs of digits compare by their value ("img2" before "img10"), letters without
// regard to ASCII case; texts equal that way are ordered by their bytes, so the order is total.
int natural_compare(std::string_view a, std::string_view b);

// The key of a column heading's show-flag bit (name, folder, size, date, dimensions); false for other bits.
bool sort_key_for_column(DWORD show_flag, SortKey& key);

// A heading clicked: the same key again turns the direction round, another key sorts ascending by it.
SortOrder after_heading_click(SortOrder current, SortKey clicked);

}  // namespace host
