#pragma once

#include <filesystem>

namespace utils {

// Refuses paths that Windows file systems cannot hold, before anything touches the disk, so that
// a configuration made on one system fails the same way everywhere. Throws std::runtime_error.
void validate_path(const std::filesystem::path& path);

} // namespace utils
