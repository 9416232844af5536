/*
 * Moves the calling thread to SCHED_BATCH, then adds kBackgroundNiceStep to its own nice value; a
 * start of 12 gives 19, not 22, because of the kNicest cap.
 */
#include "host/background_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace host {

bool lower_this_thread_priority() {
  const sched_param param{};  // SCHED_BATCH takes priority 0
  const bool batch = pthread_setschedparam(pthread_self(), SCHED_BATCH, &param) == 0;
  const auto self = static_cast<id_t>(gettid());
  // Cleared first, because a successful getpriority leaves errno as it was.
  errno = 0;
  const int started = getpriority(PRIO_PROCESS, self);  // -1 is a valid value: errno tells
  if (errno != 0) return false;
  const bool nice = setpriority(PRIO_PROCESS, self, std::min(started + kBackgroundNiceStep, kNicest)) == 0;
  return batch && nice;
}

}  // namespace host
