#pragma once

#include <filesystem>
#include <string>

// Points the driver manager at a driver registration of our own, so that no test depends on what
// the machine has registered. Must run before the first ODBC call of the process.
void register_test_drivers(const std::filesystem::path& folder);

// The fault driver registered under one of the SQL Server driver names the program knows.
inline constexpr const char* sql_server_stand_in_name = "ODBC Driver 18 for SQL Server";
// The same under the name of an outdated SQL Server driver (version 11).
inline constexpr const char* sql_server_legacy_stand_in_name = "SQL Server Native Client 11.0";

// Names under which the drivers are registered.
inline constexpr const char* sqlite_driver_name = "SQLite3";
inline constexpr const char* postgres_driver_name = "PostgreSQL Unicode";
inline constexpr const char* fault_driver_name = "KavelFault";
// The same driver exporting SQLPrimaryKeysW, which the driver manager takes as support for it.
inline constexpr const char* fault_pk_driver_name = "KavelFaultPK";
// A second registration of the fault driver whose attribute list is longer than 1024 characters.
inline constexpr const char* long_attributes_driver_name = "KavelFault Long Attributes";

// Its attributes "NotesN=" + long_attribute_value(N), N from 1 to long_attribute_count.
inline constexpr int long_attribute_count = 3;
std::string long_attribute_value(int note);

// Connection string of the fault driver with extra keywords.
std::string fault_connection_string(const std::string& keywords = {});
