#include "model/record_reading.h"

#include <cstring>

std::string_view FieldText(const char* field, std::size_t room) {
  if (!field || room == 0) return {};
  // A 4-byte field holding "abcd" with no NUL yields "abc".
  return {field, strnlen(field, room - 1)};
}

std::string_view EntryPath(const FileEntry* pfe) { return pfe ? FieldText(pfe->szPath) : std::string_view(); }

std::string_view EntryDisplayName(const FileEntry* pfe) {
  return pfe ? FieldText(pfe->szDisplayName) : std::string_view();
}

std::string_view InfoAnnotation(const ImageInfo* pii) {
  return pii ? FieldText(pii->szAnnotation) : std::string_view();
}

std::string_view InfoKeywords(const ImageInfo* pii) { return pii ? FieldText(pii->szKeywords) : std::string_view(); }

namespace {
// A path that begins with "/" is a POSIX path, where a backslash is a character of a name.
std::size_t SeparatorOf(std::string_view path) {
  if (path.starts_with('/')) return path.rfind('/');
  std::size_t sep = path.rfind('\\');
  if (sep == std::string_view::npos) sep = path.rfind('/');
  return sep;
}
}  // namespace

std::string_view PathFileName(std::string_view path) {
  std::size_t sep = SeparatorOf(path);
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string_view PathFolder(std::string_view path) {
  std::size_t sep = SeparatorOf(path);
  return sep == std::string_view::npos ? std::string_view() : path.substr(0, sep);
}

ImageValues GetImageValues(const FileEntry* pfe, const ImageInfo* pii) {
  // Both bits must be set; testing for a non-zero result would accept either one alone.
  if (pfe && (pfe->dwFlags & (FE_HASINFO | FE_OWNINFO)) == (FE_HASINFO | FE_OWNINFO))
    return {pfe->lWidth, pfe->lHeight, pfe->lResX, pfe->lResY, pfe->wColorType, pfe->wBitDepth};
  if (pii) return {pii->lWidth, pii->lHeight, pii->lResX, pii->lResY, pii->wColorType, pii->wBitDepth};
  return {};
}

DWORD GetItemTime(const FileEntry* pfe, const ImageInfo* pii) {
  if (pfe && pfe->tFileTime != 0) return pfe->tFileTime;
  return pii ? pii->tInfoTime : 0;
}

LONG GetItemSize(const FileEntry* pfe) { return pfe ? pfe->lFileSize : 0; }

// Adding 1968, half of 3937, makes the truncating division round: 2835 becomes 285468 / 3937,
// which is 72.
LONG ResolutionToDpi(LONG lPixelsPerMetre) {
  // Widened so that a hostile record value cannot overflow; for every value that fits the
  // product in 32 bits the result is the same as in 32-bit arithmetic.
  return static_cast<LONG>((static_cast<std::int64_t>(lPixelsPerMetre) * 100 + 1968) / 3937);
}

bool IsOutOfDate(const FileEntry* pfe, const ImageInfo* pii) {
  if (!pfe || !pii || pii->lInfoStamp == II_STAMP_NOCHECK) return false;
  return pfe->tFileTime > pii->tInfoTime;  // both DWORD: an unsigned comparison
}
