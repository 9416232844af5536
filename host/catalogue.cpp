/*
 * Keeps picture facts, annotations, markers and keywords in an SQLite database, with the path as
 * the key. Opening makes the folder, sets up the connection, creates or extends the tables and
 * only then prepares the statements, which need every column to exist. The statements are kept in
 * Impl and reused: each call starts with use(), binds, then steps or runs. Storing a picture again
 * refreshes its facts but leaves annotation, markers and keywords, which have their own methods.
 * Batches are written in one transaction and hand the copying back of the log to a separate
 * checkpointer.
 */
#include "host/catalogue.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "host/make_folders.h"
#include "host/path_text.h"
#include "host/sqlite.h"
#include "host/wal_checkpointer.h"

namespace host {
namespace {

// In bytes, not characters; the error text in normalise_keyword repeats the number.
constexpr std::size_t kMaxKeyword = 255;

// Runs at every open, hence IF NOT EXISTS. Paths are BLOBs and so compare byte by byte, which the
// range in lookup_folder relies on. Keywords go with their picture by the cascade, which works
// only with foreign_keys switched on.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS picture (
  id            INTEGER PRIMARY KEY,
  path          BLOB NOT NULL UNIQUE,
  file_size     INTEGER NOT NULL,
  file_mtime    INTEGER NOT NULL,
  format        INTEGER NOT NULL,
  width         INTEGER NOT NULL,
  height        INTEGER NOT NULL,
  res_x         INTEGER NOT NULL,
  res_y         INTEGER NOT NULL,
  colour_type   INTEGER NOT NULL,
  bit_depth     INTEGER NOT NULL,
  has_alpha     INTEGER NOT NULL,
  thumb_width   INTEGER NOT NULL,
  thumb_height  INTEGER NOT NULL,
  annotation    TEXT NOT NULL DEFAULT '',
  markers       INTEGER NOT NULL DEFAULT 0,
  info_time     INTEGER NOT NULL,
  info_stamp    INTEGER NOT NULL DEFAULT 1,
  catalogued_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS keyword (
  picture INTEGER NOT NULL REFERENCES picture(id) ON DELETE CASCADE,
  word    TEXT NOT NULL,
  PRIMARY KEY (picture, word)
);
CREATE INDEX IF NOT EXISTS keyword_word ON keyword(word);
PRAGMA user_version = 1;
)sql";

// The camera's facts, added to catalogues made before they were kept. Exposure is kept in microseconds, the
// f-number and the focal length in hundredths.
constexpr std::pair<const char*, const char*> kCameraColumns[] = {
    {"taken", "INTEGER NOT NULL DEFAULT 0"},        {"camera_make", "TEXT NOT NULL DEFAULT ''"},
    {"camera_model", "TEXT NOT NULL DEFAULT ''"},   {"exposure_us", "INTEGER NOT NULL DEFAULT 0"},
    {"f_number_centi", "INTEGER NOT NULL DEFAULT 0"}, {"iso", "INTEGER NOT NULL DEFAULT 0"},
    {"focal_centi", "INTEGER NOT NULL DEFAULT 0"},  {"has_gps", "INTEGER NOT NULL DEFAULT 0"},
};
// SQLite has no ADD COLUMN IF NOT EXISTS, so add_camera_columns asks this first.
constexpr const char* kColumnExists = "SELECT count(*) FROM pragma_table_info('picture') WHERE name = ?1";
// A macro, so that it can be joined into the string literals below. The order is fixed:
// read_record takes these as columns 18 to 25 and write_one binds them as 15 to 22.
#define CAMERA_COLUMNS " taken, camera_make, camera_model, exposure_us, f_number_centi, iso, focal_centi, has_gps"

// read_record takes the columns by position, so a change here must be made in kLookupRange and
// read_record too.
constexpr const char* kLookup =
    "SELECT id, file_size, file_mtime, format, width, height, res_x, res_y, colour_type, bit_depth, has_alpha,"
    " thumb_width, thumb_height, annotation, markers, info_time, info_stamp, catalogued_at," CAMERA_COLUMNS
    " FROM picture WHERE path = ?1";
// The rowid order gives the keywords in the order they were added.
constexpr const char* kKeywordsOf = "SELECT word FROM keyword WHERE picture = ?1 ORDER BY rowid";
// The conflict branch updates the row in place, so id, annotation, markers and keywords survive;
// replacing the row would delete its keywords by the cascade. ?3 serves as both file_mtime and
// info_time. info_stamp goes up with each rewrite and returns to 1 after 2147483647, so it fits
// the record's 32-bit field.
constexpr const char* kUpsert =
    "INSERT INTO picture (path, file_size, file_mtime, format, width, height, res_x, res_y, colour_type,"
    " bit_depth, has_alpha, thumb_width, thumb_height, info_time, catalogued_at," CAMERA_COLUMNS ")"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?3, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22)"
    " ON CONFLICT(path) DO UPDATE SET file_size = ?2, file_mtime = ?3, format = ?4, width = ?5, height = ?6,"
    " res_x = ?7, res_y = ?8, colour_type = ?9, bit_depth = ?10, has_alpha = ?11, thumb_width = ?12,"
    " thumb_height = ?13, info_time = ?3, catalogued_at = ?14, taken = ?15, camera_make = ?16,"
    " camera_model = ?17, exposure_us = ?18, f_number_centi = ?19, iso = ?20, focal_centi = ?21, has_gps = ?22,"
    " info_stamp = CASE WHEN info_stamp >= 2147483647 THEN 1 ELSE info_stamp + 1 END";
