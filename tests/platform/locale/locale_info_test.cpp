/*
 * Checks how locale items are derived from POSIX locales, read through GetLocaleInfo and replaced
 * through SetLocaleInfo. A test first picks the locale with ScopedLocale or ScopedEnv, then Info
 * reads an item as text and checks the returned length. The LocaleConventions tests need no
 * locale: they feed grouping strings and strftime formats straight to the conversion functions. An
 * override and the user values outlive a single call, so ScopedLocale clears both when it goes out
 * of scope.
 */
#include "platform/locale/locale_info.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "locale_fixture.h"
#include "platform/core/last_error.h"
#include "platform/locale/conventions.h"

namespace {

using mosaro_test::kUsLocale;
using mosaro_test::ScopedEnv;
using mosaro_test::ScopedLocale;

// The returned count includes the closing NUL, hence strlen + 1. The checks are EXPECT rather than
// ASSERT because an ASSERT can't return from a function with a result. The zeroed buffer makes a
// call that writes nothing come back as an empty string.
std::string Info(LCID lcid, LCTYPE type) {
  std::array<char, 100> buf{};
  int n = GetLocaleInfo(lcid, type, buf.data(), static_cast<int>(buf.size()));
  EXPECT_GT(n, 0) << "item " << type;
  EXPECT_EQ(n, static_cast<int>(std::strlen(buf.data())) + 1);
  return buf.data();
}

TEST(LocaleInfo, CLocaleHasNoGrouping) {
  ScopedLocale c("C");
  // The override stands behind both default locales, so the two ids must give the same answers.
  for (LCID lcid : {LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT}) {
    EXPECT_EQ(Info(lcid, LOCALE_SDECIMAL), ".");
    EXPECT_EQ(Info(lcid, LOCALE_STHOUSAND), "");
    EXPECT_EQ(Info(lcid, LOCALE_SGROUPING), "0");
    EXPECT_EQ(Info(lcid, LOCALE_ILZERO), "1");
    EXPECT_EQ(Info(lcid, LOCALE_INEGNUMBER), "1");
    EXPECT_EQ(Info(lcid, LOCALE_SSHORTDATE), "MM/dd/yy");
    EXPECT_EQ(Info(lcid, LOCALE_SDATE), "/");
    EXPECT_EQ(Info(lcid, LOCALE_STIME), ":");
    EXPECT_EQ(Info(lcid, LOCALE_ITIME), "1");
    EXPECT_EQ(Info(lcid, LOCALE_ITLZERO), "1");
  }
}

TEST(LocaleInfo, UsEnglishGroupsThreesWithCommas) {
  ScopedLocale us(kUsLocale);
  MOSARO_REQUIRE_LOCALE(us);
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ".");
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND), ",");
  // The closing 0 means that the last group size repeats: 1234567 becomes 1,234,567. A plain "3"
  // would split off one group and then stop.
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SGROUPING), "3;0");
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE), "MM/dd/yyyy");
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_IDATE), "0");
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_ITIME), "0");  // 12-hour clock
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_ITLZERO), "1");
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_S1159), "AM");
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_S2359), "PM");
  // The invariant locale never follows the environment.
  EXPECT_EQ(Info(LOCALE_INVARIANT, LOCALE_STHOUSAND), "");
}

TEST(LocaleInfo, FollowsTheEnvironmentWithoutAnOverride) {
  ASSERT_TRUE(platform::PosixLocaleAvailable(kUsLocale)) << "scripts/setup generates en_US.UTF-8";
  // An override would hide the environment, so it has to go before the variables below can have an
  // effect.
  platform::SetLocaleOverride(std::nullopt);
  {
    // LC_ALL beats the category variables, and those beat LANG. It must be unset here, or
    // LC_NUMERIC would not be looked at.
    ScopedEnv all("LC_ALL", std::nullopt);
    ScopedEnv numeric("LC_NUMERIC", kUsLocale);
    ScopedEnv lang("LANG", "C");
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND), ",");
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_ITIME), "1");  // LC_TIME still comes from LANG=C
  }
  {
    ScopedEnv all("LC_ALL", "C");
    ScopedEnv numeric("LC_NUMERIC", kUsLocale);
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND), "");  // LC_ALL wins
  }
  {
    ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");  // not installed: the C conventions
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SGROUPING), "0");
  }
  // The process's own setlocale is never consulted or changed.
  EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
}

TEST(LocaleInfo, SizesAndFailures) {
  ScopedLocale us(kUsLocale);
  MOSARO_REQUIRE_LOCALE(us);
  // A null buffer with size 0 asks for the needed size: three characters of "3;0" plus the NUL
  // make 4.
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, nullptr, 0), 4);

  std::array<char, 8> buf;
  buf.fill('#');
  SetLastError(0);
  // One byte too few. The call fails as a whole instead of cutting the text: it empties the buffer
  // with a NUL at the front and leaves the next byte as it was.
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, buf.data(), 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], '#');
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, buf.data(), 4), 4);
  EXPECT_STREQ(buf.data(), "3;0");

  EXPECT_EQ(GetLocaleInfo(0x0409, LOCALE_SDECIMAL, buf.data(), 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // An unknown item is reported as a flags error, whereas a refused locale id or a null buffer
  // with a nonzero size is a parameter error.
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, 0x7777, buf.data(), 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The decimal separator is text, so it can't be asked for as a number.
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, buf.data(), 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);

  // Starts at a value that differs from the expected 1, so the check shows that the call wrote it.
  // The result is the binary DWORD itself, so the count is its 4 bytes with no NUL.
  DWORD number = 99;
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER | LOCALE_RETURN_NUMBER,
                          reinterpret_cast<LPSTR>(&number), sizeof number),
            4);
  EXPECT_EQ(number, 1u);
}

