#include "tests/support/odbc_test_registration.h"

#include "test_paths.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

void register_test_drivers(const std::filesystem::path& folder) {
    std::ofstream ini(folder / "odbcinst.ini");
    ini << "[ODBC]\nTrace=No\n\n";
    ini << "[" << sqlite_driver_name
        << "]\nDescription=SQLite3 ODBC Driver\nDriver=" << test_paths::sqlite3_odbc_driver << "\n\n";
    ini << "[" << fault_driver_name
        << "]\nDescription=Fault injection driver\nDriver=" << test_paths::fault_driver << "\n\n";
    // The driver manager keeps values below 1000 characters, so several make the list long.
    ini << "[" << long_attributes_driver_name << "]\nDriver=" << test_paths::fault_driver << "\n";
    for (int note = 1; note <= long_attribute_count; ++note)
        ini << "Notes" << note << "=" << long_attribute_value(note) << "\n";
    ini << "\n";
    // Stands in for a SQL Server driver: it checks the login against KAVEL_FAULT_SETTINGS.
    ini << "[" << sql_server_stand_in_name << "]\nDriver=" << test_paths::fault_driver << "\n\n";
    ini << "[" << sql_server_legacy_stand_in_name << "]\nDriver=" << test_paths::fault_driver << "\n\n";
    ini << "[" << postgres_driver_name << "]\nDriver=" << test_paths::postgres_odbc_driver << "\n\n";
    ini << "[" << fault_pk_driver_name << "]\nDriver=" << test_paths::fault_pk_driver << "\n\n";
    ini.close();
    // A prompting connect without a dialog falls back to this data source; the faults behind it come
    // from KAVEL_FAULT_SETTINGS, as the driver manager reads a data source only once per process.
    std::ofstream(folder / "odbc.ini") << "[DEFAULT]\nDriver=" << fault_driver_name << "\n";
    if (!ini)
        throw std::runtime_error("Could not write the test driver registration");
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
}

std::string fault_connection_string(const std::string& keywords) {
    return std::string("Driver={") + fault_driver_name + "};" + keywords;
}

std::string long_attribute_value(int note) {
    std::string value;
    for (int i = 0; i < 60; ++i)
        value += std::to_string(note) + "123456789";
    return value;
}
