/*
 * Exercises the lookup of text, number and name-list values in an ini-style settings file through
 * the GetProfileString family of calls. The fixture writes a sample file and points MOSARO_PROFILE
 * at it, so a lookup made by name ends up in a file the test controls. The free tests write files
 * of their own and vary the environment or the locale, to show where the file is looked for and
 * what fills in for a missing key. The order is the profile's own value, then the locale for date
 * and time keys of "Intl", then the caller's default.
 */
#include "platform/locale/profile.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "locale_fixture.h"

namespace {

using mosaro_test::ScopedEnv;
using mosaro_test::ScopedLocale;
using mosaro_test::TempDir;

// The sample mixes what the reader must cope with: a UTF-8 byte order mark before the first
// comment, CRLF line ends, blanks around '=', a quoted value, an empty value, and a section that
// comes back in other letter case with one repeated and one new key.
constexpr const char* kWinIni =
    "\xEF\xBB\xBF; regional settings\r\n"
    "[intl]\r\n"
    "sDate = -\r\n"
    "sShortDate=\"dd/MM/yyyy\"\r\n"
    "STIME=.\r\n"
    "iTime=1\r\n"
    "iTLZero = 0x1F \r\n"
    "empty=\r\n"
    "# not a key=9\r\n"
    "[Other]\r\n"
    "iTime=7\r\n"
    "long=abcdefghijklmnopqrstuvwxyz\r\n"
    "[INTL]\r\n"
    "iTime=5\r\n"
    "extra=yes\r\n";

class ProfileTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, not in the order of this list, so dir_
  // exists before file_ is written into it, and file_ holds its path before profile_ uses it.
  ProfileTest() : file_(dir_.Write("win.ini", kWinIni)), profile_("MOSARO_PROFILE", file_) {}

  // Checks on each call that the returned count is the text length without the NUL. That does not
  // hold for name lists, which have NULs inside, so the list tests call GetProfileString directly.
  std::string Get(const char* section, const char* key, const char* def = "dflt") {
    std::array<char, 256> buf{};
    DWORD n = GetProfileString(section, key, def, buf.data(), buf.size());
    EXPECT_EQ(n, std::strlen(buf.data()));
    return buf.data();
  }

  // Without this the date and time keys missing from the sample would be answered by the locale
  // instead of the default a test passes in.
  ScopedLocale neutral_{"C"};  // the classic defaults, whatever locale the tests run under
  TempDir dir_;
  std::string file_;
  ScopedEnv profile_;
};

TEST_F(ProfileTest, ReadsKeysOfAnySectionWithoutRegardToCase) {
  EXPECT_EQ(Get("Intl", "sDate"), "-");
  EXPECT_EQ(Get("INTL", "sshortdate"), "dd/MM/yyyy");  // quotes taken off
  EXPECT_EQ(Get("intl", "sTime"), ".");
  EXPECT_EQ(Get("Other", "iTime"), "7");
  // A key that is present with no text counts as found: the result is "" and not "dflt".
  EXPECT_EQ(Get("Intl", "empty"), "");
  // A repeated section continues the first; the first occurrence of a key wins.
  EXPECT_EQ(Get("Intl", "iTime"), "1");
  // This key stands only in the second block, so finding it shows that the search goes on past the
  // first "[intl]".
  EXPECT_EQ(Get("Intl", "extra"), "yes");
}

TEST_F(ProfileTest, MissingSectionOrKeyGivesTheDefaultWithoutTrailingBlanks) {
  EXPECT_EQ(Get("Intl", "sList", "m/d/yy"), "m/d/yy");
  // The blanks and the tab after the slash are cut from the default, so "/  \t" comes back as one
  // character.
  EXPECT_EQ(Get("Nowhere", "sDate", "/  \t"), "/");
  EXPECT_EQ(Get("Intl", "# not a key"), "dflt");  // comment lines hold no keys
  // A null default acts as an empty one.
  EXPECT_EQ(Get("Intl", "nothing", nullptr), "");
}

TEST_F(ProfileTest, MissingFileGivesTheDefaults) {
  // Overrides the fixture's setting with a path where no file was written; being a local, it goes
  // away before profile_ does.
  ScopedEnv gone("MOSARO_PROFILE", dir_.Path() + "/absent.ini");
  EXPECT_EQ(Get("Intl", "sDate", "/"), "/");
  EXPECT_EQ(GetProfileInt("Intl", "iTime", 0), 0u);
  EXPECT_EQ(GetProfileInt("Intl", "iTLZero", 3), 3u);
}

