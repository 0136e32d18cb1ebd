/*
 * Tests the export window as a whole: each fixture test writes a JSON settings file into a freshly
 * emptied settings folder, opens the window, waits for its first load in the event loop, and then
 * drives slots, buttons and spin boxes. Results are checked on the form, the stored file, the
 * worker and the update schedule. Dialogs go through the `prompts_` recorder, which logs each box,
 * text input, folder choice, opened URL and tray message and replies from its queued answers. Some
 * tests install `UserPrompts` hooks instead, to fire triggers while a dialog is open. Later tests
 * cover `LongIntervalTimer`, the tray icon animation, the error pane and its scroll bar; each
 * static test override is reset before its test ends.
 */
#include "tests/gui/prompt_recorder.h"

#include "export_esg/export_worker.h"
#include "export_esg/gui_export_esg/window_export_esg.h"
#include "export_esg/update_schedule.h"
#include "tests/support/odbc_test_registration.h"
#include "tests/support/sample_database.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"
#include "ui_window_export_esg.h"
#include "utils1/json/json_settings.h"
#include "utils1/timers/long_interval_timer.h"
#include "utils1/widgets/scrollbar_vertical_wheel.h"
#include "utils1/widgets/tray_availability.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <thread>

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>

using namespace export_esg;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Returns `text` as a quoted, escaped JSON string literal by serialising the one-member object
// compactly and cutting the wrapper off. For a"b the compact document is {"v":"a\"b"}: `mid(5)`
// drops {"v": and `chopped(1)` drops the closing brace, which leaves "a\"b".
std::string json_text(const QString& text) {
    return QJsonDocument(QJsonObject{{QStringLiteral("v"), text}})
        .toJson(QJsonDocument::Compact)
        .mid(5)
        .chopped(1)
        .toStdString();
}

// One task of the settings file; `task_json` writes each field to its JSON member. The defaults
// give a task with no database sources and an output folder, so tests only set what a case needs.
struct TaskSpec {
    std::string primary_odbc;
    std::string archive_odbc;
    std::string output_folder = "/tmp";
    bool archive_from_primary = false;
    std::string start_date = "2000-01-01";
    std::string all_start_date = "1980-01-01";
    int very_recent_days = 3;
};

// Both sources are written with only `odbc_string` filled and the other connection members empty.
// ODBC strings and the folder are escaped through `json_text`. The dates are spliced in unescaped,
// so they must not contain quotes.
std::string task_json(const TaskSpec& task) {
    const auto source = [](const std::string& odbc) {
        return "{\"odbc_string\": " + json_text(QString::fromStdString(odbc)) +
               ", \"server\": \"\", \"username\": \"\", \"password\": \"\", \"database\": \"\"}";
    };
    // The archive mode flag becomes a bare JSON `true` or `false`. The days count goes in as a
    // number, not a string.
    return "{\"primary\": " + source(task.primary_odbc) + ", \"archive\": " + source(task.archive_odbc) +
           ", \"Output Folder\": " + json_text(QString::fromStdString(task.output_folder)) +
           ", \"Start Date\": \"" + task.start_date + "\", \"All Events Start Date\": \"" +
           task.all_start_date +
           "\", \"Very Recent covers the last X days\": " + std::to_string(task.very_recent_days) +
           ", \"Use Archive Events as older events from the primary database\": " +
           (task.archive_from_primary ? "true" : "false") + "}";
}

// `extra` is spliced in raw after the Tasks array, so it must be one or more complete members
// without enclosing braces, for example "\"Update All every X minutes\": 61". With no tasks and no
// extra the result is {"Tasks": []} followed by a newline.
std::string config_json(const std::vector<TaskSpec>& tasks, const std::string& extra = {}) {
    std::string text = "{\"Tasks\": [";
    for (std::size_t i = 0; i < tasks.size(); ++i)
        text += (i ? ", " : "") + task_json(tasks[i]);
    text += "]";
    if (!extra.empty())
        text += ", " + extra;
    return text + "}\n";
}

// Parses the settings file as it is on disk right now, independent of the window's in-memory
// state. If the file does not parse, `QJsonDocument` yields a null document whose `object()` is
// empty, so lookups then return undefined values.
QJsonObject stored_config() {
    return QJsonDocument::fromJson(QByteArray::fromStdString(read_file(utils::json::config_path()))).object();
}

// Runs the event loop for the given time, so queued signals, timers and deferred loads get
// processed before the next check.
void settle(int milliseconds = 30) {
    QTest::qWait(milliseconds);
}

// Each test gets a window built on demand by `open_window`. Tests that open several windows in a
// loop reset `window_` themselves, so every window reads the config that was written just before
// it.
class MainWindowTest : public ::testing::Test {
protected:
    // Deletes and recreates the settings folder, so a test that writes no config sees a first
    // start without any tasks.
    void SetUp() override {
        fs::remove_all(utils::json::settings_folder());
        fs::create_directories(utils::json::settings_folder());
    }
    // Destroying the window here also runs its shutdown before the next test's `SetUp` wipes the
    // folder.
    void TearDown() override { window_.reset(); }

    void write_config(const std::string& text) {
        write_file(utils::json::config_path(), text);
        // A distinct modification time from whatever the window saved a moment ago.
        settle(5);
    }

    // `make_unique` builds the new window before the assignment destroys any old one, so loops
    // reset `window_` first to avoid two live windows. The returned reference stays valid until
    // the next open or reset.
    Window_ExportEsg& open_window() {
        window_ = std::make_unique<Window_ExportEsg>();
        // The first load happens in the event loop; a busy machine may take longer than a settle.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window_->settings_loaded(); }, 10000));
        settle();
        return *window_;
    }
    // Reaches the generated form of the current window, so it needs an open window.
    Ui::Window_ExportEsg& form() { return window_->form(); }

    // Declared before `window_`, so the recorder is built before any window and destroyed after
    // it.
    PromptRecorder prompts_;
    std::unique_ptr<Window_ExportEsg> window_;
};

// ---- the form ----

struct FormEntry {
    const char* name;
    const char* class_name;
    const char* caption;
};

