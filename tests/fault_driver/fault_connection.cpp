// Environment, connection, information and diagnostics entry points of the fault-injecting test driver.
// Every exported function is a thin wrapper around an internal one: a driver that calls its own exported
// names can be bound to the driver manager's functions of the same name instead.
#include "tests/fault_driver/fault_common.hpp"
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include <cstdio>
#include <cstdlib>

#include <odbcinst.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kavel_fault {

namespace {

// Implements the environment, connection, information and diagnostics calls of an ODBC test driver
// whose misbehaviour is steered by keywords. A connect builds a Settings object from the data
// source's odbc.ini entries, the KAVEL_FAULT_SETTINGS environment variable and the connection
// string, in that order, and stores it on the Dbc. Later calls such as SQLGetInfo, SQLDisconnect
// and SQLAllocHandle consult it to return chosen codes, false lengths or bytes written past the
// caller's buffers. Most calls reset the handle's diagnostics first and end through fail or
// finish, which record the return code that SQLGetDiagField reports and the records that
// SQLGetDiagRec and SQLError hand out. env_mutex guards each environment's set of connections,
// which only alloc_handle and free_handle change.
std::mutex env_mutex;

// Gives the trace output a readable name for the return codes these calls produce; any other value
// prints as "other".
const char* rc_name(SQLRETURN rc) {
    switch (rc) {
    case SQL_SUCCESS:
        return "SQL_SUCCESS";
    case SQL_SUCCESS_WITH_INFO:
        return "SQL_SUCCESS_WITH_INFO";
    case SQL_ERROR:
        return "SQL_ERROR";
    case SQL_INVALID_HANDLE:
        return "SQL_INVALID_HANDLE";
    case SQL_NO_DATA:
        return "SQL_NO_DATA";
    case SQL_STILL_EXECUTING:
        return "SQL_STILL_EXECUTING";
    case SQL_NEED_DATA:
        return "SQL_NEED_DATA";
    default:
        return "other";
    }
}

// Checks a raw handle against the kind the caller named and returns it as the common base, or
// nullptr when the type is unknown or as<> rejects the handle. The diagnostic getters, SQLError
// and SQLEndTran all go through here.
Handle* any_handle(SQLSMALLINT type, SQLHANDLE h) {
    switch (type) {
    case SQL_HANDLE_ENV:
        return as<Env>(h, Kind::env);
    case SQL_HANDLE_DBC:
        return as<Dbc>(h, Kind::dbc);
    case SQL_HANDLE_STMT:
        return as<Handle>(h, Kind::stmt);
    case SQL_HANDLE_DESC:
        return as<Desc>(h, Kind::desc);
    default:
        return nullptr;
    }
}

// Reads the keywords of a data source from odbc.ini, so that a prompting connect that the driver manager
// turned into "DSN=..." still carries the fault keywords of that data source.
Settings dsn_settings(const std::string& dsn) {
    // An empty name, as for a connection string without DSN, yields empty settings without
    // touching the ini files.
    Settings s;
    if (dsn.empty())
        return s;
    // With a null key the call fills the buffer with every key name of the section, each followed
    // by a NUL, with an extra NUL at the end; 8192 bytes bounds how many names are seen.
    std::vector<char> keys(8192, '\0');
    const int n = SQLGetPrivateProfileString(dsn.c_str(), nullptr, "", keys.data(),
                                             static_cast<int>(keys.size()), "odbc.ini");
    // Zero or a negative count means the section is missing or empty, so the connection string
    // alone decides.
    if (n <= 0)
        return s;
    std::string text;
    // Steps from one NUL-terminated key name to the next and stops at the empty name that ends the
    // list, or at the buffer's end.
    for (const char* k = keys.data(); *k != '\0' && k < keys.data() + keys.size(); k += std::strlen(k) + 1) {
        std::vector<char> value(4096, '\0');
        SQLGetPrivateProfileString(dsn.c_str(), k, "", value.data(), static_cast<int>(value.size()),
                                   "odbc.ini");
        // Each value goes into braces, as connection-string syntax allows, so a value holding ';'
        // stays one value; for example Rc=-1 becomes "Rc={-1};". Values are cut at 4095
        // characters.
        text += std::string(k) + "={" + value.data() + "};";
    }
    // Reusing the connection-string parser keeps ini keywords and inline keywords under the same
    // rules.
    s.parse(text);
    return s;
}

// Lists the information types answered as character strings; everything else goes to numeric_info.
// info_fault_applies also uses this, so faults of string information never touch numeric items.
bool is_string_info(SQLUSMALLINT type) {
    switch (type) {
    case SQL_ACCESSIBLE_PROCEDURES:
    case SQL_ACCESSIBLE_TABLES:
    case SQL_CATALOG_NAME:
    case SQL_CATALOG_NAME_SEPARATOR:
    case SQL_CATALOG_TERM:
    case SQL_COLLATION_SEQ:
    case SQL_COLUMN_ALIAS:
    case SQL_DATA_SOURCE_NAME:
    case SQL_DATA_SOURCE_READ_ONLY:
    case SQL_DATABASE_NAME:
    case SQL_DBMS_NAME:
    case SQL_DBMS_VER:
    case SQL_DESCRIBE_PARAMETER:
    case SQL_DRIVER_NAME:
    case SQL_DRIVER_ODBC_VER:
    case SQL_DRIVER_VER:
    case SQL_EXPRESSIONS_IN_ORDERBY:
    case SQL_IDENTIFIER_QUOTE_CHAR:
    case SQL_INTEGRITY:
    case SQL_KEYWORDS:
    case SQL_LIKE_ESCAPE_CLAUSE:
    case SQL_MAX_ROW_SIZE_INCLUDES_LONG:
    case SQL_MULT_RESULT_SETS:
    case SQL_MULTIPLE_ACTIVE_TXN:
    case SQL_NEED_LONG_DATA_LEN:
    case SQL_ORDER_BY_COLUMNS_IN_SELECT:
    case SQL_PROCEDURE_TERM:
    case SQL_PROCEDURES:
    case SQL_ROW_UPDATES:
    case SQL_SCHEMA_TERM:
    case SQL_SEARCH_PATTERN_ESCAPE:
    case SQL_SERVER_NAME:
    case SQL_SPECIAL_CHARACTERS:
    case SQL_TABLE_TERM:
    case SQL_USER_NAME:
    case SQL_XOPEN_CLI_YEAR:
    case SQL_OUTER_JOINS:
        return true;
    default:
        return false;
    }
}

// A keyword "Info<number>" overrides the built-in answer for that item, e.g. "Info17=Other"
// replaces the answer for type 17 on this connection only.
std::string string_info(const Dbc* dbc, SQLUSMALLINT type) {
    // The key is built from the decimal type number, so the keyword must spell the number, not the
    // constant's name.
    const std::string key = "Info" + std::to_string(type);
    if (dbc->settings.has(key))
        return dbc->settings.get(key);
    switch (type) {
    case SQL_DBMS_NAME:
        return "KavelFault";
    case SQL_DBMS_VER:
    case SQL_DRIVER_VER:
        return "01.00.0000";
    case SQL_DRIVER_NAME:
        return "libkavel_fault_odbc.so";
    case SQL_DRIVER_ODBC_VER:
        return "03.80";
    case SQL_IDENTIFIER_QUOTE_CHAR:
        return "\"";
    case SQL_DATABASE_NAME:
        return "faultdb";
    case SQL_DATA_SOURCE_NAME:
        // The data source name comes back as the merged settings hold it, which is empty after a
        // connect by DRIVER= alone.
        return dbc->settings.get("DSN");
    case SQL_SERVER_NAME:
        return "faultserver";
    case SQL_USER_NAME:
        return "faultuser";
    case SQL_SEARCH_PATTERN_ESCAPE:
        return "\\";
    case SQL_CATALOG_NAME_SEPARATOR:
        return ".";
    case SQL_CATALOG_TERM:
        return "database";
    case SQL_SCHEMA_TERM:
        return "schema";
    case SQL_TABLE_TERM:
        return "table";
    case SQL_PROCEDURE_TERM:
        return "procedure";
    case SQL_XOPEN_CLI_YEAR:
        return "1995";
    case SQL_DATA_SOURCE_READ_ONLY:
        // Follows the value last stored by SQLSetConnectAttr, so a test can flip the answer
        // without reconnecting.
        return dbc->access_mode == SQL_MODE_READ_ONLY ? "Y" : "N";
    case SQL_ACCESSIBLE_TABLES:
    case SQL_COLUMN_ALIAS:
    case SQL_EXPRESSIONS_IN_ORDERBY:
    case SQL_MULTIPLE_ACTIVE_TXN:
        return "Y";
    case SQL_KEYWORDS:
    case SQL_SPECIAL_CHARACTERS:
    case SQL_COLLATION_SEQ:
        return "";
    default:
        return "N";
    }
}

// Numeric items, with the width ODBC gives each. Returns 0 for an item this driver does not know.
std::size_t numeric_info(SQLUSMALLINT type, SQLUINTEGER* value) {
    // A width of 2 means the caller's buffer is written as an SQLUSMALLINT, 4 as an SQLUINTEGER;
    // get_info relies on these being the only non-zero widths.
    switch (type) {
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR:
        *value = SQL_CB_PRESERVE;
        return 2;
    case SQL_TXN_CAPABLE:
        *value = SQL_TC_NONE;
        return 2;
    case SQL_MAX_CONCURRENT_ACTIVITIES:
    case SQL_MAX_DRIVER_CONNECTIONS:
        *value = 0;
        return 2;
    case SQL_MAX_COLUMN_NAME_LEN:
    case SQL_MAX_IDENTIFIER_LEN:
        *value = 4096;
        return 2;
    case SQL_GETDATA_EXTENSIONS:
        *value = SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BLOCK;
        return 4;
    case SQL_ASYNC_MODE:
        *value = SQL_AM_NONE;
        return 4;
    case SQL_ODBC_INTERFACE_CONFORMANCE:
        *value = SQL_OIC_CORE;
        return 4;
    case SQL_SCROLL_OPTIONS:
        *value = SQL_SO_FORWARD_ONLY;
        return 4;
    case SQL_FETCH_DIRECTION:
        *value = SQL_FD_FETCH_NEXT;
        return 4;
    case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1:
        *value = SQL_CA1_NEXT;
        return 4;
    case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2:
        *value = SQL_CA2_READ_ONLY_CONCURRENCY;
        return 4;
    case SQL_STATIC_CURSOR_ATTRIBUTES1:
    case SQL_STATIC_CURSOR_ATTRIBUTES2:
    case SQL_DYNAMIC_CURSOR_ATTRIBUTES1:
    case SQL_DYNAMIC_CURSOR_ATTRIBUTES2:
    case SQL_KEYSET_CURSOR_ATTRIBUTES1:
    case SQL_KEYSET_CURSOR_ATTRIBUTES2:
        *value = 0;
        return 4;
    case SQL_BOOKMARK_PERSISTENCE:
    case SQL_POS_OPERATIONS:
    case SQL_STATIC_SENSITIVITY:
    case SQL_LOCK_TYPES:
    case SQL_SCROLL_CONCURRENCY:
    case SQL_TXN_ISOLATION_OPTION:
    case SQL_DEFAULT_TXN_ISOLATION:
        *value = 0;
        return 4;
    case SQL_ASYNC_DBC_FUNCTIONS:
        *value = SQL_ASYNC_DBC_NOT_CAPABLE;
        return 4;
    case SQL_ASYNC_NOTIFICATION:
        *value = SQL_ASYNC_NOTIFICATION_NOT_CAPABLE;
        return 4;
    case SQL_DRIVER_AWARE_POOLING_SUPPORTED:
        *value = SQL_DRIVER_AWARE_POOLING_NOT_CAPABLE;
        return 4;
    default:
        return 0;
    }
}

// Faults of string information apply to every string item unless "InfoType=" names a single one, so that
// a connection can still answer the items a connect needs while one item misbehaves.
bool info_fault_applies(const Dbc* dbc, SQLUSMALLINT type) {
    if (!is_string_info(type))
        return false;
    // Unset means -1, which makes every string item faulty; "InfoType=N" narrows the faults to the
    // single item N.
    const long long only = dbc->settings.get_int("InfoType", -1);
    return only < 0 || only == type;
}

// Writes the given number of 'Z' bytes starting at offset, that is just past the end the caller
// declared. With offset 100 and 2 bytes, bytes 100 and 101 are written. A null buffer is left
// alone.
void overrun(void* buffer, std::size_t offset, long long bytes) {
    if (buffer == nullptr)
        return;
    // A negative byte count would be converted to a huge size_t here, so the count must be zero or
    // positive.
    std::memset(static_cast<unsigned char*>(buffer) + offset, 'Z', static_cast<std::size_t>(bytes));
}

// Serves both SQLGetInfo and SQLGetInfoW; wide selects UTF-16 output with a byte-counted length,
// and every fault is checked only for items info_fault_applies accepts.
SQLRETURN get_info(Dbc* dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT buffer_length,
                   SQLSMALLINT* length, bool wide) {
    // Earlier records are dropped so SQLGetDiagRec after this call shows only what this call
    // produced.
    dbc->diag.reset();
    if (!dbc->connected)
        return fail(dbc, "08003", "Connection not open");
    const bool faulty = info_fault_applies(dbc, type);
    const Settings& s = dbc->settings;
    // The "info_rc" fault returns Rc (SQL_ERROR by default) without writing any output, with the
    // diagnostics add_for_code picks for that code.
    if (faulty && s.fault("info_rc")) {
        const SQLRETURN rc = static_cast<SQLRETURN>(s.get_int("Rc", SQL_ERROR));
        dbc->diag.reset(rc);
        dbc->diag.add_for_code(s, rc);
        return rc;
    }
    // Numeric items ignore buffer_length and every string-output fault.
    if (!is_string_info(type)) {
        SQLUINTEGER v = 0;
        const std::size_t width = numeric_info(type, &v);
        if (width == 0)
            return fail(dbc, "HY096",
                        "Information type " + std::to_string(type) + " not known to this driver");
        // A null value pointer still gets the width reported through length, letting a caller ask
        // how large the item is.
        if (value != nullptr) {
            if (width == 2)
                *static_cast<SQLUSMALLINT*>(value) = static_cast<SQLUSMALLINT>(v);
            else
                *static_cast<SQLUINTEGER*>(value) = v;
        }
        if (length != nullptr)
            *length = static_cast<SQLSMALLINT>(width);
        return finish(dbc, SQL_SUCCESS);
    }

    std::string text = string_info(dbc, type);
    // "info_long" replaces the answer with InfoLen filler characters (1500 by default), large
    // enough to overflow the small buffers many callers pass.
    if (faulty && s.fault("info_long"))
        text = filler(static_cast<std::size_t>(s.get_int("InfoLen", 1500)));
    SQLLEN full = 0;
    // The put helpers copy what fits, report the untruncated length through full and return true
    // when the text was cut.
    const bool truncated = wide ? put_wide_bytes(text, value, buffer_length, &full)
                                : put_narrow(text, static_cast<SQLCHAR*>(value), buffer_length, &full);
    SQLLEN reported = full;
    // The length faults apply in order, so when both are set "info_bad_len" wins over
    // "info_no_total"; ReportLen defaults to -7, a length no real string has.
    if (faulty && s.fault("info_no_total"))
        reported = SQL_NO_TOTAL;
    if (faulty && s.fault("info_bad_len"))
        reported = s.get_int("ReportLen", -7);
    if (length != nullptr) {
        if (faulty && s.fault("info_len_overrun"))
            // A driver that believes the length is a 32-bit integer writes two bytes past the SQLSMALLINT.
            *reinterpret_cast<SQLINTEGER*>(length) = static_cast<SQLINTEGER>(reported);
        else
            *length = dbc->chaos.small(static_cast<SQLSMALLINT>(reported));
    }
    // A negative buffer_length is skipped because it cannot be turned into an offset.
    if (faulty && s.fault("info_overrun") && buffer_length >= 0)
        overrun(value, static_cast<std::size_t>(buffer_length), s.get_int("OverrunBytes", 2));
    // The truncation warning is added after any fault so the record survives into the returned
    // diagnostics; chaos_rc may still change the final code.
    if (truncated) {
        dbc->diag.add("01004", 0, "String data, right truncated");
        return chaos_rc(dbc->chaos, dbc->diag, finish(dbc, SQL_SUCCESS_WITH_INFO));
    }
    return chaos_rc(dbc->chaos, dbc->diag, finish(dbc, SQL_SUCCESS));
}

// Parses the connection string, builds this connection's settings, then runs the login checks and
// connect faults in a fixed order before writing the completed string back. Only the wide entry
// point reaches here, so output is always UTF-16.
SQLRETURN driver_connect(Dbc* dbc, SQLHWND window, const std::string& in, SQLWCHAR* out, SQLSMALLINT out_max,
                         SQLSMALLINT* out_len, SQLUSMALLINT completion) {
    dbc->diag.reset();
    trace("SQLDriverConnectW(hwnd=%s,in=\"%s\",out=%s,outmax=%d,outlen=%s,completion=%u)",
          window ? "set" : "null", in.c_str(), out ? "set" : "null", out_max, out_len ? "set" : "null",
          completion);
    // A second connect on a connected handle fails before the settings are replaced, so the live
    // connection keeps its faults.
    if (dbc->connected)
        return fail(dbc, "08002", "Connection name in use");
    Settings settings;
    settings.parse(in);
    // The data source's own keywords form the base of the merged settings.
    Settings merged = dsn_settings(settings.get("DSN"));
    // The ini files are read once per process and cached, so a test that needs different faults behind the
    // same data source (a prompting connect only ever names "DSN=DEFAULT") sets them in the environment.
    if (const char* extra = std::getenv("KAVEL_FAULT_SETTINGS")) {
        Settings from_environment;
        from_environment.parse(extra);
        merged.merge(from_environment);
    }
    // The connection string is merged last, after the ini and environment keywords.
    merged.merge(settings);
    dbc->settings = merged;
    const Settings& s = dbc->settings;
    trace("  settings: %s", s.text().c_str());
    // The chaos state is started from the settings that were just merged, so it must follow the
    // assignment above.
    dbc->chaos.start(s);

    // Stands in for a server that checks logins: the test tells the driver which login to accept and
    // where to record what it was handed.
    if (const char* record = std::getenv("KAVEL_FAULT_RECORD")) {
        // Every connect attempt is appended, one raw connection string per line, before any check
        // can reject it, so the test also sees attempts that fail.
        if (std::FILE* file = std::fopen(record, "ab")) {
            std::fprintf(file, "%s\n", in.c_str());
            std::fclose(file);
        }
    }
    // Only active when ExpectUid is set; then both UID and PWD must match exactly, and a missing
    // ExpectPwd accepts only an empty or missing PWD.
    if (s.has("ExpectUid") && (s.get("UID") != s.get("ExpectUid") || s.get("PWD") != s.get("ExpectPwd"))) {
        dbc->diag.reset(SQL_ERROR);
        dbc->diag.add("28000", 18456, "Login failed for user '" + s.get("UID") + "'.");
        return SQL_ERROR;
    }
    // Stands in for a machine where only one of the drivers registered under its name reaches the server.
    if (s.has("OnlyDriver") && upper(s.get("DRIVER")) != upper(s.get("OnlyDriver"))) {
        dbc->diag.reset(SQL_ERROR);
        dbc->diag.add("08001", 0, "[KavelFault] this server answers only " + s.get("OnlyDriver"));
        return SQL_ERROR;
    }
    // "connect_error" fails the connect with records taken from the settings and leaves the handle
    // unconnected.
    if (s.fault("connect_error")) {
        dbc->diag.reset(SQL_ERROR);
        dbc->diag.add_from_settings(s, 1);
        return SQL_ERROR;
    }
    // "connect_rc" returns Rc as the whole answer: the handle counts as connected only for
    // SQL_SUCCESS or SQL_SUCCESS_WITH_INFO, and nothing is written to the output buffer.
    if (s.fault("connect_rc")) {
        const SQLRETURN rc = static_cast<SQLRETURN>(s.get_int("Rc", SQL_ERROR));
        dbc->diag.reset(rc);
        dbc->diag.add_for_code(s, rc);
        // Without this, a success code from the fault would leave a handle that SQLGetInfo and
        // SQLAllocHandle reject with 08003.
        dbc->connected = rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
        dbc->disconnect_failures = 0;
        return rc;
    }
    // Stands in for a user cancelling the prompt; it never applies to SQL_DRIVER_NOPROMPT, where
    // no dialog exists.
    if (completion != SQL_DRIVER_NOPROMPT && s.fault("prompt_no_data"))
        return finish(dbc, SQL_NO_DATA);

    // An empty input string is completed to a minimal DRIVER= string so the caller receives
    // something to store.
    std::string completed = in.empty() ? "DRIVER={KavelFault};" : in;
    // "prompt_long" pads the output to OutLen characters so truncation of the completed string can
    // be tested.
    if (s.fault("prompt_long")) {
        // By default the target is 100 past the buffer; with out_max 256 and a 40-character
        // string, ";Pad=" brings it to 45 and 311 filler characters make 356.
        const long long wanted = s.get_int("OutLen", static_cast<long long>(out_max) + 100);
        completed += ";Pad=";
        if (static_cast<long long>(completed.size()) < wanted)
            completed += filler(static_cast<std::size_t>(wanted) - completed.size());
    }
    SQLLEN full = 0;
    // out_max counts characters here, unlike the byte counts of SQLGetInfoW.
    const bool truncated = put_wide_chars(completed, out, out_max, &full);
    SQLLEN reported = full;
    if (s.fault("prompt_no_total"))
        reported = SQL_NO_TOTAL;
    if (s.fault("prompt_null_len"))
        reported = SQL_NULL_DATA;
    if (s.fault("prompt_bad_len"))
        reported = s.get_int("ReportLen", -7);
    if (out_len != nullptr) {
        if (s.fault("prompt_len_overrun"))
            *reinterpret_cast<SQLINTEGER*>(out_len) = static_cast<SQLINTEGER>(reported);
        else
            *out_len = dbc->chaos.small(static_cast<SQLSMALLINT>(reported));
    }
    // The offset is out_max characters converted to bytes, so the overrun starts right after the
    // last SQLWCHAR the caller allowed.
    if (s.fault("prompt_overrun") && out_max >= 0)
        overrun(out, static_cast<std::size_t>(out_max) * sizeof(SQLWCHAR), s.get_int("OverrunBytes", 2));

    // The connect counts as successful even when the reported length was falsified; only the
    // faults above stop it.
    dbc->connected = true;
    dbc->connection_string = completed;
    dbc->disconnect_failures = 0;
    // A truncated output is warned about only when a buffer was actually given; a null buffer is a
    // pure length query.
    if (truncated && out != nullptr) {
        dbc->diag.add("01004", 0, "String data, right truncated");
        return chaos_rc(dbc->chaos, dbc->diag, finish(dbc, SQL_SUCCESS_WITH_INFO));
    }
    return chaos_rc(dbc->chaos, dbc->diag, finish(dbc, SQL_SUCCESS));
}

// Fails while the "disconnect_error" fault still has failures left, then frees every statement and
// marks the handle unconnected.
SQLRETURN disconnect(Dbc* dbc) {
    dbc->diag.reset();
    if (!dbc->connected)
        return fail(dbc, "08003", "Connection not open");
    const Settings& s = dbc->settings;
    // DisconnectFailures=2 makes the first two disconnects fail and the third succeed; a negative
    // value makes every one fail. The count is reset by each successful connect.
    const long long failures = s.get_int("DisconnectFailures", 1);
    if (s.fault("disconnect_error") && (failures < 0 || dbc->disconnect_failures < failures)) {
        ++dbc->disconnect_failures;
        dbc->diag.reset(SQL_ERROR);
        dbc->diag.add_from_settings(s, 1);
        return SQL_ERROR;
    }
    // free_statement must remove the statement from dbc->statements, or this loop never ends.
    while (!dbc->statements.empty())
        free_statement(*dbc->statements.begin());
    dbc->connected = false;
    return chaos_rc(dbc->chaos, dbc->diag, finish(dbc, SQL_SUCCESS));
}

// Creates environment, connection and statement handles; a null output pointer returns SQL_ERROR,
// as no handle exists yet to carry a diagnostic.
SQLRETURN alloc_handle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
    if (output == nullptr)
        return SQL_ERROR;
    switch (type) {
    case SQL_HANDLE_ENV: {
        *output = new Env();
        return SQL_SUCCESS;
    }
    case SQL_HANDLE_DBC: {
        Env* env = as<Env>(input, Kind::env);
        if (env == nullptr)
            return SQL_INVALID_HANDLE;
        auto* dbc = new Dbc(env);
        // The lock covers only the set insertion; the Dbc is built before it.
        std::lock_guard<std::mutex> lock(env_mutex);
        env->connections.insert(dbc);
        *output = dbc;
        return SQL_SUCCESS;
    }
    case SQL_HANDLE_STMT: {
        Dbc* dbc = as<Dbc>(input, Kind::dbc);
        if (dbc == nullptr)
            return SQL_INVALID_HANDLE;
        // Statements require an open connection, so the "SQLAllocHandle" fault is reachable only
        // after a successful connect.
        if (!dbc->connected)
            return fail(dbc, "08003", "Connection not open");
        // injected returns a code only when its fault is set for this call; otherwise a statement
        // is created.
        if (const auto rc = injected(dbc, dbc->settings, "SQLAllocHandle", SQL_HANDLE_STMT))
            return *rc;
        *output = create_statement(dbc);
        return SQL_SUCCESS;
    }
    default:
        return SQL_ERROR;
    }
}

