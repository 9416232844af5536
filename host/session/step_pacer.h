// How many items the next step of one kind of the window thread's work takes, so that a step lasts about as
// long as asked: from the time per item the steps before it took. Sizes stay between one and a largest; the
// first step, with nothing measured, takes a first size. A slower step is believed at once, a faster one a
// quarter at a time, so a single quick step after slow ones does not make the next one long.
#pragma once

#include <chrono>
#include <cstddef>

namespace host {

class StepPacer {
 public:
  using Duration = std::chrono::nanoseconds;

  StepPacer(std::size_t first, std::size_t most);

  // Items for a step that should take about target; at least one, at most most().
  std::size_t next(Duration target) const;
  // A step of items took this long (items zero: nothing learnt).
  void took(std::size_t items, Duration time);

  std::size_t most() const { return m_most; }
  // Nanoseconds per item as measured so far; zero before the first step.
  double per_item_ns() const { return m_per_item_ns; }

 private:
  std::size_t m_first;
  std::size_t m_most;
  double m_per_item_ns = 0;
};

}  // namespace host
