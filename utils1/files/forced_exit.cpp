/*
 * Flushes the C++ and C output streams, deletes armed temporary files, then ends through _Exit
 * without running destructors or atexit handlers.
 */
#include "utils1/files/forced_exit.h"

#include "utils1/files/open_temp.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace utils {

void end_process_now(int status) noexcept {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    remove_armed_temporaries();
    std::_Exit(status);
}

} // namespace utils
