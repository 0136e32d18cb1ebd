/*
 * Runs whole exports with ExportEsg_Worker against a sample SQLite database and checks the files
 * left in the output folder: event files, their .last_run progress files and
 * current_esg_export_errors.txt. The ExportRunTest fixture gives each test a fresh database and
 * output folder, and task_for builds a task whose kinds all read from that database. Tests drive
 * the worker either directly through do_export, or by queuing kinds with request and running them
 * with slotTrigger. Concurrent tests poll status_text from a second thread to cancel or re-request
 * mid-run, and testing hooks inject failures or cancels at chosen steps. Progress files are read
 * back as step lists through steps_of, which shows whether a run skipped, discarded or replaced a
 * file.
 */
#include "export_esg/export_worker.h"
#include "export_esg/sqlite_source.h"
#include "tests/support/sample_database.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"
#include "utils1/files/open_temp.h"

#include <QDate>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

using namespace export_esg;
namespace fs = std::filesystem;

namespace {

// The step texts of a progress file, without their times.
std::vector<std::string> steps_of(const fs::path& path) {
    std::vector<std::string> steps;
    std::istringstream lines(read_file(path));
    std::string line;
    while (std::getline(lines, line))
        steps.push_back(line.substr(line.find(": ") + 2));
    return steps;
}

void run_sql(const fs::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    // On a failed open the helper returns at once, so nothing runs on a null handle.
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string today_text() {
    return QDate::currentDate().toString(Qt::ISODate).toStdString();
}

class ExportRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The database is made anew for each test, with today's date passed in, because the export
        // windows are measured from the current day and the tests expect rows in each of them.
        database_ = make_sample_database(folder_.path(), 3000, 7, today_text());
        output_ = folder_ / "out";
        fs::create_directory(output_);
    }

    // archive_from_primary lets Archive read the primary source, and the all-events start 300 days
    // back splits it from All, so both windows hold rows. A fresh id for each call keeps one
    // task's change fingerprint from deciding another task's run.
    Task task_for(const fs::path& output) const {
        Task task;
        task.primary.odbc_string = sqlite_connection_string(database_);
        task.output_folder = output;
        task.start_date = QDate(2000, 1, 1);
        task.archive_from_primary = true;
        task.all_events_start_date = QDate::currentDate().addDays(-300);
        task.id = Task::new_id();
        return task;
    }

    // The worker takes a snapshot of the configuration. Tests that tune fetch settings change the
    // snapshot afterwards.
    AppConfig snapshot_with(std::vector<Task> tasks) const {
        AppConfig config;
        config.tasks = std::move(tasks);
        return config.worker_snapshot();
    }

    // A later modification time than any export has seen, on an event inside the all-events window,
    // so that the next run of all events has a change to write.
    void change_a_recent_event(const std::string& comment) const {
        // The comment is spliced into the SQL unquoted, so it must not contain a single quote.
        run_sql(database_,
                "UPDATE Source SET Comments = '" + comment +
                    "', [Mod Time] = '2099-01-01 00:00:00.000' WHERE rowid = (SELECT rowid FROM "
                    "Source WHERE DateTime >= date('now', '-200 days') ORDER BY DateTime LIMIT 1);");
    }

    TempFolder folder_;
    fs::path database_;
    fs::path output_;
};

// These are the four steps that open each run which goes on to query, in the order the progress
// file lists them.
const std::vector<std::string> full_steps_start = {"Connecting to database",
                                                   "Check if data timestamps have changed",
                                                   "Opening temporary file", "Querying database"};

} // namespace

