#pragma once

#include <filesystem>
#include <string>

// An ESG-schema SQLite database made by the project's generator.
std::filesystem::path make_sample_database(const std::filesystem::path& folder, int events, int seed = 1,
                                           const std::string& end_date = "2024-03-15");

// Connection string for the SQLite3 ODBC driver, with the extension the event query needs.
std::string sqlite_connection_string(const std::filesystem::path& database);
