/*
 * Tests for the export configuration file. load_config_from reads a JSON file into an AppConfig
 * and takes a previous AppConfig to carry task ids over. save_config_to writes the configuration
 * back, keeps keys it does not know, and refuses to write when the file changed on disk after the
 * last load or save. Each file test works in its own TempFolder. The last tests cover
 * worker_snapshot's bounds, a one-time import from QSettings, and load_config and save_config,
 * which report failures through a callback instead of throwing.
 */
#include "export_esg/app_config.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"
#include "utils1/errors/error_text.h"
#include "utils1/errors/exception_base.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace export_esg;
namespace fs = std::filesystem;

namespace {

// Runs the action and returns the text utils::error_detail builds, in its ExportRun form, for
// whatever it threw. When nothing is thrown the result is "(no failure)", so a later substring
// check fails and prints that text instead of passing on an empty string.
std::string failure_of(const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        return utils::error_detail(std::current_exception(), utils::ErrorDetailForm::ExportRun).toStdString();
    }
    return "(no failure)";
}

// Only the primary database and the output folder are set. The output folder is what
// IdsSurviveUnchangedReloads relies on to tell tasks apart across reloads.
Task sample_task(const std::string& folder) {
    Task task;
    task.primary.database = "/data/esg/Seismic.mdb";
    task.output_folder = folder;
    return task;
}

// The five text members of a database entry, all empty. With them, a task's primary and archive
// entries parse, and each bad case fails at the place it was written to fail.
const char* const db_members = R"("odbc_string":"","server":"","username":"","password":"","database":"")";

} // namespace

// A missing file gives these defaults, and loading alone does not create the file.
TEST(AppConfigFile, MissingFileLoadsDefaults) {
    TempFolder folder;
    const AppConfig loaded = load_config_from(folder / "config.json", AppConfig());
    EXPECT_TRUE(loaded.tasks.empty());
    EXPECT_EQ(loaded.very_recent_minutes, 1);
    EXPECT_EQ(loaded.recent_minutes, 5);
    EXPECT_EQ(loaded.all_minutes, 120);
    EXPECT_EQ(loaded.archive_hours, 12);
    EXPECT_FALSE(loaded.max_rows_per_fetch);
    EXPECT_FALSE(loaded.max_buffer_size);
    EXPECT_FALSE(loaded.file_time);
    EXPECT_FALSE(fs::exists(folder / "config.json"));
}

