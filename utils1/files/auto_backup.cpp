#include "auto_backup.h"

#include "exception_base.h"
#include "file_operations.h"

#include <QString>

#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace utils {

namespace {

constexpr int stamp_length = 23;
constexpr std::size_t max_name_length = 200;

struct CleaningState {
    std::mutex lock;
    std::optional<QDate> last_cleaned;
};

CleaningState& cleaning_state() {
    static CleaningState state;
    return state;
}

std::string time_stamp(const QDateTime& now) {
    const QDate date = now.date();
    const QTime time = now.time();
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02ld:%02ld:%02ld.%03ld", date.year(), date.month(),
                  date.day(), static_cast<long>(time.hour()), static_cast<long>(time.minute()),
                  static_cast<long>(time.second()), static_cast<long>(time.msec()));
    std::string stamp = text;
    for (char& c : stamp)
        if (c == ':')
            c = '.';
    return stamp;
}

// The path of file relative to root when it lies below root, else its full path.
std::string backup_subject(const std::filesystem::path& root, const std::filesystem::path& file) {
    const QString root_text = QString::fromStdString(root.generic_string());
    const QString file_text = QString::fromStdString(file.generic_string());
    QString prefix = root_text;
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    if (file_text.startsWith(prefix, Qt::CaseInsensitive))
        return file_text.mid(prefix.size()).toStdString();
    return file.string();
}

// Best effort: a file that cannot be narrowed (another owner's) is already out of reach behind the
// folder's own mode, and must not stop the save.
void narrow_existing_backups(const std::filesystem::path& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code ignored;
        if (entry->is_regular_file(ignored) &&
            (entry->status(ignored).permissions() &
             (std::filesystem::perms::group_all | std::filesystem::perms::others_all)) !=
                std::filesystem::perms::none)
            std::filesystem::permissions(
                entry->path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                std::filesystem::perm_options::replace, ignored);
    }
}

} // namespace

std::string auto_backup_name(const std::filesystem::path& root, const std::filesystem::path& file,
                             const QDateTime& now) {
    std::string subject = backup_subject(root, file);
    for (char& c : subject)
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '^';
    const std::string stamp = time_stamp(now);
    // Counted in characters, so that a trimmed name never starts inside a UTF-8 sequence.
    QString subject_text = QString::fromStdString(subject);
    if (stamp.size() + 1 + static_cast<std::size_t>(subject_text.size()) > max_name_length) {
        const qsizetype keep = static_cast<qsizetype>(max_name_length - 1 - stamp_length);
        subject_text = QStringLiteral("^^TRIMMED^^") + subject_text.right(keep);
    }
    return stamp + " " + subject_text.toStdString();
}

void clean_auto_backups(const std::filesystem::path& folder, const QDateTime& now) {
    const QDateTime cut_off = now.addDays(-35);
    std::vector<std::filesystem::path> old_entries;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    if (error)
        throw std::filesystem::filesystem_error("directory_iterator::directory_iterator", folder, error);
    for (; entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() < 24 || name[23] != ' ')
            continue;
        std::string stamp = name.substr(0, stamp_length);
        for (char& c : stamp)
            if (c == '.')
                c = ':';
        // The milliseconds were written after a dot, which is now a colon as well.
        stamp[19] = '.';
        const QDateTime taken =
            QDateTime::fromString(QString::fromStdString(stamp), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        // A foreign file that merely looks like a backup is left alone rather than failing the save.
        if (!taken.isValid())
            continue;
        if (taken < cut_off)
            old_entries.push_back(entry->path());
    }
    if (error)
        throw std::filesystem::filesystem_error("directory_iterator::operator++", folder, error);
    for (const std::filesystem::path& old : old_entries)
        std::filesystem::remove(old);
}

void reset_auto_backup_cleaning() {
    CleaningState& state = cleaning_state();
    std::lock_guard guard(state.lock);
    state.last_cleaned.reset();
}

void auto_backup(const std::filesystem::path& root, const std::filesystem::path& file) {
    if (root.empty())
        throw std::logic_error("Empty root for AutoBackup");
    const std::filesystem::path folder = root / "AutoBackups";
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (error)
        throw std::filesystem::filesystem_error("create_directory", folder, error);
    // Every backup holds the stored passwords: the folder and its files are the owner's alone, also
    // those that an older version left readable.
    restrict_to_owner(folder);
    narrow_existing_backups(folder);
    const QDateTime now = QDateTime::currentDateTime();
    {
        CleaningState& state = cleaning_state();
        std::lock_guard guard(state.lock);
        if (!state.last_cleaned || *state.last_cleaned != now.date()) {
            clean_auto_backups(folder, now);
            state.last_cleaned = now.date();
        }
    }
    safe_copy(file, folder / auto_backup_name(root, file, now), FileAccess::OwnerOnly);
}

} // namespace utils