TEST_F(ExportRunTest, FourKindsThenSkipsAndRewrites) {
    ExportEsg_Worker worker;
    const AppConfig snapshot = snapshot_with({task_for(output_)});
    // The kinds run 0 to 3 in turn with Archive last, which is why the final status names Archive.
    for (int kind = 0; kind < 4; ++kind)
        worker.do_export(kind, snapshot);
    EXPECT_EQ(worker.error_count(), 0) << worker.errors_text().toStdString();
    // Each kind leaves an event file and a .last_run file. The errors file is written even when no
    // run failed.
    EXPECT_EQ(names_in(output_),
              (std::set<std::string>{"all_events.esg_kavel", "all_events.esg_kavel.last_run",
                                     "very_recent_events.esg_kavel", "very_recent_events.esg_kavel.last_run",
                                     "recent_events.esg_kavel", "recent_events.esg_kavel.last_run",
                                     "archive_events.esg_kavel", "archive_events.esg_kavel.last_run",
                                     "current_esg_export_errors.txt"}));
    for (const char* name : {"all_events.esg_kavel", "very_recent_events.esg_kavel",
                             "recent_events.esg_kavel", "archive_events.esg_kavel"}) {
        SCOPED_TRACE(name);
        const std::string content = read_file(output_ / name);
        EXPECT_TRUE(content.starts_with("Serial Time,Mod Time,DateTime,"));
        EXPECT_GT(std::count(content.begin(), content.end(), '\n'), 2) << "rows in every window";
        const auto steps = steps_of(output_ / (std::string(name) + ".last_run"));
        // There are at least eight steps: the four opening ones, one or more fetch steps, and the
        // closing three.
        ASSERT_GE(steps.size(), 8u);
        EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 4), full_steps_start);
        EXPECT_TRUE(steps[4].starts_with("Fetching data (")) << steps[4];
        EXPECT_EQ(std::vector<std::string>(steps.end() - 3, steps.end()),
                  (std::vector<std::string>{"Disconnecting from database", "Testing if file has changed",
                                            "Replacing file"}));
    }
    EXPECT_TRUE(
        worker.status_text().endsWith(QStringLiteral("Task 1 of 1 (Archive) -- Finished successfully")))
        << worker.status_text().toStdString();

    // Nothing changed: the check query lets the run skip.
    const std::string recent = read_file(output_ / "recent_events.esg_kavel");
    // With nothing changed, the run stops after the check query and leaves the file as it is.
    worker.do_export(Recent, snapshot);
    EXPECT_EQ(steps_of(output_ / "recent_events.esg_kavel.last_run"),
              (std::vector<std::string>{"Connecting to database", "Check if data timestamps have changed",
                                        "Disconnecting from database"}));

    // A deleted event file is exported again, with the same bytes.
    fs::remove(output_ / "recent_events.esg_kavel");
    // The check alone does not skip when the event file is missing; the export rebuilds it byte
    // for byte from the unchanged data.
    worker.do_export(Recent, snapshot);
    EXPECT_EQ(read_file(output_ / "recent_events.esg_kavel"), recent);
    EXPECT_EQ(steps_of(output_ / "recent_events.esg_kavel.last_run").back(), "Replacing file");

    // One row changed inside the window: the file is rewritten.
    // The check query sees the latest modification time move.
    run_sql(database_,
            "UPDATE Source SET Comments = 'changed, by hand', [Mod Time] = '2099-01-01 00:00:01.000' "
            "WHERE rowid = (SELECT rowid FROM Source WHERE DateTime >= date('now', '-10 days') "
            "ORDER BY DateTime LIMIT 1);");
    worker.do_export(Recent, snapshot);
    const std::string rewritten = read_file(output_ / "recent_events.esg_kavel");
    EXPECT_TRUE(rewritten != recent);
    EXPECT_NE(rewritten.find("\"changed, by hand\""), std::string::npos);
    EXPECT_EQ(worker.error_count(), 0) << worker.errors_text().toStdString();
}

