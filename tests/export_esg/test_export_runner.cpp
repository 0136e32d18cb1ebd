/*
 * Tests the one-off export runner as a child process: its exit statuses, where help and usage
 * errors are printed, how configuration files are checked, and that a killed or interrupted run
 * never leaves a half-written event file in place. Each test gets a fresh temporary folder from
 * SetUp with a sample database dated today, an output folder and a single-task configuration. run
 * starts the runner and waits for its exit status. The help test reads the log file as standard
 * error, and tests remove the log first wherever they must see only the next run's text.
 */
#include "test_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/runner_config.h"
#include "tests/support/sample_database.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

#include <QDate>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// out is passed only where standard output must be read apart from the log, as in the help test.
pid_t start_runner(const std::vector<std::string>& arguments, const fs::path& log, const fs::path& out = {}) {
    return start_program(test_paths::export_runner, arguments, log, out);
}

class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        // The sample is dated today, which lets the killed-run test find a row from the last 120
        // days.
        database_ = make_sample_database(folder_.path(), 3000, 3,
                                         QDate::currentDate().toString(Qt::ISODate).toStdString());
        output_ = folder_ / "out";
        fs::create_directory(output_);
        config_ = folder_ / "config.json";
        write_single_task_config(config_, database_, output_);
    }
    int run(const std::vector<std::string>& arguments) {
        // wait_for yields the child's exit status, which the tests compare against 0, 1 or 2.
        return wait_for(start_runner(arguments, log_path()));
    }
    fs::path log_path() const { return folder_ / "runner.log"; }

    TempFolder folder_;
    fs::path database_;
    fs::path output_;
    fs::path config_;
};

} // namespace

// Status 0 means success, and 2 means a usage or configuration error: an unknown kind, no
// arguments, a task number past the task count, or Tasks that is not a list. Status 1 means the
// task ran but recorded an error, such as a missing output folder.
TEST_F(Runner, ExitStatusTellsWhetherErrorsWereRecorded) {
    EXPECT_EQ(run({"--config", config_.string(), "All", "Recent"}), 0) << read_file(log_path());
    EXPECT_TRUE(fs::exists(output_ / "all_events.esg_kavel"));
    EXPECT_NE(read_file(log_path()).find("Task 1 of 1 (Recent) -- Finished successfully"), std::string::npos);
    EXPECT_EQ(run({"--config", config_.string(), "Sometimes"}), 2);
    EXPECT_EQ(run({}), 2);
    // The configuration holds one task, so task 2 is out of range.
    EXPECT_EQ(run({"--config", config_.string(), "--task", "2", "All"}), 2);
    std::ofstream(config_) << "{\"Tasks\": 5}";
    EXPECT_EQ(run({"--config", config_.string(), "All"}), 2);
    // The output folder "gone" is never created. The log is removed so the message check sees only
    // this run.
    write_single_task_config(config_, database_, folder_ / "gone");
    fs::remove(log_path());
    EXPECT_EQ(run({"--config", config_.string(), "VeryRecent"}), 1);
    EXPECT_NE(read_file(log_path()).find("Output folder does not exist"), std::string::npos)
        << read_file(log_path());
}

