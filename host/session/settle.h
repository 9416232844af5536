// Running the window thread of a program without a display until a session has shown everything: the
// messages are dispatched, the workers' results taken in and the drawing passes done, waiting for the
// workers in between. On the headless backend's virtual clock, deferred repaints are let fall due.
#pragma once

#include <chrono>

#include "host/session/browse_session.h"

namespace host {

// True when the session has nothing pending; false when the time ran out or WM_QUIT came (it is posted
// again for the caller's loop).
bool settle(BrowseSession& session, std::chrono::milliseconds limit = std::chrono::minutes(10));

}  // namespace host
