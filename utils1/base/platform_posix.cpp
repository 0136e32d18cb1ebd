#include "utils1/base/platform.h"

#include <ctime>
#include <fcntl.h>
#include <langinfo.h>
#include <odbcinst.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace utils::platform {

namespace {
// -1 no override, 0 or 1 the forced finding.
std::atomic<int> long_paths_override{-1};
} // namespace

// unixODBC takes the parent of its connection dialog as a description of the user interface to use;
// an empty one lets it pick its dialog plugin, or go on without a dialog when none is installed.
void* desktop_window_handle() {
    static ODBCINSTWND desktop{};
    return &desktop;
}

namespace {
DataSourceChooser& installed_chooser() {
    static DataSourceChooser chooser;
    return chooser;
}
} // namespace

void set_data_source_chooser(DataSourceChooser chooser) {
    installed_chooser() = std::move(chooser);
}

const DataSourceChooser& data_source_chooser() {
    return installed_chooser();
}

bool long_paths_enabled() {
    const int forced = long_paths_override.load();
    if (forced >= 0)
        return forced == 1;
    return true;
}

void override_long_paths_enabled(std::optional<bool> finding) {
    long_paths_override.store(finding ? (*finding ? 1 : 0) : -1);
}

// The character set of the process locale decides how narrow file names are encoded here.
bool system_encoding_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// This platform has no data-protection service: such blobs cannot be opened here, and there is no
// system text to explain why.
UnprotectResult unprotect_data(const std::vector<unsigned char>&, const std::string&) {
    return {};
}

} // namespace utils::platform

namespace utils::platform {

std::string private_library_folder(const std::string& application_folder) {
    return (std::filesystem::path(application_folder).parent_path() / "lib" / "kavel-export-esg").string();
}

std::string translations_folder(const std::string& application_folder) {
    const std::filesystem::path beside = std::filesystem::path(application_folder) / "translations";
    std::error_code error;
    if (std::filesystem::is_directory(beside, error))
        return beside.string();
    // The build tree keeps one folder for the program and the tests at its top.
    const std::filesystem::path build_tree =
        std::filesystem::path(application_folder).parent_path() / "translations";
    if (std::filesystem::is_directory(build_tree, error))
        return build_tree.string();
    const std::filesystem::path installed = std::filesystem::path(application_folder).parent_path() /
                                            "share" / "kavel-export-esg" / "translations";
    if (std::filesystem::is_directory(installed, error))
        return installed.string();
    return beside.string();
}

namespace {

// Mapped, not allocated: a process that ends (or a test's forked child that exits) while threads still
// run leaves no heap block that a leak checker would report.
constexpr std::size_t signal_stack_bytes = 64 * 1024;
pthread_key_t signal_stack_key;
std::once_flag signal_stack_key_made;

// Runs as the thread ends: the stack is switched off before its memory goes.
extern "C" void release_signal_stack(void* memory) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    ::munmap(memory, std::max<std::size_t>(SIGSTKSZ, signal_stack_bytes));
}

} // namespace

void give_thread_a_signal_stack() {
    std::call_once(signal_stack_key_made,
                   [] { ::pthread_key_create(&signal_stack_key, release_signal_stack); });
    if (::pthread_getspecific(signal_stack_key) != nullptr)
        return;
    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0)
        return; // one is there already (the sanitizers give threads their own)
    const std::size_t size = std::max<std::size_t>(SIGSTKSZ, signal_stack_bytes);
    void* memory =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = size;
    if (::sigaltstack(&stack, nullptr) != 0 || ::pthread_setspecific(signal_stack_key, memory) != 0) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
        ::munmap(memory, size);
    }
}

std::chrono::nanoseconds time_counting_suspend() {
    timespec now{};
    // CLOCK_BOOTTIME is Linux's; elsewhere the monotonic clock is the best there is.
#ifdef CLOCK_BOOTTIME
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
#endif
        ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

namespace {

int termination_pipe[2] = {-1, -1};

extern "C" void forward_termination(int signal_number) {
    const int saved_errno = errno;
    note_process_ending();
    const auto byte = static_cast<unsigned char>(signal_number);
    // Async-signal-safe; a full pipe already holds a request, so a lost byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(termination_pipe[1], &byte, 1);
    errno = saved_errno;
}

} // namespace

bool ignored_by_parent(int signal_number) {
    struct sigaction current {};
    return ::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

int termination_request_fd() {
    static const int fd = [] {
        if (::pipe2(termination_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return -1;
        struct sigaction action {};
        action.sa_handler = forward_termination;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal_number : {SIGTERM, SIGHUP, SIGINT})
            if (signal_number == SIGTERM || !ignored_by_parent(signal_number))
                ::sigaction(signal_number, &action, nullptr);
        return termination_pipe[0];
    }();
    return fd;
}

} // namespace utils::platform
