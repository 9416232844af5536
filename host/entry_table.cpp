/*
 * Keeps a folder's files in a list where an entry's id is its position, and joins each with its
 * catalogue record, its last problem and its place in the thumbnail cache. Entries come in through
 * add, jobs_for_facts names those whose facts are absent or out of date, and apply takes the
 * finished results back, stores them and rereads the records. Removed entries stay in the list as
 * marked slots, so the other ids never shift. The ImageInfo records are a small ring shared by the
 * entries, while the counts for the status text follow each change through tally.
 */
#include "host/entry_table.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/path_text.h"
#include "host/records.h"

namespace host {

// At least one record is made even for 0, because image_info takes the next position modulo the
// size. An owner of -1 means that no entry holds the record.
EntryTable::EntryTable(Catalogue* catalogue, std::size_t info_records)
    : m_catalogue(catalogue), m_infos(std::max<std::size_t>(info_records, 1)), m_info_owner(m_infos.size(), -1) {}

void EntryTable::clear() {
  struct Released {
    ChunkedList<Slot> slots;
    ShardedMap<std::string, std::int32_t> by_path;
    ShardedMap<const char*, std::int32_t> by_record_path;
  };
  // The lists move out as one object, so that freeing a large folder happens on another thread and
  // the caller does not wait for it.
  auto released = std::make_unique<Released>(Released{std::move(m_slots), std::move(m_by_path), std::move(m_by_record_path)});
  m_by_path.clear();  // moved from: made empty for certain
  m_by_record_path.clear();
  // Waits for the release of an earlier clear, so only one runs at a time.
  if (m_release.joinable()) m_release.join();
  m_release = std::jthread([released = std::move(released)]() mutable { released.reset(); });
  m_counts = {};
  std::fill(m_info_owner.begin(), m_info_owner.end(), -1);
}

EntryTable::Slot* EntryTable::slot(std::int32_t id) {
  return id >= 0 && id < size() && !m_slots[std::size_t(id)].removed ? &m_slots[std::size_t(id)] : nullptr;
}

const EntryTable::Slot* EntryTable::slot(std::int32_t id) const {
  return id >= 0 && id < size() && !m_slots[std::size_t(id)].removed ? &m_slots[std::size_t(id)] : nullptr;
}

bool EntryTable::valid(std::int32_t id) const { return slot(id) != nullptr; }

// Adds or takes away an entry's share as its fields stand now. A change to record, problem or
// not_a_picture therefore needs -1 before it and +1 after it. A picture that becomes unreadable
// but keeps its record first takes 1 from files and pictures, then gives 1 to files, pictures and
// unreadable.
void EntryTable::tally(const Slot& s, int sign) {
  if (s.removed) return;
  const auto step = [sign](std::size_t& n, bool counts) {
    if (counts) n = sign > 0 ? n + 1 : n - 1;
  };
  step(m_counts.files, true);
  step(m_counts.pictures, s.record.has_value());
  step(m_counts.unreadable, !s.problem.empty() && !s.not_a_picture);
}

std::int32_t EntryTable::find(std::string_view path) const {
  const std::int32_t* id = m_by_path.find(std::string(path));
  return id != nullptr ? *id : -1;
}

void EntryTable::add_one(const FolderEntry& e, std::optional<CatalogueRecord> record) {
  if (m_by_path.contains(e.path)) return;  // listed already
  Slot& s = m_slots.emplace_back();
  s.entry = e;
  s.record = std::move(record);
  refresh_file_entry(s);
  tally(s, +1);
  const auto id = static_cast<std::int32_t>(m_slots.size() - 1);
  m_by_path.emplace(e.path, id);
  // The key is the pointer to the path text inside the slot, so slots must keep their address
  // while they are listed.
  m_by_record_path.emplace(s.file.szPath, id);
}

// Returns the id the first new entry gets. Paths already listed use no id: with 10 entries, a
// batch of 5 with 2 known paths returns 10 and leaves size() at 13. If a lookup fails, the entries
// added before it stay.
Result<std::int32_t> EntryTable::add(std::span<const FolderEntry> batch) {
  const std::int32_t first = size();
  for (const FolderEntry& e : batch) {
    std::optional<CatalogueRecord> record;
    if (m_catalogue != nullptr) {
      auto found = m_catalogue->lookup(e.path);
      if (!found) return found.error();
      record = std::move(*found);
    }
    add_one(e, std::move(record));
  }
  return first;
}

Result<std::int32_t> EntryTable::add(std::span<const FolderEntry> batch,
                                     std::span<std::optional<CatalogueRecord>> records) {
  if (records.empty()) return add(batch);  // the scan had no catalogue to ask
  if (records.size() != batch.size()) return Error{"One record per entry was expected"};
  const std::int32_t first = size();
  for (std::size_t i = 0; i < batch.size(); ++i) {
    // The caller's record is moved from even when the path turns out to be listed already.
    add_one(batch[i], std::move(records[i]));
  }
  return first;
}

// Rewrites the FileEntry in place, so a pointer handed out by file_entry shows the new values.
void EntryTable::refresh_file_entry(Slot& s) {
  fill_file_entry(s.file, s.entry, s.record ? &*s.record : nullptr, m_date_taken);
}

void EntryTable::set_date_taken(bool taken) {
  if (taken == m_date_taken) return;
  m_date_taken = taken;
  for (std::size_t i = 0; i < m_slots.size(); ++i) {
    if (!m_slots[i].removed) refresh_file_entry(m_slots[i]);
  }
}

std::int64_t EntryTable::shown_time(std::int32_t id) const {
  const Slot* s = slot(id);
  if (s == nullptr) return 0;
  return entry_time(s->entry, s->record ? &*s->record : nullptr, m_date_taken);
}

const FolderEntry* EntryTable::folder_entry(std::int32_t id) const {
  const Slot* s = slot(id);
  return s ? &s->entry : nullptr;
}

FileEntry* EntryTable::file_entry(std::int32_t id) {
  Slot* s = slot(id);
  return s ? &s->file : nullptr;
}

const CatalogueRecord* EntryTable::record(std::int32_t id) const {
  const Slot* s = slot(id);
  return s && s->record ? &*s->record : nullptr;
}

// Lends the entry a record from the ring, in turn and regardless of recent use. With 2 records and
// the ring at 0, ids 5, 6 and 7 take records 0, 1 and 0; when 5 asks again it finds 7 as owner and
// takes record 1 from 6. A returned pointer thus describes its entry only until the ring comes
// round.
ImageInfo* EntryTable::image_info(std::int32_t id) {
  Slot* s = slot(id);
  if (s == nullptr || !s->record) return nullptr;
  if (s->info < 0 || m_info_owner[std::size_t(s->info)] != id) {
    s->info = static_cast<std::int32_t>(m_next_info);
    m_info_owner[m_next_info] = id;
    m_next_info = (m_next_info + 1) % m_infos.size();
  }
  ImageInfo& info = m_infos[std::size_t(s->info)];
  fill_image_info(info, *s->record);
  // The placement is kept in the slot, so it survives the loss of a ring record.
  info.bInCache = s->placement.in_cache ? 1 : 0;
  info.iCacheSlot = s->placement.slot;
  info.iCacheWidth = s->placement.width;
  info.iCacheHeight = s->placement.height;
  return &info;
}

ImageInfo* EntryTable::image_info_for_path(const char* path) {
  if (path == nullptr) return nullptr;
  if (const std::int32_t* id = m_by_record_path.find(path)) return image_info(*id);
  // Text from elsewhere is looked up by content, reading at most FE_PATH_ROOM characters in case
  // no terminator comes. An unknown path gives id -1 and so a null record.
  return image_info(find(std::string_view(path, ::strnlen(path, FE_PATH_ROOM))));
}

void EntryTable::set_cache_placement(std::int32_t id, CachePlacement placement) {
  Slot* s = slot(id);
  if (s == nullptr) return;
  s->placement = placement;
  // A record the control already holds is read again while drawing: keep it true as well.
  if (s->info >= 0 && m_info_owner[std::size_t(s->info)] == id) {
    ImageInfo& info = m_infos[std::size_t(s->info)];
    info.bInCache = placement.in_cache ? 1 : 0;
    info.iCacheSlot = placement.slot;
    info.iCacheWidth = placement.width;
    info.iCacheHeight = placement.height;
  }
}

const std::string& EntryTable::problem(std::int32_t id) const {
  static const std::string none;
  const Slot* s = slot(id);
  return s ? s->problem : none;
}

// The range is half open and cut to the list: -3 to 50 over 20 entries looks at 0 to 19. Entries
// with a known problem are left out, so a failed file is not tried again on each call.
std::vector<ThumbnailJob> EntryTable::jobs_for_facts(Size box, std::int32_t first, std::int32_t end) const {
  std::vector<ThumbnailJob> jobs;
  for (std::int32_t id = std::max(first, 0); id < std::min(end, size()); ++id) {
    const Slot& s = m_slots[std::size_t(id)];
    if (s.removed || s.not_a_picture || !s.problem.empty()) continue;
    // A file whose size or time no longer matches its record gets a new job.
    if (s.record && s.record->is_current(s.entry.size, s.entry.mtime)) continue;
    jobs.push_back({id, s.entry.path, box, true});
  }
  return jobs;
}

// Needs a catalogue; the callers check for one. If the lookup fails, the old record and the counts
// stay as they were.
Result<void> EntryTable::reload_record(Slot& s) {
  auto found = m_catalogue->lookup(s.entry.path);
  if (!found) return found.error();
  tally(s, -1);
  s.record = std::move(*found);
  tally(s, +1);
  return {};
}

// Returns true only for a readable picture. A file that is no picture keeps its error text but is
// not reported as a problem or a change. The caller wraps the call in tally.
bool EntryTable::apply_problem(Slot& s, const ThumbnailResult& r, Applied& applied) {
  const auto id = static_cast<std::int32_t>(r.key);
  if (r.not_a_picture) {
    s.not_a_picture = true;
    s.problem = r.error;
    return false;
  }
  s.not_a_picture = false;
  if (!r.ok()) {
    // The same error arriving again is not reported twice.
    if (s.problem != r.error) {
      s.problem = r.error;
      applied.problems.push_back(r.error);
      applied.changed.push_back(id);
    }
    return false;
  }
  s.problem.clear();
  return true;
}

// Works in two passes: the first settles problems and gathers updates, which go to the catalogue
// in a single store; the second rereads the records that store has written.
Result<EntryTable::Applied> EntryTable::apply(std::span<const ThumbnailResult> results) {
  Applied applied;
  std::vector<PictureUpdate> updates;
  std::vector<std::int32_t> updated;
  for (const ThumbnailResult& r : results) {
    const auto id = static_cast<std::int32_t>(r.key);
    Slot* s = slot(id);
    if (s == nullptr || s->entry.path != r.path) continue;  // deleted or renamed meanwhile
    tally(*s, -1);
    const bool picture = apply_problem(*s, r, applied);
    tally(*s, +1);
    if (!picture) continue;
    // A good result without facts clears an old problem but brings nothing to store.
    if (!r.facts) continue;
    // The size and time that came with the result go to both the entry and the catalogue, so the
    // two describe the same state of the file.
    s->entry.size = r.file_size;
    s->entry.mtime = r.file_mtime;
    updates.push_back({r.path, r.file_size, r.file_mtime, *r.facts, {r.thumbnail.width(), r.thumbnail.height()}, r.metadata});
    updated.push_back(id);
  }
  if (!updates.empty() && m_catalogue != nullptr) {
    if (auto stored = m_catalogue->store(updates); !stored) return stored.error();
  }
  for (std::size_t i = 0; i < updated.size(); ++i) {
    Slot& s = m_slots[std::size_t(updated[i])];
    if (m_catalogue != nullptr) {
      if (auto loaded = reload_record(s); !loaded) return loaded.error();
    }
    refresh_file_entry(s);
    applied.changed.push_back(updated[i]);
  }
  return applied;
}

Result<void> EntryTable::set_annotation(std::int32_t id, std::string_view text) {
  Slot* s = slot(id);
  if (s == nullptr || !s->record || m_catalogue == nullptr) return Error{"The entry is not a catalogued picture"};
  // The catalogue is written first, so a failure leaves the record in memory unchanged.
  if (auto done = m_catalogue->set_annotation(s->entry.path, text); !done) return done;
  s->record->annotation = std::string(text);
  return {};
}

Result<void> EntryTable::add_keyword(std::int32_t id, std::string_view keyword) {
  Slot* s = slot(id);
  if (s == nullptr || !s->record || m_catalogue == nullptr) return Error{"The entry is not a catalogued picture"};
  if (auto done = m_catalogue->add_keyword(s->entry.path, keyword); !done) return done;
  // Rereading takes the keywords as the catalogue now holds them, whatever it did with one already
  // there.
  return reload_record(*s);
}

Result<void> EntryTable::remove_keyword(std::int32_t id, std::string_view keyword) {
  Slot* s = slot(id);
  if (s == nullptr || !s->record || m_catalogue == nullptr) return Error{"The entry is not a catalogued picture"};
  if (auto done = m_catalogue->remove_keyword(s->entry.path, keyword); !done) return done;
  return reload_record(*s);
}

Result<void> EntryTable::rename(std::int32_t id, std::string_view new_name) {
  Slot* s = slot(id);
  if (s == nullptr) return Error{"No such entry"};
  auto renamed = rename_file(s->entry.path, new_name);
  if (!renamed) return renamed.error();
  if (*renamed == s->entry.path) return {};
  // Copied because the entry's path is overwritten before the catalogue is told of the old name.
  const std::string old_path = s->entry.path;
  m_by_path.erase(old_path);
  m_by_path.assign(*renamed, id);
  s->entry.path = *renamed;
  Result<void> catalogued;
  if (s->record && m_catalogue != nullptr) {
    catalogued = m_catalogue->rename(old_path, *renamed);
    s->record->path = *renamed;
  }
  // The path text changes in place, so its pointer key in m_by_record_path still holds.
  refresh_file_entry(*s);
  // The file is renamed either way; a catalogue that could not follow is reported.
  return catalogued;
}

Result<TrashedFile> EntryTable::move_to_trash(std::int32_t id, const Trash& trash) {
  Slot* s = slot(id);
  if (s == nullptr) return Error{"No such entry"};
  // The file goes first: if that fails, the table is untouched.
  auto trashed = trash.move_to_trash(s->entry.path);
  if (!trashed) return trashed;
  m_by_path.erase(s->entry.path);
  m_by_record_path.erase(s->file.szPath);
  // Has to come before removed is set, since tally skips removed slots.
  tally(*s, -1);
  s->removed = true;
  return trashed;
}

std::string EntryTable::status_text() const {
  // The names bind by position and must follow the order of the members in m_counts.
  const auto [files, pictures, unreadable] = m_counts;
  std::string text = std::to_string(files) + (files == 1 ? " file, " : " files, ") + std::to_string(pictures) +
                     (pictures == 1 ? " picture" : " pictures");
  if (unreadable != 0) text += ", " + std::to_string(unreadable) + " unreadable";
  return text;
}

}  // namespace host
