// One folder shown in the control: everything a program needs between "open this folder" and a filled,
// drawn view. The session owns the catalogue, the desktop's thumbnail cache, the worker pool, the entry
// table, the CatalogueHost and the control embedded in the program's window; it scans in the background and
// inserts each batch as it arrives, accepts thumbnails on the window thread (a hidden window of its own
// receives the workers' wake-ups), re-inserts the entries when the sort order changes, applies the view
// settings and keeps a status of the entries, the selection, the progress and the last problem.
//
// The actions that need a dialog (context menu, confirmation, keyword prompt, font choice, opening a file)
// are the program's: it sets those members of callbacks(). The session sets and owns entry_at_position,
// resort, redraw, status, selection_changed and size_percent_changed.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/catalogue.h"
#include "host/desktop_thumbnails.h"
#include "host/embed/control_client.h"
#include "host/embed/embedded_control.h"
#include "host/entry_table.h"
#include "host/folder_scan.h"
#include "host/link/catalogue_host.h"
#include "host/result.h"
#include "host/session/step_pacer.h"
#include "host/session/view_settings.h"
#include "host/thumbnail_pool.h"
#include "platform/core/types.h"

namespace host {

struct SessionOptions {
  std::string catalogue_path;  // empty: Catalogue::default_path()
  bool desktop_thumbnails = true;  // read and fill the desktop's thumbnail cache
  std::string desktop_root;        // empty: DesktopThumbnails::default_root()
  unsigned threads = 0;            // thumbnail workers; 0: one per core
  Size base_cell{160, 120};        // the thumbnail box at 100 percent
  int cache_slots = 64;            // thumbnails the cache holds: the most one drawing batch draws
  std::size_t scan_batch = 1024;   // entries per scanned batch
  // The most one share of the window thread's work takes (inserting, placing thumbnails) before the
  // input and paints that came meanwhile are handled; zero: one step of each kind, at its largest, per
  // share. Short shares keep every message short: on a busy machine a share that needs more than one
  // slice of a processor waits for the others' slices in between.
  std::chrono::microseconds share_budget = std::chrono::milliseconds(4);
  std::string home;                // shown as "~"; empty: $HOME
  std::string prog_id = "MOSARO.MosaroCtrl.0";
};

struct SessionStatus {
  std::string folder;     // the folder shown
  std::string entries;    // "120 files, 100 pictures, 2 unreadable"
  std::string selection;  // "3 selected"; empty with nothing selected
  std::string progress;   // scanning or reading pictures; empty when all is done
  std::string error;      // the last problem reported; empty before the first
  // The parts joined for a one-line status bar.
  std::string line() const;
  friend bool operator==(const SessionStatus&, const SessionStatus&) = default;
};

class BrowseSession {
 public:
  // Opens the catalogue, starts the workers and embeds the control inside parent at rect (client
  // coordinates of parent), with the view settings applied. Registers the control's module when needed.
  static Result<std::unique_ptr<BrowseSession>> create(HWND parent, const RECT& rect, SessionOptions options = {},
                                                       ViewSettings view = {});
  ~BrowseSession();
  BrowseSession(const BrowseSession&) = delete;
  BrowseSession& operator=(const BrowseSession&) = delete;

  // Empties the view and starts scanning path; entries appear batch by batch as the messages arrive.
  // An Error (and nothing changed) when path is not a folder that can be read.
  Result<void> open_folder(const std::string& path, bool recursive = false);
  const std::string& folder() const { return m_status.folder; }
  // Scans the folder shown again; once the scan is done the view shows the same first item and the
  // same selection, for the entries that are still there.
  Result<void> refresh();

  // The view settings, all at once or one by one; each takes effect at once.
  void apply(const ViewSettings& view);
  const ViewSettings& view() const { return m_view; }
  void set_display_mode(LONG mode);
  void set_arrange_mode(LONG mode);
  void set_show_flags(DWORD flags);
  void set_size_percent(LONG percent);
  // Re-inserts the entries in the new order: a folder that fits in one share of the work is in that
  // order on return, a bigger one fills in over the shares that follow.
  void set_sort(SortOrder order);
  void set_date_taken(bool taken);  // the date shown and sorted by: taken (true) or modified
  void set_colour(int which, LONG colour);
  void set_font(const std::optional<FontChoice>& font);

  void move(const RECT& rect);

  // Whether scanning, thumbnail or picture reading, or a drawing pass is still to be done.
  bool pending() const;
  bool idle() const { return !pending(); }
  // Takes in what arrived (scan batches, finished thumbnails) and does one share of the work they bring
  // (inserting, placing thumbnails, handing pictures to the workers) and deferred work. Safe to call at
  // any time on the window thread. In a program's message loop the posted wake-ups only take the arrivals
  // in, and the shares run on a timer: timer messages come after input and paints, so the view stays
  // live however much a scan or the workers hand over at once.
  void poll();
  // Waits up to timeout for the scan or the workers to hand something over (for loops that settle a
  // session without a display; a program's message loop waits for the posted wake-ups instead). Returns
  // at once while work taken in is still to be done.
  void wait(std::chrono::milliseconds timeout);

