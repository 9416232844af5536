// FormatItemText over real host records: every field text, the joining rules of the thumbnail and
// list layouts and of display mode 4, shortening to the cell width, and the buffer limits.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

#include "control/mosaro_ctrl.h"
#include "platform/framework/afx_gdi.h"
#include "platform/gdi/api.h"
#include "platform/gdi/font_engine.h"
#include "platform/locale/api.h"
#include "tests/support/quiet_host.h"
#include "tests/support/recording_host.h"
#include "text/date_time.h"

namespace {

namespace fs = std::filesystem;
using mosaro::test::EntrySpec;
using mosaro::test::HostOp;
using mosaro::test::RecordingHost;

constexpr DWORD kMorning = 889261503;  // 1998-03-07 09:05:03 UTC
constexpr DWORD kY2K = 946684800;      // 2000-01-01 00:00:00 UTC
// SHOW_THUMBS is not part of this mask. Used alone it gives the list layout, and tests add
// SHOW_THUMBS to get the layout with one field a line.
constexpr DWORD kAllFields = SHOW_TEXTFIELDS;

// Row 0 fills every field, row 1 has forward slashes, no date and no notes, and row 2 has a path
// without a folder and no FE_HASINFO. The expected strings below are written against these values,
// so changing one means changing them too.
const EntrySpec kEntries[] = {
    {.path = "C:\\pics\\a.jpg", .size = 1234567, .date = kMorning, .width = 640, .height = 480,
     .flags = FE_HASINFO, .annotation = "sunset", .keywords = "red;car;1998"},
    {.path = "D:/scans/b.png", .size = 1024, .date = 0, .width = 100, .height = 50, .flags = FE_HASINFO},
    {.path = "c.gif", .size = 0, .date = kY2K, .flags = 0},
};

// The control with a memory DC whose font is the fixed-metric test font (8 pixels a character),
// the profile in a temporary INI file, the UTC time zone and the real en_US locale.
class ItemTextTest : public ::testing::Test {
 protected:
  // The profile file and the time zone are in place before the date settings and locale data are
  // reset, so that nothing kept from an earlier test decides the texts. The locale supplies the
  // grouping seen in "1,234,567".
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mosaro-itemtext-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The classic date settings written out: the US locale below would otherwise answer its own.
    std::ofstream(dir_ / "win.ini") << "[Intl]\nsShortDate=m/d/yy\nsDate=/\nsTime=:\niTime=0\niTLZero=0\n";
    ::setenv("MOSARO_PROFILE", (dir_ / "win.ini").c_str(), 1);
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    ResetDateSettingsForTesting();
    platform::ResetUserLocaleInfo();
    ASSERT_TRUE(platform::SetLocaleOverride("en_US.UTF-8"));

    ASSERT_TRUE(dc_.CreateCompatibleDC(nullptr));
    LOGFONT lf{};
    lf.lfHeight = 16;
    lf.lfWidth = 8;
    std::strcpy(lf.lfFaceName, platform::gdi::kTestFontFace);
    ASSERT_TRUE(font_.CreateFontIndirect(&lf));
    oldFont_ = dc_.SelectObject(&font_);

