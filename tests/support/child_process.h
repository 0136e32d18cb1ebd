#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// Starts a program of the build with its standard error appended to log; standard output goes
// there too, unless out names another file.
pid_t start_program(const std::string& program, const std::vector<std::string>& arguments,
                    const std::filesystem::path& log, const std::filesystem::path& out = {});

// The processes whose parent is parent and whose name (as the kernel shows it) is name.
std::vector<pid_t> children_named(pid_t parent, const std::string& name);

// The exit status, or minus the number of the signal that ended the process.
int wait_for(pid_t pid);

// The exit status (as wait_for gives it) once the process has ended within limit; nothing when it
// is still running, which it then still is: the caller kills it.
std::optional<int> exit_status_within(pid_t pid, std::chrono::milliseconds limit);

// Polls condition until it holds or the limit passes; the condition's last answer.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                std::chrono::milliseconds step = std::chrono::milliseconds(5));
