#pragma once

#include <QString>

#include <string>

namespace export_esg {

// The extension that gives SQLite the LEN() function of the event queries, as installed with the
// program.
std::string sqlite_len_extension_path();

// The connection string for an ESG database in a SQLite file: the installed SQLite3 ODBC driver, the
// streaming mode (rows are read as they are fetched, so memory stays flat) and the LEN() extension.
// Throws the program's error when no SQLite3 driver is installed or the extension is missing.
std::string sqlite_file_connection_string(const std::string& database_file);

// For an error that says SQLite lacks LEN(): what to add or which menu entry to use; empty otherwise.
QString sqlite_len_hint(const QString& message);

} // namespace export_esg
