// The host's entries on the window thread: each scanned file with its FileEntry record (at a stable address,
// as the control reads it in place), its catalogue record when it is a catalogued picture, and its ImageInfo
// made from that record when the control asks. Results from the thumbnail pool are catalogued here in one
// transaction per drain; renames and deletions go to disk first, then to the catalogue and the records.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/catalogue.h"
#include "host/chunked_list.h"
#include "host/file_ops.h"
#include "host/folder_scan.h"
#include "host/sharded_map.h"
#include "host/thumbnail_maker.h"
#include "model/host_records.h"

namespace host {

// Where the thumbnail cache holds an entry's thumbnail; copied into the entry's ImageInfo.
struct CachePlacement {
  bool in_cache = false;
  LONG slot = 0;
  LONG width = 0;
  LONG height = 0;
};

class EntryTable {
 public:
  // catalogue may be null: then no entry is a catalogued picture. info_records: how many ImageInfo records
  // are kept made at once (a record stays valid until that many other lookups later).
  explicit EntryTable(Catalogue* catalogue, std::size_t info_records = 4096);

  // Empties the table at once; the entries let go of are freed on a thread of their own (freeing 10^6
  // entries' strings and index nodes held the window thread for NNN ms).
  void clear();

  // Adds scanned entries; ids follow on from the last one. Each entry's record is looked up here (about
  // ten microseconds each); a BackgroundScan given the catalogue's place brings them along instead.
  Result<std::int32_t> add(std::span<const FolderEntry> batch);
  // The same with the records found for the batch already: one per entry; none: looked up here.
  Result<std::int32_t> add(std::span<const FolderEntry> batch, std::span<std::optional<CatalogueRecord>> records);
  std::int32_t size() const { return static_cast<std::int32_t>(m_slots.size()); }
  // In range and not deleted.
  bool valid(std::int32_t id) const;
  std::int32_t find(std::string_view path) const;  // -1 when not listed

  const FolderEntry* folder_entry(std::int32_t id) const;
  FileEntry* file_entry(std::int32_t id);
  const CatalogueRecord* record(std::int32_t id) const;
  // The entry's ImageInfo made afresh from its record; null when the entry is not a catalogued picture.
  ImageInfo* image_info(std::int32_t id);
  // What LookupImageInfo answers: path is the szPath of one of these entries, or a text equal to one.
  ImageInfo* image_info_for_path(const char* path);

  // Which date the entries show and sort by: when the picture was taken (for pictures whose catalogue record
  // is current and has one; the default), or the file's modification time.
  void set_date_taken(bool taken);
  bool date_taken() const { return m_date_taken; }
  // The entry's date as shown: date taken or file time as chosen; 0 for an unknown id.
  std::int64_t shown_time(std::int32_t id) const;

  void set_cache_placement(std::int32_t id, CachePlacement placement);
  // Why the entry has no picture ("" when it has one or was not read yet).
  const std::string& problem(std::int32_t id) const;

  // Jobs for the entries in [first, end) whose facts must be read: not catalogued, or changed since they were.
  std::vector<ThumbnailJob> jobs_for_facts(Size box, std::int32_t first = 0, std::int32_t end = INT32_MAX) const;

  struct Applied {
    std::vector<std::int32_t> changed;  // entries whose records changed
    std::vector<std::string> problems;  // one status message per picture that could not be read
  };
  // Takes the pool's results (keys are entry ids); pictures read for the first time are catalogued.
  Result<Applied> apply(std::span<const ThumbnailResult> results);

  Result<void> set_annotation(std::int32_t id, std::string_view text);
  Result<void> add_keyword(std::int32_t id, std::string_view keyword);
  Result<void> remove_keyword(std::int32_t id, std::string_view keyword);
  // Renames on disk (never replacing a file), then the catalogue record and the entry.
  Result<void> rename(std::int32_t id, std::string_view new_name);
  // Moves the file to the Trash; the entry is then no longer valid. Its catalogue record stays, so a
  // restored file keeps its annotation and keywords.
  Result<TrashedFile> move_to_trash(std::int32_t id, const Trash& trash);

  struct Counts {
    std::size_t files = 0;       // entries listed (not deleted)
    std::size_t pictures = 0;    // of those, catalogued pictures
    std::size_t unreadable = 0;  // of those, pictures that could not be read
    friend bool operator==(const Counts&, const Counts&) = default;
  };
  // Kept as entries change, so asking costs nothing whatever the folder's size.
  const Counts& counts() const { return m_counts; }
  // "120 files, 100 pictures, 2 unreadable"
  std::string status_text() const;

 private:
  struct Slot {
    FolderEntry entry;
    FileEntry file{};
    std::optional<CatalogueRecord> record;
    CachePlacement placement;
    std::string problem;
    std::int32_t info = -1;  // index into m_infos while that record is this entry's
    bool removed = false;
    bool not_a_picture = false;
  };
  Slot* slot(std::int32_t id);
  const Slot* slot(std::int32_t id) const;
  void refresh_file_entry(Slot& s);
  Result<void> reload_record(Slot& s);
  void add_one(const FolderEntry& e, std::optional<CatalogueRecord> record);
  // Takes the slot out of the counts (sign -1) or puts it back (+1) around a change of its state.
  void tally(const Slot& s, int sign);
  // Records the result's problem (or its absence); true when it brought a picture to catalogue.
  static bool apply_problem(Slot& s, const ThumbnailResult& r, Applied& applied);

  Catalogue* m_catalogue;
  ChunkedList<Slot> m_slots;
  ShardedMap<std::string, std::int32_t> m_by_path;
  ShardedMap<const char*, std::int32_t> m_by_record_path;  // &FileEntry::szPath -> id
  std::vector<ImageInfo> m_infos;
  std::vector<std::int32_t> m_info_owner;
  std::size_t m_next_info = 0;
  Counts m_counts;
  bool m_date_taken = true;
  std::jthread m_release;  // freeing what the last clear() let go of
};

}  // namespace host