// A half-open range on the path, which the index behind UNIQUE can serve. The path comes last, as
// column 26, so the columns before it match kLookup.
constexpr const char* kLookupRange =
    "SELECT id, file_size, file_mtime, format, width, height, res_x, res_y, colour_type, bit_depth, has_alpha,"
    " thumb_width, thumb_height, annotation, markers, info_time, info_stamp, catalogued_at," CAMERA_COLUMNS ", path"
    " FROM picture WHERE path >= ?1 AND path < ?2";
constexpr const char* kKeywordsInRange =
    "SELECT k.picture, k.word FROM keyword k JOIN picture p ON p.id = k.picture"
    " WHERE p.path >= ?1 AND p.path < ?2 ORDER BY k.rowid";
// Neither this nor kSetMarkers moves info_time or info_stamp; only the upsert does.
constexpr const char* kSetAnnotation = "UPDATE picture SET annotation = ?2 WHERE path = ?1";
constexpr const char* kSetMarkers = "UPDATE picture SET markers = ?2 WHERE path = ?1";
// A keyword the picture has already is ignored. For an unknown path the SELECT gives no row, so
// nothing is inserted and no error arises; add_keyword checks for that beforehand.
constexpr const char* kAddKeyword =
    "INSERT OR IGNORE INTO keyword (picture, word) SELECT id, ?2 FROM picture WHERE path = ?1";
constexpr const char* kRemoveKeyword =
    "DELETE FROM keyword WHERE word = ?2 AND picture = (SELECT id FROM picture WHERE path = ?1)";
constexpr const char* kExists = "SELECT 1 FROM picture WHERE path = ?1";
constexpr const char* kAllKeywords = "SELECT DISTINCT word FROM keyword ORDER BY word";
// The id stays the same, so the keywords follow the picture to its new path.
constexpr const char* kRename = "UPDATE picture SET path = ?2 WHERE path = ?1";
constexpr const char* kForget = "DELETE FROM picture WHERE path = ?1";
constexpr const char* kCount = "SELECT count(*) FROM picture";

// Turns a fraction into the whole number kept in the table: 0.005 s times 1e6 is 5000, f/2.8 times
// 100 is 280. Zero, negative, NaN and huge values become 0; the limit keeps the result well inside
// 64 bits.
std::int64_t scaled(double value, double scale) {
  return value > 0 && value * scale < 9e15 ? std::llround(value * scale) : 0;
}

std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Joins the keywords as "sea;sky". The text can be split again without doubt, because
// normalise_keyword refuses a keyword with ";" in it.
std::string CatalogueRecord::keyword_text() const {
  std::string text;
  for (const auto& k : keywords) {
    if (!text.empty()) text += ';';
    text += k;
  }
  return text;
}

