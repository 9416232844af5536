/*
 * Keeps one process-wide registry of answerers and ask counts by name, plus a depth count of open
 * modal loops. A request goes through AskErased before its owner falls back to RunLoopUntil, which
 * pumps messages under a LoopScope.
 */
#include "platform/window/modal.h"

#include <map>
#include <string>

#include "platform/window/manager.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace platform::modal {
namespace {

struct Registry {
  std::map<std::string, ErasedAnswerer> answerers;
  std::map<std::string, int> asked;
  int loopDepth = 0;
};

Registry& R() {
  static Registry r;
  return r;
}

}  // namespace

ErasedAnswerer SetErasedAnswerer(const char* name, ErasedAnswerer answerer) {
  if (!name) return nullptr;
  auto& map = R().answerers;
  ErasedAnswerer previous;
  auto it = map.find(name);
  if (it != map.end()) {
    previous = std::move(it->second);
    map.erase(it);
  }
  // The old entry is already erased, so emplace cannot collide; an empty answerer leaves the name
  // unregistered.
  if (answerer) map.emplace(name, std::move(answerer));
  return previous;
}

bool AskErased(const char* name, const void* request, void* answer) {
  if (!name) return false;
  Registry& r = R();
  // Counted before the lookup, so unanswered requests count too.
  ++r.asked[name];
  auto it = r.answerers.find(name);
  if (it == r.answerers.end()) return false;
  // Copy: the answerer may replace itself while it runs.
  ErasedAnswerer f = it->second;
  return f(request, answer);
}

bool HasAnswerer(const char* name) { return name && R().answerers.count(name) != 0; }

void ClearAnswerers() {
  // loopDepth stays, because live LoopScopes still decrement it.
  R().answerers.clear();
  R().asked.clear();
}

int TimesAsked(const char* name) {
  auto it = R().asked.find(name ? name : "");
  return it == R().asked.end() ? 0 : it->second;
}

// A count, not a flag: with two nested loops, closing the inner leaves 1, so InModalLoop stays
// true.
LoopScope::LoopScope() { ++R().loopDepth; }
LoopScope::~LoopScope() { --R().loopDepth; }

LoopEnd RunLoopUntil(const std::function<bool()>& done, HWND watch) {
  const LoopScope inLoop;
  const bool watching = static_cast<bool>(watch);
  for (;;) {
    // Tested before the window check, so a handler that finishes and destroys the window yields
    // Done.
    if (done && done()) return LoopEnd::Done;
    if (watching && !IsWindow(watch)) return LoopEnd::WindowGone;
    MSG msg;
    if (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return LoopEnd::Quit;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    if (!platform::window::WaitForInput()) return LoopEnd::Idle;
  }
}

bool InModalLoop() { return R().loopDepth > 0; }

}  // namespace platform::modal