// Looks up every named widget of the form, checks its exact class and, where one is given, its
// caption. Then it checks the ranges of the spin boxes, the word wrap of the value labels and the
// two status bar items.
TEST_F(MainWindowTest, FormHasItsObjectNamesAndCaptions) {
    Window_ExportEsg& window = open_window();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kavel - Export ESG"));
    EXPECT_EQ(window.size(), QSize(587, 705));
    const FormEntry entries[] = {
        {"widgetTasks", "QWidget", nullptr},
        {"label_5", "QLabel", "Task:"},
        {"spinTask", "QSpinBox", nullptr},
        {"label_9", "QLabel", "of"},
        {"labelNumTasks", "QLabel", nullptr},
        {"label_6", "QLabel", "Export All and Recent Events from Database:"},
        {"labelPrimaryDB", "QLabel", nullptr},
        {"label_13", "QLabel", "Export as far back as:"},
        {"labelStartDate", "QLabel", nullptr},
        {"checkArchiveOlderEventsMode", "QCheckBox",
         "Use Archive file for older events from the same Database"},
        {"frameArchiveDB", "QFrame", nullptr},
        {"label_12", "QLabel", "Export Archive Events from Database (optional):"},
        {"labelArchiveDB", "QLabel", nullptr},
        {"frameAllStartDate", "QFrame", nullptr},
        {"label_17", "QLabel", "Export Archive Events until, and All Events after:"},
        {"labelAllStartDate", "QLabel", nullptr},
        {"label_7", "QLabel", "to Folder:"},
        {"labelOutput", "QLabel", nullptr},
        {"buttonOpenFolder", "QPushButton", "Open Folder"},
        {"groupBox", "QGroupBox", "Controls"},
        {"label_20", "QLabel", "What File"},
        {"label_21", "QLabel", "Auto Update\nSchedule"},
        {"label_22", "QLabel", "Trigger Task Updates\nfor which tasks..."},
        {"label_14b", "QLabel", "\"Very Recent\" File:"},
        {"label_14", "QLabel", "\"Recent\" File:"},
        {"label_15", "QLabel", "\"All\" File:"},
        {"label_16", "QLabel", "\"Archive\" File:"},
        {"label_4b", "QLabel", "minutes"},
        {"label_4", "QLabel", "minutes"},
        {"label_2", "QLabel", "HOURS"},
        {"label_11", "QLabel", "HOURS"},
        {"buttonUpdateVeryRecent", "QPushButton", "All Tasks"},
        {"buttonUpdateRecent", "QPushButton", "All Tasks"},
        {"buttonUpdateAll", "QPushButton", "All Tasks"},
        {"buttonUpdateArchive", "QPushButton", "All Tasks"},
        {"buttonUpdateVeryRecent_one", "QPushButton", "This Task"},
        {"buttonUpdateRecent_one", "QPushButton", "This Task"},
        {"buttonUpdateAll_one", "QPushButton", "This Task"},
        {"buttonUpdateArchive_one", "QPushButton", "This Task"},
        {"checkAuto", "QCheckBox", "Enable Auto Updates"},
        {"buttonStop", "QPushButton", "Stop Updating"},
        {"label", "QLabel", "\"Very Recent\" covers the last"},
        {"label_8", "QLabel", "days"},
        {"label_10", "QLabel",
         "\"Recent\" covers approximately the last two months (more precisely, it covers back to the "
         "beginning of "
         "the calendar month that contains the day six weeks prior to today's date)."},
        {"widgetStartupTimerGroup", "QWidget", nullptr},
        {"labelStartupTimer", "QLabel", nullptr},
        {"buttonCancelStartupTimer", "QPushButton", "Cancel"},
        {"label_3", "QLabel", "Status:"},
        {"labelProgress", "QLabel", nullptr},
        {"widgetErrors", "QWidget", nullptr},
        {"labelErrors", "QLabel", "Errors:"},
        {"buttonClearErrors", "QPushButton", "Clear Errors"},
        {"textErrors", "QPlainTextEdit", nullptr},
        {"statusbar", "QStatusBar", nullptr},
    };
    // `SCOPED_TRACE` tags every failure in this loop with the entry's name. The `ASSERT` ends the
    // whole test at the first missing widget.
    for (const FormEntry& entry : entries) {
        SCOPED_TRACE(entry.name);
        // `findChild` searches recursively by default, so widgets nested in frames and group boxes
        // are found too.
        QObject* object = window.findChild<QObject*>(QString::fromLatin1(entry.name));
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->metaObject()->className(), entry.class_name);
        if (entry.caption == nullptr)
            continue;
        const QString caption = QString::fromUtf8(entry.caption);
        // `QLabel` is tried first; `QAbstractButton` then covers both push buttons and check
        // boxes. A group box shows its caption as a title, and any other class with a caption
        // counts as a failure.
        if (auto* label = qobject_cast<QLabel*>(object)) {
            EXPECT_EQ(label->text(), caption);
        } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
            EXPECT_EQ(button->text(), caption);
        } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
            EXPECT_EQ(group->title(), caption);
        } else {
            ADD_FAILURE() << "no caption to compare";
        }
    }
    // All four interval spin boxes share the range 1 to 999, whether they count minutes or hours.
    for (const char* spin :
         {"spinMinutesVeryRecent", "spinMinutesRecent", "spinHoursAll", "spinHoursArchive"}) {
        auto* box = window.findChild<QSpinBox*>(QString::fromLatin1(spin));
        ASSERT_NE(box, nullptr) << spin;
        EXPECT_EQ(box->minimum(), 1) << spin;
        EXPECT_EQ(box->maximum(), 999) << spin;
    }
    EXPECT_EQ(form().spinVeryRecentDays->minimum(), 1);
    EXPECT_EQ(form().spinVeryRecentDays->maximum(), 14);
    // Auto updates are checked on a fresh start.
    EXPECT_TRUE(form().checkAuto->isChecked());
    for (auto* label : {form().labelPrimaryDB, form().labelArchiveDB, form().labelAllStartDate,
                        form().labelOutput, form().labelProgress})
        EXPECT_TRUE(label->wordWrap()) << label->objectName().toStdString();

    // The lambda is called at once, collecting the texts of every label in the status bar, so the
    // version text can sit in any of them.
    const QStringList status_texts = [&] {
        QStringList texts;
        for (QLabel* label : form().statusbar->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }();
    EXPECT_TRUE(status_texts.contains(QStringLiteral("Kavel Export ESG 6.0.1")))
        << status_texts.join(u'|').toStdString();
    // Exactly one tool button may sit in the status bar.
    const auto console_buttons = form().statusbar->findChildren<QToolButton*>();
    ASSERT_EQ(console_buttons.size(), 1);
    EXPECT_EQ(console_buttons.front()->text(), QStringLiteral("Error Console"));
}

TEST_F(MainWindowTest, MenusHoldTheirActionsInOrder) {
    open_window();
    // Turns a menu into a list of action texts with "-" for each separator, so a single comparison
    // checks both order and grouping.
    const auto texts_of = [](const QMenu* menu) {
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    const QStringList file = {QStringLiteral("Set All/Recent Database Source"),
                              QStringLiteral("Clear Primary Database Source"),
                              QStringLiteral("-"),
                              QStringLiteral("Set Start Date for Export"),
                              QStringLiteral("Set Archive/All Changeover Date"),
                              QStringLiteral("Set Output Folder"),
                              QStringLiteral("-"),
                              QStringLiteral("Set Archive Database Source"),
                              QStringLiteral("Clear Archive Database Source"),
                              QStringLiteral("-"),
                              QStringLiteral("Add Task"),
                              QStringLiteral("Remove Current Task"),
                              QStringLiteral("-"),
                              QStringLiteral("E&xit")};
    EXPECT_EQ(texts_of(form().menuFile), file);
    EXPECT_EQ(form().menuFile->title(), QStringLiteral("&File"));
    const QStringList imports = {
        QStringLiteral("Import from MS Access"), QStringLiteral("SQLite database file"),
        QStringLiteral("Import from MS SQL Server"), QStringLiteral("Import from custom ODBC source"),
        QStringLiteral("Import from custom ODBC connection string")};
    // The primary and archive source menus offer the same five import actions in the same order.
    EXPECT_EQ(texts_of(form().menuSetPrimarySource), imports);
    EXPECT_EQ(texts_of(form().menuSetArchiveSource), imports);
    EXPECT_EQ(
        texts_of(form().menuAdvanced),
        (QStringList{QStringLiteral("Show Settings File"), QStringLiteral("-"),
                     QStringLiteral("Add Index to Database"), QStringLiteral("Remove Index from Database"),
                     QStringLiteral("-"), QStringLiteral("Language")}));
    EXPECT_EQ(texts_of(form().menuAddIndex),
              (QStringList{QStringLiteral("Add to Primary"), QStringLiteral("Add to Archive")}));
    EXPECT_EQ(texts_of(form().menuRemoveIndex),
              (QStringList{QStringLiteral("Remove from Primary"), QStringLiteral("Remove from Archive")}));
    EXPECT_EQ(form().actionImportPrimary_ODBC->text(), QStringLiteral("Import from custom ODBC source"));
    EXPECT_EQ(form().actionImportArchive_ConnectionString->text(),
              QStringLiteral("Import from custom ODBC connection string"));
}

// ---- tasks ----

TEST_F(MainWindowTest, WithNoTasksTheFirstChangeCreatesTaskOne) {
    // With no settings file the window still shows task 1 of 1, hides the task switcher and the
    // "All Tasks" buttons, and disables removal. No task exists until the first change.
    Window_ExportEsg& window = open_window();
    EXPECT_EQ(form().labelNumTasks->text(), QStringLiteral("1"));
    EXPECT_EQ(form().spinTask->value(), 1);
    EXPECT_EQ(form().spinTask->maximum(), 1);
    EXPECT_TRUE(form().widgetTasks->isHidden());
    EXPECT_TRUE(form().buttonUpdateAll->isHidden());
    EXPECT_FALSE(form().actionRemoveTask->isEnabled());
    // A first start without tasks shows the window, and every empty place says what to do.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(form().labelPrimaryDB->text(),
              QStringLiteral("not set: File > Set All/Recent Database Source"));
    EXPECT_EQ(form().labelArchiveDB->text(), QStringLiteral("not set: File > Set Archive Database Source"));
    EXPECT_EQ(form().labelOutput->text(), QStringLiteral("not set: File > Set Output Folder"));
    const QString no_task =
        QStringLiteral("No export task yet: set a database source and an output folder in "
                       "the File menu, and the task is created.");
    EXPECT_EQ(form().labelProgress->text(), no_task);
    window.slotClearErrors(); // polls the worker, which has no status yet
    EXPECT_EQ(form().labelProgress->text(), no_task);

    // Removing does nothing without a task; opening the folder says that none is set.
    window.slotRemoveTask();
    // With no task, removal asks nothing.
    EXPECT_TRUE(prompts_.boxes.empty());
    window.slotOpenOutputFolder();
    EXPECT_TRUE(prompts_.opened_urls.empty());
    // Opening the folder with none set opens no URL; it shows one box whose text is the same hint
    // as the output label.
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Open Folder"));
    EXPECT_EQ(prompts_.boxes[0].text, QStringLiteral("not set: File > Set Output Folder"));
    prompts_.boxes.clear();

    // "This Task" asks for index 0.
    form().buttonUpdateRecent_one->click();
    EXPECT_EQ(window.worker().single_task(), std::optional<std::int32_t>(0));

    // The queued answer is the reply to the date question. Setting it creates task one, shows it,
    // and saves it to the file.
    prompts_.text_answers = {QStringLiteral("2001-02-03")};
    window.slotSetStartDate();
    ASSERT_EQ(window.settings().tasks.size(), 1u);
    EXPECT_EQ(window.settings().tasks[0].start_date, QDate(2001, 2, 3));
    EXPECT_EQ(form().labelStartDate->text(), QStringLiteral("2001-02-03"));
    const QJsonArray stored = stored_config().value(QStringLiteral("Tasks")).toArray();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toObject().value(QStringLiteral("Start Date")).toString(),
              QStringLiteral("2001-02-03"));
}

