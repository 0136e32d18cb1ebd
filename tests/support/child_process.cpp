/*
 * Helpers for tests that run other programs. start_program spawns one with stderr, and stdout too
 * unless out is given, appended to a log file. wait_for and exit_status_within reap a child and
 * fold its exit code and killing signal into one int, with the signal negated. children_named
 * finds a parent's children by name through /proc, and wait_until polls a condition until a time
 * limit.
 */
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

#include <thread>

// The whole process environment, passed to posix_spawn so children inherit variables set just
// before the call.
extern char** environ;

pid_t start_program(const std::string& program, const std::vector<std::string>& arguments,
                    const std::filesystem::path& log, const std::filesystem::path& out) {
    std::vector<std::string> all = {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Appends rather than truncates, so runs sharing one log keep each other's output.
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Without out, stdout joins the log: dup2 onto fd 1 runs after the open above, because file
    // actions run in order.
    if (out.empty())
        posix_spawn_file_actions_adddup2(&actions, 2, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = 0;
    // argv[0] is taken as a path, with no PATH search; on failure pid stays 0.
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int wait_for(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // For example, a child killed by SIGKILL gives -9.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

std::vector<pid_t> children_named(pid_t parent, const std::string& name) {
    std::vector<pid_t> children;
    std::error_code error;
    // Entries that are not processes have no stat file and give empty text, which the check below
    // skips.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream file(entry.path() / "stat");
        std::stringstream text;
        text << file.rdbuf();
        const std::string stat = text.str();
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const auto open = stat.find('(');
        const auto close = stat.rfind(')');
        // Skips text that lacks parentheses or ends before the fields that follow ") ".
        if (open == std::string::npos || close == std::string::npos || close + 2 > stat.size())
            continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent_of_entry = 0;
        // The state letter comes first, then the parent's PID.
        rest >> state >> parent_of_entry;
        if (parent_of_entry == parent && stat.substr(open + 1, close - open - 1) == name)
            children.push_back(static_cast<pid_t>(std::stoi(stat.substr(0, open))));
    }
    return children;
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                std::chrono::milliseconds step) {
    // Checks once more after the limit, so a condition that turns true during the last sleep still
    // counts.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(step);
    }
    return condition();
}

std::optional<int> exit_status_within(pid_t pid, std::chrono::milliseconds limit) {
    std::optional<int> status;
    wait_until(
        [&] {
            int raw = 0;
            // With WNOHANG a running child gives 0 and is polled again; once it is reaped its
            // status is kept. If it is still running at the limit, the result is empty and the
            // child is not reaped.
            if (waitpid(pid, &raw, WNOHANG) != pid)
                return false;
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
            return true;
        },
        limit, std::chrono::milliseconds(20));
    return status;
}
