// Stopping an export whose driver call does not return: a cancel reaches the driver, a call that the
// driver does not give back is left behind, a silent server fails the export in bounded time, and the
// programs end within seconds of being asked. The fault driver's "Block=" makes a call wait as a
// server that stopped answering does, while the file "BlockWhile=" exists.

#include "export_esg/export_worker.h"
#include "tarvodbc/statement.h"
#include "test_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/odbc_test_registration.h"
#include "tests/support/sample_database.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"
#include "utils1/files/open_temp.h"

#include <QDate>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include <sys/wait.h>

using namespace export_esg;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class StoppingTest : public ::testing::Test {
protected:
    void SetUp() override {
        output_ = folder_ / "out";
        fs::create_directories(output_);
        trace_ = folder_ / "trace.txt";
        freeze_ = folder_ / "frozen";
        std::ofstream(freeze_) << "while this file exists, the blocked call waits\n";
        setenv("KAVEL_FAULT_TRACE", trace_.c_str(), 1);
    }
    void TearDown() override {
        // Whatever a test left blocked goes on and ends.
        fs::remove(freeze_);
        unsetenv("KAVEL_FAULT_TRACE");
    }

    std::string keywords(const std::string& call, const std::string& mode) const {
        return "Cols=3;Rows=5;Block=" + call + ";BlockMode=" + mode + ";BlockWhile=" + freeze_.string() + ";";
    }

    AppConfig snapshot_with(const std::string& connection_string,
                            std::optional<std::int64_t> stall = {}) const {
        Task task;
        task.primary.odbc_string = connection_string;
        task.output_folder = output_;
        task.start_date = QDate(2000, 1, 1);
        task.id = Task::new_id();
        AppConfig config;
        config.tasks = {task};
        config.stall_limit_seconds = stall;
        return config.worker_snapshot();
    }

    bool traced(const std::string& text) const { return read_file(trace_).find(text) != std::string::npos; }
    void write_config(const fs::path& file, const std::string& connection_string) const {
        std::ofstream(file)
            << R"({"Tasks": [{"primary": {"odbc_string": ")" << connection_string
            << R"(", "server": "", "username": "", "password": "", "database": ""},)"
            << R"("archive": {"odbc_string": "", "server": "", "username": "", "password": "",)"
            << R"( "database": ""}, "Output Folder": ")" << output_.string()
            << R"(", "Start Date": "2000-01-01"}]})";
    }

    TempFolder folder_;
    fs::path output_;
    fs::path trace_;
    fs::path freeze_;
};

} // namespace

