/*
 * Drives the ESG export window's database-source dialogs end to end through a scripted prompt
 * recorder, then checks the message boxes shown, the fields of the dialogs and what ends up in the
 * config file on disk. Each window test opens a window on a one-task config, queues answers
 * (dialog callbacks, message-box buttons, file paths, multi-line texts), calls a window slot, and
 * compares the recorded prompts in order. Stored results are read back from the config file rather
 * than from memory, so they show what was persisted. The PostgreSQL tests run only when a test
 * server is available; the rest rely on the sample SQLite databases and on the ODBC settings
 * passed through KAVEL_FAULT_SETTINGS.
 */
#include "tests/gui/source_test_support.h"

#include "export_esg/export_worker.h"
#include "export_esg/gui_export_esg/dialog_mssql_export_esg.h"
#include "export_esg/gui_export_esg/source_choosers.h"
#include "export_esg/gui_export_esg/window_export_esg.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/connection_string.h"
#include "tests/gui/window_fixture.h"
#include "tests/support/odbc_test_registration.h"
#include "tests/support/postgres_test_server.h"
#include "tests/support/sample_database.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"
#include "ui_dialog_mssql_export_esg.h"
#include "ui_window_export_esg.h"
#include "utils1/base/data_source_dialog.h"
#include "utils1/json/json_settings.h"
#include "utils1/secrets/secret_store.h"
#include "utils1/widgets/multiline_input_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace export_esg;
namespace fs = std::filesystem;

