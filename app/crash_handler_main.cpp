// crashpad_kavel: the crash handler that the program starts beside itself. It waits for the
// program to crash, then reads the program from outside and writes a report into the crashes
// folder. It ends when the program ends.

#include "export_esg/version_info.h"
#include "utils1/crash/crash_protocol.h"
#include "utils1/crash/crash_report.h"
#include "utils1/crash/crash_server.h"

#include <csignal>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

constexpr char usage_text[] = "usage: crashpad_kavel --database FOLDER --pid PID\n"
                              "  started by the program, with its socket on descriptor 3\n";

std::string version_text() {
    using export_esg::VersionInfo;
    return std::to_string(VersionInfo::major) + "." + std::to_string(VersionInfo::minor) + "." +
           std::to_string(VersionInfo::patch);
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder;
    pid_t client = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--database") == 0)
            folder = argv[i + 1];
        else if (std::strcmp(argv[i], "--pid") == 0)
            client = static_cast<pid_t>(std::atoi(argv[i + 1]));
    }
    if (folder.empty() || client <= 0) {
        std::cerr << usage_text;
        return 2;
    }
    // The program's end is the handler's end (its socket closes): interrupts meant for a terminal's
    // program are not ours, nor is the SIGTERM a service manager sends to every process of the
    // service: the program may still crash on its way out.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        utils::crash::remove_old_reports(folder, std::filesystem::file_time_type::clock::now(),
                                         utils::crash::report_keep_time);
        utils::crash::CrashServer server(utils::crash::handler_socket_fd, client, folder,
                                         export_esg::VersionInfo::product_name, version_text());
        server.announce_ready();
        server.serve();
    } catch (const std::exception& error) {
        std::cerr << "crashpad_kavel: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
