#pragma once

#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace export_esg {

class DbConfig;
class ExportEsg_Worker;
class Task;

// One text of an index statement list; a failure-allowed text may fail without ending the list.
// Where the text fails, the fallback (the same in standard SQL, for drivers that refuse the dialect
// of the text) is tried before the failure counts.
struct IndexStatement {
    std::string text;
    bool failure_allowed;
    std::string fallback = {};

    bool operator==(const IndexStatement&) const = default;
};

// The index version the program installs on a configured source, 0 when the source is not set.
int index_version(const DbConfig& db);
std::string index_name(int version);

// Removes the index of every version and the marker of the current one.
std::vector<IndexStatement> index_drop_list(const DbConfig& db);
// Builds the current index and removes what older versions left.
std::vector<IndexStatement> index_create_list(const DbConfig& db);
// Records on the Version table which index version the database has.
IndexStatement index_marker(const DbConfig& db);

// Runs the texts in order over one connection and statement; a failure of a failure-allowed text
// is skipped, any other failure ends the list and is thrown.
void run_index_statements(const DbConfig& db, const std::vector<IndexStatement>& statements);
// Runs the drop list, then asks the driver's catalogue which of the indexes are still on Source and
// throws, naming one and the last ODBC error, unless none is. A driver without that catalogue counts
// as done when a drop on Source succeeded.
void drop_indexes_checked(const DbConfig& db);

// The two commands of the window's "Advanced" menu; they ask first and report what happened.
// add_index also forgets the task's slow-query error once the index is there.
void add_index(QWidget* parent, ExportEsg_Worker& worker, const Task& task, const DbConfig& db);
void remove_index(QWidget* parent, const DbConfig& db);

} // namespace export_esg