// The days spin box and the archive mode check box also create task one from nothing. Switching
// the mode on hides the archive source frame and shows the changeover date as not yet set.
TEST_F(MainWindowTest, ChangingTheDaysOrTheModeWithNoTasksCreatesTaskOne) {
    Window_ExportEsg& window = open_window();
    form().spinVeryRecentDays->setValue(9);
    ASSERT_EQ(window.settings().tasks.size(), 1u);
    EXPECT_EQ(window.settings().tasks[0].very_recent_days, 9);
    form().checkArchiveOlderEventsMode->setChecked(true);
    ASSERT_EQ(window.settings().tasks.size(), 1u);
    EXPECT_TRUE(window.settings().tasks[0].archive_from_primary);
    EXPECT_TRUE(form().frameArchiveDB->isHidden());
    EXPECT_FALSE(form().frameAllStartDate->isHidden());
    EXPECT_EQ(form().labelAllStartDate->text(), QStringLiteral("NOT YET SET"));
}

// An added task lives only in memory. Any trigger reloads the file, so the task count, the label
// and the spin box all fall back to the saved single task.
TEST_F(MainWindowTest, AnAddedTaskIsDroppedByAReloadBeforeAnySave) {
    write_config(config_json({TaskSpec{}}));
    Window_ExportEsg& window = open_window();
    ASSERT_EQ(window.settings().tasks.size(), 1u);
    window.slotAddTask();
    EXPECT_EQ(window.settings().tasks.size(), 2u);
    EXPECT_EQ(form().spinTask->value(), 2);
    EXPECT_EQ(form().labelNumTasks->text(), QStringLiteral("2"));
    EXPECT_FALSE(form().widgetTasks->isHidden());
    EXPECT_FALSE(form().buttonUpdateAll->isHidden());
    // A timer's trigger reloads the file, which never heard of the new task.
    window.slotTriggerVeryRecent();
    EXPECT_EQ(window.settings().tasks.size(), 1u);
    EXPECT_EQ(form().labelNumTasks->text(), QStringLiteral("1"));
    EXPECT_EQ(form().spinTask->value(), 1);
}