// Frees a handle only when nothing depends on it: an environment with connections and a connected
// Dbc are refused with HY010 and stay valid.
SQLRETURN free_handle(SQLSMALLINT type, SQLHANDLE handle) {
    switch (type) {
    case SQL_HANDLE_ENV: {
        Env* env = as<Env>(handle, Kind::env);
        if (env == nullptr)
            return SQL_INVALID_HANDLE;
        if (!env->connections.empty())
            return fail(env, "HY010", "Connections still allocated");
        delete env;
        return SQL_SUCCESS;
    }
    case SQL_HANDLE_DBC: {
        Dbc* dbc = as<Dbc>(handle, Kind::dbc);
        if (dbc == nullptr)
            return SQL_INVALID_HANDLE;
        // The handle must be disconnected first, so the statements disconnect frees are already
        // gone when the Dbc is deleted.
        if (dbc->connected)
            return fail(dbc, "HY010", "Connection still open");
        {
            std::lock_guard<std::mutex> lock(env_mutex);
            dbc->env->connections.erase(dbc);
        }
        delete dbc;
        return SQL_SUCCESS;
    }
    case SQL_HANDLE_STMT: {
        Handle* h = as<Handle>(handle, Kind::stmt);
        if (h == nullptr)
            return SQL_INVALID_HANDLE;
        // The check above only confirms the kind; the handle is then freed as a statement.
        free_statement(static_cast<Stmt*>(handle));
        return SQL_SUCCESS;
    }
    default:
        return SQL_ERROR;
    }
}