    host_ = std::make_unique<RecordingHost>(kEntries);
    ImageInfo* a = host_->Info(host_->IdOf(0));
    // Resolutions are stored per metre and shown per inch: 2835 × 0.0254 = 72.009, shown as 72.
    a->lResX = 2835;
    a->lResY = 2835;
    ImageInfo* b = host_->Info(host_->IdOf(1));
    // CT_NONE leaves the dimensions text empty although the entry is 100 by 50, which gives the
    // joining tests a field that is shown but empty. The resolution is rounded, not truncated: 60
    // × 0.0254 = 1.524 appears as 2.
    b->wColorType = CT_NONE;
    b->lResX = 60;
    b->lResY = 60;
    ctrl_ = std::make_unique<CMosaroCtrl>();
    ctrl_->m_pHost = host_.get();
    ctrl_->m_iCellW = 1006;  // wide enough for every text unless a test narrows it
  }
  void TearDown() override {
    // The old font goes back first because font_ is declared after dc_ and is therefore destroyed
    // before it; a font must not be deleted while a DC still has it selected. The locale override
    // is not tied to this object's lifetime, so it has to be undone here.
    dc_.SelectObject(oldFont_);
    platform::SetLocaleOverride(std::nullopt);
    ResetDateSettingsForTesting();
    // With an error code, a directory that cannot be removed does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Formats the entry of table row `row` (-1: an item with neither record).
  void Format(DWORD flags, int row, LONG dispMode = 1) {
    // Id 99 belongs to no row of the table. Such an item keeps the record pointers its constructor
    // gave it.
    item_ = std::make_unique<ListItem>(row >= 0 ? host_->IdOf(static_cast<std::size_t>(row)) : 99);
    if (row >= 0) {
      // The item points at the host's own records, so what a test writes through Entry or Info
      // shows up in the next Format call.
      item_->m_pEntry = host_->Entry(item_->m_iEntry);
      item_->m_pInfoRef = host_->Info(item_->m_iEntry);
      item_->m_pInfo = item_->m_pInfoRef;
    }
    // Layout and display mode are read from the control, not passed as arguments, so both are set
    // before the call. The results are left in the control's text members, which tests read
    // directly or through Text.
    ctrl_->m_dwShowFlags = flags;
    ctrl_->m_lDispMode = dispMode;
    ctrl_->FormatItemText(&dc_, item_.get());
  }
  std::string Text() const { return ctrl_->m_szItemText; }

  fs::path dir_;
  CDC dc_;
  CFont font_;
  CFont* oldFont_ = nullptr;
  // The order of these members matters: destruction runs backwards, so the item and the control,
  // which hold plain pointers into the host, are gone before the host is.
  std::unique_ptr<RecordingHost> host_;
  std::unique_ptr<CMosaroCtrl> ctrl_;
  std::unique_ptr<ListItem> item_;
};

// One call of Format and the joined text it must leave. The row indexes kEntries, or is -1 for an
// item without records.
struct JoinCase {
  const char* name;
  DWORD flags;
  int row;
  LONG dispMode;
  const char* expected;
};

// A hidden field disappears together with its separator, while a shown but empty one keeps it.
// With no records, the eight fields therefore still give seven line breaks, around a size of 0 and
// the date of time 0. Semicolons between keywords become "\n\r" in both layouts. The size of
// 1234567 bytes reads 1.2 MB on thumbnails (1234567 / 1048576 = 1.18) and 1206 in lists (1234567 /
// 1024 = 1205.6). The hour is padded to two places, hence the two spaces before 9:05:03 and the
// single one before 12:00:00.
TEST_F(ItemTextTest, JoiningRules) {
  const JoinCase cases[] = {
      {"name alone", SHOW_NAME | SHOW_THUMBS, 0, 1, "a.jpg"},
      {"no field", SHOW_THUMBS, 0, 1, ""},
      {"name hidden: no empty first line", SHOW_SIZE | SHOW_DATE | SHOW_THUMBS, 0, 1,
       "1.2 MB\n3/7/98  9:05:03 AM"},
      {"every field, thumbnails", kAllFields | SHOW_THUMBS, 0, 1,
       "a.jpg\nC:\\pics\n1.2 MB\n3/7/98  9:05:03 AM\n640x480x24(RGB)\n72x72 DPI\nsunset\nred\n\rcar\n\r1998"},
      {"every field, list", kAllFields, 0, 1,
       "a.jpg, C:\\pics, 1206, 3/7/98  9:05:03 AM, 640x480x24(RGB), 72x72, sunset, red\n\rcar\n\r1998"},
      {"mode 4 leaves out notes, thumbnails", kAllFields | SHOW_THUMBS, 0, 4,
       "a.jpg\nC:\\pics\n1.2 MB\n3/7/98  9:05:03 AM\n640x480x24(RGB)\n72x72 DPI"},
      {"mode 4 leaves out notes, list", kAllFields, 0, 4,
       "a.jpg, C:\\pics, 1206, 3/7/98  9:05:03 AM, 640x480x24(RGB), 72x72"},
      {"mode 4 with only notes shown", SHOW_ANNOTATION | SHOW_KEYWORDS | SHOW_THUMBS, 0, 4, ""},
      {"mode 3 keeps notes", SHOW_ANNOTATION | SHOW_KEYWORDS, 0, 3, "sunset, red\n\rcar\n\r1998"},
      {"bytes grouped, thumbnails", SHOW_NAME | SHOW_SIZE | SHOW_BYTES | SHOW_THUMBS, 0, 1, "a.jpg\n1,234,567"},
      {"bytes grouped, list", SHOW_NAME | SHOW_SIZE | SHOW_BYTES, 0, 1, "a.jpg, 1,234,567"},
      {"empty shown field keeps its line", SHOW_NAME | SHOW_DIMS | SHOW_RES | SHOW_THUMBS, 1, 1, "b.png\n\n2x2 DPI"},
      {"empty shown field keeps its place", SHOW_NAME | SHOW_DIMS | SHOW_RES, 1, 1, "b.png, , 2x2"},
      {"empty field last", SHOW_NAME | SHOW_DIMS | SHOW_THUMBS, 1, 1, "b.png\n"},
      {"forward slashes", SHOW_NAME | SHOW_FOLDER | SHOW_SIZE | SHOW_THUMBS, 1, 1, "b.png\nD:/scans\n1024"},
      {"no separator: no folder", SHOW_NAME | SHOW_FOLDER, 2, 1, "c.gif, "},
      {"no records at all", kAllFields | SHOW_THUMBS, -1, 1, "\n\n0\n1/1/70 12:00:00 AM\n\n\n\n"},
      {"bits without effect", SHOW_NAME | 0x0010 | 0x0200 | 0x8000 | 0x10000, 0, 1, "a.jpg"},
  };
  // All cases share one control, so a text left over from the previous case would also show up as
  // a mismatch.
  for (const auto& c : cases) {
    Format(c.flags, c.row, c.dispMode);
    EXPECT_EQ(Text(), c.expected) << c.name;
  }
}

TEST_F(ItemTextTest, SeparatorFollowsTheLayout) {
  // This must come before the first Format call, which replaces the constructor's separator with
  // that of the layout.
  EXPECT_STREQ(ctrl_->m_szSep, " \n") << "the constructor's value";
  Format(SHOW_NAME | SHOW_THUMBS, 0);
  EXPECT_STREQ(ctrl_->m_szSep, "\n");
  Format(SHOW_NAME, 0);
  EXPECT_STREQ(ctrl_->m_szSep, ", ");
}

TEST_F(ItemTextTest, ColumnTextsInColumnOrder) {
  Format(kAllFields | SHOW_THUMBS, 0);
  const char* expected[8] = {"a.jpg", "C:\\pics", "1.2 MB", "3/7/98  9:05:03 AM",
                             "640x480x24(RGB)", "72x72 DPI", "sunset", "red;car;1998"};
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(ctrl_->m_pszColText[i], expected[i]) << "column " << i;
  // These two compare addresses, not characters: the column table points into the control's own
  // buffers. Column 7 holds the keywords with their semicolons, while the version broken into
  // lines is kept apart in m_szKeyLines.
  EXPECT_EQ(ctrl_->m_pszColText[0], ctrl_->m_szName);
  EXPECT_EQ(ctrl_->m_pszColText[7], ctrl_->m_szKeywords);
  EXPECT_STREQ(ctrl_->m_szKeyLines, "red\n\rcar\n\r1998");
}

TEST_F(ItemTextTest, EveryCallRebuildsEveryText) {
  Format(kAllFields | SHOW_THUMBS, 0);
  // The first call filled all eight columns. The second shows the name alone, so any column it did
  // not clear would still hold the earlier text.
  Format(SHOW_NAME | SHOW_THUMBS, 0);
  EXPECT_STREQ(ctrl_->m_szName, "a.jpg");
  for (int i = 1; i < 8; ++i) EXPECT_STREQ(ctrl_->m_pszColText[i], "") << "column " << i;
  EXPECT_STREQ(ctrl_->m_szKeyLines, "");
}

TEST_F(ItemTextTest, NotesStayInTheirTextsInModeFour) {
  // Mode 4 only keeps the notes out of the joined text. Their own buffers are still filled,
  // including the keyword lines.
  Format(SHOW_NAME | SHOW_ANNOTATION | SHOW_KEYWORDS | SHOW_THUMBS, 0, 4);
  EXPECT_EQ(Text(), "a.jpg");
  EXPECT_STREQ(ctrl_->m_szAnnotation, "sunset");
  EXPECT_STREQ(ctrl_->m_szKeywords, "red;car;1998");
  EXPECT_STREQ(ctrl_->m_szKeyLines, "red\n\rcar\n\r1998");
}

// On thumbnails, sizes up to 1024 are plain bytes, sizes up to 1024000 are KB with one decimal,
// and larger ones are MB; 1024001 / 1048576 = 0.98 thus reads 1.0 MB. Lists show whole KB and at
// least 1, so 0 bytes gives 1 and 1536 bytes (1.5 KB) gives 2. SHOW_BYTES overrides both with
// grouped bytes.
TEST_F(ItemTextTest, SizeTextsThroughTheRecords) {
  struct Case {
    LONG bytes;
    DWORD flags;
    const char* expected;
  } const cases[] = {
      {1024, SHOW_THUMBS, "1024"},         {1025, SHOW_THUMBS, "1.0 KB"},   {1024000, SHOW_THUMBS, "1000.0 KB"},
      {1024001, SHOW_THUMBS, "1.0 MB"},    {1048576, SHOW_THUMBS, "1.0 MB"}, {0, 0, "1"},
      {1024, 0, "1"},                      {1536, 0, "2"},                  {10240, 0, "10"},
      {9876543, SHOW_BYTES, "9,876,543"},  {9876543, SHOW_BYTES | SHOW_THUMBS, "9,876,543"},
  };
  for (const auto& c : cases) {
    host_->Entry(host_->IdOf(0))->lFileSize = c.bytes;
    Format(SHOW_SIZE | c.flags, 0);
    EXPECT_STREQ(ctrl_->m_szSize, c.expected) << c.bytes << " flags " << c.flags;
  }
}

TEST_F(ItemTextTest, DateComesFromTheRecordThatHasOne) {
  Format(SHOW_DATE, 1);  // tFileTime 0, tInfoTime 0
  EXPECT_STREQ(ctrl_->m_szDate, "1/1/70 12:00:00 AM");
  // The entry's own date is still 0, so the time in the image record takes its place. With both at
  // 0, as in the call before, time 0 itself is formatted and the field is not left empty.
  host_->Info(host_->IdOf(1))->tInfoTime = kY2K;
  Format(SHOW_DATE, 1);
  EXPECT_STREQ(ctrl_->m_szDate, "1/1/00 12:00:00 AM");
  Format(SHOW_DATE, 2);  // no image record, own date
  EXPECT_STREQ(ctrl_->m_szDate, "1/1/00 12:00:00 AM");
}

TEST_F(ItemTextTest, DisplayNameOnlyWithFlagAndEntryBit) {
  FileEntry* fe = host_->Entry(host_->IdOf(0));
  // The display name is written while the entry's bit is still clear, so the first check shows
  // that a filled name alone is not enough.
  std::strcpy(fe->szDisplayName, "Sunset at the lake");
  Format(SHOW_NAME | SHOW_DISPNAME, 0);
  EXPECT_STREQ(ctrl_->m_szName, "a.jpg") << "entry without FE_DISPLAYNAME";
  fe->dwFlags |= FE_DISPLAYNAME;
  Format(SHOW_NAME, 0);
  EXPECT_STREQ(ctrl_->m_szName, "a.jpg") << "show flag clear";
  Format(SHOW_NAME | SHOW_DISPNAME, 0);
  EXPECT_STREQ(ctrl_->m_szName, "Sunset at the lake");
  EXPECT_EQ(Text(), "Sunset at the lake");
}

TEST_F(ItemTextTest, FolderMappedByTheHost) {
  host_->SetMapDisplayPath([](std::string_view folder) { return "Pictures (" + std::string(folder) + ")"; });
  Format(SHOW_FOLDER, 0);
  EXPECT_STREQ(ctrl_->m_szFolder, "Pictures (C:\\pics)");
  const auto calls = host_->CallsOf(HostOp::MapDisplayPath);
  // One Format call asks the host once, and hands it the folder already split from the file name.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "C:\\pics");
  // The recorded call from above has to go, or the count below would be 1.
  host_->ClearCalls();
  Format(SHOW_NAME, 0);
  EXPECT_EQ(host_->CountOf(HostOp::MapDisplayPath), 0u) << "no folder shown, no mapping";
  ctrl_->m_pHost = nullptr;
  Format(SHOW_FOLDER, 0);
  EXPECT_STREQ(ctrl_->m_szFolder, "C:\\pics") << "without a host the folder stays unmapped";
}

// In a path that begins with "/" only the slash separates: a backslash belongs to the name.
TEST_F(ItemTextTest, APosixNameWithABackslashIsShownWhole) {
  std::strcpy(host_->Entry(host_->IdOf(0))->szPath, "/home/ann/a\\b.jpg");
  Format(SHOW_NAME | SHOW_FOLDER, 0);
  EXPECT_STREQ(ctrl_->m_szName, "a\\b.jpg");
  EXPECT_STREQ(ctrl_->m_szFolder, "/home/ann");
  EXPECT_EQ(host_->CallsOf(HostOp::MapDisplayPath).at(0).text, "/home/ann");
  // The item splits paths by the same rule as the control, so both must give the same name.
  EXPECT_EQ(item_->GetFileName(), "a\\b.jpg");
}

// A thumbnail cell 86 pixels wide leaves 80 pixels: ten characters of the test font.
TEST_F(ItemTextTest, ThumbnailLinesShortenedToTheCellWidth) {
  FileEntry* fe = host_->Entry(host_->IdOf(0));
  std::strcpy(fe->szPath, "C:\\holiday pictures\\a very long name.jpg");
  std::strcpy(host_->Info(host_->IdOf(0))->szAnnotation, "an annotation longer than the cell");
  ctrl_->m_iCellW = 86;
  // Shortening keeps seven characters and the three dots. "72x72 DPI" is nine characters, or 72
  // pixels, and stays whole. The annotation and the keywords are not shortened to the cell, and
  // the column texts keep their full length because only the lines of the joined text are cut.
  Format(kAllFields | SHOW_THUMBS, 0);
  EXPECT_EQ(Text(),
            "a very ...\nC:\\holi...\n1.2 MB\n3/7/98 ...\n640x480...\n72x72 DPI\n"
            "an annotation longer than the cell\nred\n\rcar\n\r1998");
  EXPECT_STREQ(ctrl_->m_szName, "a very long name.jpg") << "the column text keeps the whole name";
  EXPECT_STREQ(ctrl_->m_szFolder, "C:\\holiday pictures");
  EXPECT_STREQ(ctrl_->m_szDate, "3/7/98  9:05:03 AM");
  EXPECT_STREQ(ctrl_->m_szDims, "640x480x24(RGB)");
}

TEST_F(ItemTextTest, ListRowsAreNeverShortened) {
  // Ten pixels would hold a single character, yet the row comes out whole, because the cell width
  // plays no part in the list layout.
  ctrl_->m_iCellW = 10;
  Format(SHOW_NAME | SHOW_DATE, 0);
  EXPECT_EQ(Text(), "a.jpg, 3/7/98  9:05:03 AM");
}

TEST_F(ItemTextTest, CellNarrowerThanTheDots) {
  // This leaves 20 pixels, less than the 24 of the dots. The dots are written all the same, so a
  // line that does not fit never turns empty.
  ctrl_->m_iCellW = 6 + 20;
  Format(SHOW_NAME | SHOW_SIZE | SHOW_THUMBS, 0);
  EXPECT_EQ(Text(), "...\n...");
}

TEST_F(ItemTextTest, CombinedTextCutAtItsBuffer) {
  ImageInfo* ii = host_->Info(host_->IdOf(0));
  std::memset(ii->szAnnotation, 'a', sizeof ii->szAnnotation);  // filled to its room, no NUL
  std::memset(ii->szKeywords, 'k', sizeof ii->szKeywords);
  Format(kAllFields | SHOW_THUMBS, 0);
  EXPECT_EQ(std::strlen(ctrl_->m_szAnnotation), 4095u);
  EXPECT_EQ(std::strlen(ctrl_->m_szKeywords), 2047u);
  EXPECT_EQ(std::strlen(ctrl_->m_szKeyLines), 2047u);
  const std::string text = Text();
  // The six lines before the annotation take 66 characters, which leaves 4095 - 66 = 4029 for the
  // letters of the annotation and nothing for the keywords.
  ASSERT_EQ(text.size(), 4095u);
  const std::string head = "a.jpg\nC:\\pics\n1.2 MB\n3/7/98  9:05:03 AM\n640x480x24(RGB)\n72x72 DPI\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(head.size()), std::string(4095 - head.size(), 'a')) << "keywords no longer fit";
}

TEST_F(ItemTextTest, KeywordsOfTwoThousandSemicolons) {
  // Each semicolon turns into two characters, so 2000 of them would need 4000 and the line text is
  // cut at its buffer. Even positions hold '\n' and odd ones '\r', as the loop checks.
  std::string keywords(2000, ';');
  std::strcpy(host_->Info(host_->IdOf(0))->szKeywords, keywords.c_str());
  Format(SHOW_NAME | SHOW_KEYWORDS | SHOW_THUMBS, 0);
  EXPECT_EQ(std::string(ctrl_->m_szKeywords), keywords);
  const std::string lines = ctrl_->m_szKeyLines;
  ASSERT_EQ(lines.size(), sizeof ctrl_->m_szKeyLines - 1);
  for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], i % 2 == 0 ? '\n' : '\r') << i;
  EXPECT_EQ(Text(), "a.jpg\n" + lines);
}

