// Qt's event loop driving the platform: a socket notifier on the platform's event descriptor and a
// single-shot timer set to the platform's next timer, each pumping what is pending.
#pragma once

#include <QSocketNotifier>
#include <QTimer>

#include <functional>

class PlatformLoop {
 public:
  // after_pump runs after every pump (the host refreshes what it shows of the control's state).
  explicit PlatformLoop(std::function<void()> after_pump = {});
  // Pump soon: after the host called into the platform outside a pump (it may have queued work).
  void schedule() { m_timer.start(0); }

 private:
  void pump();

  QSocketNotifier m_notifier;
  QTimer m_timer;
  std::function<void()> m_after_pump;
};
