/*
 * Turns the C library's locale data into separators, digit grouping and date and time pictures.
 * CurrentConventions takes the locale names from the override or else the environment, and calls
 * ReadConventions for a pair not yet cached; that opens the numeric and time categories and hands
 * their formats to the parsers here. The override and the cached results share one mutex. Two more
 * parsers turn different spellings of grouping into the same DigitGrouping.
 */
#include "platform/locale/conventions.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>

namespace platform {
namespace {

// A newlocale object for one category, freed on scope exit; falls back to "C".
class CategoryLocale {
 public:
  CategoryLocale(int mask, const std::string& name) {
    loc_ = newlocale(mask, name.c_str(), static_cast<locale_t>(0));
    installed_ = loc_ != static_cast<locale_t>(0);
    if (!loc_) loc_ = newlocale(mask, "C", static_cast<locale_t>(0));
  }
  ~CategoryLocale() {
    if (loc_) freelocale(loc_);
  }
  CategoryLocale(const CategoryLocale&) = delete;
  CategoryLocale& operator=(const CategoryLocale&) = delete;
  std::string Item(nl_item item) const {
    // The text belongs to the locale object, so it is copied out before freelocale can end it.
    const char* v = loc_ ? nl_langinfo_l(item, loc_) : nullptr;
    return v ? std::string(v) : std::string();
  }
  // False when the named locale is not installed and "C" stands in for it.
  bool Installed() const { return installed_; }