TEST_F(ProfileTest, ValuesAreCutToTheBufferWithTheirNul) {
  struct Case {
    DWORD size;
    const char* expected;
  };
  // The size counts the NUL. The value has 26 letters, so size 26 still loses the "z", 27 is the
  // first that holds it whole, and size 1 leaves room for the NUL alone.
  for (Case c : {Case{1, ""}, Case{2, "a"}, Case{5, "abcd"}, Case{26, "abcdefghijklmnopqrstuvwxy"},
                 Case{27, "abcdefghijklmnopqrstuvwxyz"}, Case{40, "abcdefghijklmnopqrstuvwxyz"}}) {
    // Eight marker bytes follow the size that is passed on, so a write past the end shows up as a
    // changed '#'.
    std::vector<char> buf(c.size + 8, '#');
    DWORD n = GetProfileString("Other", "long", "", buf.data(), c.size);
    EXPECT_EQ(n, std::strlen(c.expected)) << c.size;
    EXPECT_STREQ(buf.data(), c.expected) << c.size;
    for (std::size_t i = c.size; i < buf.size(); ++i) ASSERT_EQ(buf[i], '#') << "written past size " << c.size;
  }
  // The defaults are cut the same way: "sDate" has room for four characters.
  std::array<char, 5> sep{};
  EXPECT_EQ(GetProfileString("Intl", "sNothing", "--//--", sep.data(), sep.size()), 4u);
  EXPECT_STREQ(sep.data(), "--//");
}

// With size 0 not even the NUL may be written, and a null buffer gives 0 whatever size is claimed.
TEST_F(ProfileTest, NothingIsWrittenWithoutRoom) {
  char c = '#';
  EXPECT_EQ(GetProfileString("Intl", "sDate", "", &c, 0), 0u);
  EXPECT_EQ(c, '#');
  EXPECT_EQ(GetProfileString("Intl", "sDate", "", nullptr, 10), 0u);
}

TEST_F(ProfileTest, IntegersParseLikeTheClassicCall) {
  // The value is "0x1F" with blanks around it: 1 * 16 + 15 = 31.
  EXPECT_EQ(GetProfileInt("Intl", "iTLZero", 0), 31u);
  EXPECT_EQ(GetProfileInt("Intl", "iTime", 0), 1u);
  EXPECT_EQ(GetProfileInt("Intl", "sDate", 9), 0u);  // present but not a number

  TempDir d;
  ScopedEnv p("MOSARO_PROFILE", d.Write("ints.ini",
                                        "[n]\nplain=42\nlead=  17\nsuffix=55zz\nhex=0x1F\nHEX=0XfF\n"
                                        "neg=-3\nplus=+8\nword=abc\nempty=\nhuge=99999999999\n"
                                        "bighex=0xFFFFFFFF\nminus_huge=-99999999999\nzerox=0x\n"));
  struct Case {
    const char* key;
    UINT expected;
  };
  // Both "hex" and "HEX" give 31, since keys ignore case and the first line wins; the 0XfF line
  // would give 255. Numbers out of range stop at UINT_MAX or INT_MIN, and -3 comes back as its
  // unsigned equivalent. Text that is no number gives 0, while an empty value gives the default
  // 77, as a missing key does.
  for (Case c : {Case{"plain", 42}, Case{"lead", 17}, Case{"suffix", 55}, Case{"hex", 31}, Case{"HEX", 31},
                 Case{"neg", static_cast<UINT>(-3)}, Case{"plus", 8}, Case{"word", 0}, Case{"empty", 77},
                 Case{"missing", 77}, Case{"huge", UINT_MAX}, Case{"bighex", 0xFFFFFFFFu},
                 Case{"minus_huge", static_cast<UINT>(INT_MIN)}, Case{"zerox", 0}})
    EXPECT_EQ(GetProfileInt("N", c.key, 77), c.expected) << c.key;
}

TEST_F(ProfileTest, NullKeyListsKeysAndNullSectionListsSections) {
  std::array<char, 128> buf{};
  // Each name is followed by a NUL and the count includes those: 5 + 1 + 4 + 1 = 11. One more NUL,
  // not counted, closes the list at buf[n].
  DWORD n = GetProfileString("Other", nullptr, "", buf.data(), buf.size());
  EXPECT_EQ(std::string(buf.data(), n), std::string("iTime\0long\0", 11));
  EXPECT_EQ(buf[n], '\0');

  // The repeated section is listed once, in the spelling of its first occurrence.
  n = GetProfileString(nullptr, nullptr, "", buf.data(), buf.size());
  EXPECT_EQ(std::string(buf.data(), n), std::string("intl\0Other\0", 11));
  EXPECT_EQ(buf[n], '\0');

  // A cut list ends in two NULs and reports size - 2.
  std::array<char, 10> small;
  small.fill('#');
  // Of 9 bytes two go to the closing NULs, leaving 7 for "iTime", its NUL and the "l" of "long".
  // The tenth byte of the array is the marker.
  n = GetProfileString("Other", nullptr, "", small.data(), 9);
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(std::string(small.data(), 9), std::string("iTime\0l\0\0", 9));
  EXPECT_EQ(small[9], '#');
}

