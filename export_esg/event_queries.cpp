#include "export_esg/event_queries.h"

#include "export_esg/sqlite_source.h"

#include "export_esg/export_config.h"
#include "export_esg/task.h"
#include "tarvodbc/cancel_switch.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/odbc_errors.h"
#include "tarvodbc/statement.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace export_esg {

namespace {

// The driver manager's words for a driver that is missing. Windows says IM002; unixODBC says IM002
// for a name it has never heard of, and for a registered (or named) driver whose library is not on
// disk a 01000 record "Can't open lib ... : file not found", which is how a SQL Server source looks
// on a machine without the driver. Other 01000 warnings (a library that does not load) are not this.
bool says_driver_missing(const QString& message) {
    static const QRegularExpression cannot_open_lib(QStringLiteral(
        R"(01000:-?\d+:\[unixODBC\]\[Driver Manager\]Can't open lib '[^\n]*' : file not found)"));
    return message.contains(QStringLiteral("IM002")) || cannot_open_lib.match(message).hasMatch();
}

} // namespace

QString build_query(const QString& query_template, const QString& where_clause) {
    QString query = query_template;
    query.replace(QStringLiteral("%WHERECLAUSE%"), where_clause);
    const QString tensor_placeholder = QStringLiteral("%WHERECLAUSE_SEISMICMOMENTTENSOR%");
    if (query.contains(tensor_placeholder)) {
        QString tensor_clause = where_clause;
        tensor_clause.replace(QStringLiteral("DateTime"), QStringLiteral("Date_Time"));
        query.replace(tensor_placeholder, tensor_clause);
    }
    return query;
}

bool comments_needs_cast(const DbConfig& source) {
    if (!source.odbc_string.empty()) {
        std::shared_ptr<tarvodbc::Connection> connection;
        try {
            connection = tarvodbc::Connection::create();
            connect_first(*connection, source.conn_str());
            auto statement = tarvodbc::Statement::create(connection);
            statement->prepare(comments_probe_query);
            statement->execute();
            statement->reset();
            statement->retire();
            connection->disconnect();
            connection->retire();
            return true;
        } catch (const tarvodbc::CallStalled&) {
            throw; // a silent server is the run's failure, not an answer about the column
        } catch (const tarvodbc::CallCancelled&) {
            throw;
        } catch (const tarvodbc::TarvOdbcError&) {
            // The driver cannot convert: plain Comments it is. The connection cleans up on its own.
            return false;
        }
    }
    return !source.server.empty() || !source.database.empty();
}

QString set_comments_column(const QString& query, const DbConfig& source) {
    QString result = query;
    result.replace(QStringLiteral("%COMMENTS_COLUMN%"), comments_needs_cast(source)
                                                            ? QString::fromLatin1(comments_cast_column)
                                                            : QStringLiteral("Comments"));
    return result;
}

QString odbc_error_hint(const Task& task, ExportKind kind, const QString& message) {
    const DbConfig& source = get_config_for_trigger(task, kind);
    if (message.contains(QStringLiteral("HY000:-1811")) || message.contains(QStringLiteral("HY024:-1023"))) {
        QString file;
        QString last;
        try {
            if (source.is_configured())
                last = QString::fromStdString(source.conn_str().back().connection_string);
        } catch (const std::exception&) {
            // A hint must never hide the error it explains.
        }
        {
            const qsizetype at = last.indexOf(QStringLiteral("Dbq="));
            if (at >= 0) {
                const qsizetype start = at + 4;
                if (last.mid(start, 1) == QStringLiteral("{")) {
                    // A braced value runs to the brace that is not doubled.
                    for (qsizetype i = start + 1; i < last.size(); ++i) {
                        if (last[i] == QLatin1Char('}')) {
                            if (i + 1 < last.size() && last[i + 1] == QLatin1Char('}')) {
                                file += QLatin1Char('}');
                                ++i;
                                continue;
                            }
                            break;
                        }
                        file += last[i];
                    }
                } else {
                    const qsizetype end = last.indexOf(QLatin1Char(';'), start);
                    file = last.mid(start, end < 0 ? -1 : end - start);
                }
            }
        }
        if (!file.isEmpty())
            return message + QCoreApplication::translate(
                                 "export_esg", "\nPlease check if the database file %1 is in the folder.")
                                 .arg(file);
        return message + QCoreApplication::translate("export_esg",
                                                     "\nPlease check if the database file is in the folder.");
    }
    if (says_driver_missing(message) && source.odbc_string.empty() && !source.server.empty())
        return message +
               QCoreApplication::translate(
                   "export_esg", "\nNOTE: this error can occur when the required ODBC drivers for SQL are "
                                 "not available. Please "
                                 "ensure that the latest drivers (x64 version) are installed from ") +
               QStringLiteral(
                   "https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server");
    return message + sqlite_len_hint(message);
}

} // namespace export_esg
