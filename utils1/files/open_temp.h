#pragma once

#include "utils1/files/file_operations.h"
#include "utils1/files/open_native_file.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace utils {

// The name of a fresh temporary file beside target: "~$" + the target's name shortened so the
// whole stays short + "." + six random hexadecimal digits + "." + prefix + ".tmp".
std::filesystem::path temporary_path_for(const std::filesystem::path& target, const std::string& prefix);

// Deletes the temporary files of target with this prefix that a killed writer left behind, when they
// are older than max_age (a younger one may belong to a writer still at work). Best effort: a file
// that cannot be looked at or removed stays.
void remove_stale_temporaries(const std::filesystem::path& target, const std::string& prefix,
                              std::chrono::seconds max_age);

// Deletes the temporary file of every writer not yet committed or destroyed: for a process that must
// end at once while a writer is still at work on another thread.
void remove_armed_temporaries() noexcept;

// Writes a file that another program may read at any moment: everything goes into a temporary file
// beside the target, and only commit() puts it in the target's place with one rename. A writer
// destroyed before commit deletes its temporary file and leaves the target untouched.
class OpenTemp_base {
public:
    virtual ~OpenTemp_base();
    OpenTemp_base(const OpenTemp_base&) = delete;
    OpenTemp_base& operator=(const OpenTemp_base&) = delete;

    virtual void write(const char* data, std::size_t length) = 0;
    virtual void close() = 0;

    void commit();
    // Keeps the previous target in the automatic backups below backup_root before replacing it.
    void commit_with_backup(const std::filesystem::path& backup_root);

    const std::filesystem::path& target_path() const { return target_; }
    const std::filesystem::path& temporary_path() const { return temporary_; }
    bool armed() const { return armed_.has_value(); }

protected:
    explicit OpenTemp_base(std::filesystem::path target);
    // Validates the target and creates its folder when missing.
    void prepare_folder();
    // Narrows the temporary file before anything is written into it; the rename keeps its mode.
    void apply_access(FileAccess access);
    void arm(std::filesystem::path temporary);

private:
    void commit_impl(const std::filesystem::path* backup_root);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::optional<std::filesystem::path> armed_;
    // The folder the temporary file was made in, held open: a folder moved away during the write
    // still gets its temporary file removed.
    int folder_fd_ = -1;
};

class OpenTemp_fstream : public OpenTemp_base {
public:
    OpenTemp_fstream(const std::filesystem::path& target, const std::string& prefix,
                     FileAccess access = FileAccess::Default);
    ~OpenTemp_fstream() override;

    void write(const char* data, std::size_t length) override;
    void close() override;
    std::fstream& stream() { return stream_; }

private:
    std::fstream stream_;
};

class OpenTemp_NativeFile : public OpenTemp_base {
public:
    OpenTemp_NativeFile(const std::filesystem::path& target, const std::string& prefix,
                        FileAccess access = FileAccess::Default);
    ~OpenTemp_NativeFile() override;

    void write(const char* data, std::size_t length) override;
    void close() override;
    OpenNativeFile& file() { return file_; }

private:
    OpenNativeFile file_;
};

namespace testing_hooks {
// Called with each temporary name a writer is about to open; a test may put something in its way.
extern std::function<void(const std::filesystem::path& temporary)> before_temporary_open;
// Called with the target once a writer has put its file in the target's place.
extern std::function<void(const std::filesystem::path& target)> after_commit;
} // namespace testing_hooks

} // namespace utils
