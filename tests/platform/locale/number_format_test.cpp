/*
 * Checks how GetNumberFormat turns a plain decimal string into grouped, rounded and signed text.
 * Format makes the call and folds a failure into a string with the error code, so results and
 * errors are compared in the same way. FormatLikeTheControl builds a NUMBERFMT from the current
 * locale items first, so ScopedLocale must be in place before it runs. Other tests pass a
 * hand-made format, or null to take everything from the locale.
 */
#include "platform/locale/number_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "locale_fixture.h"
#include "platform/core/last_error.h"

namespace {

using mosaro_test::kUsLocale;
using mosaro_test::ScopedLocale;

std::string Format(const char* value, const NUMBERFMT* fmt, DWORD flags = 0) {
  std::array<char, 128> buf{};
  int n = GetNumberFormat(LOCALE_USER_DEFAULT, flags, value, fmt, buf.data(), static_cast<int>(buf.size()));
  // The error code is read at once, before another call can replace it.
  if (n == 0) return "<fail " + std::to_string(GetLastError()) + ">";
  EXPECT_EQ(n, static_cast<int>(std::strlen(buf.data())) + 1);
  return buf.data();
}

// The number format the control fills from the user's locale: no decimals, the leading number of
// the grouping, separators read into six-byte buffers.
std::string FormatLikeTheControl(const char* digits) {
  char dec[6] = {}, thou[6] = {}, text[16] = {};
  NUMBERFMT nf;
  nf.NumDigits = 0;
  GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_ILZERO, text, sizeof text);
  nf.LeadingZero = static_cast<UINT>(std::atoi(text));
  GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, text, sizeof text);
  // atoi stops at the first semicolon, so "3;0" gives 3, which the number form treats as repeating
  // threes. "3;2;0" would give 3 as well and lose the second size.
  nf.Grouping = static_cast<UINT>(std::atoi(text));
  GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, dec, sizeof dec);
  GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thou, sizeof thou);
  // The format points into dec and thou, so both must stay alive until Format returns.
  nf.lpDecimalSep = dec;
  nf.lpThousandSep = thou;
  GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER, text, sizeof text);
  nf.NegativeOrder = static_cast<UINT>(std::atoi(text));
  return Format(digits, &nf);
}

TEST(NumberFormat, ByteCountsInTheCAndUsLocales) {
  {
    // This scope has to close before the US one opens, because its destructor removes whatever
    // override is then set.
    ScopedLocale c("C");
    EXPECT_EQ(FormatLikeTheControl("1234567"), "1234567");
    EXPECT_EQ(FormatLikeTheControl("0"), "0");
  }
  ScopedLocale us(kUsLocale);
  MOSARO_REQUIRE_LOCALE(us);
  EXPECT_EQ(FormatLikeTheControl("1234567"), "1,234,567");
  EXPECT_EQ(FormatLikeTheControl("4294967295"), "4,294,967,295");
  EXPECT_EQ(FormatLikeTheControl("999"), "999");
  EXPECT_EQ(FormatLikeTheControl("1000"), "1,000");
  // The minus sign takes no part in the grouping, so no separator follows it.
  EXPECT_EQ(FormatLikeTheControl("-2147483648"), "-2,147,483,648");
}

TEST(NumberFormat, LocaleDefaultsWithoutAFormat) {
  ScopedLocale us(kUsLocale);
  MOSARO_REQUIRE_LOCALE(us);
  // Without a format the locale also supplies the number of decimals, here two, so .567 rounds to
  // .57.
  EXPECT_EQ(Format("-1234.567", nullptr), "-1,234.57");
  EXPECT_EQ(Format(".5", nullptr), "0.50");
  ASSERT_TRUE(SetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, "3;2;0"));
  ASSERT_TRUE(SetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER, "0"));
  // Order 0 puts negatives in parentheses, and "3;2;0" takes three digits, then pairs: 789, 56,
  // 34, 12. LOCALE_NOUSEROVERRIDE brings back the locale's own minus sign and threes.
  EXPECT_EQ(Format("-123456789", nullptr), "(12,34,56,789.00)");
  EXPECT_EQ(Format("-123456789", nullptr, LOCALE_NOUSEROVERRIDE), "-123,456,789.00");
}

