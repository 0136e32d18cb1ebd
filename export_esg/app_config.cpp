/*
 * Loads and saves the user's configuration as a JSON settings file and, on a first load, carries
 * over settings kept in the platform settings store. load_config and save_config wrap
 * load_config_from and save_config_to, turning any exception into a call of the report callback so
 * that the caller's configuration stays as it was. Reading goes through read_config: it imports
 * older settings when the file is missing, reads each key named by the constants below, and then
 * keep_task_ids gives reloaded tasks their earlier ids. Writing goes through write_into and the
 * store's save, which is handed config.file_time.
 */
#include "export_esg/app_config.h"

#include "utils1/errors/error_text.h"
#include "utils1/files/file_operations.h"

#include <QCoreApplication>

#include <QSettings>
#include <QStringList>
#include <boost/exception/errinfo_file_name.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>

#include <algorithm>

namespace export_esg {

using utils::json::JsonNode;

namespace {

// These are the member names in the JSON file. The four interval names equal the keys
// import_older_settings reads from the platform store, so both layouts use the same words.
constexpr const char* tasks_key = "Tasks";
constexpr const char* max_rows_key = "Max Rows per Fetch";
constexpr const char* max_buffer_key = "Max Buffer Size";
constexpr const char* stall_limit_key = "Stall Limit Seconds";
constexpr const char* all_key = "Update All every X minutes";
constexpr const char* very_recent_key = "Update Very Recent every X minutes";
constexpr const char* recent_key = "Update Recent every X minutes";
constexpr const char* archive_key = "Update Archive every X hours";

// The three optional limits are removed from the file when unset, so a later read_config leaves
// them empty and the header's defaults apply. The four intervals are always written.
void write_into(utils::json::SettingsFile& store, const AppConfig& config) {
    const utils::json::JsonSerialInfo_NONE info;
    store.entry(tasks_key).assign(utils::json::to_json(config.tasks, info));
    if (config.max_rows_per_fetch)
        store.entry(max_rows_key).assign(JsonNode::new_uint64(*config.max_rows_per_fetch));
    else
        store.entry(max_rows_key).remove();
    if (config.max_buffer_size)
        store.entry(max_buffer_key).assign(JsonNode::new_double(*config.max_buffer_size));
    else
        store.entry(max_buffer_key).remove();
    if (config.stall_limit_seconds)
        store.entry(stall_limit_key).assign(JsonNode::new_int64(*config.stall_limit_seconds));
    else
        store.entry(stall_limit_key).remove();
    store.entry(all_key).assign(JsonNode::new_int64(config.all_minutes));
    store.entry(very_recent_key).assign(JsonNode::new_int64(config.very_recent_minutes));
    store.entry(recent_key).assign(JsonNode::new_int64(config.recent_minutes));
    store.entry(archive_key).assign(JsonNode::new_int64(config.archive_hours));
}

// config is taken non-const because store.save is handed its file_time.
void save_into(utils::json::SettingsFile& store, AppConfig& config) {
    write_into(store, config);
    store.save(config.file_time, "kavel_export_esg");
}

// A missing key gives an empty string, because an invalid QVariant converts to an empty QString.
QString text_value(const QSettings& settings, const QString& key) {
    return settings.value(key).toString();
}

// Older versions kept their settings in the platform settings store; they are carried over once.
// Returns whether a configuration was written.
bool import_older_settings(const std::filesystem::path& file, AppConfig& config) {
    // Only a store holding the all-minutes key counts as older settings. Otherwise nothing is
    // written, and read_config goes on with the missing file.
    QSettings old_settings;
    if (!old_settings.contains(QStringLiteral("Update All every X minutes")))
        return false;
    AppConfig imported;
    imported.file_time = config.file_time;
    // These fallbacks equal AppConfig's member defaults, so a store that lacks some intervals
    // imports like a fresh configuration.
    imported.all_minutes = old_settings.value(QStringLiteral("Update All every X minutes"), 120).toInt();
    imported.very_recent_minutes =
        old_settings.value(QStringLiteral("Update Very Recent every X minutes"), 1).toInt();
    imported.recent_minutes = old_settings.value(QStringLiteral("Update Recent every X minutes"), 5).toInt();
    imported.archive_hours = old_settings.value(QStringLiteral("Update Archive every X hours"), 12).toInt();
    if (old_settings.value(QStringLiteral("Use Config File"), 0).toInt() == 0) {
        // The single-task layout of the oldest versions becomes the first item of "Tasks".
        if (old_settings.contains(QStringLiteral("ESG Database"))) {
            const QStringList single_keys = {
                QStringLiteral("Output Folder"),          QStringLiteral("ESG Database"),
                QStringLiteral("ODBC Connection String"), QStringLiteral("ODBC Connection String (fallback)"),
                QStringLiteral("Query SQL (all)"),        QStringLiteral("Query SQL (all check)"),
                QStringLiteral("Query SQL (recent)"),     QStringLiteral("Query SQL (recent check)")};
            QList<std::pair<QString, QVariant>> values;
            for (const QString& key : single_keys) {
                // "ESG Database" is known to be present here, so the test forces only "Output
                // Folder" into item 0. Each key is removed from the top level, so this move
                // happens once.
                if (old_settings.contains(key) || key == single_keys[0] || key == single_keys[1])
                    values.append({key, old_settings.value(key)});
                old_settings.remove(key);
            }
            old_settings.beginWriteArray(QStringLiteral("Tasks"));
            old_settings.setArrayIndex(0);
            for (const auto& [key, value] : values)
                old_settings.setValue(key, value);
            old_settings.endArray();
        }
        // An empty or missing array still gives one task, built from the fallbacks below (database
        // "C:/ESG/Seismic.mdb").
        const int count = std::max(1, old_settings.beginReadArray(QStringLiteral("Tasks")));
        for (int index = 0; index < count; ++index) {
            old_settings.setArrayIndex(index);
            Task task;
            // read_config drops the returned configuration and reads the saved file again, and
            // keep_task_ids there sets every task's id anew.
            task.id = Task::new_id();
            task.primary.database =
                old_settings.value(QStringLiteral("ESG Database"), QStringLiteral("C:/ESG/Seismic.mdb"))
                    .toString()
                    .toStdString();
            task.archive.database =
                text_value(old_settings, QStringLiteral("ESG Database (archive)")).toStdString();
            task.output_folder = text_value(old_settings, QStringLiteral("Output Folder")).toStdString();
            const QDate start = QDate::fromString(text_value(old_settings, QStringLiteral("Start Date")),
                                                  QStringLiteral("yyyy-MM-dd"));
            // A missing or unparsable start date becomes 1970-01-01.
            task.start_date = start.isValid() ? start : QDate(1970, 1, 1);
            task.primary.odbc_string =
                text_value(old_settings, QStringLiteral("ODBC Connection String")).toStdString();
            task.archive.odbc_string =
                text_value(old_settings, QStringLiteral("ODBC Connection String (archive)")).toStdString();
            task.query_all = text_value(old_settings, QStringLiteral("Query SQL (all)"));
            task.query_recent = text_value(old_settings, QStringLiteral("Query SQL (recent)"));
            task.query_archive = text_value(old_settings, QStringLiteral("Query SQL (archive)"));
            task.query_all_check = text_value(old_settings, QStringLiteral("Query SQL (all check)"));
            task.query_recent_check = text_value(old_settings, QStringLiteral("Query SQL (recent check)"));
            task.query_archive_check = text_value(old_settings, QStringLiteral("Query SQL (archive check)"));
            imported.tasks.push_back(std::move(task));
        }
        old_settings.endArray();
    }
    // The save comes before the mark is set. A failing save throws out of here with "Use Config
    // File" untouched, so the next load tries the import again.
    save_config_to(file, imported);
    old_settings.setValue(QStringLiteral("Use Config File"), 1);
    old_settings.sync();
    // The older file keeps its connection strings, passwords included: readable by its owner only.
    try {
        utils::restrict_to_owner(old_settings.fileName().toStdString());
    } catch (const std::filesystem::filesystem_error&) {
        // A store that is no file (the Windows registry) has nothing to narrow.
    }
    // config is replaced only after every step above has succeeded.
    config = std::move(imported);
    return true;
}

// Declared here because read_config is defined below load_config_from, in a second anonymous
// namespace.
AppConfig read_config(const std::filesystem::path& file, const AppConfig& previous);

// A task keeps its id across a reload, so that an edit begun before the reload finds it: an
// unchanged task by its content wherever it moved; a changed one by its output folder (what makes a
// task that task to the reading program), else by its position.
void keep_task_ids(const std::vector<Task>& previous, std::vector<Task>& loaded) {
    // taken and matched keep the pairing one-to-one: each previous id goes to at most one loaded
    // task. Ids of 0 are never handed on.
    std::vector<bool> taken(previous.size(), false);
    std::vector<bool> matched(loaded.size(), false);
    const auto match = [&](auto&& same) {
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            for (std::size_t j = 0; j < previous.size() && !matched[i]; ++j) {
                if (!taken[j] && previous[j].id != 0 && same(previous[j], loaded[i], i, j)) {
                    taken[j] = true;
                    matched[i] = true;
                    loaded[i].id = previous[j].id;
                }
            }
        }
    };
    // The passes run from strictest to loosest, so a weaker rule only pairs what the stronger ones
    // left. Example: previous [A id 7 folder x, B id 8 folder y], loaded [B unchanged, A edited in
    // folder x]. Pass one gives loaded[0] id 8 and pass two gives loaded[1] id 7.
    match([](const Task& before, const Task& now, std::size_t, std::size_t) { return before == now; });
    match([](const Task& before, const Task& now, std::size_t, std::size_t) {
        return !now.output_folder.empty() && before.output_folder == now.output_folder;
    });
    // The position pass only pairs indexes still free on both sides. Example: previous [A id 7],
    // loaded [C with a new folder] gives C id 7.
    match([](const Task&, const Task&, std::size_t i, std::size_t j) { return i == j; });
    // Tasks left over, such as more loaded tasks than previous ones, get fresh ids.
    for (std::size_t i = 0; i < loaded.size(); ++i)
        if (!matched[i])
            loaded[i].id = Task::new_id();
}

} // namespace