// Compares runs with one and with two fetch buffer sets on identical data. The bytes written must
// match whatever the block sizes.
TEST_F(ExportRunTest, OneAndTwoBufferSetsWriteTheSameBytes) {
    struct Blocks {
        std::optional<std::uint64_t> max_rows;
        double buffer_mib;
    };
    // Blocks cut by the row limit, and by a budget that the two sets share.
    for (const Blocks blocks : {Blocks{97, 10.0}, Blocks{std::nullopt, 1.0}}) {
        std::string files[2];
        std::vector<std::string> fetch_steps[2];
        for (int sets = 1; sets <= 2; ++sets) {
            const fs::path output =
                folder_ / ("sets" + std::to_string(sets) + "_" + std::to_string(blocks.max_rows.value_or(0)));
            fs::create_directory(output);
            AppConfig snapshot = snapshot_with({task_for(output)});
            snapshot.fetch_buffer_sets = sets;
            snapshot.max_rows_per_fetch = blocks.max_rows;
            snapshot.max_buffer_size = blocks.buffer_mib;
            ExportEsg_Worker worker;
            worker.do_export(All, snapshot);
            ASSERT_EQ(worker.error_count(), 0) << worker.errors_text().toStdString();
            files[sets - 1] = read_file(output / "all_events.esg_kavel");
            for (const std::string& step : steps_of(output / "all_events.esg_kavel.last_run"))
                if (step.starts_with("Fetching data ("))
                    fetch_steps[sets - 1].push_back(step);
        }
        EXPECT_GT(std::count(files[0].begin(), files[0].end(), '\n'), 200);
        EXPECT_TRUE(files[0] == files[1]) << "the event files differ";
        EXPECT_GT(fetch_steps[1].size(), 2u) << "blocks handed over between the threads";
        // With a row limit of 97, both set counts cut the same blocks, so their fetch steps match
        // one for one. With only the 1 MiB budget, which two sets share, each block is smaller and
        // there are more of them. Either way, the last fetch step reports the same total.
        if (blocks.max_rows)
            EXPECT_EQ(fetch_steps[1], fetch_steps[0]);
        else
            EXPECT_GT(fetch_steps[1].size(), fetch_steps[0].size()) << "two sets give smaller blocks";
        EXPECT_EQ(fetch_steps[1].back(), fetch_steps[0].back()) << "the same row total";
    }
}

// Five tasks run in one All export and are numbered 1 to 5 in the errors text. The missing folder
// (1) and the short query (3) fail, and the unconfigured task (2) is skipped without an error. The
// good task (4) and the empty one (5) still run.
TEST_F(ExportRunTest, FailuresAreRecordedPerTaskAndTheOthersRun) {
    ExportEsg_Worker worker;
    Task missing_folder = task_for(folder_ / "missing");
    Task unconfigured = task_for(folder_ / "unconfigured");
    unconfigured.primary = DbConfig();
    unconfigured.archive_from_primary = false;
    fs::create_directory(folder_ / "unconfigured");
    Task short_query = task_for(folder_ / "short");
    short_query.query_all = QStringLiteral("SELECT ID, DateTime FROM Source");
    fs::create_directory(folder_ / "short");
    Task short_and_empty = task_for(folder_ / "short_empty");
    // This is the same short query but with no rows. The header still lists the six tensor columns
    // after the query's own two.
    short_and_empty.query_all = QStringLiteral("SELECT ID, DateTime FROM Source WHERE 1 = 0");
    fs::create_directory(folder_ / "short_empty");
    Task good = task_for(output_);
    worker.do_export(All, snapshot_with({missing_folder, unconfigured, short_query, good, short_and_empty}));

    const QString errors = worker.errors_text();
    EXPECT_EQ(worker.error_count(), 2) << errors.toStdString();
    EXPECT_TRUE(
        errors.contains(QStringLiteral("] Triggering task 1 (All)\nError:\nOutput folder does not exist, you "
                                       "must manually create it first:\n") +
                        QString::fromStdString((folder_ / "missing").string())))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(
        QStringLiteral("] Triggering task 3 (All)\nREPORT TO BRENN: Logic Error:\nExpected Tensor columns")))
        << errors.toStdString();
    // The worker does not create a missing output folder.
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
    // The errors file is written into an existing output folder even when its task produced
    // nothing.
    EXPECT_EQ(names_in(folder_ / "unconfigured"), std::set<std::string>{"current_esg_export_errors.txt"});
    EXPECT_EQ(names_in(folder_ / "short"), std::set<std::string>{"current_esg_export_errors.txt"})
        << "a failed run leaves no file behind";
    EXPECT_NE(read_file(folder_ / "short" / "current_esg_export_errors.txt")
                  .find("current_errors,\"[" /* quoted: the text has line ends */),
              std::string::npos);
    // The earlier failures do not stop the good task from writing its file.
    EXPECT_TRUE(fs::exists(output_ / "all_events.esg_kavel"));
    // Without rows there is no block to refuse: the header is the whole file.
    EXPECT_EQ(read_file(folder_ / "short_empty" / "all_events.esg_kavel"),
              "ID,DateTime,XX,XY,XZ,YY,YZ,ZZ\r\n");

    // The archive kind skips a task without an archive source entirely.
    worker.do_export(Archive, snapshot_with({unconfigured}));
    // The set of files is unchanged.
    EXPECT_EQ(names_in(folder_ / "unconfigured"), std::set<std::string>{"current_esg_export_errors.txt"});
}

