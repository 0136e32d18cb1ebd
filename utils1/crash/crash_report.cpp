/*
 * Turns a CrashReport into text a person can read, writes it into the reports folder under a name
 * built from the crash time and process id, and prunes old reports. format_crash_report puts the
 * text together from small formatters (hex, padded_hex, utc_text, signal_cause, write_frame), and
 * it resolves the instruction with locate_address. write_crash_report writes a ".partial" file
 * first and then renames it to the name from report_file_name. remove_old_reports deletes only
 * files whose names match report_name_pattern, so that pattern and report_file_name must change
 * together.
 */
#include "utils1/crash/crash_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <signal.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

namespace utils::crash {

namespace {

// Shortest lowercase form: 4096 gives "0x1000". The 24 bytes hold "0x", up to 16 hex digits of a
// 64-bit value and the terminator.
std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Always 16 digits, so addresses line up in columns: 4096 gives "0x0000000000001000".
std::string padded_hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Converts through gmtime_r, so the text shows UTC whatever the local zone of the handler is, and
// calls from other threads do not disturb it.
std::string utc_text(std::chrono::system_clock::time_point time, const char* format) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

// The kernel's reason codes, as far as they help a reader tell a bad pointer from a kill.
std::string signal_cause(const CrashReport& report) {
    // Codes that name a sender are checked first, because for them the code says who sent the
    // signal and says nothing about a bad access. A thread signalling its own process, as raise()
    // does, shows as SI_TKILL with sender_pid equal to process_id.
    switch (report.signal_code) {
    case SI_USER:
        return "sent by process " + std::to_string(report.sender_pid);
    case SI_TKILL:
        return report.sender_pid == report.process_id
                   ? std::string("raised by the process itself")
                   : "sent by process " + std::to_string(report.sender_pid);
    case SI_QUEUE:
        return "queued by process " + std::to_string(report.sender_pid);
    default:
        break;
    }
    // The same code numbers are reused by different signals, so each case tests the signal and the
    // code together.
    if (report.signal_number == SIGSEGV && report.signal_code == SEGV_MAPERR)
        return "address not mapped";
    if (report.signal_number == SIGSEGV && report.signal_code == SEGV_ACCERR)
        return "access not permitted";
    if (report.signal_number == SIGBUS && report.signal_code == BUS_ADRERR)
        return "address does not exist in the file";
    if (report.signal_number == SIGFPE && report.signal_code == FPE_INTDIV)
        return "integer division by zero";
    if (report.signal_number == SIGILL && report.signal_code == ILL_ILLOPN)
        return "illegal operand";
    // Any other combination keeps the raw number, for example "code 3".
    return "code " + std::to_string(report.signal_code);
}

// Codes above zero are set by the kernel for a fault. SI_USER is 0 and SI_TKILL and SI_QUEUE are
// negative, so a signal that was sent has no fault address to show.
bool from_a_fault(const CrashReport& report) {
    return report.signal_code > 0;
}

void write_frame(std::ostream& out, std::size_t index, const StackFrame& frame) {
    // The index is padded so that the columns align up to frame 99: "#3  " against "#12 ".
    out << "  #" << index << (index < 10 ? "  " : " ") << padded_hex(frame.instruction_pointer);
    if (!frame.module.empty())
        out << "  " << frame.module << " + " << hex(frame.module_offset);
    else
        out << "  (no module)";
    if (!frame.symbol.empty())
        out << "  " << frame.symbol << " + " << hex(frame.symbol_offset);
    // Its address is the interrupted instruction itself, not a return address.
    if (frame.signal_frame)
        out << "  <interrupted by the signal>";
    out << "\n";
}

const std::regex& report_name_pattern() {
    static const std::regex pattern(R"(crash-\d{8}-\d{6}-pid\d+\.txt)");
    return pattern;
}

} // namespace

std::string signal_name(int signal_number) {
    switch (signal_number) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal " + std::to_string(signal_number);
    }
}

