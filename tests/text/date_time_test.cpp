/*
 * Checks the text FormatDateTime makes of a time under different profile keys, locales, time zones
 * and buffer sizes. The fixture gives each test a profile path of its own, and a test writes keys
 * to it, formats a fixed time and compares the whole string. The module keeps its settings after
 * the first read, so a rewritten profile counts only after ResetDateSettingsForTesting, or while
 * the date separator is empty. The time zone is process state outside those settings and takes
 * effect at once.
 */
#include "text/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <unistd.h>

#include "platform/locale/conventions.h"

namespace {

namespace fs = std::filesystem;

// Points the profile at a temporary INI file and the local time zone at UTC, and forgets the
// module's date settings so that every test reads its own profile.
class DateTimeTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test programs running side by side apart. No profile
  // is written here, so a test that skips WriteIntl runs without the file.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mosaro-date-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    profile_ = dir_ / "profile.ini";
    ::setenv("MOSARO_PROFILE", profile_.c_str(), 1);
    SetZone("UTC0");
    UseLocale("C");  // the classic defaults, whatever locale the tests run under
  }
  void TearDown() override {
    platform::SetLocaleOverride(std::nullopt);
    ResetDateSettingsForTesting();
    // With an error code remove_all reports failure without throwing, so a folder that cannot be
    // removed does not fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Chooses the POSIX locale behind the regional settings; the settings are read anew.
  static bool UseLocale(const char* name) {
    // The reset makes the next format read the new locale. The result is false when the locale
    // cannot be used, which callers should check unless they choose "C".
    ResetDateSettingsForTesting();
    return platform::SetLocaleOverride(std::string(name));
  }
  void WriteIntl(const std::string& keys) {
    // Replaces the whole file, and the temporary stream closes it at the end of the statement,
    // before any format reads it. The "#" under [Other] would turn up in a date if keys were taken
    // from the wrong section. Settings already read are not reset here.
    std::ofstream(profile_) << "[Other]\nsDate=#\n[Intl]\n" << keys;
  }
  static void SetZone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  // A local time of the current zone.
  static std::time_t Local(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so March 1998 becomes 98 and 2.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // -1 lets mktime work out whether daylight saving time applies.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
  }
  static std::string Format(std::time_t t, int parts = FDT_DATETIME) {
    char buf[128];
    // The fill leaves no stray zero byte, so a missing terminator cannot pass unnoticed as a short
    // string.
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(FormatDateTime(buf, sizeof buf, t, parts), buf);
    return buf;
  }

  fs::path dir_;
  fs::path profile_;
};

struct DateCase {
  const char* name;
  const char* intl;  // keys of the "Intl" section
  std::time_t when;
  int parts;
  const char* expected;
};

// The times cover the clock's edges: a one-digit hour for the leading zero, hour 0 and hour 12 for
// the 12-hour clock, and an afternoon hour above 12.
const std::time_t kMorning = 889261503;   // 1998-03-07 09:05:03 UTC
const std::time_t kAfternoon = 889285510; // 1998-03-07 15:45:10 UTC
const std::time_t kMidnight = 889230600;  // 1998-03-07 00:30:00 UTC
const std::time_t kNoon = 889272300;      // 1998-03-07 12:05:00 UTC
const std::time_t kY2K = 946684800;       // 2000-01-01 00:00:00 UTC

