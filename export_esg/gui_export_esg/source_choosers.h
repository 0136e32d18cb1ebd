#pragma once

#include <QString>

#include <memory>
#include <string>

class QWidget;

namespace tarvodbc {
class BoundColumn;
class Statement;
} // namespace tarvodbc

namespace export_esg {

class DbConfig;

// The ways the main window sets a task's database source. Each works on a fresh source, tests it,
// and replaces db only when the test passed or the user chose to keep the source anyway; true
// when db was replaced. display_name names the source in titles ("Primary DB", "Archive DB").
bool chooseAccessSource(QWidget* parent, const QString& display_name, DbConfig& db);
// An ESG database in a SQLite file, read through the SQLite3 ODBC driver with the program's LEN().
bool chooseSqliteSource(QWidget* parent, const QString& display_name, DbConfig& db);
bool chooseSqlServerSource(QWidget* parent, const QString& display_name, DbConfig& db);
bool chooseOdbcSource(QWidget* parent, const QString& display_name, DbConfig& db);
bool chooseConnectionString(QWidget* parent, const QString& display_name, DbConfig& db);

// Connects, counts the events and tells the user how many there are; throws when the source
// cannot be read.
void sql_test_db(QWidget* parent, const DbConfig& db);

// Runs a query whose result has a single column and binds that column as its first; the user is
// told wrong_columns when the result has another number of columns.
std::shared_ptr<tarvodbc::BoundColumn>
execute_single_column(tarvodbc::Statement& statement, const std::string& query, const QString& wrong_columns);

} // namespace export_esg
