#pragma once

#include "tarvodbc/connection.h"

#include <string>
#include <vector>

namespace tarvodbc {

// The names of the indexes on a table as the driver's catalogue lists them (SQLStatistics), in the
// case the driver gives. Throws the ODBC layer's errors: DriverError_Unsupported where the driver has
// no such catalogue.
std::vector<std::string> index_names(Connection& connection, const std::string& table);

} // namespace tarvodbc
