// The headless backend: a virtual screen with no display, native windows kept as records, the
// virtual clock, and waiting that never blocks when nothing can arrive.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/backend.h"
#include "platform/window/clock.h"

namespace platform::headless {

struct Options {
  int width = 1024;
  int height = 768;
  // Device pixels per logical pixel (1 to 3): the screen and window stores hold that many.
  int scale = 1;
  // Virtual clock (tests): time moves only by Advance. Otherwise the monotonic clock.
  bool virtualClock = true;
  // With the virtual clock: a message loop with nothing to do jumps the clock to the next timer
  // (scripted sessions), instead of ending.
  bool autoAdvance = false;
  // How long (real milliseconds) an idle loop waits for a message from another thread before it
  // decides that nothing can arrive.
  int crossThreadWaitMs = 0;
  // With the monotonic clock: the longest wait with no timer pending.
  int idleLimitMs = 2000;
};

struct NativeWindow {
  NativeWindowInfo info;
  RECT screenRect;
  bool visible = false;
  std::string title;
  std::uint64_t raised = 0;  // order of the last raise
};

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(const Options& options);

  std::string_view Name() const override { return "headless"; }
  Clock& GetClock() override;
  RECT ScreenRect() const override { return {0, 0, options_.width, options_.height}; }
  int Scale() const override { return options_.scale; }

  void CreateNativeWindow(HWND hwnd, const NativeWindowInfo& info) override;
  void DestroyNativeWindow(HWND hwnd) override;
  void ShowNativeWindow(HWND hwnd, bool show) override;
  void MoveNativeWindow(HWND hwnd, const RECT& screenRect) override;
  void SetNativeTitle(HWND hwnd, std::string_view title) override;
  void RaiseNativeWindow(HWND hwnd) override;
  void Present(HWND topLevel, const RECT& screenRect) override;
  void SetCursorShape(HCURSOR cursor) override { cursorShape_ = cursor; }
  void GrabPointer(HWND hwnd) override { grab_ = hwnd; }
  void ConfinePointer(const RECT* screenRect) override;
  void WarpPointer(POINT screenPt) override { warped_ = screenPt; }
  bool WaitForEvents(int timeoutMs) override;
  void Wake() override;
  void ReadArrivedEvents() override;
  // An eventfd that Wake makes readable, made on first use; WaitForEvents empties it.
  int EventDescriptor() override;
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  // State for tests and the drawing layer.
  const Options& options() const { return options_; }
  VirtualClock* virtualClock() { return options_.virtualClock ? &virtual_ : nullptr; }
  const NativeWindow* Native(HWND hwnd) const;
  std::size_t NativeCount() const { return natives_.size(); }
  HCURSOR CursorShape() const { return cursorShape_; }
  HWND Grab() const { return grab_; }
  std::optional<RECT> Confinement() const { return confine_; }
  POINT Warped() const { return warped_; }
  struct Damage {
    HWND topLevel;
    RECT screenRect;
  };
  // Areas presented since the last call, oldest first.
  std::vector<Damage> TakeDamage();
  void SetIdleHandler(std::function<bool()> handler) { idle_ = std::move(handler); }
  // Input the screen has received and the loop has not read yet, as a display connection holds it:
  // fed (run on the window thread, in order) by the next wait or read of arrived events.
  void AddArrivedEvent(std::function<void()> feed) { arrived_.push_back(std::move(feed)); }
  void ResetRecords();

 private:
  Options options_;
  VirtualClock virtual_;
  MonotonicClock monotonic_;
  std::map<std::uint32_t, NativeWindow> natives_;
  std::uint64_t raiseCounter_ = 0;
  HCURSOR cursorShape_;
  HWND grab_;
  std::optional<RECT> confine_;
  POINT warped_;
  std::vector<Damage> damage_;
  std::function<bool()> idle_;
  std::vector<std::function<void()>> arrived_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool woken_ = false;
  std::atomic<int> eventFd_{-1};
};

}  // namespace platform::headless