namespace {

// Title of the error box raised when a primary ODBC source fails its test; several cases compare
// against it.
const QString primary_odbc_title = QStringLiteral("Error : Configure ODBC for Primary DB");
// Follow-up question asked after a failed test: Yes keeps the entry anyway, any other answer
// leaves the stored source as it was.
const QString use_anyway = QStringLiteral("Test failed.\nDo you want to use this database anyway?");

// Re-reads and parses the config file on each call, so the result reflects what the window wrote
// to disk, not its in-memory settings. An absent key yields an empty object through
// QJsonValue::toObject, so callers can chain value(...).toString() and get an empty string.
QJsonObject stored_source(const char* which) {
    const QJsonObject config =
        QJsonDocument::fromJson(QByteArray::fromStdString(read_file(utils::json::config_path()))).object();
    const QJsonArray tasks = config.value(QStringLiteral("Tasks")).toArray();
    // No tasks gives an empty object; otherwise only the first task is read, which matches the
    // one-task configs these tests open.
    if (tasks.isEmpty())
        return {};
    return tasks.at(0).toObject().value(QLatin1String(which)).toObject();
}

// Fixture adding a helper to the window fixture; it relies on the fixture's prompts_ recorder
// filled by the window under test.
class SourceDialogsTest : public WindowFixture {
protected:
    // The boxes shown, title and text, for comparing whole sequences.
    std::vector<std::pair<QString, QString>> shown() const {
        // The order the boxes were shown in is kept, so comparing whole vectors catches extra,
        // missing or reordered boxes as well as wrong text.
        std::vector<std::pair<QString, QString>> out;
        for (const PromptRecorder::Shown& box : prompts_.boxes)
            out.emplace_back(box.title, box.text);
        return out;
    }
};

Ui::Dialog_MSSQL_ExportEsg& form_of(QDialog& dialog) {
    // Scripted dialog answers get a plain QDialog; the cast reaches the SQL Server dialog's
    // generated form so its widgets can be filled.
    auto* sql = qobject_cast<Dialog_MSSQL_ExportEsg*>(&dialog);
    EXPECT_NE(sql, nullptr);
    return sql->form();
}

// ---- the SQL Server dialog ----

TEST_F(SourceDialogsTest, SqlServerDialogFormAndEnablingRules) {
    // Constructed without a window, so these checks cover the dialog's own defaults and enabling
    // rules alone.
    Dialog_MSSQL_ExportEsg dialog(nullptr);
    Ui::Dialog_MSSQL_ExportEsg& f = dialog.form();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure MS SQL Server"));
    EXPECT_EQ(dialog.size(), QSize(453, 459));
    EXPECT_TRUE(f.radioWindowAuth->isChecked());
    EXPECT_TRUE(f.frameWinAuth->isEnabled());
    EXPECT_FALSE(f.frameUserPass->isEnabled());
    EXPECT_EQ(f.linePassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(f.radioEncryptNo->isChecked());
    EXPECT_TRUE(f.radioTrustServerCertificateYes->isChecked());
    EXPECT_TRUE(f.checkMinimumDriverVersion->isChecked());
    // Fatal on a wrong count so the item lookups below never index past the list.
    ASSERT_EQ(f.comboMinimumDriverVersion->count(), 2);
    EXPECT_EQ(f.comboMinimumDriverVersion->itemText(0), QStringLiteral("ODBC Driver 18 for SQL Server"));
    EXPECT_EQ(f.comboMinimumDriverVersion->itemData(1).toInt(), 11);
    // Item 1 carries data 11, and the default selection carries 18, so the preselected choice is
    // the newest of the two versions.
    EXPECT_EQ(f.comboMinimumDriverVersion->currentData().toInt(), 18);
    EXPECT_GE(f.comboSpecifyDriver->findText(QString::fromUtf8(sql_server_legacy_stand_in_name)), 0);
    EXPECT_FALSE(f.comboSpecifyDriver->isEnabled());

    // Switching to user-and-password authentication swaps which frame is enabled.
    f.radioUserPass->setChecked(true);
    EXPECT_FALSE(f.frameWinAuth->isEnabled());
    EXPECT_TRUE(f.frameUserPass->isEnabled());
    // Specifying a driver by name disables both minimum-version controls, since only one way of
    // choosing the driver applies.
    f.checkSpecifyDriver->setChecked(true);
    EXPECT_TRUE(f.comboSpecifyDriver->isEnabled());
    EXPECT_FALSE(f.checkMinimumDriverVersion->isEnabled());
    EXPECT_FALSE(f.comboMinimumDriverVersion->isEnabled());
    f.checkSpecifyDriver->setChecked(false);
    // Unchecking the minimum version disables only its combo; the checkbox itself stays usable
    // once no driver is specified.
    f.checkMinimumDriverVersion->setChecked(false);
    EXPECT_TRUE(f.checkMinimumDriverVersion->isEnabled());
    EXPECT_FALSE(f.comboMinimumDriverVersion->isEnabled());
    // Strict encryption disables the trust-certificate frame and, being in the same exclusive
    // group, unchecks the "no encryption" radio while the authentication radio is untouched.
    f.radioEncryptStrict->setChecked(true);
    EXPECT_FALSE(f.frameTrustServerCertificate->isEnabled());
    EXPECT_FALSE(f.radioEncryptNo->isChecked());
    EXPECT_TRUE(f.radioUserPass->isChecked()) << "encryption radios are a group of their own";
}

// A login typed and then left for Windows authentication is neither stored nor sent.
TEST_F(SourceDialogsTest, SqlServerDialogStoresALoginOnlyWithUserAndPasswordAuthentication) {
    // Both passes type the same login; only the final authentication choice differs, so any
    // difference comes from that choice.
    for (const bool user_password : {true, false}) {
        SCOPED_TRACE(user_password ? "user and password" : "Windows authentication");
        Dialog_MSSQL_ExportEsg dialog(nullptr);
        Ui::Dialog_MSSQL_ExportEsg& f = dialog.form();
        f.lineServer->setText(QStringLiteral("dbserver"));
        f.comboDatabase->setEditText(QStringLiteral("esg"));
        f.radioUserPass->setChecked(true);
        f.lineUsername->setText(QStringLiteral("kavel"));
        f.linePassword->setText(QStringLiteral("secret"));
        if (!user_password)
            f.radioWindowAuth->setChecked(true);
        DbConfig db;
        dialog.readDialog(db);
        EXPECT_EQ(db.username, user_password ? "kavel" : "");
        EXPECT_EQ(db.password.empty(), !user_password);
        // Takes the first connection-string candidate and checks that neither the user name nor
        // the password appear in it without user-and-password authentication.
        const std::string connection = db.conn_str().front().connection_string;
        EXPECT_EQ(connection.find("kavel") != std::string::npos, user_password) << connection;
        EXPECT_EQ(connection.find("secret") != std::string::npos, user_password) << connection;
    }
}

TEST_F(SourceDialogsTest, ScanListsTheUserDatabasesAndKeepsTheTypedName) {
    // Both sources empty, so nothing is stored before the dialog runs.
    open_window(one_task_config(source_json(""), source_json("")));
    // Queued callbacks answer dialogs in the order the window runs them; the returned int becomes
    // the dialog's result.
    prompts_.dialog_answers.push_back([](QDialog& dialog) {
        Ui::Dialog_MSSQL_ExportEsg& f = form_of(dialog);
        f.lineServer->setText(QStringLiteral("dbserver\\SQLEXPRESS"));
        f.comboDatabase->setEditText(QStringLiteral("typed_db"));
        // The scan runs inside the click, so its success box is recorded and the list is filled
        // before the checks below.
        f.buttonScan->click();
        EXPECT_EQ(f.comboDatabase->count(), 2);
        // Guarded so the item texts are read only when the count is right, avoiding out-of-range
        // lookups.
        if (f.comboDatabase->count() == 2) {
            EXPECT_EQ(f.comboDatabase->itemText(0), QStringLiteral("esg_main"));
            EXPECT_EQ(f.comboDatabase->itemText(1), QStringLiteral("esg_archive"));
        }
        // Reloading the list must not overwrite what the user typed into the editable combo.
        EXPECT_EQ(f.comboDatabase->currentText(), QStringLiteral("typed_db"));
        // Rejecting means nothing is stored, which the empty server in the config confirms below.
        return static_cast<int>(QDialog::Rejected);
    });
    window_->slotSetPrimaryMSSQL();
    EXPECT_EQ(shown(),
              (std::vector<std::pair<QString, QString>>{
                  {QStringLiteral("Configure ODBC"),
                   QStringLiteral("Success!\nFound 2 databases on server.\n(They have been loaded in the "
                                  "Database Name list)")}}));
    EXPECT_TRUE(stored_source("primary").value(QStringLiteral("server")).toString().isEmpty());
}

TEST_F(SourceDialogsTest, ScanOfAnUnreachableServerWarnsAndKeepsTheList) {
    // OnlyDriver=nothing makes the scan's connection fail, as the error box expected below shows.
    ScopedEnvironment only("KAVEL_FAULT_SETTINGS", "OnlyDriver=nothing");
    Dialog_MSSQL_ExportEsg dialog(nullptr);
    dialog.form().comboDatabase->addItem(QStringLiteral("kept"));
    dialog.form().lineServer->setText(QStringLiteral("srv"));
    // Calls the scan slot directly, without a window, so the only box recorded is the scan's own.
    dialog.slotScan();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Error : Scan Server for Databases"));
    EXPECT_TRUE(
        prompts_.boxes[0].text.startsWith(QStringLiteral("Scan Server for Databases\n\nODBC Error:\n")))
        << prompts_.boxes[0].text.toStdString();
    // A failed scan leaves the existing entries of the list as they were instead of clearing them.
    ASSERT_EQ(dialog.form().comboDatabase->count(), 1);
    EXPECT_EQ(dialog.form().comboDatabase->itemText(0), QStringLiteral("kept"));
}

// One row of the driver-warning table: label, whether a driver is named outright, whether the
// outdated warning is expected, and the driver name the settings accept.
struct DriverCase {
    const char* name;
    bool specify_driver;
    bool warned;
    // The one SQL Server driver name the stand-in answers to.
    const char* driver = sql_server_legacy_stand_in_name;
};

TEST_F(SourceDialogsTest, OutdatedDriverIsWarnedAboutUnlessTheDriverIsSpecified) {
    // Version 18 is the minimum the warning asks for: its users are not warned.
    const DriverCase cases[] = {{"minimum version 11", false, true},
                                {"specify driver", true, false},
                                {"the minimum version itself", false, false, sql_server_stand_in_name}};
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives in the fixture across loop passes, so its boxes are cleared before
        // each case.
        prompts_.boxes.clear();
        // The settings describe one INTEGER column and one row with value 7, which is why the
        // success text says "Found 7 event(s)".
        ScopedEnvironment only("KAVEL_FAULT_SETTINGS",
                               std::string("OnlyDriver=") + c.driver + ";Col1=n:INTEGER:10;Rows=1;Val1=7");
        open_window(one_task_config(source_json(""), source_json("")));
        // Captures the case by reference; the callback runs inside this same iteration, while the
        // case is still alive.
        prompts_.dialog_answers.push_back([&c](QDialog& dialog) {
            Ui::Dialog_MSSQL_ExportEsg& f = form_of(dialog);
            f.lineServer->setText(QStringLiteral("legacy"));
            f.comboDatabase->setEditText(QStringLiteral("esg"));
            if (c.specify_driver) {
                f.checkSpecifyDriver->setChecked(true);
                f.comboSpecifyDriver->setEditText(QString::fromUtf8(c.driver));
            } else {
                // Selects by item data rather than by position, so the choice is version 11
                // whatever the list order.
                f.comboMinimumDriverVersion->setCurrentIndex(f.comboMinimumDriverVersion->findData(11));
            }
            return static_cast<int>(QDialog::Accepted);
        });
        window_->slotSetPrimaryMSSQL();
        // Exactly one box: the warning is folded into the success text rather than shown as a box
        // of its own.
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        const QString& text = prompts_.boxes[0].text;
        EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Configure ODBC"));
        EXPECT_TRUE(text.startsWith(QStringLiteral("<html><body>Success!<br>Found 7 event(s) in database.")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("</body></html>")));
        // Present only in the case that picked version 11 without naming a driver; naming the
        // driver or choosing 18 suppresses it.
        EXPECT_EQ(text.contains(QStringLiteral("<br><br>Warning: you are using an outdated version")),
                  c.warned);
        EXPECT_EQ(stored_source("primary").value(QStringLiteral("server")).toString(),
                  QStringLiteral("legacy"));
        EXPECT_EQ(stored_source("primary").value(QStringLiteral("specify_driver")).toBool(),
                  c.specify_driver);
    }
}

TEST_F(SourceDialogsTest, PasswordIsStoredOnlyInProtectedForm) {
    // The success box with 3 events below shows the typed login reached the connection, while the
    // checks after it show the plain password never reached the file.
    ScopedEnvironment login("KAVEL_FAULT_SETTINGS", "ExpectUid=kavel;ExpectPwd=s3cret-Pa55;Col1=n:INTEGER:10;"
                                                    "Rows=1;Val1=3");
    open_window(one_task_config(source_json(""), source_json("")));
    prompts_.dialog_answers.push_back([](QDialog& dialog) {
        Ui::Dialog_MSSQL_ExportEsg& f = form_of(dialog);
        f.lineServer->setText(QStringLiteral("srv"));
        f.comboDatabase->setEditText(QStringLiteral("esg"));
        f.radioUserPass->setChecked(true);
        f.lineUsername->setText(QStringLiteral("kavel"));
        f.linePassword->setText(QStringLiteral("s3cret-Pa55"));
        return static_cast<int>(QDialog::Accepted);
    });
    window_->slotSetPrimaryMSSQL();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_TRUE(prompts_.boxes[0].text.contains(QStringLiteral("Found 3 event(s)")));
    const QString password = stored_source("primary").value(QStringLiteral("password")).toString();
    // The stored password field base64-decodes to bytes beginning with a fixed marker, i.e. it is
    // kept in its protected form.
    EXPECT_TRUE(QByteArray::fromBase64(password.toLatin1()).startsWith("Kvenc1")) << password.toStdString();
    // Searches the whole raw file, not just the password field, so the plain text may appear
    // nowhere in it.
    EXPECT_EQ(read_file(utils::json::config_path()).find("s3cret-Pa55"), std::string::npos);
    // The window's label shows the source as server, arrow, database.
    EXPECT_EQ(window_->form().labelPrimaryDB->text(), QStringLiteral("srv --> esg"));
}

TEST_F(SourceDialogsTest, DecliningAFailedTestReturnsToTheDialogWithTheEntriesKept) {
    // With OnlyDriver=nothing the connection test fails, which leads to the error box and the
    // use-anyway question.
    ScopedEnvironment only("KAVEL_FAULT_SETTINGS", "OnlyDriver=nothing");
    open_window(one_task_config(source_json(""), source_json("")));
    // The first run accepts entries that will fail their test.
    prompts_.dialog_answers.push_back([](QDialog& dialog) {
        Ui::Dialog_MSSQL_ExportEsg& f = form_of(dialog);
        f.lineServer->setText(QStringLiteral("first-try"));
        f.comboDatabase->setEditText(QStringLiteral("esg"));
        f.radioEncryptStrict->setChecked(true);
        return static_cast<int>(QDialog::Accepted);
    });
    QString server_seen_again;
    bool strict_seen_again = false;
    // The second run records what the dialog shows when it reopens, then rejects so the loop ends.
    prompts_.dialog_answers.push_back([&](QDialog& dialog) {
        server_seen_again = form_of(dialog).lineServer->text();
        strict_seen_again = form_of(dialog).radioEncryptStrict->isChecked();
        return static_cast<int>(QDialog::Rejected);
    });
    window_->slotSetPrimaryMSSQL();
    // Two runs show that declining the use-anyway question returns to the dialog instead of
    // dropping the entries.
    EXPECT_EQ(prompts_.dialogs_run.size(), 2u);
    // The reopened dialog still holds the server and the strict-encryption choice from the first
    // run.
    EXPECT_EQ(server_seen_again, QStringLiteral("first-try"));
    EXPECT_TRUE(strict_seen_again);
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Error : Configure MS SQL Server for Primary DB"));
    EXPECT_EQ(prompts_.boxes[1].title, QStringLiteral("Configure MS SQL Server for Primary DB"));
    EXPECT_EQ(prompts_.boxes[1].text, use_anyway);
    // Cancel as the default button means plain Enter on the question declines.
    EXPECT_EQ(prompts_.boxes[1].default_button, QMessageBox::Cancel);
    // Neither run stored anything, since the test failed and the second run was rejected.
    EXPECT_TRUE(stored_source("primary").value(QStringLiteral("server")).toString().isEmpty());
}

// ---- connection strings and data sources ----

TEST_F(SourceDialogsTest, ConnectionStringTestOutcomes) {
    // A sample database with zero rows: the query succeeds and reports 0 events.
    const fs::path empty_db = make_sample_database(folder_.path(), 0);
    // One connection-string case: the string entered, the buttons answering each box in order, the
    // boxes expected and whether the string replaces the old one.
    struct Case {
        const char* name;
        std::string connection_string;
        std::vector<QMessageBox::StandardButton> answers;
        std::vector<std::pair<QString, QString>> expected;
        bool replaced;
    };
    // Two columns where the count query expects one, giving the "wrong number of returned columns"
    // error.
    const std::string two_columns = fault_connection_string("Col1=a:INTEGER:10;Col2=b:INTEGER:10;Rows=1");
    const Case cases[] = {
        {"empty Source table",
         sqlite_connection_string(empty_db),
         {},
         {{QStringLiteral("Configure ODBC"),
           QStringLiteral("<html><body>Success!<br>Found 0 event(s) in database.</body></html>")}},
         true},
        {"two columns, kept anyway",
         two_columns,
         {QMessageBox::Ok, QMessageBox::Yes},
         {{primary_odbc_title,
           QStringLiteral("Configure ODBC for Primary DB\n\nError:\nWas not able to query "
                          "Source table (wrong number of returned columns)")},
          {QStringLiteral("Configure ODBC for Primary DB"), use_anyway}},
         true},
        {"no row, declined",
         fault_connection_string("Col1=a:INTEGER:10;Rows=0"),
         {QMessageBox::Ok, QMessageBox::Cancel},
         {{primary_odbc_title,
           QStringLiteral("Configure ODBC for Primary DB\n\nError:\nWas not able to query "
                          "Source table (could not fetch)")},
          {QStringLiteral("Configure ODBC for Primary DB"), use_anyway}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.boxes.clear();
        // The primary starts as DSN=before, so the input is prefilled with it and a declined case
        // can be seen leaving it in place.
        open_window(one_task_config(source_json("DSN=before"), source_json("")));
        prompts_.multiline_answers.push_back(QString::fromStdString(c.connection_string));
        // Replaces any answers left from the previous case.
        prompts_.box_answers.assign(c.answers.begin(), c.answers.end());
        window_->slotSetPrimaryConnectionString();
        // Fatal if no input was shown, so back() below is never called on an empty list.
        ASSERT_FALSE(prompts_.multiline_inputs.empty());
        EXPECT_EQ(prompts_.multiline_inputs.back().title, QStringLiteral("Set ODBC Connection String"));
        EXPECT_EQ(prompts_.multiline_inputs.back().label, QStringLiteral("ODBC Connection String"));
        EXPECT_EQ(prompts_.multiline_inputs.back().text, QStringLiteral("DSN=before"));
        EXPECT_EQ(shown(), c.expected);
        // A successful or kept string is stored as entered; a declined one leaves DSN=before.
        EXPECT_EQ(stored_source("primary").value(QStringLiteral("odbc_string")).toString().toStdString(),
                  c.replaced ? c.connection_string : std::string("DSN=before"));
    }
}

TEST_F(SourceDialogsTest, ArchiveSlotsRefuseInArchiveFromPrimaryMode) {
    using Slot = void (Window_ExportEsg::*)();
    // All four archive setters share the refusal, so one loop calls each of them through a member
    // pointer.
    const Slot actions[] = {&Window_ExportEsg::slotSetArchiveMDB, &Window_ExportEsg::slotSetArchiveMSSQL,
                            &Window_ExportEsg::slotSetArchiveODBC,
                            &Window_ExportEsg::slotSetArchiveConnectionString};
    // The last argument of one_task_config sets the task to the mode named in the test, in which
    // every archive setter must refuse.
    open_window(one_task_config(source_json("DSN=p"), source_json("DSN=a"), true));
    // Snapshot of the file, compared at the end to show that no refusal wrote anything.
    const std::string before = read_file(utils::json::config_path());
    for (const Slot slot : actions) {
        prompts_.boxes.clear();
        (window_.get()->*slot)();
        // Each refusal shows exactly one box with only an Ok button.
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Invalid option"));
        EXPECT_EQ(prompts_.boxes[0].text,
                  QStringLiteral("Can't set Archive database when using Archive file as "
                                 "older events from primary database."));
        EXPECT_EQ(prompts_.boxes[0].buttons, QMessageBox::Ok);
    }
    // No refusal went on to a file chooser, a text input or a dialog.
    EXPECT_TRUE(prompts_.file_choices.empty());
    EXPECT_TRUE(prompts_.multiline_inputs.empty());
    EXPECT_TRUE(prompts_.dialogs_run.empty());
    EXPECT_EQ(read_file(utils::json::config_path()), before);
}

TEST_F(SourceDialogsTest, AccessFileWithoutAnAccessDriverFailsAndAsks) {
    // The primary holds an Access path, which becomes the file chooser's start path.
    open_window(one_task_config(source_json("", "", "/data/old.mdb"), source_json("")));
    prompts_.file_answers.push_back(QStringLiteral("/data/esg.accdb"));
    // Ok closes the driver error, Cancel declines keeping the file anyway.
    prompts_.box_answers = {QMessageBox::Ok, QMessageBox::Cancel};
    window_->slotSetPrimaryMDB();
    ASSERT_EQ(prompts_.file_choices.size(), 1u);
    EXPECT_EQ(prompts_.file_choices[0].title, QStringLiteral("Choose ESG Database for Primary DB"));
    // Native separators: on this platform the path as it is.
    EXPECT_EQ(prompts_.file_choices[0].start_path, QStringLiteral("/data/old.mdb"));
    EXPECT_EQ(prompts_.file_choices[0].filter,
              QStringLiteral("MS Access Databases (*.mdb *.accdb);;All Files (*.*)"));
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Error : Configure MS Access for Primary DB"));
    // The driver manager's own words, for the last of the two Access candidates.
    EXPECT_TRUE(prompts_.boxes[0].text.startsWith(
        QStringLiteral("Configure MS Access for Primary DB\n\nODBC Error:\n")));
    // The text includes the driver manager's message about the Access driver library that could
    // not be opened.
    EXPECT_TRUE(prompts_.boxes[0].text.contains(
        QStringLiteral("[unixODBC][Driver Manager]Can't open lib 'Microsoft Access Driver (*.mdb)'")))
        << prompts_.boxes[0].text.toStdString();
    EXPECT_EQ(prompts_.boxes[1].text, use_anyway);
    // Declining keeps the previous path.
    EXPECT_EQ(stored_source("primary").value(QStringLiteral("database")).toString(),
              QStringLiteral("/data/old.mdb"));

    prompts_.file_answers.push_back(QStringLiteral("/data/esg.accdb"));
    // This time Yes keeps the new file even though its test fails the same way.
    prompts_.box_answers = {QMessageBox::Ok, QMessageBox::Yes};
    window_->slotSetPrimaryMDB();
    EXPECT_EQ(stored_source("primary").value(QStringLiteral("database")).toString(),
              QStringLiteral("/data/esg.accdb"));
}

TEST_F(SourceDialogsTest, CancellingTheDataSourceChooserLeavesTheSourceUnchanged) {
    open_window(one_task_config(source_json("DSN=before"), source_json("")));
    // No dialog answer is queued, so the chooser does not accept and the window reports the failed
    // connection.
    window_->slotSetPrimaryODBC();
    ASSERT_EQ(prompts_.dialogs_run.size(), 1u);
    EXPECT_EQ(prompts_.dialogs_run[0], QStringLiteral("Select Data Source"));
    // Cancelling still produces the SQL_NO_DATA error box, and nothing else is shown.
    EXPECT_EQ(shown(),
              (std::vector<std::pair<QString, QString>>{
                  {primary_odbc_title, QStringLiteral("Configure ODBC for Primary DB\n\nODBC Error:\nCould "
                                                      "not connect to database (SQL_NO_DATA)")}}));
    EXPECT_EQ(stored_source("primary").value(QStringLiteral("odbc_string")).toString(),
              QStringLiteral("DSN=before"));
}

TEST_F(SourceDialogsTest, DataSourceChooserPicksTheSqliteSourceAndConnects) {
    // A sample database with 25 rows, hence "Found 25 event(s)".
    const fs::path database = make_sample_database(folder_.path(), 25);
    {
        // Appends a data source entry to the file named by ODBCINI; the block closes the stream so
        // the entry is written before the window lists sources.
        std::ofstream ini(getenv("ODBCINI"), std::ios::app);
        ini << "\n[KavelSample]\nDriver=" << sqlite_driver_name
            << "\nDescription=Sample ESG events\nDatabase=" << database.string() << "\n";
    }
    open_window(one_task_config(source_json(""), source_json("")));
    prompts_.dialog_answers.push_back([](QDialog& dialog) {
        // Each lookup is guarded so a missing widget or row rejects the dialog instead of
        // dereferencing null.
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tableDataSources"));
        EXPECT_NE(table, nullptr);
        if (table == nullptr)
            return static_cast<int>(QDialog::Rejected);
        const QList<QTableWidgetItem*> found =
            table->findItems(QStringLiteral("KavelSample"), Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        if (found.size() != 1)
            return static_cast<int>(QDialog::Rejected);
        const int row = found[0]->row();
        // Columns 1 and 2 hold the driver and the description from the appended entry.
        EXPECT_EQ(table->item(row, 1)->text(), QString::fromUtf8(sqlite_driver_name));
        EXPECT_EQ(table->item(row, 2)->text(), QStringLiteral("Sample ESG events"));
        table->selectRow(row);
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("linePassword"))->echoMode(),
                  QLineEdit::Password);
        // Clicking Ok lets the dialog set its own result, which is then returned as the answer.
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return dialog.result();
    });
    window_->slotSetPrimaryODBC();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text,
              QStringLiteral("<html><body>Success!<br>Found 25 event(s) in database.</body></html>"));
    const std::string stored =
        stored_source("primary").value(QStringLiteral("odbc_string")).toString().toStdString();
    EXPECT_NE(stored.find("DSN=KavelSample"), std::string::npos) << stored;
    // The completed string connects on its own.
    auto connection = tarvodbc::Connection::create();
    // Connecting, disconnecting and retiring a fresh connection with the stored string alone shows
    // the completed string stands on its own.
    connection->connect(stored);
    connection->disconnect();
    connection->retire();
}

// A driver picked in the chooser, with the database as a keyword: the SQLite driver completes this to
// "DSN=;Database=...", which alone would reach the default data source (the fault driver here).
TEST_F(SourceDialogsTest, DataSourceChooserWithADriverStoresAStringThatReachesTheChosenFile) {
    const fs::path database = make_sample_database(folder_.path(), 25);
    open_window(one_task_config(source_json(""), source_json("")));
    prompts_.dialog_answers.push_back([&database](QDialog& dialog) {
        // Switches the chooser from data sources to a driver, then adds one keyword row and fills
        // row 0 with the database path.
        dialog.findChild<QRadioButton*>(QStringLiteral("radioDriver"))->setChecked(true);
        auto* drivers = dialog.findChild<QComboBox*>(QStringLiteral("comboDriver"));
        drivers->setCurrentIndex(drivers->findText(QString::fromUtf8(sqlite_driver_name)));
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tableKeywords"));
        dialog.findChild<QPushButton*>(QStringLiteral("buttonAddKeyword"))->click();
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Database")));
        table->setItem(0, 1, new QTableWidgetItem(QString::fromStdString(database.string())));
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return dialog.result();
    });
    window_->slotSetPrimaryODBC();
    const QString success =
        QStringLiteral("<html><body>Success!<br>Found 25 event(s) in database.</body></html>");
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, success);

