/*
 * Serves one folder's pictures to the control. The constructor lists, sorts and caps the files,
 * and from then on an id is the shared index into the entries, the infos, the tried flags and the
 * strip's slots. Thumbnails are made late: ThumbnailWanted gathers ids during a batch, and its
 * close decodes them into the strip and fills in the picture's facts.
 */
#include "picture_host.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace examples {

namespace {

namespace fs = std::filesystem;

// The ending is lowercased first, so "A.JPG" counts as a picture; a name without an ending does
// not.
bool IsPicture(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* known : {".jpg", ".jpeg", ".png", ".gif", ".webp", ".bmp", ".tif", ".tiff"})
    if (ext == known) return true;
  return false;
}

// Seconds since 1970 of the file's last change; 0 when it cannot be read.
DWORD FileTime(const fs::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0 || st.st_mtime < 0) return 0;
  // Capped to what 32 bits hold; a time before 1970 has already given 0 above.
  return static_cast<DWORD>(std::min<long long>(st.st_mtime, 0xFFFFFFFFll));
}

}  // namespace

PictureHost::PictureHost(const std::string& folder, Decoder decode)
    : m_decode(std::move(decode)), m_strip(kCellWidth, kCellHeight, kMostPictures) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(folder, ec))
    if (item.is_regular_file(ec) && IsPicture(item.path())) files.push_back(item.path());
  std::sort(files.begin(), files.end());
  // Sorting comes first because directory order is unspecified: with 250 pictures, the first 200
  // by name stay, one for each slot.
  files.resize(std::min<std::size_t>(files.size(), kMostPictures));
  // The vectors get their final size here and never grow later, so pointers handed out by
  // FetchEntry and LookupImageInfo stay valid as long as the host lives.
  m_entries.resize(files.size());
  m_infos.resize(files.size());
  m_tried.assign(files.size(), false);
  for (std::size_t i = 0; i < files.size(); ++i) {
    FileEntry& e = m_entries[i];
    const auto bytes = fs::file_size(files[i], ec);
    // Capped to the largest 32-bit signed value: a 3 GB file is listed as 2147483647 bytes, and an
    // unreadable size as 0.
    e.lFileSize = ec ? 0 : static_cast<LONG>(std::min<std::uintmax_t>(bytes, 0x7FFFFFFF));
    e.tFileTime = FileTime(files[i]);
    std::snprintf(e.szPath, sizeof e.szPath, "%s", files[i].c_str());
    e.wColorType = CT_NONE;
    e.dwFlags = FE_HASINFO;
    m_infos[i].lInfoStamp = II_STAMP_NOCHECK;
    m_infos[i].tInfoTime = e.tFileTime;
    m_infos[i].wColorType = CT_NONE;
  }
}

std::vector<std::string> PictureHost::selected_names() const {
  std::vector<std::string> names;
  for (const FileEntry& e : m_entries)
    if (e.bSelected) names.push_back(fs::path(e.szPath).filename().string());
  return names;
}

void PictureHost::make_thumbnail(LONG id) {
  if (m_tried[id]) return;
  // Marked before decoding, so a picture that fails is not decoded again each time it is drawn;
  // its entry then keeps CT_NONE and no dimensions.
  m_tried[id] = true;
  const auto thumbnail = m_decode(m_entries[id].szPath, kCellWidth, kCellHeight);
  if (!thumbnail) return;
  ImageInfo& info = m_infos[id];
  // The id doubles as the slot number, and the second width is the row distance, since the decoder
  // packs rows without padding.
  if (!m_strip.put(id, thumbnail->pixels.data(), thumbnail->width, thumbnail->height, thumbnail->width, info)) return;
  info.wThumbWidth = static_cast<WORD>(thumbnail->width);
  info.wThumbHeight = static_cast<WORD>(thumbnail->height);
  // Now the picture's facts are known: the entry shows its dimensions.
  FileEntry& e = m_entries[id];
  e.lWidth = info.lWidth = thumbnail->picture_width;
  e.lHeight = info.lHeight = thumbnail->picture_height;
  e.wColorType = info.wColorType = CT_RGB;
  e.wBitDepth = info.wBitDepth = 24;
  e.dwFlags |= FE_OWNINFO;
}

