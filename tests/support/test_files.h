#pragma once

#include <filesystem>
#include <set>
#include <string>

// Whole-file reads and writes for checking what the program put on disk.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);
// The names of the entries of a folder; empty when it does not exist.
std::set<std::string> names_in(const std::filesystem::path& folder);