// The first call has no queued answer, and both tasks remain. The second answers Yes and removes
// the displayed task one, so the task with the 2002 date is left and the file holds one task.
TEST_F(MainWindowTest, RemovingATaskAsksFirstAndOnlyYesRemoves) {
    TaskSpec first;
    first.start_date = "2001-01-01";
    TaskSpec second;
    second.start_date = "2002-02-02";
    write_config(config_json({first, second}));
    Window_ExportEsg& window = open_window();
    // Shows task one, the task the removal acts on.
    form().spinTask->setValue(1);
    window.slotRemoveTask();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Delete Task"));
    EXPECT_EQ(prompts_.boxes[0].text,
              QStringLiteral("Are you sure you want to DELETE the currently displayed task?"));
    EXPECT_EQ(prompts_.boxes[0].buttons, QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_EQ(prompts_.boxes[0].default_button, QMessageBox::Cancel);
    EXPECT_EQ(window.settings().tasks.size(), 2u);

    prompts_.box_answers = {QMessageBox::Yes};
    window.slotRemoveTask();
    ASSERT_EQ(window.settings().tasks.size(), 1u);
    EXPECT_EQ(window.settings().tasks[0].start_date, QDate(2002, 2, 2));
    EXPECT_EQ(stored_config().value(QStringLiteral("Tasks")).toArray().size(), 1);
}

// ---- intervals and timers ----

TEST_F(MainWindowTest, AllIntervalIsStoredInMinutesAndShownInWholeHours) {
    // A stored 61 minutes is shown as 2 hours, because the spin box rounds up to whole hours.
    // Setting 3 hours stores 3 × 60 = 180 minutes and re-arms the All timer at 3 × 3 600 000 ms.
    write_config(config_json({TaskSpec{}}, "\"Update All every X minutes\": 61"));
    Window_ExportEsg& window = open_window();
    EXPECT_EQ(window.settings().all_minutes, 61);
    EXPECT_EQ(form().spinHoursAll->value(), 2);
    form().spinHoursAll->setValue(3);
    EXPECT_EQ(stored_config().value(QStringLiteral("Update All every X minutes")).toInt(), 180);
    EXPECT_EQ(window.settings().all_minutes, 180);
    EXPECT_EQ(window.schedule().applied(All), std::optional<std::int32_t>(3));
    EXPECT_EQ(window.schedule().timer(All).interval(), std::chrono::milliseconds(3 * 3600000));
}

// The same rules as the command-line schedule (it applies them from the same class).
TEST_F(MainWindowTest, IntervalsOutsideTheLimitsAreBroughtWithinThem) {
    // `members` is spliced into the config as raw JSON. The expected values are in the units of
    // each spin box: hours for All and Archive, minutes for the other two.
    struct Case {
        const char* members;
        std::int32_t all, very_recent, recent, archive;
    };
    // First case: zero and negative values rise to the minimum of 1. Second: 59941 minutes rounds
    // up to 1000 hours and the other values are too large, so all four are capped at 999. Third:
    // 121 minutes rounds up to 3 hours, and the in-range values stay as they are. The Archive
    // member is already in hours.
    const Case cases[] = {
        {R"("Update All every X minutes": 0, "Update Very Recent every X minutes": 0, )"
         R"("Update Recent every X minutes": -3, "Update Archive every X hours": 0)",
         1, 1, 1, 1},
        {R"("Update All every X minutes": 59941, "Update Very Recent every X minutes": 1000, )"
         R"("Update Recent every X minutes": 5000, "Update Archive every X hours": 100000)",
         999, 999, 999, 999},
        {R"("Update All every X minutes": 121, "Update Very Recent every X minutes": 7, )"
         R"("Update Recent every X minutes": 998, "Update Archive every X hours": 24)",
         3, 7, 998, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        write_config(config_json({TaskSpec{}}, c.members));
        Window_ExportEsg& window = open_window();
        EXPECT_EQ(form().spinHoursAll->value(), c.all);
        EXPECT_EQ(form().spinMinutesVeryRecent->value(), c.very_recent);
        EXPECT_EQ(form().spinMinutesRecent->value(), c.recent);
        EXPECT_EQ(form().spinHoursArchive->value(), c.archive);
        EXPECT_EQ(window.schedule().applied(All), c.all);
        EXPECT_EQ(window.schedule().applied(VeryRecent), c.very_recent);
        EXPECT_EQ(window.schedule().applied(Recent), c.recent);
        EXPECT_EQ(window.schedule().applied(Archive), c.archive);
        // Drops the window before the next case writes its config and opens a new one.
        window_.reset();
    }
}

// `TaskSpec{"Driver=X;"}` sets only the primary ODBC string. With no interval members, the
// defaults are 1 minute, 5 minutes, 2 hours and 12 hours.
TEST_F(MainWindowTest, RecheckingAutoRestartsEveryTimerAndASpinBoxOnlyItsOwn) {
    write_config(config_json({TaskSpec{"Driver=X;"}}));
    Window_ExportEsg& window = open_window();
    const UpdateSchedule& schedule = window.schedule();
    for (const ExportKind kind : {All, VeryRecent, Recent, Archive})
        ASSERT_TRUE(schedule.timer(kind).isActive()) << kind;
    EXPECT_EQ(schedule.timer(VeryRecent).interval(), 60000ms);
    EXPECT_EQ(schedule.timer(Recent).interval(), 5 * 60000ms);
    EXPECT_EQ(schedule.timer(All).interval(), 2 * 3600000ms);
    EXPECT_EQ(schedule.timer(Archive).interval(), 12 * 3600000ms);

    // Lets every timer use up at least 100 ms, so that a restart shows as a small elapsed time.
    settle(150);
    // Interval minus remaining time is how long ago the timer was last started.
    const auto used = [&](ExportKind kind) {
        return schedule.timer(kind).interval() - schedule.timer(kind).remaining();
    };
    for (const ExportKind kind : {All, VeryRecent, Recent, Archive})
        EXPECT_GE(used(kind), 100ms) << kind;

    // Changing one spin box restarts only its own timer; the other three keep their elapsed time.
    form().spinMinutesRecent->setValue(7);
    EXPECT_LT(used(Recent), 50ms);
    for (const ExportKind kind : {All, VeryRecent, Archive})
        EXPECT_GE(used(kind), 100ms) << "a spin box of another timer restarted " << kind;

    // Unchecking auto stops all four timers, forgets their applied intervals, and disables the
    // spin boxes. Checking it again restarts all four from zero with the current value of 7
    // minutes.
    form().checkAuto->click();
    for (const ExportKind kind : {All, VeryRecent, Recent, Archive}) {
        EXPECT_FALSE(schedule.timer(kind).isActive()) << kind;
        EXPECT_FALSE(schedule.applied(kind).has_value()) << kind;
    }
    EXPECT_FALSE(form().spinMinutesRecent->isEnabled());
    form().checkAuto->click();
    for (const ExportKind kind : {All, VeryRecent, Recent, Archive}) {
        EXPECT_TRUE(schedule.timer(kind).isActive()) << kind;
        EXPECT_LT(used(kind), 50ms) << kind;
    }
    EXPECT_EQ(schedule.timer(Recent).interval(), 7 * 60000ms);
}

// `slotStop` unchecks auto, asks the worker to cancel, hides and ends the start-up countdown, and
// stops every timer. `slotResume` checks auto again and restarts the timers.
TEST_F(MainWindowTest, StopAndResume) {
    Window_ExportEsg& window = open_window();
    window.slotStop();
    EXPECT_FALSE(form().checkAuto->isChecked());
    EXPECT_TRUE(window.worker().cancel_requested());
    EXPECT_TRUE(form().widgetStartupTimerGroup->isHidden());
    EXPECT_FALSE(window.schedule().countdown_active());
    for (const ExportKind kind : {All, VeryRecent, Recent, Archive})
        EXPECT_FALSE(window.schedule().timer(kind).isActive()) << kind;
    window.slotResume();
    EXPECT_TRUE(form().checkAuto->isChecked());
    for (const ExportKind kind : {All, VeryRecent, Recent, Archive})
        EXPECT_TRUE(window.schedule().timer(kind).isActive()) << kind;
}

// The Archive interval and its "This Task" button are editable only when the displayed task has
// somewhere to read archive events from. In archive mode that is the primary source; otherwise it
// is a separate archive source. The mode also swaps which menu entries are enabled.
TEST_F(MainWindowTest, ArchiveIntervalIsEditableOnlyWithAConfiguredArchiveSource) {
    struct Case {
        const char* name;
        TaskSpec task;
        bool editable;
    };
    TaskSpec mode_without_primary;
    mode_without_primary.archive_from_primary = true;
    mode_without_primary.archive_odbc = "Driver=Archive;";
    TaskSpec mode_with_primary;
    mode_with_primary.archive_from_primary = true;
    mode_with_primary.primary_odbc = "Driver=Primary;";
    TaskSpec archive_source;
    archive_source.archive_odbc = "Driver=Archive;";
    TaskSpec primary_only;
    primary_only.primary_odbc = "Driver=Primary;";
    // In archive mode only the primary source counts, even when an archive source is set; outside
    // the mode only the archive source counts.
    const Case cases[] = {{"mode on, primary missing", mode_without_primary, false},
                          {"mode on, primary configured", mode_with_primary, true},
                          {"mode off, archive configured", archive_source, true},
                          {"mode off, only the primary", primary_only, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_config(config_json({c.task}));
        Window_ExportEsg& window = open_window();
        EXPECT_EQ(form().spinHoursArchive->isEnabled(), c.editable);
        EXPECT_EQ(form().buttonUpdateArchive_one->isEnabled(), c.editable);
        EXPECT_EQ(form().actionSetAllStartDate->isEnabled(), c.task.archive_from_primary);
        EXPECT_EQ(form().menuSetArchiveSource->isEnabled(), !c.task.archive_from_primary);
        EXPECT_EQ(form().actionClearArchiveDatabase->isEnabled(), !c.task.archive_from_primary);
        // The Archive timer runs with auto updates on, whether or not its spin box is enabled.
        EXPECT_TRUE(window.schedule().timer(Archive).isActive());
        window_.reset();
    }
}

// ---- triggers ----

TEST_F(MainWindowTest, ASecondPressWhileTheKindIsPendingChangesNothing) {
    // Queues All for a snapshot of the loaded settings and then changes the file on disk. Pressing
    // All again while it is pending must neither reload nor replace the worker's snapshot.
    TaskSpec one;
    one.start_date = "2001-01-01";
    write_config(config_json({one, TaskSpec{}}));
    Window_ExportEsg& window = open_window();
    // A request the worker has not been told about yet: the kind stays pending.
    ASSERT_TRUE(window.worker().request(All, window.settings().worker_snapshot()));
    TaskSpec changed = one;
    changed.start_date = "2005-05-05";
    write_config(config_json({changed, TaskSpec{}}));

    form().buttonUpdateAll->click();
    // The label still shows the old date, so the press did not reload the file.
    EXPECT_EQ(form().labelStartDate->text(), QStringLiteral("2001-01-01"))
        << "the press reloaded the settings";
    ASSERT_EQ(window.worker().settings_snapshot().tasks.size(), 2u);
    EXPECT_EQ(window.worker().settings_snapshot().tasks[0].start_date, QDate(2001, 1, 1));

    // Another kind is not pending: its press reloads and takes the new snapshot.
    form().buttonUpdateArchive->click();
    EXPECT_EQ(form().labelStartDate->text(), QStringLiteral("2005-05-05"));
}

// Each of the schedule's timeouts asks for its own kind, for every task.
TEST_F(MainWindowTest, EachTimerOfTheScheduleAsksForItsOwnKind) {
    // Stops the schedule, then emits each kind's due signal by hand. The worker's finished signal
    // carries the kind as its first argument, and an empty `single_task` means the request covered
    // every task.
    write_config(config_json({TaskSpec{}}));
    Window_ExportEsg& window = open_window();
    window.slotStop(); // only the timeouts sent below
    QSignalSpy finished(&window.worker(), &ExportEsg_Worker::notify_finished);
    for (const ExportKind kind : {All, VeryRecent, Recent, Archive}) {
        SCOPED_TRACE(export_kind_names[kind]);
        finished.clear();
        emit window.schedule().notify_due(kind);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
        EXPECT_EQ(finished.at(0).at(0).toInt(), kind);
        EXPECT_FALSE(window.worker().single_task().has_value());
    }
}

// "This Task" sends the displayed task; the other buttons every task.
TEST_F(MainWindowTest, ThisTaskButtonsSendTheDisplayedTask) {
    // Shows task 2, which the worker receives as index 1. The last case, an "All Tasks" button,
    // sends no index.
    write_config(config_json({TaskSpec{}, TaskSpec{}, TaskSpec{}}));
    Window_ExportEsg& window = open_window();
    window.slotStop();
    form().spinTask->setValue(2);
    const struct {
        QPushButton* button;
        ExportKind kind;
        std::optional<std::int32_t> task;
    } cases[] = {{form().buttonUpdateVeryRecent_one, VeryRecent, 1},
                 {form().buttonUpdateRecent_one, Recent, 1},
                 {form().buttonUpdateAll_one, All, 1},
                 {form().buttonUpdateArchive_one, Archive, 1},
                 {form().buttonUpdateRecent, Recent, std::nullopt}};
    QSignalSpy finished(&window.worker(), &ExportEsg_Worker::notify_finished);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        finished.clear();
        // Enabled by hand, because without an archive source the Archive "This Task" button is
        // disabled.
        c.button->setEnabled(true);
        c.button->click();
        EXPECT_EQ(window.worker().single_task(), c.task);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.kind);
    }
}

// A fresh window starts the start-up countdown and shows its group; any trigger button ends the
// countdown and hides the group.
TEST_F(MainWindowTest, ATriggerButtonCancelsTheStartupCountdown) {
    Window_ExportEsg& window = open_window();
    EXPECT_TRUE(window.schedule().countdown_active());
    EXPECT_FALSE(form().widgetStartupTimerGroup->isHidden());
    form().buttonUpdateVeryRecent_one->click();
    EXPECT_FALSE(window.schedule().countdown_active());
    EXPECT_TRUE(form().widgetStartupTimerGroup->isHidden());
}

TEST_F(MainWindowTest, StartupCountdownCountsDownAndThenAsksForAllRecentAndVeryRecent) {
    // With a 600 ms minute, one second lasts 10 ms, so the thirty-second wait takes about 300 ms.
    UpdateSchedule::set_minute_for_tests(600ms); // one second is 10 ms
    write_config(config_json({TaskSpec{}}));
    Window_ExportEsg& window = open_window();
    // Stop and resume leave the regular timers running, but they are too long to fire during the
    // wait; the countdown is then started by hand.
    window.slotStop(); // nothing else may trigger in between
    window.slotResume();
    QSignalSpy finished(&window.worker(), &ExportEsg_Worker::notify_finished);
    // Seen after the window's own slot: the seconds the label counted down, and when the export came.
    std::vector<QString> shown;
    std::optional<std::int64_t> fired_at;
    QObject::connect(&window.schedule(), &UpdateSchedule::notify_countdown_tick, &window, [&] {
        shown.push_back(form().labelStartupTimer->text());
        // Records the elapsed seconds once, at the first tick that finds the countdown over, which
        // is the tick that started the export.
        if (!fired_at && !window.schedule().countdown_active())
            fired_at = window.schedule().countdown_seconds_elapsed();
    });
    window.schedule().start_countdown();
    form().widgetStartupTimerGroup->show();
    // 30 seconds at 10 ms each fit well inside the 3 s limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.schedule().countdown_active(); }, 3000));
    // Puts the normal minute back before any `ASSERT` could leave it shortened for later tests.
    UpdateSchedule::set_minute_for_tests(0ms);
    ASSERT_TRUE(fired_at.has_value());
    // A busy machine may skip a tick, never the wait.
    EXPECT_GE(*fired_at, 30) << "the start-up export waits thirty seconds";
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("Startup export (all tasks) in ")));
    EXPECT_TRUE(form().widgetStartupTimerGroup->isHidden());
    EXPECT_TRUE(
        form().labelStartupTimer->text().startsWith(QStringLiteral("Startup export (all tasks) in ")));
    EXPECT_FALSE(window.worker().single_task().has_value());
    // Waits for three finished runs, then settles briefly so that a fourth, unexpected one would
    // also be counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() >= 3; }, 5000));
    settle(50);
    std::set<int> kinds;
    for (const QList<QVariant>& arguments : finished)
        kinds.insert(arguments.at(0).toInt());
    EXPECT_EQ(finished.size(), 3);
    EXPECT_EQ(kinds, (std::set<int>{All, Recent, VeryRecent}))
        << "Archive is not part of the start-up export";
}

