#pragma once

namespace utils {

// Ends the process at once, for a shutdown that must not wait for a thread still inside a driver
// call: standard output and error are flushed and the temporary files of unfinished writers deleted
// (the files they were to replace stay whole, old or new); no destructor runs.
[[noreturn]] void end_process_now(int status) noexcept;

} // namespace utils