// The file starts with a key the program does not know and one optional key. The save must keep
// the unknown key in first place, drop Max Rows per Fetch once reset, and write Max Buffer Size
// once set.
TEST(AppConfigFile, LayoutDatesAndOptionalKeys) {
    TempFolder folder;
    const fs::path file = folder / "config.json";
    write_file(file, "{\n   \"Comment\": \"kept\",\n   \"Max Rows per Fetch\": 500\n}\n");
    AppConfig config = load_config_from(file, AppConfig());
    EXPECT_EQ(config.max_rows_per_fetch, 500u);
    Task task = sample_task("/out/mine");
    task.start_date = QDate(1979, 6, 30);
    task.all_events_start_date = QDate(1979, 6, 30);
    config.tasks.push_back(task);
    config.max_rows_per_fetch.reset();
    config.max_buffer_size = 2.5;
    save_config_to(file, config);

    // The exact text pins the layout: three-space indents, and both database entries written in
    // full even when empty. No "All Events Start Date" key is written although the task sets one,
    // which is why the reload below does not get it back.
    EXPECT_EQ(
        read_file(file),
        std::string("{\n   \"Comment\": \"kept\",\n   \"Tasks\": [\n      {\n         \"primary\": {\n") +
            "            \"odbc_string\": \"\",\n            \"server\": \"\",\n            \"username\": "
            "\"\",\n"
            "            \"password\": \"\",\n            \"database\": \"/data/esg/Seismic.mdb\",\n"
            "            \"encrypt\": {\n               \"enum\": \"no\"\n            },\n"
            "            \"trust_server_certificate\": {\n               \"enum\": \"yes\"\n            },\n"
            "            \"specify_driver\": false,\n            \"specify_driver_string\": \"\",\n"
            "            \"enforce_minimum_driver_version\": true,\n            \"minimum_driver_version\": "
            "18\n"
            "         },\n         \"archive\": {\n            \"odbc_string\": \"\",\n            "
            "\"server\": \"\",\n"
            "            \"username\": \"\",\n            \"password\": \"\",\n            \"database\": "
            "\"\",\n"
            "            \"encrypt\": {\n               \"enum\": \"no\"\n            },\n"
            "            \"trust_server_certificate\": {\n               \"enum\": \"yes\"\n            },\n"
            "            \"specify_driver\": false,\n            \"specify_driver_string\": \"\",\n"
            "            \"enforce_minimum_driver_version\": true,\n            \"minimum_driver_version\": "
            "18\n"
            "         },\n         \"Output Folder\": \"/out/mine\",\n         \"Start Date\": "
            "\"1979-06-30\",\n"
            "         \"Very Recent covers the last X days\": 3,\n"
            "         \"Use Archive Events as older events from the primary database\": false\n      }\n   "
            "],\n"
            "   \"Max Buffer Size\": 2.5,\n   \"Update All every X minutes\": 120,\n"
            "   \"Update Very Recent every X minutes\": 1,\n   \"Update Recent every X minutes\": 5,\n"
            "   \"Update Archive every X hours\": 12\n}\n");

    // Loaded with config as the previous configuration. The file time of the loaded configuration
    // must match the one config holds after its save.
    const AppConfig loaded = load_config_from(file, config);
    ASSERT_EQ(loaded.tasks.size(), 1u);
    EXPECT_EQ(loaded.tasks[0].start_date, QDate(1979, 6, 30));
    EXPECT_EQ(loaded.tasks[0].all_events_start_date, QDate(1980, 1, 1))
        << "an earlier changeover is not kept";
    EXPECT_EQ(loaded.tasks[0].output_folder, fs::path("/out/mine"));
    EXPECT_FALSE(loaded.max_rows_per_fetch);
    EXPECT_EQ(loaded.max_buffer_size, 2.5);
    EXPECT_EQ(loaded.file_time, config.file_time);
}

// A query key is written only for a query holding text; while none is set, no key containing
// "Query SQL" appears at all.
TEST(AppConfigFile, QueriesAreWrittenOnlyWhenSet) {
    TempFolder folder;
    const fs::path file = folder / "config.json";
    AppConfig config;
    config.tasks.push_back(sample_task("/out"));
    save_config_to(file, config);
    EXPECT_EQ(read_file(file).find("Query SQL"), std::string::npos);
    config.tasks[0].query_very_recent_check = QStringLiteral("SELECT 1");
    save_config_to(file, config);
    EXPECT_NE(read_file(file).find("\"Query SQL (very recent check)\": \"SELECT 1\""), std::string::npos);
    EXPECT_EQ(load_config_from(file, config).tasks[0].query_very_recent_check, QStringLiteral("SELECT 1"));
}

