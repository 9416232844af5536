// The catalogue host's side of the control: IThumbHost over an EntryTable, with the thumbnail slot cache
// filled for every batch the control announces, the sort order the user chose, the size percent, and the
// user's actions handed to the program through callbacks (each does nothing until the program sets it).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/thumb_host.h"
#include "host/desktop_thumbnails.h"
#include "host/embed/thumb_host_base.h"
#include "host/entry_table.h"
#include "host/link/sort_order.h"
#include "host/link/thumbnail_slots.h"
#include "host/thumbnail_pool.h"
#include "platform/com/unknown.h"

namespace host {

struct HostSettings {
  Size base_cell{160, 120};  // the thumbnail box at 100 percent, and the size of a cache slot
  int cache_slots = 64;      // slots in the cache: the most items one drawing batch draws
  LONG size_percent = 100;   // 10 to 500
  bool show_full_path = false;
  SortOrder sort;
  std::string home;  // shown as "~"; empty: $HOME
};

// What the program does for the user's actions. Positions are display positions of the control's list.
struct HostCallbacks {
  std::function<LONG(LONG)> entry_at_position;  // the entry id at a display position, -1 for none
  std::function<void(SortOrder)> resort;         // the sort order changed: re-insert the entries
  std::function<std::optional<std::string>(std::int32_t)> ask_keyword;  // none: the user cancelled
  std::function<void(const std::string&)> status;                        // a status-line message
  std::function<void(std::span<const std::int32_t>)> redraw;             // thumbnails arrived for entries
  std::function<void()> item_double_clicked;
  std::function<void(bool several_selected, bool over_item, LONG x, LONG y)> context_menu;
  std::function<void()> selection_changed;
  std::function<void()> begin_drag;
  std::function<void()> font_button_clicked;
  std::function<void(LONG)> size_percent_changed;
};

class CatalogueHost final : public platform::ComObject<ThumbHostInterface> {
 public:
  // Where thumbnails come from. With a pool, missing ones are made on its workers and placed when the
  // program hands the results to accept(); without one they are made on the spot (from the desktop's cache
  // when it holds them, which is what a program rendering one picture wants).
  struct Supply {
    ThumbnailPool* pool = nullptr;
    const DesktopThumbnails* desktop = nullptr;
  };
  CatalogueHost(EntryTable& table, Supply supply, HostSettings settings = {});

  HostCallbacks& callbacks() { return m_callbacks; }
  const HostSettings& settings() const { return m_settings; }
  const ThumbnailSlots& slots() const { return m_slots; }
  // The box thumbnails are made for: a slot at the display's resolution.
  Size thumbnail_box() const { return m_slots.device_slot_size(); }
  // The entries of the last batch the control drew (what is on screen when it drew with batches).
  std::span<const std::int32_t> last_batch() const { return m_wanted; }
  void set_sort(SortOrder order) { m_settings.sort = order; }
  // The control draws thumbnails without announcing batches while keywords are shown: then every picture
  // it looks up while drawing and that is not in the cache is fetched (and its cell redrawn on arrival).
  void set_fetch_unannounced(bool fetch) { m_fetch_unannounced = fetch; }
  // Sign of the order of two entries under the current sort order.
  int compare(std::int32_t a, std::int32_t b) const;
  // Entry ids in the current sort order.
  std::vector<std::int32_t> sorted_ids() const;

  // Pool results the program drained (after EntryTable::apply): those still wanted go into slots; the
  // redraw callback gets the entries placed. Returns them as well.
  std::vector<std::int32_t> accept(std::span<const ThumbnailResult> results);
  // Forgets what was asked of the pool (after the program cancelled its pending jobs).
  void forget_requests() { m_requested.clear(); }
  // The entry's thumbnail no longer matches (renamed, deleted, changed): its slot is freed.
  void forget_thumbnail(std::int32_t id);
  // The table is about to be emptied: every slot is freed (the slots, not every entry, are walked).
  void forget_thumbnails() { m_slots.clear(); }

  // IThumbHost
  STDMETHODIMP LookupImageInfo(LPCSTR pszPath, ImageInfo** ppInfo) override;
  STDMETHODIMP FetchEntry(LONG iEntry, FileEntry** ppEntry) override;
  STDMETHODIMP CompareEntries(CompareRequest* pRequest, LONG* plResult) override;
  STDMETHODIMP GetBaseCellWidth(LONG* plWidth) override;
  STDMETHODIMP GetBaseCellHeight(LONG* plHeight) override;
  STDMETHODIMP ShowContextMenu(LONG bSeveralSelected, LONG bOverItem, LONG x, LONG y) override;
  STDMETHODIMP GetThumbnailCache(LONG* plWidth, LONG* plHeight, LONG* plCount, HDC* phDC) override;
  STDMETHODIMP GetSizePercent(LONG* plPercent) override;
  STDMETHODIMP SetSizePercent(LONG lPercent) override;
  STDMETHODIMP SetAnnotation(LONG iPos, LPCSTR pszText) override;
  STDMETHODIMP AssignKeyword(LONG iPos) override;
  STDMETHODIMP RemoveKeyword(LONG iPos, LPCSTR pszKeyword) override;
  STDMETHODIMP BeginDragNotify(LONG* plResult) override;
  STDMETHODIMP DrawIdle(BOOL* pbStop) override;
  STDMETHODIMP ThumbnailWanted(LONG lValue) override;
  STDMETHODIMP RenameEntry(LONG iEntry, LPCSTR pszNewPath, LONG* plDone) override;
  STDMETHODIMP SelectionChanged() override;
  STDMETHODIMP GetShowFullPath(LONG* plShow) override;
  STDMETHODIMP GetListSize(LONG* plSize) override;
  STDMETHODIMP HeaderClicked(LONG lShowFlag) override;
  STDMETHODIMP FontButtonClicked() override;
  STDMETHODIMP GetIconBitmap(LONG lWidth, LONG lHeight, COLORREF clrBack, HBITMAP* phBitmap) override;
  STDMETHODIMP MapDisplayPath(LPCSTR pszFolder, LPSTR pszOut) override;
  STDMETHODIMP ItemDoubleClicked() override;

 private:
  ~CatalogueHost() override;
  std::int32_t entry_at(LONG position) const;
  void report(const std::string& message) const;
  void fill_batch();
  bool place(std::int32_t id, const Bitmap& thumbnail);
  // Makes or asks for the thumbnail of one entry; true when it was placed on the spot.
  bool fetch(std::int32_t id, std::vector<ThumbnailJob>& jobs);

  EntryTable& m_table;
  Supply m_supply;
  HostSettings m_settings;
  HostCallbacks m_callbacks;
  ThumbnailSlots m_slots;
  bool m_in_batch = false;
  bool m_fetch_unannounced = false;
  std::vector<std::int32_t> m_batch;
  std::vector<std::int32_t> m_wanted;     // the last batch filled: results for these are placed on arrival
  std::vector<std::int32_t> m_requested;  // asked of the pool and not come back yet
  HBITMAP m_icon{};
};

}  // namespace host
