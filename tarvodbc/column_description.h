#pragma once

#include <sql.h>

#include <string>

namespace tarvodbc {

// One result column as the driver describes it.
struct ColumnDescription {
    std::string name;
    SQLSMALLINT data_type = 0;
    SQLULEN column_size = 0;
    SQLSMALLINT decimal_digits = 0;
    bool nullable = false;
    bool is_unsigned = false;

    bool operator==(const ColumnDescription&) const = default;
};

} // namespace tarvodbc
