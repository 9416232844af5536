#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "host/catalogue.h"
#include "host/sqlite.h"
#include "host/wal_checkpointer.h"
#include "test_pictures.h"

namespace host {
namespace {

using host_test::TempFolder;

// Only path and width vary. The tests compare against the fixed size 12345 and time 1700000000 as
// literals, so a change here must be carried into them.
PictureUpdate update(std::string path, int width = 640) {
  PictureUpdate u;
  u.path = std::move(path);
  u.file_size = 12345;
  u.file_mtime = 1700000000;
  u.facts = {PictureFormat::Jpeg, width, 480, 2835, 2835, ColourType::Rgb, 24, false};
  u.thumb = {128, 96};
  return u;
}

// ASSERT macros return void and cannot be used in a function that returns a value, so a failed
// open is recorded with ADD_FAILURE and the catalogue's own message.
Catalogue open_or_fail(const std::string& path) {
  auto c = Catalogue::open(path);
  if (!c) ADD_FAILURE() << c.error().message;
  return std::move(c).value();
}

TEST(Catalogue, RecordsAnnotationsAndKeywordsSurviveARestart) {
  TempFolder dir;
  const std::string db = dir.file("sub/folder/catalogue.db");
  const std::string pic = "/pictures/caf\xe9 \xff.jpg";  // not UTF-8: stored as the bytes it is
  {
    // The inner block closes this catalogue before the second open, so what is read below comes
    // from the file and not from memory.
    Catalogue c = open_or_fail(db);
    ASSERT_TRUE(c.store(update(pic)).ok());
    ASSERT_TRUE(c.set_annotation(pic, "Line one\r\nline two").ok());
    // The blanks are trimmed, which makes the third call below a duplicate: it succeeds and adds
    // nothing. The expected "holiday;beach" is the order of adding; sorted, beach would come
    // first.
    ASSERT_TRUE(c.add_keyword(pic, " holiday ").ok());
    ASSERT_TRUE(c.add_keyword(pic, "beach").ok());
    ASSERT_TRUE(c.add_keyword(pic, "holiday").ok());  // already there
    ASSERT_TRUE(c.set_markers(pic, 0x09).ok());
  }
  Catalogue c = open_or_fail(db);
  // Two levels of answer: the Result says whether the query ran, the optional inside says whether
  // the path has a record. A path that is not catalogued is therefore no error.
  auto found = c.lookup(pic);
  ASSERT_TRUE(found.ok());
  ASSERT_TRUE(found->has_value());
  const CatalogueRecord& r = **found;
  EXPECT_EQ(r.path, pic);
  EXPECT_EQ(r.facts, update(pic).facts);
  EXPECT_EQ(r.thumb, (Size{128, 96}));
  EXPECT_EQ(r.file_size, 12345);
  EXPECT_EQ(r.info_time, 1700000000);
  EXPECT_EQ(r.annotation, "Line one\r\nline two");
  EXPECT_EQ(r.keyword_text(), "holiday;beach");
  EXPECT_EQ(r.markers, 0x09);
  // Still 1 after one store, although an annotation, keywords and markers were set since: only
  // storing raises it, as the 2 further down shows.
  EXPECT_EQ(r.info_stamp, 1);
  EXPECT_GT(r.catalogued_at, 1700000000);
  EXPECT_TRUE(r.is_current(12345, 1700000000));
  EXPECT_FALSE(r.is_current(12345, 1700000001));

  // Cataloguing the changed file again keeps what the user wrote and counts the revision.
  PictureUpdate changed = update(pic, 800);
  changed.file_mtime = 1800000000;
  ASSERT_TRUE(c.store(changed).ok());
  auto again = c.lookup(pic);
  ASSERT_TRUE(again.ok() && again->has_value());
  EXPECT_EQ((*again)->facts.width, 800);
  EXPECT_EQ((*again)->info_time, 1800000000);
  EXPECT_EQ((*again)->info_stamp, 2);
  EXPECT_EQ((*again)->annotation, "Line one\r\nline two");
  EXPECT_EQ((*again)->keyword_text(), "holiday;beach");
}

TEST(Catalogue, UsesWriteAheadLogging) {
  TempFolder dir;
  const std::string db = dir.file("c.db");
  { Catalogue c = open_or_fail(db); }
  // Write-ahead logging is a property kept in the database file, so a separate plain connection
  // still reports it after the catalogue has closed.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  // The statement has to go first: sqlite3_close refuses with SQLITE_BUSY while one is still open.
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
}

TEST(Catalogue, HostileTextIsStoredLiterally) {
  TempFolder dir;
  Catalogue c = open_or_fail(dir.file("c.db"));
  // Pasted into an SQL string, this path would end the literal and drop the table. The count of 2
  // below shows that both rows survived.
  const std::string pic = "/p/x'); DROP TABLE picture; --.jpg";
  ASSERT_TRUE(c.store(update(pic)).ok());
  ASSERT_TRUE(c.set_annotation(pic, "'; DELETE FROM keyword; --").ok());
  ASSERT_TRUE(c.add_keyword(pic, "it's \"quoted\"").ok());
  ASSERT_TRUE(c.store(update("/p/other.jpg")).ok());
  auto r = c.lookup(pic);
  ASSERT_TRUE(r.ok() && r->has_value());
  EXPECT_EQ((*r)->annotation, "'; DELETE FROM keyword; --");
  EXPECT_EQ((*r)->keyword_text(), "it's \"quoted\"");
  EXPECT_EQ(*c.count(), 2u);
  // A pattern character in a path matches only itself.
  auto like = c.lookup("/p/%");
  ASSERT_TRUE(like.ok());
  EXPECT_FALSE(like->has_value());
}

TEST(Catalogue, EditsNeedACataloguedPictureAndAcceptableKeywords) {
  TempFolder dir;
  Catalogue c = open_or_fail(dir.file("c.db"));
  EXPECT_FALSE(c.set_annotation("/nowhere.jpg", "x").ok());
  EXPECT_FALSE(c.add_keyword("/nowhere.jpg", "x").ok());
  ASSERT_TRUE(c.store(update("/a.jpg")).ok());
  // Refused are the empty keyword, one of blanks only, one holding the semicolon that
  // keyword_text() joins with, and one with control characters.
  for (const char* bad : {"", "   ", "a;b", "tab\there\x01"}) EXPECT_FALSE(c.add_keyword("/a.jpg", bad).ok()) << bad;
  EXPECT_FALSE(c.add_keyword("/a.jpg", std::string(256, 'k')).ok());
  ASSERT_TRUE(c.add_keyword("/a.jpg", "sea").ok());
  ASSERT_TRUE(c.add_keyword("/a.jpg", "sun").ok());
  ASSERT_TRUE(c.remove_keyword("/a.jpg", "sea").ok());
  EXPECT_EQ((*c.lookup("/a.jpg"))->keyword_text(), "sun");
  ASSERT_TRUE(c.store(update("/b.jpg")).ok());
  ASSERT_TRUE(c.add_keyword("/b.jpg", "autumn").ok());
  // The list spans all pictures and is sorted: autumn was added last but comes first. A keyword no
  // picture carries any more, here sea, is absent.
  EXPECT_EQ(*c.all_keywords(), (std::vector<std::string>{"autumn", "sun"}));
}

TEST(Catalogue, BatchesAreOneTransaction) {
  TempFolder dir;
  Catalogue c = open_or_fail(dir.file("c.db"));
  std::vector<PictureUpdate> batch;
  // Widths run from 1 to 2000, a different one per path, so facts stored under the wrong path
  // would show: number 1999 must have width 2000.
  for (int i = 0; i < 2000; ++i) batch.push_back(update("/many/" + std::to_string(i) + ".jpg", i + 1));
  ASSERT_TRUE(c.store(batch).ok());
  EXPECT_EQ(*c.count(), 2000u);
  EXPECT_EQ((*c.lookup("/many/1999.jpg"))->facts.width, 2000);
}

TEST(Catalogue, RenameCarriesTheRecordAndDropsAStaleOne) {
  TempFolder dir;
  Catalogue c = open_or_fail(dir.file("c.db"));
  ASSERT_TRUE(c.store(update("/a.jpg")).ok());
  ASSERT_TRUE(c.add_keyword("/a.jpg", "kept").ok());
  // Width 1 marks the stale record. After the rename the target path must show 640, the width that
  // came from /a.jpg.
  ASSERT_TRUE(c.store(update("/stale.jpg", 1)).ok());
  ASSERT_TRUE(c.rename("/a.jpg", "/stale.jpg").ok());
  EXPECT_FALSE(c.lookup("/a.jpg")->has_value());
  auto moved = c.lookup("/stale.jpg");
  ASSERT_TRUE(moved->has_value());
  EXPECT_EQ((*moved)->keyword_text(), "kept");
  EXPECT_EQ((*moved)->facts.width, 640);
  EXPECT_FALSE(c.rename("/gone.jpg", "/new.jpg").ok());
  ASSERT_TRUE(c.forget("/stale.jpg").ok());
  EXPECT_EQ(*c.count(), 0u);
  EXPECT_TRUE(c.all_keywords()->empty());  // keywords went with their picture
}

TEST(Catalogue, FolderLookupTakesTheFolderAndOnlyIt) {
  TempFolder dir;
  Catalogue c = open_or_fail(dir.file("c.db"));
  // In byte order '-' comes just before '/' and '0' just after it, so /pics-other and /pics0 are
  // the closest neighbours of /pics/. A prefix test without the slash would take them in.
  for (const char* p : {"/pics/a.jpg", "/pics/b.jpg", "/pics/sub/c.jpg", "/pics0/d.jpg", "/pics-other/e.jpg", "/other/f.jpg"}) {
    ASSERT_TRUE(c.store(update(p)).ok());
  }
  ASSERT_TRUE(c.add_keyword("/pics/b.jpg", "one").ok());
  ASSERT_TRUE(c.add_keyword("/pics/b.jpg", "two").ok());
  ASSERT_TRUE(c.add_keyword("/pics/sub/c.jpg", "three").ok());
  // Collecting into a map makes the comparison independent of the order in which records are
  // returned.
  auto paths = [&](bool recursive) {
    std::map<std::string, std::string> m;
    auto records = c.lookup_folder("/pics", recursive);
    EXPECT_TRUE(records.ok());
    for (const auto& r : *records) m[r.path] = r.keyword_text();
    return m;
  };
  EXPECT_EQ(paths(false), (std::map<std::string, std::string>{{"/pics/a.jpg", ""}, {"/pics/b.jpg", "one;two"}}));
  EXPECT_EQ(paths(true), (std::map<std::string, std::string>{
                             {"/pics/a.jpg", ""}, {"/pics/b.jpg", "one;two"}, {"/pics/sub/c.jpg", "three"}}));
  // A trailing slash names the same folder. The size is checked on the returned list itself, since
  // the map above would hide a picture returned twice, say once for each keyword of b.jpg.
  auto one = c.lookup_folder("/pics/", false);
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one->size(), 2u);
  EXPECT_EQ((*one)[0].facts, update("x").facts);
}

TEST(Catalogue, DefaultPlaceFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once, because setenv may invalidate what getenv returned. The pointer then serves
  // only to tell an unset variable from an empty one.
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(Catalogue::default_path(), "/data/home/mosaro/catalogue.db");
  ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the basedir rules say
  EXPECT_NE(Catalogue::default_path().find("/.local/share/mosaro/catalogue.db"), std::string::npos);
  ::setenv("MOSARO_CATALOGUE", "/elsewhere/my.db", 1);  // the setting that names the place wins
  EXPECT_EQ(Catalogue::default_path(), "/elsewhere/my.db");
  ::unsetenv("MOSARO_CATALOGUE");
  if (old != nullptr) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

TEST(Catalogue, UnopenablePlaceIsAnError) {
  TempFolder dir;
  // SQLite reads a file lazily, so opening a handle on garbage can succeed; open() has to touch
  // the contents to report this.
  host_test::write_bytes(dir.file("garbage.db"), std::vector<std::uint8_t>(4096, 0x5A));
  auto garbage = Catalogue::open(dir.file("garbage.db"));
  ASSERT_FALSE(garbage.ok());
  EXPECT_NE(garbage.error().message.find("not a database"), std::string::npos) << garbage.error().message;
  // A regular file stands where a folder is needed, so the database's folder cannot be made.
  host_test::write_bytes(dir.file("file"), {'x'});
  auto c = Catalogue::open(dir.file("file/catalogue.db"));
  ASSERT_FALSE(c.ok());
  EXPECT_FALSE(c.error().message.empty());
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// A writer in WAL mode on a fresh database with one table, its checkpointer attached, and an insert ready.
// The writer goes before the checkpointer it calls.
class WalRig : public ::testing::Test {
 protected:
  void open(int threshold_pages, const char* setup = nullptr) {
    auto opened = sql::Database::open(path);
    ASSERT_TRUE(opened.ok());
    writer.emplace(std::move(*opened));
    ASSERT_TRUE(writer->exec("PRAGMA journal_mode = WAL").ok());
    ASSERT_TRUE(writer->exec("CREATE TABLE t(v BLOB)").ok());
    if (setup != nullptr) {
      ASSERT_TRUE(writer->exec(setup).ok());
    }
    auto made = sql::WalCheckpointer::open(path, threshold_pages);
    ASSERT_TRUE(made.ok());
    checkpointer = std::move(*made);
    checkpointer->attach(*writer);
    auto prepared = writer->prepare("INSERT INTO t VALUES (?)");
    ASSERT_TRUE(prepared.ok());
    insert.emplace(std::move(*prepared));
  }
  void TearDown() override {
    insert.reset();
    writer.reset();
  }
  bool insert_row(const std::string& blob) { return insert->use().bind_blob(1, blob).run().ok(); }
  // Waits up to 20 s for done() to hold.
  template <class Done>
  static void wait_for(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // The first row of a query, read through a connection of its own.
  std::vector<std::int64_t> read(const char* query, int columns) const {
    auto reader = sql::Database::open(path);
    if (!reader.ok()) return {};
    auto statement = reader->prepare(query);
    if (!statement.ok() || !*statement->use().step()) return {};
    std::vector<std::int64_t> row;
    for (int i = 0; i < columns; ++i) row.push_back(statement->int64(i));
    statement->use();
    return row;
  }

  TempFolder dir;
  const std::string path = dir.file("w.db");
  std::optional<sql::Database> writer;
  std::unique_ptr<sql::WalCheckpointer> checkpointer;
  std::optional<sql::Statement> insert;
};

// The writer's commits only tell the checkpointer how long the log is; its thread copies the log back, and
// nothing written is lost on the way.
TEST_F(WalRig, CopiesTheLogBackOnItsOwnThreadOnceACommitPassesTheThreshold) {
  ASSERT_NO_FATAL_FAILURE(open(16));
  const std::string blob(3000, 'x');  // a page or so per commit
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(insert_row(blob));
  // The rows reach the database file itself, not only the log, while the writer is still open.
  const auto file_size = [&] {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
  };
  wait_for([&] { return file_size() >= 200 * 3000; });
  EXPECT_GE(file_size(), 200 * 3000);
  EXPECT_GT(checkpointer->checkpoints(), 0u);
  EXPECT_EQ(read("SELECT count(*), sum(length(v)) FROM t", 2), (std::vector<std::int64_t>{200, 200 * 3000}));
}

// A writer that never pauses: past 16 times the threshold it is asked to hold its writes; once the log is
// copied to its end the hold ends, and the next commit starts the log over.
TEST_F(WalRig, AWriterThatHoldsWhenAskedLetsTheLogStartOver) {
  ASSERT_NO_FATAL_FAILURE(open(2));  // holds past 32 pages
  sql::WalCheckpointer& wal = *checkpointer;
  const std::string blob(3000, 'x');
  int rows = 0;
  while (!wal.holding_writes() && rows < 2000) {
    ASSERT_TRUE(insert_row(blob));
    ++rows;
  }
  ASSERT_TRUE(wal.holding_writes()) << rows << " commits, log " << wal.log_pages() << " pages";
  EXPECT_GE(wal.log_pages(), 32);
  wait_for([&] { return !wal.holding_writes(); });
  ASSERT_FALSE(wal.holding_writes());
  ASSERT_TRUE(insert_row(blob));
  ++rows;
  EXPECT_LT(wal.log_pages(), 10);  // started over
  EXPECT_EQ(read("SELECT count(*) FROM t", 1), (std::vector<std::int64_t>{rows}));
}

// The log's salt (bytes 16..23 of its header) changes each time the log starts over.
std::string log_salt(const std::string& db_path) {
  std::FILE* f = std::fopen((db_path + "-wal").c_str(), "rb");
  if (f == nullptr) return {};
  char header[24] = {};
  const std::size_t got = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  return got == sizeof header ? std::string(header + 16, 8) : std::string();
}

// A writer that commits with its turn and then stops: the checkpointer copies the log and starts it over by
// itself (the sync of the new header is on its thread, not in the writer's next commit). While it does,
// the writer has no turn.
TEST_F(WalRig, StartsACopiedLogOverItselfWithTheWritersTurn) {
  ASSERT_NO_FATAL_FAILURE(open(16, "PRAGMA user_version = 7"));
  sql::WalCheckpointer& wal = *checkpointer;
  const std::string before = log_salt(path);
  ASSERT_FALSE(before.empty());
  {
    auto turn = wal.try_writer_turn();
    ASSERT_TRUE(turn.owns_lock());
    ASSERT_TRUE(writer->exec("BEGIN").ok());
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(insert_row(std::string(4000, 'x')));
    ASSERT_TRUE(writer->exec("COMMIT").ok());  // past the threshold: a pass is due
    EXPECT_GE(wal.log_pages(), 16);
  }
  wait_for([&] { return wal.restarts() != 0; });
  ASSERT_EQ(wal.restarts(), 1u);
  EXPECT_NE(log_salt(path), before);  // started over with no commit of the writer's
  {
    auto turn = wal.try_writer_turn();
    ASSERT_TRUE(turn.owns_lock());
    ASSERT_TRUE(insert_row(std::string(10, 'y')));
  }
  EXPECT_LT(wal.log_pages(), 10);  // its frames follow the checkpointer's one at the log's start
  // The checkpointer's write changed nothing: 31 rows, user_version 7.
  EXPECT_EQ(read("SELECT count(*), (SELECT user_version FROM pragma_user_version) FROM t", 2),
            (std::vector<std::int64_t>{31, 7}));
}

}  // namespace
}  // namespace host
