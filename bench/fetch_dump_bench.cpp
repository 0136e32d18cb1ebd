// Times one query dumped to CSV through the ODBC layer against a bare block-fetch loop written directly
// on the ODBC API, so that the layer's own cost can be told apart from the driver's.
//
// usage: fetch_dump_bench --mode dump|bare --connect STRING --query SQL [--out FILE] [--bytes N]
//                         [--rows N] [--label TEXT] [--threaded 0|1]
// --rows fixes the bare loop's block at N rows instead of deriving it from the byte budget.
// --threaded 1 starts and joins one thread before connecting: the process is then multi-threaded, as
// the program always is, and the C library's locks (the driver's mutexes among them) stop taking the
// cheaper path they take while a process has a single thread.
// One mode per process, so that the peak resident size printed at the end belongs to that mode alone.
// Prints one line "RESULT key=value ..." that bench/run-fetch-bench collects.

#include "tarvodbc/bound_column.h"
#include "tarvodbc/column_visitors.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/environment.h"
#include "tarvodbc/odbc_errors.h"
#include "tarvodbc/row_readers.h"
#include "tarvodbc/statement.h"

#include <sql.h>
#include <sqlext.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The export's default block budget.
constexpr std::uint64_t default_bytes = 10 * 1048576;
// Large enough that the stream's own buffer never dominates the write cost.
constexpr std::size_t output_buffer_bytes = 4 * 1048576;

// An empty rows means the bare loop derives its block from bytes; the default output keeps nothing
// of the dump.
struct Options {
    std::string mode;
    std::string connect;
    std::string query;
    std::string out = "/dev/null";
    std::uint64_t bytes = default_bytes;
    std::uint64_t rows = 0;
    std::string label = "run";
    bool threaded = false;
};

// checksum differs per mode: the dump takes the written file's size, the bare loop a sum over
// fetched indicators and value bytes; both modes count 10 bytes per row for the row status.
struct Outcome {
    std::uint64_t rows = 0;
    std::uint64_t blocks = 0;
    std::uint64_t rows_per_block = 0;
    std::uint64_t bytes_per_row = 0;
    std::uint64_t checksum = 0;
    double execute_seconds = 0; // connect, prepare and execute: the driver may do most of its work here
};

// Exits with status 2, apart from the status 1 that main returns after a runtime failure.
[[noreturn]] void usage(const std::string& message) {
    std::cerr << "fetch_dump_bench: " << message
              << "\nusage: fetch_dump_bench --mode dump|bare --connect STRING --query SQL [--out FILE]"
                 " [--bytes N] [--rows N] [--label TEXT] [--threaded 0|1]\n";
    std::exit(2);
}

// Every option takes a value, so a key given last is rejected before it is even looked at; a
// repeated option overwrites the earlier one, and --threaded is on only for the exact value "1".
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view key = argv[i];
        if (i + 1 >= argc)
            usage(std::string(key) + " needs a value");
        const std::string value = argv[++i];
        if (key == "--mode")
            o.mode = value;
        else if (key == "--connect")
            o.connect = value;
        else if (key == "--query")
            o.query = value;
        else if (key == "--out")
            o.out = value;
        else if (key == "--bytes")
            o.bytes = std::stoull(value);
        else if (key == "--rows")
            o.rows = std::stoull(value);
        else if (key == "--label")
            o.label = value;
        else if (key == "--threaded")
            o.threaded = value == "1";
        else
            usage("unknown option " + std::string(key));
    }
    // Checked after the loop, so options may come in any order.
    if (o.mode != "dump" && o.mode != "bare")
        usage("--mode must be dump or bare");
    if (o.connect.empty() || o.query.empty())
        usage("--connect and --query are required");
    return o;
}

// Nothing may depend on the machine's own driver registrations; a caller that registered the drivers
// already (the wrapper script, for isql as well) is trusted.
void register_drivers() {
    // An existing ODBCSYSINI leaves the environment as the caller set it.
    if (std::getenv("ODBCSYSINI") != nullptr)
        return;
    // mkdtemp replaces the six X in place, so pattern then holds the new folder's path.
    char pattern[] = "/tmp/kavel-fetch-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("cannot create a folder for the driver registration");
    const std::filesystem::path folder = pattern;
    std::ofstream ini(folder / "odbcinst.ini");
    ini << "[ODBC]\nTrace=No\n\n"
        << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n\n"
        << "[PostgreSQL Unicode]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n";
    // Closed before the check, so a failed flush on close is caught as well; the odbc.ini written
    // next is empty.
    ini.close();
    std::ofstream(folder / "odbc.ini").close();
    if (!ini)
        throw std::runtime_error("cannot write " + (folder / "odbcinst.ini").string());
    // These must be set before the driver manager first reads its configuration, which is why main
    // calls this before any ODBC work.
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// User plus system time of the whole process, so work on the driver's own threads counts too.
double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto to_seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return to_seconds(usage.ru_utime) + to_seconds(usage.ru_stime);
}

