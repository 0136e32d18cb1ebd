/*
 * Runs the program's start-up in this process through MainResources, and also spawns copies of the
 * real program. It checks whether the window or only the tray appears, how a later start reaches
 * the running instance through the settings folder's socket and lock, and whether SIGTERM and
 * every quit path shut down once. It also checks how UiLanguage installs translators. Spawned
 * programs share the settings folder with the test, so they read the configuration the test wrote
 * and meet any instance the test's own MainResources holds.
 */
#include "tests/gui/prompt_recorder.h"
#include "tests/gui/shared_settings.h"

#include "tests/support/child_process.h"
#include "tests/support/odbc_test_registration.h"

#include "app/main_resources.h"
#include "app/single_instance.h"
#include "app/ui_language.h"
#include "export_esg/export_worker.h"
#include "export_esg/gui_export_esg/window_export_esg.h"
#include "tarvodbc/environment.h"
#include "test_paths.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"
#include "utils1/error_console/error_console.h"
#include "utils1/json/json_settings.h"
#include "utils1/widgets/tray_availability.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <vector>

using namespace export_esg;
namespace fs = std::filesystem;

namespace {

// One task whose primary source is the DSN "nowhere" and whose archive is empty. With a tray
// available, a start-up with this configuration leaves the window hidden, and a one-off export on
// it exits with status 1.
const char* const one_task_config =
    R"({"Tasks": [{"primary": {"odbc_string": "DSN=nowhere", "server": "", "username": "", "password": "",)"
    R"( "database": ""}, "archive": {"odbc_string": "", "server": "", "username": "", "password": "",)"
    R"( "database": ""}, "Output Folder": "/tmp", "Start Date": "2000-01-01"}]})";

// The test binary runs with the ODBC environment started; start-up starts its own.
class StartupTest : public ::testing::Test {
protected:
    // Ends the environment so MainResources can start its own. Clears the shared settings and the
    // error console so values and messages from earlier tests cannot satisfy console_text()
    // checks. Creates the settings folder so configuration files can be written.
    void SetUp() override {
        if (tarvodbc::environment_active())
            tarvodbc::end_environment();
        common_settings().clear();
        utils::ErrorConsole::instance()->slotClear();
        fs::create_directories(utils::json::settings_folder());
    }
    // Restarts the environment only when the test left it ended. Settings are cleared again so a
    // language saved by this test does not reach later tests.
    void TearDown() override {
        if (!tarvodbc::environment_active())
            tarvodbc::start_environment();
        common_settings().clear();
    }

    // Start-up with the given arguments after the program's name.
    std::unique_ptr<MainResources> start(std::vector<std::string> arguments) {
        // arguments_, argv_ and argc_ are members rather than locals so they stay valid for as
        // long as the returned MainResources may read them.
        arguments_ = {"kavel_export_esg"};
        for (std::string& argument : arguments)
            arguments_.push_back(std::move(argument));
        // Rebuilt on every call, because reassigning arguments_ leaves the earlier pointers into
        // it dangling.
        argv_.clear();
        for (std::string& argument : arguments_)
            argv_.push_back(argument.data());
        // A null entry after the last argument, as in a C argv.
        argv_.push_back(nullptr);
        // Counts the program name, so start({"--show"}) gives argc_ 2.
        argc_ = static_cast<int>(arguments_.size());
        return std::make_unique<MainResources>(argc_, argv_.data());
    }