  const SessionStatus& status() const { return m_status; }
  // Called on the window thread whenever the status changes.
  void set_status_callback(std::function<void(const SessionStatus&)> callback);
  // Called on the window thread when the user changed the view inside the control (the size bar's
  // percent, the sort order by a click on a heading), after view() took the change.
  void set_view_callback(std::function<void()> callback) { m_on_view = std::move(callback); }
  // A problem of the program's own (a failed open, say), shown as the last error.
  void report(const std::string& message);

  // Drops entries from the view after the program removed them from the table (moved to the Trash).
  void remove_entries(std::span<const std::int32_t> ids);
  // Makes the selection exactly these ranges of display positions (first and last of each, inclusive,
  // clipped to the items there are); none: nothing selected. Answers how many positions lay past the end.
  LONG select_positions(std::span<const std::pair<LONG, LONG>> ranges);
  // The entry ids in display order.
  std::vector<std::int32_t> shown_entries();
  // The entry at a display position, -1 for none.
  std::int32_t entry_at(LONG position);

  ControlClient& control() { return m_embedded->control(); }
  HWND control_window() const { return m_embedded->window(); }
  CatalogueHost& host() { return *m_host.Get(); }
  HostCallbacks& callbacks() { return m_host->callbacks(); }
  EntryTable& table() { return *m_table; }
  Catalogue& catalogue() { return *m_catalogue; }
  const DesktopThumbnails* desktop() const { return m_desktop ? &*m_desktop : nullptr; }

 private:
  struct Key {};  // only create() makes sessions

 public:
  BrowseSession(Key, SessionOptions options, ViewSettings view);

 private:
  Result<void> start(HWND parent, const RECT& rect);
  static LRESULT CALLBACK EventProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void wire_callbacks();
  void take_in();
  void take_arrivals();
  bool work_in_hand() const;  // taken in and still to be done
  bool work_to_do() const;    // that, or arrivals not taken in yet
  unsigned share_timers() const;
  void schedule_work();
  void work_share();
  std::size_t insert_step(std::size_t most);
  void add_from_batch(std::size_t most);
  void keep_selection(std::int32_t id);
  void scan_inserted();
  std::size_t submit_facts(std::size_t most);
  bool facts_to_submit() const;
  std::size_t place_thumbnails_step(std::size_t most);
  void check_reading_done();
  void reinsert_all();
  void reselect();
  void redraw(std::span<const std::int32_t> ids);
  bool stop_folder();
  void update_status();
  void selection_changed();
  void post(UINT msg);
  void restore_view();

  SessionOptions m_options;
  ViewSettings m_view;
  SessionStatus m_status;
  std::function<void(const SessionStatus&)> m_on_status;
  std::function<void()> m_on_view;

  std::unique_ptr<Catalogue> m_catalogue;
  std::unique_ptr<EntryTable> m_table;
  std::optional<DesktopThumbnails> m_desktop;
  std::unique_ptr<ThumbnailPool> m_pool;
  platform::ComPtr<CatalogueHost> m_host;
  HWND m_events{};  // the hidden window that receives the wake-ups
  std::unique_ptr<EmbeddedControl> m_embedded;
  std::unique_ptr<BackgroundScan> m_scan;

  // Taken in from the scan and the workers, handed to the control a share at a time.
  std::deque<ScanBatch> m_batches;            // not in the table yet
  std::size_t m_batch_added = 0;              // entries of the first batch in the table already
  std::int32_t m_inserted = 0;                // entries below this id are in the control
  bool m_scan_in = false;                     // the scan's last batch is in the table
  std::deque<ThumbnailResult> m_results;      // finished thumbnails, not placed yet
  bool m_share_timer = false;                 // the timers that run the shares are set
  // Selected before a re-insertion that is under way: taken from each entry as it goes in again.
  std::optional<std::vector<std::int32_t>> m_reselect;
  // The size of each kind of step, so that one takes about a quarter of a share.
  StepPacer m_insert_pace{64, 256};
  StepPacer m_place_pace{16, 256};
  StepPacer m_submit_pace{256, 2048};
  std::size_t m_next_kind = 0;  // the kind of step the next share begins with

  // What a refresh brings back when its scan is done: the first visible entry's path (empty: the
  // top) and the selected ones'.
  struct KeptView {
    std::string first;
    std::vector<std::string> selected;
  };
  std::optional<KeptView> m_kept;
  bool m_recursive = false;
  bool m_scanning = false;
  bool m_reading = false;  // the pictures' facts were asked for and have not all come back
  std::optional<std::int32_t> m_facts_next;  // after a scan: the next entry whose facts are to be asked for
  bool m_resort_due = false;
  bool m_in_poll = false;
  LONG m_selected = 0;  // the control's selection count, as of its last change
};

}  // namespace host