// On Linux ru_maxrss is in kibibytes and is the peak over the process's life, hence one mode per
// process.
long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The way the export writes an event file: per row one visitor at precision 14 for the first column and
// one at precision 9 for the rest, a comma between values, CRLF line ends.
Outcome run_dump(const Options& o) {
    // execute_seconds covers connect, prepare and execute; the fetch loop is timed only by main's
    // wall clock.
    Outcome outcome;
    const auto start = Clock::now();
    auto connection = tarvodbc::Connection::create();
    connection->connect(o.connect);
    {
        auto statement = tarvodbc::Statement::create(connection);
        statement->prepare(o.query);
        statement->execute();
        outcome.execute_seconds = seconds_since(start);
        const std::vector<tarvodbc::ColumnDescription> descriptions = statement->describe_columns();
        SQLUSMALLINT number = 0;
        // Columns are numbered from 1 in description order, and each adds its per-row bytes to the
        // total reported.
        for (const auto& d : descriptions) {
            auto column = tarvodbc::make_bound_column(d, false, SQL_DOUBLE);
            outcome.bytes_per_row += column->bytes_per_row();
            statement->associate_column(++number, std::move(column));
        }
        outcome.bytes_per_row += 10;
        // The layer sizes its block from the byte budget; rows_per_block is only known after
        // binding.
        statement->bind(o.bytes);
        outcome.rows_per_block = statement->rows_per_block();

        std::vector<char> buffer(output_buffer_bytes);
        std::ofstream out;
        // The buffer is installed before open so the file uses it from the first write; it is
        // declared before out, so it outlives the stream.
        out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out.open(o.out, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("cannot open " + o.out);
        std::string scratch;
        const auto& columns = statement->columns();
        // fetch returns false when no block is left; the last block may hold fewer rows than
        // rows_per_block.
        while (statement->fetch()) {
            const std::uint32_t rows = statement->rows_fetched();
            ++outcome.blocks;
            outcome.rows += rows;
            for (std::uint32_t row = 0; row < rows; ++row) {
                // The visitors carry the row index, so they are made for each row; both share one
                // scratch string.
                tarvodbc::ColumnVisitor_DumpToCSV_UTF8 first(scratch, out, 14, row);
                tarvodbc::ColumnVisitor_DumpToCSV_UTF8 others(scratch, out, 9, row);
                bool is_first = true;
                for (const auto& entry : columns) {
                    if (is_first) {
                        entry.second->visit(first);
                        is_first = false;
                    } else {
                        // Writes straight to the stream buffer, skipping the ostream sentry and
                        // formatting on each separator.
                        out.rdbuf()->sputc(',');
                        entry.second->visit(others);
                    }
                }
                out.rdbuf()->sputn("\r\n", 2);
            }
        }
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + o.out);
        outcome.checksum = static_cast<std::uint64_t>(std::filesystem::file_size(o.out));
        // The statement is reset and retired, and its scope ends, before the connection is
        // disconnected.
        statement->reset();
        statement->retire();
    }
    connection->disconnect();
    connection->retire();
    return outcome;
}

// ---- The bare loop: the same fetches without the layer ----

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what) {
    // SQL_SUCCESS_WITH_INFO counts as success; otherwise every diagnostic record is appended to
    // the thrown message.
    if (SQL_SUCCEEDED(rc))
        return;
    std::string text = std::string(what) + " failed";
    SQLCHAR state[8] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[1024] = {};
    SQLSMALLINT length = 0;
    for (SQLSMALLINT record = 1; SQLGetDiagRec(type, handle, record, state, &native, message, sizeof(message),
                                               &length) == SQL_SUCCESS;
         ++record)
        text += std::string("; [") + reinterpret_cast<char*>(state) + "] " + reinterpret_cast<char*>(message);
    throw std::runtime_error(text);
}

// Each byte is widened to one code unit; the trailing zero is left out of the lengths passed as
// size() - 1.
std::vector<SQLWCHAR> to_wide(const std::string& text) {
    // The connection strings and queries here are ASCII.
    std::vector<SQLWCHAR> wide(text.begin(), text.end());
    wide.push_back(0);
    return wide;
}

// One column-wise bound array: values holds rows × value_bytes bytes, indicators one entry per
// row.
struct BareColumn {
    SQLSMALLINT c_type = 0;
    std::uint64_t value_bytes = 0;
    std::vector<unsigned char> values;
    std::vector<SQLLEN> indicators;
};

