#pragma once

#include "export_esg/db_config.h"
#include "export_esg/export_kind.h"

#include <QDate>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace export_esg {

class Task;

// What one export kind of one task runs: the file it writes, the final queries and the connection
// strings to try.
struct ExportConfig {
    std::string file_name;
    std::string event_query;
    std::string check_query;
    std::vector<ConnCandidate> connection_strings;
};

// The primary source, or for Archive the archive source unless archive events come from the primary.
const DbConfig& get_config_for_trigger(const Task& task, int kind);

// Empty when the kind's source is not configured. today is the local date the windows are built on.
std::optional<ExportConfig> make_export_config(int kind, const Task& task,
                                               const QDate& today = QDate::currentDate());

// Dates in SQL: plain year, two-digit month and day.
QString date_text(const QDate& date);
QDate month_start_weeks_ago(const QDate& today, int weeks);
QDate clamp_to_start(const QDate& date, const QDate& start);

} // namespace export_esg
