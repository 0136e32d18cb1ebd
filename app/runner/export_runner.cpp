#include "app/runner/export_runner.h"

#include "export_esg/app_config.h"
#include "export_esg/export_kind.h"
#include "export_esg/export_worker.h"
#include "export_esg/update_schedule.h"
#include "tarvodbc/environment.h"
#include "tarvodbc/odbc_errors.h"
#include "tarvodbc/statement.h"
#include "utils1/base/platform.h"
#include "utils1/crash/crash_reporting.h"
#include "utils1/errors/error_text.h"
#include "utils1/files/configuration_lock.h"
#include "utils1/files/forced_exit.h"
#include "utils1/json/json_settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>

#include <sodium.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace export_esg {

namespace {

std::atomic<bool> interrupted{false};
// How long an interrupted run waits for the export thread before the process ends anyway.
constexpr auto quit_wait = std::chrono::seconds(4);
std::atomic<ExportEsg_Worker*> running_worker{nullptr};

// Only sets atomic flags: the run stops at its next check and ends cleanly.
extern "C" void request_cancel(int) {
    interrupted.store(true);
    utils::platform::note_process_ending();
    if (ExportEsg_Worker* worker = running_worker.load())
        worker->request_cancel();
}

const char usage_text[] =
    "usage: kavel_export_esg_run [--config FILE] [--task N] KIND...\n"
    "       kavel_export_esg_run [--config FILE] [--task N] --schedule\n"
    "  KIND: All, VeryRecent, Recent or Archive, run one after the other\n"
    "  --schedule     keep running as the program does: the start-up export after 30 seconds,\n"
    "                 then each kind on its configured interval, the configuration read again\n"
    "                 before each export; SIGINT or SIGTERM cancels the running export and ends\n"
    "                 the runner with status 0 (SIGHUP too,\n"
    "                 unless it was ignored when the runner started, as nohup does)\n"
    "  --config FILE  read this configuration instead of the program's own config.json\n"
    "  --task N       export only task N (1-based)\n"
    "  -h, --help     show this text\n"
    "Exit status: 0 no errors, 1 errors recorded, 2 usage or configuration error.\n";

// A command line the runner cannot follow; the usage follows the message.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A configuration the runner cannot run: missing, unreadable, without tasks or without the task asked for.
class ConfigurationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RunnerOptions {
    bool help = false;
    bool schedule = false;
    std::optional<std::filesystem::path> config_file;
    std::optional<std::int32_t> single_task;
    std::vector<ExportKind> kinds;
};

std::optional<ExportKind> kind_named(const std::string& name) {
    for (std::size_t kind = 0; kind < export_kind_count; ++kind)
        if (name == export_kind_names[kind])
            return static_cast<ExportKind>(kind);
    return std::nullopt;
}

std::int32_t task_number(const std::string& value) {
    try {
        std::size_t used = 0;
        const int number = std::stoi(value, &used);
        if (number >= 1 && used == value.size())
            return number - 1;
    } catch (const std::exception&) {
    }
    throw UsageError("--task needs a task number from 1");
}

RunnerOptions parse_arguments(int argc, char** argv) {
    RunnerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            // Help asked for: the rest of the line is not looked at.
            options.help = true;
            return options;
        }
        if (argument == "--schedule") {
            options.schedule = true;
            continue;
        }
        if (argument == "--config" || argument == "--task") {
            if (i + 1 >= argc)
                throw UsageError(argument + " needs a value");
            const std::string value = argv[++i];
            if (argument == "--config")
                options.config_file = value;
            else
                options.single_task = task_number(value);
            continue;
        }
        const auto kind = kind_named(argument);
        if (!kind)
            throw UsageError("unknown kind \"" + argument + "\"");
        options.kinds.push_back(*kind);
    }
    if (options.schedule && !options.kinds.empty())
        throw UsageError("--schedule runs every kind on its own interval; name no kind with it");
    if (options.kinds.empty() && !options.schedule)
        throw UsageError("no kind given");
    return options;
}

std::filesystem::path configuration_file(const RunnerOptions& options) {
    if (options.config_file)
        return *options.config_file;
    return utils::json::config_path();
}

AppConfig load_configuration(const RunnerOptions& options) {
    std::filesystem::path file;
    if (options.config_file) {
        file = *options.config_file;
        // Only the program's own file may be missing (nothing configured yet); a file the user names
        // and that is not there is a mistake, and reading it would start the import of older settings.
        std::error_code error;
        if (!std::filesystem::exists(file, error) && !error)
            throw ConfigurationError("the configuration file does not exist: " + file.string());
    } else {
        utils::json::migrate_version5_config();
        file = utils::json::config_path();
    }
    AppConfig config;
    try {
        config = load_config_from(file, config);
    } catch (...) {
        throw ConfigurationError(
            "Loading Config" +
            utils::error_detail(std::current_exception(), utils::ErrorDetailForm::MessageBox).toStdString());
    }
    if (config.tasks.empty())
        throw ConfigurationError("the configuration has no tasks, nothing to export: " + file.string());
    if (options.single_task && static_cast<std::size_t>(*options.single_task) >= config.tasks.size())
        throw ConfigurationError("there is no task " + std::to_string(*options.single_task + 1) +
                                 " (the configuration has " + std::to_string(config.tasks.size()) + ")");
    return config;
}

