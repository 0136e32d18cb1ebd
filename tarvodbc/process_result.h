#pragma once

#include "tarvodbc/odbc_errors.h"

#include <sql.h>

#include <string>

namespace tarvodbc {

// The one check after every ODBC call on a handle: returns for success (with or without
// information), throws the matching error otherwise.
void TARVODBC_process_result(SQLRETURN rc, std::string context, SQLSMALLINT handle_type, SQLHANDLE handle);

// The same for calls whose diagnostics cannot be read; only SQL_SUCCESS returns.
void TARVODBC_process_result_code(SQLRETURN rc, const std::string& context);

DriverDiagnostics read_diagnostics(const std::string& context, SQLSMALLINT handle_type, SQLHANDLE handle);

} // namespace tarvodbc