// ---- dates and folders ----

TEST_F(MainWindowTest, DateQuestionWarnsUntilAValidLaterDateIsTyped) {
    // The answers are tried in order: 2023-02-30 is not a date; 1975-06-01 and 1980-01-01 are not
    // later than 1980-01-01, so even the equal date is refused; 2010-10-10 is accepted. That makes
    // four questions and three warnings.
    write_config(config_json({TaskSpec{}}));
    Window_ExportEsg& window = open_window();
    prompts_.text_answers = {QStringLiteral("2023-02-30"), QStringLiteral("1975-06-01"),
                             QStringLiteral("1980-01-01"), QStringLiteral("2010-10-10")};
    window.slotSetStartDate();
    ASSERT_EQ(prompts_.text_inputs.size(), 4u);
    EXPECT_EQ(prompts_.text_inputs[0].title, QStringLiteral("Export Start Date"));
    EXPECT_EQ(prompts_.text_inputs[0].label,
              QStringLiteral("Type the earliest date to export\nFormat: YYYY-MM-DD"));
    // The first question is filled with the task's current start date.
    EXPECT_EQ(prompts_.text_inputs[0].text, QStringLiteral("2000-01-01"));
    // Each retry starts from what the user typed.
    EXPECT_EQ(prompts_.text_inputs[1].text, QStringLiteral("2023-02-30"));
    EXPECT_EQ(prompts_.text_inputs[2].text, QStringLiteral("1975-06-01"));
    ASSERT_EQ(prompts_.boxes.size(), 3u);
    EXPECT_EQ(prompts_.boxes[0].text, QStringLiteral("Invalid date, please try again."));
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Export Start Date"));
    EXPECT_EQ(prompts_.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(prompts_.boxes[1].text, QStringLiteral("Date must be later than 1980-01-01"));
    EXPECT_EQ(prompts_.boxes[2].text, QStringLiteral("Date must be later than 1980-01-01"));
    ASSERT_EQ(window.settings().tasks.size(), 1u);
    EXPECT_EQ(window.settings().tasks[0].start_date, QDate(2010, 10, 10));
    // A changed task requests cancellation of a running export.
    EXPECT_TRUE(window.worker().cancel_requested()) << "a changed task stops a running export";
}

TEST_F(MainWindowTest, CancellingTheDateQuestionChangesNothing) {
    write_config(config_json({TaskSpec{}}));
    const std::string before = read_file(utils::json::config_path());
    Window_ExportEsg& window = open_window();
    // `std::nullopt` stands for Cancel on the second question. Even after an invalid first answer,
    // the file stays byte for byte the same.
    prompts_.text_answers = {QStringLiteral("not a date"), std::nullopt};
    window.slotSetAllStartDate();
    ASSERT_EQ(prompts_.text_inputs.size(), 2u);
    EXPECT_EQ(prompts_.text_inputs[0].title, QStringLiteral("Set Archive/All Changeover Date"));
    EXPECT_TRUE(prompts_.text_inputs[0].label.endsWith(QStringLiteral("\n\nFormat: YYYY-MM-DD")));
    EXPECT_EQ(read_file(utils::json::config_path()), before);
}

// The chooser starts at the task's current folder and accepts a path that does not exist yet; the
// label shows it at once.
TEST_F(MainWindowTest, OutputFolderChooserAndOpeningTheNearestExistingFolder) {
    TempFolder folder;
    TaskSpec task;
    task.output_folder = (folder / "old").string();
    write_config(config_json({task}));
    Window_ExportEsg& window = open_window();
    const QString chosen = QString::fromStdString((folder / "new" / "deeper").string());
    prompts_.folder_answers = {chosen};
    window.slotSetOutputFolder();
    ASSERT_EQ(prompts_.folder_choices.size(), 1u);
    EXPECT_EQ(prompts_.folder_choices[0].title, QStringLiteral("Choose new Output Folder"));
    EXPECT_EQ(prompts_.folder_choices[0].start_folder, QString::fromStdString(task.output_folder));
    EXPECT_EQ(form().labelOutput->text(), chosen);

    // The folder does not exist yet: the nearest existing parent opens. No file manager answers
    // here, so its path is shown as well, in case nothing opens it.
    form().buttonOpenFolder->click();
    ASSERT_EQ(prompts_.opened_urls.size(), 1u);
    // Neither new nor new/deeper exists, so the opened URL is the temporary folder itself, the
    // nearest existing ancestor.
    EXPECT_EQ(prompts_.opened_urls[0], QUrl::fromLocalFile(QString::fromStdString(folder.path().string())));
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Open Folder"));
    EXPECT_EQ(prompts_.boxes[0].text,
              QStringLiteral("The output folder is:\n") + QString::fromStdString(folder.path().string()));
}

// A file that no longer parses gives one error box on reload; the tasks and the form keep the last
// good settings.
TEST_F(MainWindowTest, ABrokenConfigurationIsReportedAndThePreviousOneKept) {
    TaskSpec task;
    task.start_date = "2003-03-03";
    write_config(config_json({task}));
    Window_ExportEsg& window = open_window();
    write_config("{\"Tasks\": [ broken");
    window.slotReloadSettings();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Error : Loading Config"));
    EXPECT_TRUE(prompts_.boxes[0].text.startsWith(QStringLiteral("Loading Config\n\nError:\n")))
        << prompts_.boxes[0].text.toStdString();
    ASSERT_EQ(window.settings().tasks.size(), 1u);
    EXPECT_EQ(form().labelStartDate->text(), QStringLiteral("2003-03-03"));
}

// The URL opened is the folder that holds the settings file, and the box names the file's full
// path.
TEST_F(MainWindowTest, ShowSettingsFileOpensTheFolderWhenNoFileManagerAnswers) {
    Window_ExportEsg& window = open_window();
    window.slotShowSettingsFile();
    ASSERT_EQ(prompts_.opened_urls.size(), 1u);
    EXPECT_EQ(prompts_.opened_urls[0],
              QUrl::fromLocalFile(QString::fromStdString(utils::json::config_path().parent_path().string())));
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Show Settings File"));
    EXPECT_EQ(prompts_.boxes[0].text, QStringLiteral("The settings file is:\n") +
                                          QString::fromStdString(utils::json::config_path().string()));
}

// ---- tray and window ----

TEST_F(MainWindowTest, ClosingHidesAndAClickOnTheTrayToggles) {
    // With a tray present, closing hides the window. A single tray click (`Trigger`) toggles
    // visibility, while a double click and the context menu leave it as it is.
    Window_ExportEsg& window = open_window();
    window.show();
    EXPECT_TRUE(window.isVisible());
    window.close();
    EXPECT_FALSE(window.isVisible());
    window.slotSystrayActivate(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(window.isVisible());
    window.slotSystrayActivate(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
    window.slotSystrayActivate(QSystemTrayIcon::Context);
    EXPECT_TRUE(window.isVisible());
    window.slotSystrayActivate(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window.isVisible());
}

// Without a tray host a hidden window could never be reached again: closing minimises it, and a
// tray that goes away brings a hidden window back. A tray that comes back restores hiding.
TEST_F(MainWindowTest, WithoutATrayTheWindowStaysReachable) {
    write_config(config_json({TaskSpec{}}));
    // The destructor turns tray availability back on even if an `ASSERT` ends the test early.
    struct RestoreTray {
        ~RestoreTray() { utils::TrayAvailability::override_for_tests(true); }
    } restore;
    utils::TrayAvailability::override_for_tests(false);
    Window_ExportEsg& window = open_window();
    EXPECT_TRUE(window.isVisible()); // shown at start
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    window.slotShow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    utils::TrayAvailability::override_for_tests(true);
    window.close();
    EXPECT_FALSE(window.isVisible());
    // Losing the tray again shows the hidden window by itself, with no slot call in between.
    utils::TrayAvailability::override_for_tests(false);
    EXPECT_TRUE(window.isVisible());
}

// The tray menu shows "Show", the two auto-update controls and "Exit", with separators between the
// groups.
TEST_F(MainWindowTest, TrayMenuAndQuitQuestion) {
    Window_ExportEsg& window = open_window();
    QStringList texts;
    for (const QAction* action : window.tray_menu().actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("Show"), QStringLiteral("-"), QStringLiteral("Enable Auto-Update"),
                           QStringLiteral("Stop Updating"), QStringLiteral("-"), QStringLiteral("Exit")}));
    window.show();
    // With no queued answer, the quit question leaves the window shown, the export thread running
    // and no cancel requested.
    window.slotQuit(); // answered Cancel
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Quit Kavel Export ESG"));
    EXPECT_EQ(prompts_.boxes[0].text,
              QStringLiteral(
                  "Are you sure you want to quit?\nThis program normally should stay running to keep the "
                  "exported files up to date."));
    EXPECT_EQ(prompts_.boxes[0].default_button, QMessageBox::Cancel);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.export_thread().isRunning());
    EXPECT_FALSE(window.worker().cancel_requested());
}

