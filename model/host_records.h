// The host's two records, read in place by the control: FileEntry (one per catalogue entry) and
// ImageInfo (the catalogue record of an image). Both are fixed byte layouts shared with the host;
// the padding members stand for bytes that belong to the host and are never read or written here.
// All integers are little-endian, all text is zero-terminated 8-bit ANSI inside a fixed room.
#pragma once

#include <cstddef>

#include "platform/core/types.h"

// Flag word of a FileEntry (dwFlags); other bits are the host's.
inline constexpr DWORD FE_RENAMABLE = 0x01;    // may be renamed in place
inline constexpr DWORD FE_DIMMED = 0x04;       // text in the dimmed colour, marker image 5
inline constexpr DWORD FE_DISPLAYNAME = 0x08;  // szDisplayName holds a name
inline constexpr DWORD FE_HASINFO = 0x20;      // the host holds an ImageInfo for the entry
inline constexpr DWORD FE_OWNINFO = 0x40;      // with FE_HASINFO: the entry's own image fields rule
inline constexpr DWORD FE_MARKED = 0x80;       // text in the marked colour, marker image 4

// Marker bits of an ImageInfo (bInfoFlags); other bits are the host's.
inline constexpr BYTE II_MARKER0 = 0x01;  // marker image 0
inline constexpr BYTE II_MARKER1 = 0x02;  // marker image 1
inline constexpr BYTE II_MARKER2 = 0x08;  // marker image 2, drawn instead of the FE_MARKED marker

// lInfoStamp value that switches the out-of-date marker off.
inline constexpr LONG II_STAMP_NOCHECK = static_cast<LONG>(0x80000000u);

// Colour type codes (wColorType of both records). Any other value, 0 included, is unknown.
inline constexpr WORD CT_GRAY = 1;
inline constexpr WORD CT_PAL = 2;
inline constexpr WORD CT_RGB = 3;
inline constexpr WORD CT_CMYK = 4;
inline constexpr WORD CT_NONE = 255;  // no colour type: no dimension text at all

// Rooms of the text fields, in bytes.
inline constexpr std::size_t FE_PATH_ROOM = 260;
inline constexpr std::size_t FE_DISPLAYNAME_ROOM = 172;
inline constexpr std::size_t II_ANNOTATION_ROOM = 0x1313 - 0x210;
// The keyword text has no room of its own in the layout; it is read up to the 2048 bytes that
// the working keyword buffer holds.
inline constexpr std::size_t II_KEYWORDS_ROOM = 2048;

// Limits of the control's working text buffers (characters, without the terminating NUL).
inline constexpr std::size_t MAX_PATH_CHARS = 259;
inline constexpr std::size_t MAX_ANNOTATION_CHARS = 4095;
inline constexpr std::size_t MAX_KEYWORDS_CHARS = 2047;

struct FileEntry {
  BYTE reserved00[4];
  LONG lFileSize;   // 0x04 size of the file in bytes
  DWORD tFileTime;  // 0x08 seconds since 1970-01-01 UTC; 0: no date
  BYTE reserved0C[4];
  LONG lWidth;       // 0x10 image width, valid with FE_HASINFO | FE_OWNINFO
  LONG lHeight;      // 0x14
  LONG lResX;        // 0x18 pixels per metre
  LONG lResY;        // 0x1C
  WORD wColorType;   // 0x20
  WORD wBitDepth;    // 0x22
  BYTE reserved24[4];
  DWORD dwFlags;     // 0x28 FE_ flags
  BYTE reserved2C[4];
  char szPath[FE_PATH_ROOM];                // 0x30 folder, separator, file name
  char szDisplayName[FE_DISPLAYNAME_ROOM];  // 0x134 valid with FE_DISPLAYNAME
  DWORD bSelected;                          // 0x1E0 the only field the control writes
};

struct ImageInfo {
  BYTE bInfoFlags;  // 0x00 II_MARKER bits
  BYTE reserved01[11];
  DWORD tInfoTime;  // 0x0C same encoding as tFileTime
  BYTE reserved10[8];
  LONG lInfoStamp;  // 0x18 II_STAMP_NOCHECK disables the out-of-date marker
  LONG lWidth;      // 0x1C
  LONG lHeight;     // 0x20
  LONG lResX;       // 0x24 pixels per metre
  LONG lResY;       // 0x28
  BYTE reserved2C[6];
  WORD wColorType;    // 0x32
  WORD wBitDepth;     // 0x34
  BYTE reserved36[2];
  WORD wThumbWidth;   // 0x38 natural size of the stored thumbnail
  WORD wThumbHeight;  // 0x3A
  BYTE reserved3C[0x200 - 0x3C];
  DWORD bInCache;     // 0x200 thumbnail present in the cache strip
  LONG iCacheSlot;    // 0x204 slot in the strip
  LONG iCacheWidth;   // 0x208 size as stored in the cache
  LONG iCacheHeight;  // 0x20C
  char szAnnotation[II_ANNOTATION_ROOM];  // 0x210 may contain line breaks
  char szKeywords[II_KEYWORDS_ROOM];      // 0x1313 separated by ";" (odd offset, not aligned)
};

// The layouts are an interface with the host: every offset is fixed.
static_assert(offsetof(FileEntry, lFileSize) == 0x04);
static_assert(offsetof(FileEntry, tFileTime) == 0x08);
static_assert(offsetof(FileEntry, lWidth) == 0x10);
static_assert(offsetof(FileEntry, lHeight) == 0x14);
static_assert(offsetof(FileEntry, lResX) == 0x18);
static_assert(offsetof(FileEntry, lResY) == 0x1C);
static_assert(offsetof(FileEntry, wColorType) == 0x20);
static_assert(offsetof(FileEntry, wBitDepth) == 0x22);
static_assert(offsetof(FileEntry, dwFlags) == 0x28);
static_assert(offsetof(FileEntry, szPath) == 0x30);
static_assert(offsetof(FileEntry, szDisplayName) == 0x134);
static_assert(offsetof(FileEntry, bSelected) == 0x1E0);
static_assert(sizeof(FileEntry) == 0x1E4);

static_assert(offsetof(ImageInfo, bInfoFlags) == 0x00);
static_assert(offsetof(ImageInfo, tInfoTime) == 0x0C);
static_assert(offsetof(ImageInfo, lInfoStamp) == 0x18);
static_assert(offsetof(ImageInfo, lWidth) == 0x1C);
static_assert(offsetof(ImageInfo, lHeight) == 0x20);
static_assert(offsetof(ImageInfo, lResX) == 0x24);
static_assert(offsetof(ImageInfo, lResY) == 0x28);
static_assert(offsetof(ImageInfo, wColorType) == 0x32);
static_assert(offsetof(ImageInfo, wBitDepth) == 0x34);
static_assert(offsetof(ImageInfo, wThumbWidth) == 0x38);
static_assert(offsetof(ImageInfo, wThumbHeight) == 0x3A);
static_assert(offsetof(ImageInfo, bInCache) == 0x200);
static_assert(offsetof(ImageInfo, iCacheSlot) == 0x204);
static_assert(offsetof(ImageInfo, iCacheWidth) == 0x208);
static_assert(offsetof(ImageInfo, iCacheHeight) == 0x20C);
static_assert(offsetof(ImageInfo, szAnnotation) == 0x210);
static_assert(offsetof(ImageInfo, szKeywords) == 0x1313);
static_assert(sizeof(ImageInfo) == 0x1B14);
