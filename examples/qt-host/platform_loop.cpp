/*
 * Whichever of descriptor or timer wakes it, one pump handles messages, then the callback, then
 * re-arms the timer.
 */
#include "platform_loop.h"

#include <QCoreApplication>

#include "platform/windows.h"

PlatformLoop::PlatformLoop(std::function<void()> after_pump)
    : m_notifier(GetEventDescriptor(), QSocketNotifier::Read), m_after_pump(std::move(after_pump)) {
  m_timer.setSingleShot(true);
  QObject::connect(&m_notifier, &QSocketNotifier::activated, &m_timer, [this] { pump(); });
  QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { pump(); });
  schedule();
}

void PlatformLoop::pump() {
  int code = 0;
  if (!PumpPendingMessages(&code)) QCoreApplication::exit(code);
  if (m_after_pump) m_after_pump();
  // Asked after the callback, so timers it sets count; 0 pumps again on Qt's next pass, negative
  // leaves only the descriptor to wake it.
  const int next = GetTimeToNextTimer();
  if (next >= 0)
    m_timer.start(next);
  else
    m_timer.stop();
}
