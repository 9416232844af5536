/*
 * Pumps the platform from GLib's loop whenever its descriptor is readable or the single timeout
 * fires. Each pump then sets that timeout anew from the platform's next timer.
 */
#include "platform_loop.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include "platform/windows.h"

PlatformLoop::PlatformLoop(std::function<void()> after_pump) : m_after_pump(std::move(after_pump)) {
  m_watch = g_unix_fd_add(
      GetEventDescriptor(), G_IO_IN,
      [](gint, GIOCondition, gpointer self) -> gboolean {
        static_cast<PlatformLoop*>(self)->pump();
        return G_SOURCE_CONTINUE;
      },
      this);
  schedule();
}

PlatformLoop::~PlatformLoop() {
  if (m_watch) g_source_remove(m_watch);
  if (m_timeout) g_source_remove(m_timeout);
}

void PlatformLoop::arm(int ms) {
  if (m_timeout) g_source_remove(m_timeout);
  m_timeout = g_timeout_add(
      static_cast<guint>(ms),
      [](gpointer self) -> gboolean {
        auto* loop = static_cast<PlatformLoop*>(self);
        // Cleared before pumping, because pump may call arm, which would otherwise remove this
        // source while it is running.
        loop->m_timeout = 0;  // this source ends here
        loop->pump();
        return G_SOURCE_REMOVE;
      },
      this);
}

void PlatformLoop::pump() {
  int code = 0;
  if (!PumpPendingMessages(&code)) gtk_main_quit();
  if (m_after_pump) m_after_pump();
  // Asked after the callback, so a timer the callback starts is counted too; a negative answer
  // means none is due, and the old timeout is dropped.
  const int next = GetTimeToNextTimer();
  if (next >= 0) {
    arm(next);
  } else if (m_timeout) {
    g_source_remove(m_timeout);
    m_timeout = 0;
  }
}