// The same C types and value sizes the layer chooses for these SQL types.
BareColumn bare_column_for(SQLSMALLINT sql_type, SQLULEN size, bool is_unsigned) {
    switch (sql_type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
        return {SQL_C_CHAR, size + 1, {}, {}};
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return {SQL_C_WCHAR, (size + 1) * 2, {}, {}};
    case SQL_BINARY:
    case SQL_VARBINARY:
        return {SQL_C_BINARY, size, {}, {}};
    case SQL_BIT:
        return {SQL_C_BIT, 1, {}, {}};
    case SQL_TINYINT:
        return {static_cast<SQLSMALLINT>(is_unsigned ? SQL_C_UTINYINT : SQL_C_STINYINT), 1, {}, {}};
    case SQL_SMALLINT:
        return {static_cast<SQLSMALLINT>(is_unsigned ? SQL_C_USHORT : SQL_C_SSHORT), 2, {}, {}};
    case SQL_INTEGER:
        return {static_cast<SQLSMALLINT>(is_unsigned ? SQL_C_ULONG : SQL_C_SLONG), 4, {}, {}};
    case SQL_BIGINT:
        return {static_cast<SQLSMALLINT>(is_unsigned ? SQL_C_UBIGINT : SQL_C_SBIGINT), 8, {}, {}};
    case SQL_REAL:
        return {SQL_C_FLOAT, 4, {}, {}};
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return {SQL_C_DOUBLE, 8, {}, {}};
    case SQL_TYPE_DATE:
        return {SQL_C_TYPE_DATE, sizeof(DATE_STRUCT), {}, {}};
    case SQL_TYPE_TIME:
        return {SQL_C_TYPE_TIME, sizeof(TIME_STRUCT), {}, {}};
    case SQL_TYPE_TIMESTAMP:
        return {SQL_C_TYPE_TIMESTAMP, sizeof(TIMESTAMP_STRUCT), {}, {}};
    default:
        throw std::runtime_error("bare loop: unsupported SQL type " + std::to_string(sql_type));
    }
}