TEST_F(ItemTextTest, MappedFolderOfTheLongestLengthTheHostWrites) {
  const std::string mapped(1023, 'm');
  // The lambda refers to a local string, so the host may call it only while this test body runs.
  host_->SetMapDisplayPath([&](std::string_view) { return mapped; });
  Format(SHOW_FOLDER | SHOW_NAME, 0);
  EXPECT_EQ(std::string(ctrl_->m_szFolder), mapped);
  EXPECT_EQ(Text(), "a.jpg, " + mapped);
}

// Records full of random bytes (no NUL where a text should end, any flags, any numbers): every
// display text still ends inside its buffer, in every layout.
TEST_F(ItemTextTest, HostileRecordsNeverOverrunATextBuffer) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(1998);
  FileEntry* fe = host_->Entry(host_->IdOf(0));
  ImageInfo* ii = host_->Info(host_->IdOf(0));
  // The narrow cell makes the thumbnail rounds go through shortening as well.
  ctrl_->m_iCellW = 86;
  for (int round = 0; round < 40; ++round) {
    for (auto* bytes : {reinterpret_cast<unsigned char*>(fe), reinterpret_cast<unsigned char*>(ii)}) {
      const std::size_t n = bytes == reinterpret_cast<unsigned char*>(fe) ? sizeof *fe : sizeof *ii;
      for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(1 + rng() % 255);
    }
    for (DWORD layout : {DWORD{0}, SHOW_THUMBS}) {
      for (LONG mode : {1, 4}) {
        // Every show flag is set, known or not, and only SHOW_THUMBS varies with the layout.
        Format((0xFFFFFFFF & ~SHOW_THUMBS) | layout, 0, mode);
        const std::pair<const char*, std::size_t> texts[] = {
            {ctrl_->m_szItemText, sizeof ctrl_->m_szItemText}, {ctrl_->m_szName, sizeof ctrl_->m_szName},
            {ctrl_->m_szFolder, sizeof ctrl_->m_szFolder},     {ctrl_->m_szSize, sizeof ctrl_->m_szSize},
            {ctrl_->m_szDate, sizeof ctrl_->m_szDate},         {ctrl_->m_szDims, sizeof ctrl_->m_szDims},
            {ctrl_->m_szRes, sizeof ctrl_->m_szRes},           {ctrl_->m_szAnnotation, sizeof ctrl_->m_szAnnotation},
            {ctrl_->m_szKeywords, sizeof ctrl_->m_szKeywords}, {ctrl_->m_szKeyLines, sizeof ctrl_->m_szKeyLines},
        };
        // strnlen returns the full room when it finds no NUL, so a strictly smaller result proves
        // that the text ends inside its buffer.
        for (const auto& [text, room] : texts) ASSERT_LT(strnlen(text, room), room) << "round " << round;
      }
    }
  }
  std::memset(fe, 0, sizeof *fe);
  std::memset(ii, 0, sizeof *ii);
}