// The export thread's first act: a signal stack of its own, for a crash report of a stack overflow.
void give_signal_stack_on_start(QThread& thread) {
    QObject::connect(
        &thread, &QThread::started, &thread, [] { utils::platform::give_thread_a_signal_stack(); },
        Qt::DirectConnection);
}

// Serves the kind on the worker's thread and waits for it in short sleeps: the thread must stay where
// an interrupt's handler can run (a blocking queued call waits where a signal that is delivered late,
// as sanitizers deliver them, never arrives).
void run_on_worker_thread(ExportEsg_Worker& worker, ExportKind kind) {
    QMetaObject::invokeMethod(&worker, &ExportEsg_Worker::slotTrigger, Qt::QueuedConnection);
    while (worker.is_pending(kind))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Runs the kinds one after the other on a worker thread; the exit status of the whole run.
int run_exports(const RunnerOptions& options, const AppConfig& config) {
    tarvodbc::start_environment();
    int status = 0;
    // An interrupt cancels the run; a driver that does not return from its call must not keep the
    // process from ending. The event files are whole either way.
    std::atomic<bool> finished{false};
    std::thread deadline([&finished] {
        utils::platform::give_thread_a_signal_stack();
        using Clock = std::chrono::steady_clock;
        std::optional<Clock::time_point> interrupted_at;
        while (!finished.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!interrupted.load())
                continue;
            if (!interrupted_at)
                interrupted_at = Clock::now();
            else if (Clock::now() - *interrupted_at >= quit_wait) {
                std::cerr << "kavel_export_esg_run: interrupted, and the database call at work did not "
                             "return; ending now\n";
                utils::end_process_now(1);
            }
        }
    });
    struct JoinDeadline {
        std::atomic<bool>& finished;
        std::thread& thread;
        ~JoinDeadline() {
            finished.store(true);
            thread.join();
        }
    } join_deadline{finished, deadline};
    {
        ExportEsg_Worker worker;
        QThread thread;
        worker.moveToThread(&thread);
        give_signal_stack_on_start(thread);
        thread.start();
        running_worker.store(&worker);
        if (interrupted.load())
            worker.request_cancel();
        const AppConfig snapshot = config.worker_snapshot();
        for (const ExportKind kind : options.kinds) {
            // A request clears the cancel flag, so after Ctrl+C no further kind is requested.
            if (worker.cancel_requested() || interrupted.load()) {
                std::cerr << "kavel_export_esg_run: interrupted, " << export_kind_names[kind]
                          << " and the kinds after it were not run\n";
                break;
            }
            worker.request(kind, snapshot, options.single_task);
            run_on_worker_thread(worker, kind);
            std::cerr << worker.status_text().toStdString() << "\n";
        }
        running_worker.store(nullptr);
        thread.quit();
        thread.wait();
        if (worker.error_count() > 0) {
            std::cerr << "\n" << worker.error_count() << " error(s):\n" << worker.errors_text().toStdString();
            status = 1;
        }
    }
    try {
        tarvodbc::end_environment();
    } catch (const tarvodbc::TarvOdbcError& error) {
        std::cerr << error.message() << "\n";
        status = status == 0 ? 1 : status;
    }
    // A driver call left behind still runs: the normal end would unload the driver under it.
    if (tarvodbc::calls_left_behind() > 0)
        utils::end_process_now(status);
    return status;
}

// "All every 2 h, VeryRecent every 1 min, ...": what the schedule keeps, for the log.
std::string intervals_text(const UpdateSchedule& schedule) {
    std::string text;
    for (const ExportKind kind : {All, VeryRecent, Recent, Archive}) {
        if (!text.empty())
            text += ", ";
        text += export_kind_names[kind];
        const auto interval = schedule.applied(kind);
        if (!interval) {
            text += " off";
            continue;
        }
        text += " every " + std::to_string(*interval) +
                (UpdateSchedule::unit_of(kind) == UpdateSchedule::Unit::Hours ? " h" : " min");
    }
    return text;
}

