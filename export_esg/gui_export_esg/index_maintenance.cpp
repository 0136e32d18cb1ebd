/*
 * Builds, runs and checks the lists of SQL texts that add or remove the export index on a source's
 * Source table. It also handles the marker index on the Version table that records which index
 * version is there. The list builders only produce IndexStatement values; run_index_statements and
 * drop_indexes_checked run them over one connection through run_on, which tries each text, then
 * its fallback, and keeps in a RunOutcome what failed. add_index and remove_index wrap these for
 * the window: they check that a source is set, ask the user, and report success or the error.
 * add_index needs the order drop list, create list, then marker.
 */
#include "export_esg/gui_export_esg/index_maintenance.h"

#include "export_esg/db_config.h"
#include "export_esg/export_worker.h"
#include "export_esg/task.h"
#include "tarvodbc/catalogue.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/odbc_errors.h"
#include "tarvodbc/statement.h"
#include "utils1/errors/error_text.h"
#include "utils1/widgets/user_prompts.h"
#include "utils1/widgets/wait_cursor_guard.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace export_esg {

namespace {

// Only the ODBC string and the database name count here; a source that has a server alone is not
// taken as set.
bool has_database(const DbConfig& db) {
    return !db.odbc_string.empty() || !db.database.empty();
}

// Changing an index can take minutes on a large table, so nothing runs without a source and a yes.
bool configured_and_confirmed(QWidget* parent, const QString& action, const DbConfig& db,
                              const QString& question) {
    // For an unset source the warning takes the place of the question, so nothing is asked and
    // nothing runs.
    if (!has_database(db)) {
        utils::warning_box(parent, action,
                           QCoreApplication::translate("export_esg", "Database not configured"));
        return false;
    }
    return utils::confirm(parent, action, question);
}

// Example: version 1 gives "DROP INDEX idx_for_export on Source" and version 2 gives "DROP INDEX
// idx_for_export_2 on Source"; run_on recognises drops on Source by this lower-case " on Source"
// ending.
std::string drop_on_source(int version) {
    return "DROP INDEX " + index_name(version) + " on Source";
}

// What a run of a list left to know: the last failure that was allowed, and whether a text on the
// table Source succeeded.
struct RunOutcome {
    // Overwritten by each failing text, fallbacks included, so after a list it holds the most
    // recent failure.
    std::optional<std::string> last_error;
    // Copied from last_error when a text ending in " on Source" fails with its fallback too;
    // drop_indexes_checked reports it in preference to last_error.
    std::optional<std::string> last_source_error;
    // Set as soon as any text ending in " on Source" succeeds, directly or through its fallback.
    bool dropped_on_source = false;
};

// Prepares, executes and closes one text. An ODBC error is kept in outcome and the statement is
// closed all the same, so the same statement can take the next text. Only tarvodbc::TarvOdbcError
// is caught here; any other exception passes through.
bool execute(tarvodbc::Statement& statement, const std::string& text, RunOutcome& outcome) {
    try {
        statement.prepare(text);
        statement.execute();
        statement.close();
        return true;
    } catch (const tarvodbc::TarvOdbcError& error) {
        outcome.last_error = error.message();
        statement.close();
        return false;
    }
}

// The fallback runs only after the text failed and only when one is given, and failure_allowed is
// judged on the combined result. A text that may not fail throws a LibraryError with the last
// message, so the texts after it never run.
void run_on(tarvodbc::Statement& statement, const std::vector<IndexStatement>& statements,
            RunOutcome& outcome) {
    for (const IndexStatement& text : statements) {
        bool done = execute(statement, text.text, outcome);
        if (!done && !text.fallback.empty())
            done = execute(statement, text.fallback, outcome);
        // Only the text is checked for the ending, not the fallback, so a success of the plain
        // "DROP INDEX name" fallback still counts as a drop on Source.
        if (text.text.ends_with(" on Source")) {
            if (done)
                outcome.dropped_on_source = true;
            else
                outcome.last_source_error = outcome.last_error;
        }
        if (!done && !text.failure_allowed)
            throw tarvodbc::LibraryError(*outcome.last_error);
    }
}

// Connects to the first candidate of the source that answers, hands work the connection and one
// statement, then retires the statement before the connection is disconnected and retired; the
// wait cursor is shown for the whole run.
template <typename Work> void with_statement(const DbConfig& db, Work work) {
    utils::WaitCursorGuard wait;
    auto connection = tarvodbc::Connection::create();
    connect_first(*connection, db.conn_str());
    auto statement = tarvodbc::Statement::create(connection);
    work(*connection, *statement);
    statement->retire();
    connection->disconnect();
    connection->retire();
}

// Byte-wise ASCII lower case; the cast to unsigned char keeps std::tolower defined for bytes above
// 127.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The indexes of every version still on Source, or nothing when the driver has no catalogue to ask.
// Databases fold unquoted names differently (PostgreSQL to lower case): every spelling is asked.
std::optional<std::vector<std::string>> remaining_indexes(tarvodbc::Connection& connection, int current) {
    // Names are folded to lower case on both sides, so idx_for_export_2 matches IDX_FOR_EXPORT_2
    // from a driver that reports upper case.
    std::set<std::string> found;
    bool answered = false;
    for (const char* table : {"Source", "source", "SOURCE"}) {
        try {
            for (const std::string& name : tarvodbc::index_names(connection, table))
                found.insert(lower(name));
            // One spelling the catalogue answers is enough, and an answer with no names still
            // counts, so an empty result then means no index is left.
            answered = true;
        } catch (const tarvodbc::TarvOdbcError&) {
        }
    }
    if (!answered)
        return std::nullopt;
    std::vector<std::string> remaining;
    // Versions are checked from 1 up to current, so the first name in the result is the oldest one
    // still there; for current 0 the result is empty.
    for (int version = 1; version <= current; ++version)
        if (found.count(lower(index_name(version))) > 0)
            remaining.push_back(index_name(version));
    return remaining;
}

// True when the list ran; a failure has been shown to the user.
template <typename Run> bool run_with_report(QWidget* parent, const QString& action, Run run) {
    // Any exception, not only an ODBC one, becomes an error box, and the success box is then
    // skipped.
    try {
        run();
    } catch (...) {
        utils::error_box(parent, action,
                         utils::error_detail(std::current_exception(), utils::ErrorDetailForm::MessageBox));
        return false;
    }
    utils::UserPrompts::message_box(parent, {QMessageBox::Information, action,
                                             QCoreApplication::translate("export_esg", "Success!"),
                                             QMessageBox::Ok, QMessageBox::Ok});
    return true;
}

} // namespace

