/*
 * Formats a plain decimal string by working on its digits as text, so precision is not limited by
 * a numeric type. GetNumberFormat builds a NumberStyle either from the caller's NUMBERFMT or,
 * through LocaleStyle, from the locale items. FormatNumberString then splits, rounds, groups and
 * signs the number, in that order, and CopyLocaleText delivers the result under the usual buffer
 * rules.
 */
#include "platform/locale/number_format.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/last_error.h"

namespace platform {
namespace {

bool AllDigits(std::string_view s) {
  // Empty text passes, which is what lets "5." and ".5" through; FormatNumberString rejects the
  // case where both sides are empty.
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Adds one unit in the last place of digits; returns true when it carries out of the front.
bool Increment(std::string& digits) {
  // "199" becomes "200" and returns false; "99" becomes "00" and returns true. Empty text returns
  // true as well, so a carry passes straight through a fraction of no digits.
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

// Cuts groups from the right, then joins them in reverse. With sizes {3, 2} repeating, "1234567"
// is cut into 567, 34 and 12 and comes out as "12,34,567" for a comma.
std::string Group(const std::string& digits, const DigitGrouping& grouping, const std::string& sep) {
  std::vector<std::string_view> parts;
  std::string_view rest(digits);
  for (std::size_t i = 0; !rest.empty(); ++i) {
    int size = i < grouping.sizes.size() ? grouping.sizes[i]
               : (grouping.repeatLast && !grouping.sizes.empty()) ? grouping.sizes.back()
                                                                   : 0;
    // A size of 0 means no further grouping and takes everything left, which also guarantees that
    // the loop ends.
    std::size_t take = (size <= 0 || static_cast<std::size_t>(size) >= rest.size()) ? rest.size()
                                                                                     : static_cast<std::size_t>(size);
    parts.push_back(rest.substr(rest.size() - take));
    rest.remove_suffix(take);
  }
  std::string out;
  for (std::size_t i = parts.size(); i-- > 0;) {
    out += parts[i];
    if (i > 0) out += sep;
  }
  return out;
}

// Order 1, the plain leading minus, is the default branch.
std::string WithSign(const std::string& number, int order) {
  switch (order) {
    case 0: return "(" + number + ")";
    case 2: return "- " + number;
    case 3: return number + "-";
    case 4: return number + " -";
    default: return "-" + number;
  }
}

int IntItem(LCID locale, LCTYPE item, int fallback) {
  std::optional<std::string> v = LocaleInfoText(locale, item);
  return v && !v->empty() ? std::atoi(v->c_str()) : fallback;
}

NumberStyle LocaleStyle(LCID locale, DWORD flags) {
  // Just this bit is passed on, and it is joined to each item so that the whole style either
  // honours or ignores the user's values.
  LCTYPE mod = flags & LOCALE_NOUSEROVERRIDE;
  NumberStyle st;
  st.digits = std::clamp(IntItem(locale, LOCALE_IDIGITS | mod, 2), 0, 9);
  st.leadingZero = IntItem(locale, LOCALE_ILZERO | mod, 1) != 0;
  st.grouping = ParseGroupingText(LocaleInfoText(locale, LOCALE_SGROUPING | mod).value_or("0"));
  st.decimal = LocaleInfoText(locale, LOCALE_SDECIMAL | mod).value_or(".");
  st.thousand = LocaleInfoText(locale, LOCALE_STHOUSAND | mod).value_or("");
  st.negativeOrder = std::clamp(IntItem(locale, LOCALE_INEGNUMBER | mod, 1), 0, 4);
  return st;
}

}  // namespace

// With two digits, groups of three and order 1, "-1234.567" becomes "-1,234.57". Exponents, a plus
// sign, blanks and separators in the input give nullopt.
std::optional<std::string> FormatNumberString(std::string_view value, const NumberStyle& style) {
  bool negative = !value.empty() && value.front() == '-';
  if (negative) value.remove_prefix(1);
  std::size_t dot = value.find('.');
  std::string_view intPart = value.substr(0, dot);
  std::string_view fracPart = dot == std::string_view::npos ? std::string_view{} : value.substr(dot + 1);
  if ((intPart.empty() && fracPart.empty()) || !AllDigits(intPart) || !AllDigits(fracPart)) return std::nullopt;

  // Leading zeros are dropped, so "007" becomes "7" and "0" becomes empty; an empty whole part
  // means zero in the steps below.
  std::string whole(intPart.substr(std::min(intPart.find_first_not_of('0'), intPart.size())));
  std::string frac(fracPart);
  std::size_t digits = static_cast<std::size_t>(std::clamp(style.digits, 0, 9));
  if (frac.size() > digits) {
    // The sign is already off, so a half rounds away from zero for negative numbers too.
    bool up = frac[digits] >= '5';
    frac.resize(digits);
    // The whole part is touched only if the fraction carries. "9.999" at two digits turns into
    // "00" and "0", and the inserted 1 makes "10.00".
    if (up && Increment(frac) && Increment(whole)) whole.insert(whole.begin(), '1');
  }
  frac.resize(digits, '0');
  // Must follow the rounding, so that "-0.001" at two digits loses its sign, and precede the next
  // line, which makes an empty whole part "0".
  if (whole.empty() && frac.find_first_not_of('0') == std::string::npos) negative = false;  // no "-0"
  // Without a leading zero "0.5" gives ".50", but with no decimals the zero is needed or nothing
  // would be printed.
  if (whole.empty() && (style.leadingZero || digits == 0)) whole.assign(1, '0');

  std::string number = Group(whole, style.grouping, style.thousand);
  if (digits > 0) number += style.decimal + frac;
  return negative ? WithSign(number, style.negativeOrder) : number;
}

}  // namespace platform

int GetNumberFormat(LCID locale, DWORD flags, LPCSTR value, const NUMBERFMT* format, LPSTR buf, int size) {
  if (size < 0 || (size > 0 && !buf) || !value ||
      (locale != LOCALE_NEUTRAL && locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT &&
       locale != LOCALE_INVARIANT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  platform::NumberStyle style;
  if (format) {
    // A caller's format replaces the locale's settings entirely, so no flag is accepted beside it.
    if (flags != 0) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    // The separators are assigned to std::string below, which must not be given a null pointer.
    if (format->NumDigits > 9 || format->NegativeOrder > 4 || !format->lpDecimalSep || !format->lpThousandSep) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    style.digits = static_cast<int>(format->NumDigits);
    style.leadingZero = format->LeadingZero != 0;
    style.grouping = platform::GroupingFromNumberFormat(format->Grouping);
    style.decimal = format->lpDecimalSep;
    style.thousand = format->lpThousandSep;
    style.negativeOrder = static_cast<int>(format->NegativeOrder);
  } else {
    if (flags & ~LOCALE_NOUSEROVERRIDE) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    style = platform::LocaleStyle(locale, flags);
  }
  std::optional<std::string> text = platform::FormatNumberString(value, style);
  if (!text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return platform::CopyLocaleText(*text, buf, size);
}
