/*
 * Forwards to the embedded recursive mutex, ignoring null; each enter needs a matching leave on
 * the same thread.
 */
#include "platform/core/sync.h"

void InitializeCriticalSection(CRITICAL_SECTION*) {}

void DeleteCriticalSection(CRITICAL_SECTION*) {}

void EnterCriticalSection(CRITICAL_SECTION* cs) {
  if (cs) cs->mutex.lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* cs) {
  if (cs) cs->mutex.unlock();
}
