// A tiny program that links the crash reporting and crashes on purpose, for the crash tests; the
// product itself has no way to crash on request.
//   crash_client_for_tests HANDLER FOLDER abort|bad-write|wait|wait-holding-a-file
// (the last holds FOLDER/held-open.txt open, as an export holds its temporary file)
// Prints "armed" once the handler serves it; a second thread named "crash_test_idle" sleeps
// meanwhile, so that a report has a thread besides the crashed one.

#include "utils1/base/platform.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {

[[noreturn]] void sleep_forever() {
    for (;;)
        ::pause();
}

// Not null, which the undefined-behaviour sanitizer would stop first, but just as unmapped. A frame
// of its own in every build type: the tests look for it by name.
__attribute__((noinline)) void write_to_unmapped_page() {
    volatile std::uintptr_t nowhere = 0x10;
    *reinterpret_cast<int*>(nowhere) = 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr
            << "usage: crash_client_for_tests HANDLER FOLDER abort|bad-write|wait|wait-holding-a-file\n";
        return 2;
    }
    if (!utils::platform::start_crash_handler(argv[1], argv[2])) {
        std::cerr << "crash handler not started\n";
        return 3;
    }
    std::thread idle([] {
        pthread_setname_np(pthread_self(), "crash_test_idle");
        sleep_forever();
    });
    idle.detach();
    std::cout << "armed" << std::endl;
    const std::string mode = argv[3];
    if (mode == "abort")
        std::abort();
    if (mode == "bad-write")
        write_to_unmapped_page();
    if (mode == "wait")
        sleep_forever();
    if (mode == "wait-holding-a-file") {
        // Without close-on-exec, as a stream library opens files.
        const std::string held = std::string(argv[2]) + "/held-open.txt";
        if (::open(held.c_str(), O_WRONLY | O_CREAT, 0600) < 0)
            return 5;
        std::cout << "holding" << std::endl;
        sleep_forever();
    }
    return 4;
}
