#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace export_esg {
class SingleInstance;
}
namespace utils {
class ConfigurationLock;
}

namespace export_esg {

class Window_ExportEsg;

// The program as a whole: start-up in its fixed order in the constructor, and the one shutdown
// path, which runs exactly once however the event loop ends.
class MainResources : public QObject {
    Q_OBJECT

public:
    // Creates the application object unless one exists already (tests make their own).
    MainResources(int& argc, char** argv);
    ~MainResources() override;

    Window_ExportEsg* window() const { return window_.get(); }
    // Another start of the program runs for this user: it was told, and this one does nothing more.
    bool already_running() const { return already_running_; }
    // The exit status of a start that did not run: 0 when the running program was told, 2 when a
    // schedule already runs on this program's configuration.
    int start_status() const { return start_status_; }
    bool shutdown_done() const { return shutdown_done_; }

public slots:
    // Stops the export thread if it still runs, ends the ODBC environment and deletes the window.
    void shutdown();

private:
    void watch_termination_requests();
    // False (after saying so) when a command-line schedule runs on this program's configuration.
    bool lock_configuration();

    bool shutdown_done_ = false;
    bool already_running_ = false;
    int start_status_ = 0;
    std::unique_ptr<utils::ConfigurationLock> configuration_lock_;
    SingleInstance* single_instance_ = nullptr;
    std::unique_ptr<Window_ExportEsg> window_;
    QSocketNotifier* termination_notifier_ = nullptr;
};

// The first argument after the program's name decides, exactly as typed.
bool show_requested(int argc, char** argv);

} // namespace export_esg
