/*
 * Loads and saves the program's JSON settings file, refusing to overwrite it when something else
 * changed it in between. load_settings_file parses the document and records the file's
 * modification time. SettingsFile keeps that time next to the parsed root, and save hands both to
 * write_to_disk. write_to_disk compares the stored time with the caller's expected time, then
 * writes a temporary file and compares again against the file's current time before committing.
 * After a successful save the time is read again, so the next save compares against the file just
 * written. migrate_version5_config copies a configuration from the older folder layout once and
 * reports its problems instead of throwing them.
 */
#include "utils1/json/json_settings.h"

#include "utils1/errors/error_report.h"
#include "utils1/errors/error_text.h"
#include "utils1/errors/exception_base.h"
#include "utils1/files/open_temp.h"
#include "utils1/json/json_error.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <boost/exception/errinfo_file_name.hpp>

#include <fstream>

namespace utils::json {

namespace testing_hooks {
// Empty except in tests; write_to_disk calls it only when set, so tests can change the target file
// between the write and the re-check.
std::function<void()> after_temporary_written;
} // namespace testing_hooks

namespace {

// The path with the platform's own separators, as the user knows it.
QString native_text(const std::filesystem::path& path) {
    // make_preferred changes the path in place, so it works on a copy of the const argument.
    return QString::fromStdString(std::filesystem::path(path).make_preferred().string());
}

// The message must be marked with QT_TRANSLATE_NOOP in the "json" context so that this lookup
// finds its translation; %1 receives the native path.
[[noreturn]] void refuse(const char* message, const std::filesystem::path& path) {
    UTILS_THROW_USER_ERROR(exception_base,
                           QCoreApplication::translate("json", message).arg(native_text(path)));
}

} // namespace

// A function-local static is computed on the first call and kept for the rest of the process, so a
// later change of the application name does not move it.
const std::filesystem::path& settings_folder() {
    static const std::filesystem::path folder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString();
    return folder;
}

const std::filesystem::path& config_path() {
    static const std::filesystem::path path = settings_folder() / "config.json";
    return path;
}

JsonNode load_settings_file(const std::filesystem::path& path, OptionalFileTime& out_time, bool read) {
    try {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        // A missing file, or a path component that is not a folder, counts as absent and is not an
        // error; any other status error becomes a filesystem_error.
        if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
            throw std::filesystem::filesystem_error("exists", path, error);
        // out_time is left untouched here, so callers must clear it first if a vanished file
        // should read as absent.
        if (!std::filesystem::exists(status))
            return JsonNode::new_object();
        if (!read) {
            out_time = FileTime(path);
            return JsonNode::new_object();
        }
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open())
            refuse(QT_TRANSLATE_NOOP("json", "Could not open file %1"), path);
        // Only badbit throws; a failed read or a parse problem is left to load_from_istream to
        // report.
        in.exceptions(std::ios::badbit);
        JsonNode root = JsonNode::load_from_istream(in);
        // The time is taken after the content is read, so it matches what was parsed unless the
        // file changes during the read.
        out_time = FileTime(path);
        return root;
    } catch (boost::exception& error) {
        error << boost::errinfo_file_name(path.string());
        throw;
    }
}

void write_to_disk(const std::filesystem::path& path, const std::string& temp_prefix, const JsonNode& root,
                   const OptionalFileTime& store_time, const OptionalFileTime* expected_time,
                   const std::optional<std::filesystem::path>& backup_root) {
    // Checked before anything is written: a caller whose view is out of date is refused without
    // touching the disk.
    if (expected_time != nullptr && *expected_time != store_time)
        refuse(QT_TRANSLATE_NOOP("json", "%1 : detected timestamp change.\nWill not save."), path);
    // The program's own folder is private; a folder elsewhere is the user's to decide about.
    if (const std::filesystem::path folder = path.parent_path();
        folder.lexically_normal() == settings_folder().lexically_normal()) {
        // Only the settings folder is created as private; any other parent folder must already
        // exist.
        create_private_folder(folder);
    }
    // The temporary file is readable by the owner only from the start, because the settings can
    // hold passwords.
    OpenTemp_NativeFile temporary(path, temp_prefix, FileAccess::OwnerOnly);
    root.dump_with_callback(
        false, [&](const char* data, std::size_t length) { temporary.write(data, length); },
        DumpTarget::Stream);
    if (testing_hooks::after_temporary_written)
        testing_hooks::after_temporary_written();
    // The file is checked again after the slow write, so a change made during the write is still
    // caught.
    const OptionalFileTime current = FileExistsTime(path);
    // The file existed at load (store_time is set) but is gone now, for example deleted by another
    // instance.
    if (!current && store_time)
        refuse(QT_TRANSLATE_NOOP("json", "%1 did exist but has been deleted.\nWill not update, reloading "
                                         "blank file from disk instead."),
               path);
    // current must equal both the load-time stamp and the caller's stamp; an empty current also
    // matches an empty stamp, so a file that never existed can be created.
    if ((expected_time != nullptr && current != *expected_time) || current != store_time)
        refuse(QT_TRANSLATE_NOOP("json", "%1 has changed.\nWill not update, reloading from disk instead."),
               path);
    // With a backup root, the previous file is kept as a backup when the temporary replaces it.
    if (backup_root)
        temporary.commit_with_backup(*backup_root);
    else
        temporary.commit();
}

