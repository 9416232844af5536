/*
 * Runs thumbnail jobs on a fixed set of worker threads fed from two queues, visible jobs before
 * background ones. One mutex guards the queues, the count of running jobs and the stop flag;
 * m_wake tells workers about jobs or stopping, m_idle tells waiters that work has gone. Finished
 * results go to m_completed for the owner to collect. Cancelling affects queued jobs only: one
 * already taken by a worker runs to its end.
 */
#include "host/thumbnail_pool.h"

#include <algorithm>

namespace host {

ThumbnailPool::ThumbnailPool(Options options) : m_desktop(std::move(options.desktop)) {
  unsigned n = options.threads != 0 ? options.threads : std::thread::hardware_concurrency();
  // hardware_concurrency() may answer 0 when the count is unknown; without a worker, wait_idle()
  // would never return once a job was queued.
  n = std::max(n, 1u);
  m_threads.reserve(n);
  for (unsigned i = 0; i < n; ++i) m_threads.emplace_back([this] { work(); });
}

ThumbnailPool::~ThumbnailPool() {
  {
    const std::lock_guard lock(m_mutex);
    // Set under the lock, so a worker that has just tested its condition cannot miss the wake-up.
    // Queued jobs are dropped, and the join waits for running ones.
    m_stopping = true;
    m_visible.clear();
    m_background.clear();
  }
  m_wake.notify_all();
  m_threads.clear();  // joins
}

void ThumbnailPool::enqueue(ThumbnailJob job, Priority priority) {
  if (priority == Priority::Background) {
    m_background.push_back(std::move(job));
    return;
  }
  // A background job for the same key and path is replaced, so the picture is not made twice. Its
  // want_facts carries over: if the background job wanted facts and the visible one did not, the
  // merged job still reads them. The new job's box is the one that counts.
  for (auto it = m_background.begin(); it != m_background.end(); ++it) {
    if (it->key == job.key && it->path == job.path) {
      job.want_facts = job.want_facts || it->want_facts;
      m_background.erase(it);
      break;
    }
  }
  m_visible.push_back(std::move(job));
}

void ThumbnailPool::submit(ThumbnailJob job, Priority priority) {
  {
    const std::lock_guard lock(m_mutex);
    enqueue(std::move(job), priority);
  }
  m_wake.notify_one();
}

void ThumbnailPool::submit(std::vector<ThumbnailJob> jobs, Priority priority) {
  {
    const std::lock_guard lock(m_mutex);
    for (auto& j : jobs) enqueue(std::move(j), priority);
  }
  m_wake.notify_all();
}

std::size_t ThumbnailPool::cancel_pending() {
  std::size_t dropped = 0;
  {
    const std::lock_guard lock(m_mutex);
    dropped = m_visible.size() + m_background.size();
    m_visible.clear();
    m_background.clear();
  }
  // Emptying the queues may be the last thing wait_idle() was waiting for.
  m_idle.notify_all();
  return dropped;
}

std::size_t ThumbnailPool::cancel_visible() {
  std::size_t dropped = 0;
  {
    const std::lock_guard lock(m_mutex);
    dropped = m_visible.size();
    m_visible.clear();
  }
  m_idle.notify_all();
  return dropped;
}

std::size_t ThumbnailPool::outstanding() const {
  const std::lock_guard lock(m_mutex);
  return m_visible.size() + m_background.size() + m_running;
}

void ThumbnailPool::wait_idle() {
  std::unique_lock lock(m_mutex);
  m_idle.wait(lock, [&] { return m_visible.empty() && m_background.empty() && m_running == 0; });
}

void ThumbnailPool::work() {
  const DesktopThumbnails* desktop = m_desktop ? &*m_desktop : nullptr;
  for (;;) {
    ThumbnailJob job;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [&] { return m_stopping || !m_visible.empty() || !m_background.empty(); });
      if (m_stopping) return;
      auto& queue = !m_visible.empty() ? m_visible : m_background;
      job = std::move(queue.front());
      queue.pop_front();
      // Counted under the same lock as the pop, so outstanding() cannot miss a job between queue
      // and worker.
      ++m_running;
    }
    // Runs without the lock, so other workers and submit() carry on meanwhile. The result is
    // pushed before m_running drops: once wait_idle() returns, the results of finished jobs have
    // been handed over.
    m_completed.push(make_thumbnail(job, desktop));
    {
      const std::lock_guard lock(m_mutex);
      --m_running;
    }
    m_idle.notify_all();
  }
}

}  // namespace host
