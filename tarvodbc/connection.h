#pragma once

#include "tarvodbc/guarded_buffers.h"

#include <sql.h>

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tarvodbc {

class CancelSwitch;
class Statement;

// One ODBC connection, always read-only. Shared ownership: statements keep their connection alive.
// Users disconnect and retire it when done; destruction cleans up whatever is left without throwing.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    static std::shared_ptr<Connection> create();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void connect(const std::string& connection_string);
    // Lets the driver manager ask the user; keeps the completed connection string.
    void connect_with_prompt(void* parent_window = nullptr);
    void disconnect();
    void retire();

    bool is_connected() const;
    // The one question a retired connection answers: the environment asks it at its end.
    bool is_retired() const { return retired_; }
    const std::string& connection_string() const;
    char identifier_quote_char() const;
    bool supports_primary_keys() const;

    std::string get_info_string(SQLUSMALLINT info_type);

    SQLHDBC handle() const;
    // Throws "Statement already in child list" for a statement that is there already.
    void add_statement(Statement* statement);
    bool remove_statement(Statement* statement) noexcept;
    std::size_t statement_count() const;

    // What its statements answer to: the switch of the CancelSwitchScope it was created in, if any.
    const std::shared_ptr<CancelSwitch>& cancel_switch() const { return cancel_switch_; }
    // The driver's file name (SQL_DRIVER_NAME), empty when it does not say.
    const std::string& driver_name() const { return driver_name_; }
    // A statement of this connection was left in a driver call that never returned: the connection
    // stays open for the rest of the process and is never retired.
    bool is_abandoned() const { return abandoned_.load(); }
    void mark_abandoned() { abandoned_.store(true); }

    // Width of the row-status values this connection's driver writes: 0 unknown, 1 the standard two
    // bytes, 2 four bytes, 3 more. Found by the first block fetch, then held to by every statement.
    int row_status_width() const;

private:
    friend class Statement;

    Connection() = default;
    void check_not_retired() const;
    void allocate_and_prepare(SQLHENV environment);
    // Connects through SQLDriverConnectW with an output buffer and keeps the completed string.
    void driver_connect_completed(void* window, const std::string& input, SQLUSMALLINT completion);
    void after_connect();
    void after_connect_or_disconnect();
    void close_after_failed_connect();
    void free_handle();

    bool retired_ = false;
    // A creation that failed before SQLAllocHandle succeeded has no handle to free.
    bool handle_allocated_ = false;
    GuardedValue<SQLHANDLE> handle_;
    bool connected_ = false;
    std::string connection_string_;
    char identifier_quote_char_ = '\'';
    bool primary_keys_supported_ = false;
    std::set<Statement*> statements_;
    int row_status_width_ = 0;
    std::shared_ptr<CancelSwitch> cancel_switch_;
    std::string driver_name_;
    std::atomic<bool> abandoned_{false};
};

} // namespace tarvodbc
