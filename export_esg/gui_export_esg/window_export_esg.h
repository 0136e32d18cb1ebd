#pragma once

#include "export_esg/app_config.h"
#include "export_esg/export_kind.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

class QMenu;
class QThread;

namespace utils {
class TrayAvailability;
}

namespace Ui {
class Window_ExportEsg;
}

namespace export_esg {

class ExportEsg_Worker;
class UpdateSchedule;

// The program's one window: shows one task at a time, keeps the update schedule, and owns the
// export thread, its worker and the tray icon. Every change goes through the configuration file:
// a copy of the task is changed, saved, and the file read back.
class Window_ExportEsg : public QMainWindow {
    Q_OBJECT

public:
    Window_ExportEsg();
    ~Window_ExportEsg() override;

    Ui::Window_ExportEsg& form() { return *form_; }
    const AppConfig& settings() const { return settings_; }
    ExportEsg_Worker& worker() { return *worker_; }
    UpdateSchedule& schedule() { return *schedule_; }
    QThread& export_thread() { return *export_thread_; }
    QSystemTrayIcon& tray_icon() { return *tray_icon_; }
    QMenu& tray_menu() { return *tray_menu_; }
    QMenu& language_menu() { return *language_menu_; }
    const QTimer& progress_timer() const { return progress_timer_; }
    const QTimer& animation_timer() const { return animation_timer_; }
    const QIcon& base_icon() const { return base_icon_; }
    const QList<QIcon>& spin_frames() const { return spin_frames_; }
    const QList<QIcon>& red_frames() const { return red_frames_; }

    // False until the first load of the configuration file has happened in the event loop.
    bool settings_loaded() const;

    // Ends the export thread the way quitting does: its event loop is told to end, the running
    // export to stop, and the thread is waited for. Does nothing once the thread has ended.
    void stop_export_thread();

signals:
    void notify_trigger();

public slots:
    void slotTriggerAll();
    void slotTriggerVeryRecent();
    void slotTriggerRecent();
    void slotTriggerArchive();
    void slotTriggerAll_one();
    void slotTriggerVeryRecent_one();
    void slotTriggerRecent_one();
    void slotTriggerArchive_one();
    void slotTriggerStartupExport();
    void slotCancelStartupExport();
    void slotResume();
    void slotStop();
    void slotReadTimers();
    void slotAdjustTimers();
    void slotReadTaskSpecificInputs();
    void slotShow();
    void slotHide();
    void slotQuit();
    void slotStarted();
    void slotProgress();
    void slotAnimate();
    void slotRefreshLabels();
    void slotSystrayActivate(QSystemTrayIcon::ActivationReason reason);
    void slotTrayAvailabilityChanged();
    void slotAddTask();
    void slotRemoveTask();
    void slotSetPrimaryMDB();
    void slotSetArchiveMDB();
    void slotSetPrimarySQLite();
    void slotSetArchiveSQLite();
    void slotSetPrimaryMSSQL();
    void slotSetArchiveMSSQL();
    void slotSetPrimaryODBC();
    void slotSetArchiveODBC();
    void slotSetPrimaryConnectionString();
    void slotSetArchiveConnectionString();
    void slotClearPrimaryDB();
    void slotClearArchiveDB();
    void slotSetStartDate();
    void slotSetAllStartDate();
    void slotSetOutputFolder();
    void slotOpenOutputFolder();
    void slotClearErrors();
    void slotShowSettingsFile();
    void slotReloadSettings();
    void slotAddIndex_Primary();
    void slotAddIndex_Archive();
    void slotRemoveIndex_Primary();
    void slotRemoveIndex_Archive();

protected:
    // Closing only hides: the program keeps its files current from the tray. Without a tray it
    // minimises, so that the window stays reachable.
    void closeEvent(QCloseEvent* event) override;
    // Sees the application's quit request, which first asks every window to close: then this one
    // agrees, or the request would be refused while it is shown.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connect_form();
    void start_export_thread();
    void build_tray();
    void connect_menu_actions();

    void request_trigger(ExportKind kind, bool this_task_only);
    // An action that changes the file may come before the first load (the event loop's first
    // turn): it must act on what the file holds, never on the defaults.
    void load_if_not_yet();
    int displayed_index() const;
    std::optional<std::size_t> index_of_task(std::int32_t id) const;
    void report_task_gone();
    bool displayed_index_valid() const;
    Task displayed_task() const;
    // The steps every task change shares: pick the displayed task (or a new one), let change ask
    // and edit (false when the user cancelled), give it an id, store and save; then reload.
    template <typename Change> void edit_displayed_task(bool cancel_running_export, Change change);
    // Writes what changed from before to task back (a new task at the end) with an id, and saves.
    void store_task(std::size_t index, const Task& before, Task task);
    // Asks for one of the task's dates and stores the answer.
    void edit_task_date(const QString& title, const QString& prompt, QDate Task::*date_member);
    std::optional<QDate> ask_date(const QString& title, const QString& prompt, const QString& initial);
    void save_settings();
    using SourceChooser = bool (*)(QWidget*, const QString&, DbConfig&);
    void set_source(SourceChooser chooser, bool archive);
    void clear_source(bool archive);
    void maintain_index(bool add, bool archive);

    std::unique_ptr<Ui::Window_ExportEsg> form_;
    bool busy_ = false;
    bool reloading_ = false;
    bool first_load_ = true;
    bool application_quitting_ = false;
    AppConfig settings_;
    UpdateSchedule* schedule_;
    QTimer progress_timer_;
    QTimer animation_timer_;
    QThread* export_thread_;
    ExportEsg_Worker* worker_;

    utils::TrayAvailability* tray_availability_;
    bool minimised_by_close_ = false;
    QSystemTrayIcon* tray_icon_ = nullptr;
    QMenu* tray_menu_ = nullptr;
    QMenu* language_menu_ = nullptr;
    QIcon base_icon_;
    QList<QIcon> spin_frames_;
    QList<QIcon> red_frames_;
    std::int32_t frame_index_ = 0;
    QString last_errors_text_;
    std::int32_t last_error_count_ = 0;
};

} // namespace export_esg
