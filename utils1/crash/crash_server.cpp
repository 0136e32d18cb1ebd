/*
 * Handler-side loop for one client. After announce_ready, serve reads fixed-size CrashMessage
 * records from the socket, drops any with a wrong magic, writes a report for each of the others,
 * and answers report_done. report_crash fills a CrashReport from the message and from the client's
 * /proc entries, and it keeps the client's threads stopped only while their stacks are read.
 * Failures while reading stacks or writing the report go into the report or to stderr rather than
 * up to the caller.
 */
#include "utils1/crash/crash_server.h"

#include "utils1/crash/crash_protocol.h"
#include "utils1/crash/crash_report.h"
#include "utils1/crash/thread_stacks.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <system_error>

namespace utils::crash {

namespace {

// Reads exactly one message; nothing when the client has gone.
std::optional<CrashMessage> read_message(int fd) {
    // The bytes are read straight into the struct, which relies on both ends sharing one layout.
    // Short reads are completed; end of stream or an error before the message is whole returns
    // nothing, and that ends serve.
    CrashMessage message;
    auto* bytes = reinterpret_cast<char*>(&message);
    std::size_t got = 0;
    while (got < sizeof message) {
        const ssize_t n = ::read(fd, bytes + got, sizeof message - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return message;
}

std::string read_text_file(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void send_byte(int fd, char byte) {
    // MSG_NOSIGNAL makes a client that has already gone produce EPIPE instead of a SIGPIPE that
    // would kill the handler.
    while (::send(fd, &byte, 1, MSG_NOSIGNAL) < 0) {
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "Could not answer the crashed process");
    }
}

} // namespace

CrashServer::CrashServer(int socket_fd, pid_t client, std::filesystem::path folder, std::string product,
                         std::string version)
    : socket_fd_(socket_fd), client_(client), folder_(std::move(folder)), product_(std::move(product)),
      version_(std::move(version)) {}

void CrashServer::announce_ready() {
    send_byte(socket_fd_, handler_ready);
}

void CrashServer::serve() {
    while (const std::optional<CrashMessage> message = read_message(socket_fd_)) {
        // A message with a wrong magic gets no report and no reply, and reading goes on.
        if (message->magic != crash_message_magic)
            continue;
        report_crash(*message);
        // The crashed thread waits for this before it lets the process die.
        try {
            send_byte(socket_fd_, report_done);
        } catch (const std::system_error& error) {
            std::cerr << "crashpad_kavel: " << error.what() << "\n";
        }
    }
}

void CrashServer::report_crash(const CrashMessage& message) {
    CrashReport report;
    report.time = std::chrono::system_clock::now();
    report.product = product_;
    report.version = version_;
    report.process_id = client_;
    report.signal_number = message.signal_number;
    report.signal_code = message.signal_code;
    report.sender_pid = message.sender_pid;
    report.fault_address = message.fault_address;
    report.instruction_pointer = message.instruction_pointer;
    report.crashed_thread = message.thread_id;
    const std::string proc = "/proc/" + std::to_string(client_);
    std::error_code error;
    // With the error_code overload, an unreadable exe link leaves program empty instead of
    // throwing.
    report.program = std::filesystem::read_symlink(proc + "/exe", error).string();
    try {
        // The threads stay stopped only while their stacks are read; the report is written after.
        const StoppedProcess stopped(client_);
        // maps is read while the threads are stopped, so the modules match the addresses on the
        // stacks. The crashed thread comes first, as CrashReport.threads expects. The rest come
        // from stopped.threads(), which lists only threads that were actually stopped.
        report.modules = parse_loaded_modules(read_text_file(proc + "/maps"));
        report.threads.push_back(read_thread_stack(client_, message.thread_id, report.modules));
        for (const pid_t thread : stopped.threads())
            if (thread != message.thread_id)
                report.threads.push_back(read_thread_stack(client_, thread, report.modules));
    } catch (const std::exception& failure) {
        // A failure here, such as ptrace being refused, still leaves a report with the signal
        // details and any stacks read before it.
        report.problem = std::string("no stacks: ") + failure.what();
        // maps is read again only when the failure came before it was parsed.
        if (report.modules.empty())
            report.modules = parse_loaded_modules(read_text_file(proc + "/maps"));
    }
    try {
        // Throws on failure. The catch lets serve still send its reply.
        const std::filesystem::path written = write_crash_report(folder_, report);
        std::cerr << "crashpad_kavel: crash report written to " << written.string() << "\n";
    } catch (const std::exception& failure) {
        std::cerr << "crashpad_kavel: the crash report could not be written: " << failure.what() << "\n";
    }
}

} // namespace utils::crash