    // Records each message box that start-up raises, and answers it from box_answers, so no dialog
    // waits for a click.
    PromptRecorder prompts_;
    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
    int argc_ = 0;
};

// A first start without tasks, or on a desktop without a tray, shows the window: a hidden program
// would leave the user with nothing to click.
TEST_F(StartupTest, TheWindowShowsWhenThereIsNoTaskOrNoTray) {
    struct Case {
        const char* name;
        bool with_task;
        bool tray;
        bool shown;
    };
    // Only the case with both a task and a tray leaves the window hidden.
    const Case cases[] = {{"a task and a tray", true, true, false},
                          {"no task", false, true, true},
                          {"no tray", true, false, true}};
    for (const Case& c : cases) {
        // Removed first so a configuration written by an earlier case cannot turn the no-task case
        // into a task case.
        fs::remove(utils::json::config_path());
        if (c.with_task)
            write_file(utils::json::config_path(), one_task_config);
        // Fixes what start-up sees of the tray, whatever the desktop running the tests offers.
        utils::TrayAvailability::override_for_tests(c.tray);
        auto resources = start({});
        // Waits because showing can happen inside the event loop; the later check after a short
        // pause catches a window that changes state late.
        EXPECT_TRUE(QTest::qWaitFor([&] { return resources->window()->isVisible() == c.shown; }, 2000))
            << c.name;
        QTest::qWait(50);
        EXPECT_EQ(resources->window()->isVisible(), c.shown) << c.name;
        // Shut down before reset so the next case starts with no window and the environment ended.
        resources->shutdown();
        resources.reset();
    }
    // Puts the tray back, since the last case left the override at false.
    utils::TrayAvailability::override_for_tests(true);
}

// The whole start-up of the first program, then the real program started again (as the menu entry
// does, without arguments): the first one's window comes up.
TEST_F(StartupTest, ASecondStartShowsTheWindowOfTheFirst) {
    write_file(utils::json::config_path(), one_task_config);
    auto resources = start({});
    QTest::qWait(50);
    // Hidden here, so a visible window afterwards can come only from the second program.
    ASSERT_FALSE(resources->window()->isVisible());
    TempFolder logs;
    const pid_t second = start_program(test_paths::program, {}, logs / "second.log");
    EXPECT_TRUE(QTest::qWaitFor([&] { return resources->window()->isVisible(); }, 30000))
        << read_file(logs / "second.log");
    // The second program hands over and ends with status 0 instead of running on.
    EXPECT_EQ(wait_for(second), 0) << read_file(logs / "second.log");
    resources->shutdown();
}

// A first instance killed outright leaves its lock and its socket file behind: the next start takes
// over both, and a start after that reaches it.
TEST_F(StartupTest, AfterAKilledFirstInstanceTheNextOneServesLaterStarts) {
    write_file(utils::json::config_path(), one_task_config);
    TempFolder logs;
    const fs::path socket = utils::json::settings_folder() / "kavel_export_esg.socket";
    // Removed so that the file's appearance shows the new first program is listening.
    fs::remove(socket);
    const pid_t first = start_program(test_paths::program, {}, logs / "first.log");
    const bool listening = QTest::qWaitFor([&] { return fs::exists(socket); }, 60000);
    // SIGKILL gives the program no chance to remove its socket or lock file, so both stay on disk.
    kill(first, SIGKILL);
    wait_for(first);
    // Asserted only after the kill and reap, so a failure never leaves the child running.
    ASSERT_TRUE(listening) << read_file(logs / "first.log");
    ASSERT_TRUE(fs::exists(socket)) << "a killed process leaves its socket file";

    auto resources = start({});
    // The stale lock and socket did not keep this process from becoming the instance.
    ASSERT_FALSE(resources->already_running());
    QTest::qWait(50);
    ASSERT_FALSE(resources->window()->isVisible());
    const pid_t third = start_program(test_paths::program, {}, logs / "third.log");
    EXPECT_TRUE(QTest::qWaitFor([&] { return resources->window()->isVisible(); }, 30000))
        << read_file(logs / "third.log");
    EXPECT_EQ(wait_for(third), 0) << read_file(logs / "third.log");
    // The third program's log shows it reached this process through the socket rather than a stale
    // one.
    EXPECT_NE(read_file(logs / "third.log").find("its window was asked to show"), std::string::npos)
        << read_file(logs / "third.log");
    resources->shutdown();
}

// The session ends (SIGTERM) while the start-up export waits in a driver call that ignores SQLCancel,
// as on a server that stopped answering: the program still ends within seconds, with status 0.
TEST_F(StartupTest, SigtermEndsTheProgramWhileADriverCallNeverReturns) {
    TempFolder work;
    const fs::path trace = work / "trace.txt";
    const fs::path frozen = work / "frozen";
    std::ofstream(frozen) << "frozen\n";
    fs::create_directories(work / "out");
    const std::string connection_string = fault_connection_string(
        "Cols=3;Rows=5;Block=SQLExecute;BlockMode=ignore;BlockWhile=" + frozen.string() + ";");
    write_file(utils::json::config_path(),
               R"({"Tasks": [{"primary": {"odbc_string": ")" + connection_string +
                   R"(", "server": "", "username": "", "password": "", "database": ""}, "archive": )"
                   R"({"odbc_string": "", "server": "", "username": "", "password": "", "database": ""}, )"
                   R"("Output Folder": ")" +
                   (work / "out").string() + R"(", "Start Date": "2000-01-01"}]})");
    // posix_spawn hands the child this process's environment, so the trace path and sanitizer
    // options are set just around start_program and reset right after.
    setenv("KAVEL_FAULT_TRACE", trace.c_str(), 1);
    // The status is the point: the font library's own leak must not set it.
    const std::string sanitizer_options = getenv("ASAN_OPTIONS") != nullptr ? getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const pid_t pid = start_program(test_paths::program, {}, work / "program.log");
    // Restores the parent's value; a variable that was unset comes back as an empty string.
    setenv("ASAN_OPTIONS", sanitizer_options.c_str(), 1);
    unsetenv("KAVEL_FAULT_TRACE");
    // The start-up export begins after 30 seconds.
    const bool blocked = QTest::qWaitFor(
        [&] { return read_file(trace).find("SQLExecute blocks") != std::string::npos; }, 90000);
    // Killed before the assertion so a failed wait leaves no program running.
    if (!blocked)
        kill(pid, SIGKILL);
    ASSERT_TRUE(blocked) << read_file(work / "program.log");
    // The elapsed time is only printed; the limit enforced is the 30-second wait below.
    const auto asked = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    const std::optional<int> status = exit_status_within(pid, std::chrono::seconds(30));
    fs::remove(frozen);
    // Past the limit the program is killed and reaped before the assertion fails.
    if (!status) {
        kill(pid, SIGKILL);
        wait_for(pid);
    }
    ASSERT_TRUE(status.has_value()) << read_file(work / "program.log");
    std::cerr << "program ended "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                       asked)
                     .count()
              << " ms after SIGTERM\n";
    // Zero means a normal exit; a death by signal would show as a negative value.
    EXPECT_EQ(*status, 0) << read_file(work / "program.log");
    // No file still named with .tmp may remain in the output folder after the interrupted export.
    for (const std::string& name : names_in(work / "out"))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// The window program and a command-line schedule on its configuration would run every export
