/*
 * Prints a whole number as plain digits, then has the locale API group them. FormatNumber collects
 * the user's separators and grouping and hands both text and format to FormatNumberText, which
 * writes the one shared buffer. A caller that needs two results must copy the first before asking
 * for the second.
 */
#include "text/number_format.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/text_buffer.h"

namespace {

char s_szNumber[50];  // the module-wide result of FormatNumber

UINT LocaleInt(LCTYPE type) {
  char buf[16] = {};
  if (GetLocaleInfo(LOCALE_USER_DEFAULT, type, buf, sizeof buf) == 0) return 0;
  return static_cast<UINT>(std::atoi(buf));  // "3;0" counts as 3
}

// A separator in its 6-byte buffer; empty when the locale cannot give one that fits.
void LocaleText(LCTYPE type, char (&buf)[6]) {
  if (GetLocaleInfo(LOCALE_USER_DEFAULT, type, buf, sizeof buf) == 0) buf[0] = '\0';
  buf[sizeof buf - 1] = '\0';
}

}  // namespace

LPCSTR FormatNumber(LONG lValue, BOOL bSigned) {
  // The longest text, "-2147483648", takes 12 bytes with its NUL.
  char szValue[16];
  if (bSigned) {
    std::snprintf(szValue, sizeof szValue, "%d", lValue);
  } else {
    // The same bits read as unsigned: -1 gives "4294967295".
    std::snprintf(szValue, sizeof szValue, "%u", static_cast<DWORD>(lValue));
  }

  char szDecimal[6];
  char szThousand[6];
  LocaleText(LOCALE_SDECIMAL, szDecimal);
  LocaleText(LOCALE_STHOUSAND, szThousand);
  NUMBERFMT fmt{};
  fmt.NumDigits = 0;
  fmt.LeadingZero = LocaleInt(LOCALE_ILZERO);
  fmt.Grouping = LocaleInt(LOCALE_SGROUPING);
  fmt.lpDecimalSep = szDecimal;
  fmt.lpThousandSep = szThousand;
  fmt.NegativeOrder = LocaleInt(LOCALE_INEGNUMBER);

  return FormatNumberText(szValue, fmt);
}

LPCSTR FormatNumberText(LPCSTR lpszValue, const NUMBERFMT& fmt) {
  if (GetNumberFormat(LOCALE_USER_DEFAULT, 0, lpszValue, &fmt, s_szNumber, sizeof s_szNumber) == 0) {
    mosaro::CopyText(s_szNumber, lpszValue ? lpszValue : "");
  }
  return s_szNumber;
}
