/*
 * Compares names for sorting and turns clicks on column headings into a sort order. The name
 * comparison walks both texts together, handing over to the number comparison whenever both stand
 * at a digit; that helper advances both positions, so the walk resumes after the runs.
 */
#include "host/link/sort_order.h"

#include "control/show_flags.h"

namespace host {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Compares the digit runs starting at a[i] and b[j] by value and moves past them.
int compare_numbers(std::string_view a, std::size_t& i, std::string_view b, std::size_t& j) {
  while (i < a.size() && a[i] == '0' && i + 1 < a.size() && is_digit(a[i + 1])) ++i;
  while (j < b.size() && b[j] == '0' && j + 1 < b.size() && is_digit(b[j + 1])) ++j;
  std::size_t ei = i, ej = j;
  while (ei < a.size() && is_digit(a[ei])) ++ei;
  while (ej < b.size() && is_digit(b[ej])) ++ej;
  int result = 0;
  // Leading zeros are already skipped, so a longer run is the larger number: "10" beats "9" by
  // length. Runs of equal length compare as text, so no run is too long to handle.
  if (ei - i != ej - j) {
    result = ei - i < ej - j ? -1 : 1;
  } else {
    const int c = a.substr(i, ei - i).compare(b.substr(j, ej - j));
    result = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  i = ei;
  j = ej;
  return result;
}

}  // namespace

int natural_compare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (is_digit(a[i]) && is_digit(b[j])) {
      if (const int c = compare_numbers(a, i, b, j); c != 0) return c;
      continue;
    }
    // Unsigned, so that bytes from 0x80 up sort after ASCII whether or not char is signed.
    const unsigned char ca = static_cast<unsigned char>(fold(a[i]));
    const unsigned char cb = static_cast<unsigned char>(fold(b[j]));
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  // Texts such as "IMG01" and "img1" match up to here; only identical bytes give 0.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool sort_key_for_column(DWORD show_flag, SortKey& key) {
  switch (show_flag) {
    case SHOW_NAME: key = SortKey::Name; return true;
    case SHOW_FOLDER: key = SortKey::Folder; return true;
    case SHOW_SIZE: key = SortKey::Size; return true;
    case SHOW_DATE: key = SortKey::Date; return true;
    case SHOW_DIMS: key = SortKey::Dimensions; return true;
    // The key is left untouched for other bits.
    default: return false;
  }
}

SortOrder after_heading_click(SortOrder current, SortKey clicked) {
  if (current.key == clicked) return {clicked, !current.descending};
  return {clicked, false};
}

}  // namespace host
