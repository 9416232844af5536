// Reading rules for the host's records: text fields bounded by their rooms, name and folder of a
// path, which record supplies an image value, resolution in dots per inch and the out-of-date test.
// Every function accepts null records and never reads outside a field's room.
#pragma once

#include <cstddef>
#include <string_view>

#include "model/host_records.h"

// The text of a field: up to the first NUL, and never more than room - 1 characters, so that a
// field the host left without a NUL still fits, with one, into a buffer as large as the room.
std::string_view FieldText(const char* field, std::size_t room);

template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}

// Text fields of the records; empty without the record.
std::string_view EntryPath(const FileEntry* pfe);
std::string_view EntryDisplayName(const FileEntry* pfe);
std::string_view InfoAnnotation(const ImageInfo* pii);
std::string_view InfoKeywords(const ImageInfo* pii);

// The separator of a path is its last backslash, else its last forward slash; in a path that
// begins with "/" (a POSIX path) only its last forward slash. The file name follows the separator
// (the whole path without one); the folder precedes it (empty without one).
std::string_view PathFileName(std::string_view path);
std::string_view PathFolder(std::string_view path);

// Image values of an item, each chosen from the record that supplies it.
struct ImageValues {
  LONG lWidth = 0;
  LONG lHeight = 0;
  LONG lResX = 0;
  LONG lResY = 0;
  WORD wColorType = CT_NONE;
  WORD wBitDepth = 0;
  friend bool operator==(const ImageValues&, const ImageValues&) = default;
};

// The entry's own fields when it has both FE_HASINFO and FE_OWNINFO (even when they are zero),
// else the ImageInfo's, else zeros with colour type CT_NONE.
ImageValues GetImageValues(const FileEntry* pfe, const ImageInfo* pii);

// The entry's tFileTime when non-zero, else the ImageInfo's tInfoTime, else 0.
DWORD GetItemTime(const FileEntry* pfe, const ImageInfo* pii);

// The entry's lFileSize; 0 without an entry.
LONG GetItemSize(const FileEntry* pfe);

// Pixels per metre to dots per inch, rounded to the nearest whole dot: 19 gives 0, 20 gives 1.
LONG ResolutionToDpi(LONG lPixelsPerMetre);

// True when both records exist, the ImageInfo's stamp is not II_STAMP_NOCHECK and the file is
// newer than the catalogued image (compared as unsigned 32-bit numbers).
bool IsOutOfDate(const FileEntry* pfe, const ImageInfo* pii);