// The errors file is a key,value CSV with CRLF line ends: version rows, then current_errors and
// task_json as quoted fields whose inner quotes are doubled. The task is stored with the Pwd part
// of its ODBC string dropped, so the password never reaches the file.
TEST_F(ExportRunTest, CurrentErrorsFileLayout) {
    ExportEsg_Worker worker;
    Task task = task_for(output_);
    task.primary.odbc_string = "Driver={No Such Driver};Pwd=secret;";
    worker.do_export(VeryRecent, snapshot_with({task}));
    const std::string content = read_file(output_ / "current_esg_export_errors.txt");
    EXPECT_TRUE(content.starts_with(
        "key,value\r\nexporter_version,6.0.1\r\ndata_version,5.10.10\r\ncurrent_errors,\"["))
        << content;
    EXPECT_NE(
        content.find("] Triggering task 1 (VeryRecent)\r\nODBC Error:\r\nDriver Error (return code -1)"),
        std::string::npos)
        << content;
    EXPECT_NE(content.find(
                  "\r\ntask_json,\"{\"\"primary\"\":{\"\"odbc_string\"\":\"\"Driver={No Such Driver};\"\","),
              std::string::npos)
        << content;
    EXPECT_EQ(content.find("secret"), std::string::npos);
    EXPECT_TRUE(content.ends_with("}\"\r\n"));
}

// A chosen driver name that is not installed makes the driver manager report state 01000 with a
// library file not found, which earns the driver note. The blank line comes from the message's own
// line end followed by the note's leading one.
TEST_F(ExportRunTest, ASqlServerDriverThatIsNotInstalledGetsTheDriverHint) {
    ExportEsg_Worker worker;
    Task task = task_for(output_);
    task.primary = DbConfig();
    task.primary.server = "sql01";
    task.primary.database = "ESG";
    task.primary.specify_driver = true;
    task.primary.specify_driver_string = "Kavel Driver Not Installed";
    worker.do_export(All, snapshot_with({task}));
    const std::string errors = worker.errors_text().toStdString();
    EXPECT_NE(
        errors.find("01000:0:[unixODBC][Driver Manager]Can't open lib 'Kavel Driver Not Installed' : "
                    "file not found\n\nNOTE: this error can occur when the required ODBC drivers for SQL "
                    "are not available."),
        std::string::npos)
        << errors;
}

// A SQLite string without LoadExt lacks the LEN() function the event queries call. The hint gives
// the exact LoadExt value to add, taken from sqlite_len_extension_path.
TEST_F(ExportRunTest, ASqliteStringWithoutTheLenExtensionGetsAHint) {
    ExportEsg_Worker worker;
    Task task = task_for(output_);
    task.primary.odbc_string = "Driver={SQLite3};Database=" + database_.string() + ";";
    worker.do_export(All, snapshot_with({task}));
    const std::string errors = worker.errors_text().toStdString();
    EXPECT_NE(errors.find("no such function: LEN"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\nNOTE: SQLite has no LEN() function, which the event queries use. Add LoadExt=" +
                          sqlite_len_extension_path() +
                          "; to the connection string, or set the database with "
                          "File > Set All/Recent Database Source > SQLite database file."),
              std::string::npos)
        << errors;
}

// The hook runs just before the worker opens a temporary file. Only the event file's temporary,
// ending .kavel_export_esg.tmp, is blocked, not the progress file's.
TEST_F(ExportRunTest, ATemporaryFileThatCannotBeCreatedIsNamed) {
    fs::path blocked;
    // A folder in the way of the event file's temporary name: the open fails as on a full or locked disk.
    utils::testing_hooks::before_temporary_open = [&](const fs::path& temporary) {
        if (temporary.filename().string().ends_with(".kavel_export_esg.tmp")) {
            fs::create_directory(temporary);
            blocked = temporary;
        }
    };
    ExportEsg_Worker worker;
    worker.do_export(Recent, snapshot_with({task_for(output_)}));
    // The hook is reset before any assertion can end the test, so it never fires in later tests.
    utils::testing_hooks::before_temporary_open = nullptr;
    ASSERT_FALSE(blocked.empty());
    const std::string errors = worker.errors_text().toStdString();
    EXPECT_NE(errors.find("] Triggering task 1 (Recent)\nError:\nCould not write to temporary file: " +
                          blocked.string() + "\nDetail: "),
              std::string::npos)
        << errors;
    EXPECT_EQ(worker.error_count(), 1);
    fs::remove(blocked);
    EXPECT_FALSE(fs::exists(output_ / "recent_events.esg_kavel"));
}

