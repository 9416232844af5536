/*
 * Converts view settings between text and values: lists of shown fields, the date source and the
 * sort order in both directions, bounded whole numbers from text only. Fields and sort keys go
 * through constant tables that parsing and writing share, so a new row serves both. Parsers hand
 * back an Error with a message for the user when the text does not fit.
 */
#include "host/session/view_settings.h"

#include <charconv>

namespace host {
namespace {

struct FieldName {
  std::string_view name;
  DWORD flag;
};

// The text fields in the order they are listed; a few have a short second name.
constexpr FieldName kFields[] = {
    {"name", SHOW_NAME},         {"size", SHOW_SIZE},         {"date", SHOW_DATE},
    {"dimensions", SHOW_DIMS},   {"resolution", SHOW_RES},    {"keywords", SHOW_KEYWORDS},
    {"annotation", SHOW_ANNOTATION}, {"folder", SHOW_FOLDER}, {"displayname", SHOW_DISPNAME},
    {"bytes", SHOW_BYTES},       {"cellframe", SHOW_CELLFRAME}, {"fitthumbs", SHOW_FITTHUMBS},
};
// Understood when parsing but not written back: "dims" returns from show_field_names() as
// "dimensions".
constexpr FieldName kAliases[] = {{"dims", SHOW_DIMS}, {"res", SHOW_RES}, {"notes", SHOW_ANNOTATION}};

struct SortName {
  std::string_view name;
  SortKey key;
};
constexpr SortName kSortKeys[] = {{"name", SortKey::Name},
                                  {"date", SortKey::Date},
                                  {"size", SortKey::Size},
                                  {"dimensions", SortKey::Dimensions},
                                  {"folder", SortKey::Folder}};

// Matches the exact spelling, case included; callers trim blanks first.
std::optional<DWORD> field_flag(std::string_view name) {
  for (const FieldName& f : kFields) {
    if (f.name == name) return f.flag;
  }
  for (const FieldName& f : kAliases) {
    if (f.name == name) return f.flag;
  }
  return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

Result<DWORD> parse_show_fields(std::string_view names) {
  DWORD flags = 0;
  bool any = false;
  while (true) {
    const auto comma = names.find(',');
    // Without a further comma the count is npos, so substr takes the whole rest and the last name
    // needs no special case.
    const std::string_view name = trimmed(names.substr(0, comma));
    // An empty list, a doubled comma and a trailing one all end here: "name," leaves an empty rest
    // for the second round.
    if (name.empty()) return Error{"Empty field name in the list of fields"};
    const auto flag = field_flag(name);
    if (!flag) return Error{"Unknown field \"" + std::string(name) + "\" (known: " + all_show_field_names() + ")"};
    flags |= *flag;
    any = true;
    if (comma == std::string_view::npos) break;
    names.remove_prefix(comma + 1);
  }
  if (!any) return Error{"No fields named"};
  return flags;
}

// Bits without a row in kFields are dropped. Zero gives an empty string, which parse_show_fields()
// rejects, so that value does not survive a round trip.
std::string show_field_names(DWORD flags) {
  std::string out;
  for (const FieldName& f : kFields) {
    if ((flags & f.flag) == 0) continue;
    if (!out.empty()) out += ',';
    out += f.name;
  }
  return out;
}

std::string all_show_field_names() { return show_field_names(0xFFFFFFFFu); }

Result<bool> parse_date_source(std::string_view text) {
  if (text == "taken") return true;
  if (text == "modified") return false;
  return Error{"Unknown date \"" + std::string(text) + "\" (taken or modified)"};
}

std::string date_source_text(bool date_taken) { return date_taken ? "taken" : "modified"; }

Result<SortOrder> parse_sort(std::string_view text) {
  SortOrder order;
  std::string_view key = text;
  // Without a colon, or with "asc", descending keeps the value SortOrder starts with. "date:" has
  // an empty direction and is an error.
  if (const auto colon = text.find(':'); colon != std::string_view::npos) {
    key = text.substr(0, colon);
    const std::string_view direction = text.substr(colon + 1);
    if (direction == "desc") {
      order.descending = true;
    } else if (direction != "asc") {
      return Error{"Unknown sort direction \"" + std::string(direction) + "\" (asc or desc)"};
    }
  }
  for (const SortName& s : kSortKeys) {
    if (s.name == key) {
      order.key = s.key;
      return order;
    }
  }
  // The keys are spelled out here, so a new row in kSortKeys needs this text changed too.
  return Error{"Unknown sort key \"" + std::string(key) + "\" (name, date, size, dimensions or folder)"};
}

std::string sort_text(SortOrder order) {
  std::string out;
  for (const SortName& s : kSortKeys) {
    if (s.key == order.key) out = s.name;
  }
  return out + (order.descending ? ":desc" : ":asc");
}

Result<LONG> parse_bounded(std::string_view text, LONG low, LONG high, std::string_view what) {
  LONG value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that doesn't fit, so "12px" parses as 12 and only the
  // end check rejects it; a number too big for LONG shows up in ec.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return Error{std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high) + ", not \"" + std::string(text) + "\""};
  }
  return value;
}

}  // namespace host