// Header fields come first, then one block per thread in the order of report.threads, then the
// module list that the addresses above can be looked up in.
std::string format_crash_report(const CrashReport& report) {
    std::ostringstream out;
    out << report.product << " crash report\n\n";
    out << "Time:           " << utc_text(report.time, "%Y-%m-%d %H:%M:%S UTC") << "\n";
    out << "Version:        " << report.version << "\n";
    out << "Program:        " << report.program << "\n";
    out << "Process:        " << report.process_id << "\n";
    out << "Signal:         " << signal_name(report.signal_number) << " (" << report.signal_number << "), "
        << signal_cause(report) << "\n";
    if (from_a_fault(report))
        out << "Fault address:  " << hex(report.fault_address) << "\n";
    // Zero means the sender did not read the context, so the line is left out rather than printed
    // as 0x0.
    if (report.instruction_pointer != 0) {
        out << "Instruction:    " << padded_hex(report.instruction_pointer);
        // Adds module and offset, which addr2line accepts, and adds nothing when no module holds
        // the address.
        if (const auto where = locate_address(report.modules, report.instruction_pointer))
            out << "  " << where->path << " + " << hex(where->offset);
        out << "\n";
    }
    out << "Crashed thread: " << report.crashed_thread << "\n";
    if (!report.problem.empty())
        out << "Incomplete:     " << report.problem << "\n";

    for (const ThreadStack& thread : report.threads) {
        // The crashed thread is marked by comparing ids, not by its place in the list.
        out << "\nThread " << thread.thread_id << " \"" << thread.name << "\""
            << (thread.thread_id == report.crashed_thread ? " (crashed)" : "") << "\n";
        for (std::size_t index = 0; index < thread.frames.size(); ++index)
            write_frame(out, index, thread.frames[index]);
        if (!thread.problem.empty())
            out << "  (" << thread.problem << ")\n";
    }

    out << "\nLoaded modules (" << report.modules.size() << ")\n";
    for (const LoadedModule& module : report.modules)
        out << "  " << padded_hex(module.base) << " - " << padded_hex(module.end) << "  " << module.path
            << "\n";
    return out.str();
}

std::string report_file_name(std::chrono::system_clock::time_point time, std::int32_t process_id) {
    // strftime zero-pads every field, so the names sort by time. report_name_pattern must keep
    // matching this shape, or remove_old_reports stops finding the reports.
    return "crash-" + utc_text(time, "%Y%m%d-%H%M%S") + "-pid" + std::to_string(process_id) + ".txt";
}

std::filesystem::path write_crash_report(const std::filesystem::path& folder, const CrashReport& report) {
    const std::filesystem::path target = folder / report_file_name(report.time, report.process_id);
    // The partial file sits in the same folder, so the rename stays within one filesystem and the
    // target appears whole.
    const std::filesystem::path partial = folder / (target.filename().string() + ".partial");
    {
        // Private, created afresh, and never through a link someone put in its place.
        ::unlink(partial.c_str());
        // O_EXCL together with O_NOFOLLOW refuses an existing file or symlink at this path, which
        // is why the unlink above comes first. Mode 0600 leaves the report readable only by its
        // owner.
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            throw std::filesystem::filesystem_error("Could not create the crash report", partial,
                                                    std::error_code(errno, std::generic_category()));
        const std::string text = format_crash_report(report);
        std::size_t done = 0;
        int cause = 0;
        // write may take fewer bytes than asked, so the loop carries on from done. An interrupted
        // call is retried.
        while (done < text.size()) {
            const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0) {
                // A write that returns zero without an error is counted as a full disk.
                cause = wrote < 0 ? errno : ENOSPC;
                break;
            }
            done += static_cast<std::size_t>(wrote);
        }
        // close can report a delayed write failure. It is kept only when no earlier cause was
        // recorded.
        if (::close(fd) != 0 && cause == 0)
            cause = errno;
        if (cause != 0) {
            ::unlink(partial.c_str());
            throw std::filesystem::filesystem_error("Could not write the crash report", partial,
                                                    std::error_code(cause, std::generic_category()));
        }
    }
    // The rename replaces any file already at target. It throws filesystem_error if it fails.
    std::filesystem::rename(partial, target);
    return target;
}

int remove_old_reports(const std::filesystem::path& folder, std::filesystem::file_time_type now,
                       std::chrono::hours max_age) {
    int removed = 0;
    std::error_code error;
    // The error_code overloads turn an unreadable folder into an empty loop that returns 0,
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error) ||
            !std::regex_match(entry.path().filename().string(), report_name_pattern()))
            continue;
        const auto written = entry.last_write_time(error);
        // An entry whose time cannot be read is skipped. A file exactly max_age old is kept, since
        // only an age strictly greater removes it.
        if (error || now - written <= max_age)
            continue;
        // Counted only when remove reports that it deleted the file.
        if (std::filesystem::remove(entry.path(), error))
            ++removed;
    }
    return removed;
}

} // namespace utils::crash
