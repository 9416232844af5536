// The catalogue: one SQLite database (WAL) holding each picture's image values, thumbnail size, annotation,
// keywords and marker bits, keyed by path, with the file's size and time of cataloguing for the out-of-date
// test. Annotations and keywords survive restarts and re-cataloguing. Every value reaches SQL as a bound
// parameter; statements are prepared once; batches run in one transaction.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/picture.h"
#include "host/result.h"

namespace host {

struct CatalogueRecord {
  std::string path;
  std::int64_t file_size = 0;
  std::int64_t file_mtime = 0;  // the file's time when it was catalogued
  PictureFacts facts;
  Size thumb;                   // natural size of the picture's thumbnail
  std::string annotation;
  std::vector<std::string> keywords;  // in the order they were assigned
  std::uint8_t markers = 0;           // marker bits of the record
  std::int64_t info_time = 0;         // the date of the catalogued picture (its file time then)
  std::int32_t info_stamp = 0;        // revision: counts how often the picture was catalogued
  std::int64_t catalogued_at = 0;     // when it was last catalogued (seconds since 1970)
  PictureMetadata metadata;           // what the camera recorded

  // The file still is what was catalogued.
  bool is_current(std::int64_t size, std::int64_t mtime) const { return size == file_size && mtime == file_mtime; }
  std::string keyword_text() const;  // "a;b;c"
};

// What cataloguing a picture (again) writes; the annotation, keywords and markers stay as they are.
struct PictureUpdate {
  std::string path;
  std::int64_t file_size = 0;
  std::int64_t file_mtime = 0;
  PictureFacts facts;
  Size thumb;
  PictureMetadata metadata;
};

class Catalogue {
 public:
  // $MOSARO_CATALOGUE when set, else $XDG_DATA_HOME/mosaro/catalogue.db, else ~/.local/share/mosaro/catalogue.db.
  static std::string default_path();
  // Opens or creates the database (missing folders are made 0700).
  static Result<Catalogue> open(const std::string& path);

  Catalogue(Catalogue&&) noexcept;
  Catalogue& operator=(Catalogue&&) noexcept;
  ~Catalogue();

  const std::string& path() const;

  Result<std::optional<CatalogueRecord>> lookup(std::string_view path);
  // Every record of a picture in the folder (and, with recursive, below it), in two queries.
  Result<std::vector<CatalogueRecord>> lookup_folder(std::string_view folder, bool recursive);
  Result<void> store(const PictureUpdate& update);
  Result<void> store(std::span<const PictureUpdate> updates);  // one transaction: all or none
  // Whether a writer of many pictures should leave its next batch for a moment: the log of the batches
  // written so far is being copied back to its end (at most two seconds at a time).
  bool writes_held() const;
  // The turn of a writer of many pictures to commit, held while the lock lives: while it is held, the log
  // is neither copied back nor started over (that commit would sync the log on the writer's thread).
  // Nothing (without waiting) while the log is being copied or writes are held: store the batch later.
  std::optional<std::unique_lock<std::mutex>> try_write_turn();
  Result<std::size_t> count();

  // Edits of a catalogued picture; an Error when the path is not catalogued or the value is not acceptable.
  Result<void> set_annotation(std::string_view path, std::string_view text);
  Result<void> add_keyword(std::string_view path, std::string_view keyword);  // no-op if already there
  Result<void> remove_keyword(std::string_view path, std::string_view keyword);
  Result<void> set_markers(std::string_view path, std::uint8_t markers);
  Result<std::vector<std::string>> all_keywords();  // every keyword in use, sorted

  // Follows a file renamed or moved on disk (which replaced nothing): a stale record at new_path is dropped.
  Result<void> rename(std::string_view old_path, std::string_view new_path);
  Result<void> forget(std::string_view path);

 private:
  struct Impl;
  explicit Catalogue(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

// A keyword as stored: trimmed of spaces; an Error when empty, holding ";" or a control character, or too long.
Result<std::string> normalise_keyword(std::string_view keyword);

}  // namespace host
