#include "export_esg/gui_export_esg/index_maintenance.h"

#include "export_esg/db_config.h"
#include "export_esg/export_worker.h"
#include "export_esg/task.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/odbc_errors.h"
#include "tarvodbc/statement.h"
#include "utils1/errors/error_text.h"
#include "utils1/widgets/user_prompts.h"
#include "utils1/widgets/wait_cursor_guard.h"

#include <QCoreApplication>

namespace export_esg {

namespace {

bool has_database(const DbConfig& db) {
    return !db.odbc_string.empty() || !db.database.empty();
}

// Changing an index can take minutes on a large table, so nothing runs without a source and a yes.
bool configured_and_confirmed(QWidget* parent, const QString& action, const DbConfig& db,
                              const QString& question) {
    if (!has_database(db)) {
        utils::warning_box(parent, action,
                           QCoreApplication::translate("export_esg", "Database not configured"));
        return false;
    }
    return utils::confirm(parent, action, question);
}

// True when the list ran; a failure has been shown to the user.
bool run_with_report(QWidget* parent, const QString& action, const DbConfig& db,
                     const std::vector<IndexStatement>& statements) {
    try {
        run_index_statements(db, statements);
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

int index_version(const DbConfig& db) {
    return !db.odbc_string.empty() || !db.server.empty() || !db.database.empty() ? 2 : 0;
}

std::string index_name(int version) {
    std::string name = "idx_for_export";
    if (version > 1)
        name += "_" + std::to_string(version);
    return name;
}

std::vector<IndexStatement> index_drop_list(const DbConfig& db) {
    const int current = index_version(db);
    std::vector<IndexStatement> list;
    for (int version = 1; version <= current; ++version) {
        list.push_back({"DROP INDEX " + index_name(version) + " on Source", true});
        list.push_back({"DROP INDEX " + index_name(current) + " ON [Version]", true});
    }
    return list;
}

std::vector<IndexStatement> index_create_list(const DbConfig& db) {
    const int current = index_version(db);
    if (current == 0)
        return {};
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
        list.push_back({"CREATE INDEX " + index_name(current) + " on Source ([DateTime],[Mod Time])", false});
    for (int version = 1; version < current; ++version) {
        list.push_back({"DROP INDEX " + index_name(version) + " on Source", true});
        list.push_back({"DROP INDEX " + index_name(current) + " ON [Version]", true});
    }
    return list;
}

IndexStatement index_marker(const DbConfig& db) {
    const std::string name = index_name(index_version(db));
    return {"CREATE INDEX " + name + " ON [Version] ([Version])", true};
}

void run_index_statements(const DbConfig& db, const std::vector<IndexStatement>& statements) {
    utils::WaitCursorGuard wait;
    auto connection = tarvodbc::Connection::create();
    connect_first(*connection, db.conn_str());
    auto statement = tarvodbc::Statement::create(connection);
    for (const IndexStatement& text : statements) {
        try {
            statement->prepare(text.text);
            statement->execute();
        } catch (const tarvodbc::TarvOdbcError&) {
            statement->close();
            if (!text.failure_allowed)
                throw;
            continue;
        }
        statement->close();
    }
    statement->retire();
    connection->disconnect();
    connection->retire();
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
        run_index_statements(db, index_drop_list(db));
    } catch (const tarvodbc::TarvOdbcError&) {
    }
    if (!run_with_report(parent, action, db, index_create_list(db)))
        return;
    // The slow-query error an export recorded is answered by the new index.
    worker.clear_general_error(task, 0);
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
    run_with_report(parent, action, db, index_drop_list(db));
}

} // namespace export_esg
