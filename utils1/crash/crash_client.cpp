#include "utils1/base/platform.h"
#include "utils1/crash/crash_protocol.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The crashing side of crash reporting. The process itself is not to be trusted once it has
// crashed, so its signal handler only tells the handler process which thread died of what and
// waits; the handler reads the process from outside and writes the report.

namespace utils::platform {

namespace {

using crash::CrashMessage;

constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Sanitizer builds start slowly on a busy machine; a handler that needs longer is broken.
constexpr int ready_timeout_ms = 30000;
// Unwinding every thread of a large process through ptrace takes seconds, not minutes: past this
// the handler is stuck and the process dies unreported rather than hang.
constexpr int report_timeout_ms = 120000;

// What the signal handler reads: lock-free atomics only.
std::atomic<int> client_fd{-1};
std::atomic<pid_t> handler_pid{0};
std::atomic<pid_t> crashing_thread{0};
std::atomic<bool> process_ending{false};

struct HandlerSetup {
    std::string program;
    std::string database_folder;
};

std::mutex start_mutex;
// Never freed: the watcher thread reads it until the process ends.
const HandlerSetup* active_setup = nullptr;

pid_t current_thread_id() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

void send_crash_and_wait(int signal_number, const siginfo_t* info, const void* context, pid_t thread_id) {
    const int fd = client_fd.load();
    if (fd < 0)
        return;
    CrashMessage message;
    message.thread_id = thread_id;
    message.signal_number = signal_number;
    message.signal_code = info != nullptr ? info->si_code : 0;
    if (info != nullptr && info->si_code <= 0)
        message.sender_pid = info->si_pid; // sent by a process, not raised by a fault
    else if (info != nullptr)
        message.fault_address = reinterpret_cast<std::uintptr_t>(info->si_addr);
#if defined(__x86_64__)
    if (context != nullptr)
        message.instruction_pointer =
            static_cast<std::uint64_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#else
    (void)context;
#endif
    if (::send(fd, &message, sizeof message, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof message))
        return;
    for (;;) {
        pollfd wait_for_reply{fd, POLLIN, 0};
        const int ready = ::poll(&wait_for_reply, 1, report_timeout_ms);
        if (ready < 0 && errno == EINTR)
            continue; // the handler's ptrace stop interrupts the wait
        if (ready <= 0)
            return;
        char reply = 0;
        const ssize_t got = ::read(fd, &reply, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // A ready byte may still be unread when a crash comes during start-up.
        if (got != 1 || reply == crash::report_done)
            return;
    }
}

extern "C" void on_fatal_signal(int signal_number, siginfo_t* info, void* context) {
    const pid_t self = current_thread_id();
    pid_t first = 0;
    if (crashing_thread.compare_exchange_strong(first, self)) {
        send_crash_and_wait(signal_number, info, context, self);
    } else if (first != self) {
        // Another thread is being reported; its end ends this one too.
        for (;;)
            ::pause();
    }
    // Die of the original signal, as without a handler: the exit status tells the parent why.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal_number, &default_action, nullptr);
    ::syscall(SYS_tgkill, ::getpid(), self, signal_number);
}

void install_signal_handlers() {
    // A thread that overflowed its stack can only run the handler on a stack of its own; the
    // threads the program starts give themselves one.
    give_thread_a_signal_stack();
    // AddressSanitizer lets a program replace its SIGSEGV, SIGBUS and SIGFPE handlers, so a
    // sanitizer build reports crashes through the handler like any other build; what the sanitizer
    // finds by itself (an overflow, a use after free) is its own report, not a signal.
    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (const int signal_number : fatal_signals)
        ::sigaction(signal_number, &action, nullptr);
}

bool wait_for_ready(int fd) {
    for (;;) {
        pollfd wait_for_handler{fd, POLLIN, 0};
        const int ready = ::poll(&wait_for_handler, 1, ready_timeout_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char reply = 0;
        const ssize_t got = ::read(fd, &reply, 1);
        if (got < 0 && errno == EINTR)
            continue;
        return got == 1 && reply == crash::handler_ready;
    }
}

struct StartedHandler {
    pid_t pid = 0;
    int fd = -1; // our end of the socket
};

// Starts the handler and waits until it serves. Nothing is left behind when it fails.
std::optional<StartedHandler> spawn_handler(const HandlerSetup& setup) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return std::nullopt;
    int handler_end = pair[1];
    // Moving a descriptor onto its own number would keep its close-on-exec flag.
    if (handler_end == crash::handler_socket_fd) {
        handler_end = ::fcntl(pair[1], F_DUPFD_CLOEXEC, crash::handler_socket_fd + 1);
        ::close(pair[1]);
    }
    std::vector<std::string> arguments = {setup.program, "--database", setup.database_folder, "--pid",
                                          std::to_string(::getpid())};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, handler_end, crash::handler_socket_fd);
    // Only the standard streams and its socket: a handler started again during an export must not
    // hold the export's open files (and their disk space) until the program ends.
    posix_spawn_file_actions_addclosefrom_np(&actions, crash::handler_socket_fd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: Ctrl+C in a terminal ends the program, which then ends the handler.
    sigset_t no_signals;
    sigemptyset(&no_signals);
    sigset_t all_signals;
    sigfillset(&all_signals);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &no_signals);
    posix_spawnattr_setsigdefault(&attributes, &all_signals);
    pid_t pid = 0;
    const int spawn_error = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(handler_end);
    if (spawn_error != 0) {
        ::close(pair[0]);
        return std::nullopt;
    }
    // Where the kernel restricts ptrace to ancestors, the handler (our child) needs our leave.
    // Without such a restriction the call fails harmlessly.
    ::prctl(PR_SET_PTRACER, static_cast<unsigned long>(pid), 0, 0, 0);
    if (!wait_for_ready(pair[0])) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(pair[0]);
        return std::nullopt;
    }
    return StartedHandler{pid, pair[0]};
}

// A handler that dies is started again, once for each death: a handler that cannot start any
// more is not retried in a loop.
void watch_handler(const HandlerSetup* setup) {
    sigset_t all_signals;
    sigfillset(&all_signals);
    ::pthread_sigmask(SIG_BLOCK, &all_signals, nullptr);
    for (;;) {
        pollfd hang_up{client_fd.load(), 0, 0};
        const int ready = ::poll(&hang_up, 1, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return;
        if ((hang_up.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0)
            continue;
        if (crashing_thread.load() != 0)
            return; // the handler is done with a crash, and so is the process
        ::waitpid(handler_pid.load(), nullptr, 0);
        // A handler that ends with its program (a service manager stops every process of the
        // service) is not replaced by one that would outlive the program.
        if (process_ending.load())
            return;
        const std::optional<StartedHandler> restarted = spawn_handler(*setup);
        if (!restarted) {
            std::cerr << "The crash handler " << setup->program
                      << " ended and could not be started again; crashes are not reported any more\n";
            return;
        }
        // The signal handler keeps using the same descriptor number, now the new handler's socket.
        ::dup3(restarted->fd, client_fd.load(), O_CLOEXEC);
        ::close(restarted->fd);
        handler_pid.store(restarted->pid);
        std::cerr << "The crash handler ended; started it again\n";
    }
}

} // namespace

void note_process_ending() noexcept {
    process_ending.store(true);
}

bool start_crash_handler(const std::string& handler_program, const std::string& database_folder) {
    const std::lock_guard<std::mutex> lock(start_mutex);
    // One handler per process: a second start-up in the same process (tests do that) keeps it.
    if (active_setup != nullptr)
        return true;
    auto setup = std::make_unique<HandlerSetup>(HandlerSetup{handler_program, database_folder});
    const std::optional<StartedHandler> started = spawn_handler(*setup);
    if (!started)
        return false;
    client_fd.store(started->fd);
    handler_pid.store(started->pid);
    active_setup = setup.release();
    std::atexit([] { note_process_ending(); });
    install_signal_handlers();
    std::thread(watch_handler, active_setup).detach();
    return true;
}

} // namespace utils::platform
