#include "test_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/runner_config.h"
#include "tests/support/sample_database.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

#include <QDate>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Intervals of one minute (an hour for All and Archive) and small blocks, so that an export takes a
// while and the schedule runs often once a minute is short.
void write_schedule_config(const fs::path& file, const fs::path& database, const fs::path& output) {
    write_single_task_config(
        file, database, output,
        R"("Update Very Recent every X minutes": 1, "Update Recent every X minutes": 1, )"
        R"("Update All every X minutes": 60, "Update Archive every X hours": 1, )"
        R"("Max Rows per Fetch": 5)");
}

// A progress file being written shows an export at work.
bool fetching_in(const fs::path& folder) {
    for (const std::string& name : names_in(folder))
        if (name.find(".kavel_export_esg_lastrun.tmp") != std::string::npos &&
            read_file(folder / name).find("Fetching data") != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(ScheduleRunner, ExportsOnScheduleReloadsBeforeEachTriggerAndEndsCleanlyOnSigterm) {
    TempFolder folder;
    const fs::path database = make_sample_database(folder.path(), 3000, 5,
                                                   QDate::currentDate().toString(Qt::ISODate).toStdString());
    const fs::path first = folder / "first";
    const fs::path second = folder / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    const fs::path config = folder / "config.json";
    write_schedule_config(config, database, first);
    const fs::path log = folder / "schedule.log";

    // One minute lasts a second: the start-up export after half a second, then every second.
    const pid_t pid =
        start_program(test_paths::schedule_runner, {"1000", "--schedule", "--config", config.string()}, log);
    ASSERT_TRUE(wait_until([&] { return fs::exists(first / "very_recent_events.esg_kavel"); },
                           std::chrono::seconds(180)))
        << read_file(log);
    EXPECT_TRUE(fs::exists(first / "all_events.esg_kavel"));
    EXPECT_TRUE(fs::exists(first / "recent_events.esg_kavel"));

    // Changed on disk: the next trigger reads it and writes into the new folder.
    write_schedule_config(config, database, second);
    ASSERT_TRUE(wait_until([&] { return fs::exists(second / "very_recent_events.esg_kavel"); },
                           std::chrono::seconds(120)))
        << read_file(log);

    // Stopped in the middle of an export.
    ASSERT_TRUE(wait_until([&] { return fetching_in(second); }, std::chrono::seconds(120))) << read_file(log);
    const std::set<std::string> before_stop = names_in(second);
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid), 0) << read_file(log);
    const std::string text = read_file(log);
    EXPECT_NE(text.find("Task 1 of 1 (VeryRecent) -- Finished successfully"), std::string::npos) << text;
    EXPECT_NE(text.find("schedule ended"), std::string::npos) << text;

    // What is in place is complete: the same bytes as a fresh one-off export of the same kind.
    const fs::path reference = folder / "reference";
    fs::create_directories(reference);
    write_schedule_config(config, database, reference);
    ASSERT_EQ(wait_for(start_program(test_paths::export_runner,
                                     {"--config", config.string(), "All", "Recent", "VeryRecent"},
                                     folder / "ref.log")),
              0)
        << read_file(folder / "ref.log");
    int compared = 0;
    for (const char* name :
         {"all_events.esg_kavel", "recent_events.esg_kavel", "very_recent_events.esg_kavel"}) {
        if (!fs::exists(second / name))
            continue;
        EXPECT_EQ(read_file(second / name), read_file(reference / name)) << name;
        ++compared;
    }
    EXPECT_GE(compared, 1);
    for (const std::string& name : names_in(second))
        EXPECT_EQ(name.find(".kavel_export_esg.tmp"), std::string::npos) << "left behind: " << name;
}

namespace {

// A database of today's events, an output folder and the place of a configuration file.
struct SmallSchedule {
    SmallSchedule()
        : database(make_sample_database(folder.path(), 50, 5,
                                        QDate::currentDate().toString(Qt::ISODate).toStdString())),
          output(folder / "out"), config(folder / "config.json") {
        fs::create_directories(output);
    }
    TempFolder folder;
    fs::path database;
    fs::path output;
    fs::path config;
};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

// The schedule keeps the intervals the window would keep for the same file (a zero is the least
// interval, not "never again"; a number past the limit is the limit), and a file that goes wrong
// while it runs is reported at every trigger while the configuration read before goes on running.
TEST(ScheduleRunner, KeepsTheWindowsIntervalsAndTheLastGoodConfigurationWhenTheFileGoesWrong) {
    const SmallSchedule small;
    const TempFolder& folder = small.folder;
    const fs::path& database = small.database;
    const fs::path& output = small.output;
    const fs::path& config = small.config;
    write_single_task_config(
        config, database, output,
        R"("Update Very Recent every X minutes": 0, "Update Recent every X minutes": 5000, )"
        R"("Update All every X minutes": 61, "Update Archive every X hours": 1)");
    const fs::path log = folder / "schedule.log";
    const std::string very_recent_done = "Task 1 of 1 (VeryRecent) -- Finished successfully";
    const pid_t pid =
        start_program(test_paths::schedule_runner, {"1000", "--schedule", "--config", config.string()}, log);
    ASSERT_TRUE(wait_until([&] { return occurrences(read_file(log), very_recent_done) >= 2; },
                           std::chrono::seconds(120)))
        << "VeryRecent at 0 minutes must come again, every minute\n"
        << read_file(log);
    EXPECT_NE(read_file(log).find("intervals: All every 2 h, VeryRecent every 1 min, Recent every 999 min, "
                                  "Archive every 1 h"),
              std::string::npos)
        << read_file(log);

    struct Step {
        const char* name;
        std::function<void()> spoil;
        std::string reported;
    };
    const Step steps[] = {
        {"deleted", [&] { fs::remove(config); }, "the configuration file does not exist: " + config.string()},
        {"emptied", [&] { write_file(config, "{\"Tasks\": []}\n"); }, "the configuration has no tasks"},
        {"broken", [&] { write_file(config, "{\"Tasks\": [ broken"); }, "Loading Config"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.spoil();
        const std::size_t done_before = occurrences(read_file(log), very_recent_done);
        ASSERT_TRUE(wait_until(
            [&] {
                const std::string text = read_file(log);
                return occurrences(text, step.reported) >= 2 &&
                       occurrences(text, very_recent_done) >= done_before + 2;
            },
            std::chrono::seconds(120)))
            << read_file(log);
    }
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid), 0) << read_file(log);
    EXPECT_EQ(read_file(log).find("Task 0 of 0"), std::string::npos) << read_file(log);
}

