// One item of the view: an entry id, the host's FileEntry pointer and the image-record fields that
// preparation fills. An item owns nothing; the records are the host's.
#pragma once

#include <string_view>

#include "model/host_records.h"
#include "platform/core/types.h"

struct ListItem {
  explicit ListItem(LONG iEntry) : m_iEntry(iEntry) {}

  // The file-name part of the entry's path; empty without a FileEntry.
  std::string_view GetFileName() const;

  ImageInfo* m_pInfo = nullptr;     // record found by the last preparation; tested for null only
  BOOL m_bCached = 0;               // bInCache of that record, 0 without one
  BOOL m_bNoInfo = 0;               // 1 when the entry lacks FE_HASINFO
  LONG m_iEntry = -1;               // the host's entry id
  LONG m_iSlot = -1;                // iCacheSlot of the record, -1 without one
  RECT m_rcThumb;                   // size of the thumbnail as last drawn, from 0,0
  ImageInfo* m_pInfoRef = nullptr;  // slot LookupImageInfo writes; readers go through it
  FileEntry* m_pEntry = nullptr;    // the host's record, refreshed on every access by position
};