// twice: whichever comes second ends, naming the one that runs. One-off runs stay allowed.
TEST_F(StartupTest, TheWindowAndAScheduleNeverRunOnTheSameConfiguration) {
    write_file(utils::json::config_path(), one_task_config);
    TempFolder logs;
    // Named through a link: the lock follows the file, not the way it was named.
    fs::create_directory_symlink(utils::json::settings_folder(), logs / "linked");
    // The same configuration file, reached by a different path string through the symlinked
    // folder.
    const std::string linked_config = (logs / "linked" / utils::json::config_path().filename()).string();
    const pid_t schedule = start_program(test_paths::export_runner, {"--schedule", "--config", linked_config},
                                         logs / "schedule.log");
    // Waits for the schedule's log line before starting the window program against it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return read_file(logs / "schedule.log").find("running on schedule") != std::string::npos; },
        60000))
        << read_file(logs / "schedule.log");
    {
        auto resources = start({});
        EXPECT_TRUE(resources->already_running());
        // Status 2 and no window: the window program ends without building its window.
        EXPECT_EQ(resources->start_status(), 2);
        EXPECT_EQ(resources->window(), nullptr);
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].icon, QMessageBox::Critical);
        // The message names the schedule by its PID and the configuration by its real path, not by
        // the linked path the schedule was given.
        EXPECT_TRUE(prompts_.boxes[0].text.contains(
            QStringLiteral("kavel_export_esg_run --schedule (PID %1)").arg(schedule)))
            << prompts_.boxes[0].text.toStdString();
        EXPECT_TRUE(
            prompts_.boxes[0].text.contains(QString::fromStdString(utils::json::config_path().string())))
            << prompts_.boxes[0].text.toStdString();
    }
    // SIGTERM ends the schedule with status 0, which frees the configuration for the reverse case.
    kill(schedule, SIGTERM);
    EXPECT_EQ(wait_for(schedule), 0) << read_file(logs / "schedule.log");

    // The reverse: the window program runs, a schedule on its configuration does not start.
    prompts_.boxes.clear();
    auto resources = start({});
    ASSERT_FALSE(resources->already_running());
    ASSERT_NE(resources->window(), nullptr);
    const pid_t refused = start_program(test_paths::export_runner, {"--schedule", "--config", linked_config},
                                        logs / "refused.log");
    // The refused schedule exits with 2 and names this test process, which runs the window program
    // in-process, by its PID.
    EXPECT_EQ(wait_for(refused), 2) << read_file(logs / "refused.log");
    EXPECT_NE(read_file(logs / "refused.log")
                  .find("kavel_export_esg (PID " + std::to_string(getpid()) +
                        ") already runs the schedule of " + utils::json::config_path().string()),
              std::string::npos)
        << read_file(logs / "refused.log");
    // A one-off run is the user's own doing: allowed (its export fails on the unknown source).
    const pid_t one_off =
        start_program(test_paths::export_runner, {"--config", linked_config, "Recent"}, logs / "one_off.log");
    // Exit 1 comes from the failed export, not the refusal code 2, and nothing in its log speaks
    // of a running instance.
    EXPECT_EQ(wait_for(one_off), 1) << read_file(logs / "one_off.log");
    EXPECT_EQ(read_file(logs / "one_off.log").find("already runs"), std::string::npos);
    resources->shutdown();
}