TEST_F(DateTimeTest, PictureAndClockCases) {
  // Confirms that the zone really is UTC before the table relies on it; otherwise the cases would
  // fail for a reason unrelated to their settings.
  ASSERT_EQ(Local(1998, 3, 7, 9, 5, 3), kMorning);
  // In the pictures only "/" becomes sDate. One d or m gives a bare number, longer runs two
  // digits; up to three y give two digits, four or more give four. The limits count bytes: a euro
  // sign takes three, so a second one does not fit into a separator of 4 and is dropped whole. In
  // the 19-character picture "dd.MM.yy-" takes 9, leaving room for ten digits.
  const DateCase cases[] = {
      // Defaults: picture m/d/yy, "/" and ":", 12-hour clock, leading zero shown as a space.
      {"defaults", "", kMorning, FDT_DATETIME, "3/7/98  9:05:03 AM"},
      {"iTLZero 1 keeps the zero", "iTLZero=1\n", kMorning, FDT_DATETIME, "3/7/98 09:05:03 AM"},
      {"24-hour, zero as space", "iTime=1\niTLZero=0\n", kMorning, FDT_DATETIME, "3/7/98  9:05:03"},
      {"24-hour, zero kept", "iTime=1\niTLZero=1\n", kMorning, FDT_DATETIME, "3/7/98 09:05:03"},
      {"24-hour afternoon", "iTime=1\n", kAfternoon, FDT_DATETIME, "3/7/98 15:45:10"},
      {"24-hour half past midnight", "iTime=1\n", kMidnight, FDT_TIME, " 0:30:00"},
      {"12-hour afternoon", "", kAfternoon, FDT_DATETIME, "3/7/98  3:45:10 PM"},
      {"12-hour half past midnight", "", kMidnight, FDT_TIME, "12:30:00 AM"},
      {"12-hour just after noon", "", kNoon, FDT_TIME, "12:05:00 PM"},
      {"iTime other than 1 is 12-hour", "iTime=2\n", kAfternoon, FDT_TIME, " 3:45:10 PM"},
      {"dd/MM/yyyy with hyphen", "sDate=-\nsShortDate=dd/MM/yyyy\n", kMorning, FDT_DATE, "07-03-1998"},
      {"dots are copied", "sDate=-\nsShortDate=yy.M.d\n", kMorning, FDT_DATE, "98.3.7"},
      {"two-letter year 2000", "sShortDate=m/d/yy\n", kY2K, FDT_DATE, "1/1/00"},
      {"ddd is the day number", "sShortDate=ddd\n", kMorning, FDT_DATE, "07"},
      {"dddd is the day number", "sShortDate=dddd\n", kMorning, FDT_DATE, "07"},
      {"MMMM is the month number", "sShortDate=MMMM\n", kMorning, FDT_DATE, "03"},
      {"mixed-case run", "sShortDate=dD/Mm\n", kMorning, FDT_DATE, "07/03"},
      {"single y", "sShortDate=y\n", kMorning, FDT_DATE, "98"},
      {"three y", "sShortDate=yyy\n", kMorning, FDT_DATE, "98"},
      {"five y", "sShortDate=YYYYY\n", kMorning, FDT_DATE, "1998"},
      {"other characters copied", "sShortDate=d. m. 'yy\n", kMorning, FDT_DATE, "7. 3. '98"},
      {"several separators", "sDate=::\nsShortDate=d/m/yy\n", kMorning, FDT_DATE, "7::3::98"},
      {"time separator", "sTime=.\niTLZero=1\n", kMorning, FDT_TIME, "09.05.03 AM"},
      {"date only", "", kMorning, FDT_DATE, "3/7/98"},
      {"time only", "", kMorning, FDT_TIME, " 9:05:03 AM"},
      {"empty picture leaves the space", "sShortDate=\n", kMorning, FDT_DATETIME, "  9:05:03 AM"},
      {"separator cut to 4 characters", "sDate=abcdefg\n", kMorning, FDT_DATE, "3abcd7abcd98"},
      {"picture cut to 19 characters", "sShortDate=dd.MM.yy-0123456789abcdef\n", kMorning, FDT_DATE,
       "07.03.98-0123456789"},
      {"separator cut between characters", "sDate=\xE2\x82\xAC\xE2\x82\xAC\n", kMorning, FDT_DATE,
       "3\xE2\x82\xAC" "7\xE2\x82\xAC" "98"},
  };
  for (const auto& c : cases) {
    WriteIntl(c.intl);
    // Without this the settings of the previous case would still be in force.
    ResetDateSettingsForTesting();
    EXPECT_EQ(Format(c.when, c.parts), c.expected) << c.name;
  }
}