// Strips spaces and tabs from both ends before checking, so the length limit applies to what is
// stored. " sea " becomes "sea", while a tab inside is refused as a control character. Case is
// kept: "Sea" and "sea" are two keywords.
Result<std::string> normalise_keyword(std::string_view keyword) {
  while (!keyword.empty() && (keyword.front() == ' ' || keyword.front() == '\t')) keyword.remove_prefix(1);
  while (!keyword.empty() && (keyword.back() == ' ' || keyword.back() == '\t')) keyword.remove_suffix(1);
  if (keyword.empty()) return Error{"A keyword cannot be empty"};
  if (keyword.size() > kMaxKeyword) return Error{"A keyword can be at most 255 bytes long"};
  for (char c : keyword) {
    if (c == ';') return Error{"A keyword cannot contain \";\""};
    // Where char is signed, the bytes of non-ASCII UTF-8 are negative and would count as control
    // characters without the cast.
    if (static_cast<unsigned char>(c) < 0x20) return Error{"A keyword cannot contain control characters"};
  }
  return std::string(keyword);
}

struct Catalogue::Impl {
  std::string path;
  // Before db: the writer closes first, so the log is copied back once no commit can call into this.
  std::unique_ptr<sql::WalCheckpointer> checkpointer;
  bool checkpointer_tried = false;
  sql::Database db;
  // Declared after db, so they are destroyed before the connection they were prepared on.
  sql::Statement lookup, lookup_range, keywords_in_range, keywords_of, upsert, set_annotation, set_markers, add_keyword, remove_keyword, exists,
      all_keywords, rename, forget, count;

  // Ties each statement to its text; a new statement must be listed here as well. It must run
  // after the schema and the camera columns are in place, or the lookups and the upsert fail to
  // prepare.
  Result<void> prepare_all() {
    const std::pair<sql::Statement*, const char*> all[] = {
        {&lookup, kLookup},
        {&lookup_range, kLookupRange},
        {&keywords_in_range, kKeywordsInRange},
        {&keywords_of, kKeywordsOf},
        {&upsert, kUpsert},
        {&set_annotation, kSetAnnotation},
        {&set_markers, kSetMarkers},
        {&add_keyword, kAddKeyword},
        {&remove_keyword, kRemoveKeyword},
        {&exists, kExists},
        {&all_keywords, kAllKeywords},
        {&rename, kRename},
        {&forget, kForget},
        {&count, kCount},
    };
    for (const auto& [stmt, text] : all) {
      auto prepared = db.prepare(text);
      if (!prepared) return prepared.error();
      *stmt = std::move(*prepared);
    }
    return {};
  }

  // A connection that writes many pictures copies its log back on a thread of its own, not inside its
  // commits; when that thread cannot be had, SQLite keeps doing it in the commits.
  void checkpoint_elsewhere() {
    // Set on the first attempt, even one that fails, so a checkpointer that could not be opened is
    // not tried again for every batch.
    if (std::exchange(checkpointer_tried, true)) return;
    auto opened = sql::WalCheckpointer::open(path);
    if (!opened) return;
    checkpointer = std::move(*opened);
    checkpointer->attach(db);
  }

  Result<bool> catalogued(std::string_view p) {
    exists.use().bind_blob(1, p);
    auto row = exists.step();
    if (!row) return row.error();
    if (*row) exists.use();  // done with it
    return *row;
  }

  // Inserts or refreshes one picture; the numbers follow the parameters of kUpsert. The time is
  // passed in so that a whole batch carries the same one. It opens no transaction: the batch store
  // wraps its calls in one.
  Result<void> write_one(const PictureUpdate& u, std::int64_t now) {
    const PictureFacts& f = u.facts;
    upsert.use()
        .bind_blob(1, u.path)
        .bind(2, u.file_size)
        .bind(3, u.file_mtime)
        .bind(4, static_cast<std::int64_t>(f.format))
        .bind(5, f.width)
        .bind(6, f.height)
        .bind(7, f.res_x)
        .bind(8, f.res_y)
        .bind(9, static_cast<std::int64_t>(f.colour))
        .bind(10, f.bit_depth)
        .bind(11, f.has_alpha ? 1 : 0)
        .bind(12, u.thumb.width)
        .bind(13, u.thumb.height)
        .bind(14, now);
    // Goes on with the same statement, in the order of CAMERA_COLUMNS.
    const PictureMetadata& c = u.metadata;
    upsert.bind(15, c.taken)
        .bind_text(16, c.camera_make)
        .bind_text(17, c.camera_model)
        .bind(18, scaled(c.exposure_seconds, 1e6))
        .bind(19, scaled(c.f_number, 100))
        .bind(20, c.iso)
        .bind(21, scaled(c.focal_length_mm, 100))
        .bind(22, c.has_gps ? 1 : 0);
    return upsert.run();
  }