Outcome run_bare(const Options& o) {
    Outcome outcome;
    const auto start = Clock::now();
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw std::runtime_error("SQLAllocHandle(ENV) failed");
    // The ODBC 3 version must be set on the environment before a connection handle is allocated
    // from it.
    check(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
          SQL_HANDLE_ENV, env, "SQLSetEnvAttr");
    check(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_HANDLE_ENV, env, "SQLAllocHandle(DBC)");
    // Read-only, as the layer connects.
    check(SQLSetConnectAttrW(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0),
          SQL_HANDLE_DBC, dbc, "SQLSetConnectAttr");
    auto connect = to_wide(o.connect);
    // SQL_DRIVER_NOPROMPT means no dialog is shown; a missing attribute fails the connect instead.
    check(SQLDriverConnectW(dbc, nullptr, connect.data(), static_cast<SQLSMALLINT>(connect.size() - 1),
                            nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
          SQL_HANDLE_DBC, dbc, "SQLDriverConnectW");
    check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_HANDLE_DBC, dbc, "SQLAllocHandle(STMT)");
    // Column-wise binding and the fetched-count pointer are set before execute; the driver writes
    // each block's row count into fetched.
    check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0),
          SQL_HANDLE_STMT, stmt, "SQLSetStmtAttr(BIND_TYPE)");
    SQLULEN fetched = 0;
    check(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), SQL_HANDLE_STMT, stmt,
          "SQLSetStmtAttr(ROWS_FETCHED_PTR)");
    auto query = to_wide(o.query);
    check(SQLPrepareW(stmt, query.data(), static_cast<SQLINTEGER>(query.size() - 1)), SQL_HANDLE_STMT, stmt,
          "SQLPrepareW");
    check(SQLExecute(stmt), SQL_HANDLE_STMT, stmt, "SQLExecute");
    outcome.execute_seconds = seconds_since(start);

    SQLSMALLINT count = 0;
    check(SQLNumResultCols(stmt, &count), SQL_HANDLE_STMT, stmt, "SQLNumResultCols");
    std::vector<BareColumn> columns;
    // Each column then adds its value bytes plus one SQLLEN indicator, as in the dump mode.
    outcome.bytes_per_row = 10; // the row-status element, as the layer counts it
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(count); ++c) {
        SQLWCHAR name[256];
        SQLSMALLINT name_length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        check(SQLDescribeColW(stmt, c, name, 256, &name_length, &type, &size, &digits, &nullable),
              SQL_HANDLE_STMT, stmt, "SQLDescribeColW");
        SQLLEN is_unsigned = 0;
        check(SQLColAttributeW(stmt, c, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &is_unsigned),
              SQL_HANDLE_STMT, stmt, "SQLColAttributeW");
        columns.push_back(bare_column_for(type, size, is_unsigned != 0));
        outcome.bytes_per_row += columns.back().value_bytes + sizeof(SQLLEN);
    }
    // With the 10 MiB default (10485760) and 400000 bytes per row the block is 26 rows; with 42
    // bytes per row it would be 249661, capped at 32766.
    const std::uint64_t rows =
        o.rows > 0 ? o.rows : std::min<std::uint64_t>(o.bytes / outcome.bytes_per_row, 32766);
    outcome.rows_per_block = rows;
    // The driver writes row statuses here on every fetch, so the vector must live until the loop
    // ends.
    std::vector<SQLUSMALLINT> status(rows);
    check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0), SQL_HANDLE_STMT, stmt,
          "SQLSetStmtAttr(ROW_STATUS_PTR)");
    check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0),
          SQL_HANDLE_STMT, stmt, "SQLSetStmtAttr(ROW_ARRAY_SIZE)");
    for (SQLUSMALLINT c = 1; c <= columns.size(); ++c) {
        BareColumn& column = columns[c - 1];
        // Buffers are sized before SQLBindCol and never resized afterwards, since the driver keeps
        // their addresses.
        column.values.resize(column.value_bytes * rows);
        column.indicators.resize(rows);
        check(SQLBindCol(stmt, c, column.c_type, column.values.data(),
                         static_cast<SQLLEN>(column.value_bytes), column.indicators.data()),
              SQL_HANDLE_STMT, stmt, "SQLBindCol");
    }
    // SQL_NO_DATA ends the loop; any other failure throws through check, and warnings still count
    // as a block.
    for (;;) {
        const SQLRETURN rc = SQLFetchScroll(stmt, SQL_FETCH_NEXT, 0);
        if (rc == SQL_NO_DATA)
            break;
        check(rc, SQL_HANDLE_STMT, stmt, "SQLFetchScroll");
        ++outcome.blocks;
        outcome.rows += fetched;
        // Adding every row's indicator and the first byte of its value makes each fetched block
        // actually be read; a NULL indicator wraps when cast to unsigned.
        for (const BareColumn& column : columns)
            for (SQLULEN r = 0; r < fetched; ++r)
                outcome.checksum +=
                    static_cast<std::uint64_t>(column.indicators[r]) + column.values[r * column.value_bytes];
    }
    // Columns are unbound and the cursor closed before the handles are freed: statement, then
    // disconnect, connection and environment.
    check(SQLFreeStmt(stmt, SQL_UNBIND), SQL_HANDLE_STMT, stmt, "SQLFreeStmt(UNBIND)");
    check(SQLFreeStmt(stmt, SQL_CLOSE), SQL_HANDLE_STMT, stmt, "SQLFreeStmt(CLOSE)");
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    // Parsed outside the try, so option errors leave through usage with status 2.
    const Options o = parse(argc, argv);
    try {
        register_drivers();
        // The thread does nothing; starting and joining it is enough to make the process
        // multi-threaded.
        if (o.threaded)
            std::thread([] {}).join();
        // The timers start before connecting, so wall_s and cpu_s include connect, prepare and
        // execute.
        const double cpu_start = cpu_seconds();
        const auto start = Clock::now();
        Outcome outcome;
        if (o.mode == "dump") {
            // Only the layer's mode starts its environment; the bare loop allocates its own
            // handles.
            tarvodbc::start_environment();
            outcome = run_dump(o);
            tarvodbc::end_environment();
        } else {
            outcome = run_bare(o);
        }
        const double wall = seconds_since(start);
        const double cpu = cpu_seconds() - cpu_start;
        // The mode gets a "-mt" suffix when threaded, so both variants can be told apart in the
        // collected results.
        std::cout << "RESULT label=" << o.label << " mode=" << o.mode << (o.threaded ? "-mt" : "")
                  << " rows=" << outcome.rows << " blocks=" << outcome.blocks
                  << " rows_per_block=" << outcome.rows_per_block
                  << " bytes_per_row=" << outcome.bytes_per_row << " execute_s=" << outcome.execute_seconds
                  << " wall_s=" << wall << " cpu_s=" << cpu << " peak_rss_kib=" << peak_rss_kib()
                  << " check=" << outcome.checksum << "\n";
        return 0;
    } catch (const tarvodbc::TarvOdbcError& error) {
        std::cerr << "fetch_dump_bench: ODBC error: " << error.message() << "\n";
    } catch (const std::exception& error) {
        std::cerr << "fetch_dump_bench: " << error.what() << "\n";
    }
    // Reached only after a caught exception, which has already been printed.
    return 1;
}