TEST(LocaleInfo, UserValuesOverrideTheUserDefaultOnly) {
  ScopedLocale us(kUsLocale);
  MOSARO_REQUIRE_LOCALE(us);
  EXPECT_TRUE(SetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, "."));
  EXPECT_TRUE(SetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, ","));
  EXPECT_TRUE(SetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, "3;2;0"));
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND), ".");
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SGROUPING), "3;2;0");
  // LOCALE_NOUSEROVERRIDE passes over the value set above and reads the locale's own comma. The
  // system default ignores user values without the flag.
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND | LOCALE_NOUSEROVERRIDE), ",");
  EXPECT_EQ(Info(LOCALE_SYSTEM_DEFAULT, LOCALE_STHOUSAND), ",");

  struct Bad {
    LCTYPE type;
    const char* value;
  };
  // Each value breaks a rule of its item: a separator that is empty, too long or a digit, a
  // grouping with a dangling semicolon or a two-digit size, or a number outside the item's range.
  for (Bad b : {Bad{LOCALE_SDECIMAL, ""}, Bad{LOCALE_SDECIMAL, "...."}, Bad{LOCALE_STHOUSAND, "1"},
                Bad{LOCALE_SGROUPING, "3;"}, Bad{LOCALE_SGROUPING, "33;0"}, Bad{LOCALE_ILZERO, "2"},
                Bad{LOCALE_INEGNUMBER, "5"}, Bad{LOCALE_ITIME, "yes"}}) {
    SetLastError(0);
    EXPECT_FALSE(SetLocaleInfo(LOCALE_USER_DEFAULT, b.type, b.value)) << b.value;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << b.value;
  }
  // The system default can't be changed, and neither can the date order item. The read afterwards
  // shows that the refused calls left the earlier comma in place.
  EXPECT_FALSE(SetLocaleInfo(LOCALE_SYSTEM_DEFAULT, LOCALE_SDECIMAL, ","));
  EXPECT_FALSE(SetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IDATE, "1"));
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ",");

  platform::ResetUserLocaleInfo();
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND), ",");
}

TEST(LocaleConventions, GroupingForms) {
  using platform::DigitGrouping;
  // A DigitGrouping holds the group sizes, counted from the decimal point leftwards, and whether
  // the last size repeats.
  struct Text {
    const char* text;
    DigitGrouping grouping;
  };
  // Text repeats the last size just when it ends in 0. In "3;0;2" the 0 comes too early, so
  // reading stops there with one group of three and no repeat.
  for (const Text& t : {Text{"3;0", {{3}, true}}, Text{"3;2;0", {{3, 2}, true}}, Text{"3", {{3}, false}},
                        Text{"0", {{}, false}}, Text{"", {{}, false}}, Text{"3;0;2", {{3}, false}}})
    EXPECT_EQ(platform::ParseGroupingText(t.text), t.grouping) << t.text;

  struct Number {
    UINT value;
    DigitGrouping grouping;
  };
  // The number form has the opposite rule: its decimal digits are the sizes and the last one
  // repeats, unless a 0 follows. So 32 gives 3, 2, 2 and so on, while 30 gives a single group of
  // three.
  for (const Number& n : {Number{3, {{3}, true}}, Number{32, {{3, 2}, true}}, Number{30, {{3}, false}},
                          Number{0, {{}, false}}, Number{320, {{3, 2}, false}}})
    EXPECT_EQ(platform::GroupingFromNumberFormat(n.value), n.grouping) << n.value;

  struct Posix {
    const char* posix;
    const char* text;
  };
  // In the POSIX form each byte is a size and the end of the string means repeat the last one.
  // CHAR_MAX means no further grouping, so this gives "3" without the closing 0.
  const char noMore[] = {3, CHAR_MAX, 0};
  for (const Posix& p : {Posix{"\3\3", "3;0"}, Posix{"\3", "3;0"}, Posix{"\3\2", "3;2;0"}, Posix{"", "0"},
                         Posix{noMore, "3"}})
    EXPECT_EQ(platform::GroupingTextFromPosix(p.posix), p.text);
}

TEST(LocaleConventions, DatePicturesFromStrftimeFormats) {
  struct Case {
    const char* format;
    const char* picture;
    const char* separator;
    int order;
  };
  // The order is 0 for month first, 1 for day first and 2 for year first. %e and %-m have no
  // leading zero, so they become single letters. In "%Yy%m" the literal y is put in quotes, since
  // a bare y would read as part of the year.
  for (const Case& c : {Case{"%m/%d/%Y", "MM/dd/yyyy", "/", 0}, Case{"%d.%m.%Y", "dd.MM.yyyy", ".", 1},
                        Case{"%Y-%m-%d", "yyyy-MM-dd", "-", 2}, Case{"%F", "yyyy-MM-dd", "-", 2},
                        Case{"%D", "MM/dd/yy", "/", 0}, Case{"%e/%-m/%y", "d/M/yy", "/", 1},
                        Case{"%Yy%m", "yyyy'y'MM", "y", 2}}) {
    std::string sep;
    // Not a valid order, so a call that leaves it unset fails the check.
    int order = -1;
    EXPECT_EQ(platform::PictureFromDateFormat(c.format, &sep, &order), c.picture) << c.format;
    EXPECT_EQ(sep, c.separator) << c.format;
    EXPECT_EQ(order, c.order) << c.format;
  }
}

}  // namespace
