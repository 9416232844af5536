// The toolkit hosts' IThumbHost: the pictures of one folder as entries, in name order, with their
// thumbnails decoded by the toolkit (a callback) when the control announces it will draw them, and
// put into a thumbnail strip the control draws from. Everything runs on the window thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/embed/thumb_host_base.h"
#include "host/embed/thumbnail_strip.h"

namespace examples {

struct Thumbnail {
  int width = 0, height = 0;            // the thumbnail, at most the box
  int picture_width = 0, picture_height = 0;  // the picture it was made from
  std::vector<std::uint32_t> pixels;    // 0x00RRGGBB, rows top-down, `width` apart
};
// Decodes the picture at `path` scaled to fit box_width x box_height; none when it cannot.
using Decoder = std::function<std::optional<Thumbnail>(const std::string& path, int box_width, int box_height)>;

class PictureHost final : public host::ThumbHostBase {
 public:
  static constexpr int kCellWidth = 160;  // the thumbnail box at 100 percent, and one slot
  static constexpr int kCellHeight = 120;
  static constexpr int kMostPictures = 200;  // one slot each

  // Lists the folder's pictures (by their file name's ending).
  PictureHost(const std::string& folder, Decoder decode);

  LONG size() const { return static_cast<LONG>(m_entries.size()); }
  FileEntry* entry(LONG id) { return id >= 0 && id < size() ? &m_entries[id] : nullptr; }
  const host::ThumbnailStrip& strip() const { return m_strip; }
  // Display names of the selected entries (the control keeps bSelected up to date), in entry order.
  std::vector<std::string> selected_names() const;
  // Called after every change of the selection.
  std::function<void()> on_selection_changed;

  STDMETHODIMP FetchEntry(LONG iEntry, FileEntry** ppEntry) override;
  STDMETHODIMP LookupImageInfo(LPCSTR pszPath, ImageInfo** ppInfo) override;
  STDMETHODIMP CompareEntries(CompareRequest* pRequest, LONG* plResult) override;
  STDMETHODIMP GetListSize(LONG* plSize) override;
  STDMETHODIMP GetBaseCellWidth(LONG* plWidth) override;
  STDMETHODIMP GetBaseCellHeight(LONG* plHeight) override;
  STDMETHODIMP GetThumbnailCache(LONG* plWidth, LONG* plHeight, LONG* plCount, HDC* phDC) override;
  STDMETHODIMP GetSizePercent(LONG* plPercent) override;
  STDMETHODIMP SetSizePercent(LONG lPercent) override;
  STDMETHODIMP ThumbnailWanted(LONG lValue) override;
  STDMETHODIMP SelectionChanged() override;

 private:
  void make_thumbnail(LONG id);

  Decoder m_decode;
  host::ThumbnailStrip m_strip;
  std::vector<FileEntry> m_entries;
  std::vector<ImageInfo> m_infos;
  std::vector<bool> m_tried;  // decoded (or failed) once already
  std::vector<LONG> m_batch;
  bool m_in_batch = false;
  LONG m_percent = 100;
};

}  // namespace examples