// Each loaded task gets a positive id, and the ids differ. Reloading with the previous
// configuration keeps the ids, even for a task whose content changed on disk.
TEST(AppConfigFile, IdsSurviveUnchangedReloads) {
    TempFolder folder;
    const fs::path file = folder / "config.json";
    AppConfig config;
    for (const char* name : {"/out/a", "/out/b", "/out/c"})
        config.tasks.push_back(sample_task(name));
    save_config_to(file, config);
    const AppConfig first = load_config_from(file, AppConfig());
    const AppConfig again = load_config_from(file, first);
    ASSERT_EQ(first.tasks.size(), 3u);
    ASSERT_EQ(again.tasks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GT(first.tasks[i].id, 0);
        EXPECT_EQ(again.tasks[i].id, first.tasks[i].id);
    }
    EXPECT_NE(first.tasks[0].id, first.tasks[1].id);

    // Someone else changes the very recent query of the second task only.
    std::string text = read_file(file);
    const std::string marker = "\"Output Folder\": \"/out/b\",";
    // Inserts a key right after the second task's Output Folder, so its entry no longer matches
    // what was saved while its folder stays the same.
    text.replace(text.find(marker), marker.size(), marker + "\n\"Query SQL (very recent)\": \"SELECT 2\",");
    write_file(file, text);
    const AppConfig edited = load_config_from(file, again);
    ASSERT_EQ(edited.tasks.size(), 3u);
    EXPECT_EQ(edited.tasks[0].id, again.tasks[0].id);
    EXPECT_EQ(edited.tasks[1].id, again.tasks[1].id) << "changed on disk, still the task an edit refers to";
    EXPECT_EQ(edited.tasks[2].id, again.tasks[2].id);

    // The first task removed and the third changed: found by its folder, not by its new place.
    AppConfig shrunk = edited;
    // After the erase, b is at index 0 and c at index 1 (now with very_recent_days 9), and d is
    // new. Expected ids: b keeps edited[1]'s id, c keeps edited[2]'s, and d gets a fresh one that
    // is larger and not a's.
    shrunk.tasks.erase(shrunk.tasks.begin());
    shrunk.tasks[1].very_recent_days = 9;
    shrunk.tasks.push_back(sample_task("/out/d"));
    save_config_to(file, shrunk);
    const AppConfig reloaded = load_config_from(file, edited);
    ASSERT_EQ(reloaded.tasks.size(), 3u);
    EXPECT_EQ(reloaded.tasks[0].id, edited.tasks[1].id);
    EXPECT_EQ(reloaded.tasks[1].id, edited.tasks[2].id);
    EXPECT_GT(reloaded.tasks[2].id, edited.tasks[2].id) << "a task never seen gets a new id";
    EXPECT_NE(reloaded.tasks[2].id, edited.tasks[0].id) << "the removed task's id is not handed on";
}

// The id comes from Task::new_id, so the loaded task has to find it again by matching its folder
// name.
TEST(AppConfigFile, ABackslashInAFolderNameIsPartOfTheName) {
    TempFolder folder;
    const fs::path file = folder / "config.json";
    AppConfig config;
    config.tasks.push_back(sample_task("/tmp/a\\b"));
    config.tasks[0].id = Task::new_id();
    save_config_to(file, config);
    // In the raw string the file holds the JSON escape, a doubled backslash; loading must turn it
    // back into the one backslash in the name.
    EXPECT_NE(read_file(file).find(R"("Output Folder": "/tmp/a\\b",)"), std::string::npos) << read_file(file);
    const AppConfig loaded = load_config_from(file, config);
    ASSERT_EQ(loaded.tasks.size(), 1u);
    EXPECT_EQ(loaded.tasks[0].output_folder, fs::path("/tmp/a\\b"));
    EXPECT_EQ(loaded.tasks[0].id, config.tasks[0].id) << "the same task, so the same id";
}

// The second save must not count the first save's write as an outside change. The saves are also
// expected to leave an AutoBackups folder beside the file.
TEST(AppConfigFile, TwoSavesInARowAndOutsideChanges) {
    TempFolder folder;
    const fs::path file = folder / "config.json";
    AppConfig config = load_config_from(file, AppConfig());
    config.all_minutes = 60;
    save_config_to(file, config);
    config.all_minutes = 30;
    save_config_to(file, config);
    EXPECT_EQ(load_config_from(file, config).all_minutes, 30);
    EXPECT_TRUE(fs::exists(folder / "AutoBackups"));

    // An outside change between load and save: nothing is written.
    write_file(file, "{\"Update All every X minutes\": 7}\n");
    // Moves the time on by a second, so the rewrite shows as a change even if it landed within the
    // file system's time resolution of the last save.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
    config.all_minutes = 15;
    // The refused save throws, and the file keeps the outside content; the next load takes the
    // outside value, 7.
    const std::string refused = failure_of([&] { save_config_to(file, config); });
    EXPECT_NE(refused.find(" : detected timestamp change.\nWill not save."), std::string::npos) << refused;
    EXPECT_EQ(read_file(file), "{\"Update All every X minutes\": 7}\n");
    EXPECT_EQ(load_config_from(file, config).all_minutes, 7);
}