// Started with a hang-up ignored (nohup, a terminal that closes): the schedule goes on. Without it
// a hang-up ends the schedule as SIGTERM does.
TEST(ScheduleRunner, AHangUpIgnoredByTheParentStaysIgnored) {
    const SmallSchedule small;
    const TempFolder& folder = small.folder;
    const fs::path& config = small.config;
    write_schedule_config(config, small.database, small.output);
    const std::string very_recent_done = "Task 1 of 1 (VeryRecent) -- Finished successfully";
    for (const bool ignored : {true, false}) {
        SCOPED_TRACE(ignored ? "ignored" : "not ignored");
        const fs::path log = folder / (ignored ? "ignored.log" : "handled.log");
        const auto previous = std::signal(SIGHUP, ignored ? SIG_IGN : SIG_DFL);
        const pid_t pid = start_program(test_paths::schedule_runner,
                                        {"1000", "--schedule", "--config", config.string()}, log);
        std::signal(SIGHUP, previous);
        ASSERT_TRUE(
            wait_until([&] { return read_file(log).find("running on schedule") != std::string::npos; },
                       std::chrono::seconds(60)))
            << read_file(log);
        kill(pid, SIGHUP);
        if (ignored) {
            ASSERT_TRUE(wait_until([&] { return occurrences(read_file(log), very_recent_done) >= 2; },
                                   std::chrono::seconds(120)))
                << read_file(log);
            EXPECT_EQ(read_file(log).find("schedule ended"), std::string::npos) << read_file(log);
            kill(pid, SIGTERM);
        }
        EXPECT_EQ(wait_for(pid), 0) << read_file(log);
        EXPECT_NE(read_file(log).find("schedule ended"), std::string::npos) << read_file(log);
    }
}

// Two schedules on one file would run every export twice; on two files they run side by side.
TEST(ScheduleRunner, OneSchedulePerConfigurationFile) {
    TempFolder folder;
    const fs::path database = make_sample_database(folder.path(), 20, 5);
    fs::create_directories(folder / "out");
    const fs::path first = folder / "first.json";
    const fs::path second = folder / "second.json";
    write_single_task_config(first, database, folder / "out");
    write_single_task_config(second, database, folder / "out");
    const auto started = [](const fs::path& log) {
        return wait_until([&] { return read_file(log).find("running on schedule") != std::string::npos; },
                          std::chrono::seconds(60));
    };
    const pid_t running =
        start_program(test_paths::schedule_runner, {"60000", "--schedule", "--config", first.string()},
                      folder / "running.log");
    ASSERT_TRUE(started(folder / "running.log")) << read_file(folder / "running.log");

    // The same file by another name.
    const pid_t again =
        start_program(test_paths::schedule_runner,
                      {"60000", "--schedule", "--config", (folder / "out" / ".." / "first.json").string()},
                      folder / "again.log");
    EXPECT_EQ(wait_for(again), 2) << read_file(folder / "again.log");
    EXPECT_NE(read_file(folder / "again.log")
                  .find("kavel_export_esg_run --schedule (PID " + std::to_string(running) +
                        ") already runs the schedule of " + fs::canonical(first).string()),
              std::string::npos)
        << read_file(folder / "again.log");

    const pid_t beside =
        start_program(test_paths::schedule_runner, {"60000", "--schedule", "--config", second.string()},
                      folder / "beside.log");
    EXPECT_TRUE(started(folder / "beside.log")) << read_file(folder / "beside.log");
    for (const pid_t pid : {running, beside}) {
        kill(pid, SIGTERM);
        EXPECT_EQ(wait_for(pid), 0);
    }
    // Ended, the lock is free again: a killed schedule leaves none behind either.
    const pid_t killed =
        start_program(test_paths::schedule_runner, {"60000", "--schedule", "--config", first.string()},
                      folder / "killed.log");
    ASSERT_TRUE(started(folder / "killed.log")) << read_file(folder / "killed.log");
    kill(killed, SIGKILL);
    wait_for(killed);
    const pid_t after =
        start_program(test_paths::schedule_runner, {"60000", "--schedule", "--config", first.string()},
                      folder / "after.log");
    EXPECT_TRUE(started(folder / "after.log")) << read_file(folder / "after.log");
    kill(after, SIGTERM);
    EXPECT_EQ(wait_for(after), 0);
}
