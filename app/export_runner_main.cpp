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

int usage(const std::string& problem) {
    if (!problem.empty())
        std::cerr << "kavel_export_esg_run: " << problem << "\n";
    std::cerr << "usage: kavel_export_esg_run [--config FILE] [--task N] KIND...\n"
                 "  KIND: All, VeryRecent, Recent or Archive, run one after the other\n"
                 "  --config FILE  read this configuration instead of the program's own config.json\n"
                 "  --task N       export only task N (1-based)\n"
                 "Exit status: 0 no errors, 1 errors recorded, 2 usage or configuration error.\n";
    return 2;
}

std::optional<export_esg::ExportKind> kind_named(const std::string& name) {
    for (std::size_t kind = 0; kind < export_esg::export_kind_count; ++kind)
        if (name == export_esg::export_kind_names[kind])
            return static_cast<export_esg::ExportKind>(kind);
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setOrganizationName(QStringLiteral("Kavel"));
    QCoreApplication::setApplicationName(QStringLiteral("Kavel Export ESG"));
    QCoreApplication application(argc, argv);
    // From the start, so that an interrupt while the configuration loads ends the run cleanly too.
    std::signal(SIGINT, request_cancel);
    std::signal(SIGTERM, request_cancel);

    std::optional<std::filesystem::path> config_file;
    std::optional<std::int32_t> single_task;
    std::vector<export_esg::ExportKind> kinds;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h")
            return usage({});
        if (argument == "--config" || argument == "--task") {
            if (i + 1 >= argc)
                return usage(argument + " needs a value");
            const std::string value = argv[++i];
            if (argument == "--config") {
                config_file = value;
            } else {
                try {
                    const int number = std::stoi(value);
                    if (number < 1)
                        throw std::out_of_range("task");
                    single_task = number - 1;
                } catch (const std::exception&) {
                    return usage("--task needs a task number from 1");
                }
            }
            continue;
        }
        const auto kind = kind_named(argument);
        if (!kind)
            return usage("unknown kind \"" + argument + "\"");
        kinds.push_back(*kind);
    }
    if (kinds.empty())
        return usage("no kind given");
    if (sodium_init() < 0) {
        std::cerr << "kavel_export_esg_run: could not initialise the random source\n";
        return 2;
    }

    export_esg::AppConfig config;
    try {
        if (!config_file) {
            utils::json::migrate_version5_config();
            config_file = utils::json::config_path();
        }
        config = export_esg::load_config_from(*config_file, config);
    } catch (...) {
        std::cerr
            << "Loading Config"
            << utils::error_detail(std::current_exception(), utils::ErrorDetailForm::MessageBox).toStdString()
            << "\n";
        return 2;
    }
    if (single_task && static_cast<std::size_t>(*single_task) >= config.tasks.size()) {
        std::cerr << "kavel_export_esg_run: there is no task " << *single_task + 1
                  << " (the configuration has " << config.tasks.size() << ")\n";
        return 2;
    }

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
        for (const export_esg::ExportKind kind : kinds) {
            // A request clears the cancel flag, so after Ctrl+C no further kind is requested.
            if (worker.cancel_requested() || interrupted.load()) {
                std::cerr << "kavel_export_esg_run: interrupted, " << export_esg::export_kind_names[kind]
                          << " and the kinds after it were not run\n";
                break;
            }
            worker.request(kind, snapshot, single_task);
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
