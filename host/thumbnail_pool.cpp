#include "host/thumbnail_pool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "host/background_priority.h"

namespace host {
namespace {

// Asks the kernel to start reading a regular file into its cache, without waiting for it. Anything else (a
// device, a pipe) is left alone: opening one can have effects of its own.
void read_ahead(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
  ::close(fd);
}

}  // namespace

ThumbnailPool::ThumbnailPool(Options options, Maker maker)
    : m_desktop(std::move(options.desktop)), m_maker(maker ? std::move(maker) : Maker(prepare_thumbnail)) {
  unsigned n = options.threads != 0 ? options.threads : std::thread::hardware_concurrency();
  n = std::max(n, 1u);
  m_threads.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    m_threads.emplace_back([this] {
      lower_this_thread_priority();
      work();
    });
  }
  if (m_desktop) {
    m_sweeper = std::jthread([this](std::stop_token stop) {
      lower_this_thread_priority();
      (void)m_desktop->remove_stale_temporaries(std::chrono::minutes(1), stop);
    });
  }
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
  bool visible = priority == Priority::Visible;
  const std::size_t path_hash = std::hash<std::string>{}(job.path);
  auto [it, added] = m_live.try_emplace(job.key);
  Live& live = it->second;
  if (!added && live.path_hash == path_hash) {
    const bool covered = live.want_facts || !job.want_facts;
    // Running, or queued at least as high: its result serves this request too.
    if (covered && (live.state == State::Running || live.state == State::Visible || !visible)) return;
    // The queued one is replaced by one that does both (and stays as high as it was); it goes stale.
    visible = visible || live.state == State::Visible;
    job.want_facts = job.want_facts || live.want_facts;
  }
  if (!added && live.state != State::Running) --m_queued;
  live = {m_next_ticket++, path_hash, visible ? State::Visible : State::Background, job.want_facts};
  ++m_queued;
  (visible ? m_visible : m_background).push_back({std::move(job), live.ticket});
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

std::optional<ThumbnailPool::Queued> ThumbnailPool::next_job() {
  for (auto* queue : {&m_visible, &m_background}) {
    while (!queue->empty()) {
      Queued q = std::move(queue->front());
      queue->pop_front();
      const auto it = m_live.find(q.job.key);
      if (it == m_live.end() || it->second.ticket != q.ticket || it->second.state == State::Running) continue;
      it->second.state = State::Running;
      --m_queued;
      ++m_running;
      return q;
    }
  }
  return std::nullopt;
}

std::string ThumbnailPool::path_ahead() const {
  // Each job taken names the one this far behind it, so every job is named once, a few jobs of each worker
  // before its turn: its file's reading overlaps the decoding of those.
  const std::size_t ahead = 2 * m_threads.size();
  if (ahead < m_visible.size()) return m_visible[ahead].job.path;
  if (ahead - m_visible.size() < m_background.size()) return m_background[ahead - m_visible.size()].job.path;
  return {};
}

std::size_t ThumbnailPool::cancel_pending() {
  std::size_t dropped = 0;
  {
    const std::lock_guard lock(m_mutex);
    dropped = m_queued;
    m_visible.clear();
    m_background.clear();
    std::erase_if(m_live, [](const auto& kv) { return kv.second.state != State::Running; });
    m_queued = 0;
  }
  m_idle.notify_all();
  return dropped;
}

std::size_t ThumbnailPool::cancel_visible() {
  std::size_t dropped = 0;
  {
    const std::lock_guard lock(m_mutex);
    for (const Queued& q : m_visible) {
      const auto it = m_live.find(q.job.key);
      if (it == m_live.end() || it->second.ticket != q.ticket || it->second.state != State::Visible) continue;
      m_live.erase(it);
      ++dropped;
    }
    m_visible.clear();
    m_queued -= dropped;
  }
  m_idle.notify_all();
  return dropped;
}

std::size_t ThumbnailPool::outstanding() const {
  const std::lock_guard lock(m_mutex);
  return m_queued + m_running;
}

void ThumbnailPool::wait_idle() {
  std::unique_lock lock(m_mutex);
  m_idle.wait(lock, [&] { return m_queued == 0 && m_running == 0; });
}

void ThumbnailPool::wait_swept() {
  if (m_sweeper.joinable()) m_sweeper.join();
}

void ThumbnailPool::release(const Queued& job) {
  const std::lock_guard lock(m_mutex);
  const auto it = m_live.find(job.job.key);
  if (it != m_live.end() && it->second.ticket == job.ticket) m_live.erase(it);
}

void ThumbnailPool::finish() {
  bool idle = false;
  {
    const std::lock_guard lock(m_mutex);
    --m_running;
    idle = m_queued == 0 && m_running == 0;
  }
  m_idle.notify_all();
  if (idle) m_completed.poke();
}

void ThumbnailPool::work() {
  const DesktopThumbnails* desktop = m_desktop ? &*m_desktop : nullptr;
  for (;;) {
    Queued q;
    std::string ahead;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [&] { return m_stopping || m_queued > 0; });
      if (m_stopping) return;
      std::optional<Queued> next = next_job();
      if (!next) continue;
      q = std::move(*next);
      ahead = path_ahead();
    }
    read_ahead(ahead);
    MadeThumbnail made = m_maker(q.job, desktop);
    // From here on a new request needs a new job: this one's result is on its way, and may be taken in
    // before a request that comes while the cache files are written.
    release(q);
    m_completed.push(std::move(made.result));
    if (made.store && desktop != nullptr) store_thumbnail(*made.store, *desktop);
    finish();
  }
}

}  // namespace host
