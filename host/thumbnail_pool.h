// Worker threads (one per core by default) that make thumbnails and hand them back through a completion
// queue that the window thread drains; its wakeup hook is where the window thread posts itself a message.
//
// One job per picture: a job asked for again while it is queued or running is not made a second time (a
// visible request raises a queued background job instead). A result is handed on before its desktop-cache
// files are written; the job counts as outstanding until they are. The files of jobs a little further down the
// queue are read ahead, so a folder not in the kernel's cache yet does not keep the workers waiting.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "host/completion_queue.h"
#include "host/desktop_thumbnails.h"
#include "host/thumbnail_maker.h"

namespace host {

class ThumbnailPool {
 public:
  using Maker = std::function<MadeThumbnail(const ThumbnailJob&, const DesktopThumbnails*)>;
  struct Options {
    unsigned threads = 0;  // 0: one per core
    std::optional<DesktopThumbnails> desktop;  // the desktop's cache to read and fill; none: not used
  };

  // maker: how a job is made; empty: prepare_thumbnail.
  explicit ThumbnailPool(Options options, Maker maker = {});
  ~ThumbnailPool();  // jobs not yet started are dropped; running ones finish first
  ThumbnailPool(const ThumbnailPool&) = delete;
  ThumbnailPool& operator=(const ThumbnailPool&) = delete;

  // Background work (facts of a folder just opened) waits behind what the view shows now.
  enum class Priority { Visible, Background };

  void submit(ThumbnailJob job, Priority priority = Priority::Background);
  // Visible jobs go ahead of every background job. A job for an entry and file already queued or running
  // is folded into that one (a queued background job moves ahead as a visible one), so the picture is
  // decoded once.
  void submit(std::vector<ThumbnailJob> jobs, Priority priority = Priority::Background);
  // Drops every job not yet started (the view moved on); returns how many.
  std::size_t cancel_pending();
  // Drops only the visible jobs not yet started (a new batch replaces them); returns how many.
  std::size_t cancel_visible();

  // Results as they are made. Its wakeup hook also runs once the pool has nothing left to do, so a window
  // thread that shows the outstanding count sees it reach zero.
  CompletionQueue<ThumbnailResult>& completed() { return m_completed; }
  std::size_t thread_count() const { return m_threads.size(); }
  // Jobs queued or running.
  std::size_t outstanding() const;
  // Blocks until no job is queued or running.
  void wait_idle();
  // Blocks until the sweep of stale temporary files in the desktop's cache (started with the pool) is over.
  void wait_swept();

 private:
  enum class State : std::uint8_t { Background, Visible, Running };
  struct Queued {
    ThumbnailJob job;
    std::uint64_t ticket = 0;
  };
  // The one live job of a key: queued entries of other tickets are stale and skipped.
  struct Live {
    std::uint64_t ticket = 0;
    std::size_t path_hash = 0;
    State state = State::Background;
    bool want_facts = false;
  };

  void work();
  void enqueue(ThumbnailJob job, Priority priority);  // with m_mutex held
  std::optional<Queued> next_job();                    // with m_mutex held
  std::string path_ahead() const;                      // with m_mutex held: a file to read ahead, or none
  void release(const Queued& job);  // its result is handed on: a new request makes a new job
  void finish();                    // its cache files are written too

  std::optional<DesktopThumbnails> m_desktop;
  Maker m_maker;
  CompletionQueue<ThumbnailResult> m_completed;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;

  std::deque<Queued> m_visible;
  std::deque<Queued> m_background;
  std::unordered_map<std::int64_t, Live> m_live;  // key -> its job, queued or running
  std::size_t m_queued = 0;                       // live jobs in the queues
  std::size_t m_running = 0;
  std::uint64_t m_next_ticket = 1;
  bool m_stopping = false;
  std::vector<std::jthread> m_threads;
  std::jthread m_sweeper;
};

}  // namespace host
