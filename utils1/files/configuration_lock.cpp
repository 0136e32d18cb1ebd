/*
 * Lets one process at a time run a configuration file's schedule by holding an exclusive flock on
 * a lock file named after a hash of the file's canonical path. acquire creates the lock folder,
 * opens and locks that file, writes the holder text into it and keeps the descriptor in fd_.
 * Closing that descriptor in the destructor releases the lock. A process that finds the lock taken
 * reads the holder's text instead. Tests may swap the folder under a mutex.
 */
#include "utils1/files/configuration_lock.h"

#include "utils1/json/json_settings.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

namespace utils {

namespace {

// Guards test_folder, which set_folder_for_tests may change while acquire reads it through
// lock_folder.
std::mutex folder_mutex;
std::filesystem::path test_folder;

std::filesystem::path lock_folder() {
    const std::lock_guard lock(folder_mutex);
    if (!test_folder.empty())
        return test_folder;
    return json::settings_folder() / "locks";
}

// Resolves what exists of the path and keeps the rest as written; if that fails, the plain
// absolute path is used so a lock name can still be made.
std::filesystem::path canonical_form(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path path =
        std::filesystem::weakly_canonical(std::filesystem::absolute(file, error), error);
    return error ? std::filesystem::absolute(file, error) : path;
}

// The path itself would be too long for a file name and may hold any character: a hash of it.
std::string lock_name(const std::filesystem::path& canonical_file) {
    const std::string text = canonical_file.string();
    std::array<unsigned char, 16> hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), nullptr, 0);
    static const char digits[] = "0123456789abcdef";
    std::string name = "config-";
    // Two lowercase hex digits per byte, high half first: 0xA7 gives "a7", so the name holds 32
    // digits.
    for (const unsigned char byte : hash) {
        name += digits[byte >> 4];
        name += digits[byte & 0xf];
    }
    return name + ".lock";
}

std::string read_holder(int fd) {
    std::string text(512, '\0');
    const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0'))
        text.pop_back();
    return text.empty() ? std::string("another process") : text;
}

} // namespace

void ConfigurationLock::set_folder_for_tests(const std::filesystem::path& folder) {
    const std::lock_guard lock(folder_mutex);
    test_folder = folder;
}

ConfigurationLock::ConfigurationLock(const std::filesystem::path& config_file, std::string holder)
    : canonical_file_(canonical_form(config_file)), holder_(std::move(holder)) {}

ConfigurationLock::~ConfigurationLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool ConfigurationLock::acquire() {
    if (fd_ >= 0)
        return true;
    const std::filesystem::path folder = lock_folder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    ::chmod(folder.c_str(), 0700);
    lock_file_ = folder / lock_name(canonical_file_);
    const int fd = ::open(lock_file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        problem_ = "cannot keep a lock in " + folder.string() + ": " + std::strerror(errno);
        return true;
    }
    // LOCK_NB makes a taken lock fail at once with EWOULDBLOCK, which is reported as false; any
    // other failure lets the schedule run with problem_ set.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        if (cause == EWOULDBLOCK) {
            holder_found_ = read_holder(fd);
            ::close(fd);
            return false;
        }
        problem_ = "cannot lock " + lock_file_.string() + ": " + std::strerror(cause);
        ::close(fd);
        return true;
    }
    const std::string text = holder_ + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        problem_ = "cannot name this process in " + lock_file_.string() + ": " + std::strerror(errno);
    fd_ = fd;
    return true;
}

} // namespace utils