 private:
  locale_t loc_ = static_cast<locale_t>(0);
  bool installed_ = false;
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A separator is one ASCII character other than a blank: the byte of a multi-byte character (the
// Japanese formats put year, month and hour signs there) would make a broken one-byte text.
bool IsSeparatorByte(char c) { return c != ' ' && static_cast<unsigned char>(c) < 0x80; }

// Picture text of one strftime directive; empty for those a short date has no use for.
std::string_view DatePictureOf(char directive, bool unpadded) {
  switch (directive) {
    case 'd': return unpadded ? "d" : "dd";
    case 'e': return "d";
    case 'm': return unpadded ? "M" : "MM";
    case 'y': return "yy";
    case 'Y': return "yyyy";
    case 'D': return "MM/dd/yy";
    case 'F': return "yyyy-MM-dd";
    case 'b':
    case 'h': return "MMM";
    case 'B': return "MMMM";
    case 'a': return "ddd";
    case 'A': return "dddd";
    default: return {};
  }
}

struct TimeStyle {
  bool found = false;
  bool clock24 = true;
  bool leadingZero = true;
  std::string separator;
};

// The first hour directive decides the clock and padding, and the first separator byte after it
// the separator: "%I.%M" gives a 12-hour clock, a leading zero and '.'. Without an hour directive,
// found stays false.
void ReadTimeFormat(std::string_view fmt, const std::string& ampmFormat, TimeStyle& style, int depth) {
  bool afterHour = false;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') {
      if (afterHour && style.separator.empty() && IsSeparatorByte(fmt[i])) style.separator.assign(1, fmt[i]);
      continue;
    }
    while (i + 1 < fmt.size() && std::string_view("-_0^#EO").find(fmt[i + 1]) != std::string_view::npos) ++i;
    if (++i >= fmt.size()) break;
    char d = fmt[i];
    // %r stands for the locale's own 12-hour format, so that is read in its place; depth stops a
    // format that holds %r itself from recursing without end.
    if (d == 'r' && depth == 0) {
      ReadTimeFormat(ampmFormat, ampmFormat, style, 1);
      continue;
    }
    if (std::string_view("HkIlTR").find(d) == std::string_view::npos || style.found) continue;
    style.found = true;
    style.clock24 = d == 'H' || d == 'k' || d == 'T' || d == 'R';
    style.leadingZero = d != 'k' && d != 'l';
    if (d == 'T' || d == 'R') style.separator.assign(1, ':');
    afterHour = true;
  }
}

std::string EnvChain(const char* category) {
  for (const char* name : {"LC_ALL", category, "LANG"}) {
    const char* v = std::getenv(name);
    // A variable set to an empty text counts as unset.
    if (v && *v) return v;
  }
  return "C";
}

struct Cache {
  std::mutex mutex;
  std::optional<std::string> override;
  std::map<std::string, std::shared_ptr<const LocaleConventions>> byName;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

// A final 0 means that the last size repeats: "3;2;0" gives sizes 3 and 2 with repeatLast, "3" a
// single group of 3. Empty text and "0" give no grouping.
DigitGrouping ParseGroupingText(std::string_view text) {
  DigitGrouping g;
  std::vector<int> values;
  while (!text.empty()) {
    std::size_t semi = text.find(';');
    std::string_view part = text.substr(0, semi);
    int v = 0;
    // Characters other than digits are skipped, and the cap at 99 keeps a long run of digits from
    // overflowing int.
    for (char c : part)
      if (c >= '0' && c <= '9') v = std::min(v * 10 + (c - '0'), 99);
    values.push_back(v);
    text = semi == std::string_view::npos ? std::string_view{} : text.substr(semi + 1);
  }
  if (!values.empty() && values.back() == 0) {
    values.pop_back();
    g.repeatLast = true;
  }
  for (int v : values) {
    if (v == 0) break;  // a zero inside the list ends the grouping
    g.sizes.push_back(v);
  }
  if (g.sizes.empty()) g.repeatLast = false;
  return g;
}

// Here each decimal digit is a size and a final 0 has the opposite sense: 32 gives 3 and 2 and
// repeats the last, 30 gives a single group of 3, and 0 gives none.
DigitGrouping GroupingFromNumberFormat(UINT grouping) {
  DigitGrouping g;
  std::string digits = std::to_string(grouping);
  g.repeatLast = digits.back() != '0';
  for (char c : digits) {
    if (c == '0') break;
    g.sizes.push_back(c - '0');
  }
  if (g.sizes.empty()) g.repeatLast = false;
  return g;
}

std::string GroupingTextFromPosix(const char* posixGrouping) {
  std::vector<int> sizes;
  bool repeat = false;
  // Each char is a size; the terminator means the last one repeats, CHAR_MAX or a negative value
  // that grouping stops. {3, 2} becomes "3;2;0", {3, CHAR_MAX} becomes "3".
  for (const char* p = posixGrouping ? posixGrouping : ""; ; ++p) {
    if (*p == '\0') {
      repeat = true;
      break;
    }
    if (*p == CHAR_MAX || *p < 0) break;
    sizes.push_back(*p);
  }
  // glibc spells "groups of three" as {3, 3}: a repeated last size says nothing more.
  if (repeat)
    while (sizes.size() >= 2 && sizes[sizes.size() - 1] == sizes[sizes.size() - 2]) sizes.pop_back();
  if (sizes.empty()) return "0";
  std::string text;
  for (int s : sizes) text += std::to_string(s) + ";";
  if (repeat) return text + "0";
  text.pop_back();
  return text;
}

// The format "%d.%m.%Y" gives the picture "dd.MM.yyyy", separator "." and order 1. The order
// follows the first field's letter: 0 for M, 1 for d, 2 otherwise. Either out pointer may be null.
std::string PictureFromDateFormat(std::string_view fmt, std::string* separator, int* order) {
  std::string picture;
  std::string sep;
  int firstField = -1;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') {
      if (!picture.empty() && sep.empty() && IsSeparatorByte(fmt[i])) sep.assign(1, fmt[i]);
      // Letters are quoted, since a bare one could be read as a field of the picture.
      if (IsAsciiLetter(fmt[i])) {
        picture += '\'';
        picture += fmt[i];
        picture += '\'';
      } else {
        picture += fmt[i];
      }
      continue;
    }
    bool unpadded = false;
    while (i + 1 < fmt.size() && std::string_view("-_0^#EO").find(fmt[i + 1]) != std::string_view::npos)
      unpadded |= fmt[++i] == '-';
    if (++i >= fmt.size()) break;
    std::string_view part = DatePictureOf(fmt[i], unpadded);
    if (part.empty()) continue;
    if (firstField < 0) firstField = part[0] == 'M' ? 0 : part[0] == 'd' ? 1 : 2;
    // A directive such as %D brings its separators along: in "MM/dd/yy" the first character unlike
    // the leading M is '/'. Parts of up to four characters are single fields.
    if (sep.empty() && part.size() > 4) sep.assign(1, part[part.find_first_not_of(part[0])]);
    picture += part;
  }
  if (separator) *separator = sep.empty() ? "/" : sep;
  if (order) *order = firstField < 0 ? 0 : firstField;
  return picture;
}

LocaleConventions ReadConventions(const std::string& posixName) {
  LocaleConventions c;
  CategoryLocale numeric(LC_NUMERIC_MASK, posixName);
  c.decimal = numeric.Item(RADIXCHAR);
  if (c.decimal.empty()) c.decimal.assign(1, '.');
  c.thousand = numeric.Item(THOUSEP);
  c.grouping = GroupingTextFromPosix(numeric.Item(GROUPING).c_str());
  // Without a separator there is nothing to put between groups, so grouping is turned off.
  if (c.thousand.empty()) c.grouping.assign(1, '0');

  CategoryLocale time(LC_TIME_MASK, posixName);
  std::string picture = PictureFromDateFormat(time.Item(D_FMT), &c.dateSeparator, &c.dateOrder);
  if (!picture.empty()) c.shortDate = picture;
  TimeStyle style;
  ReadTimeFormat(time.Item(T_FMT), time.Item(T_FMT_AMPM), style, 0);
  if (style.found) {
    c.clock24 = style.clock24;
    c.hourLeadingZero = style.leadingZero;
  }
  if (!style.separator.empty()) c.timeSeparator = style.separator;
  c.am = time.Item(AM_STR);
  c.pm = time.Item(PM_STR);
  c.regionalTime = time.Installed() && !IsNeutralLocaleName(posixName);
  return c;
}

bool IsNeutralLocaleName(std::string_view name) {
  return name == "C" || name == "POSIX" || name.substr(0, 2) == "C.";
}

bool PosixLocaleAvailable(const std::string& posixName) {
  locale_t loc = newlocale(LC_ALL_MASK, posixName.c_str(), static_cast<locale_t>(0));
  if (!loc) return false;
  freelocale(loc);
  return true;
}

// The names are worked out on every call, so a changed environment or override selects another
// cache entry and old ones need no clearing. The result is const and shared, so a caller may keep
// it after the lock is released.
std::shared_ptr<const LocaleConventions> CurrentConventions() {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  std::string numericName = cache.override ? *cache.override : EnvChain("LC_NUMERIC");
  std::string timeName = cache.override ? *cache.override : EnvChain("LC_TIME");
  std::string key = numericName + '\n' + timeName;
  auto it = cache.byName.find(key);
  if (it != cache.byName.end()) return it->second;
  LocaleConventions c = ReadConventions(numericName);
  // Numbers and dates may follow different locales. A time field added to ReadConventions must be
  // copied here too, or it would keep the numeric locale's value.
  if (timeName != numericName) {
    LocaleConventions t = ReadConventions(timeName);
    c.shortDate = t.shortDate;
    c.dateSeparator = t.dateSeparator;
    c.timeSeparator = t.timeSeparator;
    c.dateOrder = t.dateOrder;
    c.clock24 = t.clock24;
    c.hourLeadingZero = t.hourLeadingZero;
    c.am = t.am;
    c.pm = t.pm;
    c.regionalTime = t.regionalTime;
  }
  auto shared = std::make_shared<const LocaleConventions>(std::move(c));
  cache.byName.emplace(key, shared);
  return shared;
}

// An empty optional brings back the environment. A name that newlocale cannot open is refused,
// leaving the earlier override in force.
bool SetLocaleOverride(std::optional<std::string> posixName) {
  if (posixName && !PosixLocaleAvailable(*posixName)) return false;
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  cache.override = std::move(posixName);
  return true;
}

}  // namespace platform