// ---- long intervals ----

TEST(LongIntervalTimer, NineHundredNinetyNineHoursIsAcceptedAndDoesNotFireEarly) {
    // Short steps, so that the test sees many re-arms of the underlying timer.
    utils::LongIntervalTimer::set_max_step_for_tests(20ms);
    UpdateSchedule schedule;
    int fired = 0;
    QObject::connect(&schedule, &UpdateSchedule::notify_due, [&](int) { ++fired; });
    schedule.apply(Archive, 999);
    EXPECT_EQ(schedule.timer(Archive).interval(), std::chrono::milliseconds(3596400000LL));
    settle(200);
    EXPECT_EQ(fired, 0);
    // After 200 ms, less than 5 s of the full interval may have been used.
    EXPECT_GT(schedule.timer(Archive).remaining(), std::chrono::milliseconds(3596400000LL - 5000));
    // Resets the step override at the end, so later tests use normal steps.
    utils::LongIntervalTimer::set_max_step_for_tests(0ms);
}

// The first timeout comes no sooner than 150 ms after start and the second no sooner than 300 ms,
// even though each interval spans several 20 ms steps. After `stop` the timer is inactive and
// reports no remaining time.
TEST(LongIntervalTimer, FiresAfterTheWholeIntervalAcrossSteps) {
    utils::LongIntervalTimer::set_max_step_for_tests(20ms);
    utils::LongIntervalTimer timer;
    std::vector<std::chrono::steady_clock::time_point> fired;
    QObject::connect(&timer, &utils::LongIntervalTimer::timeout,
                     [&] { fired.push_back(std::chrono::steady_clock::now()); });
    const auto start = std::chrono::steady_clock::now();
    timer.start(150ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.size() >= 2; }, 5000));
    utils::LongIntervalTimer::set_max_step_for_tests(0ms);
    EXPECT_GE(fired[0] - start, 150ms);
    EXPECT_GE(fired[1] - start, 300ms) << "the second timeout follows a full interval after the first";
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timer.remaining(), 0ms);
}

// A machine that slept, or an event loop held up, past several intervals: one timeout, not a burst of
// the ones missed, and the next a whole interval later.
TEST(LongIntervalTimer, AStallPastSeveralIntervalsFiresOnce) {
    utils::LongIntervalTimer::set_max_step_for_tests(20ms);
    utils::LongIntervalTimer timer;
    int fired = 0;
    QObject::connect(&timer, &utils::LongIntervalTimer::timeout, [&] { ++fired; });
    timer.start(500ms);
    // Blocks the event loop for 2200 ms, more than four 500 ms intervals.
    std::this_thread::sleep_for(2200ms); // four intervals pass with no event handled
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired >= 1; }, 5000));
    QTest::qWait(150);
    utils::LongIntervalTimer::set_max_step_for_tests(0ms);
    // The missed intervals collapse into one timeout. The remaining time above 300 ms shows the
    // next interval counts from that timeout.
    EXPECT_EQ(fired, 1);
    EXPECT_GT(timer.remaining(), 300ms);
}

// The machine sleeps through the deadline: the clock that counts a suspend has moved on while the
// event loop's own clock stood still, and the timer fires as soon as it is back, once.
TEST(LongIntervalTimer, ADeadlinePassedDuringASuspendFiresAtWakeUp) {
    utils::LongIntervalTimer::set_max_step_for_tests(20ms);
    std::atomic<std::int64_t> slept_ns{0};
    // The clock adds `slept_ns` to the steady clock, so setting `slept_ns` moves time forward as a
    // suspend would, while the event loop's own timers do not see it.
    utils::LongIntervalTimer::set_clock_for_tests([&] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch()) +
               std::chrono::nanoseconds(slept_ns.load());
    });
    UpdateSchedule schedule;
    std::vector<int> fired;
    QObject::connect(&schedule, &UpdateSchedule::notify_due, [&](int kind) { fired.push_back(kind); });
    // The All timer gets 2 hours and the Archive timer 12 hours; the jump of 3 hours passes only
    // the first.
    schedule.apply(All, 2);
    schedule.apply(Archive, 12);
    settle(100);
    EXPECT_TRUE(fired.empty());
    slept_ns.store(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::hours(3)).count());
    const bool woke = QTest::qWaitFor([&] { return !fired.empty(); }, 5000);
    settle(100);
    utils::LongIntervalTimer::set_clock_for_tests({});
    utils::LongIntervalTimer::set_max_step_for_tests(0ms);
    ASSERT_TRUE(woke) << "the All file waits for two hours of awake time";
    EXPECT_EQ(fired, std::vector<int>{All}) << "Archive is not due yet; All fires once";
    // More than 119 minutes remain, so All restarted from the wake-up time with a full interval.
    EXPECT_GT(schedule.timer(All).remaining(), std::chrono::milliseconds(std::chrono::minutes(119)));
}

// ---- end to end ----

TEST_F(MainWindowTest, ThisTaskExportsRecentThroughTheWorkerThreadAndQuitJoinsIt) {
    // Builds a sample database in a temporary folder and points one task at it. The run is done
    // when the `.last_run` file exists and the worker is neither running nor has Recent pending.
    TempFolder folder;
    const fs::path database =
        make_sample_database(folder.path(), 500, 3, QDate::currentDate().toString(Qt::ISODate).toStdString());
    TaskSpec task;
    task.primary_odbc = sqlite_connection_string(database);
    task.output_folder = (folder / "out").string();
    fs::create_directories(folder / "out");
    write_config(config_json({task}));
    Window_ExportEsg& window = open_window();

    form().buttonUpdateRecent_one->click();
    const fs::path event_file = folder / "out" / "recent_events.esg_kavel";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return fs::exists(event_file.string() + ".last_run") && !window.worker().is_running() &&
                   !window.worker().is_pending(Recent);
        },
        60000));
    EXPECT_TRUE(fs::exists(event_file));
    settle(50);
    // Refreshing the progress copies the worker's status text into the label.
    window.slotProgress();
    EXPECT_EQ(form().labelProgress->text(), window.worker().status_text());
    EXPECT_TRUE(form().labelProgress->text().contains(QStringLiteral("Task 1 of 1 (Recent)")))
        << form().labelProgress->text().toStdString();
    EXPECT_EQ(window.worker().error_count(), 0) << window.worker().errors_text().toStdString();

    // Answering Yes quits: the window hides, the export thread is joined, and the worker is asked
    // to cancel.
    prompts_.box_answers = {QMessageBox::Yes};
    window.show();
    window.slotQuit();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.export_thread().isFinished());
    EXPECT_TRUE(window.worker().cancel_requested());
}

} // namespace

namespace {

// ---- the tray icon and the error pane ----

bool shows(const QSystemTrayIcon& tray, const QIcon& icon) {
    // Two icons count as the same when they share a cache key, which holds for copies of one
    // `QIcon`.
    return tray.icon().cacheKey() == icon.cacheKey();
}

// Adds a helper that runs one kind through a button and waits until the worker reports it
// finished.
class TrayTest : public MainWindowTest {
protected:
    // Runs one kind for the displayed task and waits until the worker is done with it.
    void run_and_wait(Window_ExportEsg& window, QPushButton* button, ExportKind kind) {
        // The spy is created before the click, so a quick finish is not missed. `takeFirst`
        // removes the entry it checks.
        QSignalSpy finished(&window.worker(), &ExportEsg_Worker::notify_finished);
        button->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 60000));
        ASSERT_EQ(finished.takeFirst().at(0).toInt(), kind);
    }
};

