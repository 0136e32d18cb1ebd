#pragma once

#include <cstdint>

// What the crashing program and its crash handler say to each other over their socket. Both are
// built from this tree, so the layout needs no versioning; the magic only guards against reading
// garbage as a crash.

namespace utils::crash {

// The handler finds its end of the socket here.
inline constexpr int handler_socket_fd = 3;

inline constexpr std::uint32_t crash_message_magic = 0x4b435248; // "KCRH"

// Sent by the crashing thread from its signal handler.
struct CrashMessage {
    std::uint32_t magic = crash_message_magic;
    std::int32_t thread_id = 0;
    std::int32_t signal_number = 0;
    std::int32_t signal_code = 0;
    std::int32_t sender_pid = 0; // for signals sent by another process
    std::uint64_t fault_address = 0;
    std::uint64_t instruction_pointer = 0; // 0 where the platform's context is not read
};

// One byte from the handler: it is ready to serve, or it has written the report.
inline constexpr char handler_ready = 'R';
inline constexpr char report_done = 'D';

} // namespace utils::crash
