/*
 * Lets the user pick a database source in one of five ways and tests it before it replaces the
 * task's source. Each chooser builds a fresh DbConfig and passes it to test_or_keep_anyway, which
 * runs sql_test_db and, after a failure, asks whether to keep it; db is replaced only then.
 * sql_test_db connects to the first candidate that works and counts the rows of Source through
 * execute_single_column and count_of. It then shows the count, with a warning for an old SQL
 * Server driver.
 */
#include "export_esg/gui_export_esg/source_choosers.h"

#include "export_esg/db_config.h"
#include "export_esg/gui_export_esg/dialog_mssql_export_esg.h"
#include "export_esg/sqlite_source.h"
#include "tarvodbc/column_visitors.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/connection_string.h"
#include "tarvodbc/statement.h"
#include "utils1/base/platform.h"
#include "utils1/errors/error_text.h"
#include "utils1/errors/exception_base.h"
#include "utils1/widgets/user_prompts.h"
#include "utils1/widgets/wait_cursor_guard.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>
#include <limits>
#include <sstream>

namespace export_esg {

namespace {

// Must be called inside a catch block, since it reads std::current_exception().
QString failure_detail() {
    return utils::error_detail(std::current_exception(), utils::ErrorDetailForm::MessageBox);
}

// Tests the source; after a failure the user may keep it all the same. True when it is to be used.
bool test_or_keep_anyway(QWidget* parent, const QString& action, const DbConfig& db) {
    // Any exception of the test, a configuration problem included, is shown before the question.
    try {
        sql_test_db(parent, db);
        return true;
    } catch (...) {
        utils::error_box(parent, action, failure_detail());
    }
    // Reached only after a failure; a passed test returns true without asking.
    return utils::confirm(
        parent, action,
        QCoreApplication::translate("export_esg", "Test failed.\nDo you want to use this database anyway?"));
}

// db is left untouched unless the fresh source is kept, so a refused source keeps the old one.
bool replace_if_kept(QWidget* parent, const QString& action, const DbConfig& fresh, DbConfig& db) {
    if (!test_or_keep_anyway(parent, action, fresh))
        return false;
    db = fresh;
    return true;
}

// The driver's own words for old SQL Server drivers are often misleading, so say plainly why
// upgrading matters.
QString outdated_driver_warning(const ConnCandidate& used) {
    // An unknown driver version gives no warning. Example: version 17 adds the warning, while 18
    // or later adds nothing.
    if (!used.driver_version || *used.driver_version >= 18)
        return {};
    return QCoreApplication::translate(
        "export_esg",
        "<br><br>Warning: you are using an outdated version of the Microsoft ODBC Driver for SQL Server. "
        "Please upgrade to the newest version, available <a "
        "href=\"https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server\">here</a>, "
        "and ensure that you select the x64 version.");
}

// Drivers hand a count over as any integer, as a decimal or floating number, or as text (the SQLite
// driver in its streaming mode); each arrives here through its text form.
SQLLEN count_of(const tarvodbc::BoundColumn& column) {
    // The column is written as CSV text into stream; quotes and surrounding spaces are then
    // stripped before the text is parsed.
    std::string scratch;
    std::ostringstream stream;
    tarvodbc::ColumnVisitor_DumpToCSV_UTF8 visitor(scratch, stream, 17, 0);
    column.visit(visitor);
    const QString text = QString::fromStdString(stream.str()).remove(QLatin1Char('"')).trimmed();
    bool whole = false;
    const qlonglong count = text.toLongLong(&whole);
    // Whole numbers are clamped to the SQLLEN maximum; a negative one falls through to the
    // floating check, which refuses it as well.
    if (whole && count >= 0)
        return static_cast<SQLLEN>(std::min<qlonglong>(count, std::numeric_limits<SQLLEN>::max()));
    bool number = false;
    const double value = text.toDouble(&number);
    // Example: "42.0" fails as an integer but passes here as 42, while "1.5" or "abc" reach the
    // error. The 9.0e18 bound keeps the value below 2^63 (about 9.22e18) before the cast.
    if (number && value >= 0 && value < 9.0e18 && std::floor(value) == value)
        return static_cast<SQLLEN>(value);
    UTILS_THROW_USER_ERROR(
        utils::exception_base,
        QCoreApplication::translate("export_esg",
                                    "Was not able to query Source table (the count is not a number: %1)")
            .arg(text));
}

} // namespace

void sql_test_db(QWidget* parent, const DbConfig& db) {
    // A source that cannot be tested at all is refused before any connection is tried.
    const QString problem = db.configuration_problem();
    if (!problem.isEmpty())
        UTILS_THROW_USER_ERROR(utils::exception_base, problem);
    const std::vector<ConnCandidate> candidates = db.conn_str();
    utils::WaitCursorGuard wait;
    auto connection = tarvodbc::Connection::create();
    // used is the index of the candidate that connected; its driver version decides the warning
    // below.
    const std::size_t used = connect_first(*connection, candidates);
    auto statement = tarvodbc::Statement::create(connection);
    const auto column = execute_single_column(
        *statement, "SELECT COUNT(*) FROM Source",
        QCoreApplication::translate("export_esg",
                                    "Was not able to query Source table (wrong number of returned columns)"));
    statement->bind(1024, 1);
    // COUNT(*) must give exactly one row; no row, or any other number of rows, is an error.
    if (!statement->fetch() || statement->rows_fetched() != 1)
        UTILS_THROW_USER_ERROR(utils::exception_base,
                               QCoreApplication::translate(
                                   "export_esg", "Was not able to query Source table (could not fetch)"));
    const SQLLEN events = count_of(*column);
    // Everything is released and the wait cursor restored before the box, so no connection stays
    // open and the normal cursor shows while the user reads.
    statement->reset();
    statement->retire();
    connection->disconnect();
    connection->retire();
    wait.release();

    // Clamped because %n takes an int; a larger count shows as the int maximum.
    const int shown = static_cast<int>(std::min<SQLLEN>(events, std::numeric_limits<int>::max()));
    const QString text =
        QCoreApplication::translate("export_esg", "<html><body>Success!<br>Found %n event(s) in database.",
                                    nullptr, shown) +
        outdated_driver_warning(candidates.at(used)) + QStringLiteral("</body></html>");
    utils::UserPrompts::message_box(parent, {QMessageBox::Information,
                                             QCoreApplication::translate("export_esg", "Configure ODBC"),
                                             text, QMessageBox::Ok, QMessageBox::Ok});
}

std::shared_ptr<tarvodbc::BoundColumn> execute_single_column(tarvodbc::Statement& statement,
                                                             const std::string& query,
                                                             const QString& wrong_columns) {
    // Afterwards the statement stays executed with the column associated; the caller still binds
    // and fetches.
    statement.prepare(query);
    statement.execute();
    const std::vector<tarvodbc::ColumnDescription> described = statement.describe_columns();
    if (described.size() != 1)
        UTILS_THROW_USER_ERROR(utils::exception_base, wrong_columns);
    const auto column = tarvodbc::make_bound_column(described[0]);
    statement.associate_column(1, column);
    return column;
}

bool chooseAccessSource(QWidget* parent, const QString& display_name, DbConfig& db) {
    // The file dialog starts at the current file only when the source already is an Access file.
    const QString start = db.kind() == DbConfig::Kind::Access
                              ? QDir::toNativeSeparators(QString::fromStdString(db.database))
                              : QString();
    const std::optional<QString> file = utils::UserPrompts::choose_file(
        parent,
        {QCoreApplication::translate("export_esg", "Choose ESG Database for %1").arg(display_name), start,
         QCoreApplication::translate("export_esg", "MS Access Databases (*.mdb *.accdb);;All Files (*.*)")});
    if (!file)
        return false;
    // Only the file name is set; everything else keeps the defaults of a new DbConfig.
    DbConfig fresh;
    fresh.database = file->toStdString();
    return replace_if_kept(
        parent, QCoreApplication::translate("export_esg", "Configure MS Access for %1").arg(display_name),
        fresh, db);
}

bool chooseSqliteSource(QWidget* parent, const QString& display_name, DbConfig& db) {
    const QString action =
        QCoreApplication::translate("export_esg", "Configure ODBC for %1").arg(display_name);
    // For an ODBC source, the Database attribute of its string is offered as the starting file;
    // other kinds start with none.
    const std::optional<std::string> current =
        db.kind() == DbConfig::Kind::Odbc ? tarvodbc::connection_string_attribute(db.odbc_string, "Database")
                                          : std::nullopt;
    const std::optional<QString> file = utils::UserPrompts::choose_file(
        parent, {QCoreApplication::translate("export_esg", "Choose ESG Database for %1").arg(display_name),
                 current ? QString::fromStdString(*current) : QString(),
                 QCoreApplication::translate(
                     "export_esg", "SQLite Databases (*.db *.sqlite *.sqlite3 *.db3);;All Files (*)")});
    if (!file)
        return false;
    DbConfig fresh;
    try {
        // A file that cannot be made into a connection string is reported here and leaves db as it
        // was.
        fresh.odbc_string = sqlite_file_connection_string(file->toStdString());
    } catch (...) {
        utils::error_box(parent, action, failure_detail());
        return false;
    }
    return replace_if_kept(parent, action, fresh, db);
}

bool chooseSqlServerSource(QWidget* parent, const QString& display_name, DbConfig& db) {
    const QString action =
        QCoreApplication::translate("export_esg", "Configure MS SQL Server for %1").arg(display_name);
    // The dialog lives across the loop, so after a failed test and a no the user comes back to
    // what was typed.
    Dialog_MSSQL_ExportEsg dialog(parent);
    for (;;) {
        // A cancelled dialog ends the choice with db unchanged.
        if (utils::UserPrompts::run_dialog(dialog) != QDialog::Accepted)
            return false;
        // Starts from a copy of db, which readDialog then replaces with the defaults and the
        // dialog's entries.
        DbConfig fresh = db;
        dialog.readDialog(fresh);
        if (test_or_keep_anyway(parent, action, fresh)) {
            db = fresh;
            return true;
        }
    }
}

bool chooseOdbcSource(QWidget* parent, const QString& display_name, DbConfig& db) {
    const QString action =
        QCoreApplication::translate("export_esg", "Configure ODBC for %1").arg(display_name);
    DbConfig fresh;
    try {
        auto connection = tarvodbc::Connection::create();
        // The driver manager's prompt, owned by the window's native handle, picks the source; the
        // connection string it completes becomes the fresh source.
        connection->connect_with_prompt(utils::platform::native_window_handle(parent));
        fresh = DbConfig::from_chosen_odbc_string(connection->connection_string());
        connection->disconnect();
        connection->retire();
    } catch (...) {
        // A failed prompt or connection is shown here and leaves db unchanged.
        utils::error_box(parent, action, failure_detail());
        return false;
    }
    return replace_if_kept(parent, action, fresh, db);
}

bool chooseConnectionString(QWidget* parent, const QString& display_name, DbConfig& db) {
    // Starts from the current ODBC string so that it can be edited rather than retyped.
    const std::optional<QString> text = utils::UserPrompts::multiline_input(
        parent, {QCoreApplication::translate("export_esg", "Set ODBC Connection String"),
                 QCoreApplication::translate("export_esg", "ODBC Connection String"),
                 QString::fromStdString(db.odbc_string)});
    if (!text)
        return false;
    DbConfig fresh;
    // A pasted string often ends in a line break, which would become part of its last value.
    fresh.odbc_string = text->trimmed().toStdString();
    return replace_if_kept(
        parent, QCoreApplication::translate("export_esg", "Configure ODBC for %1").arg(display_name), fresh,
        db);
}

} // namespace export_esg
