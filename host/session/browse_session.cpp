#include "host/session/browse_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "host/embed/registration.h"
#include "host/link/display_path.h"
#include "host/path_text.h"
#include "platform/gdi/api.h"
#include "platform/window/api.h"

namespace host {
namespace {

constexpr char kEventClass[] = "MosaroBrowseSessionEvents";
// Posted to the session's hidden window: a scan batch is ready, thumbnails are ready, deferred work is due.
constexpr UINT kScanReady = WM_APP + 0x51;
constexpr UINT kThumbnailsReady = WM_APP + 0x52;
constexpr UINT kDeferred = WM_APP + 0x53;
// The timers that run the shares of work on the window thread. Timer messages come after input and paints,
// and a timer is due again a period after it was taken: with enough timers for their shares to fill the
// period, shares follow each other with only the input and paints that came meanwhile in between.
constexpr UINT_PTR kShareTimer = 1;  // the first; the others follow it
constexpr UINT kShareTimerMs = 10;
constexpr unsigned kMostShareTimers = 8;
// Each step of a share (entries inserted, thumbnails placed, pictures handed to the workers) is sized to
// take about this part of the share, and the share ends after the step that reaches its budget.
constexpr int kStepsPerShare = 4;
constexpr LONG kMinPercent = 10;
constexpr LONG kMaxPercent = 500;

// Asks for read permission to list the names and for execute permission to reach the files inside;
// a folder with just one of the two is refused.
Result<void> check_folder(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return Error{system_error_text("Cannot open the folder", path, errno)};
  if (!S_ISDIR(st.st_mode)) return Error{"Not a folder: " + quoted(path)};
  if (::access(path.c_str(), R_OK | X_OK) != 0) {
    return Error{system_error_text("Cannot read the folder", path, errno)};
  }
  return {};
}

}  // namespace

// Joins the parts that have text, so no separator is left dangling: with entries "A", selection "2
// selected" and the rest empty the line is "A  |  2 selected".
std::string SessionStatus::line() const {
  std::string out;
  for (const std::string* part : {&entries, &selection, &progress, &error}) {
    if (part->empty()) continue;
    if (!out.empty()) out += "  |  ";
    out += *part;
  }
  return out;
}

// Just stores its arguments. Whatever can fail is left to start, because a constructor cannot
// return an Error.
BrowseSession::BrowseSession(Key, SessionOptions options, ViewSettings view)
    : m_options(std::move(options)), m_view(std::move(view)) {}

// When start fails, the half-built session is destroyed on return, which is why the destructor
// tests the pool and the window before using them.
Result<std::unique_ptr<BrowseSession>> BrowseSession::create(HWND parent, const RECT& rect, SessionOptions options,
                                                             ViewSettings view) {
  auto session = std::make_unique<BrowseSession>(Key{}, std::move(options), std::move(view));
  if (auto started = session->start(parent, rect); !started) return started.error();
  return session;
}

Result<void> BrowseSession::start(HWND parent, const RECT& rect) {
  const std::string place =
      m_options.catalogue_path.empty() ? Catalogue::default_path() : m_options.catalogue_path;
  auto opened = Catalogue::open(place);
  if (!opened) return opened.error();
  m_catalogue = std::make_unique<Catalogue>(std::move(*opened));
  m_table = std::make_unique<EntryTable>(m_catalogue.get());
  m_table->set_date_taken(m_view.date_taken);
  if (m_options.desktop_thumbnails) {
    m_desktop.emplace(m_options.desktop_root.empty() ? DesktopThumbnails::default_root() : m_options.desktop_root);
  }
  m_pool = std::make_unique<ThumbnailPool>(ThumbnailPool::Options{.threads = m_options.threads, .desktop = m_desktop});

  m_view.size_percent = std::clamp(m_view.size_percent, kMinPercent, kMaxPercent);
  HostSettings settings;
  settings.base_cell = m_options.base_cell;
  settings.cache_slots = m_options.cache_slots;
  settings.size_percent = m_view.size_percent;
  settings.sort = m_view.sort;
  settings.home = m_options.home;
  m_host = platform::ComObject<ThumbHostInterface>::Create<CatalogueHost>(
      *m_table, CatalogueHost::Supply{.pool = m_pool.get(), .desktop = desktop()}, settings);
  if (!m_host) return Error{"Cannot make the catalogue host"};

  WNDCLASS existing;
  if (!GetClassInfo(HINSTANCE(), kEventClass, &existing)) {
    WNDCLASS wc{};
    wc.lpfnWndProc = EventProc;
    wc.lpszClassName = kEventClass;
    if (!RegisterClass(&wc)) return Error{"Cannot register the session's window class"};
  }
  m_events = CreateWindowEx(0, kEventClass, "", WS_POPUP, 0, 0, 0, 0, HWND(), HMENU(), HINSTANCE(), nullptr);
  if (!m_events) return Error{"Cannot make the session's message window"};
  SetWindowLongPtr(m_events, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  const HWND events = m_events;
  m_pool->completed().set_wakeup([events] { PostMessage(events, kThumbnailsReady, 0, 0); });

  if (auto registered = ensure_control_registered(); !registered) return registered.error();
  auto embedded = EmbeddedControl::create(parent, rect, static_cast<IThumbHost*>(m_host.Get()), m_options.prog_id);
  if (!embedded) return embedded.error();
  m_embedded = std::move(*embedded);

  wire_callbacks();
  LONG slot_w = 0, slot_h = 0, slots = 0;
  HDC cache{};
  m_host->GetThumbnailCache(&slot_w, &slot_h, &slots, &cache);
  control().SetThumbnailCache(slot_w, slot_h, slots, cache);
  apply(m_view);
  update_status();
  return {};
}

BrowseSession::~BrowseSession() {
  m_scan.reset();  // stops the scanning thread
  if (m_pool) {
    m_pool->completed().set_wakeup({});
    m_pool->cancel_pending();
  }
  m_embedded.reset();  // the control lets go of the host
  if (m_events) DestroyWindow(m_events);  // and the share timer with it
  m_host.Reset();
  m_pool.reset();  // running jobs finish, the workers stop
}

LRESULT CALLBACK BrowseSession::EventProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* session = reinterpret_cast<BrowseSession*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (session == nullptr) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case kScanReady:
    case kThumbnailsReady:
      session->take_in();
      return 0;
    case kDeferred: session->poll(); return 0;
    case WM_TIMER:
      if (wp < kShareTimer || wp >= kShareTimer + kMostShareTimers) break;
      session->poll();
      return 0;
    default: break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

void BrowseSession::post(UINT msg) { PostMessage(m_events, msg, 0, 0); }

void BrowseSession::wire_callbacks() {
  HostCallbacks& cb = m_host->callbacks();
  cb.entry_at_position = [this](LONG pos) { return control().GetListIndex(pos); };
  cb.resort = [this](SortOrder order) {
    // Chosen by a click on a heading, inside the control's own handler: re-inserting waits for the loop.
    m_view.sort = order;
    m_resort_due = true;
    post(kDeferred);
    if (m_on_view) m_on_view();
  };
  cb.redraw = [this](std::span<const std::int32_t> ids) { redraw(ids); };
  cb.status = [this](const std::string& message) { report(message); };
  cb.selection_changed = [this] { selection_changed(); };
  cb.size_percent_changed = [this](LONG percent) {
    const bool changed = percent != m_view.size_percent;
    m_view.size_percent = percent;
    if (changed && m_on_view) m_on_view();
  };
}

// ---- folders ----

Result<void> BrowseSession::open_folder(const std::string& path, bool recursive) {
  const std::string folder = absolute_path(path);
  if (auto readable = check_folder(folder); !readable) {
    report(readable.error().message);
    return readable.error();
  }
  if (!stop_folder()) {
    report("The view is busy; open the folder again");
    return Error{"The view is busy; open the folder again"};
  }
  m_kept.reset();
  m_status.folder = folder;
  m_status.error.clear();
  m_status.progress.clear();  // the stopped scan's count is not the new folder's
  m_recursive = recursive;
  control().SetContentsTitle(home_relative(folder, m_host->settings().home));
  const HWND events = m_events;
  m_scan = std::make_unique<BackgroundScan>(
      folder, ScanOptions{.recursive = recursive, .include_hidden = true, .batch_size = m_options.scan_batch},
      [events] { PostMessage(events, kScanReady, 0, 0); }, m_catalogue->path());
  m_scanning = true;
  update_status();
  return {};
}

Result<void> BrowseSession::refresh() {
  if (m_status.folder.empty()) return Error{"No folder is shown"};
  KeptView kept;
  ControlClient& ctrl = control();
  const auto path_at = [&](LONG pos) {
    const std::int32_t id = entry_at(pos);
    const FolderEntry* entry = id >= 0 ? m_table->folder_entry(id) : nullptr;
    return entry ? entry->path : std::string();
  };
  kept.first = path_at(std::max<LONG>(ctrl.GetFirstVisible(), 0));
  for (std::int32_t id = 0; id < m_table->size(); ++id) {
    const FileEntry* entry = m_table->valid(id) ? m_table->file_entry(id) : nullptr;
    if (entry != nullptr && entry->bSelected != 0) kept.selected.push_back(m_table->folder_entry(id)->path);
  }
  const std::string folder = m_status.folder;
  if (auto opened = open_folder(folder, m_recursive); !opened) return opened;
  m_kept = std::move(kept);
  return {};
}

void BrowseSession::restore_view() {
  if (!m_kept) return;
  const KeptView kept = std::move(*m_kept);
  m_kept.reset();
  ControlClient& ctrl = control();
  for (const std::string& path : kept.selected) {
    const std::int32_t id = m_table->find(path);
    const LONG pos = id >= 0 ? ctrl.GetListSeq(id) : -1;
    if (pos >= 0) ctrl.SetSel(true, pos);
  }
  const std::int32_t first = kept.first.empty() ? -1 : m_table->find(kept.first);
  const LONG pos = first >= 0 ? ctrl.GetListSeq(first) : -1;
  if (pos > 0) {
    // The control scrolls to an item past what it last drew: it draws the new entries first.
    UpdateWindow(m_embedded->window());
    ctrl.SetFirstVisible(pos);
  }
  update_status();
}

bool BrowseSession::stop_folder() {
  // Refused while the control is inside one of its own calls to the host: its items still point at the
  // records, so the table must stay as it is.
  if (!control().DeleteAllItems()) return false;
  m_scan.reset();
  m_scanning = false;
  m_reading = false;
  m_facts_next.reset();
  m_resort_due = false;
  m_pool->cancel_pending();
  (void)m_pool->completed().drain();  // results of jobs that ran meanwhile carry paths of the old entries
  m_batches.clear();
  m_reselect.reset();
  m_batch_added = 0;
  m_inserted = 0;
  m_scan_in = false;
  m_results.clear();
  m_host->forget_requests();
  m_host->forget_thumbnails();
  m_table->clear();
  m_selected = 0;
  return true;
}

void BrowseSession::poll() {
  if (m_in_poll) return;
  m_in_poll = true;
  take_arrivals();
  work_share();
  if (m_resort_due) reinsert_all();
  m_in_poll = false;
  schedule_work();
  update_status();
}

void BrowseSession::wait(std::chrono::milliseconds timeout) {
  if (work_in_hand() || (m_scan && m_scan->completed().size() > 0)) return;
  if (m_scanning && m_scan) {
    if (m_pool->completed().size() == 0) m_scan->completed().wait_for(timeout);
  } else if (m_pool->outstanding() > 0) {
    // Results gather for up to a share timer's tick, as between the ticks of a program's loop: a share per
    // result cost the window thread a catalogue commit, a status line and a look for paints per thumbnail.
    constexpr std::size_t kGathered = 16;
    CompletionQueue<ThumbnailResult>& done = m_pool->completed();
    if (done.wait_for(timeout)) done.wait_for(std::chrono::milliseconds(kShareTimerMs), kGathered);
  }
}

// ---- the window thread's work, a share at a time ----

void BrowseSession::take_in() {
  // Posted wake-ups come before paints and input: they only take the arrivals in, and see whether the
  // workers are done (the last wake-up comes when the pool turns idle).
  if (m_in_poll) return;
  take_arrivals();
  check_reading_done();
  if (m_resort_due) post(kDeferred);
  schedule_work();
  update_status();
}

void BrowseSession::take_arrivals() {
  if (m_scan) {
    for (ScanBatch& batch : m_scan->completed().drain()) m_batches.push_back(std::move(batch));
  }
  for (ThumbnailResult& result : m_pool->completed().drain()) m_results.push_back(std::move(result));
}

bool BrowseSession::work_in_hand() const {
  return m_scan_in || !m_batches.empty() || m_inserted < m_table->size() || !m_results.empty() || facts_to_submit();
}

bool BrowseSession::work_to_do() const {
  if (work_in_hand()) return true;
  // Arrivals not taken in yet (a wake-up handled while a share ran is left to the next share).
  return (m_scan && m_scan->completed().size() > 0) || m_pool->completed().size() > 0;
}

unsigned BrowseSession::share_timers() const {
  // As many as it takes for their shares to fill a period.
  const auto budget = m_options.share_budget.count();
  if (budget <= 0) return 1;
  const auto period = std::chrono::microseconds(std::chrono::milliseconds(kShareTimerMs)).count();
  return unsigned(std::clamp<decltype(budget)>((period + budget - 1) / budget, 1, kMostShareTimers));
}

void BrowseSession::schedule_work() {
  const bool due = work_to_do();
  if (due == m_share_timer) return;
  for (unsigned i = 0; i < share_timers(); ++i) {
    if (due) {
      m_share_timer = SetTimer(m_events, kShareTimer + i, kShareTimerMs, nullptr) != 0 || m_share_timer;
    } else {
      KillTimer(m_events, kShareTimer + i);
    }
  }
  if (!due) m_share_timer = false;
}

void BrowseSession::work_share() {
  // Steps of each kind in turn, so that neither a long scan nor a flood of thumbnails holds up the other;
  // each sized by what the steps of its kind took before, the share ending after the step that reaches
  // the budget. The next share begins with the kind after the last one run, so every kind gets its turn
  // however few steps a share holds.
  using Clock = std::chrono::steady_clock;
  struct Kind {
    StepPacer& pace;
    std::size_t (BrowseSession::*step)(std::size_t);
  };
  const std::array<Kind, 3> kinds{{{m_insert_pace, &BrowseSession::insert_step},
                                   {m_place_pace, &BrowseSession::place_thumbnails_step},
                                   {m_submit_pace, &BrowseSession::submit_facts}}};
  const auto budget = std::chrono::duration_cast<Clock::duration>(m_options.share_budget);
  const auto end = Clock::now() + budget;
  const bool bounded = budget.count() > 0;  // zero: one step of each kind, at its largest
  ControlClient& ctrl = control();
  bool inserting = false;
  std::size_t idle = 0;  // kinds in a row that had nothing to do
  for (std::size_t run = 0; idle < kinds.size() && (bounded || run < kinds.size()); ++run) {
    const std::size_t k = m_next_kind;
    m_next_kind = (k + 1) % kinds.size();
    const auto begin = Clock::now();
    const std::size_t size = bounded ? kinds[k].pace.next(std::min(budget / kStepsPerShare, end - begin))
                                     : kinds[k].pace.most();
    const std::size_t done = (this->*kinds[k].step)(size);
    if (k == 0 && done > 0 && !inserting) {
      ctrl.SetRedraw(false);  // one repaint for the whole share
      inserting = true;
    }
    if (done == 0) {
      ++idle;
      continue;
    }
    idle = 0;
    kinds[k].pace.took(done, Clock::now() - begin);
    if (bounded && Clock::now() >= end) break;
  }
  if (inserting) ctrl.SetRedraw(true);
  if (m_scan_in && m_batches.empty() && m_inserted >= m_table->size()) scan_inserted();
  if (m_reselect && m_inserted >= m_table->size()) reselect();
  check_reading_done();
}

std::size_t BrowseSession::insert_step(std::size_t most) {
  if (m_inserted >= m_table->size()) {
    if (m_batches.empty()) return 0;
    add_from_batch(most);
  }
  ControlClient& ctrl = control();
  const std::int32_t begin = m_inserted;
  const std::int32_t end = std::min(m_table->size(), m_inserted + std::int32_t(most));
  for (; m_inserted < end; ++m_inserted) {
    // An entry removed before it was shown (moved to the Trash) is not inserted.
    if (!m_table->valid(m_inserted)) continue;
    keep_selection(m_inserted);
    ctrl.InsertThumbnail(m_inserted, m_table->file_entry(m_inserted));
  }
  // A batch with nothing new (only problems, or entries listed already) was work as well.
  return std::max<std::size_t>(std::size_t(end - begin), 1);
}

void BrowseSession::keep_selection(std::int32_t id) {
  // The selection lives in the records; during a re-insertion the control's count of it is rebuilt by
  // selecting again once every entry is back.
  if (!m_reselect) return;
  FileEntry* entry = m_table->file_entry(id);
  if (entry == nullptr || entry->bSelected == 0) return;
  m_reselect->push_back(id);
  entry->bSelected = 0;
}

void BrowseSession::add_from_batch(std::size_t most) {
  // A step's worth of the first batch's entries into the table; the batch goes once all are in.
  ScanBatch& batch = m_batches.front();
  if (m_batch_added == 0) {
    for (const std::string& problem : batch.problems) report(problem);
  }
  const std::size_t count = std::min(most, batch.entries.size() - m_batch_added);
  const auto entries = std::span<const FolderEntry>(batch.entries).subspan(m_batch_added, count);
  // Records that do not match the entries one to one are left out: the table looks those up itself.
  const auto records = batch.records.size() != batch.entries.size()
                           ? std::span<std::optional<CatalogueRecord>>()
                           : std::span<std::optional<CatalogueRecord>>(batch.records).subspan(m_batch_added, count);
  if (auto added = m_table->add(entries, records); !added) report(added.error().message);
  m_batch_added += count;
  if (m_batch_added < batch.entries.size()) return;
  // The last batch's progress stays shown until its entries are in.
  if (batch.progress.done)
    m_scan_in = true;
  else
    m_status.progress = batch.progress.status_text();
  m_batches.pop_front();
  m_batch_added = 0;
}

void BrowseSession::scan_inserted() {
  m_scan_in = false;
  m_scanning = false;
  m_facts_next = 0;
  restore_view();
}

std::size_t BrowseSession::submit_facts(std::size_t most) {
  // Pictures not catalogued yet (or changed since) are read behind whatever the view asks for, handed to the
  // workers a slice per step, so that no message of the window thread hands over the whole folder.
  if (!facts_to_submit()) return 0;
  const std::int32_t first = *m_facts_next;
  const std::int32_t end = first + std::min(std::int32_t(most), m_table->size() - first);
  std::vector<ThumbnailJob> jobs = m_table->jobs_for_facts(m_host->thumbnail_box(), *m_facts_next, end);
  m_facts_next = end;
  // Largest files first: the workers then finish together, not with one large picture left to the end.
  const auto size_of = [this](const ThumbnailJob& j) { return m_table->folder_entry(std::int32_t(j.key))->size; };
  std::stable_sort(jobs.begin(), jobs.end(),
                   [&](const ThumbnailJob& a, const ThumbnailJob& b) { return size_of(a) > size_of(b); });
  if (!jobs.empty()) {
    m_reading = true;
    m_pool->submit(std::move(jobs), ThumbnailPool::Priority::Background);
  }
  return std::size_t(end - first);
}

bool BrowseSession::facts_to_submit() const {
  // No further ahead of the window thread than this: what the workers make waits for it to be placed
  // (a thumbnail and its facts each), and the backlog would only grow. Held back, the rest is no work to do
  // until results come in: the window thread waits for them instead of looking again and again.
  constexpr std::size_t kReadAhead = 16384;
  return m_facts_next && *m_facts_next < m_table->size() && m_pool->outstanding() + m_results.size() < kReadAhead;
}

std::size_t BrowseSession::place_thumbnails_step(std::size_t most) {
  // Placing writes each picture's facts to the catalogue (a step's in one transaction), with the writer's
  // turn: while the log is copied back or writes are held the results wait for a later share.
  if (m_results.empty()) return 0;
  const auto turn = m_catalogue->try_write_turn();
  if (!turn) return 0;
  std::vector<ThumbnailResult> results;
  results.reserve(std::min(most, m_results.size()));
  while (results.size() < most && !m_results.empty()) {
    results.push_back(std::move(m_results.front()));
    m_results.pop_front();
  }
  auto applied = m_table->apply(results);
  if (!applied) report(applied.error().message);
  m_host->accept(results);  // places the wanted ones and redraws them
  if (applied) {
    for (const std::string& problem : applied->problems) report(problem);
    redraw(applied->changed);
  }
  return results.size();
}

void BrowseSession::check_reading_done() {
  if (m_reading && !m_scanning && !work_to_do() && m_pool->outstanding() == 0 && m_pool->completed().size() == 0) {
    m_reading = false;
    // The dimensions are known only now: an order by them is made again with every picture read.
    // Newly read facts move entries sorted by them: the dimensions, or the date taken.
    if (m_view.sort.key == SortKey::Dimensions || (m_view.sort.key == SortKey::Date && m_view.date_taken))
      m_resort_due = true;
  }
}

// ---- the control's items ----

void BrowseSession::reinsert_all() {
  m_resort_due = false;
  ControlClient& ctrl = control();
  if (!ctrl.DeleteAllItems()) {
    // Inside one of the control's own calls to the host: re-inserted from the loop instead.
    m_resort_due = true;
    post(kDeferred);
    return;
  }
  // The selected entries are taken as they go in again (keep_selection) and selected once all are back.
  if (!m_reselect) m_reselect.emplace();
  // The entries go in again through the shares, the control placing each in the new order: a folder that
  // fits in one share is in that order on return, a bigger one fills in over the next shares (10^6
  // entries sorted and inserted in one call held the window thread for 8.5 s).
  m_inserted = 0;
  const bool in_poll = std::exchange(m_in_poll, true);
  work_share();
  m_in_poll = in_poll;
  schedule_work();
}

void BrowseSession::reselect() {
  std::vector<std::int32_t> ids = std::move(*m_reselect);
  m_reselect.reset();
  ControlClient& ctrl = control();
  for (const std::int32_t id : ids) {
    const LONG pos = ctrl.GetListSeq(id);
    if (pos >= 0) ctrl.SetSel(true, pos);
  }
  selection_changed();
}

// Ids without a position, such as entries already taken out of the control, are skipped.
void BrowseSession::redraw(std::span<const std::int32_t> ids) {
  ControlClient& ctrl = control();
  for (const std::int32_t id : ids) {
    const LONG pos = ctrl.GetListSeq(id);
    if (pos >= 0) ctrl.UpdateItem(pos);
  }
}

void BrowseSession::remove_entries(std::span<const std::int32_t> ids) {
  ControlClient& ctrl = control();
  for (const std::int32_t id : ids) {
    const LONG pos = ctrl.GetListSeq(id);
    if (pos >= 0) ctrl.DeleteItem(pos);
    m_host->forget_thumbnail(id);
  }
  selection_changed();
}

LONG BrowseSession::select_positions(std::span<const std::pair<LONG, LONG>> ranges) {
  ControlClient& ctrl = control();
  const LONG count = ctrl.GetCount();
  ctrl.SelItemRange(false, -1, -1);
  LONG past_end = 0;
  for (const auto& [first, last] : ranges) {
    const LONG lo = std::max<LONG>(std::min(first, last), 0);
    const LONG hi = std::max(first, last);
    if (hi >= count) past_end += hi - std::max(lo, count) + 1;
    for (LONG pos = lo; pos <= hi && pos < count; ++pos) ctrl.SetSel(true, pos);
  }
  selection_changed();
  return past_end;
}

std::vector<std::int32_t> BrowseSession::shown_entries() {
  ControlClient& ctrl = control();
  std::vector<std::int32_t> ids;
  const LONG count = ctrl.GetCount();
  // A negative count is raised to zero first, as the cast to size_t would turn it into a huge
  // reservation.
  ids.reserve(static_cast<std::size_t>(std::max<LONG>(count, 0)));
  for (LONG pos = 0; pos < count; ++pos) ids.push_back(ctrl.GetListIndex(pos));
  return ids;
}

// Returns -1 when the position leads to no valid entry, so callers need just one test.
std::int32_t BrowseSession::entry_at(LONG position) {
  const LONG id = control().GetListIndex(position);
  return m_table->valid(id) ? id : -1;
}

// ---- settings ----

void BrowseSession::apply(const ViewSettings& view) {
  const bool resort = !(view.sort == m_view.sort) || view.date_taken != m_view.date_taken;
  m_view = view;
  m_view.size_percent = std::clamp(view.size_percent, kMinPercent, kMaxPercent);
  m_host->SetSizePercent(m_view.size_percent);
  ControlClient& ctrl = control();
  set_show_flags(m_view.show_flags);
  ctrl.SetArrangeMode(m_view.arrange_mode);
  for (int which = 0; which < kControlColourCount; ++which) {
    if (m_view.colours[std::size_t(which)]) ctrl.SetControlColor(which, *m_view.colours[std::size_t(which)]);
  }
  set_font(m_view.font);
  ctrl.SetDispMode(m_view.display_mode);  // last: it also reads the size percent
  if (resort) set_date_taken(m_view.date_taken);
}

void BrowseSession::set_display_mode(LONG mode) {
  // A mode out of range moves to the nearest end, so 7 becomes 4.
  m_view.display_mode = std::clamp<LONG>(mode, 0, 4);
  control().SetDispMode(m_view.display_mode);
}

void BrowseSession::set_arrange_mode(LONG mode) {
  m_view.arrange_mode = mode == 0 ? 0 : 1;
  control().SetArrangeMode(m_view.arrange_mode);
}

void BrowseSession::set_show_flags(DWORD flags) {
  m_view.show_flags = flags;
  // With keywords shown the control draws without announcing its batches: the host fetches on lookup.
  m_host->set_fetch_unannounced((flags & SHOW_THUMBS) != 0 && (flags & SHOW_KEYWORDS) != 0);
  control().SetShowFlags(flags);
}

void BrowseSession::set_size_percent(LONG percent) {
  m_host->SetSizePercent(std::clamp(percent, kMinPercent, kMaxPercent));
  // Read back from the host, so the view settings hold the percent the host took.
  m_view.size_percent = m_host->settings().size_percent;
  control().SetDispMode(m_view.display_mode);  // the control reads the percent when the mode is set
}

// The host must have the order first, because reinsert_all asks it for the sorted ids. If the
// control is busy the order is kept and the re-insertion follows from the loop.
void BrowseSession::set_sort(SortOrder order) {
  m_view.sort = order;
  m_host->set_sort(order);
  reinsert_all();
}

void BrowseSession::set_date_taken(bool taken) {
  m_view.date_taken = taken;
  m_table->set_date_taken(taken);
  set_sort(m_view.sort);  // the dates shown and their order change
}

void BrowseSession::set_colour(int which, LONG colour) {
  if (which < 0 || which >= kControlColourCount) return;
  m_view.colours[std::size_t(which)] = colour;
  control().SetControlColor(which, colour);
}

// No font given means the control keeps the one it has; the choice is still stored in the view
// settings.
void BrowseSession::set_font(const std::optional<FontChoice>& font) {
  m_view.font = font;
  if (!font) return;
  const LONG height = std::clamp<LONG>(font->height, 4, 200);
  // A negative height asks for the character height without the internal leading; a positive one
  // would mean the whole cell.
  HFONT made = CreateFont(-height, 0, 0, 0, font->bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                          font->family.c_str());
  if (!made) {
    report("Cannot make the font " + quoted(font->family));
    return;
  }
  control().SetControlFont(made);  // the control keeps a copy
  DeleteObject(made);
}

void BrowseSession::move(const RECT& rect) { m_embedded->move(rect); }

// ---- state ----

bool BrowseSession::pending() const {
  if (m_scanning || m_resort_due || work_to_do()) return true;
  // Outstanding first: a worker queues its result before it counts the job as done.
  if (m_pool->outstanding() > 0 || m_pool->completed().size() > 0) return true;
  RECT invalid{};
  return GetUpdateRect(m_embedded->window(), &invalid, FALSE) != FALSE;
}

// A new callback is told the present status at once instead of waiting for the next change; an
// empty one turns the reports off.
void BrowseSession::set_status_callback(std::function<void(const SessionStatus&)> callback) {
  m_on_status = std::move(callback);
  if (m_on_status) m_on_status(m_status);
}

// Does not compare with the old text, so a repeated message reaches the callback again. It stays
// in the status until another replaces it or a folder is opened.
void BrowseSession::report(const std::string& message) {
  m_status.error = message;
  if (m_on_status) m_on_status(m_status);
}

void BrowseSession::selection_changed() {
  // Counting walks the control's items: done when the selection changes, never per poll.
  m_selected = m_embedded ? control().GetSelCount() : 0;
  update_status();
}

void BrowseSession::update_status() {
  SessionStatus next = m_status;
  next.entries = m_table->status_text();
  next.selection = m_selected > 0 ? std::to_string(m_selected) + " selected" : std::string();
  if (!m_scanning && m_reading) {
    next.progress = "Reading pictures: " + std::to_string(m_pool->outstanding()) + " to go";
  } else if (!m_scanning) {
    next.progress.clear();
  } else if (next.progress.empty()) {
    next.progress = "Scanning " + display_text(m_status.folder);
  }
  if (next == m_status) return;
  m_status = std::move(next);
  if (m_on_status) m_on_status(m_status);
}

}  // namespace host