TEST(ProfilePlace, FollowsTheSettingThenTheXdgConfigFolderThenHome) {
  TempDir d;
  d.Write("xdg/mosaro/win.ini", "[Intl]\nsDate=x\n");
  d.Write("home/.config/mosaro/win.ini", "[Intl]\nsDate=h\n");
  std::string explicitFile = d.Write("mine.ini", "[Intl]\nsDate=m\n");
  std::array<char, 8> buf{};
  {
    // All the files exist, so the value read tells which place won: m, x or h.
    ScopedEnv p("MOSARO_PROFILE", explicitFile);
    ScopedEnv x("XDG_CONFIG_HOME", d.Path() + "/xdg");
    GetProfileString("Intl", "sDate", "/", buf.data(), buf.size());
    EXPECT_STREQ(buf.data(), "m");
  }
  {
    ScopedEnv p("MOSARO_PROFILE", std::nullopt);
    ScopedEnv x("XDG_CONFIG_HOME", d.Path() + "/xdg");
    EXPECT_EQ(platform::ProfilePath(), d.Path() + "/xdg/mosaro/win.ini");
    GetProfileString("Intl", "sDate", "/", buf.data(), buf.size());
    EXPECT_STREQ(buf.data(), "x");
  }
  {
    // An empty setting counts as none, so the search moves on to the folders.
    ScopedEnv p("MOSARO_PROFILE", "");
    ScopedEnv x("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv h("HOME", d.Path() + "/home");
    GetProfileString("Intl", "sDate", "/", buf.data(), buf.size());
    EXPECT_STREQ(buf.data(), "h");
    // A relative XDG_CONFIG_HOME is not a place; the home folder is used.
    ScopedEnv x2("XDG_CONFIG_HOME", "relative/xdg");
    EXPECT_EQ(platform::ProfilePath(), d.Path() + "/home/.config/mosaro/win.ini");
  }
}

// A relative name is looked up in the folder of the file MOSARO_PROFILE names, an absolute one is
// taken as it is, and a null name reads the profile itself.
TEST(PrivateProfile, RelativeNamesLiveBesideTheProfile) {
  TempDir d;
  std::string winIni = d.Write("win.ini", "[A]\nk=profile\n");
  d.Write("app.ini", "[A]\nk=app\n");
  ScopedEnv p("MOSARO_PROFILE", winIni);
  std::array<char, 16> buf{};
  GetPrivateProfileString("A", "k", "", buf.data(), buf.size(), "app.ini");
  EXPECT_STREQ(buf.data(), "app");
  GetPrivateProfileString("A", "k", "", buf.data(), buf.size(), (d.Path() + "/app.ini").c_str());
  EXPECT_STREQ(buf.data(), "app");
  GetPrivateProfileString("A", "k", "", buf.data(), buf.size(), nullptr);
  EXPECT_STREQ(buf.data(), "profile");
  EXPECT_EQ(GetPrivateProfileInt("A", "k", 4, "missing.ini"), 4u);
}

}  // namespace