  // Runs an UPDATE keyed by path and turns "no row changed" into the not-catalogued error.
  Result<void> update_existing(sql::Statement& stmt, std::string_view p) {
    // The caller has bound the statement already. SQLite counts a matched row as changed even if
    // the new value equals the old one, so 0 means the path is unknown. The count belongs to the
    // latest write, so it must be read before another one runs.
    if (auto done = stmt.run(); !done) return done;
    if (db.changes() == 0) return Error{"Not in the catalogue: \"" + display_text(p) + "\""};
    return {};
  }
};

// These members are defined here because unique_ptr needs the complete Impl to destroy it.
Catalogue::Catalogue(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Catalogue::Catalogue(Catalogue&&) noexcept = default;
Catalogue& Catalogue::operator=(Catalogue&&) noexcept = default;
Catalogue::~Catalogue() = default;

// MOSARO_CATALOGUE names the database file itself and wins. Next comes XDG_DATA_HOME, ignored
// unless absolute, then .local/share under HOME: /home/u gives
// /home/u/.local/share/mosaro/catalogue.db.
std::string Catalogue::default_path() {
  const char* chosen = std::getenv("MOSARO_CATALOGUE");
  if (chosen != nullptr && chosen[0] != '\0') return chosen;
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (data != nullptr && data[0] == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    base = join_path(join_path(home != nullptr ? home : "/tmp", ".local"), "share");
  }
  return join_path(join_path(base, "mosaro"), "catalogue.db");
}

namespace {

// Checks column by column, so a catalogue that has only some of them gets the rest, and a complete
// one is left alone. Existing rows take the defaults, 0 or empty text.
Result<void> add_camera_columns(sql::Database& db) {
  auto exists = db.prepare(kColumnExists);
  if (!exists) return exists.error();
  for (const auto& [name, type] : kCameraColumns) {
    exists->use().bind_text(1, name);
    auto row = exists->step();
    if (!row) return row.error();
    const bool present = *row && exists->int64(0) > 0;
    // Ends the read before the table is altered; the count had to be taken from the row first.
    exists->use();
    if (present) continue;
    // Both parts are the fixed names and types above, never outside text.
    const std::string alter = std::string("ALTER TABLE picture ADD COLUMN ") + name + " " + type;
    if (auto done = db.exec(alter.c_str()); !done) return done;
  }
  return {};
}

}  // namespace

Result<Catalogue> Catalogue::open(const std::string& path) {
  if (auto made = make_folders(std::string(parent_folder(path))); !made) return made.error();
  auto db = sql::Database::open(path);
  if (!db) return db.error();
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->db = std::move(*db);
  // WAL mode stays with the file, while the other two hold for this connection only and must be
  // set at each open. With NORMAL a power cut may lose the last commits but does not corrupt the
  // database. Foreign keys are normally off in SQLite, and deleting a picture would then leave its
  // keywords behind.
  for (const char* pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", "PRAGMA foreign_keys = ON"}) {
    if (auto done = impl->db.exec(pragma); !done) return done.error();
  }
  if (auto done = impl->db.exec(kSchema); !done) return done.error();
  if (auto done = add_camera_columns(impl->db); !done) return done.error();
  if (auto done = impl->prepare_all(); !done) return done.error();
  return Catalogue(std::move(impl));
}

const std::string& Catalogue::path() const { return m_impl->path; }

namespace {

// The columns of kLookup and kLookupRange, in their order; returns the row's id.
std::int64_t read_record(const sql::Statement& s, CatalogueRecord& r) {
  // The path is left to the caller, since kLookup does not select it.
  r.file_size = s.int64(1);
  r.file_mtime = s.int64(2);
  r.facts.format = static_cast<PictureFormat>(s.int64(3));
  r.facts.width = static_cast<std::int32_t>(s.int64(4));
  r.facts.height = static_cast<std::int32_t>(s.int64(5));
  r.facts.res_x = static_cast<std::int32_t>(s.int64(6));
  r.facts.res_y = static_cast<std::int32_t>(s.int64(7));
  r.facts.colour = static_cast<ColourType>(s.int64(8));
  r.facts.bit_depth = static_cast<std::uint16_t>(s.int64(9));
  r.facts.has_alpha = s.int64(10) != 0;
  r.thumb = {static_cast<int>(s.int64(11)), static_cast<int>(s.int64(12))};
  r.annotation = s.text(13);
  r.markers = static_cast<std::uint8_t>(s.int64(14));
  r.info_time = s.int64(15);
  r.info_stamp = static_cast<std::int32_t>(s.int64(16));
  r.catalogued_at = s.int64(17);
  PictureMetadata& c = r.metadata;
  c.taken = s.int64(18);
  c.camera_make = s.text(19);
  c.camera_model = s.text(20);
  // Undoes scaled(): 5000 becomes 0.005 again, and an unknown 0 stays 0.
  c.exposure_seconds = double(s.int64(21)) / 1e6;
  c.f_number = double(s.int64(22)) / 100;
  c.iso = static_cast<std::int32_t>(s.int64(23));
  c.focal_length_mm = double(s.int64(24)) / 100;
  c.has_gps = s.int64(25) != 0;
  return s.int64(0);
}

}  // namespace

// Reads all pictures of the folder, then all their keywords over the same range, and joins them in
// memory by id; this takes two queries however many pictures there are.
Result<std::vector<CatalogueRecord>> Catalogue::lookup_folder(std::string_view folder, bool recursive) {
  Impl& m = *m_impl;
  std::string low(folder);
  // The slash keeps neighbours out: for "/pics" the range runs from "/pics/" up to "/pics0", so
  // "/pics2/x.jpg" falls outside.
  if (low.empty() || low.back() != '/') low += '/';
  std::string high = low;
  high.back() = '/' + 1;  // every path that starts with "folder/" sorts below "folder0"
  std::vector<CatalogueRecord> records;
  // Holds positions, not pointers, because records may move as the vector grows.
  std::unordered_map<std::int64_t, std::size_t> by_id;
  m.lookup_range.use().bind_blob(1, low).bind_blob(2, high);
  for (;;) {
    auto row = m.lookup_range.step();
    if (!row) return row.error();
    if (!*row) break;
    CatalogueRecord r;
    r.path = m.lookup_range.text(26);
    // A slash after the prefix means a subfolder: with "/pics/", "/pics/a/b.jpg" is skipped and
    // "/pics/b.jpg" is kept.
    if (!recursive && r.path.find('/', low.size()) != std::string::npos) continue;
    const std::int64_t id = read_record(m.lookup_range, r);
    by_id.emplace(id, records.size());
    records.push_back(std::move(r));
  }
  m.keywords_in_range.use().bind_blob(1, low).bind_blob(2, high);
  for (;;) {
    auto row = m.keywords_in_range.step();
    if (!row) return row.error();
    if (!*row) break;
    const auto it = by_id.find(m.keywords_in_range.int64(0));
    // The range also covers keywords of subfolder pictures skipped above; those find no record and
    // are dropped.
    if (it != by_id.end()) records[it->second].keywords.push_back(m.keywords_in_range.text(1));
  }
  return records;
}

// An unknown path gives an empty optional, not an error. The result has the same fields as one
// from lookup_folder, with the keywords fetched by a second statement.
Result<std::optional<CatalogueRecord>> Catalogue::lookup(std::string_view path) {
  Impl& m = *m_impl;
  m.lookup.use().bind_blob(1, path);
  auto row = m.lookup.step();
  if (!row) return row.error();
  if (!*row) return std::optional<CatalogueRecord>{};
  CatalogueRecord r;
  r.path = std::string(path);
  const std::int64_t id = read_record(m.lookup, r);
  // Everything needed is in r and id by now, so this read can end before the keyword query starts.
  m.lookup.use();
  m.keywords_of.use().bind(1, id);
  for (;;) {
    auto kw = m.keywords_of.step();
    if (!kw) return kw.error();
    if (!*kw) break;
    r.keywords.push_back(m.keywords_of.text(0));
  }
  return std::optional<CatalogueRecord>(std::move(r));
}

// A single write outside any explicit transaction commits by itself, and does not start the
// checkpointer.
Result<void> Catalogue::store(const PictureUpdate& update) {
  return m_impl->write_one(update, now_seconds());
}

// Stores all the updates or none. The checkpointer is set up before the transaction begins, and
// one timestamp serves the whole batch.
Result<void> Catalogue::store(std::span<const PictureUpdate> updates) {
  m_impl->checkpoint_elsewhere();
  sql::Transaction tx(m_impl->db);
  if (!tx.started()) return Error{tx.error()};
  const std::int64_t now = now_seconds();
  for (const auto& u : updates) {
    if (auto done = m_impl->write_one(u, now); !done) return done;  // rolled back
  }
  return tx.commit();
}

bool Catalogue::writes_held() const { return m_impl->checkpointer && m_impl->checkpointer->holding_writes(); }

// Has three outcomes: a lock that is owned means the turn was won, an empty lock means there is no
// checkpointer to wait for, and nullopt means the turn is not to be had now. Callers must
// therefore test the optional, not whether the lock is owned.
std::optional<std::unique_lock<std::mutex>> Catalogue::try_write_turn() {
  if (!m_impl->checkpointer) return std::unique_lock<std::mutex>();  // commits copy the log themselves
  auto turn = m_impl->checkpointer->try_writer_turn();
  if (!turn.owns_lock()) return std::nullopt;
  return turn;
}

// count(*) gives one row even for an empty table, so only the error is checked.
Result<std::size_t> Catalogue::count() {
  m_impl->count.use();
  auto row = m_impl->count.step();
  if (!row) return row.error();
  const auto n = static_cast<std::size_t>(m_impl->count.int64(0));
  m_impl->count.use();
  return n;
}

// Replaces the whole annotation; a path without a record is an error, as in set_markers.
Result<void> Catalogue::set_annotation(std::string_view path, std::string_view text) {
  m_impl->set_annotation.use().bind_blob(1, path).bind_text(2, text);
  return m_impl->update_existing(m_impl->set_annotation, path);
}

Result<void> Catalogue::set_markers(std::string_view path, std::uint8_t markers) {
  m_impl->set_markers.use().bind_blob(1, path).bind(2, markers);
  return m_impl->update_existing(m_impl->set_markers, path);
}

Result<void> Catalogue::add_keyword(std::string_view path, std::string_view keyword) {
  auto word = normalise_keyword(keyword);
  if (!word) return word.error();
  // Asked first because the insert changes no row in two cases, an unknown path and a keyword
  // already there, and only the former is an error.
  auto known = m_impl->catalogued(path);
  if (!known) return known.error();
  if (!*known) return Error{"Not in the catalogue: \"" + display_text(path) + "\""};
  m_impl->add_keyword.use().bind_blob(1, path).bind_text(2, *word);
  return m_impl->add_keyword.run();
}

// Normalises as add_keyword does, so " sea " removes "sea". An unknown path or an absent keyword
// deletes nothing and still succeeds.
Result<void> Catalogue::remove_keyword(std::string_view path, std::string_view keyword) {
  auto word = normalise_keyword(keyword);
  if (!word) return word.error();
  m_impl->remove_keyword.use().bind_blob(1, path).bind_text(2, *word);
  return m_impl->remove_keyword.run();
}

// There is no separate list of words, so a keyword vanishes from here when the last picture using
// it loses it. The order is by bytes, with capitals before small letters.
Result<std::vector<std::string>> Catalogue::all_keywords() {
  std::vector<std::string> words;
  m_impl->all_keywords.use();
  for (;;) {
    auto row = m_impl->all_keywords.step();
    if (!row) return row.error();
    if (!*row) break;
    words.push_back(m_impl->all_keywords.text(0));
  }
  return words;
}

// Both steps share a transaction. Paths are unique, so a record left at the new path would make
// the update fail; it is deleted first, and its keywords go with it.
Result<void> Catalogue::rename(std::string_view old_path, std::string_view new_path) {
  sql::Transaction tx(m_impl->db);
  if (!tx.started()) return Error{tx.error()};
  // The file was renamed on disk without replacing anything, so a record still at the new path belongs to a
  // file that is gone.
  m_impl->forget.use().bind_blob(1, new_path);
  if (auto done = m_impl->forget.run(); !done) return done;
  m_impl->rename.use().bind_blob(1, old_path).bind_blob(2, new_path);
  // If the old path has no record, this returns without the commit, and the record deleted above
  // is kept after all.
  if (auto done = m_impl->update_existing(m_impl->rename, old_path); !done) return done;
  return tx.commit();
}

// Takes the keywords along through the cascade. A path that is not catalogued is no error here,
// unlike in rename.
Result<void> Catalogue::forget(std::string_view path) {
  m_impl->forget.use().bind_blob(1, path);
  return m_impl->forget.run();
}

}  // namespace host