    // What was stored reaches the same file again, not the default data source.
    window_->slotReloadSettings();
    ASSERT_EQ(window_->settings().tasks.size(), 1u);
    const DbConfig stored = window_->settings().tasks[0].primary;
    // The stored string must name a driver or data source, not just carry an empty DSN.
    EXPECT_TRUE(tarvodbc::names_driver_or_data_source(stored.odbc_string)) << stored.odbc_string;
    prompts_.boxes.clear();
    // Runs the same connection test as the window, with no parent, on the reloaded primary.
    sql_test_db(nullptr, stored);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, success);
}

TEST_F(SourceDialogsTest, SqliteFileEntryBuildsAStreamingStringWithTheInstalledExtension) {
    const fs::path database = make_sample_database(folder_.path(), 25);
    open_window(one_task_config(source_json(""), source_json("")));
    prompts_.file_answers.push_back(QString::fromStdString(database.string()));
    // Triggering the menu action exercises the same path a user takes, including the file chooser.
    window_->form().actionImportArchive_SQLite->trigger();
    ASSERT_EQ(prompts_.file_choices.size(), 1u);
    EXPECT_EQ(prompts_.file_choices[0].title, QStringLiteral("Choose ESG Database for Archive DB"));
    EXPECT_EQ(prompts_.file_choices[0].filter,
              QStringLiteral("SQLite Databases (*.db *.sqlite *.sqlite3 *.db3);;All Files (*)"));
    // The streaming mode hands COUNT(*) over as text: the test reads it all the same.
    ASSERT_EQ(prompts_.boxes.size(), 1u) << prompts_.boxes[0].text.toStdString();
    EXPECT_EQ(prompts_.boxes[0].text,
              QStringLiteral("<html><body>Success!<br>Found 25 event(s) in database.</body></html>"));
    const std::string stored =
        stored_source("archive").value(QStringLiteral("odbc_string")).toString().toStdString();
    // The stored string names the SQLite driver and the chosen file, turns on StepAPI and loads an
    // extension that exists as a regular file.
    EXPECT_EQ(tarvodbc::connection_string_attribute(stored, "Driver"),
              std::optional<std::string>(sqlite_driver_name));
    EXPECT_EQ(tarvodbc::connection_string_attribute(stored, "Database"),
              std::optional<std::string>(database.string()));
    EXPECT_EQ(tarvodbc::connection_string_attribute(stored, "StepAPI"), std::optional<std::string>("1"));
    const std::optional<std::string> extension = tarvodbc::connection_string_attribute(stored, "LoadExt");
    ASSERT_TRUE(extension.has_value()) << stored;
    EXPECT_TRUE(fs::is_regular_file(*extension)) << *extension;

    // Choosing again starts at the file chosen before.
    window_->slotSetArchiveSQLite();
    ASSERT_EQ(prompts_.file_choices.size(), 2u);
    EXPECT_EQ(prompts_.file_choices[1].start_path, QString::fromStdString(database.string()));
}