TEST_F(Runner, HelpGoesToStandardOutputAndUsageErrorsToStandardError) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        bool usage_on_stdout;
        const char* on_stderr; // empty: nothing at all
    };
    // -h wins wherever it stands, even beside a valid configuration and kind: status 0, usage on
    // standard output and nothing on standard error.
    const Case cases[] = {
        {{"--help"}, 0, true, ""},
        {{"-h"}, 0, true, ""},
        {{"--config", config_.string(), "-h", "All"}, 0, true, ""},
        {{}, 2, false, "kavel_export_esg_run: no kind given\nusage: kavel_export_esg_run "},
        {{"Sometimes"}, 2, false, "kavel_export_esg_run: unknown kind \"Sometimes\"\nusage: "},
        {{"--task", "0", "All"},
         2,
         false,
         "kavel_export_esg_run: --task needs a task number from 1\nusage: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
        const fs::path out = folder_ / "stdout.txt";
        // Both files are removed so that each case reads only what its own run wrote.
        fs::remove(out);
        fs::remove(log_path());
        EXPECT_EQ(wait_for(start_runner(c.arguments, log_path(), out)), c.status);
        const std::string printed = read_file(out);
        const std::string errors = read_file(log_path());
        if (c.usage_on_stdout) {
            EXPECT_TRUE(printed.starts_with("usage: kavel_export_esg_run [--config FILE]")) << printed;
            EXPECT_EQ(errors, "");
        } else {
            EXPECT_EQ(printed, "");
            EXPECT_TRUE(errors.starts_with(c.on_stderr)) << errors;
        }
    }
    // Every case either printed help or stopped on a usage error, so no export may have run.
    EXPECT_FALSE(fs::exists(output_ / "all_events.esg_kavel")) << "help runs nothing";
}

TEST_F(Runner, ANamedConfigurationMustExistAndHoldTasks) {
    const fs::path missing = folder_ / "missing" / "config.json";
    EXPECT_EQ(run({"--config", missing.string(), "All"}), 2);
    EXPECT_EQ(read_file(log_path()),
              "kavel_export_esg_run: the configuration file does not exist: " + missing.string() + "\n");
    // The runner must not create the missing file's parent folder while reporting it.
    EXPECT_FALSE(fs::exists(folder_ / "missing")) << "nothing is created for a file that is not there";

    write_file(config_, "{\"Tasks\": []}\n");
    fs::remove(log_path());
    EXPECT_EQ(run({"--config", config_.string(), "All"}), 2);
    EXPECT_EQ(read_file(log_path()),
              "kavel_export_esg_run: the configuration has no tasks, nothing to export: " + config_.string() +
                  "\n");

    // The program's own configuration may be absent: no tasks yet, said in the same words.
    const fs::path own =
        fs::path(std::getenv("XDG_DATA_HOME")) / "Kavel" / "Kavel Export ESG" / "config.json";
    // The test environment must point XDG_DATA_HOME at a place with no configuration; otherwise
    // the expected message could not be checked.
    ASSERT_FALSE(fs::exists(own));
    fs::remove(log_path());
    EXPECT_EQ(run({"All"}), 2);
    EXPECT_EQ(read_file(log_path()),
              "kavel_export_esg_run: the configuration has no tasks, nothing to export: " + own.string() +
                  "\n");
}

