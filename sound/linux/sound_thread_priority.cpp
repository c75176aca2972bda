// On Linux: a low real-time round-robin priority where the process may have one (root, or a
// real-time limit granted to the user); else the lowest nice value allowed, down to -10. The
// thread mostly sleeps, so even a real-time priority takes almost nothing from others.
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>

#include "sound/thread_priority.h"

namespace pscreen {

void raise_sound_thread_priority() {
    sched_param param{};
    param.sched_priority = 10;
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0) return;
    errno = 0;
    const int nice_value = getpriority(PRIO_PROCESS, 0);
    if (errno != 0) return;
    for (int step = 10; step > 0; --step)
        if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice_value - step) == 0) return;
}

std::thread start_sound_thread(void (*run)()) {
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);  // a new thread starts with its creator's mask
    std::thread thread(run);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // Named, so tools (and the tests) can tell it among the program's threads.
    pthread_setname_np(thread.native_handle(), SOUND_THREAD_NAME);
    return thread;
}

}  // namespace pscreen