// Each malformed file must make loading throw with a message that names the place of the fault
// (the JSON path, such as $.Tasks[0].Output Folder, or a parser line) and the file ("Filename: ").
// The file must stay byte for byte as written.
TEST(AppConfigFile, BadInputNamesThePlaceAndKeepsTheFile) {
    TempFolder folder;
    const fs::path file = folder / "config.json";
    const std::string task_start =
        std::string("{\"Tasks\": [{\"primary\": {") + db_members + "}, \"archive\": {" + db_members + "}";
    // Cases: a required key missing, an invalid month, a date that is not a date, a number where
    // text belongs, an unsupported "#minver", text where an integer belongs, a repeated key, a
    // cut-off document and a negative count.
    const std::pair<std::string, std::string> cases[] = {
        {task_start + "}]}", "Expected to find $.Tasks[0].Output Folder"},
        {task_start + ", \"Output Folder\": \"/o\", \"Start Date\": \"2020-13-01\"}]}",
         "Invalid Start Date: 2020-13-01"},
        {task_start + ", \"Output Folder\": \"/o\", \"All Events Start Date\": \"x\"}]}",
         "Invalid \"All\" Events Start Date: x"},
        {task_start + ", \"Output Folder\": 5}]}", "Expected text for node $.Tasks[0].Output Folder"},
        {task_start + ", \"Output Folder\": \"/o\", \"#minver\": 1}]}",
         "Unsupported version 1 on node $.Tasks[0]"},
        {"{\"Update All every X minutes\": \"often\"}",
         "Expected an integer for node $.Update All every X minutes"},
        {"{\"Tasks\": [], \"Tasks\": []}", "duplicate object key"},
        {"{\"Tasks\": [", "Error parsing file, line 1"},
        {"{\"Max Rows per Fetch\": -1}", "Expected a positive integer for node $.Max Rows per Fetch"},
    };
    for (const auto& [content, message] : cases) {
        SCOPED_TRACE(content);
        write_file(file, content);
        const std::string failure = failure_of([&] { load_config_from(file, AppConfig()); });
        EXPECT_NE(failure.find(message), std::string::npos) << failure;
        EXPECT_NE(failure.find("Filename: "), std::string::npos) << failure;
        EXPECT_EQ(read_file(file), content);
    }
}

// Unset, the snapshot's buffer size is 10. A set value is bounded to the range 1 to 64: 0.1 gives
// 1, 640 gives 64 and 12.5 passes unchanged.
TEST(AppConfigFile, WorkerSnapshotBoundsTheBufferSize) {
    AppConfig config;
    EXPECT_EQ(config.worker_snapshot().max_buffer_size, 10.0);
    config.max_buffer_size = 0.1;
    EXPECT_EQ(config.worker_snapshot().max_buffer_size, 1.0);
    config.max_buffer_size = 640;
    EXPECT_EQ(config.worker_snapshot().max_buffer_size, 64.0);
    config.max_buffer_size = 12.5;
    EXPECT_EQ(config.worker_snapshot().max_buffer_size, 12.5);
}

