#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

// Starts a program of the build with its standard error appended to log; standard output goes
// there too, unless out names another file.
pid_t start_program(const std::string& program, const std::vector<std::string>& arguments,
                    const std::filesystem::path& log, const std::filesystem::path& out = {});

// The exit status, or minus the number of the signal that ended the process.
int wait_for(pid_t pid);
