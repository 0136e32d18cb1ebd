/*
 * Wraps std::filesystem calls with retries and builds copy and move helpers on them. with_retries
 * reruns an operation that throws filesystem_error every 100 ms until the accumulated wait reaches
 * a limit, and logs any run that needed retries or failed. The size and time queries turn
 * missing-file errors into an empty result, so only other errors are retried. safe_copy writes
 * through an OpenTemp_NativeFile beside the target and commits it, and safe_move falls back to it
 * when a rename fails.
 */
#include "utils1/files/file_operations.h"

#include "utils1/errors/error_log.h"
#include "utils1/files/open_temp.h"
#include "utils1/files/path_validation.h"

#include <QString>

#include <chrono>
#include <thread>

namespace utils {

namespace testing_hooks {
// Empty unless a test sets it; rename_same_folder calls it inside each retried attempt.
std::function<void(const std::filesystem::path&, const std::filesystem::path&)> before_rename;
} // namespace testing_hooks

namespace {

constexpr std::int64_t retry_step_ms = 100;

QString path_text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Builds, for example, "Failure after 20 (2000 ms) -- FileExistsSize -- /a/b"; the second path is
// appended only for two-path operations such as a rename.
void log_retries(bool success, int retries, std::int64_t waited_ms, const char* label,
                 const std::filesystem::path& first, const std::filesystem::path* second) {
    QString line = QStringLiteral("%1 after %2 (%3 ms) -- %4 -- %5")
                       .arg(success ? QStringLiteral("Success") : QStringLiteral("Failure"))
                       .arg(retries)
                       .arg(waited_ms)
                       .arg(QString::fromLatin1(label), path_text(first));
    if (second != nullptr)
        line += QStringLiteral(" -- ") + path_text(*second);
    append_error_log(line);
}

// Runs the operation until it succeeds or the waiting between attempts exceeds the limit.
template <typename Operation>
auto with_retries(const char* label, const std::filesystem::path& first, const std::filesystem::path* second,
                  std::int64_t limit_ms, Operation operation) {
    // Only filesystem_error is retried; other exceptions pass straight out. The limit is checked
    // before sleeping, so 2000 ms allows 21 attempts at waits of 0 to 2000, and the final failure
    // is logged with 20 retries and rethrown. A limit of 0 still logs its single failure.
    int retries = 0;
    std::int64_t waited_ms = 0;
    for (;;) {
        try {
            auto result = operation();
            if (retries > 0)
                log_retries(true, retries, waited_ms, label, first, second);
            return result;
        } catch (const std::filesystem::filesystem_error&) {
            if (waited_ms >= limit_ms) {
                log_retries(false, retries, waited_ms, label, first, second);
                throw;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(retry_step_ms));
        waited_ms += retry_step_ms;
        ++retries;
    }
}

// Error codes taken to mean the file is not there, such as a path component that is a plain file
// (not_a_directory).
bool means_missing(const std::error_code& error) {
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
           error == std::errc::filename_too_long || error == std::errc::invalid_argument;
}

} // namespace

void rename_same_folder(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::int64_t limit_ms) {
    validate_path(from);
    validate_path(to);
    with_retries("rename_same_folder", from, &to, limit_ms, [&] {
        if (testing_hooks::before_rename)
            testing_hooks::before_rename(from, to);
        std::filesystem::rename(from, to);
        return true;
    });
}

std::optional<std::uintmax_t> FileExistsSize(const std::filesystem::path& path, std::int64_t limit_ms) {
    validate_path(path);
    return with_retries("FileExistsSize", path, nullptr, limit_ms, [&]() -> std::optional<std::uintmax_t> {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (!error)
            return size;
        if (means_missing(error))
            return std::nullopt;
        throw std::filesystem::filesystem_error("file_size", path, error);
    });
}

std::optional<FileTimePoint> FileExistsTime(const std::filesystem::path& path, std::int64_t limit_ms) {
    validate_path(path);
    return with_retries("FileExistsTime", path, nullptr, limit_ms, [&]() -> std::optional<FileTimePoint> {
        std::error_code error;
        const FileTimePoint time = std::filesystem::last_write_time(path, error);
        if (!error)
            return time;
        if (means_missing(error))
            return std::nullopt;
        throw std::filesystem::filesystem_error("last_write_time", path, error);
    });
}

// Has its own loop rather than using with_retries. A failure is retried only while exists confirms
// the file is there or cannot tell; a file known to be missing fails at once with no log line.
FileTimePoint FileTime(const std::filesystem::path& path, std::int64_t limit_ms) {
    validate_path(path);
    int retries = 0;
    std::int64_t waited_ms = 0;
    for (;;) {
        std::error_code error;
        const FileTimePoint time = std::filesystem::last_write_time(path, error);
        if (!error) {
            if (retries > 0)
                log_retries(true, retries, waited_ms, "FileTime", path, nullptr);
            return time;
        }
        std::error_code exists_error;
        if (!std::filesystem::exists(path, exists_error) && !exists_error)
            throw std::filesystem::filesystem_error("last_write_time", path, error);
        if (waited_ms >= limit_ms) {
            log_retries(false, retries, waited_ms, "FileTime", path, nullptr);
            throw std::filesystem::filesystem_error("last_write_time", path, error);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(retry_step_ms));
        waited_ms += retry_step_ms;
        ++retries;
    }
}

bool file_meta_equivalent(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto size_a = FileExistsSize(a);
    const auto size_b = FileExistsSize(b);
    // Both missing counts as equal, so safe_copy and safe_move between two absent paths do
    // nothing.
    if (!size_a && !size_b)
        return true;
    if (!size_a || !size_b || *size_a != *size_b)
        return false;
    // The sizes match at this point, so the times decide: two 10-byte files written at different
    // moments differ.
    return FileExistsTime(a) == FileExistsTime(b);
}

void restrict_to_owner(const std::filesystem::path& path) {
    using std::filesystem::perms;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error)
        throw std::filesystem::filesystem_error("status", path, error);
    const perms owner_only =
        std::filesystem::is_directory(status) ? perms::owner_all : perms::owner_read | perms::owner_write;
    // perms::mask keeps every permission bit, including setuid, setgid and sticky. So 0644 becomes
    // 0600 and a 04600 file is rewritten too, while an exact match is left alone.
    if ((status.permissions() & perms::mask) == owner_only)
        return;
    std::filesystem::permissions(path, owner_only, std::filesystem::perm_options::replace, error);
    if (error)
        throw std::filesystem::filesystem_error("permissions", path, error);
}

void create_private_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::filesystem::filesystem_error("create_directories", folder, error);
    // Only the last folder is narrowed; parents that create_directories made keep their default
    // modes.
    restrict_to_owner(folder);
}

