// GLib's main loop driving the platform: a descriptor source on the platform's event descriptor and
// a timeout set to the platform's next timer, each pumping what is pending.
#pragma once

#include <glib.h>

#include <functional>

class PlatformLoop {
 public:
  // after_pump runs after every pump (the host refreshes what it shows of the control's state).
  explicit PlatformLoop(std::function<void()> after_pump = {});
  ~PlatformLoop();
  PlatformLoop(const PlatformLoop&) = delete;
  PlatformLoop& operator=(const PlatformLoop&) = delete;
  // Pump soon: after the host called into the platform outside a pump (it may have queued work).
  void schedule() { arm(0); }

 private:
  void pump();
  void arm(int ms);

  guint m_watch = 0;
  guint m_timeout = 0;
  std::function<void()> m_after_pump;
};