// Only argv[1] counts, compared byte for byte: "--show" after another argument is ignored, and one
// before another argument still counts.
TEST(ShowArgument, OnlyAnExactFirstShowCounts) {
    struct Case {
        std::vector<const char*> arguments;
        bool shown;
    };
    const Case cases[] = {{{"kavel_export_esg"}, false},
                          {{"kavel_export_esg", "--show"}, true},
                          {{"kavel_export_esg", "--SHOW"}, false},
                          {{"kavel_export_esg", "-show"}, false},
                          {{"kavel_export_esg", "--show "}, false},
                          {{"kavel_export_esg", "other", "--show"}, false},
                          {{"kavel_export_esg", "--show", "other"}, true}};
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        argv.push_back(nullptr);
        // The size excludes the null entry, so it is the argc a C main would get.
        EXPECT_EQ(show_requested(static_cast<int>(c.arguments.size()), argv.data()), c.shown)
            << (c.arguments.size() > 1 ? c.arguments[1] : "(none)");
    }
}

TEST_F(StartupTest, WithoutArgumentsOnlyTheTrayIconAppears) {
    write_file(utils::json::config_path(), one_task_config);
    auto resources = start({});
    ASSERT_NE(resources->window(), nullptr);
    QTest::qWait(50); // the first load of the configuration
    EXPECT_FALSE(resources->window()->isVisible());
    EXPECT_TRUE(resources->window()->tray_icon().isVisible());
    // Off, so the program keeps running with only its tray icon and no visible window.
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    EXPECT_TRUE(tarvodbc::environment_active());
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Kavel"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Kavel Export ESG"));
    EXPECT_TRUE(QApplication::style()->inherits("utils::KavelProxyStyle"));
    resources->shutdown();
}

// Start-up starts the crash handler as a child of this process; children_named finds it by name in
// /proc.
TEST_F(StartupTest, TheCrashHandlerBesideTheProgramStartsWithoutAWarning) {
    auto resources = start({});
    EXPECT_TRUE(prompts_.boxes.empty()) << prompts_.boxes.front().text.toStdString();
    EXPECT_EQ(children_named(::getpid(), "crashpad_kavel").size(), 1u);
    // A second start-up in the same process keeps the one handler.
    resources->shutdown();
    // A second MainResources in the same process, after the first has shut down, must neither warn
    // nor start another handler.
    resources = start({});
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_EQ(children_named(::getpid(), "crashpad_kavel").size(), 1u);
    resources->shutdown();
}

// --show matches exactly: a change of case or a single dash does not show the window.
TEST_F(StartupTest, ShowShowsTheWindowAndOtherArgumentsDoNot) {
    for (const char* argument : {"--SHOW", "-show"}) {
        auto resources = start({argument});
        EXPECT_FALSE(resources->window()->isVisible()) << argument;
        resources->shutdown();
    }
    auto resources = start({"--show"});
    EXPECT_TRUE(resources->window()->isVisible());
    resources->shutdown();
}

