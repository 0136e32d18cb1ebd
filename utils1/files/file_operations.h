#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace utils {

using FileTimePoint = std::filesystem::file_time_type;

// Who may read a file that a writer creates. Settings hold stored passwords, whose protection does
// not survive a reader who has the file and the program: those files are the owner's alone.
enum class FileAccess { Default, OwnerOnly };

// Narrows a file to 0600, or a folder to 0700, when it is wider.
void restrict_to_owner(const std::filesystem::path& path);
// Creates the folder (and what leads to it) if missing, and makes the folder itself private (0700):
// the program's folders hold passwords and crash reports from the first start on.
void create_private_folder(const std::filesystem::path& folder);

// Network folders and virus scanners make single file operations fail now and then, so these
// retry every 100 ms within a time limit. An operation that needed retries is written to the
// error log, whether it succeeded in the end or not.

// Renames within one folder, replacing an existing target.
void rename_same_folder(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::int64_t limit_ms = 5000);

// Empty when the file does not exist.
std::optional<std::uintmax_t> FileExistsSize(const std::filesystem::path& path, std::int64_t limit_ms = 2000);
std::optional<FileTimePoint> FileExistsTime(const std::filesystem::path& path, std::int64_t limit_ms = 2000);
// A missing file fails at once; an existing one is retried.
FileTimePoint FileTime(const std::filesystem::path& path, std::int64_t limit_ms = 2000);

// Both missing, or both present with equal size and last-write time.
bool file_meta_equivalent(const std::filesystem::path& a, const std::filesystem::path& b);

// Copies through a temporary file beside the target, which then replaces it whole.
void safe_copy(const std::filesystem::path& from, const std::filesystem::path& to,
               FileAccess access = FileAccess::Default);
// Renames; if that fails, copies safely and deletes the source.
void safe_move(const std::filesystem::path& from, const std::filesystem::path& to);

namespace testing_hooks {
// Called before each rename attempt; a test may throw a file-system error from it.
extern std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)> before_rename;
} // namespace testing_hooks

} // namespace utils
