#include "environment.h"

#include "connection.h"
#include "guarded_buffers.h"
#include "process_result.h"

#include <sqlext.h>

#include <utf8cpp/utf8.h>

#include <iterator>
#include <mutex>
#include <set>

namespace tarvodbc {

namespace {

struct Environment {
    std::mutex lock;
    bool active = false;
    GuardedValue<SQLHANDLE> handle;
    std::set<Connection*> connections;
};

Environment& environment() {
    // Never destroyed: connections may still unregister during static destruction.
    static Environment* instance = new Environment;
    return *instance;
}

void require_active(const Environment& env) {
    if (!env.active)
        throw LibraryBug("Environment should be active");
}

} // namespace

void start_environment() {
    Environment& env = environment();
    std::lock_guard guard(env.lock);
    if (env.active)
        throw LibraryBug("Environment should be not active");
    env.handle.rearm();
    TARVODBC_process_result_code(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, env.handle.ptr()),
                                 "SQLAllocHandle(SQL_HANDLE_ENV)");
    env.handle.check_guard();
    TARVODBC_process_result(SQLSetEnvAttr(env.handle.value(), SQL_ATTR_ODBC_VERSION,
                                          reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                            "SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION)", SQL_HANDLE_ENV, env.handle.value());
    env.active = true;
}

void end_environment() {
    Environment& env = environment();
    std::lock_guard guard(env.lock);
    require_active(env);
    for (auto it = env.connections.begin(); it != env.connections.end();) {
        if (!(*it)->is_retired())
            throw LibraryBug("Expected conn to be retired");
        it = env.connections.erase(it);
    }
    TARVODBC_process_result(SQLFreeHandle(SQL_HANDLE_ENV, env.handle.value()),
                            "SQLFreeHandle(SQL_HANDLE_ENV)", SQL_HANDLE_ENV, env.handle.value());
    env.handle.rearm();
    env.active = false;
}

bool environment_active() {
    Environment& env = environment();
    std::lock_guard guard(env.lock);
    return env.active;
}

namespace detail {

void create_connection(Connection* connection, const std::function<void(SQLHENV)>& make) {
    Environment& env = environment();
    std::lock_guard guard(env.lock);
    require_active(env);
    make(env.handle.value());
    if (!env.connections.insert(connection).second)
        throw LibraryBug("Connection already in child list");
}

bool unregister_connection(Connection* connection) {
    Environment& env = environment();
    std::lock_guard guard(env.lock);
    return env.connections.erase(connection) == 1;
}

} // namespace detail

namespace {

// Splits the NUL-separated attribute list; an empty element ends it.
std::vector<std::string> split_attributes(const GuardedWideText& buffer) {
    std::vector<std::string> attributes;
    const char16_t* units = buffer.data();
    std::int64_t start = 0;
    while (start < buffer.capacity() && units[start] != 0) {
        std::int64_t end = start;
        while (end < buffer.capacity() && units[end] != 0)
            ++end;
        std::string text;
        utf8::utf16to8(units + start, units + end, std::back_inserter(text));
        attributes.push_back(std::move(text));
        start = end + 1;
    }
    return attributes;
}

} // namespace

std::vector<DriverInfo> list_drivers() {
    Environment& env = environment();
    std::lock_guard guard(env.lock);
    require_active(env);
    GuardedWideText description(1024);
    GuardedWideText attributes(1024);
    GuardedValue<SQLSMALLINT> description_length;
    GuardedValue<SQLSMALLINT> attributes_length;
    std::vector<DriverInfo> drivers;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        description.rearm();
        attributes.rearm();
        description_length.rearm();
        attributes_length.rearm();
        const SQLRETURN rc =
            SQLDriversW(env.handle.value(), direction, reinterpret_cast<SQLWCHAR*>(description.data()),
                        description.declared_length(), description_length.ptr(),
                        reinterpret_cast<SQLWCHAR*>(attributes.data()), attributes.declared_length(),
                        attributes_length.ptr());
        description.check_guard();
        attributes.check_guard();
        description_length.check_guard();
        attributes_length.check_guard();
        if (rc == SQL_NO_DATA)
            return drivers;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            TARVODBC_process_result(rc, "SQLDriversW", SQL_HANDLE_ENV, env.handle.value());
            throw LibraryBug("Expected TARVODBC_process_result to throw");
        }
        bool grew = false;
        const auto note_length = [&grew](GuardedWideText& buffer, SQLSMALLINT length) {
            const bool is_null = check_reported_length(length);
            if (!is_null && capacity_for_length(length) > buffer.capacity()) {
                buffer.resize(capacity_for_length(length));
                grew = true;
            }
            return is_null;
        };
        const bool description_null = note_length(description, description_length.value());
        const bool attributes_null = note_length(attributes, attributes_length.value());
        if (grew) {
            // A longer entry may come after shorter ones: start over so no driver is listed twice.
            drivers.clear();
            direction = SQL_FETCH_FIRST;
            continue;
        }
        TARVODBC_process_result(rc, "SQLDriversW", SQL_HANDLE_ENV, env.handle.value());
        description.set_wanted(description_null);
        DriverInfo info;
        info.description = description.read_string();
        if (!attributes_null)
            info.attributes = split_attributes(attributes);
        drivers.push_back(std::move(info));
        direction = SQL_FETCH_NEXT;
    }
}

std::vector<DataSourceInfo> list_data_sources() {
    Environment& env = environment();
    std::lock_guard guard(env.lock);
    require_active(env);
    GuardedWideText name(SQL_MAX_DSN_LENGTH + 1);
    GuardedWideText driver(1024);
    GuardedValue<SQLSMALLINT> name_length;
    GuardedValue<SQLSMALLINT> driver_length;
    std::vector<DataSourceInfo> sources;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        name.rearm();
        driver.rearm();
        name_length.rearm();
        driver_length.rearm();
        const SQLRETURN rc = SQLDataSourcesW(env.handle.value(), direction,
                                             reinterpret_cast<SQLWCHAR*>(name.data()), name.declared_length(),
                                             name_length.ptr(), reinterpret_cast<SQLWCHAR*>(driver.data()),
                                             driver.declared_length(), driver_length.ptr());
        name.check_guard();
        driver.check_guard();
        name_length.check_guard();
        driver_length.check_guard();
        if (rc == SQL_NO_DATA)
            return sources;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            TARVODBC_process_result(rc, "SQLDataSourcesW", SQL_HANDLE_ENV, env.handle.value());
            throw LibraryBug("Expected TARVODBC_process_result to throw");
        }
        bool grew = false;
        const auto note_length = [&grew](GuardedWideText& buffer, SQLSMALLINT length) {
            const bool is_null = check_reported_length(length);
            if (!is_null && capacity_for_length(length) > buffer.capacity()) {
                buffer.resize(capacity_for_length(length));
                grew = true;
            }
            return is_null;
        };
        const bool name_null = note_length(name, name_length.value());
        const bool driver_null = note_length(driver, driver_length.value());
        if (grew) {
            // A longer entry may come after shorter ones: start over so no source is listed twice.
            sources.clear();
            direction = SQL_FETCH_FIRST;
            continue;
        }
        TARVODBC_process_result(rc, "SQLDataSourcesW", SQL_HANDLE_ENV, env.handle.value());
        name.set_wanted(name_null);
        driver.set_wanted(driver_null);
        sources.push_back({name.read_string(), driver.read_string()});
        direction = SQL_FETCH_NEXT;
    }
}

} // namespace tarvodbc
