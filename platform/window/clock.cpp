#include "platform/window/clock.h"

#include <chrono>

namespace platform {
namespace {
std::uint64_t SteadyMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

// Starts at one second so that "time 0" never looks like a recent event.
MonotonicClock::MonotonicClock() : start_(SteadyMs() - 1000) {}
std::uint64_t MonotonicClock::NowMs() const { return SteadyMs() - start_; }
}  // namespace platform
