// Results handed from worker threads to the window thread. Producers push; the window thread drains.
// The wakeup hook runs on the producing thread each time the queue turns from empty to non-empty, so one
// posted window message serves every result that arrives before the next drain.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace host {

template <class T>
class CompletionQueue {
 public:
  using Wakeup = std::function<void()>;

  void set_wakeup(Wakeup wakeup) {
    const std::lock_guard lock(m_mutex);
    m_wakeup = std::move(wakeup);
  }

  void push(T item) {
    Wakeup wakeup;
    {
      const std::lock_guard lock(m_mutex);
      const bool was_empty = m_items.empty();
      m_items.push_back(std::move(item));
      if (was_empty) wakeup = m_wakeup;
    }
    m_ready.notify_all();
    if (wakeup) wakeup();
  }

  // Runs the wakeup hook without a new item: the producer's state changed in a way the drainer shows.
  void poke() {
    Wakeup wakeup;
    {
      const std::lock_guard lock(m_mutex);
      wakeup = m_wakeup;
    }
    m_ready.notify_all();
    if (wakeup) wakeup();
  }

  // Everything queued so far, in the order it arrived.
  std::vector<T> drain() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_items, {});
  }

  // Waits until at least count items are queued or the time is up; true when they are.
  bool wait_for(std::chrono::milliseconds timeout, std::size_t count = 1) {
    std::unique_lock lock(m_mutex);
    return m_ready.wait_for(lock, timeout, [&] { return m_items.size() >= count; });
  }

  std::size_t size() const {
    const std::lock_guard lock(m_mutex);
    return m_items.size();
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_ready;
  std::vector<T> m_items;
  Wakeup m_wakeup;
};

}  // namespace host
