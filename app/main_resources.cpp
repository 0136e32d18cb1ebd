/*
 * Starts the tray program in a fixed order and ends it exactly once. The constructor creates the
 * application object and initialises libsodium, then claims the per-user single instance and the
 * configuration lock. If either is already held, it marks the start as not running and sets
 * shutdown_done_, so that a later shutdown does nothing. Otherwise it starts crash reporting, the
 * languages, the error console, the ODBC environment and the window, and wires later starts and
 * termination signals to the window and the event loop. shutdown can run from aboutToQuit, main or
 * the destructor, and its flag lets only the first call act.
 */
#include "app/main_resources.h"

#include "app/single_instance.h"
#include "app/ui_language.h"
#include "export_esg/gui_export_esg/window_export_esg.h"
#include "export_esg/version_info.h"
#include "tarvodbc/environment.h"
#include "tarvodbc/odbc_errors.h"
#include "utils1/base/platform.h"
#include "utils1/crash/crash_reporting.h"
#include "utils1/dates/date_limits.h"
#include "utils1/error_console/error_console.h"
#include "utils1/errors/long_path_check.h"
#include "utils1/files/configuration_lock.h"
#include "utils1/json/json_settings.h"
#include "utils1/kv_proxystyle/kv_proxystyle.h"
#include "utils1/widgets/user_prompts.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStyleFactory>

#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace export_esg {

// True only when the first argument is exactly "--show"; with argc of 1, or "--show" in a later
// position, the window stays hidden.
bool show_requested(int argc, char** argv) {
    return argc >= 2 && argv[1] != nullptr && std::strcmp(argv[1], "--show") == 0;
}

MainResources::MainResources(int& argc, char** argv) {
    if (QCoreApplication::instance() == nullptr)
        new QApplication(argc, argv); // lives until the process ends
    if (sodium_init() < 0)
        throw std::runtime_error("Could not initialise the random source");
    // Connected before any step that can return early, so however the event loop ends, the export
    // thread is stopped while the window and the ODBC environment still exist.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainResources::shutdown);
    QApplication::setStyle(new utils::KavelProxyStyle(QStyleFactory::create(QStringLiteral("fusion"))));
    QCoreApplication::setOrganizationName(QStringLiteral("Kavel"));
    QCoreApplication::setApplicationName(QString::fromLatin1(VersionInfo::product_name));
    QDir::setCurrent(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));

    single_instance_ = new SingleInstance(QString::fromStdString(utils::json::settings_folder().string()));
    // Owned through the parent link, so its lock and its server end together with this object.
    single_instance_->setParent(this);
    // A second start comes from someone who wants the window: the menu entry, a launcher, a terminal.
    if (!single_instance_->acquire(true)) {
        already_running_ = true;
        shutdown_done_ = true; // nothing was started that shutdown would end
        return;
    }
    // Reached only by the first instance for this user; a schedule holding the same configuration
    // gives exit status 2.
    if (!lock_configuration()) {
        already_running_ = true;
        start_status_ = 2;
        shutdown_done_ = true;
        return;
    }

    if (!utils::start_crash_reporting())
        utils::UserPrompts::message_box(
            nullptr,
            {QMessageBox::Warning, QStringLiteral("Kavel"),
             QCoreApplication::translate("export_esg", "Please report to BRENN: Crashpad did not init"),
             QMessageBox::Ok, QMessageBox::Ok});

    UiLanguage::make_instance(
        {QStringLiteral("kv_version"), QStringLiteral("kv_utils1"), QStringLiteral("kavel_export_esg")});
    utils::json::migrate_version5_config();
    {
        // A default editor is built only to read its minimum and maximum date-times, and it is
        // destroyed at the end of this block.
        const QDateTimeEdit editor;
        utils::record_date_limits(editor.minimumDateTime(), editor.maximumDateTime());
    }
    utils::ErrorConsole::instance();
    // Held by a function-local static and not deleted here. Its first callback shows the text in a
    // critical box; its second ends the process with the given code.
    static auto* checks = new utils::Win32CheckLongPaths(
        [](const QString& text) {
            utils::UserPrompts::message_box(nullptr, {QMessageBox::Critical,
                                                      QCoreApplication::translate("utils", "Kavel Error"),
                                                      text, QMessageBox::Ok, QMessageBox::Ok});
        },
        [](int code) { std::exit(code); });
    (void)checks;
    // Started only after both locks succeed, so a refused start never opens it; shutdown ends it
    // only while it is active.
    tarvodbc::start_environment();
    // The program lives in the tray: closing or hiding the window must not end the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    window_ = std::make_unique<Window_ExportEsg>();
    // A "show" line from a later start reaches the window's slotShow.
    connect(single_instance_, &SingleInstance::notify_show_requested, window_.get(),
            &Window_ExportEsg::slotShow);
    watch_termination_requests();
    if (show_requested(argc, argv))
        window_->show();
}