// Runs as the program does until asked to end: the start-up export, then each kind on its interval,
// with the configuration read again before every export. Ending is never an error.
int run_schedule(const RunnerOptions& options, AppConfig config) {
    const std::filesystem::path file = configuration_file(options);
    utils::ConfigurationLock lock(file,
                                  "kavel_export_esg_run --schedule (PID " + std::to_string(::getpid()) + ")");
    if (!lock.acquire()) {
        std::cerr << "kavel_export_esg_run: " << lock.holder_found() << " already runs the schedule of "
                  << lock.canonical_file().string()
                  << "; a second would run every export twice. Stop it first, or give each schedule a "
                     "configuration file of its own\n";
        return 2;
    }
    if (!lock.problem().empty())
        std::cerr << "kavel_export_esg_run: " << lock.problem() << "\n";
    // Signals from now on wake the event loop instead of only setting a flag.
    const int termination_fd = utils::platform::termination_request_fd();
    if (interrupted.load())
        return 0;
    tarvodbc::start_environment();
    {
        ExportEsg_Worker worker;
        QThread thread;
        worker.moveToThread(&thread);
        give_signal_stack_on_start(thread);
        thread.start();
        UpdateSchedule schedule;

        std::string intervals_shown;
        const auto apply_intervals = [&] {
            schedule.apply_config(config, true);
            const std::string intervals = intervals_text(schedule);
            if (intervals != intervals_shown)
                std::cerr << "kavel_export_esg_run: intervals: " << intervals << std::endl;
            intervals_shown = intervals;
        };
        const auto trigger = [&](ExportKind kind) {
            if (worker.is_pending(kind))
                return;
            // A file that went wrong since (broken, emptied, deleted) is reported at every trigger,
            // as at start-up, and the last good configuration goes on running.
            try {
                config = load_configuration(options);
            } catch (const ConfigurationError& error) {
                std::cerr << "kavel_export_esg_run: " << error.what()
                          << "; the configuration read before stays in use" << std::endl;
            }
            apply_intervals();
            if (worker.request(kind, config.worker_snapshot(), options.single_task))
                QMetaObject::invokeMethod(&worker, &ExportEsg_Worker::slotTrigger, Qt::QueuedConnection);
        };
        QObject::connect(&schedule, &UpdateSchedule::notify_due, &schedule,
                         [&](int kind) { trigger(static_cast<ExportKind>(kind)); });
        QObject::connect(&schedule, &UpdateSchedule::notify_countdown_tick, &schedule, [&] {
            if (schedule.countdown_seconds_elapsed() < UpdateSchedule::startup_delay_seconds)
                return;
            schedule.stop_countdown();
            trigger(All);
            trigger(Recent);
            trigger(VeryRecent);
        });
        // Printed on the export thread the moment a kind ends, so that the line is that kind's.
        QObject::connect(
            &worker, &ExportEsg_Worker::notify_finished, &worker,
            [&worker](int) { std::cerr << worker.status_text().toStdString() << std::endl; },
            Qt::DirectConnection);
        QSocketNotifier termination(termination_fd, QSocketNotifier::Read);
        QObject::connect(&termination, &QSocketNotifier::activated, &schedule, [&] {
            unsigned char signal_number = 0;
            while (::read(termination_fd, &signal_number, 1) == 1) {
            }
            worker.request_cancel();
            QCoreApplication::quit();
        });

        apply_intervals();
        schedule.start_countdown();
        std::cerr << "kavel_export_esg_run: running on schedule with " << file.string()
                  << "; SIGINT or SIGTERM ends it" << std::endl;
        QCoreApplication::exec();

        thread.quit();
        worker.request_cancel();
        // The cancel reaches the driver; one that does not return must not keep the schedule from
        // ending (a service manager would wait for its stop timeout, then kill).
        if (!thread.wait(
                QDeadlineTimer(std::chrono::duration_cast<std::chrono::milliseconds>(quit_wait).count()))) {
            std::cerr << "kavel_export_esg_run: the database call at work did not return; ending now"
                      << std::endl;
            utils::end_process_now(0);
        }
        std::cerr << "kavel_export_esg_run: schedule ended" << std::endl;
    }
    try {
        tarvodbc::end_environment();
    } catch (const tarvodbc::TarvOdbcError& error) {
        std::cerr << error.message() << "\n";
    }
    if (tarvodbc::calls_left_behind() > 0)
        utils::end_process_now(0);
    return 0;
}
} // namespace

int run_export_runner(int argc, char** argv) {
    QCoreApplication::setOrganizationName(QStringLiteral("Kavel"));
    QCoreApplication::setApplicationName(QStringLiteral("Kavel Export ESG"));
    QCoreApplication application(argc, argv);
    // From the start, so that an interrupt while the configuration loads ends the run cleanly too.
    // A hang-up or an interrupt that whoever started the runner ignores (nohup, a background job)
    // stays ignored.
    for (const int signal_number : {SIGINT, SIGHUP})
        if (!utils::platform::ignored_by_parent(signal_number))
            std::signal(signal_number, request_cancel);
    std::signal(SIGTERM, request_cancel);

    RunnerOptions options;
    try {
        options = parse_arguments(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "kavel_export_esg_run: " << error.what() << "\n" << usage_text;
        return 2;
    }
    if (options.help) {
        std::cout << usage_text;
        return 0;
    }
    // No one is there to click a box: the warning goes where the runner's other messages go.
    if (!utils::start_crash_reporting())
        std::cerr << "kavel_export_esg_run: " << utils::crash_reporting_failed_text << "\n";
    if (sodium_init() < 0) {
        std::cerr << "kavel_export_esg_run: could not initialise the random source\n";
        return 2;
    }
    AppConfig config;
    try {
        config = load_configuration(options);
    } catch (const ConfigurationError& error) {
        std::cerr << "kavel_export_esg_run: " << error.what() << "\n";
        return 2;
    }
    if (options.schedule)
        return run_schedule(options, config);
    return run_exports(options, config);
}

} // namespace export_esg