TEST_F(SourceDialogsTest, APastedConnectionStringLosesItsSurroundingBlanks) {
    const fs::path database = make_sample_database(folder_.path(), 25);
    open_window(one_task_config(source_json(""), source_json("")));
    const std::string typed = sqlite_connection_string(database);
    // Two leading spaces and a trailing newline around the real string, as a paste might leave
    // them.
    prompts_.multiline_answers = {QString::fromStdString("  " + typed + "\n")};
    window_->slotSetPrimaryConnectionString();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text,
              QStringLiteral("<html><body>Success!<br>Found 25 event(s) in database.</body></html>"));
    // What is stored equals the typed string with the blanks removed.
    EXPECT_EQ(stored_source("primary").value(QStringLiteral("odbc_string")).toString().toStdString(), typed);
    // No file exists at the path with the newline kept, so the untrimmed text never reached the
    // driver.
    EXPECT_FALSE(fs::exists(database.string() + "\n"));
}

// The keyword/value pairs of a connection string without braces.
std::map<std::string, std::string> keywords_of(const std::string& connection_string) {
    std::map<std::string, std::string> pairs;
    std::istringstream parts(connection_string);
    for (std::string part; std::getline(parts, part, ';');) {
        const std::size_t eq = part.find('=');
        if (eq != std::string::npos)
            pairs[part.substr(0, eq)] = part.substr(eq + 1);
    }
    return pairs;
}

