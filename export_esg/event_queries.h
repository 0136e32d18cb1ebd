#pragma once

#include "export_esg/db_config.h"
#include "export_esg/export_kind.h"

#include <QString>

namespace export_esg {

class Task;

extern const char* const event_query_template;
extern const char* const check_query_template;

inline constexpr const char* comments_cast_column = "{ fn CONVERT (Comments, SQL_VARCHAR) } AS CommentsCast";
inline constexpr const char* comments_probe_query =
    "SELECT TOP 1 { fn CONVERT (Comments, SQL_VARCHAR) } AS CommentsCast FROM Source;";

// Fills "%WHERECLAUSE%", and "%WHERECLAUSE_SEISMICMOMENTTENSOR%" with the clause for the tensor
// table, whose date column is Date_Time.
QString build_query(const QString& query_template, const QString& where_clause);

// Whether the Comments column must be converted to plain text. An ODBC-string source is asked
// with a probe query (any ODBC failure means no); a SQL Server or Access source always needs it.
bool comments_needs_cast(const DbConfig& source);
QString set_comments_column(const QString& query, const DbConfig& source);

// The ODBC error text with a hint for the errors users meet most: a missing Access file and a
// missing SQL Server driver.
QString odbc_error_hint(const Task& task, ExportKind kind, const QString& message);

} // namespace export_esg