void safe_copy(const std::filesystem::path& from, const std::filesystem::path& to, FileAccess access) {
    validate_path(from);
    validate_path(to);
    if (file_meta_equivalent(from, to))
        return;
    OpenTemp_NativeFile temporary(to, "kavel", access);
    // Closed first because copy_file writes through the path; overwrite_existing is needed because
    // the temporary already exists, empty.
    temporary.close();
    std::filesystem::copy_file(from, temporary.temporary_path(),
                               std::filesystem::copy_options::overwrite_existing);
    // The copy takes the mode of its source.
    if (access == FileAccess::OwnerOnly)
        restrict_to_owner(temporary.temporary_path());
    std::error_code ignored;
    // The source time is carried over so file_meta_equivalent later sees both files as equal;
    // failing to read or set it is ignored.
    const FileTimePoint source_time = std::filesystem::last_write_time(from, ignored);
    if (!ignored)
        std::filesystem::last_write_time(temporary.temporary_path(), source_time, ignored);
    // If anything above threw, the temporary's destructor deletes it and the target stays as it
    // was.
    temporary.commit();
}

void safe_move(const std::filesystem::path& from, const std::filesystem::path& to) {
    validate_path(from);
    validate_path(to);
    if (file_meta_equivalent(from, to))
        return;
    try {
        std::filesystem::rename(from, to);
        return;
    } catch (const std::filesystem::filesystem_error&) {
        // Another volume or a locked target: fall back to copying.
    }
    // Here the target has already been replaced, yet a failed removal of the source is still
    // thrown.
    safe_copy(from, to);
    std::error_code error;
    std::filesystem::remove(from, error);
    if (error)
        throw std::filesystem::filesystem_error("remove", from, error);
}

} // namespace utils