TEST_F(StartupTest, EveryQuitPathShutsDownExactlyOnce) {
    struct Path {
        const char* name;
        std::function<void(MainResources&)> quit;
    };
    const Path paths[] = {
        {"quit action", [](MainResources& resources) { resources.window()->slotQuit(); }},
        {"application quit", [](MainResources&) { QCoreApplication::quit(); }},
        {"session ending (SIGTERM)", [](MainResources&) { std::raise(SIGTERM); }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        // Queues a Yes for any confirmation box a quit raises, set again for every path.
        prompts_.box_answers = {QMessageBox::Yes};
        auto resources = start({"--show"});
        int deleted = 0;
        // Atomic because QThread::finished is emitted from the export thread itself, and a
        // connection without a context object runs the lambda in that thread.
        std::atomic<bool> thread_finished{false};
        bool thread_finished_before_deletion = false;
        QObject::connect(&resources->window()->export_thread(), &QThread::finished,
                         [&] { thread_finished = true; });
        // Records whether the thread had already finished when the window was destroyed, so the
        // test checks the order and not just that both happened.
        QObject::connect(resources->window(), &QObject::destroyed, [&] {
            ++deleted;
            thread_finished_before_deletion = thread_finished.load();
        });
        // The quit runs from inside the event loop: a zero timeout fires only once exec has
        // started.
        QTimer::singleShot(0, [&] { path.quit(*resources); });
        QTimer::singleShot(10000, [] { QCoreApplication::exit(3); }); // a hung quit fails, not hangs
        // exec returns 0 only when the quit path ended the loop; the guard timer makes it 3.
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_TRUE(resources->shutdown_done());
        EXPECT_EQ(resources->window(), nullptr);
        EXPECT_EQ(deleted, 1);
        EXPECT_TRUE(thread_finished_before_deletion) << "no export thread may outlive the window";
        EXPECT_FALSE(tarvodbc::environment_active());
        // The entry point's own call after the loop finds the work done.
        resources->shutdown();
        resources.reset();
        // reset after the shutdown does not delete the window a second time.
        EXPECT_EQ(deleted, 1);
    }
}

// Without the event loop running, shutdown alone deletes the window and ends the environment; a
// second call changes nothing.
TEST_F(StartupTest, ShutdownAfterTheLoopWhenAboutToQuitNeverCame) {
    auto resources = start({});
    int deleted = 0;
    QObject::connect(resources->window(), &QObject::destroyed, [&] { ++deleted; });
    resources->shutdown();
    resources->shutdown();
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(tarvodbc::environment_active());
}

// ---- language ----

TEST_F(StartupTest, UnknownStoredLanguageIsReportedAndChangesNoTranslator) {
    // The stored code is read when UiLanguage is built.
    common_settings().setValue(QStringLiteral("UI-Language"), QStringLiteral("xx"));
    UiLanguage language(
        {QStringLiteral("kv_version"), QStringLiteral("kv_utils1"), QStringLiteral("kavel_export_esg")});
    EXPECT_TRUE(console_text().contains(QStringLiteral("Unknown UI language: xx")));
    // An unknown stored language installs no translator.
    EXPECT_EQ(language.installed_count(), 0);

    language.setLanguage(QStringLiteral("en"), false);
    const int installed = language.installed_count();
    // The count for "en" is kept so the call with "EN" can be compared against it.
    EXPECT_EQ(installed, 4) << console_text().toStdString();
    // Codes match case-sensitively: "EN" is reported unknown and leaves "en" and its translators
    // in place.
    language.setLanguage(QStringLiteral("EN"), false);
    EXPECT_EQ(language.installed_count(), installed);
    EXPECT_EQ(language.code(), QStringLiteral("en"));
    EXPECT_TRUE(console_text().contains(QStringLiteral("Unknown UI language: EN")));
}

TEST_F(StartupTest, CustomTranslationFolderUsesItsCoreFolderWithOrWithoutASlash) {
    for (const QString& folder :
         {QStringLiteral("/tmp/kavel-custom"), QStringLiteral("/tmp/kavel-custom/")}) {
        SCOPED_TRACE(folder.toStdString());
        common_settings().setValue(QStringLiteral("UI-CustomTranslations"), folder);
        // Cleared for each spelling so each one's reports are checked on their own.
        utils::ErrorConsole::instance()->slotClear();
        UiLanguage language({QStringLiteral("kv_version"), QStringLiteral("kv_utils1")});
        language.setLanguage(QStringLiteral("en"), false);
        // Both spellings give the same core subfolder, with no doubled slash.
        EXPECT_EQ(language.folders()[1], QStringLiteral("/tmp/kavel-custom/core"));
        // Nothing there: each component of row 1 is reported, row 0 loads.
        const QString text = console_text();
        EXPECT_TRUE(text.contains(QStringLiteral("REPORT TO SUPPORT: Translation 1 NOT loaded: kv_version")));
        EXPECT_TRUE(text.contains(QStringLiteral("REPORT TO SUPPORT: Translation 1 NOT loaded: kv_utils1")));
        EXPECT_FALSE(text.contains(QStringLiteral("Translation 0 NOT loaded")));
    }
}

TEST_F(StartupTest, ChosenLanguageIsSavedOnlyWhenAsked) {
    UiLanguage language({QStringLiteral("kv_version")});
    // false changes the locale without writing UI-Language.
    language.setLanguage(QStringLiteral("fr"), false);
    EXPECT_FALSE(common_settings().contains(QStringLiteral("UI-Language")));
    EXPECT_EQ(language.locale().language(), QLocale::French);
    EXPECT_EQ(language.display_name(), QStringLiteral("Français (Canada) - French"));
    language.setLanguage(QStringLiteral("sv"), true);
    EXPECT_EQ(common_settings().value(QStringLiteral("UI-Language")).toString(), QStringLiteral("sv"));
    // An empty code falls back to the system locale.
    language.setLanguage(QString(), false);
    EXPECT_EQ(language.locale(), QLocale::system());
}

} // namespace

