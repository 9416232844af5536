// The number and date conventions of a POSIX locale, turned into the terms of the classic locale
// calls: separators, the grouping in its "3;0" form, the short-date picture and the clock.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace platform {

struct LocaleConventions {
  std::string decimal = ".";
  std::string thousand;         // empty: no separator
  std::string grouping = "0";   // "3;0": groups of three; "3;2;0": three, then twos; "0": none
  std::string shortDate = "MM/dd/yy";
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  int dateOrder = 0;            // order of the short date: 0 month-day-year, 1 day-month-year, 2 year-month-day
  bool clock24 = true;
  bool hourLeadingZero = true;
  std::string am;
  std::string pm;
  // The date and time values come from a locale the user chose (installed, neither "C" nor
  // "POSIX"); the neutral locales leave the classic defaults in force.
  bool regionalTime = false;
};

// Digit groups counted from the decimal separator leftwards; the last size repeats when
// repeatLast is set, else the digits beyond the listed groups stay together.
struct DigitGrouping {
  std::vector<int> sizes;
  bool repeatLast = false;
  friend bool operator==(const DigitGrouping&, const DigitGrouping&) = default;
};

// "3;0" (a trailing 0 means: repeat the last group), "3;2;0", "3" (one group, then none), "0".
DigitGrouping ParseGroupingText(std::string_view text);
// NUMBERFMT.Grouping: decimal digits, most significant first; the last group repeats unless the
// last digit is 0 (3 = "3;0", 32 = "3;2;0", 30 = "3", 0 = none).
DigitGrouping GroupingFromNumberFormat(UINT grouping);
// The POSIX grouping string of LC_NUMERIC (each byte a group size, CHAR_MAX ends grouping, the
// terminating NUL repeats the last size), as classic grouping text.
std::string GroupingTextFromPosix(const char* posixGrouping);
// A strftime date format (D_FMT) as a short-date picture ("%m/%d/%Y" gives "MM/dd/yyyy").
std::string PictureFromDateFormat(std::string_view dateFormat, std::string* separator, int* order);

// Conventions of a POSIX locale by name ("" is the environment's, as newlocale reads it). A
// category whose locale is not installed falls back to "C".
LocaleConventions ReadConventions(const std::string& posixName);
bool PosixLocaleAvailable(const std::string& posixName);
// "C", "POSIX" and "C.UTF-8": locales that stand for no regional choice.
bool IsNeutralLocaleName(std::string_view name);

// Conventions for LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT: those of the override when one
// is set, else of the environment (LC_ALL, LC_NUMERIC / LC_TIME, LANG), cached per locale name.
std::shared_ptr<const LocaleConventions> CurrentConventions();
// Makes the default locales read a given POSIX locale instead of the environment's; nullopt
// goes back to the environment. Returns false, changing nothing, when the locale is not installed.
bool SetLocaleOverride(std::optional<std::string> posixName);

}  // namespace platform
