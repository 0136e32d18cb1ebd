// Shared state of the fault-injecting test driver: handle objects, keyword settings, diagnostics and the
// string helpers that every entry point uses to answer through ODBC output buffers.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#define KAVEL_FAULT_EXPORT __attribute__((visibility("default")))

namespace kavel_fault {

// Keyword settings. Keys are upper-cased so that lookups are case-insensitive, as ODBC keywords are.
class Settings {
public:
    // Reads "KEY=VALUE;" pairs; a value in braces may contain semicolons. Later pairs override earlier ones.
    void parse(const std::string& text);
    void merge(const Settings& other);
    bool has(const std::string& key) const;
    std::string get(const std::string& key, const std::string& fallback = {}) const;
    long long get_int(const std::string& key, long long fallback) const;
    // Comma-separated fault names given by "Fault=".
    bool fault(const std::string& name) const;
    std::string text() const;

private:
    std::map<std::string, std::string> values_;
};

std::string upper(std::string s);
// The deterministic filler used for long texts, so that a reader can check that every character arrived.
std::string filler(std::size_t length);

struct DiagRecord {
    std::string state;
    SQLINTEGER native = 0;
    std::string message;
};

struct Diagnostics {
    std::vector<DiagRecord> records;
    SQLRETURN return_code = SQL_SUCCESS;
    // SQLError hands each record out once; remember how many were handed out already.
    std::size_t error_cursor = 0;

    void reset(SQLRETURN rc = SQL_SUCCESS) {
        records.clear();
        return_code = rc;
        error_cursor = 0;
    }
    void add(const std::string& state, SQLINTEGER native, const std::string& message) {
        records.push_back({state, native, "[KavelFault]" + message});
    }
    // Appends the records described by "Records=N;State<i>=;Native<i>=;Msg<i>=;MsgLen<i>=" (raw text, no
    // prefix).
    void add_from_settings(const Settings& settings, long long default_count);
    // The same for a fault that returns rc: without "Records=", one record when rc promises diagnostics.
    void add_for_code(const Settings& settings, SQLRETURN rc) {
        add_from_settings(settings, rc == SQL_ERROR || rc == SQL_SUCCESS_WITH_INFO ? 1 : 0);
    }
};

// "Chaos=<seed>": every number the driver reports may lie. The seed chooses the stretch of calls in
// which lies are told ("ChaosFrom=", "ChaosCalls=" override it), how often ("ChaosRate=", percent) and
// which lies, so that one seed always replays the same run. Lies are about numbers only: the driver
// still writes nothing past the buffers it was given.
class Chaos {
public:
    void start(const Settings& settings);
    bool enabled() const { return enabled_; }
    // One place where the driver may lie; counts towards the stretch.
    bool lie();
    std::uint64_t next();
    std::uint64_t below(std::uint64_t bound) { return bound == 0 ? 0 : next() % bound; }

    SQLULEN size(SQLULEN truth);
    SQLLEN length(SQLLEN truth);
    SQLSMALLINT small(SQLSMALLINT truth);
    SQLSMALLINT type(SQLSMALLINT truth);
    SQLULEN rows(SQLULEN truth, SQLULEN block);
    int status_width(int truth);
    // A return code other than the true one, or the true one.
    SQLRETURN rc(SQLRETURN truth);

private:
    bool enabled_ = false;
    std::uint64_t state_ = 0;
    std::uint64_t calls_ = 0;
    std::uint64_t from_ = 0;
    std::uint64_t to_ = 0;
    std::uint64_t rate_ = 0;
};

struct Diagnostics;
// Where the driver reports a return code: under chaos it may report another, with made-up records
// for the codes that promise some.
SQLRETURN chaos_rc(Chaos& chaos, Diagnostics& diag, SQLRETURN truth);

enum class Kind : std::uint32_t { env = 0x4b564531, dbc = 0x4b564432, stmt = 0x4b565333, desc = 0x4b564434 };

struct Handle {
    explicit Handle(Kind k) : kind(k) {}
    Kind kind;
    Diagnostics diag;
    // Calls per entry point on this handle, so that "FailFrom=" can let the first calls succeed.
    std::map<std::string, long long> calls;
};

struct Env;
struct Dbc;
struct Stmt;

struct Desc : Handle {
    Desc() : Handle(Kind::desc) {}
    Stmt* stmt = nullptr;
};

struct Env : Handle {
    Env() : Handle(Kind::env) {}
    SQLINTEGER odbc_version = SQL_OV_ODBC3;
    std::set<Dbc*> connections;
};

struct Dbc : Handle {
    explicit Dbc(Env* e) : Handle(Kind::dbc), env(e) {}
    Env* env;
    bool connected = false;
    Settings settings;
    std::string connection_string;
    SQLUINTEGER login_timeout = 0;
    SQLUINTEGER access_mode = SQL_MODE_READ_WRITE;
    SQLUINTEGER autocommit = SQL_AUTOCOMMIT_ON;
    long long disconnect_failures = 0;
    std::set<Stmt*> statements;
    Chaos chaos;
};

// Whether a pointer handed in by the driver manager is one of ours and of the expected kind.
template <typename T> T* as(SQLHANDLE h, Kind k) {
    if (h == nullptr)
        return nullptr;
    auto* base = static_cast<Handle*>(h);
    return base->kind == k ? static_cast<T*>(base) : nullptr;
}

// Appends one line to the file named by KAVEL_FAULT_TRACE, so that a test can see which entry points the
// driver manager really called.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// UTF-16 text as the driver manager passes it (length in units, or SQL_NTS).
std::string from_wide(const SQLWCHAR* text, SQLINTEGER length);
std::string from_narrow(const SQLCHAR* text, SQLINTEGER length);
std::u16string to_utf16(const std::string& utf8);

// Writes text into a wide output buffer whose length is given in bytes, truncating on a whole unit and
// terminating; returns true when truncated. The reported length is the full length in bytes.
bool put_wide_bytes(const std::string& text, SQLPOINTER buffer, SQLLEN buffer_bytes, SQLLEN* full_bytes);
// The same with the length given and reported in characters (as SQLDriverConnectW and SQLDescribeColW count).
bool put_wide_chars(const std::string& text, SQLWCHAR* buffer, SQLLEN buffer_chars, SQLLEN* full_chars);
bool put_narrow(const std::string& text, SQLCHAR* buffer, SQLLEN buffer_bytes, SQLLEN* full_bytes);

// Statement entry points need to reach the driver-wide diagnostics helpers.
SQLRETURN finish(Handle* h, SQLRETURN rc);
SQLRETURN fail(Handle* h, const char* state, const std::string& message, SQLRETURN rc = SQL_ERROR);

// The generic fault "Fail=<entry point>[,...]": the named entry point returns "Rc=" (SQL_ERROR by default)
// with the records of "Records=", from its "FailFrom="-th call on the handle on (the first by default),
// up to its "FailTo="-th when that is given.
// "FailAttr=" limits an attribute or information entry point to one attribute number.
std::optional<SQLRETURN> injected(Handle* h, const Settings& settings, const char* function,
                                  long long attribute = -1);

Stmt* create_statement(Dbc* dbc);
// Whether this build exports SQLPrimaryKeysW; the driver manager reports the function as supported exactly
// then.
bool primary_keys_exported();
// Opens a result set described by keywords, as catalog functions do.
SQLRETURN run_catalog_query(SQLHSTMT handle, const char* function, const std::string& definition);
void free_statement(Stmt* stmt);

} // namespace kavel_fault
