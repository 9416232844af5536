/*
 * Checks the rules for reading two host records, a FileEntry and an ImageInfo, when either of them
 * may be absent: which record supplies a value, how dates compare, how a path splits and where a
 * text field ends. Tests that need records start from zeroed ones, set the few fields in question
 * and pass raw pointers or null to free functions. The offset test pins the layout that the host
 * fills. The last tests read through a ListItem, which finds its file name by way of the entry it
 * points at.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "model/host_records.h"
#include "model/list_item.h"
#include "model/record_reading.h"

namespace {

// Zeroed records let a test set only the fields it is about, and every text field starts out
// empty. This object owns both, so a ListItem pointing at one is declared after it and the pointer
// stays valid for the item's life.
struct Records {
  std::unique_ptr<FileEntry> fe = std::make_unique<FileEntry>();
  std::unique_ptr<ImageInfo> ii = std::make_unique<ImageInfo>();
  Records() {
    std::memset(fe.get(), 0, sizeof(FileEntry));
    std::memset(ii.get(), 0, sizeof(ImageInfo));
  }
};

TEST(HostRecords, FieldsSitAtTheirByteOffsets) {
  // Written through the byte image, read through the fields: the layout the host fills.
  Records r;
  // An unsigned char pointer may alias any object, so these writes are visible through the typed
  // fields. Offsets 0x1312 and 0x1313 are neighbours: the annotation's last byte and the first
  // keyword byte, with no padding between them.
  auto* bytes = reinterpret_cast<unsigned char*>(r.ii.get());
  bytes[0x1313] = 'k';
  bytes[0x1312] = 'a';
  // Only one byte is written; the rest of the field is zero from the constructor, so it reads back
  // as 7 on a little-endian machine.
  bytes[0x204] = 7;
  EXPECT_EQ(r.ii->szKeywords[0], 'k');
  EXPECT_EQ(r.ii->szAnnotation[sizeof(r.ii->szAnnotation) - 1], 'a');
  EXPECT_EQ(r.ii->iCacheSlot, 7);
  auto* fbytes = reinterpret_cast<unsigned char*>(r.fe.get());
  fbytes[0x1E0] = 1;
  fbytes[0x28] = FE_HASINFO;
  EXPECT_EQ(r.fe->bSelected, 1u);
  EXPECT_EQ(r.fe->dwFlags, FE_HASINFO);
}

// The two widths differ wherever both records take part, so the wanted width shows which one was
// read. The colour type shows it again: CT_RGB is the entry's and CT_GRAY the ImageInfo's.
struct ChoiceCase {
  const char* what;
  DWORD flags;
  bool haveEntry;
  bool haveInfo;
  LONG entryWidth;
  LONG infoWidth;
  LONG wantWidth;
  WORD wantColor;
};

// The entry supplies the values only when it exists and both flags are set; otherwise the
// ImageInfo does, and without one the result is zeros. A 0 in a chosen entry is a value and not a
// gap, so 0 against 800 gives 0.
TEST(HostRecords, ImageValuesComeFromTheRecordTheFlagsChoose) {
  const ChoiceCase cases[] = {
      {"HASINFO without OWNINFO: the ImageInfo rules", FE_HASINFO, true, true, 640, 800, 800, CT_GRAY},
      {"HASINFO and OWNINFO: the entry rules, even at 0", FE_HASINFO | FE_OWNINFO, true, true, 0, 800, 0, CT_RGB},
      {"HASINFO and OWNINFO without ImageInfo", FE_HASINFO | FE_OWNINFO, true, false, 640, 0, 640, CT_RGB},
      {"OWNINFO alone does not count", FE_OWNINFO, true, true, 640, 800, 800, CT_GRAY},
      {"no ImageInfo and no own info: zeros, no colour type", 0, true, false, 640, 0, 0, CT_NONE},
      {"no records at all", FE_HASINFO | FE_OWNINFO, false, false, 640, 0, 0, CT_NONE},
      {"only an ImageInfo", 0, false, true, 640, 800, 800, CT_GRAY},
  };
  for (const ChoiceCase& c : cases) {
    Records r;
    r.fe->dwFlags = c.flags;
    r.fe->lWidth = c.entryWidth;
    r.fe->wColorType = CT_RGB;
    r.ii->lWidth = c.infoWidth;
    r.ii->wColorType = CT_GRAY;
    ImageValues v = GetImageValues(c.haveEntry ? r.fe.get() : nullptr, c.haveInfo ? r.ii.get() : nullptr);
    EXPECT_EQ(v.lWidth, c.wantWidth) << c.what;
    EXPECT_EQ(v.wColorType, c.wantColor) << c.what;
  }
}

TEST(HostRecords, EveryImageValueFollowsTheSameChoice) {
  // All twelve numbers differ, so a swapped field or one taken from the wrong record fails the
  // comparison. Only the flags change between the two calls.
  Records r;
  r.fe->dwFlags = FE_HASINFO | FE_OWNINFO;
  r.fe->lWidth = 1, r.fe->lHeight = 2, r.fe->lResX = 3, r.fe->lResY = 4, r.fe->wColorType = 5, r.fe->wBitDepth = 6;
  r.ii->lWidth = 11, r.ii->lHeight = 12, r.ii->lResX = 13, r.ii->lResY = 14, r.ii->wColorType = 15, r.ii->wBitDepth = 16;
  EXPECT_EQ(GetImageValues(r.fe.get(), r.ii.get()), (ImageValues{1, 2, 3, 4, 5, 6}));
  r.fe->dwFlags = FE_HASINFO;
  EXPECT_EQ(GetImageValues(r.fe.get(), r.ii.get()), (ImageValues{11, 12, 13, 14, 15, 16}));
}

TEST(HostRecords, DateSizeAndTextChoice) {
  struct Case {
    DWORD fileTime;
    DWORD infoTime;
    bool haveEntry;
    bool haveInfo;
    DWORD want;
  };
  // A file time of 0 means no date and falls back to the ImageInfo: 100 and 200 give 100, 0 and
  // 200 give 200. The flags stay 0 here, so the entry's date comes first without them.
  const Case cases[] = {
      {100, 200, true, true, 100}, {0, 200, true, true, 200}, {0, 200, false, true, 200},
      {0, 0, true, true, 0},       {100, 0, true, false, 100}, {0, 0, false, false, 0},
  };
  for (const Case& c : cases) {
    Records r;
    r.fe->tFileTime = c.fileTime;
    r.ii->tInfoTime = c.infoTime;
    EXPECT_EQ(GetItemTime(c.haveEntry ? r.fe.get() : nullptr, c.haveInfo ? r.ii.get() : nullptr), c.want)
        << c.fileTime << " " << c.infoTime;
  }
  Records r;
  r.fe->lFileSize = 12345;
  EXPECT_EQ(GetItemSize(r.fe.get()), 12345);
  EXPECT_EQ(GetItemSize(nullptr), 0);
  EXPECT_EQ(InfoAnnotation(nullptr), "");
  EXPECT_EQ(InfoKeywords(nullptr), "");
  EXPECT_EQ(EntryPath(nullptr), "");
}

TEST(HostRecords, ResolutionRoundsToTheNearestDot) {
  // The wanted values fit ppm * 100 / 3937 plus one half, cut toward zero. So 19 gives 0.48 and
  // then 0, 20 gives 0.51 and then 1, and -60 gives -1.52 + 0.5 = -1.02 and then -1.
  const std::pair<LONG, LONG> cases[] = {
      {0, 0}, {19, 0}, {20, 1}, {59, 1}, {60, 2}, {2835, 72}, {3937, 100}, {11811, 300},
      {-19, 0}, {-60, -1},
      // Values whose product with 100 overflows 32 bits still give the rounded resolution.
      {0x7FFFFFFF, 54546194}, {static_cast<LONG>(0x80000000u), -54546193},
  };
  for (auto [ppm, dpi] : cases) EXPECT_EQ(ResolutionToDpi(ppm), dpi) << ppm;
}

TEST(HostRecords, OutOfDateComparesDatesUnsigned) {
  struct Case {
    const char* what;
    DWORD fileTime;
    DWORD infoTime;
    LONG stamp;
    bool haveEntry;
    bool haveInfo;
    bool want;
  };
  // Out of date means a strictly later file date, with both records present and a stamp other than
  // the sentinel. Read as signed, 0x80000010 would be negative and lose to 0x7FFFFFFF.
  const Case cases[] = {
      {"file newer", 200, 100, 0, true, true, true},
      {"file older", 100, 200, 0, true, true, false},
      {"same date", 100, 100, 0, true, true, false},
      {"top bit set beats a smaller date", 0x80000010u, 0x7FFFFFFFu, 0, true, true, true},
      {"top bit set on the catalogue side", 0x7FFFFFFFu, 0x80000010u, 0, true, true, false},
      {"sentinel stamp: never", 200, 100, II_STAMP_NOCHECK, true, true, false},
      {"sentinel stamp with the top bit", 0xFFFFFFFFu, 0, II_STAMP_NOCHECK, true, true, false},
      {"any other negative stamp counts", 200, 100, -1, true, true, true},
      {"no ImageInfo", 200, 100, 0, true, false, false},
      {"no FileEntry", 200, 100, 0, false, true, false},
  };
  for (const Case& c : cases) {
    Records r;
    r.fe->tFileTime = c.fileTime;
    r.ii->tInfoTime = c.infoTime;
    r.ii->lInfoStamp = c.stamp;
    EXPECT_EQ(IsOutOfDate(c.haveEntry ? r.fe.get() : nullptr, c.haveInfo ? r.ii.get() : nullptr), c.want) << c.what;
  }
}

TEST(HostRecords, NameAndFolderOfMixedSeparatorPaths) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
  };
  // The separator itself belongs to neither half, so a file directly under the root has an empty
  // folder and a path ending in a separator has an empty name.
  const Case cases[] = {
      {"C:/pics/a.jpg", "a.jpg", "C:/pics"},
      {"C:\\x/y\\b.jpg", "b.jpg", "C:\\x/y"},
      {"C:\\x\\y/b.jpg", "y/b.jpg", "C:\\x"},  // the last backslash wins over a later slash
      {"C:\\pics\\a.jpg", "a.jpg", "C:\\pics"},
      {"a.jpg", "a.jpg", ""},
      {"\\a.jpg", "a.jpg", ""},
      {"/a.jpg", "a.jpg", ""},
      {"C:\\pics\\", "", "C:\\pics"},
      {"", "", ""},
      // A path that begins with "/" is a POSIX path: a backslash there is part of a name.
      {"/home/ann/a\\b.jpg", "a\\b.jpg", "/home/ann"},
      {"/home/a\\nn/b.jpg", "b.jpg", "/home/a\\nn"},
      {"/home/ann\\", "ann\\", "/home"},
      {"/x\\y", "x\\y", ""},
      {"//server\\share/c.jpg", "c.jpg", "//server\\share"},
      {"home/ann/a\\b.jpg", "b.jpg", "home/ann/a"},  // not rooted: the old rule
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathFileName(c.path), c.name) << c.path;
    EXPECT_EQ(PathFolder(c.path), c.folder) << c.path;
  }
}

TEST(HostRecords, TextFieldsAreReadOnlyWithinTheirRoom) {
  // Every text field filled to the brim without a NUL, with a poison byte right after it.
  Records r;
  std::memset(r.fe->szPath, 'p', sizeof(r.fe->szPath));
  std::memset(r.fe->szDisplayName, 'd', sizeof(r.fe->szDisplayName));
  std::memset(r.ii->szAnnotation, 'a', sizeof(r.ii->szAnnotation));
  std::memset(r.ii->szKeywords, 'k', sizeof(r.ii->szKeywords));
  // 0x78 is the letter x, which no field was filled with, so a read running on into this member
  // would show in the compared text.
  r.fe->bSelected = 0x78787878;
  EXPECT_EQ(EntryPath(r.fe.get()), std::string(MAX_PATH_CHARS, 'p'));
  EXPECT_EQ(EntryDisplayName(r.fe.get()), std::string(FE_DISPLAYNAME_ROOM - 1, 'd'));
  EXPECT_EQ(InfoAnnotation(r.ii.get()), std::string(II_ANNOTATION_ROOM - 1, 'a'));
  EXPECT_EQ(InfoKeywords(r.ii.get()), std::string(MAX_KEYWORDS_CHARS, 'k'));
  // The annotation's room ends where the keywords begin: no keyword byte leaks into it.
  std::memcpy(r.ii->szKeywords, "kw", 3);
  EXPECT_EQ(InfoAnnotation(r.ii.get()).find('k'), std::string_view::npos);
  // The three copied bytes include the NUL, which ends the text although the old k bytes still
  // follow it.
  EXPECT_EQ(InfoKeywords(r.ii.get()), "kw");

  ListItem item(3);
  item.m_pEntry = r.fe.get();
  std::memset(r.fe->szPath, 'p', sizeof(r.fe->szPath));
  // Index 10 is the separator, so eleven characters go and the name is the rest, still without a
  // NUL to end it.
  r.fe->szPath[10] = '\\';
  EXPECT_EQ(item.GetFileName(), std::string(MAX_PATH_CHARS - 11, 'p'));
}

TEST(HostRecords, ItemFileName) {
  Records r;
  ListItem item(0);
  EXPECT_EQ(item.GetFileName(), "");
  item.m_pEntry = r.fe.get();
  std::strcpy(r.fe->szPath, "D:\\photos/2020\\IMG_1.JPG");
  EXPECT_EQ(item.GetFileName(), "IMG_1.JPG");
  // The item is not told of the new path; its name has to follow the entry's present contents.
  std::strcpy(r.fe->szPath, "noseparator.png");
  EXPECT_EQ(item.GetFileName(), "noseparator.png");
}

}  // namespace
