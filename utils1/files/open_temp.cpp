/*
 * Writes files through a temporary beside the target, which replaces the target by rename only on
 * commit. Each temporary is named "~$<target name>.<6 random hex digits>.<prefix>.tmp". It is made
 * with exclusive creation and registered in a process-wide set, so the base destructor or
 * remove_armed_temporaries can delete it if no commit happens. OpenTemp_fstream and
 * OpenTemp_NativeFile differ only in the stream they write through: both prepare the folder,
 * create the file, arm it and then apply the access mode.
 */
#include "utils1/files/open_temp.h"

#include "utils1/files/auto_backup.h"
#include "utils1/files/file_operations.h"
#include "utils1/files/path_validation.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <stdexcept>

namespace utils {

namespace testing_hooks {
// Empty unless a test sets them: the first sees each temporary path before it is created, the
// second each target after a commit.
std::function<void(const std::filesystem::path&)> before_temporary_open;
std::function<void(const std::filesystem::path&)> after_commit;
} // namespace testing_hooks

namespace {

// A fresh temporary name beside target that nothing uses yet.
std::filesystem::path unused_temporary_path(const std::filesystem::path& target, const std::string& prefix) {
    std::filesystem::path temporary;
    // Draws new random names until one is free; another process may still take it before the
    // exclusive open, which the callers retry.
    do {
        temporary = temporary_path_for(target, prefix);
    } while (std::filesystem::exists(temporary));
    if (testing_hooks::before_temporary_open)
        testing_hooks::before_temporary_open(temporary);
    return temporary;
}

// Characters shared by the target's name and the prefix: with prefix "kavel" (5 bytes) the target
// name keeps at most 232 characters, and a prefix this long or longer leaves it none.
constexpr std::size_t temporary_name_budget = 237;

std::string random_hex_digits() {
    static const bool initialised = sodium_init() >= 0;
    if (!initialised)
        throw std::runtime_error("Could not initialise the random source");
    unsigned char bytes[3];
    randombytes_buf(bytes, sizeof(bytes));
    char text[7];
    // Three random bytes give six lowercase hex digits, the part remove_stale_temporaries checks
    // for.
    std::snprintf(text, sizeof(text), "%02x%02x%02x", bytes[0], bytes[1], bytes[2]);
    return text;
}

// Counts characters, not bytes, so that a UTF-8 name is never cut inside a character.
std::string shortened_name(const std::string& name, std::size_t max_characters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" is two bytes
        // but one character. The name is cut just before the character that would pass the limit.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) {
            if (characters == max_characters)
                return name.substr(0, i);
            ++characters;
        }
    }
    return name;
}

} // namespace

std::filesystem::path temporary_path_for(const std::filesystem::path& target, const std::string& prefix) {
    const std::size_t budget =
        prefix.size() < temporary_name_budget ? temporary_name_budget - prefix.size() : 0;
    const std::string name = "~$" + shortened_name(target.filename().string(), budget) + "." +
                             random_hex_digits() + "." + prefix + ".tmp";
    return target.parent_path() / name;
}

