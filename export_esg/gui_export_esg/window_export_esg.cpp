/*
 * Main window of the exporter: it shows one task of the settings at a time, lets the user edit it,
 * and passes export requests to an ExportEsg_Worker that runs on a thread of its own. settings_ is
 * the in-memory copy of the settings file; nearly every edit saves it and then reloads it, so the
 * display follows the file. busy_ and reloading_ keep the spin-box signals that a refresh or load
 * fires from writing back. Progress and errors are polled from the worker by timers that run while
 * an export goes on. The tray icon carries the menu, the animation and the error notice.
 */
#include "export_esg/gui_export_esg/window_export_esg.h"

#include "export_esg/export_worker.h"
#include "export_esg/gui_export_esg/index_maintenance.h"
#include "export_esg/gui_export_esg/language_menu.h"
#include "export_esg/gui_export_esg/source_choosers.h"
#include "export_esg/update_schedule.h"
#include "export_esg/version_info.h"
#include "ui_window_export_esg.h"
#include "utils1/base/platform.h"
#include "utils1/error_console/error_console.h"
#include "utils1/errors/error_text.h"
#include "utils1/files/forced_exit.h"
#include "utils1/json/json_settings.h"
#include "utils1/widgets/scrollbar_vertical_wheel.h"
#include "utils1/widgets/show_window.h"
#include "utils1/widgets/tray_availability.h"
#include "utils1/widgets/user_prompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QThread>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace export_esg {

