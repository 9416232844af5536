// Publishes the accessible objects of this process over AT-SPI 2, the desktop's accessibility
// protocol, on the accessibility bus (sd-bus, from libsystemd).
//
// A thread of its own connects to the session bus, and only when the accessibility bus is already
// running (org.a11y.Bus has an owner: nothing is activated) it registers the application with the
// registry. Start-up never waits for it, and without the bus it ends at once and events cost a
// flag test. Every question a client asks is answered on the window thread, inside its message
// retrieval (as a message sent from another thread is), so the objects are read where they live.
#pragma once

#include <chrono>

#include "platform/core/types.h"

namespace platform::a11y {

// Starts the bridge once per process (later calls do nothing). MOSARO_ACCESSIBILITY=0 turns it off.
void StartAtspiBridge();
// Stops it, waiting for its thread (at exit, and for tests).
void StopAtspiBridge();
// True once registered with the registry (tests wait for it).
bool AtspiBridgeRegistered();

// Called by NotifyWinEvent on the window thread: turns the event into AT-SPI signals.
void AtspiEvent(DWORD event, HWND hwnd, LONG idChild);

}  // namespace platform::a11y