TEST_F(Runner, AKilledRunLeavesThePreviousFilesWhole) {
    // Small blocks make the fetching long enough to be caught in the act.
    std::string config = read_file(config_);
    // Inserts before the last character so that the setting lands inside the closing brace of the
    // configuration object.
    config.insert(config.size() - 1, ", \"Max Rows per Fetch\": 5");
    write_file(config_, config);
    ASSERT_EQ(run({"--config", config_.string(), "All"}), 0) << read_file(log_path());
    const fs::path event_path = output_ / "all_events.esg_kavel";
    const fs::path progress_path = output_ / "all_events.esg_kavel.last_run";
    // The sets collect every distinct content seen, starting with the first complete run.
    std::set<std::string> seen_events = {read_file(event_path)};
    std::set<std::string> seen_progress = {read_file(progress_path)};

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database_.c_str(), &db), SQLITE_OK);
    // Marks the earliest row of the last 120 days with a new comment and a future modification
    // time, so the next run has a change to write and the final file must contain "killed run".
    ASSERT_EQ(
        sqlite3_exec(db,
                     "UPDATE Source SET Comments = 'killed run', [Mod Time] = '2099-01-01 00:00:00.000' "
                     "WHERE rowid = (SELECT rowid FROM Source WHERE DateTime >= date('now', '-120 days') "
                     "ORDER BY DateTime LIMIT 1);",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    // Kill the runner the moment its progress file shows a step: while fetching, while comparing, and
    // right before the event file is renamed into place. Each try is a new process.
    std::set<std::string> caught;
    // Each step gets up to 4 fresh runs. Each run is polled up to 20000 times, 200 microseconds
    // apart, for a new progress temp file that names the step. Names present before the run are
    // skipped, so leftovers from earlier kills cannot trigger a kill.
    for (const std::string step : {"Fetching data", "Testing if file has changed", "Replacing file"}) {
        for (int attempt = 0; attempt < 4 && caught.count(step) == 0; ++attempt) {
            const std::set<std::string> before = names_in(output_);
            const pid_t pid = start_runner({"--config", config_.string(), "All"}, log_path());
            for (int poll = 0; poll < 20000 && caught.count(step) == 0; ++poll) {
                for (const std::string& name : names_in(output_)) {
                    if (before.count(name) != 0 ||
                        name.find(".kavel_export_esg_lastrun.tmp") == std::string::npos)
                        continue;
                    if (read_file(output_ / name).find(step) != std::string::npos) {
                        kill(pid, SIGKILL);
                        caught.insert(step);
                    }
                }
                if (caught.count(step) == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            // Also ends runs in which the step was never seen, before the next attempt starts.
            kill(pid, SIGKILL);
            wait_for(pid);
            // Records whatever event and progress files are in place after each kill.
            seen_events.insert(read_file(event_path));
            seen_progress.insert(read_file(progress_path));
        }
    }
    EXPECT_EQ(caught.count("Fetching data"), 1u) << "the fetching is long enough to be caught";
    for (const std::string& step : caught)
        std::cout << "killed at: " << step << "\n";

    // Earlier kills leave temporary files behind; a normal run must still succeed and write the
    // changed row.
    ASSERT_EQ(run({"--config", config_.string(), "All"}), 0) << "stale temporary files do not break a run";
    const std::string final_events = read_file(event_path);
    EXPECT_NE(final_events.find("killed run"), std::string::npos);
    seen_events.erase(final_events);
    // Once the final content is removed, at most the first run's content may remain. A third,
    // partial content would mean a torn file had been in place.
    EXPECT_LE(seen_events.size(), 1u) << "only the old file or the new one was ever in place";
    // Every progress file ever in place ends at a closing step, so the last_run file is never one
    // cut off mid-run.
    for (const std::string& progress : seen_progress) {
        EXPECT_TRUE(progress.ends_with("Replacing file\n") ||
                    progress.ends_with("Disconnecting from database\n") ||
                    progress.ends_with("Discarding file, has not changed\n"))
            << progress;
    }
}

TEST_F(Runner, InterruptCancelsTheRunCleanly) {
    ASSERT_EQ(run({"--config", config_.string(), "All"}), 0) << read_file(log_path());
    const std::string event_file = read_file(output_ / "all_events.esg_kavel");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database_.c_str(), &db), SQLITE_OK);
    // Row 10 gets a future modification time so the All export has something to rewrite.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE Source SET [Mod Time] = '2099-01-01 00:00:00.000' WHERE rowid = 10;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    fs::remove(log_path());
    // Several kinds, so that an interrupt during the first must also keep the others from starting.
    const pid_t pid = start_runner({"--config", config_.string(), "All", "Recent", "VeryRecent"}, log_path());
    // A 150 ms head start aims the SIGINT at the first export. If no "Cancelled" appears, the run
    // ended first; the test then requires status 0 and skips.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    kill(pid, SIGINT);
    const int status = wait_for(pid);
    const std::string log = read_file(log_path());
    if (log.find("Cancelled") == std::string::npos) {
        EXPECT_EQ(status, 0) << "the run was over before the interrupt: " << log;
        GTEST_SKIP() << "the run finished before the interrupt arrived";
    }
    // A cancelled run exits with 1, starts no further kind and leaves the previous event file byte
    // for byte.
    EXPECT_EQ(status, 1) << log;
    EXPECT_NE(log.find("] Update CANCELLED"), std::string::npos) << log;
    EXPECT_EQ(log.find("(Recent)"), std::string::npos) << "no further kind after the interrupt: " << log;
    EXPECT_TRUE(read_file(output_ / "all_events.esg_kavel") == event_file);
}
