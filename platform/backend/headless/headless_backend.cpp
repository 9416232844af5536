/*
 * Keeps native windows as records in a map and collects presented areas until TakeDamage, with no
 * display behind them. WaitForEvents is where a message loop comes when it has nothing to do: it
 * tries arrived input, then the idle handler, then a wake or the passing of time, and answers
 * false when nothing more is expected. Wake is its counterpart for other threads: mu_ guards
 * woken_, and the condition variable and the optional eventfd carry the signal.
 */
#include "platform/backend/headless/headless_backend.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace platform::headless {

namespace {
constexpr std::size_t kMaxDamage = 4096;
}

HeadlessBackend::HeadlessBackend(const Options& options) : options_(options) {
  options_.width = std::clamp(options_.width, 1, 16384);
  options_.height = std::clamp(options_.height, 1, 16384);
  options_.scale = std::clamp(options_.scale, 1, 3);
  // The screen's device pixels stay within the largest surface side.
  options_.width = std::min(options_.width, 16384 / options_.scale);
  // With scale 3 the limit is 16384 / 3 = 5461 logical pixels, which is 16383 device pixels.
  options_.height = std::min(options_.height, 16384 / options_.scale);
}

HeadlessBackend::~HeadlessBackend() {
  if (const int fd = eventFd_.exchange(-1); fd >= 0) close(fd);
}

int HeadlessBackend::EventDescriptor() {
  // Non-blocking, because WaitForEvents reads it even when no wake is pending and would otherwise
  // hang there.
  if (eventFd_ < 0) eventFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return eventFd_;
}

Clock& HeadlessBackend::GetClock() {
  if (options_.virtualClock) return virtual_;
  return monotonic_;
}

void HeadlessBackend::CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info) {
  NativeWindow& n = natives_[hwnd.v];
  n.info = info;
  n.screenRect = info.screenRect;
  // The counter only grows, so a new window ranks above those created or raised before it.
  n.raised = ++raiseCounter_;
}

void HeadlessBackend::DestroyNativeWindow(HWND hwnd) {
  natives_.erase(hwnd.v);
  // Drops what still refers to the window, so TakeDamage and Grab do not report a destroyed
  // handle.
  std::erase_if(damage_, [&](const Damage& d) { return d.topLevel == hwnd; });
  if (grab_ == hwnd) grab_ = HWND();
}

void HeadlessBackend::ShowNativeWindow(HWND hwnd, bool show) {
  auto it = natives_.find(hwnd.v);
  if (it != natives_.end()) it->second.visible = show;
}

void HeadlessBackend::MoveNativeWindow(HWND hwnd, const RECT& screenRect) {
  auto it = natives_.find(hwnd.v);
  if (it != natives_.end()) it->second.screenRect = screenRect;
}

void HeadlessBackend::SetNativeTitle(HWND hwnd, std::string_view title) {
  auto it = natives_.find(hwnd.v);
  if (it != natives_.end()) it->second.title = std::string(title);
}

void HeadlessBackend::RaiseNativeWindow(HWND hwnd) {
  auto it = natives_.find(hwnd.v);
  if (it != natives_.end()) it->second.raised = ++raiseCounter_;
}

void HeadlessBackend::Present(HWND topLevel, const RECT& screenRect) {
  // When nobody collects the damage, the oldest area makes room for the newest and the list stays
  // bounded.
  if (damage_.size() >= kMaxDamage) damage_.erase(damage_.begin());
  damage_.push_back({topLevel, screenRect});
}

void HeadlessBackend::ConfinePointer(const RECT* screenRect) {
  if (screenRect)
    confine_ = *screenRect;
  else
    confine_.reset();
}

const NativeWindow* HeadlessBackend::Native(HWND hwnd) const {
  auto it = natives_.find(hwnd.v);
  return it == natives_.end() ? nullptr : &it->second;
}

std::vector<HeadlessBackend::Damage> HeadlessBackend::TakeDamage() {
  std::vector<Damage> out;
  out.swap(damage_);
  return out;
}

// Window records, the clock and the event descriptor stay as they are. The lock is needed only for
// woken_, which other threads set.
void HeadlessBackend::ResetRecords() {
  damage_.clear();
  cursorShape_ = HCURSOR();
  grab_ = HWND();
  confine_.reset();
  warped_ = {};
  idle_ = nullptr;
  arrived_.clear();
  std::lock_guard lock(mu_);
  woken_ = false;
}

// The list is moved out before it is walked, so a feed that calls AddArrivedEvent does not grow
// the vector under the loop.
void HeadlessBackend::ReadArrivedEvents() {
  // A feed may add further events: those wait for the next read.
  for (std::function<void()>& feed : std::exchange(arrived_, {})) feed();
}

bool HeadlessBackend::WaitForEvents(int timeoutMs) {
  // Emptied before woken_ is looked at: a Wake that comes after this read leaves the descriptor
  // readable again.
  if (const int fd = eventFd_; fd >= 0) {
    std::uint64_t count = 0;
    (void)!read(fd, &count, sizeof count);
  }
  if (!arrived_.empty()) {
    ReadArrivedEvents();
    return true;
  }
  // Runs before mu_ is taken, since a handler that leads to Wake would otherwise deadlock on it.
  if (idle_ && idle_()) return true;
  std::unique_lock lock(mu_);
  if (options_.virtualClock) {
    // With crossThreadWaitMs at 0 this only tests the flag and never sleeps.
    if (woken_ || (options_.crossThreadWaitMs > 0 &&
                   cv_.wait_for(lock, std::chrono::milliseconds(options_.crossThreadWaitMs),
                                [&] { return woken_; }))) {
      woken_ = false;
      return true;
    }
    // At time 1000 a timeout of 250 sets the clock to 1250 at once. A negative timeout gives no
    // time to jump to.
    if (options_.autoAdvance && timeoutMs >= 0) {
      virtual_.Set(virtual_.NowMs() + static_cast<std::uint64_t>(timeoutMs));
      return true;
    }
    return false;
  }
  int limit = timeoutMs < 0 ? options_.idleLimitMs : std::min(timeoutMs, options_.idleLimitMs);
  bool woke = cv_.wait_for(lock, std::chrono::milliseconds(std::max(limit, 0)), [&] { return woken_; });
  woken_ = false;
  if (woke) return true;
  // With a limit of 2000, a timeout of 500 waits 500 ms and answers true, so the loop can look at
  // its timers; -1 waits the full 2000 and answers false.
  return timeoutMs >= 0 && timeoutMs <= options_.idleLimitMs;
}

void HeadlessBackend::Wake() {
  {
    // Setting the flag under the lock keeps a waiter from missing it between its test and its
    // sleep.
    std::lock_guard lock(mu_);
    woken_ = true;
  }
  cv_.notify_all();
  if (const int fd = eventFd_; fd >= 0) {
    const std::uint64_t one = 1;
    (void)!write(fd, &one, sizeof one);
  }
}

}  // namespace platform::headless