// Fills the data-source chooser as a user does for the PostgreSQL test server: the driver, the login
// in its own fields, the rest as keywords; then OK.
std::function<int(QDialog&)> postgres_chooser_answer(const std::map<std::string, std::string>& pairs,
                                                     const std::string& user, const std::string& password) {
    // Captures copies, since the callback runs later, after this function has returned.
    return [pairs, user, password](QDialog& dialog) {
        dialog.findChild<QRadioButton*>(QStringLiteral("radioDriver"))->setChecked(true);
        auto* drivers = dialog.findChild<QComboBox*>(QStringLiteral("comboDriver"));
        drivers->setCurrentIndex(drivers->findText(QString::fromUtf8(postgres_driver_name)));
        dialog.findChild<QLineEdit*>(QStringLiteral("lineUser"))->setText(QString::fromStdString(user));
        dialog.findChild<QLineEdit*>(QStringLiteral("linePassword"))
            ->setText(QString::fromStdString(password));
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tableKeywords"));
        auto* add = dialog.findChild<QPushButton*>(QStringLiteral("buttonAddKeyword"));
        // Each click appends a row, so the newest row is the last one; pairs.at throws if the
        // server's string lacks one of these keys.
        for (const char* keyword : {"Server", "Port", "Database"}) {
            add->click();
            const int row = table->rowCount() - 1;
            table->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(keyword)));
            table->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(pairs.at(keyword))));
        }
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return dialog.result();
    };
}