// Stop Updating while the driver is inside a call: SQLCancel reaches it from another thread. A driver
// that honours it returns at once; one that ignores it is left behind a few seconds later. Either way
// the export ends as cancelled and the worker is free.
TEST_F(StoppingTest, ACancelReachesABlockedCallOrLeavesItBehind) {
    struct Case {
        const char* call;
        const char* mode;
    };
    for (const Case& c : {Case{"SQLExecute", "cancel"}, Case{"SQLFetchScroll", "cancel"},
                          Case{"SQLExecute", "ignore"}, Case{"SQLFetchScroll", "ignore"}}) {
        SCOPED_TRACE(std::string(c.call) + " " + c.mode);
        fs::remove(trace_);
        std::ofstream(freeze_) << "frozen\n";
        ExportEsg_Worker worker;
        const AppConfig snapshot = snapshot_with(fault_connection_string(keywords(c.call, c.mode)));
        const std::size_t left_before = tarvodbc::calls_left_behind();
        auto run = std::async(std::launch::async, [&] { worker.do_export(VeryRecent, snapshot); });
        ASSERT_TRUE(wait_until([&] { return traced(std::string(c.call) + " blocks"); }, 30s))
            << read_file(trace_);
        worker.request_cancel();
        const bool ended = run.wait_for(20s) == std::future_status::ready;
        if (!ended) {
            std::cerr << read_file(trace_);
            fs::remove(freeze_);
        } // lets the call go, so that the test fails instead of hanging
        run.wait();
        ASSERT_TRUE(ended) << "the export did not end after the cancel";
        EXPECT_NE(worker.errors_text().indexOf(QStringLiteral("Update CANCELLED")), -1)
            << worker.errors_text().toStdString();
        EXPECT_TRUE(traced("SQLCancel(in call)")) << read_file(trace_);
        if (std::string(c.mode) == "cancel") {
            EXPECT_TRUE(traced(std::string(c.call) + " cancelled")) << read_file(trace_);
            EXPECT_EQ(tarvodbc::calls_left_behind(), left_before);
        } else {
            // Left behind once (the run's end does not wait for it again) and still waiting; once the
            // server answers again it returns on its own.
            EXPECT_EQ(tarvodbc::calls_left_behind(), left_before + 1);
            EXPECT_FALSE(traced(std::string(c.call) + " resumes"));
            fs::remove(freeze_);
            EXPECT_TRUE(wait_until([&] { return traced(std::string(c.call) + " resumes"); }, 10s));
        }
        EXPECT_TRUE(names_in(output_).count("very_recent_events.esg_kavel") == 0);
        for (const std::string& name : names_in(output_))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

// The cancel comes once the file has been replaced (while the run says goodbye to the server): the
// file is new and complete, so the kind is done, not "cancelled".
TEST_F(StoppingTest, ACancelAfterTheFileWasReplacedLeavesTheKindDone) {
    const fs::path database = make_sample_database(folder_.path(), 200, 3,
                                                   QDate::currentDate().toString(Qt::ISODate).toStdString());
    ExportEsg_Worker worker;
    const fs::path event_file = output_ / "very_recent_events.esg_kavel";
    bool cancelled_after_commit = false;
    utils::testing_hooks::after_commit = [&](const fs::path& target) {
        if (target == event_file) {
            worker.request_cancel();
            cancelled_after_commit = true;
        }
    };
    worker.do_export(VeryRecent, snapshot_with(sqlite_connection_string(database)));
    utils::testing_hooks::after_commit = nullptr;
    ASSERT_TRUE(cancelled_after_commit);
    EXPECT_TRUE(fs::exists(event_file));
    EXPECT_EQ(worker.errors_text().indexOf(QStringLiteral("CANCELLED")), -1)
        << worker.errors_text().toStdString();
    EXPECT_TRUE(worker.status_text().contains(QStringLiteral("Finished successfully")))
        << worker.status_text().toStdString();
}

// A cancel that hangs in the driver (sent through a link that carries nothing) holds back no other
// run's cancel.
TEST_F(StoppingTest, ACancelThatHangsHoldsBackNoOther) {
    ExportEsg_Worker stuck;
    ExportEsg_Worker other;
    const AppConfig stuck_snapshot = snapshot_with(fault_connection_string(
        keywords("SQLExecute", "ignore") + "CancelHangWhile=" + freeze_.string() + ";"));
    const AppConfig other_snapshot = snapshot_with(fault_connection_string(keywords("SQLExecute", "cancel")));
    auto stuck_run = std::async(std::launch::async, [&] { stuck.do_export(VeryRecent, stuck_snapshot); });
    ASSERT_TRUE(wait_until([&] { return traced("SQLExecute blocks"); }, 30s)) << read_file(trace_);
    auto other_run = std::async(std::launch::async, [&] { other.do_export(VeryRecent, other_snapshot); });
    ASSERT_TRUE(wait_until(
        [&] {
            const std::string text = read_file(trace_);
            const auto first = text.find("SQLExecute blocks");
            return first != std::string::npos &&
                   text.find("SQLExecute blocks", first + 1) != std::string::npos;
        },
        30s));
    stuck.request_cancel();
    std::this_thread::sleep_for(300ms); // the stuck cancel is under way
    other.request_cancel();
    const bool ended = other_run.wait_for(20s) == std::future_status::ready;
    const bool cancelled = traced("SQLExecute cancelled");
    fs::remove(freeze_);
    other_run.wait();
    stuck_run.wait();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(cancelled) << "the other run's call never received its cancel\n" << read_file(trace_);
}

// A server that stops answering fails the export after the stall limit, with an error that names the
// database and the time waited; the worker then serves the next request, which succeeds once the
// server answers again.
TEST_F(StoppingTest, ASilentServerFailsTheExportInBoundedTimeAndTheNextOneRuns) {
    struct Case {
        const char* mode;
        // The second block: fetched in the background while the first is read, and still in flight
        // when the statement is reset.
        const char* from;
    };
    for (const Case& c : {Case{"cancel", "1"}, Case{"ignore", "1"}, Case{"ignore", "2"}}) {
        const std::string mode = c.mode;
        SCOPED_TRACE(mode + " from fetch " + c.from);
        fs::remove(trace_);
        std::ofstream(freeze_) << "frozen\n";
        ExportEsg_Worker worker;
        const std::string connection_string =
            fault_connection_string(keywords("SQLFetchScroll", mode) + "BlockFrom=" + c.from + ";");
        auto run = std::async(std::launch::async,
                              [&] { worker.do_export(VeryRecent, snapshot_with(connection_string, 1)); });
        const bool ended = run.wait_for(30s) == std::future_status::ready;
        if (!ended)
            fs::remove(freeze_);
        run.wait();
        ASSERT_TRUE(ended) << "the stalled export did not end";
        const std::string errors = worker.errors_text().toStdString();
        EXPECT_EQ(errors.find("CANCELLED"), std::string::npos) << errors;
        if (std::string(c.from) == "1") {
            EXPECT_NE(errors.find("The database ODBC: Driver={KavelFault}; Cols=3;"), std::string::npos)
                << errors;
            EXPECT_NE(errors.find("sent nothing for "), std::string::npos) << errors;
        } else {
            // The first block already failed the export (these are not event columns); the block
            // behind it, stalled, must not hold the statement's end.
            EXPECT_NE(errors.find("Expected Tensor columns"), std::string::npos) << errors;
            EXPECT_TRUE(traced("SQLFetchScroll blocks")) << read_file(trace_);
        }
        EXPECT_TRUE(traced("SQLCancel(in call)")) << read_file(trace_);

        // The server answers again: the next request runs on a new connection and gets past the fetch.
        fs::remove(freeze_);
        if (mode == "ignore")
            EXPECT_TRUE(wait_until([&] { return traced("SQLFetchScroll resumes"); }, 10s));
        worker.clear_errors();
        fs::remove(trace_);
        worker.do_export(VeryRecent, snapshot_with(connection_string, 1));
        EXPECT_TRUE(traced("SQLFetchScroll(1) -> 0")) << read_file(trace_);
        EXPECT_EQ(worker.errors_text().toStdString().find("sent nothing"), std::string::npos)
            << worker.errors_text().toStdString();
    }
}

// SIGTERM while the driver blocks: the one-off runner and the schedule end within seconds, with the
// exit status of an interrupted run (1: the kind was cancelled) and of a schedule's end (0).
TEST_F(StoppingTest, TheRunnerEndsSoonAfterSigtermWhateverTheDriverDoes) {
    struct Case {
        const char* name;
        const char* call;
        const char* mode;
        bool schedule;
        int status;
    };
    const Case cases[] = {{"one-off, execute ignores the cancel", "SQLExecute", "ignore", false, 1},
                          {"one-off, fetch honours the cancel", "SQLFetchScroll", "cancel", false, 1},
                          {"schedule, fetch ignores the cancel", "SQLFetchScroll", "ignore", true, 0},
                          {"schedule, execute honours the cancel", "SQLExecute", "cancel", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(trace_);
        std::ofstream(freeze_) << "frozen\n";
        const fs::path config = folder_ / "config.json";
        write_config(config, fault_connection_string(keywords(c.call, c.mode)));
        const fs::path log = folder_ / "runner.log";
        fs::remove(log);
        const pid_t pid = c.schedule ? start_program(test_paths::schedule_runner,
                                                     {"100", "--schedule", "--config", config.string()}, log)
                                     : start_program(test_paths::export_runner,
                                                     {"--config", config.string(), "VeryRecent"}, log);
        ASSERT_TRUE(wait_until([&] { return traced(std::string(c.call) + " blocks"); }, 60s))
            << read_file(log);
        const auto asked = std::chrono::steady_clock::now();
        kill(pid, SIGTERM);
        const std::optional<int> status = exit_status_within(pid, 30s);
        if (!status) {
            kill(pid, SIGKILL);
            wait_for(pid);
        }
        ASSERT_TRUE(status.has_value()) << read_file(log);
        std::cerr << c.name << ": ended "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                           asked)
                         .count()
                  << " ms after SIGTERM\n";
        EXPECT_EQ(*status, c.status) << read_file(log);
        for (const std::string& name : names_in(output_))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}