// A first run commits the files. A changed row and a two-row fetch limit then make the second run
// long enough to be cancelled while fetching, after which both files must be exactly as the first
// run left them.
TEST_F(ExportRunTest, CancellationDuringFetchingKeepsTheFiles) {
    ExportEsg_Worker worker;
    AppConfig snapshot = snapshot_with({task_for(output_)});
    worker.do_export(All, snapshot);
    const std::string event_file = read_file(output_ / "all_events.esg_kavel");
    const std::string progress = read_file(output_ / "all_events.esg_kavel.last_run");
    change_a_recent_event("moved");
    snapshot.max_rows_per_fetch = 2; // many blocks, so that fetching takes a while

    // done ends the polling if the run finishes before a fetch status is seen.
    std::atomic<bool> done{false};
    std::thread canceller([&] {
        while (!done.load()) {
            if (worker.status_text().contains(QStringLiteral("Fetching data"))) {
                worker.request_cancel();
                return;
            }
            std::this_thread::yield();
        }
    });
    worker.do_export(All, snapshot);
    done = true;
    canceller.join();
    EXPECT_TRUE(worker.cancel_requested());
    EXPECT_TRUE(worker.status_text().endsWith(QStringLiteral("-- Cancelled")))
        << worker.status_text().toStdString();
    EXPECT_TRUE(worker.errors_text().contains(QStringLiteral("] Update CANCELLED\n\n")));
    EXPECT_TRUE(read_file(output_ / "all_events.esg_kavel") == event_file);
    EXPECT_EQ(read_file(output_ / "all_events.esg_kavel.last_run"), progress);
    EXPECT_NE(read_file(output_ / "current_esg_export_errors.txt").find("Update CANCELLED"),
              std::string::npos);
    // Only the event file, its progress file and the errors file remain.
    EXPECT_EQ(names_in(output_).size(), 3u) << "no temporary file left";
}

// The worker first gets an All request with one task selection. Then, while task 1 (index 0) is
// fetching, it gets a Recent request with another selection. The newer selection decides which of
// the remaining tasks the running All export still visits: nullopt means all tasks, a number means
// that index alone. The task already running finishes regardless.
TEST_F(ExportRunTest, ARequestDuringARunDecidesWhichTasksAreStillToCome) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> at_start;
        std::optional<std::int32_t> during_first_task;
        std::set<int> exported;
    };
    const Case cases[] = {
        {"narrowed to the third", std::nullopt, 2, {0, 2}},
        {"widened to all", 0, std::nullopt, {0, 1, 2}},
        {"moved to the second", 0, 1, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Task> tasks;
        for (int i = 0; i < 3; ++i) {
            const fs::path folder = folder_ / c.name / std::to_string(i);
            fs::create_directories(folder);
            tasks.push_back(task_for(folder));
        }
        AppConfig snapshot = snapshot_with(tasks);
        snapshot.max_rows_per_fetch = 2; // many blocks, so that the first task takes a while
        ExportEsg_Worker worker;
        ASSERT_TRUE(worker.request(All, snapshot, c.at_start));
        std::atomic<bool> done{false};
        std::atomic<bool> requested{false};
        std::thread requester([&] {
            while (!done.load()) {
                if (worker.status_text().contains(QStringLiteral("Task 1 of")) &&
                    worker.status_text().contains(QStringLiteral("Fetching data"))) {
                    requested = worker.request(Recent, snapshot, c.during_first_task);
                    return;
                }
                std::this_thread::yield();
            }
        });
        worker.do_export(All, snapshot);
        done = true;
        requester.join();
        // This check is needed because the run might otherwise have ended before the request came,
        // and the case would show nothing.
        ASSERT_TRUE(requested.load()) << "the request came while the first task was fetching";
        EXPECT_EQ(worker.error_count(), 0) << worker.errors_text().toStdString();
        std::set<int> exported;
        for (int i = 0; i < 3; ++i)
            if (fs::exists(folder_ / c.name / std::to_string(i) / "all_events.esg_kavel"))
                exported.insert(i);
        EXPECT_EQ(exported, c.exported);
    }
}

