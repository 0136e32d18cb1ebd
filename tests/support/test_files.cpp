/*
 * Whole-file helpers in binary mode, so line ends pass through unchanged both ways.
 */
#include "tests/support/test_files.h"

#include <fstream>
#include <sstream>

// A file that cannot be opened yields an empty string.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
    // The file is truncated, so its old content is replaced, not extended.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    // directory_iterator throws on a missing folder, hence the check.
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}