// A source with an ODBC string, a server or a database gets version 2; one with none of them gets
// 0, which makes the create list empty.
int index_version(const DbConfig& db) {
    return !db.odbc_string.empty() || !db.server.empty() || !db.database.empty() ? 2 : 0;
}

// Version 1 keeps the plain name and later versions get a suffix: 1 gives idx_for_export, 2 gives
// idx_for_export_2; 0 and below also give the plain name.
std::string index_name(int version) {
    std::string name = "idx_for_export";
    if (version > 1)
        name += "_" + std::to_string(version);
    return name;
}

// Every text may fail, since any version may be absent, and each drop on Source carries a plain
// "DROP INDEX name" as fallback. Traced for version 2: a drop of idx_for_export on Source and one
// of idx_for_export_2 on Source, each followed by a drop of the idx_for_export_2 marker on
// Version; version 0 gives an empty list.
std::vector<IndexStatement> index_drop_list(const DbConfig& db) {
    const int current = index_version(db);
    std::vector<IndexStatement> list;
    for (int version = 1; version <= current; ++version) {
        list.push_back({drop_on_source(version), true, "DROP INDEX " + index_name(version)});
        list.push_back({"DROP INDEX " + index_name(current) + " ON [Version]", true});
    }
    return list;
}

std::vector<IndexStatement> index_create_list(const DbConfig& db) {
    const int current = index_version(db);
    if (current == 0)
        return {};
    // The create text comes first and is the only one that may not fail: when it fails, the list
    // stops there and the older indexes stay.
    std::vector<IndexStatement> list;
    // SQL Server keeps the exported columns beside the key, so the export reads the index alone.
    if (db.kind() == DbConfig::Kind::SqlServer)
        list.push_back(
            {"CREATE NONCLUSTERED INDEX " + index_name(current) +
                 " ON [Source] ([DateTime]) INCLUDE "
                 "([DecSecond],[Serial Time],[ID],[T],[Northing],[Easting],[Depth],[Velocity],[Error],"
                 "[Ns],[Nu],[uMag],[Nt],[tMag],[MomentMagnitude],[SeiMoment],[Energy],[EsEp],"
                 "[SourceRo],[StaticStressDrop],[ApparentStress],[DynamicStressDrop],[PeakVelPa],"
                 "[PeakAccP],[Comments],[LocalMagnitude],[Mod Time],[TrgID])",
             false});
    else
        list.push_back({"CREATE INDEX " + index_name(current) + " on Source ([DateTime],[Mod Time])", false,
                        "CREATE INDEX " + index_name(current) + " ON Source (\"DateTime\", \"Mod Time\")"});
    // Only versions below current are dropped here, so the index just built is kept.
    for (int version = 1; version < current; ++version) {
        list.push_back({drop_on_source(version), true, "DROP INDEX " + index_name(version)});
        list.push_back({"DROP INDEX " + index_name(current) + " ON [Version]", true});
    }
    return list;
}

