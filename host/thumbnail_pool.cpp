#include "host/thumbnail_pool.h"

#include <algorithm>

namespace host {

ThumbnailPool::ThumbnailPool(Options options) : m_desktop(std::move(options.desktop)) {
  unsigned n = options.threads != 0 ? options.threads : std::thread::hardware_concurrency();
  n = std::max(n, 1u);
  m_threads.reserve(n);
  for (unsigned i = 0; i < n; ++i) m_threads.emplace_back([this] { work(); });
}

ThumbnailPool::~ThumbnailPool() {
  {
    const std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_jobs.clear();
  }
  m_wake.notify_all();
  m_threads.clear();  // joins
}

void ThumbnailPool::submit(ThumbnailJob job) {
  {
    const std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
}

void ThumbnailPool::submit(std::vector<ThumbnailJob> jobs) {
  {
    const std::lock_guard lock(m_mutex);
    for (auto& j : jobs) m_jobs.push_back(std::move(j));
  }
  m_wake.notify_all();
}

std::size_t ThumbnailPool::cancel_pending() {
  std::size_t dropped = 0;
  {
    const std::lock_guard lock(m_mutex);
    dropped = m_jobs.size();
    m_jobs.clear();
  }
  m_idle.notify_all();
  return dropped;
}

std::size_t ThumbnailPool::outstanding() const {
  const std::lock_guard lock(m_mutex);
  return m_jobs.size() + m_running;
}

void ThumbnailPool::wait_idle() {
  std::unique_lock lock(m_mutex);
  m_idle.wait(lock, [&] { return m_jobs.empty() && m_running == 0; });
}

void ThumbnailPool::work() {
  const DesktopThumbnails* desktop = m_desktop ? &*m_desktop : nullptr;
  for (;;) {
    ThumbnailJob job;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
      if (m_stopping) return;
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
      ++m_running;
    }
    m_completed.push(make_thumbnail(job, desktop));
    {
      const std::lock_guard lock(m_mutex);
      --m_running;
    }
    m_idle.notify_all();
  }
}

}  // namespace host
