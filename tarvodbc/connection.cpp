#include "connection.h"

#include "environment.h"
#include "platform.h"
#include "process_result.h"

#include <sqlext.h>

#include <boost/numeric/conversion/cast.hpp>
#include <utf8cpp/utf8.h>

#include <iostream>
#include <iterator>

namespace tarvodbc {

namespace {

std::u16string to_utf16(const std::string& text) {
    std::u16string wide;
    utf8::utf8to16(text.begin(), text.end(), std::back_inserter(wide));
    return wide;
}

SQLWCHAR* as_sqlwchar(char16_t* units) {
    return reinterpret_cast<SQLWCHAR*>(units);
}

} // namespace

std::shared_ptr<Connection> Connection::create() {
    std::shared_ptr<Connection> connection(new Connection);
    detail::register_connection(connection.get(), connection->handle_.ptr());
    connection->registered_ = true;
    connection->handle_.check_guard();
    const SQLHDBC handle = connection->handle_.value();
    TARVODBC_process_result(SQLSetConnectAttrW(handle, SQL_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0),
                            "SQLSetConnectAttr(SQL_LOGIN_TIMEOUT)", SQL_HANDLE_DBC, handle);
    TARVODBC_process_result(
        SQLSetConnectAttrW(handle, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0),
        "SQLSetConnectAttr(SQL_ATTR_ACCESS_MODE)", SQL_HANDLE_DBC, handle);

    // Prove before any real work that a driver error is detected and its diagnostics can be read:
    // the driver manager must refuse this call on a handle that is not connected.
    GuardedWideText probe(1);
    GuardedValue<SQLSMALLINT> probe_length;
    bool refused = false;
    try {
        TARVODBC_process_result(SQLGetInfoW(handle, SQL_DATABASE_NAME, probe.data(), 2, probe_length.ptr()),
                                "SQLGetInfoW", SQL_HANDLE_DBC, handle);
    } catch (const DriverError&) {
        refused = true;
    } catch (const TarvOdbcError&) {
        throw LibraryBug("Error reporting test not successful - expected Driver error");
    }
    if (!refused)
        throw LibraryBug("Error reporting test not successful");
    return connection;
}

Connection::~Connection() {
    if (!retired_ && registered_) {
        if (connected_) {
            try {
                TARVODBC_process_result(SQLDisconnect(handle_.value()), "SQLDisconnect", SQL_HANDLE_DBC,
                                        handle_.value());
            } catch (const TarvOdbcError& error) {
                std::cerr << "SERIOUS BUG: exception thrown while disconnecting " << error.message()
                          << std::endl;
            }
            connected_ = false;
        }
        try {
            free_handle();
        } catch (const TarvOdbcError& error) {
            std::cerr << "SERIOUS BUG: exception thrown while freeing connection handle " << error.message()
                      << std::endl;
        }
    }
    if (registered_ && !detail::unregister_connection(this))
        std::cerr << "SERIOUS BUG: Connection not in child list" << std::endl;
}

void Connection::check_not_retired() const {
    if (retired_)
        throw LibraryBug("Should not be retired");
}

SQLHDBC Connection::handle() const {
    check_not_retired();
    return handle_.value();
}

void Connection::connect(const std::string& connection_string) {
    check_not_retired();
    boost::numeric_cast<SQLSMALLINT>(connection_string.size());
    std::u16string wide = to_utf16(connection_string);
    const SQLSMALLINT wide_length = boost::numeric_cast<SQLSMALLINT>(wide.size());
    GuardedValue<SQLSMALLINT> length_out;
    const SQLRETURN rc =
        SQLDriverConnectW(handle_.value(), nullptr, wide.empty() ? nullptr : as_sqlwchar(wide.data()),
                          wide_length, nullptr, 0, length_out.ptr(), SQL_DRIVER_NOPROMPT);
    if (rc == SQL_NO_DATA)
        throw LibraryError("Could not connect to database (SQL_NO_DATA)");
    TARVODBC_process_result(rc, "SQLDriverConnectW", SQL_HANDLE_DBC, handle_.value());
    after_connect_or_disconnect();
    connection_string_ = connection_string;
}

void Connection::connect_with_prompt(void* parent_window) {
    check_not_retired();
    GuardedWideText completed(2048);
    GuardedValue<SQLSMALLINT> length_out;
    void* window = parent_window != nullptr ? parent_window : utils::platform::desktop_window_handle();
    const SQLRETURN rc = SQLDriverConnectW(handle_.value(), window, nullptr, 0, as_sqlwchar(completed.data()),
                                           completed.declared_length(), length_out.ptr(), SQL_DRIVER_PROMPT);
    const bool succeeded = rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
    // The driver manager holds an open connection now, whatever we make of its output, so that
    // disconnect and retire close it even when the checks below refuse the answer.
    if (succeeded)
        connected_ = true;
    if (rc == SQL_NO_DATA)
        throw LibraryError("Could not connect to database (SQL_NO_DATA)");
    completed.check_guard();
    length_out.check_guard();
    // A failed call writes no length: its diagnostics are the news, not the unset length.
    if (!succeeded) {
        TARVODBC_process_result(rc, "SQLDriverConnectW", SQL_HANDLE_DBC, handle_.value());
        throw LibraryBug("Expected TARVODBC_process_result to throw");
    }
    const SQLSMALLINT length = length_out.value();
    const bool is_null = check_reported_length(length);
    if (!is_null && length + 1 > completed.capacity())
        throw LibraryError("Please Report: Could not connect to database - connection string unexpectedly "
                           "longer than buffer");
    TARVODBC_process_result(rc, "SQLDriverConnectW", SQL_HANDLE_DBC, handle_.value());
    completed.set_wanted(is_null);
    after_connect_or_disconnect();
    connection_string_ = completed.read_string();
}

// A connection whose follow-up queries fail is closed again, so that the next candidate can use it.
void Connection::after_connect_or_disconnect() {
    try {
        after_connect();
    } catch (...) {
        SQLDisconnect(handle_.value());
        connected_ = false;
        throw;
    }
}

void Connection::after_connect() {
    connected_ = true;
    const std::string quote = get_info_string(SQL_IDENTIFIER_QUOTE_CHAR);
    identifier_quote_char_ = quote.empty() ? '\'' : quote[0];
    GuardedValue<SQLUSMALLINT> supported;
    const SQLRETURN rc = SQLGetFunctions(handle_.value(), SQL_API_SQLPRIMARYKEYS, supported.ptr());
    supported.check_guard();
    TARVODBC_process_result(rc, "SQLGetFunctions", SQL_HANDLE_DBC, handle_.value());
    primary_keys_supported_ = supported.value() == 1;
}

std::string Connection::get_info_string(SQLUSMALLINT info_type) {
    check_not_retired();
    GuardedWideText value(1024);
    GuardedValue<SQLSMALLINT> length_out;
    for (;;) {
        const SQLSMALLINT byte_length = boost::numeric_cast<SQLSMALLINT>(value.capacity() * 2);
        const SQLRETURN rc =
            SQLGetInfoW(handle_.value(), info_type, value.data(), byte_length, length_out.ptr());
        value.check_guard();
        length_out.check_guard();
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            TARVODBC_process_result(rc, "SQLGetInfoW", SQL_HANDLE_DBC, handle_.value());
            throw LibraryBug("Expected TARVODBC_process_result to throw");
        }
        const SQLSMALLINT reported = length_out.value();
        const bool is_null = check_reported_length(reported);
        const SQLSMALLINT length = reported / 2;
        if (!is_null && length + 1 > value.capacity()) {
            value.resize(length + 1);
            if (rc != SQL_SUCCESS_WITH_INFO)
                throw LibraryBug("Expected SQL_SUCCESS_WITH_INFO");
            length_out.rearm();
            continue;
        }
        TARVODBC_process_result(rc, "SQLGetInfoW", SQL_HANDLE_DBC, handle_.value());
        value.set_wanted(is_null);
        return value.read_string();
    }
}

void Connection::disconnect() {
    check_not_retired();
    if (connected_) {
        TARVODBC_process_result(SQLDisconnect(handle_.value()), "SQLDisconnect", SQL_HANDLE_DBC,
                                handle_.value());
        connected_ = false;
    }
}

void Connection::free_handle() {
    TARVODBC_process_result(SQLFreeHandle(SQL_HANDLE_DBC, handle_.value()), "SQLFreeHandle", SQL_HANDLE_DBC,
                            handle_.value());
    handle_.rearm();
}

void Connection::retire() {
    check_not_retired();
    if (connected_) {
        TARVODBC_process_result(SQLDisconnect(handle_.value()), "SQLDisconnect", SQL_HANDLE_DBC,
                                handle_.value());
        connected_ = false;
    }
    free_handle();
    retired_ = true;
}

void Connection::add_statement(Statement* statement) {
    check_not_retired();
    if (!statements_.insert(statement).second)
        throw LibraryBug("Statement already in child list");
}

bool Connection::remove_statement(Statement* statement) noexcept {
    return statements_.erase(statement) == 1;
}

} // namespace tarvodbc
