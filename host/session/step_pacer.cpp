/*
 * Keeps a running cost per item, which took() updates after a step and next() divides into the
 * target time.
 */
#include "host/session/step_pacer.h"

#include <algorithm>
#include <cmath>

namespace host {

StepPacer::StepPacer(std::size_t first, std::size_t most)
    : m_first(std::clamp<std::size_t>(first, 1, std::max<std::size_t>(most, 1))),
      m_most(std::max<std::size_t>(most, 1)) {}

std::size_t StepPacer::next(Duration target) const {
  if (m_per_item_ns <= 0) return m_first;
  const double fits = std::floor(double(std::max<Duration::rep>(target.count(), 0)) / m_per_item_ns);
  return fits >= double(m_most) ? m_most : std::max<std::size_t>(std::size_t(fits), 1);
}

void StepPacer::took(std::size_t items, Duration time) {
  if (items == 0) return;
  // Counting at least one nanosecond keeps the cost above zero, which next() would read as nothing
  // measured yet.
  const double measured = std::max(double(time.count()), 1.0) / double(items);
  m_per_item_ns = measured >= m_per_item_ns ? measured : m_per_item_ns * 0.75 + measured * 0.25;
}

}  // namespace host