// A cancel is raised from the status hook once the comparison starts, after all blocks are
// fetched. It must still leave the event and progress files untouched and remove the temporary
// file.
TEST_F(ExportRunTest, CancellationWhileComparingKeepsTheFiles) {
    ExportEsg_Worker worker;
    const AppConfig snapshot = snapshot_with({task_for(output_)});
    worker.do_export(All, snapshot);
    const std::string event_file = read_file(output_ / "all_events.esg_kavel");
    const std::string progress = read_file(output_ / "all_events.esg_kavel.last_run");
    change_a_recent_event("compared");
    // After the last block, before the commit: the moment a user's cancel is most easily lost.
    testing_hooks::status_set = [&](const QString& status) {
        if (status == QStringLiteral("Testing if file has changed"))
            worker.request_cancel();
    };
    worker.do_export(All, snapshot);
    testing_hooks::status_set = nullptr;
    EXPECT_TRUE(worker.status_text().endsWith(QStringLiteral("-- Cancelled")))
        << worker.status_text().toStdString();
    EXPECT_TRUE(worker.errors_text().contains(QStringLiteral("] Update CANCELLED\n\n")))
        << worker.errors_text().toStdString();
    EXPECT_TRUE(read_file(output_ / "all_events.esg_kavel") == event_file)
        << "the event file is not replaced";
    EXPECT_EQ(read_file(output_ / "all_events.esg_kavel.last_run"), progress);
    EXPECT_EQ(names_in(output_).size(), 3u) << "no temporary file left";

    // The next run after a cancel exports what the cancelled one did not.
    ExportEsg_Worker next;
    next.do_export(All, snapshot);
    // The comment appears bare, without quotes, since it holds no comma.
    EXPECT_NE(read_file(output_ / "all_events.esg_kavel").find(",compared,"), std::string::npos);
}

// The export must exceed 100000 bytes, so that a change near the end or in the middle lies beyond
// the first blocks the comparison reads.
TEST_F(ExportRunTest, TheContentDecidesWhetherAnEventFileIsReplaced) {
    ExportEsg_Worker worker;
    const Task first = task_for(output_);
    worker.do_export(All, snapshot_with({first}));
    const fs::path path = output_ / "all_events.esg_kavel";
    const std::string exported = read_file(path);
    ASSERT_GT(exported.size(), 100000u) << "larger than the blocks the comparison goes by";

    // A new task has no fingerprint yet, so each run below exports in full and compares.
    struct Case {
        const char* name;
        std::size_t changed_at; // npos: leave the file as exported
        const char* last_step;
    };
    for (const Case c : {Case{"same bytes", std::string::npos, "Discarding file, has not changed"},
                         Case{"one byte near the end, same size", exported.size() - 3, "Replacing file"},
                         Case{"one byte in the middle, same size", exported.size() / 2, "Replacing file"}}) {
        SCOPED_TRACE(c.name);
        std::string on_disk = exported;
        if (c.changed_at != std::string::npos)
            on_disk[c.changed_at] = on_disk[c.changed_at] == '9' ? '8' : '9';
        write_file(path, on_disk);
        Task again = first;
        again.id = Task::new_id();
        worker.do_export(All, snapshot_with({again}));
        EXPECT_EQ(worker.error_count(), 0) << worker.errors_text().toStdString();
        EXPECT_EQ(steps_of(output_ / "all_events.esg_kavel.last_run").back(), c.last_step);
        // Whether the file was discarded or replaced, the one on disk ends up equal to the export.
        EXPECT_TRUE(read_file(path) == exported) << "the event file holds the export";
    }
}

