/*
 * Reads the stacks of another process's threads through ptrace and libunwind. The StoppedProcess
 * constructor seizes and interrupts every thread listed in /proc/<pid>/task, and its destructor
 * detaches them again, handing back any signal a stop held. It must stay alive across all
 * read_thread_stack calls. read_thread_stack sets up a remote unwinder for one thread, walks up to
 * max_frames frames, and names each address by module offset and by libunwind's symbol.
 */
#include "utils1/crash/thread_stacks.h"

#include <cxxabi.h>
#include <libunwind-ptrace.h>
#include <sys/ptrace.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>

namespace utils::crash {

namespace {

// Deeper than any sane stack of ours; a corrupted stack can loop, and this ends it.
constexpr std::size_t max_frames = 256;

// Thread ids are the numeric entries of /proc/<pid>/task. Other names are skipped, and a process
// that has gone gives an empty list. Sorting keeps the thread order in reports stable.
std::vector<pid_t> list_threads(pid_t pid) {
    std::vector<pid_t> threads;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        try {
            threads.push_back(static_cast<pid_t>(std::stoi(entry.path().filename().string())));
        } catch (const std::exception&) {
        }
    }
    std::sort(threads.begin(), threads.end());
    return threads;
}

// __cxa_demangle returns a malloc'd buffer, freed here through free. Plain C names do not demangle
// and come back as they were.
std::string demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                         &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

struct AddressSpace {
    unw_addr_space_t space;
    // Each read_thread_stack builds its own space. Global caching speeds up repeated lookups while
    // that thread is walked.
    AddressSpace() : space(unw_create_addr_space(&_UPT_accessors, 0)) {
        if (space != nullptr)
            unw_set_caching_policy(space, UNW_CACHE_GLOBAL);
    }
    ~AddressSpace() {
        if (space != nullptr)
            unw_destroy_addr_space(space);
    }
};

struct ThreadAccess {
    void* info;
    // Holds libunwind's ptrace access state for one thread, which must already be stopped under
    // this process's ptrace.
    explicit ThreadAccess(pid_t thread) : info(_UPT_create(thread)) {}
    ~ThreadAccess() {
        if (info != nullptr)
            _UPT_destroy(info);
    }
};

} // namespace

StoppedProcess::StoppedProcess(pid_t pid) : pid_(pid) {
    // Threads may start while the others are being stopped: look again until no new one shows.
    int last_error = ESRCH;
    // If thread 12 starts thread 13 while 12 is being stopped, the next pass finds 13. The loop
    // ends after a pass that finds nothing new. Threads that failed to stop stay in threads_, so
    // they are not tried again.
    for (bool found_new = true; found_new;) {
        found_new = false;
        for (const pid_t thread : list_threads(pid)) {
            if (std::find(threads_.begin(), threads_.end(), thread) != threads_.end())
                continue;
            threads_.push_back(thread);
            found_new = true;
            if (!stop(thread))
                last_error = errno;
        }
    }
    // Throws only when not one thread could be stopped. It carries the errno of the last failure,
    // or ESRCH when no thread was listed at all.
    if (stopped_.empty())
        throw std::system_error(last_error, std::generic_category(),
                                "Could not stop process " + std::to_string(pid) + " to read it");
    // From here on threads_ lists only the stopped threads, which is what threads() hands to
    // callers.
    threads_.clear();
    for (const Stopped& stopped : stopped_)
        threads_.push_back(stopped.thread);
}

bool StoppedProcess::stop(pid_t thread) {
    // PTRACE_SEIZE attaches without stopping. PTRACE_INTERRUPT then asks for the stop, and a
    // thread that refuses it is detached at once.
    if (::ptrace(PTRACE_SEIZE, thread, nullptr, nullptr) != 0)
        return false;
    if (::ptrace(PTRACE_INTERRUPT, thread, nullptr, nullptr) != 0) {
        ::ptrace(PTRACE_DETACH, thread, nullptr, nullptr);
        return false;
    }
    int status = 0;
    // __WALL is needed to wait for threads other than the main one, not only for child processes.
    while (::waitpid(thread, &status, __WALL) < 0) {
        if (errno != EINTR)
            return false;
    }
    if (!WIFSTOPPED(status))
        return false; // the thread ended
    // A stop for a signal on its way must hand that signal back on release, or it is lost.
    const bool event_stop = (status >> 16) == PTRACE_EVENT_STOP;
    // A signal of 0 means there is nothing to hand back on detach.
    stopped_.push_back({thread, event_stop ? 0 : WSTOPSIG(status)});
    return true;
}

StoppedProcess::~StoppedProcess() {
    // The data argument of PTRACE_DETACH resumes the thread with that signal, or with none when it
    // is 0.
    for (const Stopped& stopped : stopped_)
        ::ptrace(PTRACE_DETACH, stopped.thread, nullptr,
                 reinterpret_cast<void*>(static_cast<long>(stopped.signal_to_deliver)));
}

std::string thread_name(pid_t process, pid_t thread) {
    std::ifstream comm("/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

ThreadStack read_thread_stack(pid_t process, pid_t thread, const std::vector<LoadedModule>& modules) {
    ThreadStack stack;
    stack.thread_id = thread;
    stack.name = thread_name(process, thread);
    const AddressSpace space;
    const ThreadAccess access(thread);
    // The stack is returned with its id and name but no frames, and the problem says why.
    if (space.space == nullptr || access.info == nullptr) {
        stack.problem = "the unwinder could not be set up";
        return stack;
    }
    unw_cursor_t cursor;
    const int init = unw_init_remote(&cursor, space.space, access.info);
    if (init < 0) {
        stack.problem = std::string("registers not readable: ") + unw_strerror(init);
        return stack;
    }
    for (;;) {
        StackFrame frame;
        unw_word_t ip = 0;
        // The first frame's address is where the thread stopped. Later ones come from unw_step.
        unw_get_reg(&cursor, UNW_REG_IP, &ip);
        frame.instruction_pointer = ip;
        if (const auto where = locate_address(modules, ip)) {
            frame.module = where->path;
            frame.module_offset = where->offset;
        }
        char name[1024];
        unw_word_t offset = 0;
        // On failure the symbol stays empty and write_frame shows module and offset only.
        if (unw_get_proc_name(&cursor, name, sizeof name, &offset) == 0) {
            frame.symbol = demangled(name);
            frame.symbol_offset = offset;
        }
        frame.signal_frame = unw_is_signal_frame(&cursor) > 0;
        stack.frames.push_back(std::move(frame));
        // The check comes after push_back, so exactly max_frames frames are kept and the cut is
        // noted.
        if (stack.frames.size() >= max_frames) {
            stack.problem = "stopped after " + std::to_string(max_frames) + " frames";
            break;
        }
        // unw_step returns a positive value when there is another frame, 0 at the outermost frame,
        // and a negative value on error. Only the negative case is recorded as a problem.
        const int step = unw_step(&cursor);
        if (step < 0)
            stack.problem = std::string("unwinding stopped: ") + unw_strerror(step);
        if (step <= 0)
            break;
    }
    return stack;
}

} // namespace utils::crash