TEST_F(SourceDialogsTest, PostgresqlWithAPasswordThroughBothOdbcWays) {
    // Skips rather than fails when no PostgreSQL server is running.
    if (!PostgresTestServer::available())
        GTEST_SKIP() << "no PostgreSQL test server (tools/run-tests starts one)";
    // A fresh three-row table, hence "Found 3 event(s)".
    PostgresTestServer::run_sql("DROP TABLE IF EXISTS source; CREATE TABLE source (id integer); "
                                "INSERT INTO source VALUES (1), (2), (3);");
    const std::string connection_string = PostgresTestServer::connection_string();
    const std::map<std::string, std::string> pairs = keywords_of(connection_string);
    // Fatal if no password is present, since the next steps replace and reuse it.
    ASSERT_EQ(pairs.count("Pwd"), 1u);
    open_window(one_task_config(source_json(""), source_json("")));
    const QString success =
        QStringLiteral("<html><body>Success!<br>Found 3 event(s) in database.</body></html>");

    // The connection string way, first with a wrong password.
    std::string wrong = connection_string;
    // Swaps the first occurrence of the password text for a wrong one, leaving the rest of the
    // string as it was.
    wrong.replace(wrong.find(pairs.at("Pwd")), pairs.at("Pwd").size(), "not-the-password");
    // One answer per slot call: the wrong string first, then the right one.
    prompts_.multiline_answers = {QString::fromStdString(wrong), QString::fromStdString(connection_string)};
    window_->slotSetPrimaryConnectionString();
    // The wrong password gives the server's authentication error and then the use-anyway question,
    // which is declined.
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_TRUE(prompts_.boxes[0].text.contains(QStringLiteral("password authentication failed")))
        << prompts_.boxes[0].text.toStdString();
    EXPECT_EQ(prompts_.boxes[1].text, use_anyway);
    EXPECT_TRUE(stored_source("primary").value(QStringLiteral("odbc_string")).toString().isEmpty());
    // The second call takes the next queued answer, the correct string, and succeeds.
    window_->slotSetPrimaryConnectionString();
    ASSERT_EQ(prompts_.boxes.size(), 3u);
    EXPECT_EQ(prompts_.boxes[2].text, success);

    // The data-source chooser: a driver, the login in its own fields, the rest as keywords.
    prompts_.boxes.clear();
    // The same login, now entered through the chooser's own fields instead of inside the string.
    prompts_.dialog_answers.push_back(postgres_chooser_answer(pairs, pairs.at("Uid"), pairs.at("Pwd")));
    window_->slotSetPrimaryODBC();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, success);
    const QJsonObject stored = stored_source("primary");
    // The stored string names the PostgreSQL Unicode driver picked in the chooser.
    EXPECT_TRUE(stored.value(QStringLiteral("odbc_string"))
                    .toString()
                    .contains(QStringLiteral("PostgreSQL Unicode")));

    // The password typed into the masked field is kept only in its protected form: not in the string,
    // the file, the label or the errors; the stored source connects all the same.
    const QString plain = QString::fromStdString(pairs.at("Pwd"));
    // Checks the string, the raw file, the label and the test boxes in turn for the plain
    // password.
    EXPECT_FALSE(stored.value(QStringLiteral("odbc_string")).toString().contains(plain));
    EXPECT_FALSE(QString::fromStdString(read_file(utils::json::config_path())).contains(plain));
    EXPECT_TRUE(QByteArray::fromBase64(stored.value(QStringLiteral("password")).toString().toLatin1())
                    .startsWith("Kvenc1"))
        << stored.value(QStringLiteral("password")).toString().toStdString();
    // Reloading from disk makes the label and the later test use the persisted source.
    window_->slotReloadSettings();
    EXPECT_FALSE(window_->form().labelPrimaryDB->text().contains(plain));
    prompts_.boxes.clear();
    // The stored source still connects, so the protected password is restored when the connection
    // is made.
    sql_test_db(nullptr, window_->settings().tasks.at(0).primary);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, success);
    PostgresTestServer::run_sql("DROP TABLE source;");
}

