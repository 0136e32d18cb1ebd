/*
 * Turns ODBC return codes into this library's exceptions and collects driver diagnostic records.
 * TARVODBC_process_result reads the handle's diagnostics for SQL_ERROR and for unexpected codes.
 * TARVODBC_process_result_code serves calls whose diagnostics cannot be read, SQLGetDiagRecA among
 * them. read_diagnostics walks record numbers from 1 until SQL_NO_DATA, growing the message buffer
 * and re-reading the same record when the driver reports a longer text.
 */
#include "tarvodbc/process_result.h"

#include "tarvodbc/guarded_buffers.h"

#include <sqlext.h>

namespace tarvodbc {

void TARVODBC_process_result(SQLRETURN rc, std::string context, SQLSMALLINT handle_type, SQLHANDLE handle) {
    switch (rc) {
    case SQL_SUCCESS:
    case SQL_SUCCESS_WITH_INFO:
        return;
    case SQL_STILL_EXECUTING:
        throw LibraryBug(context + " -- Did not expect to see SQL_STILL_EXECUTING");
    case SQL_NO_DATA:
        throw LibraryBug(context + " -- Did not catch SQL_NO_DATA");
    case SQL_INVALID_HANDLE:
        throw LibraryBug(context + " -- Invalid Handle");
    case SQL_ERROR: {
        DriverDiagnostics diagnostics = read_diagnostics(context, handle_type, handle);
        // A lone IM001 record becomes its own type, so callers can catch an unimplemented function
        // apart from other errors.
        if (diagnostics.records.size() == 1 && diagnostics.records[0].state == "IM001")
            throw DriverError_Unsupported(rc, std::move(diagnostics));
        throw DriverError(rc, std::move(diagnostics));
    }
    // Any other code, one the call should never return, is reported as a driver bug, still with
    // the handle's diagnostics.
    default:
        throw DriverBug(rc, read_diagnostics(context, handle_type, handle));
    }
}

void TARVODBC_process_result_code(SQLRETURN rc, const std::string& context) {
    switch (rc) {
    case SQL_SUCCESS:
        return;
    case SQL_SUCCESS_WITH_INFO:
        throw LibraryBug(context + " -- SQL_SUCCESS_WITH_INFO (but cannot retrieve more info)");
    case SQL_NO_DATA:
        throw LibraryBug(context + " -- Programmer error: Did not catch SQL_NO_DATA");
    case SQL_INVALID_HANDLE:
        throw LibraryBug(context + " -- Invalid Handle");
    case SQL_ERROR:
        throw LibraryError(context + " -- SQL_ERROR (cannot retrieve more info)");
    default:
        throw LibraryBug(context + " -- Unknown error");
    }
}

DriverDiagnostics read_diagnostics(const std::string& context, SQLSMALLINT handle_type, SQLHANDLE handle) {
    DriverDiagnostics result;
    result.context = context;
    GuardedNarrowText message(513);
    // Room for the five-character SQLSTATE and its terminator.
    GuardedNarrowText state(7);
    GuardedValue<SQLSMALLINT> text_length;
    GuardedValue<SQLINTEGER> native_error;
    SQLSMALLINT record_number = 1;
    for (;;) {
        const SQLRETURN rc =
            SQLGetDiagRecA(handle_type, handle, record_number, state.data(), native_error.ptr(),
                           message.data(), message.declared_length(), text_length.ptr());
        // The guards are checked before the return code, so an overrun is caught even on
        // SQL_NO_DATA or a failure.
        message.check_guard();
        text_length.check_guard();
        state.check_guard();
        native_error.check_guard();
        if (rc == SQL_NO_DATA)
            return result;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            // This throws for every code reaching it; the LibraryBug after it only covers a return
            // that should not happen.
            TARVODBC_process_result_code(rc, "SQLGetDiagRecA");
            throw LibraryBug("Expected TARVODBC_process_result_code to throw");
        }
        if (state.capacity() < 7)
            state.resize(7);
        const SQLSMALLINT length = text_length.value();
        const bool is_null = check_reported_length(length);
        // When the reported length does not fit, the message buffer is grown and the same record
        // is fetched again with all buffers re-armed. Truncation must have come with
        // SQL_SUCCESS_WITH_INFO.
        if (!is_null && capacity_for_length(length) > message.capacity()) {
            message.resize(capacity_for_length(length));
            if (rc != SQL_SUCCESS_WITH_INFO)
                throw LibraryBug("Expected SQL_SUCCESS_WITH_INFO");
            text_length.rearm();
            native_error.rearm();
            state.rearm();
            continue;
        }
        // Only SQL_SUCCESS passes here. A SQL_SUCCESS_WITH_INFO whose text did fit throws
        // LibraryBug from TARVODBC_process_result_code.
        TARVODBC_process_result_code(rc, "SQLGetDiagRecA");
        message.set_wanted(is_null);
        state.set_wanted(false);
        result.records.push_back({state.read_string(), native_error.value(), message.read_string()});
        // All four buffers are re-armed before the next record, so each read starts with fresh
        // guards and cleared flags.
        message.rearm();
        state.rearm();
        text_length.rearm();
        native_error.rearm();
        ++record_number;
    }
}

} // namespace tarvodbc
