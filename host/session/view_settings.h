// How the control shows a folder, as a program keeps and parses it: display and arrange mode, the shown
// fields by name, the thumbnail size, the sort order, colours and the font. Both programs read these from
// their command line or settings file with the parsers here, so the names mean the same everywhere.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "control/show_flags.h"
#include "host/link/sort_order.h"
#include "host/result.h"
#include "platform/core/types.h"

namespace host {

struct FontChoice {
  std::string family;  // a family name fontconfig knows, or one of the classic names
  LONG height = 12;    // character height in pixels
  bool bold = false;
  friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

// The programs' default item font: at 100 percent a cell's text is as wide as the thumbnail (160 pixels),
// and in this face and size the widest date ("12/28/26 10:58:58 PM") and four digits a side
// ("8256x5504x24(RGB)") fit whole, where the control's own bold font cuts them.
inline FontChoice whole_lines_font() { return FontChoice{.family = "DejaVu Sans", .height = 13, .bold = false}; }

inline constexpr int kControlColourCount = 5;  // background, text, selected text, marked, dimmed

struct ViewSettings {
  LONG display_mode = 1;  // 0 to 4
  LONG arrange_mode = 1;  // 0: down the columns, 1: across the rows
  DWORD show_flags = SHOW_THUMBS | SHOW_NAME | SHOW_DIMS;
  LONG size_percent = 100;  // 10 to 500
  SortOrder sort;
  bool date_taken = true;  // entries show and sort by the date a picture was taken, else the file's time
  // Per SetControlColor selector: 0x00BBGGRR, or minus a system colour index; none keeps the control's.
  std::array<std::optional<LONG>, kControlColourCount> colours;
  std::optional<FontChoice> font;  // none: the control's own font
  friend bool operator==(const ViewSettings&, const ViewSettings&) = default;
};

// "name,size,date,dimensions": the field names, each one show-flag bit. The list must not be empty and
// every name must be known; "thumbs" is not a field (thumbnails are asked for separately).
Result<DWORD> parse_show_fields(std::string_view names);
// The text fields set in flags, comma-separated in the order of the names table.
std::string show_field_names(DWORD flags);
// Every field name, comma-separated (for usage texts).
std::string all_show_field_names();

// "name", "date", "size", "dimensions" or "folder", optionally with ":asc" or ":desc".
Result<SortOrder> parse_sort(std::string_view text);
std::string sort_text(SortOrder order);

// "taken" or "modified": which date the entries show.
Result<bool> parse_date_source(std::string_view text);
std::string date_source_text(bool date_taken);

// A number in [low, high] with nothing after it; the message names what.
Result<LONG> parse_bounded(std::string_view text, LONG low, LONG high, std::string_view what);

}  // namespace host