// Without "Intl" values of its own the profile answers from the locale; its own values win.
TEST_F(DateTimeTest, RegionalSettingsComeFromTheLocale) {
  struct Case {
    const char* locale;
    const char* intl;
    const char* expected;
  };
  // The later rows show that each key is overridden by itself: with iTLZero=0 and sTime=. the
  // British row keeps its date and 24-hour clock but prints " 9.05.03".
  const Case cases[] = {
      {"de_DE.UTF-8", "", "07.03.1998 09:05:03"},
      {"en_GB.UTF-8", "", "07/03/98 09:05:03"},
      {"en_US.UTF-8", "", "03/07/1998 09:05:03 AM"},
      {"ja_JP.UTF-8", "", "1998\u5e7403\u670807\u65e5 09:05:03"},
      {"C", "", "3/7/98  9:05:03 AM"},
      {"de_DE.UTF-8", "sShortDate=yy.M.d\niTime=0\n", "98.3.7 09:05:03 AM"},
      {"en_GB.UTF-8", "iTLZero=0\nsTime=.\n", "07/03/98  9.05.03"},
      {"ja_JP.UTF-8", "sShortDate=d/m/yy\nsDate=-\n", "7-3-98 09:05:03"},
      {"C", "iTime=1\n", "3/7/98  9:05:03"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(UseLocale(c.locale)) << c.locale << " is not installed; scripts/setup generates it";
    // Writing after UseLocale is early enough, because the profile is not read until the next
    // format.
    WriteIntl(c.intl);
    EXPECT_EQ(Format(kMorning), c.expected) << c.locale << " with " << c.intl;
  }
}

TEST_F(DateTimeTest, MissingProfileGivesDefaults) {
  ::setenv("MOSARO_PROFILE", (dir_ / "absent.ini").c_str(), 1);
  // Nothing has been formatted yet in this test, so the new path is used without a reset.
  EXPECT_EQ(Format(kMorning), "3/7/98  9:05:03 AM");
}

TEST_F(DateTimeTest, ConvertsToLocalTime) {
  // POSIX zone strings count hours west of UTC as positive: EST5 turns 09:05:03 into 04:05:03, and
  // JST-9 moves 15:45:10 to 00:45:10 on the next day.
  SetZone("EST5");
  EXPECT_EQ(Format(kMorning), "3/7/98  4:05:03 AM");
  SetZone("JST-9");
  EXPECT_EQ(Format(kAfternoon), "3/8/98 12:45:10 AM");
}

TEST_F(DateTimeTest, TimeTheRuntimeCannotConvertGivesNullTime) {
  // The year of such a time does not fit the int that tm holds, so the conversion fails. The
  // replacement text is the same whichever parts are asked for.
  EXPECT_EQ(Format(std::numeric_limits<std::time_t>::max()), "(null time)");
  EXPECT_EQ(Format(std::numeric_limits<std::time_t>::min(), FDT_DATE), "(null time)");
}

TEST_F(DateTimeTest, SettingsAreReadOnce) {
  WriteIntl("sShortDate=yyyy\niTime=1\n");
  EXPECT_EQ(Format(kAfternoon), "1998 15:45:10");
  WriteIntl("sShortDate=d\n");
  EXPECT_EQ(Format(kAfternoon), "1998 15:45:10") << "later profile changes are not seen";
  ResetDateSettingsForTesting();
  // The second profile has no iTime, so the 12-hour clock returns. Of the two spaces one separates
  // date and time and the other stands for the hour's leading zero.
  EXPECT_EQ(Format(kAfternoon), "7  3:45:10 PM");
}

TEST_F(DateTimeTest, EmptyDateSeparatorRereadsEveryCall) {
  WriteIntl("sDate=\nsShortDate=d/m\n");
  EXPECT_EQ(Format(kMorning, FDT_DATE), "73");
  WriteIntl("sDate=\nsShortDate=m/d\n");
  EXPECT_EQ(Format(kMorning, FDT_DATE), "37");
  // This file is still read because the separator in force is empty; its "-" is then kept, and the
  // profile written next goes unseen.
  WriteIntl("sDate=-\nsShortDate=m/d\n");
  EXPECT_EQ(Format(kMorning, FDT_DATE), "3-7");
  WriteIntl("sShortDate=d\n");
  EXPECT_EQ(Format(kMorning, FDT_DATE), "3-7") << "a non-empty separator ends the re-reading";
}

TEST_F(DateTimeTest, LongestSettingsFitTheDateBuffer) {
  // Each setting is at its limit: separators of 4 characters and a picture of 19. The date takes
  // 28 characters, the space 1 and the time 17, 46 in all.
  WriteIntl("sDate=----\nsTime=::::\nsShortDate=yyyy/yyyy/yyyy/yyyy\n");
  const std::string text = Format(kAfternoon);
  EXPECT_EQ(text, "1998----1998----1998----1998  3::::45::::10 PM");
  EXPECT_LT(text.size(), 128u);
}

TEST_F(DateTimeTest, SmallDestinationIsCutNeverOverrun) {
  char buf[12];
  std::memset(buf, 'X', sizeof buf);
  // A size of 8 leaves 7 characters and the terminator, so the cut falls right after the space.
  // The last 4 bytes of the array lie beyond the stated size and must keep their fill.
  FormatDateTime(buf, 8, kMorning, FDT_DATETIME);
  EXPECT_STREQ(buf, "3/7/98 ");
  for (std::size_t i = 8; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 'X');
  // The text for a failed conversion is cut the same way: size 5 holds 4 characters.
  FormatDateTime(buf, 5, std::numeric_limits<std::time_t>::max(), FDT_DATETIME);
  EXPECT_STREQ(buf, "(nul");
}

}  // namespace
