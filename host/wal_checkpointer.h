// Copies a database's write-ahead log back into the database on a thread of its own. SQLite does it by
// itself inside the commit that passes its threshold, on the thread that commits: with a catalogue
// written from the window thread that commit took 12 to 30 ms (more on a busy disk), where the others
// take well under one. Attached to a connection, the checkpointer takes that over: each commit tells it
// how long the log is, and past the threshold its thread checkpoints through a connection of its own
// without waiting for the writer or the readers (what a busy writer leaves is copied by the next one).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/result.h"
#include "host/sqlite.h"

namespace host::sql {

class WalCheckpointer {
 public:
  // Opens its own connection to the database at path; an Error when it cannot.
  static Result<std::unique_ptr<WalCheckpointer>> open(const std::string& path, int threshold_pages = 1000);
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Takes the checkpoints over from the writing connection (which must stay open while this is
  // attached: detach, or destroy the connection first).
  void attach(Database& writer);
  // Checkpoints so far that copied something.
  std::size_t checkpoints() const;

 private:
  WalCheckpointer(Database db, int threshold_pages);
  static int on_commit(void* self, sqlite3* db, const char* name, int pages);
  void run(std::stop_token stop);

  Database m_db;
  const int m_threshold;
  mutable std::mutex m_mutex;
  std::condition_variable_any m_due_changed;
  bool m_due = false;
  std::size_t m_done = 0;
  std::jthread m_thread;  // last: it stops and joins before the rest goes
};

}  // namespace host::sql
