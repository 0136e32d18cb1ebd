#pragma once

#include <sql.h>

#include <functional>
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

struct DataSourceInfo {
    std::string name;
    std::string driver; // what the driver manager reports as the source's description: its driver
};

// The user data sources, then the system ones, as the driver manager lists them.
std::vector<DataSourceInfo> list_data_sources();

namespace detail {
// Used by Connection only. The whole creation runs under the environment lock, so that ending the
// environment on another thread never sees a half-made connection: make allocates and prepares the
// handle against the environment's, and only a connection it finished is registered.
void create_connection(Connection* connection, const std::function<void(SQLHENV)>& make);
bool unregister_connection(Connection* connection);
} // namespace detail

} // namespace tarvodbc