// A reader thread reads the event file in a tight loop while fifteen exports replace it. Each
// content it sees must be one that a finished export committed. A missing file fails too, because
// "(missing)" never enters committed.
TEST_F(ExportRunTest, AReaderNeverSeesAPartialEventFile) {
    ExportEsg_Worker worker;
    AppConfig snapshot = snapshot_with({task_for(output_)});
    const fs::path event_path = output_ / "very_recent_events.esg_kavel";
    worker.do_export(VeryRecent, snapshot);
    std::set<std::string> committed = {read_file(event_path)};
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::set<std::string> seen;
    std::thread reader([&] {
        while (!done.load()) {
            std::ifstream in(event_path, std::ios::binary);
            if (!in) {
                seen.insert("(missing)");
                continue;
            }
            std::stringstream content;
            content << in.rdbuf();
            seen.insert(content.str());
            ++reads;
        }
    });
    for (int round = 0; round < 15; ++round) {
        // Each round sets a later modification time, from 00:00:00.000 up to 00:00:14.000 with a
        // leading zero below ten, so the check query sees a change each time.
        run_sql(database_, "UPDATE Source SET Comments = 'round " + std::to_string(round) +
                               "', [Mod Time] = '2099-01-01 00:00:" + (round < 10 ? "0" : "") +
                               std::to_string(round) + ".000' WHERE DateTime >= date('now', '-2 days');");
        worker.do_export(VeryRecent, snapshot);
        committed.insert(read_file(event_path));
    }
    done = true;
    reader.join();
    EXPECT_EQ(worker.error_count(), 0) << worker.errors_text().toStdString();
    EXPECT_GT(reads.load(), 15);
    EXPECT_GE(committed.size(), 10u);
    for (const std::string& content : seen)
        EXPECT_EQ(committed.count(content), 1u)
            << "a read saw a file that was never committed: " << content.substr(0, 80);
}

// Archive is requested after All but still runs first, so its progress file is written earlier.
// Recent was never requested and leaves no file.
TEST_F(ExportRunTest, ArchiveIsServedBeforeAll) {
    ExportEsg_Worker worker;
    const AppConfig snapshot = snapshot_with({task_for(output_)});
    EXPECT_TRUE(worker.request(All, snapshot));
    EXPECT_TRUE(worker.request(Archive, snapshot));
    worker.slotTrigger();
    EXPECT_EQ(worker.error_count(), 0) << worker.errors_text().toStdString();
    EXPECT_LT(fs::last_write_time(output_ / "archive_events.esg_kavel.last_run"),
              fs::last_write_time(output_ / "all_events.esg_kavel.last_run"));
    EXPECT_FALSE(fs::exists(output_ / "recent_events.esg_kavel"));
}