AppConfig AppConfig::worker_snapshot() const {
    AppConfig snapshot = *this;
    // Unset gives 10 MiB, 0.5 gives 1 and 100 gives 64. The stored value itself is left as read.
    snapshot.max_buffer_size = std::clamp(max_buffer_size.value_or(10.0), 1.0, 64.0);
    return snapshot;
}

void save_config_to(const std::filesystem::path& file, AppConfig& config) {
    utils::json::SettingsFile store(file, file.parent_path());
    save_into(store, config);
}

// Only boost::exception types get the file name added. Other exceptions pass through unchanged.
AppConfig load_config_from(const std::filesystem::path& file, const AppConfig& previous) {
    try {
        return read_config(file, previous);
    } catch (boost::exception& error) {
        // Name the file for every failure, not only for those of reading it.
        if (boost::get_error_info<boost::errinfo_file_name>(error) == nullptr)
            error << boost::errinfo_file_name(file.string());
        // A bare rethrow keeps the exception's dynamic type along with the name just added.
        throw;
    }
}

namespace {

AppConfig read_config(const std::filesystem::path& file, const AppConfig& previous) {
    // A pointer so that the store can be rebuilt: this one was made while the file did not exist
    // and would not see what the import wrote.
    auto store = std::make_unique<utils::json::SettingsFile>(file, file.parent_path());
    if (!store->exists()) {
        AppConfig imported;
        // The imported configuration is only a by-product. The result comes from reading the file
        // the import just saved.
        if (import_older_settings(file, imported))
            store = std::make_unique<utils::json::SettingsFile>(file, file.parent_path());
    }
    // Keys the file lacks leave AppConfig's member defaults in place.
    const JsonNode& root = store->root();
    AppConfig loaded;
    const utils::json::JsonDeserialInfo_NONE info;
    utils::json::read_optional(root, tasks_key, loaded.tasks, info);
    keep_task_ids(previous.tasks, loaded.tasks);
    // The optional limits are set only when present, so a removed key stays unset through a load
    // and a save.
    if (const auto node = root.get_child_optional(max_rows_key))
        loaded.max_rows_per_fetch = node->asUInt64();
    if (const auto node = root.get_child_optional(max_buffer_key))
        loaded.max_buffer_size = node->asDouble();
    if (const auto node = root.get_child_optional(stall_limit_key))
        loaded.stall_limit_seconds = node->asInt64();
    utils::json::read_optional(root, all_key, loaded.all_minutes, info);
    utils::json::read_optional(root, very_recent_key, loaded.very_recent_minutes, info);
    utils::json::read_optional(root, recent_key, loaded.recent_minutes, info);
    utils::json::read_optional(root, archive_key, loaded.archive_hours, info);
    loaded.file_time = store->file_time();
    return loaded;
}

} // namespace

void save_config(AppConfig& config, const ConfigErrorReport& report) {
    try {
        save_config_to(utils::json::config_path(), config);
    } catch (...) {
        report(QCoreApplication::translate("export_esg", "Saving config"),
               utils::error_detail(std::current_exception(), utils::ErrorDetailForm::MessageBox));
    }
}

// config is also passed as the previous configuration, and it is assigned only when loading
// succeeds.
void load_config(AppConfig& config, const ConfigErrorReport& report) {
    try {
        config = load_config_from(utils::json::config_path(), config);
    } catch (...) {
        report(QCoreApplication::translate("export_esg", "Loading Config"),
               utils::error_detail(std::current_exception(), utils::ErrorDetailForm::MessageBox));
    }
}

} // namespace export_esg