void remove_stale_temporaries(const std::filesystem::path& target, const std::string& prefix,
                              std::chrono::seconds max_age) {
    const std::size_t budget =
        prefix.size() < temporary_name_budget ? temporary_name_budget - prefix.size() : 0;
    // Built exactly as in temporary_path_for, so only names it could have produced match.
    const std::string head = "~$" + shortened_name(target.filename().string(), budget) + ".";
    const std::string tail = "." + prefix + ".tmp";
    const auto is_ours = [&](const std::string& name) {
        if (name.size() != head.size() + 6 + tail.size() || !name.starts_with(head) || !name.ends_with(tail))
            return false;
        return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(head.size()),
                           name.begin() + static_cast<std::ptrdiff_t>(head.size() + 6),
                           [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    };
    std::error_code error;
    const auto cut_off = std::filesystem::file_time_type::clock::now() - max_age;
    // An error opening or advancing through the folder ends the scan quietly; an entry whose time
    // cannot be read is kept.
    for (std::filesystem::directory_iterator entry(target.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        if (!is_ours(entry->path().filename().string()))
            continue;
        std::error_code ignored;
        const auto time = std::filesystem::last_write_time(entry->path(), ignored);
        // Only files last written before now minus max_age are removed.
        if (!ignored && time < cut_off)
            std::filesystem::remove(entry->path(), ignored);
    }
}

namespace {

// Every temporary file a writer holds, for a process that must end before its writers do.
struct ArmedTemporaries {
    std::mutex lock;
    std::set<std::filesystem::path> paths;
};

ArmedTemporaries& armed_temporaries() {
    // Allocated and never deleted, so the set stays usable however late end_process_now or a
    // destructor reaches it.
    static auto* armed = new ArmedTemporaries;
    return *armed;
}

void forget_armed(const std::filesystem::path& path) noexcept {
    ArmedTemporaries& armed = armed_temporaries();
    std::lock_guard guard(armed.lock);
    armed.paths.erase(path);
}

} // namespace

// Deletes every registered temporary without closing any handle; the files being replaced are
// never touched here.
void remove_armed_temporaries() noexcept {
    ArmedTemporaries& armed = armed_temporaries();
    std::lock_guard guard(armed.lock);
    for (const std::filesystem::path& path : armed.paths) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    armed.paths.clear();
}

OpenTemp_base::OpenTemp_base(std::filesystem::path target) : target_(std::move(target)) {}

OpenTemp_base::~OpenTemp_base() {
    // armed_ is set only between arm and a successful commit, so reaching here armed means the
    // write was abandoned.
    if (armed_) {
        // Through the folder it was made in, wherever that folder is now.
        if (folder_fd_ < 0 || ::unlinkat(folder_fd_, armed_->filename().c_str(), 0) != 0) {
            std::error_code ignored;
            std::filesystem::remove(*armed_, ignored);
        }
        forget_armed(*armed_);
    }
    if (folder_fd_ >= 0)
        ::close(folder_fd_);
}

// Creates the missing folders that lead to the target; unlike create_private_folder, it sets no
// mode on them.
void OpenTemp_base::prepare_folder() {
    validate_path(target_);
    const std::filesystem::path folder = target_.parent_path();
    if (folder.empty() || std::filesystem::exists(folder))
        return;
    // Named like every other file-system operation, not in the library's own words.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::filesystem::filesystem_error("create_directories", folder, error);
}

void OpenTemp_base::apply_access(FileAccess access) {
    if (access == FileAccess::OwnerOnly)
        restrict_to_owner(temporary_);
}

void OpenTemp_base::arm(std::filesystem::path temporary) {
    {
        ArmedTemporaries& armed = armed_temporaries();
        std::lock_guard guard(armed.lock);
        // Registered before anything else, so a forced exit from here on deletes it.
        armed.paths.insert(temporary);
    }
    const std::filesystem::path folder = temporary.parent_path().empty() ? "." : temporary.parent_path();
    // O_PATH opens the folder only for unlinkat; if it fails, folder_fd_ is -1 and the destructor
    // removes the file by path.
    folder_fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    temporary_ = temporary;
    armed_ = std::move(temporary);
}

void OpenTemp_base::commit() {
    commit_impl(nullptr);
}

void OpenTemp_base::commit_with_backup(const std::filesystem::path& backup_root) {
    commit_impl(&backup_root);
}

void OpenTemp_base::commit_impl(const std::filesystem::path* backup_root) {
    if (!armed_)
        return;
    close();
    if (backup_root != nullptr && FileExistsSize(target_))
        auto_backup(*backup_root, target_);
    // Renamed before leaving the armed set: if the rename throws, armed_ still holds the temporary
    // and the destructor deletes it.
    rename_same_folder(temporary_, target_);
    forget_armed(*armed_);
    armed_.reset();
    if (folder_fd_ >= 0) {
        ::close(folder_fd_);
        folder_fd_ = -1;
    }
    if (testing_hooks::after_commit)
        testing_hooks::after_commit(target_);
}

OpenTemp_fstream::OpenTemp_fstream(const std::filesystem::path& target, const std::string& prefix,
                                   FileAccess access)
    : OpenTemp_base(target) {
    prepare_folder();
    // Up to six attempts, repeated only when the name was taken (EEXIST) before the exclusive
    // open; a stream that cannot open the created file ends the loop at once.
    for (int attempt = 1;; ++attempt) {
        const std::filesystem::path temporary = unused_temporary_path(target, prefix);
        // Made here and now: never a file or a link that someone put in its place first.
        const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              access == FileAccess::OwnerOnly ? 0600 : 0666);
        int error = errno;
        if (fd >= 0) {
            // The stream opens the file just made through its descriptor, not by a name that may
            // lead elsewhere by now.
            stream_.open("/proc/self/fd/" + std::to_string(fd),
                         std::ios::in | std::ios::out | std::ios::binary);
            error = errno;
            ::close(fd);
            // The stream keeps its own descriptor, so the one from open is closed either way.
            if (stream_.is_open()) {
                arm(temporary);
                break;
            }
            ::unlink(temporary.c_str());
        }
        if (attempt == 6 || fd >= 0 || error != EEXIST)
            throw std::filesystem::filesystem_error(
                QCoreApplication::translate("utils", "Could not create file").toStdString(), temporary,
                std::error_code(error, std::generic_category()));
    }
    // Applied after creation, so the result is exactly 0600 whatever the umask made of the
    // requested mode.
    apply_access(access);
    stream_.exceptions(std::ios::badbit | std::ios::failbit);
}

OpenTemp_fstream::~OpenTemp_fstream() {
    try {
        if (stream_.is_open()) {
            stream_.exceptions(std::ios::goodbit);
            stream_.close();
        }
    } catch (...) {
        // Nothing to report: the temporary file is deleted by the base.
    }
}

void OpenTemp_fstream::write(const char* data, std::size_t length) {
    stream_.write(data, static_cast<std::streamsize>(length));
}

// Exceptions are switched off so that a failed close is reported here with errno, not as
// ios_base::failure.
void OpenTemp_fstream::close() {
    if (!stream_.is_open())
        return;
    stream_.exceptions(std::ios::goodbit);
    stream_.close();
    if (stream_.fail()) {
        const int error = errno;
        throw std::filesystem::filesystem_error(
            QCoreApplication::translate("utils", "Unable to close file stream").toStdString(),
            temporary_path(), std::error_code(error, std::generic_category()));
    }
}

OpenTemp_NativeFile::OpenTemp_NativeFile(const std::filesystem::path& target, const std::string& prefix,
                                         FileAccess access)
    : OpenTemp_base(target) {
    prepare_folder();
    // Any filesystem_error in an attempt, including one from the test hook, earns another try, up
    // to six.
    for (int attempt = 1;; ++attempt) {
        try {
            const std::filesystem::path temporary = unused_temporary_path(target, prefix);
            file_.open(temporary, OpenNativeFile::CreateNew,
                       QCoreApplication::translate("utils", "Unable to create temporary file").toStdString());
            arm(temporary);
            break;
        } catch (const std::filesystem::filesystem_error&) {
            if (attempt == 6)
                throw;
        }
    }
    apply_access(access);
}

OpenTemp_NativeFile::~OpenTemp_NativeFile() {
    try {
        if (file_.is_open())
            file_.close();
    } catch (...) {
        // The temporary file is deleted by the base; a close error changes nothing about that.
    }
}

void OpenTemp_NativeFile::write(const char* data, std::size_t length) {
    file_.write(data, length);
}

// Does nothing when already closed, so commit may follow an explicit close, as safe_copy does.
void OpenTemp_NativeFile::close() {
    if (file_.is_open())
        file_.close();
}

} // namespace utils
