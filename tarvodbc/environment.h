#pragma once

#include <sql.h>

#include <string>
#include <vector>

namespace tarvodbc {

class Connection;

// The process has one ODBC environment, started at start-up and ended at shutdown.
void start_environment();
// Every connection must have been retired by now; a live one is reported as a bug.
void end_environment();
bool environment_active();

struct DriverInfo {
    std::string description;
    std::vector<std::string> attributes; // "Keyword=value", as the driver manager lists them
};

std::vector<DriverInfo> list_drivers();

namespace detail {
// Used by Connection only: registration happens under the environment lock.
SQLHENV environment_handle_locked();
void register_connection(Connection* connection, SQLHDBC* out_handle);
bool unregister_connection(Connection* connection);
} // namespace detail

} // namespace tarvodbc
