// Copies a database's write-ahead log back into the database on a thread of its own. SQLite does it by
// itself inside the commit that passes its threshold, on the thread that commits: with a catalogue
// written from the window thread that commit took 12 to 30 ms (more on a busy disk), where the others
// take well under one. Attached to a connection, the checkpointer takes that over: each commit tells it
// how long the log is, and past the threshold its thread checkpoints through a connection of its own
// without waiting for the writer or the readers (what a busy writer leaves is copied by the next one).
//
// The log starts over only when a checkpoint reached its end before the writer's next write, which a
// writer that never pauses does not allow: the log of a 10^6-file folder grew to 3 GB. Past 16 times the
// threshold the checkpointer asks the writer to hold its writes (holding_writes()) until it has copied
// the log to the end, for at most ten seconds; after a hold that ran out, not again for thirty.
//
// The first commit into a log copied to its end starts the log over, and SQLite syncs the log's header
// inside that commit (at every synchronous level but OFF): on a busy disk that is tens of milliseconds
// on the writer's thread. When a pass copied the whole log and the writer has not committed since it
// began, this thread starts the log over itself, with a write of its own, holding the writer's turn
// (try_writer_turn): a writer that commits only with its turn leaves that sync to this thread, except
// for a commit that slips in between the pass's end and the turn being taken.
#pragma once

#include <atomic>
#include <chrono>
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
  // Whether the writer should leave its writes for later: the log is long and being copied to its end.
  bool holding_writes() const;
  // The writer's turn to commit, held until the lock goes; not owned (without waiting) while the
  // checkpointer copies the log or starts it over, or while writes are held: commit later then.
  using WriterTurn = std::unique_lock<std::mutex>;
  WriterTurn try_writer_turn();
  // Times this thread started the log over.
  std::size_t restarts() const;
  // The log's length in pages after the writer's last commit.
  int log_pages() const { return m_log_pages; }
  // Checkpoints so far that copied something.
  std::size_t checkpoints() const;

 private:
  using Clock = std::chrono::steady_clock;
  WalCheckpointer(Database db, int threshold_pages);
  static int on_commit(void* self, sqlite3* db, const char* name, int pages);
  void run(std::stop_token stop);
  void ask_to_hold();
  void start_log_over();

  Database m_db;
  const int m_threshold;
  std::mutex m_turn;  // the writer's commits and this thread's passes, one at a time
  mutable std::mutex m_mutex;
  std::condition_variable_any m_due_changed;
  bool m_due = false;
  std::size_t m_done = 0;
  std::size_t m_restarts = 0;
  // While set, until m_hold_until: the writer holds its writes. No new hold before m_next_hold.
  std::atomic<int> m_log_pages{0};
  std::atomic<std::size_t> m_commits{0};      // the writer's commits so far
  std::atomic<bool> m_restart_due{false};     // a pass copied the whole log: the writer waits its turn
  std::atomic<bool> m_holding{false};
  std::atomic<bool> m_next_hold_allowed{false};  // the last hold ended in time: the next may come at once
  std::atomic<Clock::rep> m_hold_until{0};
  Clock::time_point m_next_hold{};  // the writer's thread only
  std::jthread m_thread;  // last: it stops and joins before the rest goes
};

}  // namespace host::sql