// A password with a brace and a semicolon must reach the server whole: "}" doubled inside braces.
// tools/pg-test-server makes the login kavel_brace with the password "pa}ss;w".
TEST_F(SourceDialogsTest, PostgresqlPasswordWithBracesThroughTheChooser) {
    if (!PostgresTestServer::available())
        GTEST_SKIP() << "no PostgreSQL test server (tools/run-tests starts one)";
    // Grants the second login access to the new table so its connection test can count the row.
    PostgresTestServer::run_sql(
        "DROP TABLE IF EXISTS source; CREATE TABLE source (id integer); INSERT INTO source VALUES (1); "
        "GRANT SELECT ON source TO kavel_brace;");
    const std::map<std::string, std::string> pairs = keywords_of(PostgresTestServer::connection_string());
    open_window(one_task_config(source_json(""), source_json("")));
    // Logs in as the second login through the chooser, with the password from the comment above.
    prompts_.dialog_answers.push_back(postgres_chooser_answer(pairs, "kavel_brace", "pa}ss;w"));
    window_->slotSetPrimaryODBC();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text,
              QStringLiteral("<html><body>Success!<br>Found 1 event(s) in database.</body></html>"));
    window_->slotReloadSettings();
    const DbConfig& stored = window_->settings().tasks.at(0).primary;
    // Decrypting the stored value with the built-in phrase gives the typed password back
    // unchanged.
    EXPECT_EQ(utils::decrypt_string(stored.password, utils::built_in_pass_phrase), "pa}ss;w");
    const std::string used = stored.conn_str().at(0).connection_string;
    // The connection string built from the stored source wraps the password in braces with its "}"
    // doubled, ending with ';'.
    EXPECT_NE(used.find("PWD={pa}}ss;w};"), std::string::npos) << used;
    PostgresTestServer::run_sql("DROP TABLE source;");
}

