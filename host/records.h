// Filling the fixed-layout records the control reads (FileEntry, ImageInfo) from the host's own values.
// Every text is cut to its room (never inside a UTF-8 sequence) and always terminated; numbers that do not
// fit their 32-bit fields are clamped.
#pragma once

#include <string_view>

#include "host/catalogue.h"
#include "host/folder_scan.h"
#include "model/host_records.h"

namespace host {

WORD colour_code(ColourType colour);

// The entry's size, time, path and flags. With a record the entry gets FE_HASINFO; when the record is
// current (the file has not changed since it was catalogued) the entry's own image fields are filled too
// and FE_OWNINFO is set. FE_RENAMABLE follows the folder's writability, but never for a path cut to fit:
// the control would rename a file that is not the one on disk. bSelected is left as it was.
// tFileTime is the date the entry shows (entry_time).
void fill_file_entry(FileEntry& out, const FolderEntry& entry, const CatalogueRecord* record, bool date_taken = false);

// The date taken when asked for and the record is current and has one, else the file's modification time.
std::int64_t entry_time(const FolderEntry& entry, const CatalogueRecord* record, bool date_taken);

// The image record. The cache fields (bInCache, iCacheSlot, iCacheWidth, iCacheHeight) belong to the
// thumbnail cache and are left as they are.
void fill_image_info(ImageInfo& out, const CatalogueRecord& record);

// Copies text into a field of that room: at most room - 1 bytes, cut before any UTF-8 sequence that would
// not fit, then a NUL; the rest of the room is cleared. Returns false when the text had to be cut.
bool copy_text(char* field, std::size_t room, std::string_view text);

template <std::size_t N>
bool copy_text(char (&field)[N], std::string_view text) {
  return copy_text(field, N, text);
}

// The keyword text "a;b;c" cut after the last keyword that fits in limit bytes.
std::string keyword_text_within(const std::vector<std::string>& keywords, std::size_t limit);

}  // namespace host
