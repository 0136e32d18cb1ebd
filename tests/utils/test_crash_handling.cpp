// Crash reporting end to end: real processes that crash or are killed, and the handler that
// reports them from outside.

#include "test_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/odbc_test_registration.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Generous: the sanitizer build of a Qt program starts slowly on a busy machine.
constexpr auto patience = std::chrono::seconds(60);

// Polls the condition every 20 ms until it holds, and gives false once the minute of patience has
// passed.
bool wait_until(const std::function<bool()>& condition) {
    return ::wait_until(condition, patience, std::chrono::milliseconds(20));
}

// The crash reporting catches SIGABRT, which neither the sanitizer nor Qt does: once it does,
// the handler serves the process.
bool crash_reporting_armed(pid_t pid) {
    // SigCgt in /proc/<pid>/status is a hex mask of the caught signals, with bit n-1 standing for
    // signal n. SIGABRT is 6, so bit 5 (0x20) is tested, and substr(7) skips the "SigCgt:" label.
    // With no such line the answer is false.
    std::istringstream status(read_file("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return ((std::stoull(line.substr(7), nullptr, 16) >> (SIGABRT - 1)) & 1) != 0;
    return false;
}

// Handlers are found among the process's children by the handler's program name, so one started
// again shows up under a new pid.
std::vector<pid_t> crash_handlers_of(pid_t pid) {
    return children_named(pid, "crashpad_kavel");
}

std::vector<fs::path> reports_in(const fs::path& folder) {
    std::vector<fs::path> reports;
    std::error_code error;
    // The error_code overload turns a missing or unreadable folder into an empty list rather than
    // an exception. Only names ending in .txt count as reports.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".txt")
            reports.push_back(entry.path());
    return reports;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Each search restarts one past the last hit, so overlapping matches count: "aa" in "aaa"
    // gives 2.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

unsigned mode_of(const fs::path& path) {
    // perms::mask keeps just the permission bits, so a private folder compares equal to 0700 and a
    // private file to 0600.
    return static_cast<unsigned>(fs::status(path).permissions() & fs::perms::mask);
}

// Where the frame of the function lies in a thread's section: an optimised build may have moved
// its rarely run part into "name.cold".
std::size_t frame_of(const std::string& section, const std::string& function) {
    // Frame lines put two spaces before the symbol and " + 0x" after it, so "main" cannot match
    // inside a longer name. The plain name is tried before the .cold one, and the first hit's
    // position is returned.
    for (const std::string& symbol : {function, function + ".cold"}) {
        const std::size_t at = section.find("  " + symbol + " + 0x");
        if (at != std::string::npos)
            return at;
    }
    return std::string::npos;
}

// The section of the crashed thread, up to the next thread or the modules.
std::string crashed_thread_section(const std::string& report) {
    // Starts at the "(crashed)" marker and stops at the first blank line after it, or at the end
    // of the report. With no marker the section is empty, so every search in it fails.
    const auto start = report.find("(crashed)\n");
    if (start == std::string::npos)
        return {};
    const auto end = report.find("\n\n", start);
    return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The program reads its per-user data folder from the environment, so that a test gets one of its own.
class ProgramDataFolder {
public:
    // The old value is read before XDG_DATA_HOME is changed, so the destructor can set it back.
    // The change is process-wide and lasts for the whole test.
    ProgramDataFolder() {
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            old_ = old;
        setenv("XDG_DATA_HOME", folder_.path().c_str(), 1);
    }
    ~ProgramDataFolder() { setenv("XDG_DATA_HOME", old_.c_str(), 1); }
    // The folder the program writes its reports to, two levels below the data home; its parent is
    // the program's own folder.
    fs::path crashes() const { return folder_ / "Kavel" / "Kavel Export ESG" / "crashes"; }
    fs::path log() const { return folder_ / "program.log"; }

private:
    TempFolder folder_;
    std::string old_;
};

class CrashClientTest : public ::testing::Test {
protected:
    // The client gets the handler's path, the test's folder for its reports, and a mode saying
    // what to do. Its log goes to client.log and its output to client.out.
    pid_t start_client(const std::string& mode) {
        return start_program(test_paths::crash_client,
                             {test_paths::crash_handler, folder_.path().string(), mode},
                             folder_ / "client.log", folder_ / "client.out");
    }
    std::string log() const { return read_file(folder_ / "client.log"); }

    TempFolder folder_;
};

TEST_F(CrashClientTest, AnAbortIsReportedAndTheProcessDiesOfIt) {
    const pid_t client = start_client("abort");
    // wait_for gives minus the signal number for a process killed by a signal, so -SIGABRT shows
    // the abort still ended the process after the report was made.
    EXPECT_EQ(wait_for(client), -SIGABRT) << log();
    const std::vector<fs::path> reports = reports_in(folder_.path());
    ASSERT_EQ(reports.size(), 1u) << log();
    // The file name ends in -pid and the client's process id, which ties the report to the process
    // that crashed.
    EXPECT_NE(reports[0].filename().string().find("-pid" + std::to_string(client) + ".txt"),
              std::string::npos);
    const std::string report = read_file(reports[0]);
    EXPECT_NE(report.find("Version:        6.0.1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Signal:         SIGABRT (6), raised by the process itself\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("Program:        " + fs::canonical(test_paths::crash_client).string() + "\n"),
              std::string::npos)
        << report;
    const std::string crashed = crashed_thread_section(report);
    // abort is a frame of the crashed thread, marked as where the signal struck, with the client's
    // own code and main below it.
    EXPECT_NE(crashed.find(" abort + 0x"), std::string::npos) << report;
    EXPECT_NE(crashed.find("<interrupted by the signal>"), std::string::npos) << report;
    EXPECT_NE(crashed.find("crash_client_for_tests + 0x"), std::string::npos) << report;
    EXPECT_NE(frame_of(crashed, "main"), std::string::npos) << report;
    // The idle thread's quoted name turns up only if threads besides the crashed one are listed.
    EXPECT_NE(report.find("\"crash_test_idle\"\n"), std::string::npos) << "every thread is reported\n"
                                                                       << report;
    // Each loaded-module line ends with the module's path, so libc shows as a path ending in
    // /libc.so.6.
    EXPECT_NE(report.find("/libc.so.6\n"), std::string::npos) << report;
}

TEST_F(CrashClientTest, AFaultIsReportedWithItsAddressAndPlace) {
    const pid_t client = start_client("bad-write");
    EXPECT_EQ(wait_for(client), -SIGSEGV) << log();
    const std::vector<fs::path> reports = reports_in(folder_.path());
    ASSERT_EQ(reports.size(), 1u) << log();
    const std::string report = read_file(reports[0]);
    EXPECT_NE(report.find("Signal:         SIGSEGV (11), address not mapped\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Fault address:  0x10\n"), std::string::npos) << report;
    // The instruction address is followed on its line by module + offset. Searching from that
    // position keeps the module match on that line or after it.
    const auto instruction = report.find("Instruction:    0x");
    ASSERT_NE(instruction, std::string::npos) << report;
    EXPECT_NE(report.find("crash_client_for_tests + 0x", instruction), std::string::npos) << report;
    // The stack goes on below the handler from the faulting function itself.
    const std::string crashed = crashed_thread_section(report);
    // The frame found here must carry the interruption marker on its own line.
    const auto faulting = crashed.find("write_to_unmapped_page() + 0x");
    ASSERT_NE(faulting, std::string::npos) << report;
    EXPECT_NE(
        crashed.substr(faulting, crashed.find('\n', faulting) - faulting).find("<interrupted by the signal>"),
        std::string::npos)
        << report;
    // Frames are listed innermost first, so main, deeper in the stack, lies after the faulting
    // function in the text. npos would also pass this comparison, which is why the next check
    // exists.
    EXPECT_GT(frame_of(crashed, "main"), faulting) << report;
    EXPECT_NE(frame_of(crashed, "main"), std::string::npos) << report;
}

TEST_F(CrashClientTest, ReportsOlderThanNinetyDaysGoAtStart) {
    const auto now = fs::file_time_type::clock::now();
    // Backdated modification times put one report at 91 days old and one at 80, either side of the
    // ninety-day keep time.
    std::ofstream(folder_ / "crash-20200101-000000-pid1.txt") << "old";
    fs::last_write_time(folder_ / "crash-20200101-000000-pid1.txt", now - std::chrono::hours(24 * 91));
    std::ofstream(folder_ / "crash-20200301-000000-pid2.txt") << "recent";
    fs::last_write_time(folder_ / "crash-20200301-000000-pid2.txt", now - std::chrono::hours(24 * 80));
    const pid_t client = start_client("wait");
    // Once SIGABRT is caught, start-up has got as far as arming, and the old report is expected to
    // be gone by then.
    EXPECT_TRUE(wait_until([&] { return crash_reporting_armed(client); })) << log();
    EXPECT_FALSE(fs::exists(folder_ / "crash-20200101-000000-pid1.txt"));
    EXPECT_TRUE(fs::exists(folder_ / "crash-20200301-000000-pid2.txt"));
    ::kill(client, SIGKILL);
    EXPECT_EQ(wait_for(client), -SIGKILL);
    EXPECT_EQ(reports_in(folder_.path()).size(), 1u) << "SIGKILL cannot be caught and leaves no report";
}

TEST_F(CrashClientTest, AHandlerThatCannotStartAgainIsNotRetried) {
    // A copy of the handler in the test's folder, so that the file can be removed while the client
    // runs.
    const fs::path handler = folder_ / "handler" / "crashpad_kavel";
    fs::create_directories(handler.parent_path());
    fs::copy_file(test_paths::crash_handler, handler);
    const pid_t client =
        start_program(test_paths::crash_client, {handler.string(), folder_.path().string(), "wait"},
                      folder_ / "client.log", folder_ / "client.out");
    ASSERT_TRUE(wait_until([&] { return crash_reporting_armed(client); })) << log();
    const std::vector<pid_t> first = crash_handlers_of(client);
    ASSERT_EQ(first.size(), 1u);
    // With its file gone, the handler cannot be started again after the kill that follows.
    fs::remove(handler);
    ::kill(first[0], SIGKILL);
    // The client logs when a restart fails; the wait is for that line.
    EXPECT_TRUE(wait_until([&] { return log().find("could not be started again") != std::string::npos; }))
        << log();
    // A short pause gives any further restart attempt time to show before handlers and log lines
    // are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(crash_handlers_of(client).empty()) << "the dead handler is reaped and no other one runs";
    EXPECT_EQ(count_of(log(), "could not be started again"), 1u) << log();
    // Signal 0 sends nothing; it only tests that the client is still alive.
    EXPECT_EQ(::kill(client, 0), 0) << "the process goes on without crash reports";
    ::kill(client, SIGKILL);
    EXPECT_EQ(wait_for(client), -SIGKILL);
}

// A handler started again while the process holds files (an export's temporary file) gets none of them.
TEST_F(CrashClientTest, AHandlerStartedAgainHoldsNoneOfTheProcessFiles) {
    // The client writes "holding" to client.out once it holds the file open. Waiting for it makes
    // the restarted handler start while the file is held.
    const pid_t client = start_client("wait-holding-a-file");
    ASSERT_TRUE(wait_until([&] {
        return read_file(folder_ / "client.out").find("holding") != std::string::npos;
    })) << log();
    const std::vector<pid_t> first = crash_handlers_of(client);
    ASSERT_EQ(first.size(), 1u);
    ::kill(first[0], SIGKILL);
    // The client logs that it started the handler again; only then is the new handler looked up.
    ASSERT_TRUE(wait_until([&] { return log().find("started it again") != std::string::npos; })) << log();
    const std::vector<pid_t> second = crash_handlers_of(client);
    ASSERT_EQ(second.size(), 1u);
    std::vector<std::string> held;
    std::error_code error;
    // Each entry in /proc/<pid>/fd is a link to what a descriptor refers to. The error_code
    // overloads give no entries or an empty path instead of throwing.
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(second[0]) + "/fd", error))
        held.push_back(fs::read_symlink(entry.path(), error).string());
    // An empty list would let the loop below pass without checking anything.
    EXPECT_FALSE(held.empty()) << "the handler's descriptors could not be read";
    for (const std::string& target : held)
        EXPECT_EQ(target.find("held-open.txt"), std::string::npos) << target;
    ::kill(client, SIGKILL);
    wait_for(client);
}

TEST_F(CrashClientTest, AMissingHandlerIsAFailedStart) {
    const pid_t client = start_program(
        test_paths::crash_client, {(folder_ / "crashpad_kavel").string(), folder_.path().string(), "abort"},
        folder_ / "client.log");
    // The handler's path does not exist, so the client ends with status 3 rather than dying of the
    // abort its mode asks for.
    EXPECT_EQ(wait_for(client), 3) << log();
}

class ProgramCrashTest : public ::testing::Test {
protected:
    pid_t start_armed_program() {
        // No arguments are passed. The program's log goes to the file in the data folder, and its
        // reports go to the crashes folder under XDG_DATA_HOME.
        const pid_t program = start_program(test_paths::program, {}, data_.log());
        // The pid is returned even if arming never happens, after a failed expectation.
        EXPECT_TRUE(wait_until([&] { return crash_reporting_armed(program); })) << log();
        return program;
    }
    std::string log() const { return read_file(data_.log()); }

    ProgramDataFolder data_;
};

TEST_F(ProgramCrashTest, SIGSEGVFromOutsideLeavesOneReport) {
    const pid_t program = start_armed_program();
    ASSERT_EQ(crash_handlers_of(program).size(), 1u);
    ::kill(program, SIGSEGV);
    EXPECT_EQ(wait_for(program), -SIGSEGV) << log();
    const std::vector<fs::path> reports = reports_in(data_.crashes());
    ASSERT_EQ(reports.size(), 1u) << log();
    // Private from the first start: the program's folder, the reports' folder, the report.
    EXPECT_EQ(mode_of(data_.crashes().parent_path()), 0700u);
    EXPECT_EQ(mode_of(data_.crashes()), 0700u);
    EXPECT_EQ(mode_of(reports[0]), 0600u);
    const std::string report = read_file(reports[0]);
    EXPECT_NE(report.find("Kavel Export ESG crash report\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Version:        6.0.1\n"), std::string::npos) << report;
    // A signal from outside names its sender by process id; here that is the test's own process,
    // which sent the kill.
    EXPECT_NE(
        report.find("Signal:         SIGSEGV (11), sent by process " + std::to_string(::getpid()) + "\n"),
        std::string::npos)
        << report;
    const std::string crashed = crashed_thread_section(report);
    // Each frame line starts with a newline, two spaces and "#", so this counts the crashed
    // thread's frames: at least three.
    EXPECT_GE(count_of(crashed, "\n  #"), 3u) << report;
    EXPECT_NE(crashed.find("kavel_export_esg + 0x"), std::string::npos) << report;
    EXPECT_NE(frame_of(crashed, "main"), std::string::npos) << report;
    // Every thread's heading starts a line with "Thread ", so two or more headings mean two or
    // more threads.
    EXPECT_GE(count_of(report, "\nThread "), 2u) << "the program runs an export thread besides its own\n"
                                                 << report;
    // Qt's core library shows among the loaded modules.
    EXPECT_NE(report.find("libQt6Core.so"), std::string::npos) << report;
}

TEST_F(ProgramCrashTest, AKilledHandlerIsStartedAgainAndTheNextCrashIsReported) {
    const pid_t program = start_armed_program();
    const std::vector<pid_t> first = crash_handlers_of(program);
    ASSERT_EQ(first.size(), 1u);
    ::kill(first[0], SIGKILL);
    // The program logs that it restarted the handler; the new one is looked up only after that
    // line appears.
    EXPECT_TRUE(wait_until([&] {
        return log().find("The crash handler ended; started it again") != std::string::npos;
    })) << log();
    const std::vector<pid_t> second = crash_handlers_of(program);
    ASSERT_EQ(second.size(), 1u) << "one new handler, and the dead one reaped";
    // A different pid shows a new process, not the old one still listed.
    EXPECT_NE(second[0], first[0]);
    ::kill(program, SIGSEGV);
    EXPECT_EQ(wait_for(program), -SIGSEGV) << log();
    const std::vector<fs::path> reports = reports_in(data_.crashes());
    ASSERT_EQ(reports.size(), 1u) << log();
    EXPECT_NE(read_file(reports[0]).find("SIGSEGV"), std::string::npos);
}

// A driver call that overflows the stack of the thread it runs on (the export thread, or the fetch
// thread the statement hands it to): that thread has a signal stack of its own, so the report is made.
TEST(RunnerCrashHandler, AStackOverflowOutsideTheMainThreadIsReported) {
    ProgramDataFolder data;
    TempFolder folder;
    const fs::path config = folder / "config.json";
    fs::create_directories(folder / "out");
    // fault_connection_string builds the connection string from the options given: three columns,
    // five rows and Overflow=SQLExecute. The archive has empty settings, and the output goes to
    // the test's folder.
    write_file(config,
               R"({"Tasks": [{"primary": {"odbc_string": ")" +
                   fault_connection_string("Cols=3;Rows=5;Overflow=SQLExecute;") +
                   R"(", "server": "", "username": "", "password": "", "database": ""}, "archive": )"
                   R"({"odbc_string": "", "server": "", "username": "", "password": "", "database": ""}, )"
                   R"("Output Folder": ")" +
                   (folder / "out").string() + R"(", "Start Date": "2000-01-01"}]})");
    const pid_t runner =
        start_program(test_paths::export_runner, {"--config", config.string(), "Recent"}, folder / "log");
    // After the overflow, the runner still dies of SIGSEGV.
    EXPECT_EQ(wait_for(runner), -SIGSEGV) << read_file(folder / "log");
    const std::vector<fs::path> reports = reports_in(data.crashes());
    ASSERT_EQ(reports.size(), 1u) << read_file(folder / "log");
    const std::string report = read_file(reports[0]);
    const std::string crashed = crashed_thread_section(report);
    // The overflowing function is named among the crashed thread's frames.
    EXPECT_NE(crashed.find("overflow_the_stack"), std::string::npos) << report;
    // The heading of the crashed thread is the last "\nThread " before the "(crashed)" marker.
    const std::size_t crashed_line = report.rfind("\nThread ", report.find("(crashed)\n"));
    ASSERT_NE(crashed_line, std::string::npos) << report;
    // Compares "\nThread " (8 characters), the runner's pid and a space; for pid 4321 that is 8 +
    // 4 + 1 = 13 characters. On Linux the main thread's id equals the process id, so a match would
    // mean the main thread crashed.
    EXPECT_NE(report.compare(crashed_line, 8 + std::to_string(runner).size() + 1,
                             "\nThread " + std::to_string(runner) + " "),
              0)
        << "the main thread is not the one that overflowed\n"
        << report;
}

