#pragma once

#include <filesystem>
#include <string>

// A configuration file of one task over a sample database, written as the program would read it;
// extra_members are further top-level members ("key": value, ...), if any.
void write_single_task_config(const std::filesystem::path& file, const std::filesystem::path& database,
                              const std::filesystem::path& output, const std::string& extra_members = {});