TEST_F(TrayTest, ARunWithoutErrorsSpinsAndReturnsToTheBaseIconWithinATick) {
    TempFolder folder;
    const fs::path database =
        make_sample_database(folder.path(), 300, 4, QDate::currentDate().toString(Qt::ISODate).toStdString());
    TaskSpec task;
    task.primary_odbc = sqlite_connection_string(database);
    task.output_folder = folder.path().string();
    write_config(config_json({task}));
    Window_ExportEsg& window = open_window();
    EXPECT_TRUE(shows(window.tray_icon(), window.base_icon()));

    // Every icon the animation shows during the run is a spin frame (or the base icon that ends the list).
    std::set<qint64> allowed;
    for (const QIcon& frame : window.spin_frames())
        allowed.insert(frame.cacheKey());
    int foreign = 0;
    QObject::connect(&window.animation_timer(), &QTimer::timeout, &window, [&] {
        if (window.worker().is_running() && allowed.count(window.tray_icon().icon().cacheKey()) == 0)
            ++foreign;
    });
    // Connected after the window's own slot, so it sees what the start of a run did.
    bool animating_at_start = false;
    QObject::connect(&window.worker(), &ExportEsg_Worker::notify_start, &window,
                     [&] { animating_at_start = window.animation_timer().isActive(); });
    run_and_wait(window, form().buttonUpdateRecent_one, Recent);
    QTest::qWait(20);
    EXPECT_TRUE(animating_at_start) << "the run started the animation";
    // Allows time for animation ticks after the run, so the base icon has been restored and both
    // timers have stopped.
    QTest::qWait(700);
    EXPECT_EQ(foreign, 0);
    EXPECT_TRUE(shows(window.tray_icon(), window.base_icon()));
    EXPECT_FALSE(window.animation_timer().isActive());
    EXPECT_FALSE(window.progress_timer().isActive());
    EXPECT_TRUE(prompts_.tray_messages.empty());
    EXPECT_EQ(form().labelProgress->text(), window.worker().status_text());
}

TEST_F(TrayTest, ErrorsShowOneBalloonBlinkRedAndClearBackToTheBaseIcon) {
    TaskSpec task;
    // Both sources name a driver that cannot be loaded, so a Recent run and an Archive run each
    // record one error.
    task.primary_odbc = "Driver={No Such Driver};Database=/nowhere;";
    task.archive_odbc = "Driver={No Such Driver};Database=/elsewhere;";
    task.output_folder = "/tmp";
    write_config(config_json({task}));
    Window_ExportEsg& window = open_window();

    run_and_wait(window, form().buttonUpdateRecent_one, Recent);
    QTest::qWait(50);
    // Refreshing after the run announces the errors: one balloon, the count in the errors label,
    // and the run's message in the pane.
    window.slotProgress();
    ASSERT_EQ(prompts_.tray_messages.size(), 1u);
    EXPECT_EQ(prompts_.tray_messages[0].first, QStringLiteral("Kavel : Errors updating exported files"));
    EXPECT_EQ(prompts_.tray_messages[0].second, QStringLiteral("Please click the X icon to see the errors"));
    EXPECT_EQ(form().labelErrors->text(), QStringLiteral("1 Errors:"));
    EXPECT_TRUE(form().textErrors->toPlainText().contains(QStringLiteral("Triggering task 1 (Recent)")))
        << form().textErrors->toPlainText().toStdString();

    // The icon blinks between red and normal while errors wait, with no run at work.
    std::set<qint64> icons;
    // Four manual ticks with errors waiting and no run active alternate between the first red
    // frame and the base icon; the animation timer stays active.
    for (int tick = 0; tick < 4; ++tick) {
        window.slotAnimate();
        icons.insert(window.tray_icon().icon().cacheKey());
    }
    EXPECT_EQ(icons, (std::set<qint64>{window.red_frames().at(0).cacheKey(), window.base_icon().cacheKey()}));
    EXPECT_TRUE(window.animation_timer().isActive());

    // More errors, no second balloon.
    run_and_wait(window, form().buttonUpdateArchive_one, Archive);
    QTest::qWait(50);
    window.slotProgress();
    EXPECT_EQ(form().labelErrors->text(), QStringLiteral("2 Errors:"));
    EXPECT_EQ(prompts_.tray_messages.size(), 1u);

    // Cleared while idle: the pane empties and the next tick restores the base icon.
    form().buttonClearErrors->click();
    EXPECT_EQ(form().labelErrors->text(), QStringLiteral("0 Errors:"));
    EXPECT_TRUE(form().textErrors->toPlainText().isEmpty());
    window.slotAnimate();
    EXPECT_TRUE(shows(window.tray_icon(), window.base_icon()));
    EXPECT_FALSE(window.animation_timer().isActive());

    // After clearing, new errors announce themselves again.
    run_and_wait(window, form().buttonUpdateRecent_one, Recent);
    QTest::qWait(50);
    window.slotProgress();
    EXPECT_EQ(prompts_.tray_messages.size(), 2u);
}

// A run that records its last error and ends while the pane is being refreshed (after the copy of the
// errors, before the look at the running flag): the pane still gets that error at the next tick.
TEST_F(TrayTest, AnErrorRecordedAsTheRunEndsStillReachesThePane) {
    TempFolder folder;
    // The fault string's `BlockWhile` member names this file; the hook removes it so that the held
    // run can end.
    const fs::path frozen = folder / "frozen";
    write_file(frozen, "frozen\n");
    TaskSpec task;
    task.primary_odbc =
        fault_connection_string("Cols=3;Rows=5;Block=SQLExecute;BlockWhile=" + frozen.string() + ";");
    task.output_folder = folder.path().string();
    write_config(config_json({task}));
    Window_ExportEsg& window = open_window();
    Task elsewhere;
    elsewhere.output_folder = "/elsewhere";

    form().buttonUpdateRecent_one->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.worker().is_running(); }, 10000));
    // Records an error for an unrelated task while the run is held, so that the next progress
    // refresh raises a balloon.
    window.worker().record_general_error(elsewhere, 0, QStringLiteral("the first error"));
    // The balloon for the first error comes between the copy and the look at the flag.
    utils::UserPrompts::Hooks hooks;
    // Runs inside the refresh: it releases the run, waits until the worker is no longer running,
    // then records one more error before the refresh goes on.
    hooks.tray_message = [&](const QString&, const QString&) {
        fs::remove(frozen);
        while (window.worker().is_running())
            std::this_thread::sleep_for(5ms);
        window.worker().record_general_error(elsewhere, 1, QStringLiteral("the last error"));
    };
    utils::UserPrompts::set_hooks_for_tests(hooks);
    window.slotProgress();
    utils::UserPrompts::set_hooks_for_tests({});
    // The last error must reach the pane by a later tick, and the label count must match the
    // worker's count.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form().textErrors->toPlainText().contains(QStringLiteral("the last error")); }, 5000))
        << form().textErrors->toPlainText().toStdString();
    EXPECT_EQ(form().labelErrors->text(), QStringLiteral("%1 Errors:").arg(window.worker().error_count()));
}

// `setup_error_view` makes the pane read-only, with Tab moving focus and no undo. It installs the
// wheel-aware scroll bar and a 10 point monospace font, and sets tab stops three 'x' widths apart.
TEST(ErrorView, IsReadOnlyWithTheWheelAwareScrollBarAndAFixedFont) {
    QPlainTextEdit view;
    utils::setup_error_view(&view);
    EXPECT_TRUE(view.isReadOnly());
    EXPECT_TRUE(view.tabChangesFocus());
    EXPECT_FALSE(view.isUndoRedoEnabled());
    EXPECT_NE(qobject_cast<utils::QScrollBar_Vertical_Wheel*>(view.verticalScrollBar()), nullptr);
    EXPECT_EQ(view.font().pointSize(), 10);
    EXPECT_EQ(view.font().styleHint(), QFont::Monospace);
    EXPECT_DOUBLE_EQ(view.tabStopDistance(),
                     3 * QFontMetricsF(view.font()).horizontalAdvance(QLatin1Char('x')));
}

// With line scaling off and a single step of 10, the lines per wheel notch grow with the bar
// height. Heights 79, 80, 159, 160 and 319 give 1, 2, 2, 3 and 3, and 320 gives 0.
TEST(ErrorView, WheelStepsFollowTheBarHeight) {
    utils::QScrollBar_Vertical_Wheel bar;
    bar.scale_by_line_height = false;
    bar.setSingleStep(10);
    struct Case {
        int height;
        int lines;
    };
    for (const Case c : {Case{79, 1}, Case{80, 2}, Case{159, 2}, Case{160, 3}, Case{319, 3}, Case{320, 0}}) {
        bar.resize(12, c.height);
        EXPECT_EQ(bar.lines_per_notch(), c.lines) << c.height;
    }
    // With scaling on and a step factor of 2.0, a 159 pixel bar gives 1 line per notch instead of
    // 2.
    bar.scale_by_line_height = true;
    bar.step_factor = 2.0;
    bar.resize(12, 159);
    EXPECT_EQ(bar.lines_per_notch(), 1) << "the step counts lines of the font when scaled";
}

} // namespace