namespace {

// The date and time keys of "Intl" follow the user's locale where the profile holds none.
TEST(RegionalProfile, IntlKeysFollowTheLocaleWhenTheProfileHasNone) {
  // The iDate numbers follow the order of the short date: 0 month first, 1 day first, 2 year
  // first.
  struct Case {
    const char* locale;
    const char* shortDate;
    const char* date;
    const char* time;
    UINT iTime;
    UINT iTLZero;
    UINT iDate;
  };
  TempDir dir;
  // The section exists but holds only a list separator, so a section that is present does not by
  // itself keep the locale out.
  ScopedEnv profile("MOSARO_PROFILE", dir.Write("win.ini", "[Intl]\nsList=;\n"));
  for (const Case& c : {Case{"de_DE.UTF-8", "dd.MM.yyyy", ".", ":", 1, 1, 1},
                        Case{"en_GB.UTF-8", "dd/MM/yy", "/", ":", 1, 1, 1},
                        Case{"en_US.UTF-8", "MM/dd/yyyy", "/", ":", 0, 1, 0},
                        Case{"ja_JP.UTF-8", "yyyy\u5e74MM\u6708dd\u65e5", "/", ":", 1, 1, 2}}) {
    ScopedLocale locale(c.locale);
    MOSARO_REQUIRE_LOCALE(locale);
    std::array<char, 64> buf{};
    GetProfileString("Intl", "sShortDate", "m/d/yy", buf.data(), buf.size());
    EXPECT_STREQ(buf.data(), c.shortDate) << c.locale;
    // "#" here and 7 below are defaults no locale in the table would give, so falling back to the
    // caller cannot pass for the right answer.
    GetProfileString("intl", "SDATE", "#", buf.data(), buf.size());
    EXPECT_STREQ(buf.data(), c.date) << c.locale;
    GetProfileString("Intl", "sTime", "#", buf.data(), buf.size());
    EXPECT_STREQ(buf.data(), c.time) << c.locale;
    EXPECT_EQ(GetProfileInt("Intl", "iTime", 7), c.iTime) << c.locale;
    EXPECT_EQ(GetProfileInt("Intl", "iTLZero", 7), c.iTLZero) << c.locale;
    EXPECT_EQ(GetProfileInt("Intl", "iDate", 7), c.iDate) << c.locale;
    // Keys that are no date or time setting, and other sections, keep the caller's default.
    EXPECT_EQ(GetProfileInt("Intl", "iCountry", 7), 7u) << c.locale;
    EXPECT_EQ(GetProfileInt("Other", "iTime", 7), 7u) << c.locale;
  }
}

TEST(RegionalProfile, AmAndPmTextsComeWhole) {
  TempDir dir;
  ScopedEnv profile("MOSARO_PROFILE", dir.Write("win.ini", ""));
  ScopedLocale locale("ja_JP.UTF-8");
  MOSARO_REQUIRE_LOCALE(locale);
  std::array<char, 32> buf{};
  // Each text is two characters of three UTF-8 bytes, so a cut by characters or at a small fixed
  // length would lose part of it.
  GetProfileString("Intl", "s1159", "AM", buf.data(), buf.size());
  EXPECT_STREQ(buf.data(), "\u5348\u524d");
  GetProfileString("Intl", "s2359", "PM", buf.data(), buf.size());
  EXPECT_STREQ(buf.data(), "\u5348\u5f8c");
}

TEST(RegionalProfile, TheProfilesOwnValueWinsAndNeutralLocalesKeepTheDefaults) {
  TempDir dir;
  // The values differ from what de_DE would supply (iTime 1, for example), so the source of each
  // answer can be told. sDate is left out on purpose for the locale to fill.
  ScopedEnv profile("MOSARO_PROFILE", dir.Write("win.ini", "[intl]\nsShortDate=yy.M.d\niTime=0\nsTime=\n"));
  {
    ScopedLocale locale("de_DE.UTF-8");
    MOSARO_REQUIRE_LOCALE(locale);
    std::array<char, 64> buf{};
    GetProfileString("Intl", "sShortDate", "m/d/yy", buf.data(), buf.size());
    EXPECT_STREQ(buf.data(), "yy.M.d");
    EXPECT_EQ(GetProfileInt("Intl", "iTime", 7), 0u);
    // An empty text is a value of the profile's own; an empty number is none.
    EXPECT_EQ(GetProfileString("Intl", "sTime", ":", buf.data(), buf.size()), 0u);
    GetProfileString("Intl", "sDate", "/", buf.data(), buf.size());
    EXPECT_STREQ(buf.data(), ".");
    // A private profile is no regional setting.
    EXPECT_EQ(GetPrivateProfileString("Intl", "sDate", "/", buf.data(), buf.size(), "other.ini"), 1u);
    EXPECT_STREQ(buf.data(), "/");
  }
  // These locales carry no regional choice, so the caller's default stands even for date and time
  // keys.
  for (const char* neutral : {"C", "POSIX", "C.UTF-8"}) {
    ScopedLocale locale(neutral);
    MOSARO_REQUIRE_LOCALE(locale);
    std::array<char, 64> buf{};
    GetProfileString("Intl", "sDate", "/", buf.data(), buf.size());
    EXPECT_STREQ(buf.data(), "/") << neutral;
    EXPECT_EQ(GetProfileInt("Intl", "iTLZero", 0), 0u) << neutral;
  }
}

}  // namespace
