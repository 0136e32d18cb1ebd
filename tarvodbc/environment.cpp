/*
 * Holds the process-wide ODBC environment handle and the set of registered connections behind one
 * mutex, and lists installed drivers and data sources through that handle. start_environment must
 * succeed before create_connection or either listing; those throw LibraryBug while the environment
 * is inactive. end_environment requires every registered connection to be retired or abandoned,
 * empties the set and frees the handle. Connections register through create_connection once their
 * make callback has run against the handle, and unregister on destruction. Both listings share
 * walk_listing, which starts over from the first entry whenever a reported length outgrows a
 * buffer.
 */
#include "tarvodbc/environment.h"

#include "tarvodbc/connection.h"
#include "tarvodbc/guarded_buffers.h"
#include "tarvodbc/process_result.h"

#include <sqlext.h>

#include <utf8cpp/utf8.h>

#include <iterator>
#include <mutex>
#include <set>

namespace tarvodbc {

namespace {

// connections holds raw pointers for bookkeeping only and owns nothing. Every field is read or
// written under lock.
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
    // No environment handle exists yet to read diagnostics from, so only the return code is
    // checked.
    TARVODBC_process_result_code(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, env.handle.ptr()),
                                 "SQLAllocHandle(SQL_HANDLE_ENV)");
    env.handle.check_guard();
    // The ODBC 3 behaviour is declared before any connection handle is allocated on this
    // environment. active is set last, so a failure in either call leaves the environment
    // inactive.
    TARVODBC_process_result(SQLSetEnvAttr(env.handle.value(), SQL_ATTR_ODBC_VERSION,
                                          reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                            "SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION)", SQL_HANDLE_ENV, env.handle.value());
    env.active = true;
}

void end_environment() {
    Environment& env = environment();
    std::lock_guard guard(env.lock);
    require_active(env);
    bool abandoned = false;
    // Every entry is erased, abandoned ones included. A throw here leaves the environment active,
    // with the entries already visited erased.
    for (auto it = env.connections.begin(); it != env.connections.end();) {
        if ((*it)->is_abandoned())
            abandoned = true;
        else if (!(*it)->is_retired())
            throw LibraryBug("Expected conn to be retired");
        it = env.connections.erase(it);
    }
    // A connection whose driver never returned from a call still belongs to the environment: the
    // driver manager would refuse to free it, and the process is about to end anyway.
    if (abandoned) {
        env.active = false;
        return;
    }
    // If freeing fails, this throws and active stays true.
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

// make runs under the lock, so its allocation against the handle cannot overlap end_environment.
// The mutex is not recursive, so make must not call any function here that takes it. If make
// throws, the connection is never inserted.
void create_connection(Connection* connection, const std::function<void(SQLHENV)>& make) {
    Environment& env = environment();
    std::lock_guard guard(env.lock);
    require_active(env);
    make(env.handle.value());
    if (!env.connections.insert(connection).second)
        throw LibraryBug("Connection already in child list");
}

// Gives false for a pointer that is not in the set, for example one already cleared by
// end_environment.
bool unregister_connection(Connection* connection) {
    Environment& env = environment();
    std::lock_guard guard(env.lock);
    return env.connections.erase(connection) == 1;
}

} // namespace detail

namespace {

// Splits the NUL-separated attribute list; an empty element ends it.
std::vector<std::string> split_attributes(const GuardedWideText& buffer) {
    // For example, units "A=1\0B=2\0\0" give {"A=1", "B=2"}. Both loops stop at capacity, so a
    // list without its final empty element ends at the buffer's end. Each element is converted
    // from UTF-16 to UTF-8.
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

namespace {

// Walks one of the driver manager's listings of two texts per entry from the first entry to the
// last. When an entry needs a bigger buffer, the buffer grows and the walk starts over, so that no
// entry is cut short or listed twice; on_restart forgets what was collected.
template <typename Call, typename OnEntry, typename OnRestart>
void walk_listing(Environment& env, const char* call_name, GuardedWideText& first, GuardedWideText& second,
                  Call call, OnEntry on_entry, OnRestart on_restart) {
    GuardedValue<SQLSMALLINT> first_length;
    GuardedValue<SQLSMALLINT> second_length;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        first.rearm();
        second.rearm();
        first_length.rearm();
        second_length.rearm();
        const SQLRETURN rc = call(direction, first_length.ptr(), second_length.ptr());
        first.check_guard();
        second.check_guard();
        first_length.check_guard();
        second_length.check_guard();
        // SQL_NO_DATA ends the walk. On the first SQL_FETCH_FIRST it means an empty listing, and
        // the caller keeps an empty vector.
        if (rc == SQL_NO_DATA)
            return;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            TARVODBC_process_result(rc, call_name, SQL_HANDLE_ENV, env.handle.value());
            throw LibraryBug("Expected TARVODBC_process_result to throw");
        }
        bool grew = false;
        // Both lengths are noted before anything is decided, so a single restart can grow both
        // buffers at once.
        const auto note_length = [&grew](GuardedWideText& buffer, SQLSMALLINT length) {
            const bool is_null = check_reported_length(length);
            if (!is_null && capacity_for_length(length) > buffer.capacity()) {
                buffer.resize(capacity_for_length(length));
                grew = true;
            }
            return is_null;
        };
        const bool first_null = note_length(first, first_length.value());
        const bool second_null = note_length(second, second_length.value());
        // The walk restarts with SQL_FETCH_FIRST because fetching next would skip the entry that
        // was cut short. on_restart empties the result so that no entry is listed twice. For
        // example, with entries A and B where B's text needs 1500 units against a capacity of
        // 1024, A is collected, B grows the buffer, the vector is cleared, and the walk collects A
        // and B again.
        if (grew) {
            on_restart();
            direction = SQL_FETCH_FIRST;
            continue;
        }
        // A success that needed no bigger buffer still goes through TARVODBC_process_result,
        // including SQL_SUCCESS_WITH_INFO, before the entry is taken.
        TARVODBC_process_result(rc, call_name, SQL_HANDLE_ENV, env.handle.value());
        on_entry(first_null, second_null);
        direction = SQL_FETCH_NEXT;
    }
}

SQLWCHAR* wide(GuardedWideText& buffer) {
    return reinterpret_cast<SQLWCHAR*>(buffer.data());
}

} // namespace

std::vector<DriverInfo> list_drivers() {
    Environment& env = environment();
    std::lock_guard guard(env.lock);
    require_active(env);
    // Both capacities are starting sizes in UTF-16 units; walk_listing grows them when an entry
    // needs more.
    GuardedWideText description(1024);
    GuardedWideText attributes(1024);
    std::vector<DriverInfo> drivers;
    walk_listing(
        env, "SQLDriversW", description, attributes,
        [&](SQLUSMALLINT direction, SQLSMALLINT* description_length, SQLSMALLINT* attributes_length) {
            return SQLDriversW(env.handle.value(), direction, wide(description),
                               description.declared_length(), description_length, wide(attributes),
                               attributes.declared_length(), attributes_length);
        },
        [&](bool description_null, bool attributes_null) {
            // The attributes buffer is read by split_attributes without set_wanted. A null
            // attributes value leaves info.attributes at its default.
            description.set_wanted(description_null);
            DriverInfo info;
            info.description = description.read_string();
            if (!attributes_null)
                info.attributes = split_attributes(attributes);
            drivers.push_back(std::move(info));
        },
        [&] { drivers.clear(); });
    return drivers;
}

std::vector<DataSourceInfo> list_data_sources() {
    Environment& env = environment();
    std::lock_guard guard(env.lock);
    require_active(env);
    // SQL_MAX_DSN_LENGTH + 1 leaves room for the terminator. walk_listing still grows the buffer
    // if a longer name is reported.
    GuardedWideText name(SQL_MAX_DSN_LENGTH + 1);
    GuardedWideText driver(1024);
    std::vector<DataSourceInfo> sources;
    walk_listing(
        env, "SQLDataSourcesW", name, driver,
        [&](SQLUSMALLINT direction, SQLSMALLINT* name_length, SQLSMALLINT* driver_length) {
            return SQLDataSourcesW(env.handle.value(), direction, wide(name), name.declared_length(),
                                   name_length, wide(driver), driver.declared_length(), driver_length);
        },
        [&](bool name_null, bool driver_null) {
            name.set_wanted(name_null);
            driver.set_wanted(driver_null);
            sources.push_back({name.read_string(), driver.read_string()});
        },
        [&] { sources.clear(); });
    return sources;
}

} // namespace tarvodbc
