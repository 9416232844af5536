// The clock behind timers, message times and double clicks.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never goes backwards.
  virtual std::uint64_t NowMs() const = 0;
};

// The system's monotonic clock.
class MonotonicClock final : public Clock {
 public:
  MonotonicClock();
  std::uint64_t NowMs() const override;

 private:
  std::uint64_t start_;
};

// A clock that moves only when told to (tests, scripted sessions).
class VirtualClock final : public Clock {
 public:
  std::uint64_t NowMs() const override { return now_; }
  void Set(std::uint64_t ms) {
    if (ms > now_) now_ = ms;
  }

 private:
  std::uint64_t now_ = 0;
};

}  // namespace platform
