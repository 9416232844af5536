/*
 * Tests EntryTable, which joins scanned folder entries, catalogue records and the results of
 * reading pictures under one id per file. The EntryTableFlow tests run real files through the
 * whole path: scan, add, ask for jobs, run them on a pool, apply the results. Several open the
 * same database again with a new table to see what survives a restart. The remaining tests mostly
 * feed the table entries and results made by hand, to check reuse of records, running counts,
 * clearing and a file that cannot be opened. A table works through a pointer to its catalogue, so
 * the catalogue is declared first and outlives it.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "host/entry_table.h"
#include "host/thumbnail_pool.h"
#include "model/record_reading.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::TempFolder;

// Gives each test a folder of six files: three readable pictures of different colour types, and
// three that yield no picture for different reasons. The expected counts in the tests below rest
// on this set.
class EntryTableFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(pictures.c_str(), 0700);
    host_test::write_jpeg(pictures + "/photo.jpg", 640, 480, {.density_unit = 1, .x_density = 72, .y_density = 72});
    host_test::write_png(pictures + "/grey.png", 30, 20, {.kind = host_test::PngKind::Gray, .bit_depth = 16});
    // The name holds a lone 0xE9 byte, which is not valid UTF-8, so paths have to pass through
    // scan, table and catalogue as plain bytes.
    host_test::write_jpeg(pictures + "/caf\xe9.jpg", 50, 50, {.kind = host_test::JpegKind::Cmyk});
    host_test::write_bytes(pictures + "/notes.txt", {'h', 'i'});
    host_test::write_bytes(pictures + "/empty.jpg", {});
    // A correct PNG signature with nothing usable after it: this counts as a picture that cannot
    // be read, unlike the text file, which is no picture at all.
    host_test::write_bytes(pictures + "/broken.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0});
  }

  // One visit of the folder as a host makes it: scan, records, facts read on the pool, catalogued.
  void visit(EntryTable& table) {
    // Batches of two make the six files arrive over several add calls, so ids have to carry on
    // from one batch to the next.
    FolderScanner scanner(pictures, {.batch_size = 2});
    while (!scanner.done()) ASSERT_TRUE(table.add(scanner.next_batch()).ok());
    auto jobs = table.jobs_for_facts({128, 128});
    // Counted before the move below empties the vector; tests use it to see how many files the
    // table wanted read.
    jobs_made = jobs.size();
    ThumbnailPool pool({.threads = 2, .desktop = std::nullopt});
    pool.submit(std::move(jobs));
    // Draining before the pool is idle could miss results that are still being made.
    pool.wait_idle();
    auto applied = table.apply(pool.completed().drain());
    // A failed ASSERT leaves only visit, not the test that called it, so the test carries on with
    // the old problems.
    ASSERT_TRUE(applied.ok()) << applied.error().message;
    problems = applied->problems;
  }

  // dir must stay above pictures and db, whose initialisers use it; members are initialised in the
  // order they are declared.
  TempFolder dir;
  const std::string pictures = dir.file("pictures");
  const std::string db = dir.file("catalogue.db");
  std::size_t jobs_made = 0;
  std::vector<std::string> problems;
};

TEST_F(EntryTableFlow, FirstVisitCataloguesAndFillsTheRecords) {
  auto catalogue = Catalogue::open(db);
  ASSERT_TRUE(catalogue.ok());
  EntryTable table(&*catalogue);
  visit(table);
  EXPECT_EQ(table.size(), 6);
  EXPECT_EQ(jobs_made, 6u);
  ASSERT_EQ(problems.size(), 1u);  // broken.png; the text and the empty file are simply no pictures
  EXPECT_NE(problems[0].find("broken.png"), std::string::npos);
  // The text file and the empty file count among the files but in neither of the other two
  // numbers.
  EXPECT_EQ(table.status_text(), "6 files, 3 pictures, 1 unreadable");

  const std::int32_t photo = table.find(pictures + "/photo.jpg");
  const FileEntry* fe = table.file_entry(photo);
  ASSERT_NE(fe, nullptr);
  EXPECT_EQ(fe->dwFlags, FE_RENAMABLE | FE_HASINFO | FE_OWNINFO);
  EXPECT_EQ(EntryPath(fe), pictures + "/photo.jpg");
  ImageInfo* ii = table.image_info_for_path(fe->szPath);
  ASSERT_NE(ii, nullptr);
  // 72 dots per inch is 72 / 0.0254 = 2834.6 dots per metre, kept as 2835; the next check turns it
  // back into 72.
  EXPECT_EQ(GetImageValues(fe, ii), (ImageValues{640, 480, 2835, 2835, CT_RGB, 24}));
  EXPECT_EQ(ResolutionToDpi(ii->lResX), 72);
  // 640 x 480 fitted into 128 x 128 is limited by its width: 480 * 128 / 640 = 96.
  EXPECT_EQ(ii->wThumbWidth, 128);
  EXPECT_EQ(ii->wThumbHeight, 96);
  EXPECT_FALSE(IsOutOfDate(fe, ii));

  const std::int32_t grey = table.find(pictures + "/grey.png");
  // With no info record passed, the values have to come from the file entry alone.
  EXPECT_EQ(GetImageValues(table.file_entry(grey), nullptr).wColorType, CT_GRAY);
  EXPECT_EQ(table.file_entry(grey)->wBitDepth, 16);
  EXPECT_EQ(table.file_entry(table.find(pictures + "/caf\xe9.jpg"))->wColorType, CT_CMYK);
  // All three keep a problem text of their own, although only broken.png was reported by apply.
  for (const char* none : {"/notes.txt", "/empty.jpg", "/broken.png"}) {
    const std::int32_t id = table.find(pictures + none);
    EXPECT_EQ(table.file_entry(id)->dwFlags, FE_RENAMABLE) << none;
    EXPECT_EQ(table.image_info(id), nullptr) << none;
    EXPECT_FALSE(table.problem(id).empty()) << none;
  }
  EXPECT_NE(table.problem(table.find(pictures + "/empty.jpg")).find("empty"), std::string::npos);
}

// The inner block destroys the first table and catalogue before the database is opened again, so
// what the second visit finds must have come from the file.
TEST_F(EntryTableFlow, SecondVisitNeedsNoDecodingAndKeepsWhatTheUserWrote) {
  {
    auto catalogue = Catalogue::open(db);
    EntryTable table(&*catalogue);
    visit(table);
    const std::int32_t photo = table.find(pictures + "/photo.jpg");
    ASSERT_TRUE(table.set_annotation(photo, "At the lake").ok());
    ASSERT_TRUE(table.add_keyword(photo, "lake").ok());
    ASSERT_TRUE(table.add_keyword(photo, "summer").ok());
    ASSERT_TRUE(table.remove_keyword(photo, "lake").ok());
    // notes.txt has no picture record to hold an annotation, so writing one is refused.
    EXPECT_FALSE(table.set_annotation(table.find(pictures + "/notes.txt"), "x").ok());
  }
  auto catalogue = Catalogue::open(db);  // a restart
  EntryTable table(&*catalogue);
  visit(table);
  EXPECT_EQ(jobs_made, 3u);  // the catalogued pictures are known; the three others are looked at again
  const std::int32_t photo = table.find(pictures + "/photo.jpg");
  const ImageInfo* ii = table.image_info(photo);
  ASSERT_NE(ii, nullptr);
  EXPECT_EQ(InfoAnnotation(ii), "At the lake");
  EXPECT_EQ(InfoKeywords(ii), "summer");
  EXPECT_EQ(table.file_entry(photo)->dwFlags & (FE_HASINFO | FE_OWNINFO), FE_HASINFO | FE_OWNINFO);
}

TEST_F(EntryTableFlow, ChangedFileIsOutOfDateUntilReadAgain) {
  {
    auto catalogue = Catalogue::open(db);
    EntryTable table(&*catalogue);
    visit(table);
  }
  const std::string photo_path = pictures + "/photo.jpg";
  host_test::write_jpeg(photo_path, 320, 200);
  struct stat st {};
  ::stat(photo_path.c_str(), &st);
  // Moves the modification time 50 seconds on, since a rewrite within the same second could leave
  // it unchanged. UTIME_OMIT leaves the access time alone.
  struct timespec times[2] = {{0, UTIME_OMIT}, {st.st_mtime + 50, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, photo_path.c_str(), times, 0), 0);

  auto catalogue = Catalogue::open(db);
  EntryTable table(&*catalogue);
  FolderScanner scanner(pictures);
  ASSERT_TRUE(table.add(scanner.next_batch()).ok());
  const std::int32_t photo = table.find(photo_path);
  FileEntry* fe = table.file_entry(photo);
  // FE_HASINFO without FE_OWNINFO marks the state between: a record exists, but it describes the
  // file as it was before.
  EXPECT_EQ(fe->dwFlags & (FE_HASINFO | FE_OWNINFO), FE_HASINFO);
  EXPECT_TRUE(IsOutOfDate(fe, table.image_info(photo)));
  EXPECT_EQ(GetImageValues(fe, table.image_info(photo)).lWidth, 640);  // the catalogue's until read again

  auto jobs = table.jobs_for_facts({128, 128});
  // Looks only for this key, because the files that gave no picture may ask for jobs as well.
  ASSERT_EQ(std::count_if(jobs.begin(), jobs.end(), [&](auto& j) { return j.key == photo; }), 1);
  ThumbnailPool pool({.threads = 1, .desktop = std::nullopt});
  pool.submit(std::move(jobs));
  pool.wait_idle();
  ASSERT_TRUE(table.apply(pool.completed().drain()).ok());
  // fe was fetched before apply, so this also checks that the entry is updated in place and the
  // pointer stays good.
  EXPECT_EQ(fe->dwFlags & (FE_HASINFO | FE_OWNINFO), FE_HASINFO | FE_OWNINFO);
  EXPECT_EQ(GetImageValues(fe, table.image_info(photo)).lWidth, 320);
  EXPECT_FALSE(IsOutOfDate(fe, table.image_info(photo)));
}

TEST_F(EntryTableFlow, RenameAndDeleteGoToDiskCatalogueAndRecords) {
  auto catalogue = Catalogue::open(db);
  EntryTable table(&*catalogue);
  visit(table);
  const std::int32_t photo = table.find(pictures + "/photo.jpg");
  ASSERT_TRUE(table.add_keyword(photo, "kept").ok());
  table.file_entry(photo)->bSelected = 1;

  // grey.png exists already, so the rename must fail and leave the entry under its old path. A
  // name that leads out of the folder is refused too.
  auto refused = table.rename(photo, "grey.png");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(table.find(pictures + "/photo.jpg"), photo);
  EXPECT_FALSE(table.rename(photo, "../escape.jpg").ok());

  ASSERT_TRUE(table.rename(photo, "lake.jpg").ok());
  EXPECT_EQ(table.find(pictures + "/photo.jpg"), -1);
  // The id outlives the rename, and with it the selection and the keywords; the catalogue finds
  // the record under the new path.
  EXPECT_EQ(table.find(pictures + "/lake.jpg"), photo);
  EXPECT_EQ(EntryPath(table.file_entry(photo)), pictures + "/lake.jpg");
  EXPECT_EQ(table.file_entry(photo)->bSelected, 1u);
  EXPECT_EQ(InfoKeywords(table.image_info(photo)), "kept");
  EXPECT_EQ((*catalogue->lookup(pictures + "/lake.jpg"))->keyword_text(), "kept");

  const Trash trash(dir.file("Trash"));
  auto trashed = table.move_to_trash(photo, trash);
  ASSERT_TRUE(trashed.ok()) << trashed.error().message;
  EXPECT_FALSE(table.valid(photo));
  EXPECT_EQ(table.file_entry(photo), nullptr);
  // One picture fewer takes both counts down: 6 files to 5 and 3 pictures to 2.
  EXPECT_EQ(table.status_text(), "5 files, 2 pictures, 1 unreadable");
  ASSERT_TRUE(trash.restore(*trashed).ok());
  // The keyword is still there once the file is back, so moving a file to the Trash must not cost
  // it its catalogue record.
  EXPECT_EQ((*catalogue->lookup(pictures + "/lake.jpg"))->keyword_text(), "kept");
}

TEST_F(EntryTableFlow, BackgroundScanBringsTheRecordsAlong) {
  {
    auto catalogue = Catalogue::open(db);
    EntryTable table(&*catalogue);
    visit(table);
  }
  auto catalogue = Catalogue::open(db);
  // This table looks the records up itself as entries are added; the other takes them from the
  // background scan. Both must end in the same state.
  EntryTable direct(&*catalogue);
  ASSERT_TRUE(direct.add(scan_folder(pictures)).ok());
  EntryTable table(&*catalogue);
  BackgroundScan scan(pictures, {.batch_size = 2}, {}, db);
  bool done = false;
  while (!done) {
    // The time limit turns a scan that never reports into a failure instead of a hang.
    ASSERT_TRUE(scan.completed().wait_for(std::chrono::seconds(30)));
    for (auto& batch : scan.completed().drain()) {
      // Records run parallel to entries, one for each, so the two lists have to be equally long.
      EXPECT_EQ(batch.records.size(), batch.entries.size());
      ASSERT_TRUE(table.add(batch.entries, batch.records).ok());
      done = done || batch.progress.done;
    }
  }
  ASSERT_EQ(table.size(), 6);
  for (std::int32_t id = 0; id < table.size(); ++id) {
    // The two scans need not list files in the same order, so entries are matched by path and not
    // by id.
    const std::int32_t same = direct.find(table.folder_entry(id)->path);
    EXPECT_EQ(table.file_entry(id)->dwFlags, direct.file_entry(same)->dwFlags) << table.folder_entry(id)->path;
    EXPECT_EQ(table.record(id) != nullptr, direct.record(same) != nullptr);
  }
  // No file has been read in this table, so nothing is unreadable yet; the three pictures are
  // known from the catalogue.
  EXPECT_EQ(table.status_text(), "6 files, 3 pictures");
}

TEST(EntryTable, ImageInfoRecordsAreReusedInTurn) {
  TempFolder dir;
  auto catalogue = Catalogue::open(dir.file("c.db"));
  std::vector<FolderEntry> entries;
  std::vector<PictureUpdate> updates;
  for (int i = 0; i < 5; ++i) {
    const std::string p = "/pics/" + std::to_string(i) + ".jpg";
    entries.push_back({p, 10, 100, true});
    // Size 10 and time 100 match the folder entry, so the stored record counts as current. Widths
    // run from 100 to 104 and show which entry a record was made for.
    updates.push_back({p, 10, 100, {PictureFormat::Jpeg, 100 + i, 50, 0, 0, ColourType::Rgb, 24, false}, {64, 32}, {}});
  }
  ASSERT_TRUE(catalogue->store(updates).ok());
  // Room for two info records only, so the third entry asked for has to take one over.
  EntryTable table(&*catalogue, 2);
  ASSERT_TRUE(table.add(entries).ok());
  table.set_cache_placement(0, {true, 3, 64, 32});
  ImageInfo* first = table.image_info(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->lWidth, 100);
  EXPECT_EQ(first->bInCache, 1u);
  EXPECT_EQ(first->iCacheSlot, 3);
  ImageInfo* second = table.image_info(1);
  EXPECT_NE(first, second);
  EXPECT_EQ(table.image_info(0), first);  // still its own
  // Entry 0 was asked for again just above, yet its record is the one taken: the turn goes by when
  // a record was handed out, not by last use. A pointer kept from earlier, like first, now shows
  // entry 2.
  ImageInfo* third = table.image_info(2);  // takes the oldest record in turn
  EXPECT_EQ(third, first);
  EXPECT_EQ(third->lWidth, 102);
  // Entry 0 had a cache slot; none of that may be left in the record when it is filled for entry
  // 2.
  EXPECT_EQ(third->bInCache, 0u);
  EXPECT_EQ(table.image_info(0)->lWidth, 100);  // made again when asked again
  EXPECT_EQ(table.image_info_for_path("/pics/4.jpg")->lWidth, 104);
  EXPECT_EQ(table.image_info_for_path("/pics/none.jpg"), nullptr);
  EXPECT_EQ(table.image_info(99), nullptr);
  EXPECT_EQ(table.file_entry(-1), nullptr);
}

// The counts the status line shows, kept as entries change, against the entries' states the test tracks
// itself, after every step of a seeded run of random changes.
TEST(EntryTable, CountsFollowEveryChangeOfState) {
  TempFolder dir;
  auto catalogue = Catalogue::open(dir.file("catalogue.db"));
  ASSERT_TRUE(catalogue.ok());
  EntryTable table(&*catalogue);
  const Trash trash(dir.file("Trash"));
  enum class Read { Not, Fine, Failed, NoPicture };  // the last read of the file
  struct Entry {
    bool gone = false;
    bool catalogued = false;  // stays when a later read fails: the record is still there
    Read read = Read::Not;
  };
  std::vector<Entry> entries;
  // The fixed seed gives the same run each time, so a failure at some step can be repeated.
  std::mt19937 random(20261230);
  // Counts from scratch out of the test's own list. An entry read well once and failing later
  // counts both as a picture and as unreadable.
  const auto expected = [&] {
    EntryTable::Counts c;
    for (const Entry& e : entries) {
      if (e.gone) continue;
      ++c.files;
      c.pictures += e.catalogued ? 1 : 0;
      c.unreadable += e.read == Read::Failed ? 1 : 0;
    }
    return c;
  };
  for (int step = 0; step < 400; ++step) {
    // 0 adds files, 1 reads one well, 2 fails to read it, 3 finds no picture, 4 moves it to the
    // Trash.
    const int what = int(random() % 5);
    // The index into entries doubles as the table's id. That holds because ids are given in the
    // order of adding and entries that are gone keep their place in the list.
    const auto id = entries.empty() ? -1 : std::int32_t(random() % entries.size());
    if (what == 0 || id < 0) {  // a batch of new files
      std::vector<FolderEntry> batch;
      for (int k = 0; k < 3; ++k) {
        const std::string path = dir.file("f" + std::to_string(entries.size()) + ".jpg");
        // The file has to exist on disk, as a later step may move it to the Trash.
        host_test::write_bytes(path, {'x'});
        batch.push_back({path, 1, 1000, true});
        entries.emplace_back();
      }
      ASSERT_TRUE(table.add(batch).ok());
    } else if (entries[std::size_t(id)].gone) {
      continue;
    } else if (what == 4) {
      ASSERT_TRUE(table.move_to_trash(id, trash).ok());
      entries[std::size_t(id)].gone = true;
    } else {
      Entry& e = entries[std::size_t(id)];
      ThumbnailResult r;
      r.key = id;
      r.path = table.folder_entry(id)->path;
      // Size and time repeat those of the entry, so the result belongs to the file as the table
      // knows it.
      r.file_size = 1;
      r.file_mtime = 1000;
      if (what == 1) {
        r.thumbnail = Bitmap(1, 1);
        r.facts = PictureFacts{PictureFormat::Jpeg, 1, 1};
        e.read = Read::Fine;
        e.catalogued = true;
      } else if (what == 2) {
        r.error = "cannot read " + std::to_string(step);
        e.read = Read::Failed;
      } else {
        // This result carries an error text too, but must not count as unreadable; the flag makes
        // the difference.
        r.not_a_picture = true;
        r.error = "not a picture";
        e.read = Read::NoPicture;
      }
      ASSERT_TRUE(table.apply(std::span(&r, 1)).ok());
    }
    ASSERT_EQ(table.counts(), expected()) << "step " << step;
  }
  const EntryTable::Counts c = table.counts();
  // Makes sure the run reached the states of interest, as matching counts would prove little if
  // they had stayed at zero.
  EXPECT_GT(c.pictures, 0u);
  EXPECT_GT(c.unreadable, 0u);
  EXPECT_LT(c.files, entries.size());  // some went to the Trash
  const std::string text = table.status_text();
  EXPECT_EQ(text, std::to_string(c.files) + " files, " + std::to_string(c.pictures) + " pictures, " +
                      std::to_string(c.unreadable) + " unreadable");
  table.clear();
  EXPECT_EQ(table.counts(), EntryTable::Counts{});
}

// Emptied (its old entries freed elsewhere) and filled again, over and over: nothing of the entries before is
// found, ids start at zero, each new entry's record and lookups are its own.
TEST(EntryTable, ClearedTablesStartAfreshEachTime) {
  EntryTable table(nullptr);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    std::vector<FolderEntry> batch;
    // The rounds hold 300, 500, 700 and 900 entries, so each fill goes past the size of the one
    // before.
    const int count = 300 + 200 * round;  // across blocks of the slots
    for (int i = 0; i < count; ++i) {
      FolderEntry e;
      e.path = "/round" + std::to_string(round) + "/f" + std::to_string(i);
      e.size = i;
      batch.push_back(e);
    }
    // add returns the id of the first new entry, which must be 0 again after clear.
    ASSERT_EQ(table.add(batch).value(), 0);
    ASSERT_EQ(table.size(), count);
    for (int i : {0, count / 2, count - 1}) {
      const std::string path = "/round" + std::to_string(round) + "/f" + std::to_string(i);
      EXPECT_EQ(table.find(path), i);
      EXPECT_EQ(table.folder_entry(i)->path, path);
      EXPECT_STREQ(table.file_entry(i)->szPath, path.c_str());
      EXPECT_EQ(table.image_info_for_path(table.file_entry(i)->szPath), nullptr);  // no catalogue: no record
    }
    if (round > 0) {
      EXPECT_EQ(table.find("/round" + std::to_string(round - 1) + "/f0"), -1);
    }
    table.clear();
    EXPECT_EQ(table.size(), 0);
    EXPECT_FALSE(table.valid(0));
    EXPECT_EQ(table.find("/round" + std::to_string(round) + "/f0"), -1);
    EXPECT_EQ(table.counts(), EntryTable::Counts{});
  }
}

TEST(EntryTable, AFileThatCannotBeOpenedIsReportedAndCountedAsUnreadable) {
  TempFolder dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::string secret = dir.file("secret.jpg");
  host_test::write_jpeg(secret, 64, 48);
  ::chmod(secret.c_str(), 0);
  // Root can open a file of mode 0, which would defeat the test. The function makes no assertions
  // of its own but packs the outcome into one string, compared below.
  const std::string answer = host_test::where_permissions_hold([&] {
    EntryTable table(nullptr);
    if (!table.add(scan_folder(dir.path())).ok()) return std::string("cannot add");
    // at(0) throws if the table made no job for the file, where plain indexing would be undefined.
    const ThumbnailResult r = make_thumbnail(table.jobs_for_facts({128, 128}).at(0), nullptr);
    auto applied = table.apply(std::span(&r, 1));
    if (!applied.ok()) return applied.error().message;
    const std::string problem = applied->problems.empty() ? "(no message)" : applied->problems[0];
    return problem + " | " + (r.not_a_picture ? "not a picture" : "picture") + " | " + table.status_text();
  });
  // The middle part says picture because a file that cannot be opened has not been shown to be
  // anything else; that is why it counts as unreadable.
  EXPECT_EQ(answer, "Cannot open \"" + secret + "\": Permission denied | picture | 1 file, 0 pictures, 1 unreadable");
}

}  // namespace
}  // namespace host
