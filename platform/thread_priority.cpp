#include "platform/thread_priority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace deuce {

void lower_this_thread_priority() {
#if defined(__linux__)
    // Linux keeps a nice value per thread: this one only, never the main loop's.
    const id_t thread = static_cast<id_t>(::syscall(SYS_gettid));
    const int now = ::getpriority(PRIO_PROCESS, thread);
    if (now < 10) ::setpriority(PRIO_PROCESS, thread, 10);
#endif
}

}  // namespace deuce