// With no config file present, the values in the older QSettings become one task plus the global
// intervals. The file is written, and "Use Config File" is set to 1 so that no later load imports
// again.
TEST(AppConfigFile, OlderSettingsAreImportedOnce) {
    TempFolder folder;
    const fs::path file = folder / "config.json";
    {
        QSettings old_settings;
        old_settings.clear();
        old_settings.setValue(QStringLiteral("Update All every X minutes"), 90);
        old_settings.setValue(QStringLiteral("Update Recent every X minutes"), 4);
        old_settings.setValue(QStringLiteral("ESG Database"), QStringLiteral("D:/ESG/Mine.mdb"));
        old_settings.setValue(QStringLiteral("Output Folder"), QStringLiteral("D:/Export"));
        old_settings.setValue(QStringLiteral("Query SQL (all)"), QStringLiteral("SELECT 1"));
        old_settings.sync();
        // Starts the settings file readable by others, so the check below shows the loader
        // narrowing it to 0600.
        fs::permissions(old_settings.fileName().toStdString(), fs::perms(0644));
    }
    const AppConfig loaded = load_config_from(file, AppConfig());
    // The older file keeps its connection strings (with their passwords): its owner's only now.
    EXPECT_EQ(fs::status(QSettings().fileName().toStdString()).permissions() & fs::perms::mask,
              fs::perms(0600));
    ASSERT_EQ(loaded.tasks.size(), 1u);
    EXPECT_EQ(loaded.tasks[0].primary.database, "D:/ESG/Mine.mdb");
    EXPECT_EQ(loaded.tasks[0].query_all, QStringLiteral("SELECT 1"));
    EXPECT_EQ(loaded.tasks[0].start_date, QDate(1970, 1, 1));
    EXPECT_EQ(loaded.all_minutes, 90);
    EXPECT_EQ(loaded.recent_minutes, 4);
    // No archive interval is among the older settings, so the default of 12 stays.
    EXPECT_EQ(loaded.archive_hours, 12);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(QSettings().value(QStringLiteral("Use Config File")).toInt(), 1);

    // Deleting the file does not import again.
    fs::remove(file);
    // With the file gone and the marker set, loading gives an empty configuration instead of
    // importing again.
    EXPECT_TRUE(load_config_from(file, AppConfig()).tasks.empty());
    // Clears the marker and the older values so they cannot reach other tests that use the same
    // settings.
    QSettings().clear();
}

// load_config and save_config work on config_path() and report a failure as an (action, detail)
// pair instead of throwing. After a failed load the caller's configuration is left as it was.
TEST(AppConfigFile, TheWindowsOperationsReportAndKeepThePreviousConfiguration) {
    const fs::path file = utils::json::config_path();
    fs::create_directories(file.parent_path());
    AppConfig config;
    config.tasks.push_back(sample_task("/out/kept"));
    std::vector<std::pair<QString, QString>> reports;
    const auto report = [&](const QString& action, const QString& detail) {
        reports.emplace_back(action, detail);
    };

    save_config(config, report);
    // gtest evaluates the streamed message only when the assertion fails, so reports[0] exists
    // whenever it is read.
    ASSERT_TRUE(reports.empty()) << reports[0].second.toStdString();
    load_config(config, report);
    ASSERT_TRUE(reports.empty());
    ASSERT_EQ(config.tasks.size(), 1u);
    const std::int32_t id = config.tasks[0].id;

    // The primary entry lacks its members, so parsing stops at $.Tasks[0].primary.
    const std::string broken = "{\"Tasks\": [{\"primary\": {}}]}";
    write_file(file, broken);
    load_config(config, report);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, QStringLiteral("Loading Config"));
    EXPECT_TRUE(
        reports[0].second.startsWith(QStringLiteral("\n\nError:\nExpected to find $.Tasks[0].primary.")))
        << reports[0].second.toStdString();
    ASSERT_EQ(config.tasks.size(), 1u) << "the previous configuration stays in force";
    EXPECT_EQ(config.tasks[0].id, id);
    EXPECT_EQ(read_file(file), broken) << "nothing on disk changes";

    // The file changed behind the program's back: the save is refused and reported.
    save_config(config, report);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].first, QStringLiteral("Saving config"));
    EXPECT_TRUE(reports[1].second.contains(QStringLiteral("detected timestamp change")))
        << reports[1].second.toStdString();
    EXPECT_EQ(read_file(file), broken);
    // Removes the file at the real configuration path so the next run starts without it.
    fs::remove(file);
}