namespace {

// ---- one program per user ----

int wait_while_serving_events(pid_t pid) {
    int status = 0;
    // Polls the child every 10 ms for up to 3000 rounds, about 30 seconds, running Qt events
    // between polls so this process's SingleInstance can answer the child. A blocking waitpid
    // would stall the event loop while the child waits for that answer.
    for (int i = 0; i < 3000; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        QTest::qWait(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    // -1000 lies outside both exit codes (0 to 255) and negated signals, so it marks a child that
    // had to be killed.
    return -1000;
}

TEST(SingleInstance, ASecondStartTellsTheFirstToShowAndEnds) {
    const QString folder = QString::fromStdString(utils::json::settings_folder().string());
    SingleInstance first(folder);
    // Makes this test process the instance, so both spawned programs find it taken.
    ASSERT_TRUE(first.acquire(false));
    QSignalSpy shown(&first, &SingleInstance::notify_show_requested);
    TempFolder logs;
    EXPECT_EQ(wait_while_serving_events(start_program(test_paths::program, {"--show"}, logs / "second.log")),
              0)
        << read_file(logs / "second.log");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 1; }, 3000));
    // Without "--show" too: whoever starts the program again wants its window.
    EXPECT_EQ(wait_while_serving_events(start_program(test_paths::program, {}, logs / "third.log")), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }, 3000));
}

TEST(SingleInstance, ALockLeftByAKilledProgramDoesNotBlockTheNextStart) {
    const fs::path folder = utils::json::settings_folder();
    TempFolder logs;
    const pid_t pid = start_program(test_paths::program, {}, logs / "first.log");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(folder / "kavel_export_esg.socket"); }, 30000))
        << read_file(logs / "first.log");
    QTest::qWait(200);
    kill(pid, SIGKILL);
    // wait_for negates the killing signal.
    EXPECT_EQ(wait_for(pid), -SIGKILL);
    // The lock file outlives the killed process.
    ASSERT_TRUE(fs::exists(folder / "kavel_export_esg.lock"));
    SingleInstance next(QString::fromStdString(folder.string()));
    // The next instance is acquired even though the old lock file is still there.
    EXPECT_TRUE(next.acquire(false));
}

} // namespace