STDMETHODIMP PictureHost::FetchEntry(LONG iEntry, FileEntry** ppEntry) {
  if (!ppEntry) return E_POINTER;
  *ppEntry = entry(iEntry);
  return S_OK;
}

STDMETHODIMP PictureHost::LookupImageInfo(LPCSTR pszPath, ImageInfo** ppInfo) {
  if (!ppInfo) return E_POINTER;
  *ppInfo = nullptr;
  // An unknown or null path is not an error: the result is S_OK with a null info.
  for (LONG i = 0; pszPath && i < size(); ++i)
    if (std::strncmp(m_entries[i].szPath, pszPath, FE_PATH_ROOM) == 0) *ppInfo = &m_infos[i];
  return S_OK;
}

STDMETHODIMP PictureHost::CompareEntries(CompareRequest* pRequest, LONG* plResult) {
  if (!pRequest || !plResult) return E_POINTER;
  const FileEntry* a = entry(pRequest->iNewEntry);
  // An index outside the list makes the two count as equal; otherwise paths compare byte by byte,
  // so uppercase sorts before lowercase.
  const FileEntry* b = entry(pRequest->iListEntry);
  *plResult = a && b ? std::strncmp(a->szPath, b->szPath, FE_PATH_ROOM) : 0;
  return S_OK;
}

STDMETHODIMP PictureHost::GetListSize(LONG* plSize) {
  if (!plSize) return E_POINTER;
  *plSize = size();
  return S_OK;
}

STDMETHODIMP PictureHost::GetBaseCellWidth(LONG* plWidth) {
  if (!plWidth) return E_POINTER;
  *plWidth = kCellWidth;
  return S_OK;
}

STDMETHODIMP PictureHost::GetBaseCellHeight(LONG* plHeight) {
  if (!plHeight) return E_POINTER;
  *plHeight = kCellHeight;
  return S_OK;
}

// Unlike the other getters, this one skips null pointers, so a caller may ask for just some of the
// values. An invalid strip reports 0 slots.
STDMETHODIMP PictureHost::GetThumbnailCache(LONG* plWidth, LONG* plHeight, LONG* plCount, HDC* phDC) {
  if (plWidth) *plWidth = kCellWidth;
  if (plHeight) *plHeight = kCellHeight;
  if (plCount) *plCount = m_strip.valid() ? m_strip.slot_count() : 0;
  if (phDC) *phDC = m_strip.dc();
  return S_OK;
}

STDMETHODIMP PictureHost::GetSizePercent(LONG* plPercent) {
  if (!plPercent) return E_POINTER;
  *plPercent = m_percent;
  return S_OK;
}

STDMETHODIMP PictureHost::SetSizePercent(LONG lPercent) {
  m_percent = std::clamp<LONG>(lPercent, 10, 500);
  return S_OK;
}

// The control names the entries it is about to draw between an opening and a closing value.
STDMETHODIMP PictureHost::ThumbnailWanted(LONG lValue) {
  // Open, 3, 7, closed-named decodes pictures 3 and 7; closed-empty decodes nothing. Ids outside a
  // batch are ignored, ids without an entry are dropped, and opening again inside a batch does not
  // clear what was gathered.
  if (lValue == host::kThumbBatchOpen && !m_in_batch) {
    m_in_batch = true;
    m_batch.clear();
  } else if (m_in_batch && lValue >= 0) {
    if (entry(lValue)) m_batch.push_back(lValue);
  } else if (m_in_batch && (lValue == host::kThumbBatchClosedNamed || lValue == host::kThumbBatchClosedEmpty)) {
    m_in_batch = false;
    if (lValue == host::kThumbBatchClosedNamed)
      for (LONG id : m_batch) make_thumbnail(id);
  }
  return S_OK;
}

STDMETHODIMP PictureHost::SelectionChanged() {
  if (on_selection_changed) on_selection_changed();
  return S_OK;
}

}  // namespace examples
