// Worker threads (one per core by default) that make thumbnails and hand them back through a completion
// queue that the window thread drains; its wakeup hook is where the window thread posts itself a message.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/completion_queue.h"
#include "host/desktop_thumbnails.h"
#include "host/thumbnail_maker.h"

namespace host {

class ThumbnailPool {
 public:
  struct Options {
    unsigned threads = 0;  // 0: one per core
    std::optional<DesktopThumbnails> desktop;  // the desktop's cache to read and fill; none: not used
  };

  explicit ThumbnailPool(Options options);
  ~ThumbnailPool();  // jobs not yet started are dropped; running ones finish first
  ThumbnailPool(const ThumbnailPool&) = delete;
  ThumbnailPool& operator=(const ThumbnailPool&) = delete;

  void submit(ThumbnailJob job);
  void submit(std::vector<ThumbnailJob> jobs);
  // Drops every job not yet started (the view moved on); returns how many.
  std::size_t cancel_pending();

  CompletionQueue<ThumbnailResult>& completed() { return m_completed; }
  std::size_t thread_count() const { return m_threads.size(); }
  // Jobs queued or running.
  std::size_t outstanding() const;
  // Blocks until no job is queued or running.
  void wait_idle();

 private:
  void work();

  std::optional<DesktopThumbnails> m_desktop;
  CompletionQueue<ThumbnailResult> m_completed;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<ThumbnailJob> m_jobs;
  std::size_t m_running = 0;
  bool m_stopping = false;
  std::vector<std::jthread> m_threads;
};

}  // namespace host
