#pragma once

#include "utils1/files/file_operations.h"
#include "utils1/json/json_node.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace utils::json {

using OptionalFileTime = std::optional<FileTimePoint>;

// The per-user folder of the program's own settings, and "config.json" in it; both computed once
// per process (after the organisation and application names are set).
const std::filesystem::path& settings_folder();
const std::filesystem::path& config_path();

// Reads path into a document. A missing file gives an empty object and leaves out_time empty; with
// read false only the time is taken. Errors carry the file name.
JsonNode load_settings_file(const std::filesystem::path& path, OptionalFileTime& out_time, bool read = true);

// Writes root to path through a temporary file, but only when nobody changed the file since it was
// read (store_time) and since the caller last saw it (expected_time). With a backup root, the
// previous file is kept in the automatic backups first.
void write_to_disk(const std::filesystem::path& path, const std::string& temp_prefix, const JsonNode& root,
                   const OptionalFileTime& store_time, const OptionalFileTime* expected_time,
                   const std::optional<std::filesystem::path>& backup_root);

// One key of a settings document.
class SettingsEntry {
public:
    SettingsEntry(JsonNode root, std::string key) : root_(std::move(root)), key_(std::move(key)) {}

    // Removes the key when present and adds it again, so an assigned key moves to the end.
    void assign(JsonNode node);
    void remove();
    bool exists() const { return root_.is_child(key_); }
    JsonNode get() const { return root_.get_child(key_); }

private:
    JsonNode root_;
    std::string key_;
};

// The configuration file for one load or save.
class SettingsFile {
public:
    SettingsFile();
    // A store on another file, for tools and tests; no automatic backups unless given a root.
    explicit SettingsFile(std::filesystem::path path, std::optional<std::filesystem::path> backup_root = {});

    bool exists() const { return file_time_.has_value(); }
    SettingsEntry entry(const std::string& key) { return SettingsEntry(root_, key); }
    const JsonNode& root() const { return root_; }
    const OptionalFileTime& file_time() const { return file_time_; }
    const std::filesystem::path& path() const { return path_; }

    // Refuses when the file changed since expected_time; on success both times hold the new one.
    void save(OptionalFileTime& expected_time, const std::string& temp_prefix);
    void reload();

private:
    std::filesystem::path path_;
    std::optional<std::filesystem::path> backup_root_;
    OptionalFileTime file_time_;
    JsonNode root_;
};

namespace testing_hooks {
// Called after the temporary file is written and before the file is looked at again.
extern std::function<void()> after_temporary_written;
} // namespace testing_hooks

// Moves a configuration left in the folder of version 5 to the current folder, once.
// Problems are reported to the error console, never thrown.
void migrate_version5_config();

} // namespace utils::json