// Serves SQLGetDiagRec, SQLGetDiagRecW and SQLError; Char's size picks the wide or narrow writers
// at compile time.
template <typename Char>
SQLRETURN get_diag_rec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, Char* state,
                       SQLINTEGER* native, Char* message, SQLSMALLINT max, SQLSMALLINT* length) {
    Handle* h = any_handle(type, handle);
    if (h == nullptr)
        return SQL_INVALID_HANDLE;
    // Record numbers start at 1, so zero and negative numbers are a caller error, not "no more
    // records".
    if (number <= 0)
        return SQL_ERROR;
    // Asking past the last record returns SQL_NO_DATA, which is how callers end their loop over
    // records.
    if (static_cast<std::size_t>(number) > h->diag.records.size())
        return SQL_NO_DATA;
    const DiagRecord& r = h->diag.records[static_cast<std::size_t>(number) - 1];
    SQLLEN full = 0;
    bool truncated;
    if constexpr (sizeof(Char) == 2) {
        // The state buffer is taken to hold six characters: five for the SQLSTATE and one for the
        // terminator.
        if (state != nullptr)
            put_wide_chars(r.state, reinterpret_cast<SQLWCHAR*>(state), 6, nullptr);
        truncated = put_wide_chars(r.message, reinterpret_cast<SQLWCHAR*>(message), max, &full);
    } else {
        if (state != nullptr)
            put_narrow(r.state, reinterpret_cast<SQLCHAR*>(state), 6, nullptr);
        truncated = put_narrow(r.message, reinterpret_cast<SQLCHAR*>(message), max, &full);
    }
    if (native != nullptr)
        *native = r.native;
    if (length != nullptr)
        *length = static_cast<SQLSMALLINT>(full);
    // A truncated message is only warned about when a buffer was given, so a null message buffer
    // works as a length query.
    return truncated && message != nullptr ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// Header fields are answered without looking at the record number; record fields need a number
// from 1 to the record count.
SQLRETURN get_diag_field(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLSMALLINT field,
                         SQLPOINTER info, SQLSMALLINT max, SQLSMALLINT* length, bool wide) {
    Handle* h = any_handle(type, handle);
    if (h == nullptr)
        return SQL_INVALID_HANDLE;
    const Diagnostics& d = h->diag;
    // Row counts and the dynamic function are fixed, since these calls never produce rows or run
    // SQL.
    switch (field) {
    case SQL_DIAG_NUMBER:
        if (info != nullptr)
            *static_cast<SQLINTEGER*>(info) = static_cast<SQLINTEGER>(d.records.size());
        return SQL_SUCCESS;
    case SQL_DIAG_RETURNCODE:
        if (info != nullptr)
            *static_cast<SQLRETURN*>(info) = d.return_code;
        return SQL_SUCCESS;
    case SQL_DIAG_ROW_COUNT:
    case SQL_DIAG_CURSOR_ROW_COUNT:
        if (info != nullptr)
            *static_cast<SQLLEN*>(info) = 0;
        return SQL_SUCCESS;
    case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
        if (info != nullptr)
            *static_cast<SQLINTEGER*>(info) = SQL_DIAG_UNKNOWN_STATEMENT;
        return SQL_SUCCESS;
    case SQL_DIAG_DYNAMIC_FUNCTION: {
        SQLLEN full = 0;
        wide ? put_wide_bytes("", info, max, &full) : put_narrow("", static_cast<SQLCHAR*>(info), max, &full);
        if (length != nullptr)
            *length = static_cast<SQLSMALLINT>(full);
        return SQL_SUCCESS;
    }
    default:
        break;
    }
    // Reached only for record fields, so the number check applies to them alone.
    if (number <= 0)
        return SQL_ERROR;
    if (static_cast<std::size_t>(number) > d.records.size())
        return SQL_NO_DATA;
    const DiagRecord& r = d.records[static_cast<std::size_t>(number) - 1];
    std::string text;
    switch (field) {
    case SQL_DIAG_SQLSTATE:
        text = r.state;
        break;
    case SQL_DIAG_MESSAGE_TEXT:
        text = r.message;
        break;
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN:
        // States of class "IM" report the ODBC origin, all others the ISO one; e.g. "IM001" gives
        // "ODBC 3.0" and "08003" gives "ISO 9075".
        text = r.state.compare(0, 2, "IM") == 0 ? "ODBC 3.0" : "ISO 9075";
        break;
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME:
        text = "";
        break;
    case SQL_DIAG_NATIVE:
        if (info != nullptr)
            *static_cast<SQLINTEGER*>(info) = r.native;
        return SQL_SUCCESS;
    case SQL_DIAG_ROW_NUMBER:
        if (info != nullptr)
            *static_cast<SQLLEN*>(info) = SQL_NO_ROW_NUMBER;
        return SQL_SUCCESS;
    case SQL_DIAG_COLUMN_NUMBER:
        if (info != nullptr)
            *static_cast<SQLINTEGER*>(info) = SQL_NO_COLUMN_NUMBER;
        return SQL_SUCCESS;
    default:
        return SQL_ERROR;
    }
    SQLLEN full = 0;
    const bool truncated = wide ? put_wide_bytes(text, info, max, &full)
                                : put_narrow(text, static_cast<SQLCHAR*>(info), max, &full);
    if (length != nullptr)
        *length = static_cast<SQLSMALLINT>(full);
    // As in get_diag_rec, a null info buffer never turns into a truncation warning.
    return truncated && info != nullptr ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// SQLError hands out the records of the most specific handle given, each once.
template <typename Char>
SQLRETURN error(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, Char* state, SQLINTEGER* native, Char* message,
                SQLSMALLINT max, SQLSMALLINT* length) {
    // A statement handle is used when given, otherwise the connection, otherwise the environment;
    // the other handles are then ignored.
    Handle* h = nullptr;
    SQLSMALLINT type = 0;
    if (hstmt != nullptr) {
        h = any_handle(SQL_HANDLE_STMT, hstmt);
        type = SQL_HANDLE_STMT;
    } else if (hdbc != nullptr) {
        h = any_handle(SQL_HANDLE_DBC, hdbc);
        type = SQL_HANDLE_DBC;
    } else if (henv != nullptr) {
        h = any_handle(SQL_HANDLE_ENV, henv);
        type = SQL_HANDLE_ENV;
    }
    if (h == nullptr)
        return SQL_INVALID_HANDLE;
    // error_cursor counts the records already returned, so each record comes out once and the call
    // after the last returns SQL_NO_DATA.
    if (h->diag.error_cursor >= h->diag.records.size())
        return SQL_NO_DATA;
    // The cursor advances before the read, giving the 1-based number get_diag_rec expects: a
    // cursor of 0 returns record 1.
    const auto number = static_cast<SQLSMALLINT>(++h->diag.error_cursor);
    return get_diag_rec<Char>(type, h, number, state, native, message, max, length);
}

// Every attribute succeeds; the three stored ones are read back by get_connect_attr and
// string_info.
SQLRETURN set_connect_attr(Dbc* dbc, SQLINTEGER attribute, SQLPOINTER value) {
    dbc->diag.reset();
    // Integer attributes arrive inside the pointer itself, so the pointer's bits are the value,
    // cut to 32 bits.
    const auto v = static_cast<SQLUINTEGER>(reinterpret_cast<SQLULEN>(value));
    switch (attribute) {
    case SQL_ATTR_LOGIN_TIMEOUT:
        dbc->login_timeout = v;
        return SQL_SUCCESS;
    case SQL_ATTR_ACCESS_MODE:
        dbc->access_mode = v;
        return SQL_SUCCESS;
    case SQL_ATTR_AUTOCOMMIT:
        dbc->autocommit = v;
        return SQL_SUCCESS;
    default:
        // Attributes a read-only test driver has no use for are accepted and forgotten.
        return SQL_SUCCESS;
    }
}

SQLRETURN get_connect_attr(Dbc* dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER max,
                           SQLINTEGER* length, bool wide) {
    dbc->diag.reset();
    SQLUINTEGER v;
    switch (attribute) {
    case SQL_ATTR_LOGIN_TIMEOUT:
        v = dbc->login_timeout;
        break;
    case SQL_ATTR_ACCESS_MODE:
        v = dbc->access_mode;
        break;
    case SQL_ATTR_AUTOCOMMIT:
        v = dbc->autocommit;
        break;
    case SQL_ATTR_CONNECTION_DEAD:
        // A handle counts as dead whenever it is not connected, including one that never
        // connected.
        v = dbc->connected ? SQL_CD_FALSE : SQL_CD_TRUE;
        break;
    // The catalog is a fixed string; the length is reported as the put helper measured it, in
    // bytes for the wide call.
    case SQL_ATTR_CURRENT_CATALOG: {
        SQLLEN full = 0;
        const bool t = wide ? put_wide_bytes("faultdb", value, max, &full)
                            : put_narrow("faultdb", static_cast<SQLCHAR*>(value), max, &full);
        if (length != nullptr)
            *length = static_cast<SQLINTEGER>(full);
        return t ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    default:
        return fail(dbc, "HY092", "Attribute " + std::to_string(attribute) + " not known to this driver");
    }
    // A null value pointer still reports the width, letting the caller ask for the size alone.
    if (value != nullptr)
        *static_cast<SQLUINTEGER*>(value) = v;
    if (length != nullptr)
        *length = sizeof(SQLUINTEGER);
    return SQL_SUCCESS;
}

// The ODBC 3 function numbers this driver implements.
const SQLUSMALLINT implemented[] = {
    SQL_API_SQLALLOCHANDLE,    SQL_API_SQLFREEHANDLE,     SQL_API_SQLSETENVATTR,    SQL_API_SQLGETENVATTR,
    SQL_API_SQLSETCONNECTATTR, SQL_API_SQLGETCONNECTATTR, SQL_API_SQLDRIVERCONNECT, SQL_API_SQLDISCONNECT,
    SQL_API_SQLGETINFO,        SQL_API_SQLGETFUNCTIONS,   SQL_API_SQLGETDIAGREC,    SQL_API_SQLGETDIAGFIELD,
    SQL_API_SQLERROR,          SQL_API_SQLPREPARE,        SQL_API_SQLEXECUTE,       SQL_API_SQLEXECDIRECT,
    SQL_API_SQLNUMRESULTCOLS,  SQL_API_SQLDESCRIBECOL,    SQL_API_SQLCOLATTRIBUTE,  SQL_API_SQLROWCOUNT,
    SQL_API_SQLSETSTMTATTR,    SQL_API_SQLGETSTMTATTR,    SQL_API_SQLBINDCOL,       SQL_API_SQLFETCH,
    SQL_API_SQLFETCHSCROLL,    SQL_API_SQLCLOSECURSOR,    SQL_API_SQLFREESTMT,      SQL_API_SQLCANCEL,
    SQL_API_SQLENDTRAN,
};

// The driver manager answers the application's SQLGetFunctions from the entry points it found in this
// library, but asks the driver for the full bitmap once after connecting; answer it truthfully.
SQLRETURN get_functions(Dbc* dbc, SQLUSMALLINT function, SQLUSMALLINT* supported) {
    // Answers from the implemented table, except for primary keys, whose answer depends on
    // primary_keys_exported.
    dbc->diag.reset();
    auto has = [](SQLUSMALLINT f) {
        if (f == SQL_API_SQLPRIMARYKEYS)
            return primary_keys_exported();
        for (SQLUSMALLINT g : implemented)
            if (g == f)
                return true;
        return false;
    };
    // A null output pointer is accepted and nothing is written.
    if (supported == nullptr)
        return SQL_SUCCESS;
    if (function == SQL_API_ODBC3_ALL_FUNCTIONS) {
        // The bitmap is cleared first because only set bits are written below.
        std::memset(supported, 0, SQL_API_ODBC3_ALL_FUNCTIONS_SIZE * sizeof(SQLUSMALLINT));
        // Function number f sets bit f & 15 of word f >> 4; function 1003, for example, sets bit
        // 11 of word 62.
        for (unsigned f = 0; f < SQL_API_ODBC3_ALL_FUNCTIONS_SIZE * 16; ++f)
            if (has(static_cast<SQLUSMALLINT>(f)))
                supported[f >> 4] |= static_cast<SQLUSMALLINT>(1u << (f & 0xF));
        return SQL_SUCCESS;
    }
    if (function == SQL_API_ALL_FUNCTIONS) {
        // The ODBC 2 form fills one SQL_TRUE or SQL_FALSE entry for each of the first 100 function
        // numbers, so the buffer must hold 100 values.
        for (SQLUSMALLINT f = 0; f < 100; ++f)
            supported[f] = has(f) ? SQL_TRUE : SQL_FALSE;
        return SQL_SUCCESS;
    }
    *supported = has(function) ? SQL_TRUE : SQL_FALSE;
    return SQL_SUCCESS;
}

} // namespace

// Records the final code so SQLGetDiagField's SQL_DIAG_RETURNCODE matches what the call returned;
// records already added stay.
SQLRETURN finish(Handle* h, SQLRETURN rc) {
    h->diag.return_code = rc;
    return rc;
}

// Replaces any earlier records with one record of this state and native code 0, and traces the
// outcome.
SQLRETURN fail(Handle* h, const char* state, const std::string& message, SQLRETURN rc) {
    h->diag.reset(rc);
    h->diag.add(state, 0, message);
    trace("  -> %s %s %s", rc_name(rc), state, message.c_str());
    return rc;
}

} // namespace kavel_fault

using namespace kavel_fault;

// Declares a local named dbc from the handle and returns SQL_INVALID_HANDLE from the enclosing
// function when the handle is not a connection; it must be the first use of dbc in that function.
#define DBC_OR_INVALID(h)                                                                                    \
    Dbc* dbc = as<Dbc>(h, Kind::dbc);                                                                        \
    if (dbc == nullptr)                                                                                      \
    return SQL_INVALID_HANDLE

extern "C" {

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
    const SQLRETURN rc = alloc_handle(type, input, output);
    trace("SQLAllocHandle(%d) -> %d", type, rc);
    return rc;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
    const SQLRETURN rc = free_handle(type, handle);
    trace("SQLFreeHandle(%d) -> %d", type, rc);
    return rc;
}

// Only the ODBC version is stored; other attributes are accepted without effect.
KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV handle, SQLINTEGER attribute, SQLPOINTER value,
                                                   SQLINTEGER length) {
    (void)length;
    trace("SQLSetEnvAttr(%d,%ld)", attribute, static_cast<long>(reinterpret_cast<SQLLEN>(value)));
    Env* env = as<Env>(handle, Kind::env);
    if (env == nullptr)
        return SQL_INVALID_HANDLE;
    if (attribute == SQL_ATTR_ODBC_VERSION)
        env->odbc_version = static_cast<SQLINTEGER>(reinterpret_cast<SQLLEN>(value));
    return SQL_SUCCESS;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV handle, SQLINTEGER attribute, SQLPOINTER value,
                                                   SQLINTEGER max, SQLINTEGER* length) {
    (void)max;
    trace("SQLGetEnvAttr(%d)", attribute);
    Env* env = as<Env>(handle, Kind::env);
    if (env == nullptr)
        return SQL_INVALID_HANDLE;
    SQLINTEGER v = 0;
    switch (attribute) {
    case SQL_ATTR_ODBC_VERSION:
        v = env->odbc_version;
        break;
    // Always reports SQL_TRUE, as the put helpers terminate the strings they write.
    case SQL_ATTR_OUTPUT_NTS:
        v = SQL_TRUE;
        break;
    default:
        return fail(env, "HY092", "Environment attribute not known to this driver");
    }
    if (value != nullptr)
        *static_cast<SQLINTEGER*>(value) = v;
    if (length != nullptr)
        *length = sizeof(SQLINTEGER);
    return SQL_SUCCESS;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC handle, SQLINTEGER attribute,
                                                        SQLPOINTER value, SQLINTEGER length) {
    (void)length;
    trace("SQLSetConnectAttrW(%d,%ld)", attribute, static_cast<long>(reinterpret_cast<SQLLEN>(value)));
    DBC_OR_INVALID(handle);
    return set_connect_attr(dbc, attribute, value);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value,
                                                       SQLINTEGER length) {
    (void)length;
    trace("SQLSetConnectAttr(%d,%ld)", attribute, static_cast<long>(reinterpret_cast<SQLLEN>(value)));
    DBC_OR_INVALID(handle);
    return set_connect_attr(dbc, attribute, value);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC handle, SQLINTEGER attribute,
                                                        SQLPOINTER value, SQLINTEGER max,
                                                        SQLINTEGER* length) {
    trace("SQLGetConnectAttrW(%d)", attribute);
    DBC_OR_INVALID(handle);
    return get_connect_attr(dbc, attribute, value, max, length, true);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value,
                                                       SQLINTEGER max, SQLINTEGER* length) {
    trace("SQLGetConnectAttr(%d)", attribute);
    DBC_OR_INVALID(handle);
    return get_connect_attr(dbc, attribute, value, max, length, false);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC handle, SQLHWND window, SQLWCHAR* in,
                                                       SQLSMALLINT in_len, SQLWCHAR* out, SQLSMALLINT out_max,
                                                       SQLSMALLINT* out_len, SQLUSMALLINT completion) {
    DBC_OR_INVALID(handle);
    // The input is converted from UTF-16 using in_len before driver_connect sees it.
    const SQLRETURN rc =
        driver_connect(dbc, window, from_wide(in, in_len), out, out_max, out_len, completion);
    trace("  -> %d", rc);
    return rc;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLDisconnect(SQLHDBC handle) {
    DBC_OR_INVALID(handle);
    // "DisconnectWhile=<file>": the disconnect waits while the file exists, as a server slow to
    // answer the goodbye does; from the "DisconnectHoldFrom=N"th disconnect naming that file on
    // (default 1), counted for the whole process.
    static std::mutex count_lock;
    // Disconnect counts are kept per file name for the whole process, across every connection and
    // environment.
    static std::map<std::string, long long> disconnects;
    const std::string hold = dbc->settings.get("DisconnectWhile");
    long long number = 0;
    // Only connections that name a file are counted, so other disconnects leave the counts alone.
    if (!hold.empty()) {
        std::lock_guard guard(count_lock);
        number = ++disconnects[hold];
    }
    // With DisconnectHoldFrom=3 the first two disconnects naming the file pass, and every later
    // one waits.
    if (!hold.empty() && number >= dbc->settings.get_int("DisconnectHoldFrom", 1)) {
        trace("SQLDisconnect holds");
        // The wait happens before disconnect runs, so the connection stays fully open while the
        // file exists; polling every 20 ms, it ends only when the test removes the file.
        while (std::filesystem::exists(hold))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Waiting here keeps the hold in front of every disconnect fault, including
    // "disconnect_error".
    const SQLRETURN rc = disconnect(dbc);
    trace("SQLDisconnect -> %d", rc);
    return rc;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetInfoW(SQLHDBC handle, SQLUSMALLINT type, SQLPOINTER value,
                                                 SQLSMALLINT max, SQLSMALLINT* length) {
    DBC_OR_INVALID(handle);
    const SQLRETURN rc = get_info(dbc, type, value, max, length, true);
    trace("SQLGetInfoW(%u,buf=%s,max=%d,len=%s) -> %d", type, value ? "set" : "null", max,
          length ? "set" : "null", rc);
    return rc;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetInfo(SQLHDBC handle, SQLUSMALLINT type, SQLPOINTER value,
                                                SQLSMALLINT max, SQLSMALLINT* length) {
    DBC_OR_INVALID(handle);
    const SQLRETURN rc = get_info(dbc, type, value, max, length, false);
    trace("SQLGetInfo(%u,buf=%s,max=%d,len=%s) -> %d", type, value ? "set" : "null", max,
          length ? "set" : "null", rc);
    return rc;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetFunctions(SQLHDBC handle, SQLUSMALLINT function,
                                                     SQLUSMALLINT* supported) {
    trace("SQLGetFunctions(%u)", function);
    DBC_OR_INVALID(handle);
    return get_functions(dbc, function, supported);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number,
                                                    SQLWCHAR* state, SQLINTEGER* native, SQLWCHAR* message,
                                                    SQLSMALLINT max, SQLSMALLINT* length) {
    const SQLRETURN rc = get_diag_rec(type, handle, number, state, native, message, max, length);
    trace("SQLGetDiagRecW(%d,rec=%d,max=%d) -> %d", type, number, max, rc);
    return rc;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number,
                                                   SQLCHAR* state, SQLINTEGER* native, SQLCHAR* message,
                                                   SQLSMALLINT max, SQLSMALLINT* length) {
    const SQLRETURN rc = get_diag_rec(type, handle, number, state, native, message, max, length);
    trace("SQLGetDiagRec(%d,rec=%d,max=%d) -> %d", type, number, max, rc);
    return rc;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number,
                                                      SQLSMALLINT field, SQLPOINTER info, SQLSMALLINT max,
                                                      SQLSMALLINT* length) {
    const SQLRETURN rc = get_diag_field(type, handle, number, field, info, max, length, true);
    trace("SQLGetDiagFieldW(%d,rec=%d,field=%d) -> %d", type, number, field, rc);
    return rc;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number,
                                                     SQLSMALLINT field, SQLPOINTER info, SQLSMALLINT max,
                                                     SQLSMALLINT* length) {
    const SQLRETURN rc = get_diag_field(type, handle, number, field, info, max, length, false);
    trace("SQLGetDiagField(%d,rec=%d,field=%d) -> %d", type, number, field, rc);
    return rc;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLErrorW(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLWCHAR* state,
                                               SQLINTEGER* native, SQLWCHAR* message, SQLSMALLINT max,
                                               SQLSMALLINT* length) {
    const SQLRETURN rc = error(henv, hdbc, hstmt, state, native, message, max, length);
    trace("SQLErrorW -> %d", rc);
    return rc;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLError(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLCHAR* state,
                                              SQLINTEGER* native, SQLCHAR* message, SQLSMALLINT max,
                                              SQLSMALLINT* length) {
    const SQLRETURN rc = error(henv, hdbc, hstmt, state, native, message, max, length);
    trace("SQLError -> %d", rc);
    return rc;
}

// Only the handle is checked; with no transactions to end, any valid handle of the named type
// returns SQL_SUCCESS.
KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
    trace("SQLEndTran(%d,%d)", type, completion);
    return any_handle(type, handle) == nullptr ? SQL_INVALID_HANDLE : SQL_SUCCESS;
}

} // extern "C"
