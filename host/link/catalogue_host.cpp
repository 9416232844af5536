/*
 * Answers a thumbnail control's calls from an EntryTable and keeps a slot cache of pictures in
 * step with what the control draws. A drawing pass arrives as entry ids through ThumbnailWanted,
 * between an open and a close marker; closing it with names runs fill_batch, which keeps the
 * cached pictures and hands the rest to fetch. fetch either makes a picture at once or leaves a
 * job for the pool, whose result comes back later through accept. Both routes end in place, which
 * updates the slots and the table together. Calls that name a list position turn it into an id
 * with entry_at first.
 */
#include "host/link/catalogue_host.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "host/link/display_path.h"
#include "host/link/file_icon.h"
#include "platform/gdi/device_scale.h"
#include "platform/window/api.h"

namespace host {
namespace {

constexpr LONG kMinPercent = 10;
constexpr LONG kMaxPercent = 500;
constexpr std::size_t kDisplayPathRoom = 1023;  // characters the folder text may hold, without its NUL
constexpr std::size_t kTextReadLimit = 64 * 1024;

// A view of the caller's own memory, so it must not outlive the call. Null gives an empty view,
// and text without a NUL is read for at most limit bytes.
std::string_view bounded(LPCSTR text, std::size_t limit) {
  return text ? std::string_view(text, ::strnlen(text, limit)) : std::string_view();
}

std::string_view name_of(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "/pics/a.jpg" gives "/pics"; both "a.jpg" and "/a.jpg" give an empty folder.
std::string_view folder_of(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// Compares instead of subtracting, so 64-bit sizes and times can neither overflow nor lose their
// sign on the way to int.
template <class T>
int three_way(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

// The slots are sized from m_settings, not from the moved-from argument; this relies on m_settings
// being declared before m_slots. The table is held by reference and has to outlive the host.
CatalogueHost::CatalogueHost(EntryTable& table, Supply supply, HostSettings settings)
    : m_table(table),
      m_supply(supply),
      m_settings(std::move(settings)),
      m_slots(m_settings.base_cell, m_settings.cache_slots, platform::gdi::DisplayScale()) {
  m_settings.size_percent = std::clamp(m_settings.size_percent, kMinPercent, kMaxPercent);
  if (m_settings.home.empty()) m_settings.home = home_folder();
}

CatalogueHost::~CatalogueHost() {
  // The icon last lent to the control is still owned here.
  if (m_icon) DeleteObject(m_icon);
}

// Gives -1 when no callback is set, when the position has no entry and when the table does not
// accept the id, so callers need to test only for a negative value.
std::int32_t CatalogueHost::entry_at(LONG position) const {
  if (!m_callbacks.entry_at_position) return -1;
  const LONG id = m_callbacks.entry_at_position(position);
  return m_table.valid(id) ? id : -1;
}

void CatalogueHost::report(const std::string& message) const {
  if (m_callbacks.status) m_callbacks.status(message);
}

// ---- records and order ----

STDMETHODIMP CatalogueHost::LookupImageInfo(LPCSTR pszPath, ImageInfo** ppInfo) {
  if (ppInfo == nullptr) return E_POINTER;
  ImageInfo* info = m_table.image_info_for_path(pszPath);
  *ppInfo = info;
  // An unknown path is answered with null and S_OK. While a batch is being collected nothing is
  // fetched here, because fill_batch does that for the named entries when the batch closes.
  if (info == nullptr || !m_fetch_unannounced || m_in_batch) return S_OK;
  // Drawn without a batch: the cells looked up last are the ones in view, wherever the view is scrolled, so
  // the slots go to them least recently looked up first.
  m_slots.end_batch();
  const std::int32_t id = m_table.find(bounded(pszPath, FE_PATH_ROOM));
  // A hit also stamps the slot as just used, which keeps pictures in view from being the next ones
  // evicted.
  if (m_slots.use(id)) return S_OK;
  std::vector<ThumbnailJob> jobs;
  (void)fetch(id, jobs);  // placed on the spot updates info
  // The pool needs no null test: fetch adds jobs only when there is one.
  if (!jobs.empty()) m_supply.pool->submit(std::move(jobs), ThumbnailPool::Priority::Visible);
  return S_OK;
}

STDMETHODIMP CatalogueHost::FetchEntry(LONG iEntry, FileEntry** ppEntry) {
  if (ppEntry == nullptr) return E_POINTER;
  *ppEntry = m_table.valid(iEntry) ? m_table.file_entry(iEntry) : nullptr;
  return S_OK;
}

// Compares by the chosen key, then by the tie-breakers, and applies the direction last.
int CatalogueHost::compare(std::int32_t a, std::int32_t b) const {
  const FolderEntry* ea = m_table.folder_entry(a);
  const FolderEntry* eb = m_table.folder_entry(b);
  // Returns before the direction is applied, so entries without a folder entry stay last in a
  // descending order too. If only a is unknown the result is 1, and two unknown ones give 0.
  if (ea == nullptr || eb == nullptr) return three_way(ea == nullptr, eb == nullptr);  // unknown ones last
  int c = 0;
  switch (m_settings.sort.key) {
    case SortKey::Name: break;
    case SortKey::Date: c = three_way(m_table.shown_time(a), m_table.shown_time(b)); break;
    case SortKey::Size: c = three_way(ea->size, eb->size); break;
    case SortKey::Dimensions: {
      const CatalogueRecord* ra = m_table.record(a);
      const CatalogueRecord* rb = m_table.record(b);
      const auto pixels = [](const CatalogueRecord* r) {
        // The width is widened before the multiplication, so the product is computed in 64 bits.
        // An entry without a record counts as -1 and sorts below a picture of 0 pixels.
        return r ? std::int64_t(r->facts.width) * r->facts.height : std::int64_t(-1);
      };
      c = three_way(pixels(ra), pixels(rb));
      // 400 x 300 and 300 x 400 both have 120000 pixels; the width then puts the 300 wide one
      // first.
      if (c == 0 && ra && rb) c = three_way(ra->facts.width, rb->facts.width);
      break;
    }
    case SortKey::Folder: c = natural_compare(folder_of(ea->path), folder_of(eb->path)); break;
  }
  // Equal keys fall back to the name, then the whole path, then the id, so the order is total.
  if (c == 0) c = natural_compare(name_of(ea->path), name_of(eb->path));
  if (c == 0) c = natural_compare(ea->path, eb->path);
  if (c == 0) c = three_way(a, b);
  // The tie-breakers are reversed along with the key, so descending is the exact mirror of
  // ascending among known entries.
  return m_settings.sort.descending ? -c : c;
}

// Ids the table calls invalid are skipped, so the list can be shorter than the size GetListSize
// reports.
std::vector<std::int32_t> CatalogueHost::sorted_ids() const {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = 0; id < m_table.size(); ++id) {
    if (m_table.valid(id)) ids.push_back(id);
  }
  // Valid ids that lack a folder entry compare as equal; the stable sort leaves those in id order.
  std::stable_sort(ids.begin(), ids.end(), [this](std::int32_t a, std::int32_t b) { return compare(a, b) < 0; });
  return ids;
}

STDMETHODIMP CatalogueHost::CompareEntries(CompareRequest* pRequest, LONG* plResult) {
  if (pRequest == nullptr || plResult == nullptr) return E_POINTER;
  *plResult = compare(pRequest->iNewEntry, pRequest->iListEntry);
  return S_OK;
}

STDMETHODIMP CatalogueHost::GetListSize(LONG* plSize) {
  if (plSize == nullptr) return E_POINTER;
  *plSize = m_table.size();
  return S_OK;
}

// The new order is stored before resort runs, because CompareEntries reads it while the program
// re-inserts the entries. A heading without a sort key changes nothing.
STDMETHODIMP CatalogueHost::HeaderClicked(LONG lShowFlag) {
  SortKey key;
  if (!sort_key_for_column(static_cast<DWORD>(lShowFlag), key)) return S_OK;
  m_settings.sort = after_heading_click(m_settings.sort, key);
  if (m_callbacks.resort) m_callbacks.resort(m_settings.sort);
  return S_OK;
}

// ---- metrics and cache ----

STDMETHODIMP CatalogueHost::GetBaseCellWidth(LONG* plWidth) {
  if (plWidth == nullptr) return E_POINTER;
  *plWidth = m_slots.slot_size().width;
  return S_OK;
}

STDMETHODIMP CatalogueHost::GetBaseCellHeight(LONG* plHeight) {
  if (plHeight == nullptr) return E_POINTER;
  *plHeight = m_slots.slot_size().height;
  return S_OK;
}

// Each out pointer is optional. If the cache could not be created the count is 0 and the DC null,
// while the slot size is still reported. The DC stays the property of m_slots.
STDMETHODIMP CatalogueHost::GetThumbnailCache(LONG* plWidth, LONG* plHeight, LONG* plCount, HDC* phDC) {
  const bool ready = m_slots.valid();
  if (plWidth) *plWidth = m_slots.slot_size().width;
  if (plHeight) *plHeight = m_slots.slot_size().height;
  if (plCount) *plCount = ready ? m_slots.count() : 0;
  if (phDC) *phDC = ready ? m_slots.dc() : HDC();
  return S_OK;
}

STDMETHODIMP CatalogueHost::GetSizePercent(LONG* plPercent) {
  if (plPercent == nullptr) return E_POINTER;
  *plPercent = m_settings.size_percent;
  return S_OK;
}

// The callback receives the clamped value, so a request for 700 is announced as 500. It runs even
// when the percentage did not change.
STDMETHODIMP CatalogueHost::SetSizePercent(LONG lPercent) {
  m_settings.size_percent = std::clamp(lPercent, kMinPercent, kMaxPercent);
  if (m_callbacks.size_percent_changed) m_callbacks.size_percent_changed(m_settings.size_percent);
  return S_OK;
}

STDMETHODIMP CatalogueHost::ThumbnailWanted(LONG lValue) {
  if (!m_in_batch) {
    if (lValue == kThumbBatchOpen) {
      m_in_batch = true;
      m_batch.clear();
    }
    return S_OK;  // entry ids or ends outside a batch mean nothing
  }
  // One parameter carries both ids and markers: values from 0 up are taken as ids, and the close
  // markers are looked for only among the negative ones.
  if (lValue >= 0) {
    if (m_table.valid(lValue)) m_batch.push_back(lValue);
  } else if (lValue == kThumbBatchClosedNamed || lValue == kThumbBatchClosedEmpty) {
    m_in_batch = false;
    // A batch that named nothing (or was interrupted) is not drawn.
    if (lValue == kThumbBatchClosedNamed) fill_batch();
  }
  return S_OK;
}

// Puts a picture in a slot and tells the table. When id 7 takes slot 3 from id 2, the placement of
// 2 is cleared first, or the table would go on pointing 2 at the picture of 7. If no slot is given
// the table is left untouched.
bool CatalogueHost::place(std::int32_t id, const Bitmap& thumbnail) {
  const auto placed = m_slots.put(id, thumbnail);
  if (!placed) return false;
  if (placed->evicted >= 0) m_table.set_cache_placement(placed->evicted, {});
  m_table.set_cache_placement(id, placed->placement);
  return true;
}

void CatalogueHost::fill_batch() {
  // Has to come before the first use or put, so that slots touched from here on count as drawn in
  // this batch and free_slot passes over them.
  m_slots.begin_batch();
  m_wanted = m_batch;
  std::vector<ThumbnailJob> jobs;
  for (const std::int32_t id : m_batch) {
    // An id named twice is not queued twice: once placed it is a hit, and once queued it is found
    // in m_requested.
    if (!m_slots.use(id)) (void)fetch(id, jobs);
  }
  if (!jobs.empty()) m_supply.pool->submit(std::move(jobs), ThumbnailPool::Priority::Visible);
}

// Entries with a recorded problem are skipped, so a file known to fail is not tried again on every
// drawing.
bool CatalogueHost::fetch(std::int32_t id, std::vector<ThumbnailJob>& jobs) {
  const FolderEntry* entry = m_table.valid(id) ? m_table.folder_entry(id) : nullptr;
  if (entry == nullptr || !m_table.problem(id).empty()) return false;
  // The id comes back as the result's key, and the path lets accept recognise a result made for an
  // earlier name.
  ThumbnailJob job{id, entry->path, thumbnail_box(), false};
  if (m_supply.pool == nullptr) {
    const ThumbnailResult made = make_thumbnail(job, m_supply.desktop);
    return made.ok() && place(id, made.thumbnail);
  }
  // At most one job per entry is outstanding. The mark goes away only in accept or
  // forget_requests, so cancelling the pool's jobs without the latter would keep these entries
  // from being asked for again.
  if (std::find(m_requested.begin(), m_requested.end(), id) == m_requested.end()) {
    m_requested.push_back(id);
    jobs.push_back(std::move(job));
  }
  return false;
}

std::vector<std::int32_t> CatalogueHost::accept(std::span<const ThumbnailResult> results) {
  std::vector<std::int32_t> placed;
  for (const ThumbnailResult& r : results) {
    const auto id = static_cast<std::int32_t>(r.key);
    // Asked for by a batch that was drawn with a placeholder: wanted even when a later, smaller batch (one
    // item redrawn) has replaced that batch meanwhile, or its cell would keep the placeholder.
    const bool requested = std::erase(m_requested, id) > 0;
    // The request mark is already gone here, so a failed result does not block a later request for
    // the same entry.
    if (!r.ok() || !m_table.valid(id)) continue;
    const FolderEntry* entry = m_table.folder_entry(id);
    if (entry == nullptr || entry->path != r.path) continue;  // renamed since it was asked for
    const bool wanted = requested || std::find(m_wanted.begin(), m_wanted.end(), id) != m_wanted.end();
    // An entry that holds a slot gets its picture replaced even when nobody is waiting for it;
    // other unwanted results are dropped, so they evict nothing.
    if (!wanted && !m_slots.holds(id)) continue;
    if (place(id, r.thumbnail)) placed.push_back(id);
  }
  if (!placed.empty() && m_callbacks.redraw) m_callbacks.redraw(placed);
  return placed;
}

void CatalogueHost::forget_thumbnail(std::int32_t id) {
  if (!m_slots.holds(id)) return;
  m_slots.forget(id);
  m_table.set_cache_placement(id, {});
}

STDMETHODIMP CatalogueHost::DrawIdle(BOOL* pbStop) {
  if (pbStop == nullptr) return E_POINTER;
  // PM_NOREMOVE leaves the message queued for its real handler. Only keyboard and mouse messages
  // count, so a waiting timer or paint does not stop the drawing.
  MSG msg;
  const bool input = PeekMessage(&msg, HWND(), WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) ||
                     PeekMessage(&msg, HWND(), WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE);
  *pbStop = input ? TRUE : FALSE;
  return S_OK;
}

STDMETHODIMP CatalogueHost::GetIconBitmap(LONG lWidth, LONG lHeight, COLORREF clrBack, HBITMAP* phBitmap) {
  if (phBitmap == nullptr) return E_POINTER;
  // Drawn before the old icon is deleted, so a failure leaves the control's current picture alive.
  HBITMAP made = draw_file_icon(lWidth, lHeight, clrBack);
  if (!made) {
    *phBitmap = HBITMAP();  // the control keeps the picture it has
    return S_OK;
  }
  // The control keeps the last picture it was given and switches to a new one at once.
  if (m_icon) DeleteObject(m_icon);
  m_icon = made;
  *phBitmap = made;
  return S_OK;
}

// ---- edits ----

STDMETHODIMP CatalogueHost::SetAnnotation(LONG iPos, LPCSTR pszText) {
  const std::int32_t id = entry_at(iPos);
  if (id < 0) return E_INVALIDARG;
  // Null text is passed on as empty, and longer text is cut at 65536 bytes.
  if (auto done = m_table.set_annotation(id, bounded(pszText, kTextReadLimit)); !done) {
    report(done.error().message);
    return E_FAIL;
  }
  return S_OK;
}

STDMETHODIMP CatalogueHost::AssignKeyword(LONG iPos) {
  const std::int32_t id = entry_at(iPos);
  if (id < 0 || !m_callbacks.ask_keyword) return S_OK;
  // The position was turned into an id before asking, so the keyword reaches the same entry even
  // if the list is re-sorted meanwhile.
  const std::optional<std::string> keyword = m_callbacks.ask_keyword(id);
  if (!keyword || keyword->empty()) return S_OK;
  if (auto done = m_table.add_keyword(id, *keyword); !done) {
    report(done.error().message);
    return E_FAIL;
  }
  return S_OK;
}

STDMETHODIMP CatalogueHost::RemoveKeyword(LONG iPos, LPCSTR pszKeyword) {
  const std::int32_t id = entry_at(iPos);
  if (id < 0) return E_INVALIDARG;
  if (auto done = m_table.remove_keyword(id, bounded(pszKeyword, kTextReadLimit)); !done) {
    report(done.error().message);
    return E_FAIL;
  }
  return S_OK;
}

// Takes an entry id, not a list position. The result is zeroed first, so every early return
// reports that nothing was renamed.
STDMETHODIMP CatalogueHost::RenameEntry(LONG iEntry, LPCSTR pszNewPath, LONG* plDone) {
  if (plDone) *plDone = 0;
  const FolderEntry* entry = m_table.valid(iEntry) ? m_table.folder_entry(iEntry) : nullptr;
  if (entry == nullptr || pszNewPath == nullptr) return E_INVALIDARG;
  // The control builds folder + separator + typed name; anything else would move the file elsewhere.
  const std::string_view new_path = bounded(pszNewPath, kTextReadLimit);
  const std::string folder(folder_of(entry->path));
  if (!new_path.starts_with(folder + "/")) {
    report("A file can only be renamed within its own folder");
    return E_INVALIDARG;
  }
  // A copy, because the path in the table is compared with it after the rename.
  const std::string old_path = entry->path;
  // For "/pics/a.jpg" renamed to "/pics/b.jpg" the folder has 5 characters, so the text from index
  // 6, "b.jpg", is handed on.
  const auto done = m_table.rename(iEntry, new_path.substr(folder.size() + 1));
  // A refused name leaves the file as it was; a catalogue that could not follow still renamed it.
  const bool renamed = done.ok() || m_table.folder_entry(iEntry)->path != old_path;
  // A message can go out and the call still succeed, when the file was renamed but the table
  // returned an error.
  if (!done) report(done.error().message);
  if (!renamed) return E_FAIL;
  if (plDone) *plDone = 1;
  return S_OK;
}

// The out buffer needs room for 1024 bytes: up to 1023 of text and the NUL. Both the input and the
// mapped result are cut to that length.
STDMETHODIMP CatalogueHost::MapDisplayPath(LPCSTR pszFolder, LPSTR pszOut) {
  if (pszFolder == nullptr || pszOut == nullptr) return E_POINTER;
  std::string shown = home_relative(bounded(pszFolder, kDisplayPathRoom), m_settings.home);
  if (shown.size() > kDisplayPathRoom) shown.resize(kDisplayPathRoom);
  std::memmove(pszOut, shown.data(), shown.size());
  pszOut[shown.size()] = '\0';
  return S_OK;
}

STDMETHODIMP CatalogueHost::GetShowFullPath(LONG* plShow) {
  if (plShow == nullptr) return E_POINTER;
  *plShow = m_settings.show_full_path ? 1 : 0;
  return S_OK;
}

// ---- notifications ----

STDMETHODIMP CatalogueHost::ShowContextMenu(LONG bSeveralSelected, LONG bOverItem, LONG x, LONG y) {
  if (m_callbacks.context_menu) m_callbacks.context_menu(bSeveralSelected != 0, bOverItem != 0, x, y);
  return S_OK;
}

STDMETHODIMP CatalogueHost::BeginDragNotify(LONG* plResult) {
  if (plResult) *plResult = 0;
  if (m_callbacks.begin_drag) m_callbacks.begin_drag();
  return S_OK;
}

STDMETHODIMP CatalogueHost::SelectionChanged() {
  if (m_callbacks.selection_changed) m_callbacks.selection_changed();
  return S_OK;
}

STDMETHODIMP CatalogueHost::FontButtonClicked() {
  if (m_callbacks.font_button_clicked) m_callbacks.font_button_clicked();
  return S_OK;
}

STDMETHODIMP CatalogueHost::ItemDoubleClicked() {
  if (m_callbacks.item_double_clicked) m_callbacks.item_double_clicked();
  return S_OK;
}

}  // namespace host