// Exercises the request queue and the error store without a database. The tasks point at folders
// that do not exist, so runs that start record errors.
TEST(ExportWorker, TriggersErrorsAndStatus) {
    ExportEsg_Worker worker;
    Task a;
    a.output_folder = "/a";
    Task b;
    b.output_folder = "/b";
    AppConfig snapshot;
    snapshot.tasks = {a, b};

    // A second request for a pending kind is ignored.
    EXPECT_TRUE(worker.request(VeryRecent, snapshot));
    EXPECT_FALSE(worker.request(VeryRecent, snapshot));
    EXPECT_TRUE(worker.request(All, snapshot));
    EXPECT_TRUE(worker.request(Archive, snapshot));
    QStringList order;
    // The lambda records the status text at each notify_start, so order counts how many kind runs
    // began.
    QObject::connect(&worker, &ExportEsg_Worker::notify_start, [&] { order << worker.status_text(); });
    worker.slotTrigger();
    EXPECT_FALSE(worker.any_pending());
    // The kind name is set per task after the start; tasks without an archive source are skipped, so
    // count the starts and read the kinds from the errors the failed runs left.
    EXPECT_EQ(order.size(), 3);
    const QString errors = worker.errors_text();
    EXPECT_TRUE(errors.contains(QStringLiteral("(All)")));
    EXPECT_TRUE(errors.contains(QStringLiteral("(VeryRecent)")));
    EXPECT_FALSE(errors.contains(QStringLiteral("(Archive)"))) << "no archive source: skipped, no error";

    // Newest error first, removed tasks pruned.
    ExportEsg_Worker fresh;
    fresh.record_trigger_error(a, Recent, QStringLiteral("older"), QStringLiteral("Error"));
    // Waiting over a second gives the second error a later time than the first, so the
    // newest-first order can be checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    fresh.record_trigger_error(b, All, QStringLiteral("newer"), QStringLiteral("Error"));
    fresh.record_general_error(b, 1, QStringLiteral("general"));
    EXPECT_EQ(fresh.error_count(), 3);
    const QString summary = fresh.errors_text();
    EXPECT_LT(summary.indexOf(QStringLiteral("general")), summary.indexOf(QStringLiteral("newer")));
    EXPECT_LT(summary.indexOf(QStringLiteral("newer")), summary.indexOf(QStringLiteral("older")));
    EXPECT_TRUE(fresh.task_error_text(a).endsWith(QStringLiteral("] older\n\n")));
    // This drops only b's All error. b's general error and a's Recent error remain.
    fresh.clear_kind_error(b, All);
    EXPECT_EQ(fresh.error_count(), 2);
    AppConfig only_b;
    only_b.tasks = {b};
    // A run whose snapshot no longer lists task a prunes a's errors, leaving b's general error as
    // the only one.
    fresh.do_export(Archive, only_b);
    EXPECT_EQ(fresh.error_count(), 1);
    EXPECT_EQ(fresh.task_error_text(a), QString());
    // Kind 4 is rejected, and the general error's second argument accepts 1 but not 2.
    EXPECT_THROW(fresh.record_trigger_error(a, 4, QStringLiteral("x"), QStringLiteral("x")),
                 std::logic_error);
    EXPECT_THROW(fresh.record_general_error(a, 2, QStringLiteral("x")), std::logic_error);

    // A single selected task: its number, of one.
    ExportEsg_Worker single;
    AppConfig five;
    for (int i = 0; i < 5; ++i) {
        Task task;
        task.output_folder = "/missing/" + std::to_string(i);
        five.tasks.push_back(task);
    }
    // The third argument selects one task by index, so the status shows its number, 3, out of a
    // count of one.
    single.request(All, five, 2);
    single.slotTrigger();
    EXPECT_TRUE(single.status_text().contains(QStringLiteral("Task 3 of 1 (All) -- Error")))
        << single.status_text().toStdString();
    EXPECT_TRUE(single.errors_text().contains(QStringLiteral("Triggering task 3 (All)")));
    EXPECT_EQ(single.error_count(), 1);
}

// Temporary names are ~$ followed by the output file name, a six-character tag and a suffix for
// the event file or the progress file. A Recent run removes such files for its own output names
// once they are over a day old. Another kind's files, other suffixes, unrelated files and a fresh
// file from a run still at work are left.
TEST_F(ExportRunTest, TemporaryFilesOfKilledRunsAreTidiedAfterADay) {
    const std::vector<std::string> stale = {
        "~$recent_events.esg_kavel.0a1b2c.kavel_export_esg.tmp",
        "~$recent_events.esg_kavel.last_run.ffffff.kavel_export_esg_lastrun.tmp"};
    const std::vector<std::string> kept = {
        "~$recent_events.esg_kavel.123456.kavel_export_esg.tmp.keep", // not our name
        "~$all_events.esg_kavel.0a1b2c.kavel_export_esg.tmp",         // another kind's, left to its run
        "notes.txt"};
    for (const std::string& name : stale) {
        write_file(output_ / name, "partial");
        fs::last_write_time(output_ / name, fs::file_time_type::clock::now() - std::chrono::hours(25));
    }
    const std::string fresh = "~$recent_events.esg_kavel.abcdef.kavel_export_esg.tmp"; // a run still at work
    write_file(output_ / fresh, "partial");
    for (const std::string& name : kept) {
        write_file(output_ / name, "x");
        fs::last_write_time(output_ / name, fs::file_time_type::clock::now() - std::chrono::hours(25));
    }
    ExportEsg_Worker worker;
    worker.do_export(Recent, snapshot_with({task_for(output_)}));
    EXPECT_EQ(worker.error_count(), 0) << worker.errors_text().toStdString();
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(output_ / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(output_ / name)) << name;
    EXPECT_TRUE(fs::exists(output_ / fresh));
}