namespace {

// Both the progress and the animation timers tick at this rate while an export runs.
constexpr int poll_interval_ms = 600;
// Time the export thread is given to end on quit before the process is ended outright.
constexpr int quit_wait_ms = 4000;

QString date_text(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString native_text(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

QString no_tasks_text() {
    return QCoreApplication::translate("export_esg",
                                       "No export task yet: set a database source and an output folder in "
                                       "the File menu, and the task is created.");
}

// Where no file manager answers (a server desktop, a bare window manager), the path is all we can
// give: in a box whose text can be selected and copied.
void show_path(QWidget* parent, const QString& title, const QString& text) {
    utils::UserPrompts::message_box(
        parent, {QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok});
}

// Setting only a changed value keeps valueChanged from firing when nothing moved.
void set_if_different(QSpinBox* spin, int value) {
    if (spin->value() != value)
        spin->setValue(value);
}

} // namespace

// The worker and its thread have no parent, so the worker can be moved to that thread; the
// destructor deletes both itself.
Window_ExportEsg::Window_ExportEsg()
    : form_(std::make_unique<Ui::Window_ExportEsg>()), schedule_(new UpdateSchedule(this)),
      export_thread_(new QThread), worker_(new ExportEsg_Worker),
      tray_availability_(new utils::TrayAvailability(this)) {
    form_->setupUi(this);
    resize(587, 705);
    utils::platform::install_desktop_data_source_chooser();
    utils::setup_error_view(form_->textErrors);
    // The version label is a permanent widget, kept at the right of the status bar, while the
    // console button is an ordinary item.
    form_->statusbar->addPermanentWidget(new QLabel(
        QCoreApplication::translate("export_esg", "Kavel Export ESG %1").arg(VersionInfo::version_text())));
    auto* console_button = new QToolButton;
    console_button->setText(QCoreApplication::translate("utils", "Error Console"));
    connect(console_button, &QToolButton::clicked, utils::ErrorConsole::instance(),
            &utils::ErrorConsole::showLoudly);
    form_->statusbar->addWidget(console_button);

    // The ranges are set before connect_form, so any clamping of the values here reaches no slot
    // and saves nothing.
    for (QSpinBox* spin : {form_->spinHoursAll, form_->spinMinutesRecent, form_->spinMinutesVeryRecent,
                           form_->spinHoursArchive})
        spin->setRange(UpdateSchedule::interval_minimum, UpdateSchedule::interval_maximum);
    connect_form();
    start_export_thread();
    build_tray();
    connect(tray_availability_, &utils::TrayAvailability::notify_changed, this,
            &Window_ExportEsg::slotTrayAvailabilityChanged);
    // Watches the application for its Quit event, which closeEvent then lets through.
    qApp->installEventFilter(this);
    connect_menu_actions();
    form_->menuAdvanced->addSeparator();
    language_menu_ = add_language_menu(*form_->menuAdvanced, this);

    // The first load, refresh and timer start happen inside the event loop.
    QTimer::singleShot(1, this, &Window_ExportEsg::slotReloadSettings);
    // The countdown starts at once, while the first load waits for the event loop.
    schedule_->start_countdown();
}

Window_ExportEsg::~Window_ExportEsg() {
    // No export may outlive the window, whichever way the program ends.
    stop_export_thread();
    // The tray icon and menu have no parent, so they are deleted here; the worker is deleted only
    // after its thread has stopped.
    delete tray_icon_;
    tray_icon_ = nullptr;
    delete tray_menu_;
    tray_menu_ = nullptr;
    schedule_->stop_countdown();
    delete worker_;
    delete export_thread_;
    delete schedule_;
    progress_timer_.stop();
    animation_timer_.stop();
}

void Window_ExportEsg::connect_form() {
    Ui::Window_ExportEsg& f = *form_;
    // toggled fires for programmatic changes too and only refreshes; clicked fires only for the
    // user and adjusts the timers.
    connect(f.spinTask, &QSpinBox::valueChanged, this, &Window_ExportEsg::slotRefreshLabels);
    connect(f.checkAuto, &QCheckBox::toggled, this, &Window_ExportEsg::slotRefreshLabels);
    connect(f.checkArchiveOlderEventsMode, &QCheckBox::toggled, this,
            &Window_ExportEsg::slotReadTaskSpecificInputs);
    connect(f.buttonUpdateVeryRecent_one, &QPushButton::clicked, this,
            &Window_ExportEsg::slotTriggerVeryRecent_one);
    connect(f.buttonUpdateRecent_one, &QPushButton::clicked, this, &Window_ExportEsg::slotTriggerRecent_one);
    connect(f.buttonUpdateAll_one, &QPushButton::clicked, this, &Window_ExportEsg::slotTriggerAll_one);
    connect(f.buttonUpdateArchive_one, &QPushButton::clicked, this,
            &Window_ExportEsg::slotTriggerArchive_one);
    connect(f.buttonUpdateVeryRecent, &QPushButton::clicked, this, &Window_ExportEsg::slotTriggerVeryRecent);
    connect(f.buttonUpdateRecent, &QPushButton::clicked, this, &Window_ExportEsg::slotTriggerRecent);
    connect(f.buttonUpdateAll, &QPushButton::clicked, this, &Window_ExportEsg::slotTriggerAll);
    connect(f.buttonUpdateArchive, &QPushButton::clicked, this, &Window_ExportEsg::slotTriggerArchive);
    // Every manual update also ends the startup countdown, so no startup export follows it.
    for (QPushButton* button : {f.buttonUpdateVeryRecent_one, f.buttonUpdateRecent_one, f.buttonUpdateAll_one,
                                f.buttonUpdateArchive_one, f.buttonUpdateVeryRecent, f.buttonUpdateRecent,
                                f.buttonUpdateAll, f.buttonUpdateArchive})
        connect(button, &QPushButton::clicked, this, &Window_ExportEsg::slotCancelStartupExport);
    connect(f.buttonStop, &QPushButton::clicked, this, &Window_ExportEsg::slotStop);
    connect(f.buttonClearErrors, &QPushButton::clicked, this, &Window_ExportEsg::slotClearErrors);
    connect(f.checkAuto, &QCheckBox::clicked, this, &Window_ExportEsg::slotAdjustTimers);
    for (QSpinBox* spin : {f.spinHoursAll, f.spinMinutesRecent, f.spinMinutesVeryRecent, f.spinHoursArchive})
        connect(spin, &QSpinBox::valueChanged, this, &Window_ExportEsg::slotReadTimers);
    connect(f.spinVeryRecentDays, &QSpinBox::valueChanged, this,
            &Window_ExportEsg::slotReadTaskSpecificInputs);
}

void Window_ExportEsg::start_export_thread() {
    // Moved before the thread starts, so the worker's slots run on the export thread from its
    // first event.
    worker_->moveToThread(export_thread_);
    // Its first act: a signal stack of its own, for a crash report of a stack overflow.
    connect(
        export_thread_, &QThread::started, export_thread_,
        [] { utils::platform::give_thread_a_signal_stack(); }, Qt::DirectConnection);
    export_thread_->start(QThread::InheritPriority);
    connect(worker_, &ExportEsg_Worker::notify_start, this, &Window_ExportEsg::slotStarted);
    // Across threads this connection is queued, so slotTrigger runs in the worker's event loop.
    connect(this, &Window_ExportEsg::notify_trigger, worker_, &ExportEsg_Worker::slotTrigger);
    // The schedule names the kind that is due; each kind goes to its trigger for all tasks.
    connect(schedule_, &UpdateSchedule::notify_due, this, [this](int kind) {
        switch (kind) {
        case All:
            slotTriggerAll();
            break;
        case VeryRecent:
            slotTriggerVeryRecent();
            break;
        case Recent:
            slotTriggerRecent();
            break;
        case Archive:
            slotTriggerArchive();
            break;
        }
    });
    connect(schedule_, &UpdateSchedule::notify_countdown_tick, this,
            &Window_ExportEsg::slotTriggerStartupExport);
    connect(form_->buttonCancelStartupTimer, &QPushButton::clicked, this,
            &Window_ExportEsg::slotCancelStartupExport);
    connect(&progress_timer_, &QTimer::timeout, this, &Window_ExportEsg::slotProgress);
    connect(&animation_timer_, &QTimer::timeout, this, &Window_ExportEsg::slotAnimate);
}

void Window_ExportEsg::build_tray() {
    // Enable Auto-Update and Stop Updating act on checkAuto and the timers through slotResume and
    // slotStop.
    tray_menu_ = new QMenu;
    tray_menu_->addAction(QCoreApplication::translate("export_esg", "Show"), this,
                          &Window_ExportEsg::slotShow);
    tray_menu_->addSeparator();
    tray_menu_->addAction(QCoreApplication::translate("export_esg", "Enable Auto-Update"), this,
                          &Window_ExportEsg::slotResume);
    tray_menu_->addAction(QCoreApplication::translate("export_esg", "Stop Updating"), this,
                          &Window_ExportEsg::slotStop);
    tray_menu_->addSeparator();
    tray_menu_->addAction(QCoreApplication::translate("export_esg", "Exit"), this,
                          &Window_ExportEsg::slotQuit);

    base_icon_ = QIcon(QStringLiteral(":/kavel_export_esg-systray.ico"));
    const QIcon spin45(QStringLiteral(":/kavel-spin-45-systray.ico"));
    const QIcon spin90(QStringLiteral(":/kavel-spin-90-systray.ico"));
    const QIcon spin135(QStringLiteral(":/kavel-spin-135-systray.ico"));
    const QIcon spin0(QStringLiteral(":/kavel-spin-0-systray.ico"));
    // Eight frames, the four spin angles twice and the plain icon last; the two red frames
    // alternate the red icon with the plain one, a blink.
    spin_frames_ = {spin45, spin90, spin135, spin0, spin45, spin90, spin135, base_icon_};
    red_frames_ = {QIcon(QStringLiteral(":/kavel_icon_red.ico")), base_icon_};

    // Parentless, like the menu; the destructor deletes it.
    tray_icon_ = new QSystemTrayIcon;
    tray_icon_->setContextMenu(tray_menu_);
    tray_icon_->setIcon(base_icon_);
    tray_icon_->setToolTip(QCoreApplication::translate("export_esg", "Kavel Export ESG"));
    connect(tray_icon_, &QSystemTrayIcon::activated, this, &Window_ExportEsg::slotSystrayActivate);
    tray_icon_->setVisible(true);
}

void Window_ExportEsg::connect_menu_actions() {
    Ui::Window_ExportEsg& f = *form_;
    connect(f.actionAddTask, &QAction::triggered, this, &Window_ExportEsg::slotAddTask);
    connect(f.actionRemoveTask, &QAction::triggered, this, &Window_ExportEsg::slotRemoveTask);
    connect(f.actionImportPrimary_MDB, &QAction::triggered, this, &Window_ExportEsg::slotSetPrimaryMDB);
    connect(f.actionImportPrimary_SQLite, &QAction::triggered, this, &Window_ExportEsg::slotSetPrimarySQLite);
    connect(f.actionImportArchive_SQLite, &QAction::triggered, this, &Window_ExportEsg::slotSetArchiveSQLite);
    connect(f.actionImportPrimary_MSSQL, &QAction::triggered, this, &Window_ExportEsg::slotSetPrimaryMSSQL);
    connect(f.actionImportPrimary_ODBC, &QAction::triggered, this, &Window_ExportEsg::slotSetPrimaryODBC);
    connect(f.actionImportPrimary_ConnectionString, &QAction::triggered, this,
            &Window_ExportEsg::slotSetPrimaryConnectionString);
    connect(f.actionImportArchive_MDB, &QAction::triggered, this, &Window_ExportEsg::slotSetArchiveMDB);
    connect(f.actionImportArchive_MSSQL, &QAction::triggered, this, &Window_ExportEsg::slotSetArchiveMSSQL);
    connect(f.actionImportArchive_ODBC, &QAction::triggered, this, &Window_ExportEsg::slotSetArchiveODBC);
    connect(f.actionImportArchive_ConnectionString, &QAction::triggered, this,
            &Window_ExportEsg::slotSetArchiveConnectionString);
    connect(f.actionClearPrimaryDatabase, &QAction::triggered, this, &Window_ExportEsg::slotClearPrimaryDB);
    connect(f.actionClearArchiveDatabase, &QAction::triggered, this, &Window_ExportEsg::slotClearArchiveDB);
    connect(f.actionSetStartDate, &QAction::triggered, this, &Window_ExportEsg::slotSetStartDate);
    connect(f.actionSetAllStartDate, &QAction::triggered, this, &Window_ExportEsg::slotSetAllStartDate);
    connect(f.actionSetOutputFolder, &QAction::triggered, this, &Window_ExportEsg::slotSetOutputFolder);
    connect(f.actionAddIndex_Primary, &QAction::triggered, this, &Window_ExportEsg::slotAddIndex_Primary);
    connect(f.actionAddIndex_Archive, &QAction::triggered, this, &Window_ExportEsg::slotAddIndex_Archive);
    connect(f.actionRemoveIndex_Primary, &QAction::triggered, this,
            &Window_ExportEsg::slotRemoveIndex_Primary);
    connect(f.actionRemoveIndex_Archive, &QAction::triggered, this,
            &Window_ExportEsg::slotRemoveIndex_Archive);
    connect(f.actionShowSettingsFile, &QAction::triggered, this, &Window_ExportEsg::slotShowSettingsFile);
    connect(f.actionExit, &QAction::triggered, this, &Window_ExportEsg::slotQuit);
    connect(f.buttonOpenFolder, &QPushButton::clicked, this, &Window_ExportEsg::slotOpenOutputFolder);
}

void Window_ExportEsg::stop_export_thread() {
    // A thread that never started or has already ended needs nothing.
    if (export_thread_ == nullptr || export_thread_->isFinished() || !export_thread_->isRunning())
        return;
    // quit() ends the thread's event loop only after its running slot returns; request_cancel is
    // what makes a running export return.
    export_thread_->quit();
    worker_->request_cancel();
    // The cancel reaches the driver; one that does not return (a server that stopped answering)
    // must not keep the program from ending. The event files are whole either way.
    if (!export_thread_->wait(QDeadlineTimer(quit_wait_ms)))
        utils::end_process_now(0);
}

bool Window_ExportEsg::eventFilter(QObject* watched, QEvent* event) {
    // The flag holds only while this Quit event is dispatched, because the zero-time timer clears
    // it afterwards.
    if (watched == qApp && event->type() == QEvent::Quit) {
        application_quitting_ = true;
        // A quit that another window refuses leaves the loop running: closing hides again after it.
        QTimer::singleShot(0, this, [this] { application_quitting_ = false; });
    }
    return QMainWindow::eventFilter(watched, event);
}

void Window_ExportEsg::closeEvent(QCloseEvent* event) {
    if (application_quitting_) {
        event->accept();
        return;
    }
    // A close only hides the window while a tray icon can bring it back, or minimises it where
    // there is none; the program keeps running either way.
    event->ignore();
    if (tray_availability_->available()) {
        hide();
        return;
    }
    // Remembered so that slotShow hides the window and maps it anew.
    minimised_by_close_ = true;
    showMinimized();
}

// ---- the displayed task and its editing ----

int Window_ExportEsg::displayed_index() const {
    // spinTask counts from 1: spin 3 means index 2.
    return form_->spinTask->value() - 1;
}

bool Window_ExportEsg::displayed_index_valid() const {
    // Example: with no tasks and the spin at 1, index 0 is below max(0, 1) = 1 and valid; with two
    // tasks, index 2 is not.
    const int index = displayed_index();
    // With no tasks index 0 is still valid: a change then creates the first task.
    return index >= 0 && static_cast<std::size_t>(index) < std::max<std::size_t>(settings_.tasks.size(), 1);
}

Task Window_ExportEsg::displayed_task() const {
    const int index = displayed_index();
    if (index >= 0 && static_cast<std::size_t>(index) < settings_.tasks.size())
        return settings_.tasks[static_cast<std::size_t>(index)];
    // Out of range, as when there are no tasks, a default Task is returned.
    return Task{};
}

bool Window_ExportEsg::settings_loaded() const {
    return !first_load_;
}

void Window_ExportEsg::load_if_not_yet() {
    if (first_load_)
        slotReloadSettings();
}

// Id 0 is never found, even when a task in the list carries it.
std::optional<std::size_t> Window_ExportEsg::index_of_task(std::int32_t id) const {
    const auto found = std::find_if(settings_.tasks.begin(), settings_.tasks.end(),
                                    [id](const Task& task) { return task.id == id; });
    if (id == 0 || found == settings_.tasks.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - settings_.tasks.begin());
}

void Window_ExportEsg::report_task_gone() {
    utils::warning_box(this, QCoreApplication::translate("export_esg", "Task changed"),
                       QCoreApplication::translate(
                           "export_esg", "The displayed task is no longer in the settings file (it "
                                         "was changed or reloaded meanwhile). Nothing was changed."));
}

template <typename Change>
void Window_ExportEsg::edit_displayed_task(bool cancel_running_export, Change change) {
    // Loaded first, so the change works on the file's tasks and not on the defaults shown before
    // the first load.
    load_if_not_yet();
    if (!displayed_index_valid())
        return;
    // The running export is asked to stop before the dialog opens, for edits that change what it
    // works on.
    if (cancel_running_export)
        worker_->request_cancel();
    const auto index = static_cast<std::size_t>(displayed_index());
    const Task before = displayed_task();
    Task task = before;
    // change returns false on a cancel and nothing is stored; the reload afterwards happens either
    // way.
    if (change(task))
        store_task(index, before, std::move(task));
    slotReloadSettings();
}

// The list may have changed while a dialog was open (a timer's trigger reloads the file): the task
// is found by its id, which a reload keeps for a task changed on disk, and only what the dialog
// changed is taken over. A task the file no longer has is added at the end, so that an edit never
// overwrites another task.
void Window_ExportEsg::store_task(std::size_t index, const Task& before, Task task) {
    // A task without an id is given one here and so is stored as a new task.
    if (task.id == 0)
        task.id = Task::new_id();
    std::vector<Task>& tasks = settings_.tasks;
    auto place = tasks.end();
    // The displayed position is tried first, and a search by id covers a list that changed
    // meanwhile.
    if (index < tasks.size() && tasks[index].id == task.id)
        place = tasks.begin() + static_cast<std::ptrdiff_t>(index);
    else
        place = std::find_if(tasks.begin(), tasks.end(),
                             [&](const Task& stored) { return stored.id == task.id; });
    // apply_changes gets both before and after, so that only what the dialog changed is taken
    // over.
    if (place != tasks.end())
        place->apply_changes(before, task);
    else
        tasks.push_back(std::move(task));
    save_settings();
}

void Window_ExportEsg::save_settings() {
    // A failed save is shown in an error box with the action and detail that save_config reports.
    save_config(settings_, [this](const QString& action, const QString& detail) {
        utils::error_box(this, action, detail);
    });
}

// ---- settings and labels ----

void Window_ExportEsg::slotReloadSettings() {
    // A failed load shows a box whose event loop keeps the timers running: their triggers must not
    // reload again and stack a box upon a box while nobody is there to answer.
    if (reloading_)
        return;
    // busy_ keeps the slots fed by spin-box signals from acting while the load changes settings_.
    reloading_ = true;
    busy_ = true;
    load_config(settings_, [this](const QString& action, const QString& detail) {
        utils::error_box(this, action, detail);
    });
    busy_ = false;
    reloading_ = false;
    // The widgets are refreshed from the loaded settings first, then the schedule follows them.
    slotRefreshLabels();
    slotAdjustTimers();
    // Without a task there is nothing to do from the tray: a first start shows what to set. Without
    // a tray the window is the only way in.
    if (first_load_) {
        first_load_ = false;
        // Example: a first start with no tasks, or on a desktop without a tray, shows the window;
        // otherwise the window stays hidden behind the tray icon.
        if (settings_.tasks.empty() || !tray_availability_->available())
            slotShow();
    }
}

void Window_ExportEsg::slotRefreshLabels() {
    // busy_ also blocks re-entry: setRange and set_if_different below emit valueChanged, and the
    // slots it reaches return at once.
    if (busy_)
        return;
    busy_ = true;
    Ui::Window_ExportEsg& f = *form_;
    const std::size_t count = settings_.tasks.size();
    // At least one task is shown, an empty one when there are none: 0 tasks give the range 1..1
    // and the label 1.
    const int shown_count = static_cast<int>(std::max<std::size_t>(count, 1));
    f.spinTask->setRange(1, shown_count);
    f.labelNumTasks->setText(QString::number(shown_count));
    const bool several = shown_count > 1;
    f.widgetTasks->setVisible(several);
    for (QPushButton* button :
         {f.buttonUpdateVeryRecent, f.buttonUpdateRecent, f.buttonUpdateAll, f.buttonUpdateArchive})
        button->setVisible(several);
    f.actionRemoveTask->setEnabled(count > 0);

    const Task task = displayed_task();
    f.labelPrimaryDB->setText(
        task.primary.is_configured()
            ? task.primary.display_label()
            : QCoreApplication::translate("export_esg", "not set: File > Set All/Recent Database Source"));
    f.labelArchiveDB->setText(
        task.archive.is_configured()
            ? task.archive.display_label()
            : QCoreApplication::translate("export_esg", "not set: File > Set Archive Database Source"));
    // The no-tasks text is cleared only while it is still shown, so a status text from the worker
    // stays.
    if (count == 0)
        f.labelProgress->setText(no_tasks_text());
    else if (f.labelProgress->text() == no_tasks_text())
        f.labelProgress->clear();
    // With archive_from_primary the archive is read from the primary database, so the archive
    // source controls go and the changeover date takes their place.
    const bool mode = task.archive_from_primary;
    f.checkArchiveOlderEventsMode->setChecked(mode);
    f.frameArchiveDB->setVisible(!mode);
    f.frameAllStartDate->setVisible(mode);
    f.actionSetAllStartDate->setEnabled(mode);
    f.menuSetArchiveSource->setEnabled(!mode);
    f.actionClearArchiveDatabase->setEnabled(!mode);
    f.actionAddIndex_Archive->setEnabled(!mode);
    f.actionRemoveIndex_Archive->setEnabled(!mode);

    f.labelOutput->setText(task.output_folder.empty() ? QCoreApplication::translate(
                                                            "export_esg", "not set: File > Set Output Folder")
                                                      : native_text(task.output_folder));
    f.labelStartDate->setText(date_text(task.start_date));
    // A date not past Task::default_date counts as not set.
    f.labelAllStartDate->setText(task.all_events_start_date > Task::default_date
                                     ? date_text(task.all_events_start_date)
                                     : QCoreApplication::translate("export_esg", "NOT YET SET"));

    const bool automatic = f.checkAuto->isChecked();
    f.spinMinutesVeryRecent->setEnabled(automatic);
    f.spinMinutesRecent->setEnabled(automatic);
    f.spinHoursAll->setEnabled(automatic);
    // The interval spins show what the settings hold, through UpdateSchedule::interval_of.
    set_if_different(f.spinHoursAll, UpdateSchedule::interval_of(All, settings_));
    set_if_different(f.spinMinutesVeryRecent, UpdateSchedule::interval_of(VeryRecent, settings_));
    set_if_different(f.spinMinutesRecent, UpdateSchedule::interval_of(Recent, settings_));
    set_if_different(f.spinHoursArchive, UpdateSchedule::interval_of(Archive, settings_));
    set_if_different(f.spinVeryRecentDays, task.very_recent_days);

    // The archive interval and button follow whichever source the archive is actually read from.
    const DbConfig& archive_source = mode ? task.primary : task.archive;
    f.spinHoursArchive->setEnabled(automatic && archive_source.is_configured());
    f.buttonUpdateArchive_one->setEnabled(archive_source.is_configured());
    busy_ = false;
}

void Window_ExportEsg::slotAdjustTimers() {
    schedule_->apply_config(settings_, form_->checkAuto->isChecked());
}

void Window_ExportEsg::slotReadTimers() {
    // Before the first load the spin boxes show defaults: saving them would replace the user's file.
    if (busy_ || first_load_)
        return;
    // The hours spins are stored differently: 3 in spinHoursAll becomes all_minutes 180, while
    // spinHoursArchive is stored as hours unchanged.
    const Ui::Window_ExportEsg& f = *form_;
    settings_.very_recent_minutes = f.spinMinutesVeryRecent->value();
    settings_.recent_minutes = f.spinMinutesRecent->value();
    settings_.all_minutes = f.spinHoursAll->value() * 60;
    settings_.archive_hours = f.spinHoursArchive->value();
    save_settings();
    // The reload re-reads the saved file and, through slotAdjustTimers, hands the new intervals to
    // the schedule.
    slotReloadSettings();
}

void Window_ExportEsg::slotReadTaskSpecificInputs() {
    if (busy_ || first_load_ || !displayed_index_valid())
        return;
    Task task = displayed_task();
    const Task stored = task;
    task.very_recent_days = form_->spinVeryRecentDays->value();
    task.archive_from_primary = form_->checkArchiveOlderEventsMode->isChecked();
    // An unchanged pair, as after a refresh set the widgets, saves nothing.
    if (task.very_recent_days == stored.very_recent_days &&
        task.archive_from_primary == stored.archive_from_primary)
        return;
    store_task(static_cast<std::size_t>(displayed_index()), stored, std::move(task));
    slotReloadSettings();
}

// ---- triggers and the schedule ----

void Window_ExportEsg::request_trigger(ExportKind kind, bool this_task_only) {
    // A kind already waiting is not asked for twice, and the request leaves everything as it was.
    if (worker_->is_pending(kind))
        return;
    // selection holds the displayed index, not a task id, and stays empty for a run over all
    // tasks.
    std::optional<std::int32_t> selection;
    if (this_task_only)
        selection = displayed_index();
    // The request runs on what the file holds now.
    slotReloadSettings();
    // The worker gets a snapshot of the settings, and notify_trigger is emitted only when the
    // worker accepted the request.
    if (worker_->request(kind, settings_.worker_snapshot(), selection))
        emit notify_trigger();
}

void Window_ExportEsg::slotTriggerAll() {
    request_trigger(All, false);
}
void Window_ExportEsg::slotTriggerVeryRecent() {
    request_trigger(VeryRecent, false);
}
void Window_ExportEsg::slotTriggerRecent() {
    request_trigger(Recent, false);
}
void Window_ExportEsg::slotTriggerArchive() {
    request_trigger(Archive, false);
}
void Window_ExportEsg::slotTriggerAll_one() {
    request_trigger(All, true);
}
void Window_ExportEsg::slotTriggerVeryRecent_one() {
    request_trigger(VeryRecent, true);
}
void Window_ExportEsg::slotTriggerRecent_one() {
    request_trigger(Recent, true);
}
void Window_ExportEsg::slotTriggerArchive_one() {
    request_trigger(Archive, true);
}

void Window_ExportEsg::slotTriggerStartupExport() {
    // The label shows the seconds left: with 5 seconds elapsed it shows the delay minus 5.
    const std::int64_t elapsed = schedule_->countdown_seconds_elapsed();
    form_->labelStartupTimer->setText(
        QCoreApplication::translate("export_esg", "Startup export (all tasks) in %1 seconds...")
            .arg(UpdateSchedule::startup_delay_seconds - elapsed));
    if (elapsed < UpdateSchedule::startup_delay_seconds)
        return;
    // Stopped first: a request may show a box, and the countdown must not fire again meanwhile.
    form_->widgetStartupTimerGroup->hide();
    schedule_->stop_countdown();
    // All, then Recent, then VeryRecent; each goes through request_trigger, so a kind already
    // pending is skipped.
    slotTriggerAll();
    slotTriggerRecent();
    slotTriggerVeryRecent();
}

// Every manual update button is connected here as well.
void Window_ExportEsg::slotCancelStartupExport() {
    form_->widgetStartupTimerGroup->hide();
    schedule_->stop_countdown();
}

void Window_ExportEsg::slotStop() {
    form_->checkAuto->setChecked(false);
    // setChecked does not emit clicked, so the timers are adjusted here by hand.
    slotAdjustTimers();
    worker_->request_cancel();
    form_->widgetStartupTimerGroup->hide();
    schedule_->stop_countdown();
}

void Window_ExportEsg::slotResume() {
    form_->checkAuto->setChecked(true);
    // The timers are adjusted by hand for the same reason as in slotStop.
    slotAdjustTimers();
}

// ---- tasks ----

void Window_ExportEsg::slotAddTask() {
    load_if_not_yet();
    // The new task lives only in settings_ until an edit of it is saved through store_task.
    Task task;
    task.id = Task::new_id();
    settings_.tasks.push_back(task);
    // The first refresh widens spinTask's range so that setValue is not clamped; the second covers
    // a value that did not move, as when the first task replaces the empty one at 1.
    slotRefreshLabels();
    form_->spinTask->setValue(static_cast<int>(std::max<std::size_t>(settings_.tasks.size(), 1)));
    slotRefreshLabels();
}

void Window_ExportEsg::slotRemoveTask() {
    load_if_not_yet();
    if (settings_.tasks.empty() || !displayed_index_valid())
        return;
    // The question's event loop keeps the timers running, and a trigger reloads the file: what is
    // displayed after the answer may be another task than the one the user was asked about.
    const std::int32_t id = displayed_task().id;
    if (utils::confirm(this, QCoreApplication::translate("export_esg", "Delete Task"),
                       QCoreApplication::translate(
                           "export_esg", "Are you sure you want to DELETE the currently displayed task?"))) {
        // The id taken before the question finds the task again; a task gone meanwhile is reported
        // and nothing is erased.
        if (const auto index = index_of_task(id)) {
            settings_.tasks.erase(settings_.tasks.begin() + static_cast<std::ptrdiff_t>(*index));
            save_settings();
        } else {
            report_task_gone();
        }
    }
    slotReloadSettings();
}

std::optional<QDate> Window_ExportEsg::ask_date(const QString& title, const QString& prompt,
                                                const QString& initial) {
    const QDate bound = Task::default_date;
    QString text = initial;
    // Each retry starts from the text the user typed last.
    for (;;) {
        const std::optional<QString> answer = utils::UserPrompts::text_input(this, {title, prompt, text});
        if (!answer)
            return std::nullopt;
        text = *answer;
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) {
            utils::warning_box(this, title,
                               QCoreApplication::translate("export_esg", "Invalid date, please try again."));
            continue;
        }
        // The bound itself is refused as well: only dates after Task::default_date pass.
        if (date <= bound) {
            utils::warning_box(this, title,
                               QCoreApplication::translate("export_esg", "Date must be later than %1")
                                   .arg(date_text(bound)));
            continue;
        }
        return date;
    }
}

// date_member selects which of the task's dates is asked for and set, shown and typed as
// yyyy-MM-dd.
void Window_ExportEsg::edit_task_date(const QString& title, const QString& prompt, QDate Task::*date_member) {
    edit_displayed_task(true, [&](Task& task) {
        const std::optional<QDate> date = ask_date(title, prompt, date_text(task.*date_member));
        if (!date)
            return false;
        task.*date_member = *date;
        return true;
    });
}

void Window_ExportEsg::slotSetStartDate() {
    edit_task_date(
        QCoreApplication::translate("export_esg", "Export Start Date"),
        QCoreApplication::translate("export_esg", "Type the earliest date to export\nFormat: YYYY-MM-DD"),
        &Task::start_date);
}

void Window_ExportEsg::slotSetAllStartDate() {
    edit_task_date(QCoreApplication::translate("export_esg", "Set Archive/All Changeover Date"),
                   QCoreApplication::translate(
                       "export_esg",
                       "Export \"Archive\" events from BEFORE this date,\n"
                       "and export \"All\" events starting from AFTER this date.\n\n"
                       "You can use this setting to help limit the volume of data normally imported "
                       "into Kavel.\n\n"
                       "Set the \"Archive\" database to the same as the usual database,\n"
                       "and set this date to the start of the usual period of interest (e.g. a few "
                       "years ago).\n"
                       "Then the \"Archive\" will contain all prior events, which can optionally be "
                       "loaded for extended analysis.\n\n"
                       "Format: YYYY-MM-DD"),
                   &Task::all_events_start_date);
}

void Window_ExportEsg::slotSetOutputFolder() {
    edit_displayed_task(true, [this](Task& task) {
        const std::optional<QString> folder = utils::UserPrompts::choose_folder(
            this, {QCoreApplication::translate("export_esg", "Choose new Output Folder"),
                   QString::fromStdString(task.output_folder.string())});
        if (!folder)
            return false;
        task.output_folder = std::filesystem::path(folder->toStdString());
        return true;
    });
}

void Window_ExportEsg::slotOpenOutputFolder() {
    // A copy, since the walk below changes it.
    std::filesystem::path folder = displayed_task().output_folder;
    const QString title = QCoreApplication::translate("export_esg", "Open Folder");
    if (folder.empty()) {
        show_path(this, title,
                  QCoreApplication::translate("export_esg", "not set: File > Set Output Folder"));
        return;
    }
    std::error_code error;
    // Walks up to the nearest folder that exists and stops at a root, whose parent_path is itself,
    // or at a path with no relative part. Example: a missing C:\out\new opens C:\out.
    while (!std::filesystem::exists(folder, error) && folder.has_relative_path() &&
           folder != folder.parent_path())
        folder = folder.parent_path();
    // With error passed, exists does not throw, and a path it cannot check counts as missing.
    if (!std::filesystem::exists(folder, error)) {
        show_path(this, title,
                  QCoreApplication::translate("export_esg", "The output folder does not exist yet:\n%1")
                      .arg(native_text(displayed_task().output_folder)));
        return;
    }
    // When no file manager shows the folder, the URL opener is tried and the path is also shown in
    // words.
    if (utils::platform::show_folder_in_file_manager(folder.string()))
        return;
    utils::UserPrompts::open_url(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
    show_path(
        this, title,
        QCoreApplication::translate("export_esg", "The output folder is:\n%1").arg(native_text(folder)));
}

void Window_ExportEsg::slotShowSettingsFile() {
    const std::filesystem::path& file = utils::json::config_path();
    if (utils::platform::show_file_in_file_manager(file.string()))
        return;
    // No file manager answered: the folder alone, with whatever opens folders on this desktop, and
    // the path in words in case nothing does.
    utils::UserPrompts::open_url(QUrl::fromLocalFile(QString::fromStdString(file.parent_path().string())));
    show_path(this, QCoreApplication::translate("export_esg", "Show Settings File"),
              QCoreApplication::translate("export_esg", "The settings file is:\n%1").arg(native_text(file)));
}

// Database sources and index maintenance: the dialogs that fill these come separately.
// ---- database sources ----

void Window_ExportEsg::set_source(SourceChooser chooser, bool archive) {
    // Refused before any dialog opens, since in that mode the archive is read from the primary
    // source.
    if (archive && displayed_task().archive_from_primary) {
        utils::warning_box(this, QCoreApplication::translate("export_esg", "Invalid option"),
                           QCoreApplication::translate(
                               "export_esg", "Can't set Archive database when using Archive file as older "
                                             "events from primary database."));
        return;
    }
    edit_displayed_task(true, [this, chooser, archive](Task& task) {
        // The chooser's result is the change's result: true only when it replaced the source, so a
        // cancel stores nothing.
        return archive ? chooser(this, QCoreApplication::translate("export_esg", "Archive DB"), task.archive)
                       : chooser(this, QCoreApplication::translate("export_esg", "Primary DB"), task.primary);
    });
}

void Window_ExportEsg::slotSetPrimaryMDB() {
    set_source(chooseAccessSource, false);
}
void Window_ExportEsg::slotSetArchiveMDB() {
    set_source(chooseAccessSource, true);
}
void Window_ExportEsg::slotSetPrimarySQLite() {
    set_source(chooseSqliteSource, false);
}
void Window_ExportEsg::slotSetArchiveSQLite() {
    set_source(chooseSqliteSource, true);
}
void Window_ExportEsg::slotSetPrimaryMSSQL() {
    set_source(chooseSqlServerSource, false);
}
void Window_ExportEsg::slotSetArchiveMSSQL() {
    set_source(chooseSqlServerSource, true);
}
void Window_ExportEsg::slotSetPrimaryODBC() {
    set_source(chooseOdbcSource, false);
}
void Window_ExportEsg::slotSetArchiveODBC() {
    set_source(chooseOdbcSource, true);
}
void Window_ExportEsg::slotSetPrimaryConnectionString() {
    set_source(chooseConnectionString, false);
}
void Window_ExportEsg::slotSetArchiveConnectionString() {
    set_source(chooseConnectionString, true);
}

void Window_ExportEsg::clear_source(bool archive) {
    load_if_not_yet();
    if (!displayed_index_valid())
        return;
    // Asked about the displayed task, acted on that task only (see slotRemoveTask).
    const bool stored = static_cast<std::size_t>(displayed_index()) < settings_.tasks.size();
    const std::int32_t id = displayed_task().id;
    const bool yes =
        archive ? utils::confirm(this, QCoreApplication::translate("export_esg", "Clear Archive DB Setting"),
                                 QCoreApplication::translate(
                                     "export_esg", "Are you sure you want to clear the Archive DB setting?"))
                : utils::confirm(this, QCoreApplication::translate("export_esg", "Clear Primary DB Setting"),
                                 QCoreApplication::translate(
                                     "export_esg", "Are you sure you want to clear the Primary DB setting?"));
    if (yes) {
        // The running export is asked to stop only after a yes.
        worker_->request_cancel();
        if (const auto index = index_of_task(id)) {
            Task& task = settings_.tasks[*index];
            (archive ? task.archive : task.primary) = DbConfig{};
            save_settings();
        } else if (stored) {
            report_task_gone();
        }
    }
    slotReloadSettings();
}

void Window_ExportEsg::slotClearPrimaryDB() {
    clear_source(false);
}
void Window_ExportEsg::slotClearArchiveDB() {
    clear_source(true);
}

// ---- index maintenance ----

void Window_ExportEsg::maintain_index(bool add, bool archive) {
    load_if_not_yet();
    const int index = displayed_index();
    // Unlike the edits, this needs a task from the file; with no tasks it does nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= settings_.tasks.size())
        return;
    // A running export is asked to stop before the index changes under it.
    worker_->request_cancel();
    // A copy, since the dialogs' event loops may reload settings_ meanwhile.
    const Task task = settings_.tasks[static_cast<std::size_t>(index)];
    // Archive events taken from the primary database live in the primary database.
    const DbConfig& db = archive && !task.archive_from_primary ? task.archive : task.primary;
    // Anything add_index or remove_index lets out is shown here, for example a non-ODBC error in
    // add_index's first drop list.
    try {
        if (add)
            add_index(this, *worker_, task, db);
        else
            remove_index(this, db);
    } catch (...) {
        utils::error_box(this,
                         add ? QCoreApplication::translate("export_esg", "Add Index")
                             : QCoreApplication::translate("export_esg", "Remove Index"),
                         utils::error_detail(std::current_exception(), utils::ErrorDetailForm::MessageBox));
    }
}

void Window_ExportEsg::slotAddIndex_Primary() {
    maintain_index(true, false);
}
void Window_ExportEsg::slotAddIndex_Archive() {
    maintain_index(true, true);
}
void Window_ExportEsg::slotRemoveIndex_Primary() {
    maintain_index(false, false);
}
void Window_ExportEsg::slotRemoveIndex_Archive() {
    maintain_index(false, true);
}

// ---- window, tray and progress ----

void Window_ExportEsg::slotShow() {
    // Some compositors (Wayland) neither report nor undo a minimised state: mapping the window anew
    // brings it back everywhere.
    if (minimised_by_close_) {
        // Hiding first makes showWindow map the window anew instead of raising a minimised one.
        minimised_by_close_ = false;
        hide();
    }
    utils::showWindow(this, false);
}

// A tray host that goes away takes the way back to a hidden window with it. One that comes (back)
// docks the icon by itself, and closing hides again.
void Window_ExportEsg::slotTrayAvailabilityChanged() {
    // Only a hidden window is shown; a visible or minimised one stays as it is.
    if (!tray_availability_->available() && !isVisible())
        slotShow();
}

void Window_ExportEsg::slotHide() {
    hide();
}

void Window_ExportEsg::slotSystrayActivate(QSystemTrayIcon::ActivationReason reason) {
    // Only a plain activation toggles the window; other activations such as the context menu are
    // left to the tray.
    if (reason != QSystemTrayIcon::Trigger)
        return;
    if (isVisible())
        hide();
    else
        utils::showWindow(this, false);
}

void Window_ExportEsg::slotQuit() {
    if (!utils::confirm(this, QCoreApplication::translate("export_esg", "Quit Kavel Export ESG"),
                        QCoreApplication::translate(
                            "export_esg", "Are you sure you want to quit?\nThis program normally should "
                                          "stay running to keep the exported files up to date.")))
        return;
    hide();
    // Hidden first, since stopping the thread may take up to quit_wait_ms.
    stop_export_thread();
    // Not quit(): that asks every window to close first, and ours only hide or minimise.
    QCoreApplication::exit(0);
}

void Window_ExportEsg::slotStarted() {
    // One update at once, then the timers take over.
    slotProgress();
    progress_timer_.start(poll_interval_ms);
    animation_timer_.start(poll_interval_ms);
}

void Window_ExportEsg::slotProgress() {
    // Read before the errors: a run that records its last error and ends after the copy is then
    // still running here, and the next tick brings that error.
    const bool running = worker_->is_running();
    form_->labelProgress->setText(settings_.tasks.empty() ? no_tasks_text() : worker_->status_text());
    QString errors_text;
    std::int32_t error_count = 0;
    // copy_errors fills the text and the count together.
    worker_->copy_errors(errors_text, error_count);
    // The tray notice appears only when errors go from none to some, not on every tick.
    if (error_count > 0 && last_error_count_ == 0)
        utils::UserPrompts::tray_message(
            *tray_icon_, QCoreApplication::translate("export_esg", "Kavel : Errors updating exported files"),
            QCoreApplication::translate("export_esg", "Please click the X icon to see the errors"),
            QSystemTrayIcon::Warning, 10000);
    // The labels are set only on a change, so an unchanged error view keeps its selection and
    // scroll position between ticks.
    if (errors_text != last_errors_text_ || error_count != last_error_count_) {
        last_errors_text_ = errors_text;
        last_error_count_ = error_count;
        form_->labelErrors->setText(QCoreApplication::translate("export_esg", "%1 Errors:").arg(error_count));
        form_->textErrors->setPlainText(errors_text);
    }
    // The progress timer stops with the run, and slotStarted starts it again for the next one.
    if (!running)
        progress_timer_.stop();
}

void Window_ExportEsg::slotAnimate() {
    const std::int32_t error_count = worker_->error_count();
    const QList<QIcon>* frames = nullptr;
    // Errors come before running: the icon blinks red until the errors are cleared, even when no
    // export is running.
    if (error_count > 0)
        frames = &red_frames_;
    else if (worker_->is_running())
        frames = &spin_frames_;
    // Idle and without errors, the plain icon returns and the animation timer stops until the next
    // start.
    if (frames == nullptr) {
        tray_icon_->setIcon(base_icon_);
        animation_timer_.stop();
        return;
    }
    // The index wraps on the list in use: after a switch from the eight spin frames to the two red
    // ones, 5 becomes (5 + 1) % 2 = 0.
    frame_index_ = (frame_index_ + 1) % static_cast<std::int32_t>(frames->size());
    tray_icon_->setIcon(frames->at(frame_index_));
}

void Window_ExportEsg::slotClearErrors() {
    // slotProgress then shows the emptied error list at once; the tray icon turns plain on the
    // animation timer's next tick.
    worker_->clear_errors();
    slotProgress();
}

} // namespace export_esg
