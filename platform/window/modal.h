// Modal loops and their answerers.
//
// A modal loop (message box, popup menu, drag loop, property dialog) runs a nested message loop
// until the user ends it. On the headless backend no user is there, so before the loop starts its
// owner asks the answerer installed for its request type. A test installs one to say what happens:
//
//   platform::modal::ScopedAnswerer<platform::modal::MessageBoxRequest> ok(
//       [&](const platform::modal::MessageBoxRequest& r) { seen = r.text; return IDOK; });
//
// The answerer may also act while the loop's window exists (send messages to it, inject input)
// before it returns. With no answerer installed, a headless modal loop ends at once the way the
// user's cancel would (the loop's owner decides which answer that is: IDCANCEL, no command, a
// cancelled drag). Under a real display the answerer is not consulted unless one is installed.
//
// The owner of a modal loop:
//   if (auto answer = platform::modal::Ask(request)) return *answer;  // answered
//   ... create the window, then platform::modal::RunLoopUntil([&] { return done; });
//
// Each request type names itself (kName) and its answer type (Answer). The common ones are below;
// a subsystem may declare more in its own header in the same shape.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/types.h"

namespace platform::modal {

// A message box opened (MessageBox, AfxMessageBox). Answer: the button id (IDOK, IDCANCEL ...).
struct MessageBoxRequest {
  static constexpr const char* kName = "MessageBox";
  using Answer = int;
  HWND owner;
  std::string text;
  std::string caption;
  UINT type = 0;  // MB_ flags
};

// A popup menu opened (TrackPopupMenu). Answer: the chosen command id, 0 for none (dismissed).
struct PopupMenuRequest {
  static constexpr const char* kName = "PopupMenu";
  using Answer = UINT;
  struct Item {
    UINT id = 0;
    std::string text;  // empty for a separator
    UINT state = 0;    // MF_GRAYED, MF_CHECKED ... as the menu holds them
  };
  HWND owner;
  HMENU menu;
  POINT screenPt;
  UINT flags = 0;  // TPM_ flags
  std::vector<Item> items;
};

// A drag loop started (DoDragDrop). Answer: where the drag ends.
struct DragRequest {
  static constexpr const char* kName = "DragLoop";
  struct Answer {
    bool drop = false;  // false: cancelled (Escape)
    POINT screenPt;     // where the button was released
    DWORD keyState = 0;  // MK_ flags held at the drop
  };
  HWND source;
  std::vector<std::string> files;  // files offered, when the data holds a file list
  DWORD allowedEffects = 0;        // DROPEFFECT_ flags
};

// A modal dialog or property sheet opened. The dialog window exists when the answerer runs; the
// answerer may fill its controls. Answer: the dialog's end code (IDOK, IDCANCEL ...).
struct DialogRequest {
  static constexpr const char* kName = "Dialog";
  using Answer = INT_PTR;
  HWND owner;
  HWND dialog;
  std::string caption;
};

// ---- Registry (type-erased core) --------------------------------------------------------------
// The answerer for `name` gets the request and writes the answer; it answers false to decline.
using ErasedAnswerer = std::function<bool(const void* request, void* answer)>;
// Installs (or with an empty function removes) the answerer for a name; answers the previous one.
ErasedAnswerer SetErasedAnswerer(const char* name, ErasedAnswerer answerer);
bool AskErased(const char* name, const void* request, void* answer);
bool HasAnswerer(const char* name);
// Removes every answerer (test teardown).
void ClearAnswerers();
// Requests asked so far, by name, for tests that check a loop was (not) opened.
int TimesAsked(const char* name);

template <class Request>
using Answerer = std::function<typename Request::Answer(const Request&)>;

template <class Request>
void SetAnswerer(Answerer<Request> answerer) {
  if (!answerer) {
    SetErasedAnswerer(Request::kName, nullptr);
    return;
  }
  SetErasedAnswerer(Request::kName, [f = std::move(answerer)](const void* req, void* ans) {
    *static_cast<typename Request::Answer*>(ans) = f(*static_cast<const Request*>(req));
    return true;
  });
}

// Answers what the installed answerer says, or nothing when none is installed.
template <class Request>
std::optional<typename Request::Answer> Ask(const Request& request) {
  typename Request::Answer answer{};
  if (!AskErased(Request::kName, &request, &answer)) return std::nullopt;
  return answer;
}

// Installs an answerer for its lifetime and puts the previous one back afterwards.
template <class Request>
class ScopedAnswerer {
 public:
  explicit ScopedAnswerer(Answerer<Request> answerer) {
    ErasedAnswerer erased;
    if (answerer)
      erased = [f = std::move(answerer)](const void* req, void* ans) {
        *static_cast<typename Request::Answer*>(ans) = f(*static_cast<const Request*>(req));
        return true;
      };
    previous_ = SetErasedAnswerer(Request::kName, std::move(erased));
  }
  ~ScopedAnswerer() { SetErasedAnswerer(Request::kName, std::move(previous_)); }
  ScopedAnswerer(const ScopedAnswerer&) = delete;
  ScopedAnswerer& operator=(const ScopedAnswerer&) = delete;

 private:
  ErasedAnswerer previous_;
};

// ---- Nested loops ------------------------------------------------------------------------------
enum class LoopEnd { Done, Quit, Idle, WindowGone };
// Runs GetMessage / TranslateMessage / DispatchMessage until done() holds (checked before each
// wait). Ends with Quit on WM_QUIT (which it posts again for the outer loop), with Idle when
// nothing can arrive (headless), with WindowGone when `watch` is given and gets destroyed.
LoopEnd RunLoopUntil(const std::function<bool()>& done, HWND watch = HWND());

// Counts as a modal loop for InModalLoop while it lives: each loop that dispatches messages from
// inside a handler (message boxes, menus, dialogs, the drag stages) holds one for its whole run.
class LoopScope {
 public:
  LoopScope();
  ~LoopScope();
  LoopScope(const LoopScope&) = delete;
  LoopScope& operator=(const LoopScope&) = delete;
};

// True while a modal loop is open: the handler that opened it has not returned yet, so a window
// must not go (nor the code of a module that runs it be unloaded) from inside it.
bool InModalLoop();

}  // namespace platform::modal
