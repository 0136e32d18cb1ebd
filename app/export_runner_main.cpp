// kavel_export_esg_run: runs export kinds once, without a desktop, for scheduled jobs and servers.

#include "app_config.h"
#include "environment.h"
#include "error_text.h"
#include "export_kind.h"
#include "export_worker.h"
#include "json_settings.h"
#include "odbc_errors.h"

#include <QCoreApplication>
#include <QThread>

#include <sodium.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::atomic<bool> interrupted{false};
std::atomic<export_esg::ExportEsg_Worker*> running_worker{nullptr};

// Only sets atomic flags: the run stops at its next check and ends cleanly.
extern "C" void request_cancel(int) {
    interrupted.store(true);
    if (export_esg::ExportEsg_Worker* worker = running_worker.load())
        worker->request_cancel();
}

const char usage_text[] =
    "usage: kavel_export_esg_run [--config FILE] [--task N] KIND...\n"
    "  KIND: All, VeryRecent, Recent or Archive, run one after the other\n"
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
    std::optional<std::filesystem::path> config_file;
    std::optional<std::int32_t> single_task;
    std::vector<export_esg::ExportKind> kinds;
};

std::optional<export_esg::ExportKind> kind_named(const std::string& name) {
    for (std::size_t kind = 0; kind < export_esg::export_kind_count; ++kind)
        if (name == export_esg::export_kind_names[kind])
            return static_cast<export_esg::ExportKind>(kind);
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
    if (options.kinds.empty())
        throw UsageError("no kind given");
    return options;
}

export_esg::AppConfig load_configuration(const RunnerOptions& options) {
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
    export_esg::AppConfig config;
    try {
        config = export_esg::load_config_from(file, config);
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

// Runs the kinds one after the other on a worker thread; the exit status of the whole run.
int run_exports(const RunnerOptions& options, const export_esg::AppConfig& config) {
    tarvodbc::start_environment();
    int status = 0;
    {
        export_esg::ExportEsg_Worker worker;
        QThread thread;
        worker.moveToThread(&thread);
        thread.start();
        running_worker.store(&worker);
        if (interrupted.load())
            worker.request_cancel();
        const export_esg::AppConfig snapshot = config.worker_snapshot();
        for (const export_esg::ExportKind kind : options.kinds) {
            // A request clears the cancel flag, so after Ctrl+C no further kind is requested.
            if (worker.cancel_requested() || interrupted.load()) {
                std::cerr << "kavel_export_esg_run: interrupted, " << export_esg::export_kind_names[kind]
                          << " and the kinds after it were not run\n";
                break;
            }
            worker.request(kind, snapshot, options.single_task);
            QMetaObject::invokeMethod(&worker, &export_esg::ExportEsg_Worker::slotTrigger,
                                      Qt::BlockingQueuedConnection);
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
    return status;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setOrganizationName(QStringLiteral("Kavel"));
    QCoreApplication::setApplicationName(QStringLiteral("Kavel Export ESG"));
    QCoreApplication application(argc, argv);
    // From the start, so that an interrupt while the configuration loads ends the run cleanly too.
    std::signal(SIGINT, request_cancel);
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
    if (sodium_init() < 0) {
        std::cerr << "kavel_export_esg_run: could not initialise the random source\n";
        return 2;
    }
    export_esg::AppConfig config;
    try {
        config = load_configuration(options);
    } catch (const ConfigurationError& error) {
        std::cerr << "kavel_export_esg_run: " << error.what() << "\n";
        return 2;
    }
    return run_exports(options, config);
}
