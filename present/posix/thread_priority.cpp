// Thread priority; see thread_priority.h.
#include "present/posix/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace pscreen {

void raise_thread_priority() {
    // getpriority can return -1 as a real nice value, so only errno, cleared beforehand, tells a
    // failure apart.
    errno = 0;
    const int nice_value = getpriority(PRIO_PROCESS, 0);
    if (errno == 0) (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice_value - 1);
}

}  // namespace pscreen