// A host that ignores the 1023-character limit of MapDisplayPath and writes 3000 characters.
class OverlongMapHost final : public mosaro::test::QuietHost {
 public:
  // This needs 3001 bytes at pszOut, far more than the 1023 characters the folder column keeps.
  // The test using it can pass only if the control hands over a larger buffer and cuts the text
  // while copying it.
  STDMETHOD(MapDisplayPath)(LPCSTR, LPSTR pszOut) override {
    std::memset(pszOut, 'z', 3000);
    pszOut[3000] = '\0';
    return S_OK;
  }
};

TEST_F(ItemTextTest, MappedFolderLongerThanItsColumnIsCut) {
  OverlongMapHost overlong;
  // Only the mapping goes to this host. Format still takes the records from host_, so the size
  // text is that of row 0.
  ctrl_->m_pHost = &overlong;
  Format(SHOW_FOLDER | SHOW_SIZE, 0);
  EXPECT_EQ(std::string(ctrl_->m_szFolder), std::string(1023, 'z'));
  EXPECT_STREQ(ctrl_->m_szSize, "1206") << "the texts after the folder are intact";
  EXPECT_EQ(Text(), std::string(1023, 'z') + ", 1206");
  ctrl_->m_pHost = nullptr;  // the local host goes before the control, which would release it
}

}  // namespace
