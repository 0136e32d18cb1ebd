#include "tarvodbc/connection.h"

#include "tarvodbc/cancel_switch.h"
#include "tarvodbc/connection_string.h"

#include "tarvodbc/cleanup_step.h"
#include "tarvodbc/environment.h"
#include "tarvodbc/process_result.h"
#include "utils1/base/platform.h"

#include <sqlext.h>

#include <boost/numeric/conversion/cast.hpp>
#include <utf8cpp/utf8.h>

#include <iostream>
#include <iterator>

namespace tarvodbc {

namespace {

// Drivers render a password in the completed string in their own way (psqlODBC escapes it as a URL
// does); the one the user gave is what another driver manager or version understands.
void keep_given_password(const std::string& given, std::string& completed) {
    const std::optional<std::string> password = connection_string_attribute(given, "PWD");
    if (!password)
        return;
    std::vector<ConnectionAttribute> pairs = parse_connection_string(completed);
    std::erase_if(pairs, [](const ConnectionAttribute& pair) { return same_keyword(pair.keyword, "PWD"); });
    pairs.push_back({"PWD", *password});
    completed = compose_connection_string(pairs);
}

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
    detail::create_connection(connection.get(), [&connection](SQLHENV environment) {
        connection->allocate_and_prepare(environment);
    });
    connection->cancel_switch_ = CancelSwitchScope::current();
    return connection;
}

void Connection::allocate_and_prepare(SQLHENV environment) {
    TARVODBC_process_result(SQLAllocHandle(SQL_HANDLE_DBC, environment, handle_.ptr()), "SQLAllocHandle(DBC)",
                            SQL_HANDLE_ENV, environment);
    handle_.check_guard();
    handle_allocated_ = true;
    const SQLHDBC handle = handle_.value();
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
}

Connection::~Connection() {
    if (!retired_ && handle_allocated_) {
        if (connected_) {
            cleanup_step("SERIOUS BUG: exception thrown while disconnecting ", [&] {
                TARVODBC_process_result(SQLDisconnect(handle_.value()), "SQLDisconnect", SQL_HANDLE_DBC,
                                        handle_.value());
            });
            connected_ = false;
        }
        cleanup_step("SERIOUS BUG: exception thrown while freeing connection handle ",
                     [&] { free_handle(); });
    }
    bool listed = true;
    cleanup_step("SERIOUS BUG: exception thrown while unregistering connection ",
                 [&] { listed = detail::unregister_connection(this); });
    if (!listed)
        report_cleanup_failure("SERIOUS BUG: Connection not in child list", "");
}

void Connection::check_not_retired() const {
    if (retired_)
        throw LibraryBug("Should not be retired");
}

bool Connection::is_connected() const {
    check_not_retired();
    return connected_;
}

const std::string& Connection::connection_string() const {
    check_not_retired();
    return connection_string_;
}

char Connection::identifier_quote_char() const {
    check_not_retired();
    return identifier_quote_char_;
}

bool Connection::supports_primary_keys() const {
    check_not_retired();
    return primary_keys_supported_;
}

std::size_t Connection::statement_count() const {
    check_not_retired();
    return statements_.size();
}

int Connection::row_status_width() const {
    check_not_retired();
    return row_status_width_;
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
    // A driver manager without a dialog of its own would connect to its default data source
    // without asking anyone; the program's windows bring a chooser for that case.
    if (const utils::platform::DataSourceChooser& chooser = utils::platform::data_source_chooser()) {
        const std::optional<std::string> completed =
            chooser(parent_window, [this](const std::string& connection_string) {
                driver_connect_completed(nullptr, connection_string, SQL_DRIVER_NOPROMPT);
                // Some drivers complete a string that leaves out their own name ("DSN=;Database=..."):
                // connecting with it later would reach the default data source, or nothing.
                if (!names_driver_or_data_source(connection_string_))
                    connection_string_ = connection_string;
                else
                    keep_given_password(connection_string, connection_string_);
                return connection_string_;
            });
        if (!completed) {
            if (connected_)
                disconnect();
            throw LibraryError("Could not connect to database (SQL_NO_DATA)");
        }
        return;
    }
    void* window = parent_window != nullptr ? parent_window : utils::platform::desktop_window_handle();
    driver_connect_completed(window, {}, SQL_DRIVER_PROMPT);
}

void Connection::driver_connect_completed(void* window, const std::string& input, SQLUSMALLINT completion) {
    GuardedWideText completed(2048);
    GuardedValue<SQLSMALLINT> length_out;
    boost::numeric_cast<SQLSMALLINT>(input.size());
    std::u16string wide = to_utf16(input);
    const SQLRETURN rc =
        SQLDriverConnectW(handle_.value(), window, wide.empty() ? nullptr : as_sqlwchar(wide.data()),
                          boost::numeric_cast<SQLSMALLINT>(wide.size()), as_sqlwchar(completed.data()),
                          completed.declared_length(), length_out.ptr(), completion);
    if (rc == SQL_NO_DATA)
        throw LibraryError("Could not connect to database (SQL_NO_DATA)");
    // A failed call writes no length: its diagnostics are the news, not the unset length.
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
        completed.check_guard();
        length_out.check_guard();
        TARVODBC_process_result(rc, "SQLDriverConnectW", SQL_HANDLE_DBC, handle_.value());
        throw LibraryBug("Expected TARVODBC_process_result to throw");
    }
    // The driver manager holds an open connection now: whatever refuses its answer below must close it
    // again, so that the next attempt on this connection can connect.
    connected_ = true;
    std::string completed_text;
    try {
        completed.check_guard();
        length_out.check_guard();
        const SQLSMALLINT length = length_out.value();
        const bool is_null = check_reported_length(length);
        if (!is_null && capacity_for_length(length) > completed.capacity())
            throw LibraryError(
                "Please Report: Could not connect to database - connection string unexpectedly "
                "longer than buffer");
        TARVODBC_process_result(rc, "SQLDriverConnectW", SQL_HANDLE_DBC, handle_.value());
        completed.set_wanted(is_null);
        completed_text = completed.read_string();
    } catch (...) {
        close_after_failed_connect();
        throw;
    }
    after_connect_or_disconnect();
    connection_string_ = std::move(completed_text);
}

// A connection whose follow-up queries fail is closed again, so that the next candidate can use it.
void Connection::after_connect_or_disconnect() {
    try {
        after_connect();
    } catch (...) {
        close_after_failed_connect();
        throw;
    }
}

// The failure that got us here is the news, so it is what the caller sees. A disconnect that fails too
// leaves the connection counted as open, so that disconnect, retire or destruction try again and say so.
void Connection::close_after_failed_connect() {
    try {
        TARVODBC_process_result(SQLDisconnect(handle_.value()), "SQLDisconnect", SQL_HANDLE_DBC,
                                handle_.value());
        connected_ = false;
    } catch (...) {
    }
}

void Connection::after_connect() {
    connected_ = true;
    // Only a hint for how to cancel safely: a driver that does not answer is taken as any other.
    try {
        driver_name_ = get_info_string(SQL_DRIVER_NAME);
    } catch (const TarvOdbcError&) {
        driver_name_.clear();
    }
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
        if (!is_null && capacity_for_length(length) > value.capacity()) {
            value.resize(capacity_for_length(length));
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
