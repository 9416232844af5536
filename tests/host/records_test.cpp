/*
 * Checks how folder entries and catalogue records are turned into the fixed-size FileEntry and
 * ImageInfo structures. Most tests take the sample record and folder entry below, change the
 * values that matter, run the fill functions and read the result back, directly or through
 * accessors such as GetImageValues. The structures start zeroed or with marked fields, so a test
 * can tell what a fill function wrote, cleared or left alone. Text cutting is also tested on its
 * own through copy_text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/records.h"
#include "model/record_reading.h"

namespace host {
namespace {

// Path, size and time match the defaults of entry(), so the pair counts as an up-to-date picture
// until a test changes one side.
CatalogueRecord record() {
  CatalogueRecord r;
  r.path = "/pics/a.jpg";
  r.file_size = 5000;
  r.file_mtime = 1700000000;
  r.facts = {PictureFormat::Jpeg, 640, 480, 2835, 3937, ColourType::Cmyk, 32, false};
  r.thumb = {128, 96};
  r.annotation = "first\r\nsecond";
  r.keywords = {"sea", "sun"};
  r.markers = II_MARKER0 | II_MARKER2;
  r.info_time = 1700000000;
  r.info_stamp = 3;
  return r;
}

FolderEntry entry(std::string path = "/pics/a.jpg") { return {std::move(path), 5000, 1700000000, true}; }

TEST(Records, CurrentPictureFillsBothRecordsAsTheControlReadsThem) {
  FileEntry fe{};
  fe.bSelected = 1;  // the control's word: kept
  const CatalogueRecord r = record();
  fill_file_entry(fe, entry(), &r);
  ImageInfo ii{};
  fill_image_info(ii, r);
  EXPECT_EQ(fe.dwFlags, FE_RENAMABLE | FE_HASINFO | FE_OWNINFO);
  EXPECT_EQ(fe.bSelected, 1u);
  EXPECT_EQ(EntryPath(&fe), "/pics/a.jpg");
  EXPECT_EQ(GetItemSize(&fe), 5000);
  EXPECT_EQ(GetItemTime(&fe, &ii), 1700000000u);
  EXPECT_EQ(GetImageValues(&fe, &ii), (ImageValues{640, 480, 2835, 3937, CT_CMYK, 32}));
  EXPECT_EQ(GetImageValues(nullptr, &ii), (ImageValues{640, 480, 2835, 3937, CT_CMYK, 32}));
  // 3937 per metre is 99.9998 per inch, so 100 comes out only with rounding; truncation would give
  // 99.
  EXPECT_EQ(ResolutionToDpi(ii.lResY), 100);
  EXPECT_FALSE(IsOutOfDate(&fe, &ii));
  EXPECT_EQ(InfoAnnotation(&ii), "first\r\nsecond");
  EXPECT_EQ(InfoKeywords(&ii), "sea;sun");
  EXPECT_EQ(ii.bInfoFlags, II_MARKER0 | II_MARKER2);
  EXPECT_EQ(ii.wThumbWidth, 128);
  EXPECT_EQ(ii.wThumbHeight, 96);
  EXPECT_EQ(ii.lInfoStamp, 3);
}

TEST(Records, ChangedFileUsesTheCatalogueValuesAndIsOutOfDate) {
  FileEntry fe{};
  const CatalogueRecord r = record();
  FolderEntry changed = entry();
  // A minute's difference in time is enough: the entry loses FE_OWNINFO and its own width stays 0,
  // so GetImageValues has to take 640 from the ImageInfo.
  changed.mtime += 60;
  fill_file_entry(fe, changed, &r);
  ImageInfo ii{};
  fill_image_info(ii, r);
  EXPECT_EQ(fe.dwFlags, FE_RENAMABLE | FE_HASINFO);
  EXPECT_EQ(fe.lWidth, 0);
  EXPECT_EQ(GetImageValues(&fe, &ii).lWidth, 640);
  EXPECT_TRUE(IsOutOfDate(&fe, &ii));
}

TEST(Records, EntryWithoutPictureHasNoImageValues) {
  FileEntry fe{};
  // Every bit is set beforehand to prove that the flags are assigned anew and not merely added to.
  fe.dwFlags = 0xFFFFFFFF;
  FolderEntry plain = entry("/pics/notes.txt");
  plain.folder_writable = false;
  fill_file_entry(fe, plain, nullptr);
  EXPECT_EQ(fe.dwFlags, 0u);
  EXPECT_EQ(GetImageValues(&fe, nullptr).wColorType, CT_NONE);
}

TEST(Records, OutOfRangeNumbersAreClamped) {
  FileEntry fe{};
  FolderEntry huge = entry();
  huge.size = 5'000'000'000;
  huge.mtime = -5;
  fill_file_entry(fe, huge, nullptr);
  EXPECT_EQ(fe.lFileSize, 2147483647);
  EXPECT_EQ(fe.tFileTime, 0u);
  CatalogueRecord r = record();
  // Both ends of a 16-bit field: 70000 is above 65535 and becomes 0xFFFF, -1 becomes 0.
  r.thumb = {70000, -1};
  r.info_stamp = II_STAMP_NOCHECK;
  ImageInfo ii{};
  fill_image_info(ii, r);
  EXPECT_EQ(ii.wThumbWidth, 0xFFFF);
  EXPECT_EQ(ii.wThumbHeight, 0);
  EXPECT_NE(ii.lInfoStamp, II_STAMP_NOCHECK);
}

TEST(Records, LongTextsAreCutToTheirRoomsAndLongPathsAreNotRenamable) {
  FileEntry fe{};
  const std::string long_path = "/" + std::string(300, 'p') + ".jpg";
  fill_file_entry(fe, entry(long_path), nullptr);
  EXPECT_EQ(EntryPath(&fe).size(), MAX_PATH_CHARS);
  EXPECT_EQ(fe.szPath[FE_PATH_ROOM - 1], '\0');
  EXPECT_EQ(fe.dwFlags & FE_RENAMABLE, 0u);

  CatalogueRecord r = record();
  r.annotation = std::string(5000, 'a');
  r.keywords.clear();
  for (int i = 0; i < 400; ++i) r.keywords.push_back("kw" + std::to_string(i));
  ImageInfo ii{};
  fill_image_info(ii, r);
  EXPECT_EQ(InfoAnnotation(&ii).size(), MAX_ANNOTATION_CHARS);
  const std::string_view kw = InfoKeywords(&ii);
  EXPECT_LE(kw.size(), MAX_KEYWORDS_CHARS);
  EXPECT_NE(kw.back(), ';');
  // Keyword n has n separators before it, so "kw0;kw1;kw2" must end in "kw2". A keyword cut in the
  // middle would not match its count.
  EXPECT_EQ(kw.substr(kw.rfind(';') + 1), "kw" + std::to_string(std::count(kw.begin(), kw.end(), ';')));
}

TEST(Records, CuttingNeverSplitsAUtf8Sequence) {
  // Six bytes leave room for five of text and the terminator.
  char room[6];
  EXPECT_FALSE(copy_text(room, "abc\xc3\xa9\xc3\xa9"));  // 'é' would end at byte 5, past the 5 that fit
  EXPECT_STREQ(room, "abc\xc3\xa9");
  EXPECT_FALSE(copy_text(room, "abcd\xe2\x82\xac"));  // the euro sign does not fit at all
  EXPECT_STREQ(room, "abcd");
  EXPECT_FALSE(copy_text(room, "ab\xff\xfe\xfd\xfc\xfb"));  // not UTF-8: cut at the byte
  EXPECT_EQ(std::strlen(room), 5u);
  EXPECT_TRUE(copy_text(room, "short"));
  EXPECT_STREQ(room, "short");
}

TEST(Records, CacheFieldsBelongToTheCache) {
  ImageInfo ii{};
  // Values other than zero, so that a fill which reset the whole structure would show.
  ii.bInCache = 1;
  ii.iCacheSlot = 3;
  ii.iCacheWidth = 90;
  ii.iCacheHeight = 60;
  fill_image_info(ii, record());
  EXPECT_EQ(ii.bInCache, 1u);
  EXPECT_EQ(ii.iCacheSlot, 3);
  EXPECT_EQ(ii.iCacheWidth, 90);
  EXPECT_EQ(ii.iCacheHeight, 60);
}

}  // namespace
}  // namespace host