TEST(NumberFormat, ClassicSemanticsOfTheFormat) {
  // NUMBERFMT takes non-const pointers, so the separators are arrays rather than string literals.
  char dot[] = ".", comma[] = ",", space[] = " ";
  struct Case {
    const char* value;
    UINT digits, leadingZero, grouping, negativeOrder;
    char* dec;
    char* thou;
    const char* expected;
  };
  // Rounding comes before grouping: 999.995 carries to 1000.00 and so gains a comma. Halves round
  // up in size, so 0.5 with no decimals gives 1. Leading zero off turns 0.50 into .50, but 0.4
  // with no decimals still prints 0 rather than nothing.
  const std::vector<Case> cases = {
      {"1234567", 0, 1, 3, 1, dot, comma, "1,234,567"},
      {"1234567", 0, 1, 0, 1, dot, comma, "1234567"},
      {"123456789", 0, 1, 32, 1, dot, comma, "12,34,56,789"},
      {"123456789", 0, 1, 30, 1, dot, comma, "123456,789"},
      {"1234567.891", 2, 1, 3, 1, comma, space, "1 234 567,89"},
      {"0.5", 2, 0, 3, 1, dot, comma, ".50"},
      {"0.5", 2, 1, 3, 1, dot, comma, "0.50"},
      {"0.4", 0, 0, 3, 1, dot, comma, "0"},
      {"0.5", 0, 1, 3, 1, dot, comma, "1"},
      {"999.995", 2, 1, 3, 1, dot, comma, "1,000.00"},
      {"999.994", 2, 1, 3, 1, dot, comma, "999.99"},
      {"0007", 1, 1, 3, 1, dot, comma, "7.0"},
      {"12.", 0, 1, 3, 1, dot, comma, "12"},
      {"-1.1", 1, 1, 3, 0, dot, comma, "(1.1)"},
      {"-1.1", 1, 1, 3, 1, dot, comma, "-1.1"},
      {"-1.1", 1, 1, 3, 2, dot, comma, "- 1.1"},
      {"-1.1", 1, 1, 3, 3, dot, comma, "1.1-"},
      {"-1.1", 1, 1, 3, 4, dot, comma, "1.1 -"},
      {"-0.001", 2, 1, 3, 0, dot, comma, "0.00"},  // no negative zero
      {"-1234", 0, 1, 3, 3, dot, comma, "1,234-"},
  };
  for (const Case& c : cases) {
    // The negative order comes last in NUMBERFMT, after the separators, unlike in Case.
    NUMBERFMT nf{c.digits, c.leadingZero, c.grouping, c.dec, c.thou, c.negativeOrder};
    EXPECT_EQ(Format(c.value, &nf), c.expected) << c.value << " grouping " << c.grouping;
  }
}

TEST(NumberFormat, RefusesMalformedInput) {
  char dot[] = ".", comma[] = ",";
  NUMBERFMT nf{0, 1, 3, dot, comma, 1};
  // The input takes an optional minus, digits and at most one point, with at least one digit.
  // Blanks, a plus sign, exponents and ready-made separators are refused with 87,
  // ERROR_INVALID_PARAMETER.
  for (const char* bad : {"", "-", ".", "+1", " 1", "1 ", "1e5", "1.2.3", "--1", "1,000", "0x10"})
    EXPECT_EQ(Format(bad, &nf), "<fail 87>") << '"' << bad << '"';
  // The flag makes sense just for values taken from the locale, so together with an explicit
  // format it gives 1004, ERROR_INVALID_FLAGS.
  EXPECT_EQ(Format("1", &nf, LOCALE_NOUSEROVERRIDE), "<fail 1004>");
  EXPECT_EQ(Format("1", nullptr, 0x10), "<fail 1004>");
  // Negative orders run from 0 to 4, so 5 is the first one past the end.
  NUMBERFMT badOrder{0, 1, 3, dot, comma, 5};
  EXPECT_EQ(Format("1", &badOrder), "<fail 87>");
  NUMBERFMT noSep{0, 1, 3, dot, nullptr, 1};
  EXPECT_EQ(Format("1", &noSep), "<fail 87>");
  NUMBERFMT tooManyDigits{10, 1, 3, dot, comma, 1};
  EXPECT_EQ(Format("1", &tooManyDigits), "<fail 87>");
  std::array<char, 8> buf{};
  EXPECT_EQ(GetNumberFormat(0x0409, 0, "1", &nf, buf.data(), 8), 0);
  EXPECT_EQ(GetNumberFormat(LOCALE_USER_DEFAULT, 0, nullptr, &nf, buf.data(), 8), 0);
  EXPECT_EQ(GetNumberFormat(LOCALE_USER_DEFAULT, 0, "1", &nf, nullptr, 8), 0);
}

TEST(NumberFormat, NeverWritesPastTheBuffer) {
  char dot[] = ".", comma[] = ",";
  NUMBERFMT nf{0, 1, 3, dot, comma, 1};
  // "1,234,567" has nine characters, and the NUL makes ten. The next call offers nine bytes,
  // exactly one too few.
  EXPECT_EQ(GetNumberFormat(LOCALE_USER_DEFAULT, 0, "1234567", &nf, nullptr, 0), 10);
  std::array<char, 16> buf;
  buf.fill('#');
  SetLastError(0);
  EXPECT_EQ(GetNumberFormat(LOCALE_USER_DEFAULT, 0, "1234567", &nf, buf.data(), 9), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(buf[0], '\0');
  // Starts at 1 because the failed call may write just the NUL at the front.
  for (std::size_t i = 1; i < buf.size(); ++i) ASSERT_EQ(buf[i], '#');
  EXPECT_EQ(GetNumberFormat(LOCALE_USER_DEFAULT, 0, "1234567", &nf, buf.data(), 10), 10);
  EXPECT_STREQ(buf.data(), "1,234,567");
  // Index 9 holds the NUL, so this is the first byte past the given size.
  EXPECT_EQ(buf[10], '#');
}

}  // namespace
