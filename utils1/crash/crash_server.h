#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace utils::crash {

struct CrashMessage;

// The handler's side: serves one client process over its socket until the client goes away.
class CrashServer {
public:
    // Reports are written to folder; product and version head each report.
    CrashServer(int socket_fd, pid_t client, std::filesystem::path folder, std::string product,
                std::string version);

    // Tells the client that crashes are served. Throws std::system_error when it cannot be told.
    void announce_ready();

    // Answers crash messages until the client closes its end, which it does by ending.
    void serve();

private:
    void report_crash(const CrashMessage& message);

    int socket_fd_;
    pid_t client_;
    std::filesystem::path folder_;
    std::string product_;
    std::string version_;
};

} // namespace utils::crash
