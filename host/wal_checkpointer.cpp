#include "host/wal_checkpointer.h"

#include <sqlite3.h>

#include <utility>

namespace host::sql {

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

std::size_t WalCheckpointer::checkpoints() const {
  const std::lock_guard lock(m_mutex);
  return m_done;
}

int WalCheckpointer::on_commit(void* self, sqlite3*, const char*, int pages) {
  auto* checkpointer = static_cast<WalCheckpointer*>(self);
  if (pages >= checkpointer->m_threshold) {
    {
      const std::lock_guard lock(checkpointer->m_mutex);
      checkpointer->m_due = true;
    }
    checkpointer->m_due_changed.notify_one();
  }
  return SQLITE_OK;
}

void WalCheckpointer::run(std::stop_token stop) {
  for (;;) {
    {
      std::unique_lock lock(m_mutex);
      if (!m_due_changed.wait(lock, stop, [&] { return m_due; })) return;
      m_due = false;
    }
    // Passive: copies what no reader or writer holds, and never waits for them.
    int log_frames = 0, copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(m_db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log_frames, &copied);
    if (rc != SQLITE_OK || copied <= 0) continue;
    const std::lock_guard lock(m_mutex);
    ++m_done;
  }
}

}  // namespace host::sql
