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

  // Background work (facts of a folder just opened) waits behind what the view shows now.
  enum class Priority { Visible, Background };

  void submit(ThumbnailJob job, Priority priority = Priority::Background);
  // Visible jobs go ahead of every background job; a background job for the same entry and file is folded
  // into the visible one, so the picture is decoded once.
  void submit(std::vector<ThumbnailJob> jobs, Priority priority = Priority::Background);
  // Drops every job not yet started (the view moved on); returns how many.
  std::size_t cancel_pending();
  // Drops only the visible jobs not yet started (a new batch replaces them); returns how many.
  std::size_t cancel_visible();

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
  void enqueue(ThumbnailJob job, Priority priority);  // with m_mutex held

  std::deque<ThumbnailJob> m_visible;
  std::deque<ThumbnailJob> m_background;
  std::size_t m_running = 0;
  bool m_stopping = false;
  std::vector<std::jthread> m_threads;
};

}  // namespace host