namespace {

// ---- the list changing under an open dialog ----

TEST_F(MainWindowTest, ATriggerDuringADialogNeverLetsTheEditOverwriteAnotherTask) {
    // The unsaved task 3 is displayed when the folder chooser opens. The hook reloads the file
    // while the chooser is open, which drops task 3. The chosen folder must then go to a new third
    // task, not to task 2 where the clamped spin box now points.
    TaskSpec first;
    first.output_folder = "/tmp/first";
    TaskSpec second;
    second.output_folder = "/tmp/second";
    write_config(config_json({first, second}));
    Window_ExportEsg& window = open_window();
    window.slotAddTask(); // task 3, not saved yet, displayed
    ASSERT_EQ(form().spinTask->value(), 3);

    // While the folder chooser is open, a timer's trigger reloads the file: task 3 is gone.
    utils::UserPrompts::Hooks hooks;
    hooks.choose_folder = [&](const utils::FolderChoiceSpec&) -> std::optional<QString> {
        window.slotTriggerVeryRecent();
        return QStringLiteral("/tmp/chosen");
    };
    utils::UserPrompts::set_hooks_for_tests(hooks);
    window.slotSetOutputFolder();
    utils::UserPrompts::set_hooks_for_tests({});

    ASSERT_EQ(window.settings().tasks.size(), 3u);
    EXPECT_EQ(window.settings().tasks[0].output_folder, fs::path("/tmp/first"));
    EXPECT_EQ(window.settings().tasks[1].output_folder, fs::path("/tmp/second"))
        << "another task was overwritten";
    EXPECT_EQ(window.settings().tasks[2].output_folder, fs::path("/tmp/chosen"));
}

// A question's event loop runs the timers; a trigger reloads the file, which drops the added
// task and clamps the spin box. "Yes" must then act on the task asked about, never on another one.
TEST_F(MainWindowTest, RemoveAndClearActOnTheTaskAskedAboutEvenAfterAReloadDuringTheQuestion) {
    using Slot = void (Window_ExportEsg::*)();
    // Each case calls the slot through a member pointer, so the same scenario runs for removal and
    // for both source clears.
    struct Case {
        const char* name;
        Slot slot;
    };
    const Case cases[] = {{"remove task", &Window_ExportEsg::slotRemoveTask},
                          {"clear primary", &Window_ExportEsg::slotClearPrimaryDB},
                          {"clear archive", &Window_ExportEsg::slotClearArchiveDB}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskSpec first;
        first.output_folder = "/tmp/first";
        first.primary_odbc = "Driver=First;";
        first.archive_odbc = "Driver=FirstArchive;";
        TaskSpec second = first;
        second.output_folder = "/tmp/second";
        write_config(config_json({first, second}));
        Window_ExportEsg& window = open_window();
        window.slotAddTask(); // task 3, not saved yet, displayed
        ASSERT_EQ(form().spinTask->value(), 3);
        int questions = 0;
        utils::UserPrompts::Hooks hooks;
        // The first question offering Yes reloads the file, which drops task 3 and clamps the
        // display to task 2, and then answers Yes. Every later box is recorded and answered Ok.
        hooks.message_box = [&](const utils::MessageBoxSpec& spec) {
            if (spec.buttons.testFlag(QMessageBox::Yes) && ++questions == 1) {
                window.slotTriggerVeryRecent();
                return QMessageBox::Yes;
            }
            prompts_.boxes.push_back({spec.icon, spec.title, spec.text, spec.buttons, spec.default_button});
            return QMessageBox::Ok;
        };
        utils::UserPrompts::set_hooks_for_tests(hooks);
        prompts_.boxes.clear();
        (window.*c.slot)();
        utils::UserPrompts::set_hooks_for_tests({});

        const QJsonArray tasks = stored_config().value(QStringLiteral("Tasks")).toArray();
        // The saved file must still hold both tasks with both of their sources, and the only box
        // recorded must report that the task changed.
        ASSERT_EQ(tasks.size(), 2) << "a saved task was removed";
        for (const QJsonValue& task : tasks) {
            const QJsonObject object = task.toObject();
            EXPECT_FALSE(object.value(QStringLiteral("primary"))
                             .toObject()
                             .value(QStringLiteral("odbc_string"))
                             .toString()
                             .isEmpty())
                << "a saved task's source was cleared";
            EXPECT_FALSE(object.value(QStringLiteral("archive"))
                             .toObject()
                             .value(QStringLiteral("odbc_string"))
                             .toString()
                             .isEmpty())
                << "a saved task's source was cleared";
        }
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Task changed"));
        window_.reset();
    }
}

// The dialog's task was changed on disk meanwhile; the edit replaces it instead of adding a copy
// (two tasks writing into one folder).
TEST_F(MainWindowTest, AnEditReplacesItsTaskWhenTheFileChangedItWhileTheDialogWasOpen) {
    // While the date question is open, the hook rewrites task 2 on disk, either its dates or its
    // folder, and reloads. The edit must replace that task rather than add a copy, which would
    // give two tasks writing into one folder.
    struct Case {
        const char* name;
        std::string disk_start_date;
        std::string disk_folder;
    };
    const Case cases[] = {{"its dates changed", "2011-11-11", "/tmp/second"},
                          {"its folder changed", "2000-01-01", "/tmp/moved"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskSpec first;
        first.output_folder = "/tmp/first";
        TaskSpec second;
        second.output_folder = "/tmp/second";
        write_config(config_json({first, second}));
        Window_ExportEsg& window = open_window();
        form().spinTask->setValue(2);
        TaskSpec changed = second;
        changed.start_date = c.disk_start_date;
        changed.output_folder = c.disk_folder;
        utils::UserPrompts::Hooks hooks;
        hooks.text_input = [&](const utils::TextInputSpec&) -> std::optional<QString> {
            write_config(config_json({first, changed}));
            window.slotTriggerVeryRecent();
            return QStringLiteral("2020-02-20");
        };
        utils::UserPrompts::set_hooks_for_tests(hooks);
        window.slotSetStartDate();
        utils::UserPrompts::set_hooks_for_tests({});
        ASSERT_EQ(window.settings().tasks.size(), 2u) << "the edit was added as a new task";
        EXPECT_EQ(window.settings().tasks[0].start_date, QDate(2000, 1, 1));
        EXPECT_EQ(window.settings().tasks[1].start_date, QDate(2020, 2, 20));
        // The folder comes from the disk version, so the edit changed only the date.
        EXPECT_EQ(window.settings().tasks[1].output_folder, fs::path(c.disk_folder));
        window_.reset();
    }
}

// The first load waits for the event loop; a change that comes before it must not save the
// defaults (no tasks) over the user's file.
TEST_F(MainWindowTest, AChangeBeforeTheFirstLoadNeverWritesTheDefaultsOverTheFile) {
    // Changes that arrive before the first load must neither be saved nor survive it: the file
    // keeps its two tasks and 61 minutes, and the spin box shows 2 hours from the file.
    write_config(config_json({TaskSpec{}, TaskSpec{}}, "\"Update All every X minutes\": 61"));
    window_ = std::make_unique<Window_ExportEsg>();
    form().spinHoursAll->setValue(5);
    form().spinVeryRecentDays->setValue(9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->settings_loaded(); }, 10000));
    settle();
    EXPECT_EQ(stored_config().value(QStringLiteral("Tasks")).toArray().size(), 2);
    EXPECT_EQ(stored_config().value(QStringLiteral("Update All every X minutes")).toInt(), 61);
    EXPECT_EQ(window_->settings().tasks.size(), 2u);
    EXPECT_EQ(form().spinHoursAll->value(), 2);
    // No box of any kind may appear during this start.
    for (const PromptRecorder::Shown& box : prompts_.boxes)
        ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
}

// While the error box for the broken file is open, the hook fires two more triggers, as the box's
// event loop could. Those triggers must not open further boxes. The check `boxes < 5` only bounds
// the recursion if they did.
TEST_F(MainWindowTest, ABrokenConfigurationShowsOneBoxWhileTimersKeepFiring) {
    write_config(config_json({TaskSpec{}}));
    Window_ExportEsg& window = open_window();
    write_config("{\"Tasks\": [ broken");
    int boxes = 0;
    utils::UserPrompts::Hooks hooks;
    hooks.message_box = [&](const utils::MessageBoxSpec&) {
        // The box's own event loop would deliver the timers' triggers; they come while it is open.
        if (++boxes < 5) {
            window.slotTriggerAll();
            window.slotTriggerRecent();
        }
        return QMessageBox::Ok;
    };
    utils::UserPrompts::set_hooks_for_tests(hooks);
    window.slotTriggerVeryRecent();
    utils::UserPrompts::set_hooks_for_tests({});
    EXPECT_EQ(boxes, 1);
}

} // namespace
