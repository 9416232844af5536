// A host for very long lists: entry id k shares the records of k mod 1024 (names, image records
// and cache slots), so a million entries cost no more memory than a thousand. Its cache holds
// kSlots distinct pictures of the given thumbnail size.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/api.h"
#include "tests/support/quiet_host.h"

namespace mosaro::bench {

class LongListHost : public mosaro::test::QuietHost {
 public:
  static constexpr int kSlots = 64, kRecords = 1024;

  // The order matters: the image records must exist before byPath_ takes raw pointers to them.
  // entries_ gets its full size here and does not grow afterwards, so the pointers handed out by
  // Record stay valid for the host's life.
  LongListHost(int thumbW, int thumbH) : thumbW_(thumbW), thumbH_(thumbH), entries_(kRecords) {
    for (int s = 0; s < kSlots; ++s) infos_.push_back(std::make_unique<ImageInfo>());
    for (int k = 0; k < kRecords; ++k) {
      FileEntry& e = entries_[static_cast<std::size_t>(k)];
      std::snprintf(e.szPath, sizeof e.szPath, "/pics/holiday/img%04d.jpg", k);
      e.lFileSize = 1000 + k;
      e.dwFlags = FE_RENAMABLE | FE_HASINFO;
      // Sixteen paths share each image record: records 6, 70 and 134 all lead to slot 6.
      byPath_[e.szPath] = infos_[static_cast<std::size_t>(k % kSlots)].get();
    }
    for (int s = 0; s < kSlots; ++s) {
      ImageInfo& i = *infos_[static_cast<std::size_t>(s)];
      i.lWidth = 640;
      i.lHeight = 480;
      i.wThumbWidth = static_cast<WORD>(thumbW);
      i.wThumbHeight = static_cast<WORD>(thumbH);
      i.bInCache = TRUE;
      i.iCacheSlot = s;
      i.iCacheWidth = thumbW;
      i.iCacheHeight = thumbH;
    }
    // The cache is one row of slots side by side. With 96 x 72 thumbnails the bitmap is 6144 x 72,
    // and slot 3 covers x from 288 up to 384.
    cacheDC_ = CreateCompatibleDC(HDC());
    cacheBitmap_ = CreateCompatibleBitmap(cacheDC_, thumbW * kSlots, thumbH);
    oldBitmap_ = SelectObject(cacheDC_, cacheBitmap_);
    // Distinct pictures, so that a blit that copies the wrong pixels would show.
    for (int s = 0; s < kSlots; ++s) {
      // The multiplication binds before the mask, which keeps each channel within a byte: slot 7
      // gives 259 & 255 = 3, then 77, then 371 & 255 = 115.
      HBRUSH b = CreateSolidBrush(RGB(s * 37 & 255, s * 11 & 255, s * 53 & 255));
      RECT r{s * thumbW, 0, (s + 1) * thumbW, thumbH};
      FillRect(cacheDC_, &r, b);
      DeleteObject(b);
    }
  }
  ~LongListHost() {
    // The bitmap has to be selected out of the DC before it can be deleted.
    SelectObject(cacheDC_, oldBitmap_);
    DeleteObject(cacheBitmap_);
    DeleteDC(cacheDC_);
  }
  LongListHost(const LongListHost&) = delete;
  LongListHost& operator=(const LongListHost&) = delete;

  // The pointer is only retyped to suit InsertThumbnail; it still addresses the host's own
  // FileEntry, so the host must outlive its use.
  LONG* EntryArg(LONG id) { return reinterpret_cast<LONG*>(Record(id)); }

  STDMETHOD(FetchEntry)(LONG id, FileEntry** ppEntry) override {
    if (ppEntry) *ppEntry = Record(id);
    return S_OK;
  }
  // A null or unknown path leaves *ppInfo as the caller set it, and the answer is still S_OK. The
  // map's transparent comparison finds a string_view without building a std::string.
  STDMETHOD(LookupImageInfo)(LPCSTR path, ImageInfo** ppInfo) override {
    auto it = path ? byPath_.find(std::string_view(path)) : byPath_.end();
    if (ppInfo && it != byPath_.end()) *ppInfo = it->second;
    return S_OK;
  }
  // Entries sort by ascending id: new entry 5 against list entry 9 gives -1, equal ids give 0.
  STDMETHOD(CompareEntries)(CompareRequest* r, LONG* plResult) override {
    if (r && plResult) *plResult = r->iNewEntry < r->iListEntry ? -1 : r->iNewEntry > r->iListEntry;
    return S_OK;
  }
  STDMETHOD(GetBaseCellWidth)(LONG* p) override {
    if (p) *p = thumbW_;
    return S_OK;
  }
  STDMETHOD(GetBaseCellHeight)(LONG* p) override {
    if (p) *p = thumbH_;
    return S_OK;
  }
  STDMETHOD(GetThumbnailCache)(LONG* w, LONG* h, LONG* n, HDC* dc) override {
    if (w) *w = thumbW_;
    if (h) *h = thumbH_;
    if (n) *n = kSlots;
    if (dc) *dc = cacheDC_;
    return S_OK;
  }
  STDMETHOD(GetListSize)(LONG* p) override {
    if (p) *p = 1 << 30;
    return S_OK;
  }

 private:
  // Id 1025 maps to record 1. The id must not be negative, since % keeps the sign and the cast
  // would turn a negative remainder into a huge index.
  FileEntry* Record(LONG id) { return &entries_[static_cast<std::size_t>(id % kRecords)]; }

  int thumbW_, thumbH_;
  std::vector<FileEntry> entries_;
  std::vector<std::unique_ptr<ImageInfo>> infos_;
  std::map<std::string, ImageInfo*, std::less<>> byPath_;
  HDC cacheDC_;
  HBITMAP cacheBitmap_;
  HGDIOBJ oldBitmap_;
};

}  // namespace mosaro::bench
