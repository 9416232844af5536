// The priority of the host's bulk-work threads (thumbnail workers, folder scanner): below the window
// thread's, so that under a loaded machine the window thread gets a processor first. On an idle machine it
// changes nothing: priority only decides who runs when threads compete.
#pragma once

namespace host {

// How much nicer than the thread that started it such a thread runs (on Linux nice is per thread), on top
// of SCHED_BATCH; nice values end at 19.
inline constexpr int kBackgroundNiceStep = 10;
inline constexpr int kNicest = 19;

// Called first thing in such a thread: moves the calling thread (only it) to SCHED_BATCH and 10 nicer than
// it started (it starts with the nice value of the thread that made it).
// SCHED_BATCH rather than SCHED_IDLE: an idle-class thread runs only when nothing else wants the processor
// and so can get no thumbnails made at all on a busy machine. Returns false if the system refused (the
// thread then keeps the normal priority, which is only slower to respond, not wrong).
bool lower_this_thread_priority();

}  // namespace host