bool MainResources::lock_configuration() {
    configuration_lock_ = std::make_unique<utils::ConfigurationLock>(
        utils::json::config_path(), "kavel_export_esg (PID " + std::to_string(::getpid()) + ")");
    // The lock can be taken while still reporting a problem; the problem is printed and start-up
    // continues.
    if (configuration_lock_->acquire()) {
        if (!configuration_lock_->problem().empty())
            std::cerr << "kavel_export_esg: " << configuration_lock_->problem() << "\n";
        return true;
    }
    // The holder and the canonical file go both to stderr and into a blocking critical box; the
    // false result leads the constructor to exit status 2.
    const QString file = QString::fromStdString(configuration_lock_->canonical_file().string());
    const QString holder = QString::fromStdString(configuration_lock_->holder_found());
    std::cerr << "kavel_export_esg: " << configuration_lock_->holder_found()
              << " already runs the schedule of " << configuration_lock_->canonical_file().string() << "\n";
    utils::UserPrompts::message_box(
        nullptr, {QMessageBox::Critical, QString::fromLatin1(VersionInfo::product_name),
                  QCoreApplication::translate(
                      "export_esg", "Kavel Export ESG does not start: %1 already keeps the tasks of "
                                    "its configuration\n%2\nup to date. Two would run every export "
                                    "twice.\n\nStop that one first (a schedule service: systemctl "
                                    "--user stop kavel-export-esg-schedule).")
                      .arg(holder, file),
                  QMessageBox::Ok, QMessageBox::Ok});
    return false;
}

MainResources::~MainResources() {
    shutdown();
}

// A session that ends (logout, a service manager, Ctrl+C) quits through the same path as the
// quit action; shutdown then stops the export thread before the window goes.
void MainResources::watch_termination_requests() {
    const int fd = utils::platform::termination_request_fd();
    // A negative descriptor means there is no termination pipe, and nothing is watched.
    if (fd < 0)
        return;
    termination_notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(termination_notifier_, &QSocketNotifier::activated, this, [fd] {
        unsigned char signal_number = 0;
        // Reads until read no longer returns one byte, so a single activation covers several
        // queued signals.
        while (::read(fd, &signal_number, 1) == 1) {
        }
        // quit() would first ask every window to close, and a shown window answers by staying
        // (it only hides or minimises): the session would end with the program still running.
        QCoreApplication::exit(0);
    });
}

void MainResources::shutdown() {
    // The flag is set before any work, so the second call (for example aboutToQuit, then the
    // destructor) returns at once.
    if (shutdown_done_)
        return;
    shutdown_done_ = true;
    // The export thread stops before the ODBC environment ends, so no export is still using it.
    if (window_)
        window_->stop_export_thread();
    // Nothing may leave this method, since it also runs from the destructor; an error is reported
    // and the window is still deleted.
    try {
        if (tarvodbc::environment_active())
            tarvodbc::end_environment();
    } catch (const tarvodbc::TarvOdbcError& error) {
        std::cerr << "SERIOUS BUG: exception thrown while ending the ODBC environment: " << error.message()
                  << "\n";
    } catch (const std::exception& error) {
        std::cerr << "SERIOUS BUG: exception thrown while ending the ODBC environment: " << error.what()
                  << "\n";
    }
    // Deleted last, after the thread it runs has stopped.
    window_.reset();
}

} // namespace export_esg