// Allowed to fail, so a marker that already exists does not turn a successful add into an error.
IndexStatement index_marker(const DbConfig& db) {
    const std::string name = index_name(index_version(db));
    return {"CREATE INDEX " + name + " ON [Version] ([Version])", true};
}

// All texts share one connection and statement; the RunOutcome is dropped afterwards, so only a
// thrown failure reaches the caller.
void run_index_statements(const DbConfig& db, const std::vector<IndexStatement>& statements) {
    with_statement(db, [&](tarvodbc::Connection&, tarvodbc::Statement& statement) {
        RunOutcome outcome;
        run_on(statement, statements, outcome);
    });
}

// Every text of the drop list may fail, so the list throws only on other errors; the verdict comes
// from the catalogue afterwards.
void drop_indexes_checked(const DbConfig& db) {
    with_statement(db, [&](tarvodbc::Connection& connection, tarvodbc::Statement& statement) {
        RunOutcome outcome;
        run_on(statement, index_drop_list(db), outcome);
        // A failure on Source explains a remaining index better than one on Version, so it is
        // reported in preference.
        const std::optional<std::string>& error =
            outcome.last_source_error ? outcome.last_source_error : outcome.last_error;
        const std::string detail = error ? "\n" + *error : std::string();
        const auto remaining = remaining_indexes(connection, index_version(db));
        if (remaining && !remaining->empty())
            throw tarvodbc::LibraryError("The index " + remaining->front() + " is still on Source." + detail);
        // Without a catalogue answer, success rests on run_on alone: at least one drop on Source
        // must have worked.
        if (!remaining && !outcome.dropped_on_source)
            throw tarvodbc::LibraryError("No index " + index_name(index_version(db)) +
                                         " could be removed from Source." + detail);
    });
}

void add_index(QWidget* parent, ExportEsg_Worker& worker, const Task& task, const DbConfig& db) {
    const QString action = QCoreApplication::translate("export_esg", "Add Index");
    if (!configured_and_confirmed(
            parent, action, db,
            QCoreApplication::translate(
                "export_esg",
                "Add Index to the database?\nThis will speed up the export queries.\n\nNote: It could "
                "take a minute to finish the process.\n\nNote: You will see an error message if the "
                "index already exists.")))
        return;
    // Whatever version is there goes first, so the add always builds the index afresh.
    try {
        // Only ODBC errors are ignored here; any other exception leaves add_index, and
        // maintain_index shows it.
        run_index_statements(db, index_drop_list(db));
    } catch (const tarvodbc::TarvOdbcError&) {
    }
    // A failed create is shown by run_with_report and ends the add, so the worker's error and the
    // marker stay as they were.
    if (!run_with_report(parent, action, [&] { run_index_statements(db, index_create_list(db)); }))
        return;
    // The slow-query error an export recorded is answered by the new index.
    worker.clear_general_error(task, 0);
    // The marker comes after the success box, and its ODBC failure is ignored.
    try {
        run_index_statements(db, {index_marker(db)});
    } catch (const tarvodbc::TarvOdbcError&) {
    }
}

void remove_index(QWidget* parent, const DbConfig& db) {
    const QString action = QCoreApplication::translate("export_esg", "Remove Index");
    if (!configured_and_confirmed(
            parent, action, db,
            QCoreApplication::translate(
                "export_esg",
                "Remove Index from the database?\nThis will slow down the export queries.\n\nNote: It "
                "could take a minute to finish the process.\n\nNote: You will see an error message if "
                "the index does not exist.")))
        return;
    // The boxes are all the caller gets; nothing is returned.
    run_with_report(parent, action, [&] { drop_indexes_checked(db); });
}

} // namespace export_esg
