/*
 * Holds the process's single windowing backend, picks one on first use and turns the next timer's
 * due time into a wait on it. Load-time factories must be registered before the first GetBackend
 * call, because the choice is then kept until InstallBackend replaces it.
 */
#include "platform/window/backend.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/backend/headless/headless_backend.h"
#include "platform/window/manager.h"
#include "platform/window/tree.h"

namespace platform {
namespace {

// `pointer` mirrors `current` so other threads can look without touching the unique_ptr.
struct Backends {
  std::unique_ptr<Backend> current;
  std::atomic<Backend*> pointer{nullptr};
  std::map<std::string, BackendFactory, std::less<>> factories;
};

Backends& B() {
  static Backends b;
  return b;
}

std::unique_ptr<Backend> Choose() {
  Backends& b = B();
  const char* forced = std::getenv("MOSARO_BACKEND");
  std::string want = forced ? forced : "";
  if (want.empty()) {
    const char* display = std::getenv("DISPLAY");
    want = (display && *display) ? "x11" : "headless";
  }
  // An unregistered name, or a factory that returns null, falls through to headless, so a backend
  // always results.
  if (want != "headless") {
    auto it = b.factories.find(want);
    if (it != b.factories.end())
      if (auto made = it->second()) return made;
  }
  return std::make_unique<headless::HeadlessBackend>(headless::Options{});
}

}  // namespace

Backend& GetBackend() {
  Backends& b = B();
  if (!b.current) {
    b.current = Choose();
    b.pointer.store(b.current.get());
  }
  return *b.current;
}

Backend* CurrentBackendIfAny() { return B().pointer.load(); }

bool InstallBackend(std::unique_ptr<Backend> backend) {
  if (!backend || window::LiveWindowCount() != 0) return false;
  Backends& b = B();
  // Cleared first so that no thread picks up the old backend while the assignment destroys it.
  b.pointer.store(nullptr);
  b.current = std::move(backend);
  b.pointer.store(b.current.get());
  return true;
}

void RegisterBackendFactory(std::string_view name, BackendFactory factory) {
  B().factories[std::string(name)] = std::move(factory);
}

namespace window {

bool WaitForInput() {
  int timeout = -1;
  if (auto next = NextTimerDue()) {
    std::uint64_t now = Now();
    // An overdue timer gives 0, a poll without waiting; one due in 40 ms gives 40. Without timers
    // the -1 stays and the wait has no limit.
    timeout = *next <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(*next - now, INT_MAX));
  }
  return GetBackend().WaitForEvents(timeout);
}

}  // namespace window
}  // namespace platform
