#include "host/records.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace host {
namespace {

LONG clamp_long(std::int64_t v) {
  return static_cast<LONG>(std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// Seconds since 1970 as the records carry them; times before 1970 or past 2106 cannot be shown.
DWORD record_time(std::int64_t seconds) {
  return static_cast<DWORD>(std::clamp<std::int64_t>(seconds, 0, std::numeric_limits<DWORD>::max()));
}

// Length of text cut to at most limit bytes without splitting a UTF-8 sequence; bytes that are not UTF-8
// are cut like any other byte.
std::size_t cut_length(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t lead = limit;
  while (lead > 0 && limit - lead < 3 && (byte(lead) & 0xC0) == 0x80) --lead;
  if (lead == limit || (byte(lead) & 0xC0) != 0xC0) return limit;
  const std::size_t length = byte(lead) >= 0xF0 ? 4 : byte(lead) >= 0xE0 ? 3 : 2;
  return lead + length > limit ? lead : limit;
}

}  // namespace

// The image fields both records carry under the same names.
template <class Record>
void copy_image_values(Record& out, const PictureFacts& f) {
  out.lWidth = f.width;
  out.lHeight = f.height;
  out.lResX = f.res_x;
  out.lResY = f.res_y;
  out.wColorType = colour_code(f.colour);
  out.wBitDepth = f.bit_depth;
}

WORD colour_code(ColourType colour) {
  switch (colour) {
    case ColourType::Gray: return CT_GRAY;
    case ColourType::Palette: return CT_PAL;
    case ColourType::Rgb: return CT_RGB;
    case ColourType::Cmyk: return CT_CMYK;
    case ColourType::None: break;
  }
  return CT_NONE;
}

bool copy_text(char* field, std::size_t room, std::string_view text) {
  if (room == 0) return text.empty();
  const std::size_t n = cut_length(text, room - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, room - n);
  return n == text.size();
}

std::string keyword_text_within(const std::vector<std::string>& keywords, std::size_t limit) {
  std::string text;
  for (const auto& k : keywords) {
    const std::size_t needed = text.size() + (text.empty() ? 0 : 1) + k.size();
    if (needed > limit) break;
    if (!text.empty()) text += ';';
    text += k;
  }
  return text;
}

std::int64_t entry_time(const FolderEntry& entry, const CatalogueRecord* record, bool date_taken) {
  if (date_taken && record != nullptr && record->is_current(entry.size, entry.mtime) && record->metadata.taken > 0)
    return record->metadata.taken;
  return entry.mtime;
}

void fill_file_entry(FileEntry& out, const FolderEntry& entry, const CatalogueRecord* record, bool date_taken) {
  const DWORD selected = out.bSelected;
  std::memset(&out, 0, sizeof out);
  out.bSelected = selected;
  out.lFileSize = clamp_long(entry.size);
  out.tFileTime = record_time(entry_time(entry, record, date_taken));
  const bool whole_path = copy_text(out.szPath, entry.path);
  out.wColorType = CT_NONE;
  if (entry.folder_writable && whole_path) out.dwFlags |= FE_RENAMABLE;
  if (record == nullptr) return;
  out.dwFlags |= FE_HASINFO;
  if (!record->is_current(entry.size, entry.mtime)) return;
  out.dwFlags |= FE_OWNINFO;
  copy_image_values(out, record->facts);
}

void fill_image_info(ImageInfo& out, const CatalogueRecord& record) {
  const DWORD in_cache = out.bInCache;
  const LONG slot = out.iCacheSlot, cache_w = out.iCacheWidth, cache_h = out.iCacheHeight;
  std::memset(&out, 0, sizeof out);
  out.bInCache = in_cache;
  out.iCacheSlot = slot;
  out.iCacheWidth = cache_w;
  out.iCacheHeight = cache_h;

  out.bInfoFlags = record.markers;
  out.tInfoTime = record_time(record.info_time);
  // The revision counter never takes the value that turns the out-of-date check off.
  out.lInfoStamp = record.info_stamp == II_STAMP_NOCHECK ? 1 : record.info_stamp;
  copy_image_values(out, record.facts);
  out.wThumbWidth = static_cast<WORD>(std::clamp(record.thumb.width, 0, 0xFFFF));
  out.wThumbHeight = static_cast<WORD>(std::clamp(record.thumb.height, 0, 0xFFFF));
  // The control shows at most this much of either text; storing more would only be cut there.
  copy_text(out.szAnnotation, std::min(sizeof out.szAnnotation, MAX_ANNOTATION_CHARS + 1), record.annotation);
  const std::string keywords = keyword_text_within(record.keywords, std::min(sizeof out.szKeywords, MAX_KEYWORDS_CHARS + 1) - 1);
  copy_text(out.szKeywords, keywords);
}

}  // namespace host
