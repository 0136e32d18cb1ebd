#pragma once

#include "utils1/crash/process_maps.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace utils::crash {

struct StackFrame {
    std::uint64_t instruction_pointer = 0;
    std::string module; // empty when the address lies in no module
    std::uint64_t module_offset = 0;
    std::string symbol; // empty where the module has no symbol for it
    std::uint64_t symbol_offset = 0;
    bool signal_frame = false; // the frame a signal interrupted
};

struct ThreadStack {
    std::int32_t thread_id = 0;
    std::string name;
    std::vector<StackFrame> frames;
    std::string problem; // why the stack is short or missing, empty when it is complete
};

// Everything one report says about a crash.
struct CrashReport {
    std::chrono::system_clock::time_point time;
    std::string product;
    std::string version;
    std::int32_t process_id = 0;
    std::string program; // the crashed executable
    std::int32_t signal_number = 0;
    std::int32_t signal_code = 0;
    std::int32_t sender_pid = 0;
    std::uint64_t fault_address = 0;
    std::uint64_t instruction_pointer = 0;
    std::int32_t crashed_thread = 0;
    std::vector<ThreadStack> threads; // the crashed thread first
    std::vector<LoadedModule> modules;
    std::string problem; // a failure that left the report incomplete
};

// "SIGSEGV" and the like; "signal N" for others.
std::string signal_name(int signal_number);

// Plain text for a person to read and attach to a message.
std::string format_crash_report(const CrashReport& report);

// "crash-20240307-101530-pid1234.txt": sorts by time, and two processes never share a name.
std::string report_file_name(std::chrono::system_clock::time_point time, std::int32_t process_id);

// Writes the report beside its final name first, so that nobody reads half a report; returns the
// path. Throws std::filesystem::filesystem_error when the folder cannot be written.
std::filesystem::path write_crash_report(const std::filesystem::path& folder, const CrashReport& report);

// Removes reports (files named as above) last written more than max_age before now; other files
// in the folder are not ours and stay. Returns how many were removed.
int remove_old_reports(const std::filesystem::path& folder, std::filesystem::file_time_type now,
                       std::chrono::hours max_age);

inline constexpr std::chrono::hours report_keep_time{24 * 90};

} // namespace utils::crash
