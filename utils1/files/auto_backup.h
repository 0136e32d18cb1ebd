#pragma once

#include <QDateTime>

#include <filesystem>
#include <string>

namespace utils {

// Copies file, which is about to be replaced, into root / "AutoBackups" under a name that starts
// with the time; once a day per process, copies older than 35 days are removed first.
void auto_backup(const std::filesystem::path& root, const std::filesystem::path& file);

// The backup name for file at the given time (exposed for tests).
std::string auto_backup_name(const std::filesystem::path& root, const std::filesystem::path& file,
                             const QDateTime& now);

// Removes backups older than 35 days before now; other names are left alone.
void clean_auto_backups(const std::filesystem::path& folder, const QDateTime& now);

// Forgets the time of the last cleaning, so that the next backup cleans again (for tests).
void reset_auto_backup_cleaning();

} // namespace utils