// A service manager stops a service by sending SIGTERM to each of its processes, the handler too:
// the handler stays until its program has ended, and is not started again on the way out.
TEST(RunnerCrashHandler, StoppedAsAServiceIsStoppedTheHandlerEndsWithTheRunner) {
    ProgramDataFolder data;
    TempFolder folder;
    const fs::path config = folder / "config.json";
    write_file(config,
               R"({"Tasks": [{"primary": {"odbc_string": "DSN=nowhere", "server": "", "username": "",)"
               R"( "password": "", "database": ""}, "archive": {"odbc_string": "", "server": "",)"
               R"( "username": "", "password": "", "database": ""}, "Output Folder": "/tmp",)"
               R"( "Start Date": "2000-01-01"}]})");
    const pid_t runner =
        start_program(test_paths::export_runner, {"--schedule", "--config", config.string()}, folder / "log");
    // The log line "running on schedule" shows the runner has started, with its handler, and stays
    // up.
    ASSERT_TRUE(wait_until([&] {
        return read_file(folder / "log").find("running on schedule") != std::string::npos;
    })) << read_file(folder / "log");
    const std::vector<pid_t> handlers = crash_handlers_of(runner);
    ASSERT_EQ(handlers.size(), 1u);
    ::kill(handlers[0], SIGTERM);
    ::kill(runner, SIGTERM);
    // The handler is sent SIGTERM first, then the runner, as a service manager sends it to each
    // process. The runner must still exit with status 0.
    EXPECT_EQ(wait_for(runner), 0) << read_file(folder / "log");
    // The state letter comes two characters after the last ")", which closes the command name even
    // if the name holds one. "Z" means ended but not reaped and counts as not running, as does a
    // stat that reads empty.
    const auto running = [](pid_t pid) {
        const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t state = stat.rfind(')');
        return state != std::string::npos && state + 2 < stat.size() && stat[state + 2] != 'Z';
    };
    EXPECT_TRUE(wait_until([&] { return !running(handlers[0]); })) << "the handler outlived its program";
    const std::string log = read_file(folder / "log");
    // Neither a restart of the handler nor a "Broken pipe" error may show in the log on the way
    // out.
    EXPECT_EQ(log.find("started it again"), std::string::npos) << log;
    EXPECT_EQ(log.find("Broken pipe"), std::string::npos) << log;
}

