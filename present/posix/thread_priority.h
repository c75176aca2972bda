// Thread priority on POSIX systems, shared by the Linux back ends.
#pragma once

namespace pscreen {

// Gives the calling thread a priority one step above the process's. An unprivileged process may
// not lower a nice value; then the thread stays at normal priority.
void raise_thread_priority();

}  // namespace pscreen
