#pragma once

#include "utils1/crash/crash_report.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace utils::crash {

// Holds every thread of another process stopped under ptrace for as long as it lives, so that
// their stacks can be read while nothing moves; lets them go again when it ends.
class StoppedProcess {
public:
    // Throws std::system_error when not one thread could be stopped (no permission, process gone).
    explicit StoppedProcess(pid_t pid);
    ~StoppedProcess();
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

    const std::vector<pid_t>& threads() const { return threads_; }

private:
    struct Stopped {
        pid_t thread;
        int signal_to_deliver;
    };
    bool stop(pid_t thread);

    pid_t pid_;
    std::vector<pid_t> threads_;
    std::vector<Stopped> stopped_;
};

// The stack of one stopped thread, innermost frame first. Frames past a point where unwinding
// fails are missing; the thread's problem then says why.
ThreadStack read_thread_stack(pid_t process, pid_t thread, const std::vector<LoadedModule>& modules);

// The thread's name as the process set it ("comm").
std::string thread_name(pid_t process, pid_t thread);

} // namespace utils::crash
