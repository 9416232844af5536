// GetNumberFormat: a number string formatted with a locale's (or the caller's) decimal separator,
// digit grouping, leading zero, number of decimals and order of the negative sign.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/types.h"
#include "platform/locale/conventions.h"
#include "platform/locale/locale_info.h"

struct NUMBERFMT {
  UINT NumDigits = 0;        // decimals after the separator, 0 to 9
  UINT LeadingZero = 0;      // nonzero: "0.5", zero: ".5"
  UINT Grouping = 0;         // 0 none; 3 groups of three; 32 three, then twos; 30 one group of three
  LPSTR lpDecimalSep = nullptr;
  LPSTR lpThousandSep = nullptr;
  UINT NegativeOrder = 0;    // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
};

// value: an optional '-', digits and at most one '.' with digits, nothing else. Rounds half up to
// the number of decimals. Returns the characters written including the NUL, or with size 0 the
// room needed. Fails with 0 and ERROR_INVALID_PARAMETER (a malformed value or format, an unknown
// locale), ERROR_INVALID_FLAGS (flags other than LOCALE_NOUSEROVERRIDE, or any flag with a
// format), ERROR_INSUFFICIENT_BUFFER (the buffer then holds the empty text).
int GetNumberFormat(LCID locale, DWORD flags, LPCSTR value, const NUMBERFMT* format, LPSTR buf, int size);

namespace platform {
struct NumberStyle {
  int digits = 2;
  bool leadingZero = true;
  DigitGrouping grouping{{3}, true};
  std::string decimal = ".";
  std::string thousand = ",";
  int negativeOrder = 1;
};
// The formatted text, or nullopt when value is not a number string.
std::optional<std::string> FormatNumberString(std::string_view value, const NumberStyle& style);
}  // namespace platform