// Removing first avoids adding a duplicate key to the object.
void SettingsEntry::assign(JsonNode node) {
    remove();
    root_.add_child(key_, std::move(node));
}

void SettingsEntry::remove() {
    if (root_.is_child(key_))
        root_.delete_child(key_);
}

// The default store backs up into the settings folder, so only this constructor and an explicit
// root allow save.
SettingsFile::SettingsFile() : SettingsFile(config_path(), settings_folder()) {}

// root_ is declared after path_ and file_time_, so both are ready when load_settings_file runs in
// its initialiser.
SettingsFile::SettingsFile(std::filesystem::path path, std::optional<std::filesystem::path> backup_root)
    : path_(std::move(path)), backup_root_(std::move(backup_root)),
      root_(load_settings_file(path_, file_time_)) {}

void SettingsFile::save(OptionalFileTime& expected_time, const std::string& temp_prefix) {
    // A store built without a backup root is read-only: saving throws std::logic_error.
    if (!backup_root_)
        throw std::logic_error("Was not initialised with root");
    write_to_disk(path_, temp_prefix, root_, file_time_, &expected_time, backup_root_);
    // The time is read again after the commit, and the caller's copy is updated, so a following
    // save compares against this write.
    file_time_ = FileExistsTime(path_);
    expected_time = file_time_;
}

void SettingsFile::reload() {
    // load_settings_file leaves the time untouched for a missing file, so it is cleared first,
    // otherwise a deleted file would keep its old time.
    file_time_.reset();
    root_ = load_settings_file(path_, file_time_);
}

void migrate_version5_config() {
    const std::filesystem::path new_path = config_path();
    const std::filesystem::path new_folder = new_path.parent_path();
    // The old folder sits two levels above the new settings folder, under a fixed organisation
    // folder and the application name.
    const std::filesystem::path old_folder = new_folder.parent_path().parent_path() / "Brennwick" /
                                             QCoreApplication::applicationName().toStdString();
    const std::filesystem::path old_path = old_folder / "config.json";
    const QString application = QCoreApplication::applicationName();
    const auto report_failure = [&](const std::exception& error) {
        report_error(
            QCoreApplication::translate("utils", "%1\n\nError occurred while migrating the settings\nfrom "
                                                 "the old location to the new location:\n\n%2\n\nOld "
                                                 "location: %3\nNew location: %4")
                .arg(application, error_text(error), native_text(old_folder), native_text(new_folder)));
    };
    try {
        if (!std::filesystem::exists(old_path))
            return;
        if (!std::filesystem::exists(new_path)) {
            std::filesystem::create_directories(new_folder);
            restrict_to_owner(new_folder);
            // skip_existing avoids overwriting a new file that appears between the existence check
            // and the copy.
            std::filesystem::copy_file(old_path, new_path, std::filesystem::copy_options::skip_existing);
            restrict_to_owner(new_path);
            // The old file is renamed only when the copy succeeded, so the configuration is never
            // left in neither place.
            if (std::filesystem::exists(new_path)) {
                // The kept copy holds the same passwords as the new file.
                const std::filesystem::path kept = old_folder / "config-migrated-to-v6.json";
                std::filesystem::rename(old_path, kept);
                restrict_to_owner(kept);
            }
        }
    } catch (const std::filesystem::filesystem_error& error) {
        report_failure(error);
    }
    // Runs even when the migration above failed. It also runs when the new file already existed
    // before this call, in which case the old file was never renamed and the warning appears on
    // every start.
    try {
        if (std::filesystem::exists(old_path) && std::filesystem::exists(new_path))
            report_error(
                QCoreApplication::translate(
                    "utils",
                    "%1\n\nError: Config files exist in BOTH the old and new locations.\nIf you have "
                    "finished migrating from version 5, and everything is working correctly,\nplease "
                    "delete the OLD config folder that is located here:\n%2\n\nNOTE: The new config "
                    "folder is located here:\n%3\nThis should contain the correct configuration for the "
                    "future.")
                    .arg(application, native_text(old_folder), native_text(new_folder)));
    } catch (const std::filesystem::filesystem_error& error) {
        report_failure(error);
    }
}

} // namespace utils::json
