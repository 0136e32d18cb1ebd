#pragma once

#include <filesystem>
#include <string>

namespace utils {

// One schedule per configuration file: two processes keeping the same tasks would run every export
// twice against the database and write over each other's files. The lock is named after the file's
// canonical path, so that every way of naming the file meets the same lock, and is held by an open
// descriptor: a process that dies, however, leaves nothing behind that counts. Schedules on
// different files run side by side.
class ConfigurationLock {
public:
    // holder is how this process names itself to one that finds the lock taken.
    ConfigurationLock(const std::filesystem::path& config_file, std::string holder);
    ~ConfigurationLock();
    ConfigurationLock(const ConfigurationLock&) = delete;
    ConfigurationLock& operator=(const ConfigurationLock&) = delete;

    // True when this process holds the lock now, or when no lock can be kept here (a folder that
    // cannot be written: the schedule runs rather than not at all); false when another process
    // holds it, which holder_found() then names.
    bool acquire();
    const std::string& holder_found() const { return holder_found_; }
    // The configuration file as the lock knows it.
    const std::filesystem::path& canonical_file() const { return canonical_file_; }
    // A problem that kept the lock from being taken, for a warning; empty when there was none.
    const std::string& problem() const { return problem_; }

    // The folder the locks are kept in; tests point it elsewhere. Empty restores the default.
    static void set_folder_for_tests(const std::filesystem::path& folder);

private:
    std::filesystem::path canonical_file_;
    std::filesystem::path lock_file_;
    std::string holder_;
    std::string holder_found_;
    std::string problem_;
    int fd_ = -1;
};

} // namespace utils