// ---- clearing ----

TEST_F(SourceDialogsTest, ClearingAsksAndOnlyYesClears) {
    open_window(one_task_config(source_json("DSN=p"), source_json("DSN=a")));
    // Cancel first: the archive clear is declined.
    prompts_.box_answers = {QMessageBox::Cancel};
    window_->slotClearArchiveDB();
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Clear Archive DB Setting"));
    EXPECT_EQ(prompts_.boxes[0].text,
              QStringLiteral("Are you sure you want to clear the Archive DB setting?"));
    // Cancel as the default means plain Enter keeps the setting.
    EXPECT_EQ(prompts_.boxes[0].default_button, QMessageBox::Cancel);
    EXPECT_EQ(stored_source("archive").value(QStringLiteral("odbc_string")).toString(),
              QStringLiteral("DSN=a"));

    // Yes on the primary clear empties the primary only; the archive is untouched.
    prompts_.box_answers = {QMessageBox::Yes};
    window_->slotClearPrimaryDB();
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[1].title, QStringLiteral("Clear Primary DB Setting"));
    EXPECT_TRUE(stored_source("primary").value(QStringLiteral("odbc_string")).toString().isEmpty());
    EXPECT_EQ(stored_source("archive").value(QStringLiteral("odbc_string")).toString(),
              QStringLiteral("DSN=a"));
    // Clearing the primary also asks the worker to cancel.
    EXPECT_TRUE(window_->worker().cancel_requested());
    // An unset primary shows the hint pointing to the menu that sets it.
    EXPECT_EQ(window_->form().labelPrimaryDB->text(),
              QStringLiteral("not set: File > Set All/Recent Database Source"));
}

// ---- the multi-line input ----

TEST(MultilineInputDialog, CtrlEnterAcceptsAndEnterInsertsALine) {
    // Starts with one line of text so the keys below edit after it.
    utils::MultilineInputDialog dialog(nullptr, QStringLiteral("Title"), QStringLiteral("Label"),
                                       QStringLiteral("Driver={X}"));
    dialog.show();
    // Ctrl+End moves the cursor past the existing text before typing.
    QTest::keyClick(&dialog.editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&dialog.editor(), Qt::Key_Return);
    QTest::keyClicks(&dialog.editor(), QStringLiteral("Pwd=y"));
    // A keypad Enter adds a new line like Return; the dialog stays open.
    QTest::keyClick(&dialog.editor(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.text(), QStringLiteral("Driver={X}\nPwd=y\n"));
    // Only Ctrl+Return accepts, and the text stays as typed after the dialog closes.
    QTest::keyClick(&dialog.editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.text(), QStringLiteral("Driver={X}\nPwd=y\n"));
}

} // namespace