TEST(RunnerCrashHandler, WithoutTheHandlerBesideItTheRunnerWarnsOnStandardError) {
    TempFolder folder;
    // Copied alone into an empty folder, so no handler lies beside it; the owner execute bit is
    // added to the copy.
    fs::copy_file(test_paths::export_runner, folder / "kavel_export_esg_run");
    fs::permissions(folder / "kavel_export_esg_run", fs::perms::owner_exec, fs::perm_options::add);
    const pid_t runner =
        start_program((folder / "kavel_export_esg_run").string(),
                      {"--config", (folder / "missing.json").string(), "All"}, folder / "log");
    // The missing configuration still ends the run with status 2, and the log shows both the
    // warning and that error.
    EXPECT_EQ(wait_for(runner), 2);
    const std::string log = read_file(folder / "log");
    EXPECT_NE(log.find("kavel_export_esg_run: Please report to BRENN: Crashpad did not init\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("the configuration file does not exist"), std::string::npos) << log;
}

TEST(RunnerCrashHandler, TheRunnerStartsTheHandlerBesideIt) {
    ProgramDataFolder data;
    TempFolder folder;
    const pid_t runner = start_program(
        test_paths::export_runner, {"--config", (folder / "missing.json").string(), "All"}, folder / "log");
    EXPECT_EQ(wait_for(runner), 2);
    // No warning in the log shows that the handler was found and started.
    EXPECT_EQ(read_file(folder / "log").find("Crashpad did not init"), std::string::npos)
        << read_file(folder / "log");
    // A first run with --config makes the program's folders private too.
    EXPECT_EQ(mode_of(data.crashes().parent_path()), 0700u);
    EXPECT_EQ(mode_of(data.crashes()), 0700u);
}

} // namespace
