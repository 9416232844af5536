#include "host/wal_checkpointer.h"

#include <sqlite3.h>

#include <utility>

namespace host::sql {
namespace {

// Past this many times the threshold the writer is asked to hold its writes, for at most kLongestHold; a
// hold that ran out (a reader keeps an older state of the log) is not asked again for kAfterLongHold.
constexpr int kHoldAt = 16;
constexpr auto kLongestHold = std::chrono::seconds(10);
constexpr auto kAfterLongHold = std::chrono::seconds(30);
// A pass that could not reach the end of the log (a reader keeps an older state) is tried again after this.
constexpr auto kRetry = std::chrono::milliseconds(20);

}  // namespace

Result<std::unique_ptr<WalCheckpointer>> WalCheckpointer::open(const std::string& path, int threshold_pages) {
  auto db = Database::open(path);
  if (!db) return db.error();
  // A connection takes up the log when it first reads; until then a checkpoint through it does nothing.
  if (auto read = db->exec("SELECT count(*) FROM sqlite_schema"); !read) return read.error();
  return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(std::move(*db), threshold_pages));
}

WalCheckpointer::WalCheckpointer(Database db, int threshold_pages)
    : m_db(std::move(db)), m_threshold(threshold_pages), m_thread([this](std::stop_token stop) { run(stop); }) {}

WalCheckpointer::~WalCheckpointer() {
  m_thread.request_stop();
  m_due_changed.notify_all();
}

void WalCheckpointer::attach(Database& writer) {
  // Replaces the writer's own checkpoints in its commits.
  sqlite3_wal_hook(writer.handle(), &WalCheckpointer::on_commit, this);
}

bool WalCheckpointer::holding_writes() const {
  return m_holding && Clock::now().time_since_epoch().count() < m_hold_until;
}

std::size_t WalCheckpointer::checkpoints() const {
  const std::lock_guard lock(m_mutex);
  return m_done;
}

WalCheckpointer::WriterTurn WalCheckpointer::try_writer_turn() {
  if (holding_writes() || m_restart_due) return {};
  return WriterTurn(m_turn, std::try_to_lock);
}

std::size_t WalCheckpointer::restarts() const {
  const std::lock_guard lock(m_mutex);
  return m_restarts;
}

// A write of the schema cookie's own value: frames in the log, nothing changed, so the first frame goes to
// the log's start and its header is synced here.
void WalCheckpointer::start_log_over() {
  if (!m_db.exec("BEGIN IMMEDIATE")) return;
  auto version = m_db.prepare("PRAGMA user_version");
  bool written = false;
  if (version) {
    auto row = version->step();
    if (row && *row) {
      const std::string set = "PRAGMA user_version = " + std::to_string(version->int64(0));
      version->use();
      written = m_db.exec(set.c_str()).ok();
    }
  }
  if (!written || !m_db.exec("COMMIT")) {
    (void)m_db.exec("ROLLBACK");
    return;
  }
  const std::lock_guard lock(m_mutex);
  ++m_restarts;
}

void WalCheckpointer::ask_to_hold() {
  const auto now = Clock::now();
  if (m_holding || now < m_next_hold) return;
  m_next_hold = now + kLongestHold + kAfterLongHold;  // made sooner when the hold ends in time
  m_hold_until = (now + kLongestHold).time_since_epoch().count();
  m_holding = true;
}

int WalCheckpointer::on_commit(void* self, sqlite3*, const char*, int pages) {
  auto* checkpointer = static_cast<WalCheckpointer*>(self);
  checkpointer->m_log_pages = pages;
  ++checkpointer->m_commits;
  if (pages < checkpointer->m_threshold) return SQLITE_OK;
  if (checkpointer->m_next_hold_allowed.exchange(false)) checkpointer->m_next_hold = {};
  if (pages >= checkpointer->m_threshold * kHoldAt) checkpointer->ask_to_hold();
  {
    const std::lock_guard lock(checkpointer->m_mutex);
    checkpointer->m_due = true;
  }
  checkpointer->m_due_changed.notify_one();
  return SQLITE_OK;
}

void WalCheckpointer::run(std::stop_token stop) {
  for (;;) {
    {
      std::unique_lock lock(m_mutex);
      if (!m_due_changed.wait(lock, stop, [&] { return m_due || m_holding; })) return;
      m_due = false;
    }
    // Passive: copies what no reader or writer holds, and never waits for them.
    const std::size_t commits_before = m_commits;
    int log_frames = 0, copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(m_db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log_frames, &copied);
    if (rc == SQLITE_OK && copied > 0) {
      const std::lock_guard lock(m_mutex);
      ++m_done;
    }
    if (rc == SQLITE_OK && copied > 0 && copied == log_frames) {
      // The whole log is copied: the writer's next commit would start it over. Unless the writer has
      // committed since the pass began, this thread does it, with the writer's turn.
      m_restart_due = true;
      {
        const std::lock_guard turn(m_turn);
        if (m_commits == commits_before) start_log_over();
      }
      m_restart_due = false;
    }
    if (!m_holding) continue;
    // At the end of the log (the writer's next write starts it over), or out of time: the writer goes on.
    // The end of the log as the writer's last commit left it: a commit that came during the pass is not
    // in it yet.
    if (rc == SQLITE_OK && copied == log_frames && m_log_pages <= log_frames) {
      m_next_hold_allowed = true;
      m_holding = false;
    } else if (!holding_writes()) {
      m_holding = false;
    } else {
      std::unique_lock lock(m_mutex);
      m_due_changed.wait_for(lock, stop, kRetry, [] { return false; });
    }
  }
}

}  // namespace host::sql
