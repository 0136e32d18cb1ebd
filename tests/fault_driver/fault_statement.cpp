// Statement entry points of the fault-injecting test driver. A result set is defined by keywords, taken from
// the connection string and overridden by "KEY=VALUE;" pairs in the prepared query text, so that one
// connection can run differently shaped queries.
#include "tests/fault_driver/fault_common.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace kavel_fault {

namespace {

// Shape of one result column as read from a "Col<i>" keyword; size stays 10 unless the keyword
// gives one, and parse_columns gives text or binary types 20 when no size is given.
struct Column {
    std::string name;
    SQLSMALLINT type = SQL_INTEGER;
    // Column size in characters for text and in bytes for binary. value_of cuts generated text
    // values to it, and SQL_DESC_OCTET_LENGTH doubles it for WCHAR and WVARCHAR only.
    SQLULEN size = 10;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = SQL_NULLABLE;
    bool is_unsigned = false;
    // Values cycle over the rows; an empty optional is NULL. No values: generated from the row number.
    std::vector<std::optional<std::string>> values;
};

// One application buffer for a column. SQLBindCol fills it, or descriptor fields build it one at a
// time; precision and scale can only be set through descriptor fields and matter only for
// SQL_C_NUMERIC.
struct Binding {
    SQLSMALLINT c_type = SQL_C_DEFAULT;
    SQLPOINTER data = nullptr;
    SQLLEN buffer_length = 0;
    SQLLEN* indicator = nullptr;
    SQLSMALLINT precision = 0;
    SQLSMALLINT scale = 0;
};

} // namespace

// Statement state that every entry point below shares: prepare fills query, settings and columns,
// execute sets rows and opens the cursor, and fetch moves next_row on through the bindings. The
// four descriptors are members, so the addresses SQLGetStmtAttr hands out live exactly as long as
// the statement.
struct Stmt : Handle {
    explicit Stmt(Dbc* d) : Handle(Kind::stmt), dbc(d), settings(d->settings) {
        // Each descriptor gets a pointer back to its statement here, because the descriptor entry
        // points receive only the descriptor handle and must reach the bindings and columns
        // through it.
        for (Desc* desc : {&ard, &apd, &ird, &ipd})
            desc->stmt = this;
    }
    Dbc* dbc;
    // Starts as a copy of the connection's keywords and is rebuilt by every prepare, so keys from
    // one query's text never reach the next query.
    Settings settings;
    std::string query;
    bool prepared = false;
    bool cursor_open = false;
    bool executed = false;
    std::vector<Column> columns;
    // Total rows of the open result, taken from "Rows" at execute time; fetch never reads past it.
    long long rows = 0;
    // Zero-based number of the first row the next fetch returns; SQL_ATTR_ROW_NUMBER also reports
    // it.
    long long next_row = 0;
    // Fetches since the last execute, counted from 1 by fetch; it selects the entry of
    // "StatusWidth" to use.
    long long fetches = 0;
    SQLULEN array_size = 1;
    // SQL_BIND_BY_COLUMN, which is zero, means column-wise arrays; any other value is the byte
    // size of one row structure for row-wise binding.
    SQLULEN bind_type = SQL_BIND_BY_COLUMN;
    // These point to buffers the application owns and sets through statement attributes; only the
    // pointers are kept and every fetch writes through them, so the buffers must stay valid until
    // the attribute is unset.
    SQLULEN* rows_fetched = nullptr;
    SQLUSMALLINT* row_status = nullptr;
    // Keyed by column number; std::map keeps the keys ordered, and SQL_DESC_COUNT relies on that
    // to find the highest bound column.
    std::map<SQLUSMALLINT, Binding> bindings;
    // "Block=": a call that waits as a server that stopped answering does. SQLCancel arrives from
    // another thread and touches only these.
    std::mutex block_lock;
    // SQLCancel signals this, so a blocked call sees the cancel at once instead of at its next 50
    // ms poll.
    std::condition_variable block_changed;
    bool cancel_arrived = false;
    bool blocking = false;
    // Calls made so far on this handle to the entry point named by "Block", compared with
    // "BlockFrom".
    long long block_calls = 0;
    Desc ard, apd, ird, ipd;
};

namespace {

struct TypeName {
    const char* name;
    SQLSMALLINT type;
};

// Names accepted in the type part of "Col<i>". parse_type upper-cases the text first, so
// "wvarchar" matches WVARCHAR; DATE, TIME and TIMESTAMP map to the ODBC 3 concise type codes.
const TypeName type_names[] = {
    {"CHAR", SQL_CHAR},
    {"VARCHAR", SQL_VARCHAR},
    {"LONGVARCHAR", SQL_LONGVARCHAR},
    {"WCHAR", SQL_WCHAR},
    {"WVARCHAR", SQL_WVARCHAR},
    {"WLONGVARCHAR", SQL_WLONGVARCHAR},
    {"BINARY", SQL_BINARY},
    {"VARBINARY", SQL_VARBINARY},
    {"LONGVARBINARY", SQL_LONGVARBINARY},
    {"BIT", SQL_BIT},
    {"TINYINT", SQL_TINYINT},
    {"SMALLINT", SQL_SMALLINT},
    {"INTEGER", SQL_INTEGER},
    {"BIGINT", SQL_BIGINT},
    {"REAL", SQL_REAL},
    {"FLOAT", SQL_FLOAT},
    {"DOUBLE", SQL_DOUBLE},
    {"DECIMAL", SQL_DECIMAL},
    {"NUMERIC", SQL_NUMERIC},
    {"DATE", SQL_TYPE_DATE},
    {"TIME", SQL_TYPE_TIME},
    {"TIMESTAMP", SQL_TYPE_TIMESTAMP},
    {"DATETIME", SQL_DATETIME},
    {"GUID", SQL_GUID},
    {"UNKNOWN", SQL_UNKNOWN_TYPE},
};

// A name from the table wins. Otherwise the text is read as a number that may carry a base prefix,
// so "-9" or "0x5D" work, and text that is neither yields 0.
SQLSMALLINT parse_type(const std::string& text) {
    const std::string u = upper(text);
    for (const auto& t : type_names)
        if (u == t.name)
            return t.type;
    return static_cast<SQLSMALLINT>(std::strtol(text.c_str(), nullptr, 0));
}

// Always returns at least one part (empty text gives one empty string) and keeps empty parts:
// "a::b:" splits into "a", "", "b", "". parse_columns relies on this to read parts[0] without
// checking the size.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (true) {
        const std::size_t next = text.find(separator, pos);
        parts.push_back(text.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        if (next == std::string::npos)
            return parts;
        pos = next + 1;
    }
}

bool is_text(SQLSMALLINT t) {
    return t == SQL_CHAR || t == SQL_VARCHAR || t == SQL_LONGVARCHAR || t == SQL_WCHAR || t == SQL_WVARCHAR ||
           t == SQL_WLONGVARCHAR;
}

bool is_binary(SQLSMALLINT t) {
    return t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY;
}

// "Col<i>=name:type:size[:digits[:nullable[:unsigned]]]", "LongName<i>=<n>" (a name of n filler characters)
// and "Val<i>=v1|v2|..." ('~' is NULL). The column count is "Cols=" or the highest numbered "Col<i>".
std::vector<Column> parse_columns(const Settings& s) {
    // A "Cols" value, even 0, fixes the count. Only when it is absent does the scan take the
    // highest "Col<i>" present, up to 4096. With only Col2 and Col5 set that gives five columns,
    // and columns 1, 3 and 4 become INTEGER columns named COL1, COL3 and COL4.
    long long count = s.get_int("Cols", -1);
    if (count < 0) {
        count = 0;
        for (long long i = 1; i <= 4096; ++i)
            if (s.has("Col" + std::to_string(i)))
                count = i;
    }
    std::vector<Column> columns;
    for (long long i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        Column c;
        c.name = "COL" + n;
        // An empty first part keeps the default name COL<i>, so "Col3=:VARCHAR" changes only the
        // type.
        const std::vector<std::string> parts = split(s.get("Col" + n), ':');
        if (!parts[0].empty())
            c.name = parts[0];
        if (parts.size() > 1)
            c.type = parse_type(parts[1]);
        if (parts.size() > 2)
            c.size = std::strtoull(parts[2].c_str(), nullptr, 0);
        else if (is_text(c.type) || is_binary(c.type))
            c.size = 20;
        if (parts.size() > 3)
            c.digits = static_cast<SQLSMALLINT>(std::strtol(parts[3].c_str(), nullptr, 0));
        if (parts.size() > 4)
            c.nullable = static_cast<SQLSMALLINT>(std::strtol(parts[4].c_str(), nullptr, 0));
        if (parts.size() > 5)
            c.is_unsigned = std::strtol(parts[5].c_str(), nullptr, 0) != 0;
        // "LongName<i>" is applied after the name from "Col<i>", so it overrides that name.
        if (s.has("LongName" + n))
            c.name = filler(static_cast<std::size_t>(s.get_int("LongName" + n, 0)));
        if (s.has("Val" + n))
            for (const std::string& v : split(s.get("Val" + n), '|'))
                c.values.push_back(v == "~" ? std::nullopt : std::optional<std::string>(v));
        columns.push_back(c);
    }
    return columns;
}

// Listed values cycle by row number; without them each type gets a value derived from the
// zero-based row. Row 30 gives day 3 of month 2 as a date (month row/28%12+1, day row%28+1),
// 06:30:00 as a time (hour row%24, minute row%60), 31.5 for the floating and decimal types, and
// BIT alternates 0 and 1.
std::optional<std::string> value_of(const Column& c, std::size_t column_index, long long row) {
    if (!c.values.empty())
        return c.values[static_cast<std::size_t>(row) % c.values.size()];
    char buffer[64];
    switch (c.type) {
    case SQL_BIT:
        return std::to_string(row % 2);
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return std::to_string(row + 1) + ".5";
    case SQL_TYPE_DATE:
        std::snprintf(buffer, sizeof buffer, "2024-%02lld-%02lld", row / 28 % 12 + 1, row % 28 + 1);
        return std::string(buffer);
    case SQL_TYPE_TIME:
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:00", row % 24, row % 60);
        return std::string(buffer);
    case SQL_TYPE_TIMESTAMP:
        std::snprintf(buffer, sizeof buffer, "2024-%02lld-%02lld %02lld:%02lld:00", row / 28 % 12 + 1,
                      row % 28 + 1, row % 24, row % 60);
        return std::string(buffer);
    default:
        // Text and binary values read "c<column>r<row>" and are cut to the column size. Column
        // index 1 at row 12 gives "c2r12", or "c2r" when the size is 3.
        if (is_text(c.type) || is_binary(c.type)) {
            std::string v = "c";
            v += std::to_string(column_index + 1);
            v += 'r';
            v += std::to_string(row);
            return v.size() > c.size ? v.substr(0, c.size) : v;
        }
        // Integers and every remaining type get row + 1, so the first row reads 1.
        return std::to_string(row + 1);
    }
}

// The C type a SQL_C_DEFAULT binding stands for.
SQLSMALLINT default_c_type(SQLSMALLINT sql_type) {
    // Narrow text and every type not listed, including DECIMAL, NUMERIC and GUID, fall back to
    // SQL_C_CHAR, so convert writes them as narrow strings.
    switch (sql_type) {
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        return SQL_C_WCHAR;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return SQL_C_BINARY;
    case SQL_BIT:
        return SQL_C_BIT;
    case SQL_TINYINT:
        return SQL_C_STINYINT;
    case SQL_SMALLINT:
        return SQL_C_SSHORT;
    case SQL_INTEGER:
        return SQL_C_SLONG;
    case SQL_BIGINT:
        return SQL_C_SBIGINT;
    case SQL_REAL:
        return SQL_C_FLOAT;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return SQL_C_DOUBLE;
    case SQL_TYPE_DATE:
        return SQL_C_TYPE_DATE;
    case SQL_TYPE_TIME:
        return SQL_C_TYPE_TIME;
    case SQL_TYPE_TIMESTAMP:
        return SQL_C_TYPE_TIMESTAMP;
    default:
        return SQL_C_CHAR;
    }
}

// Bytes one value of a fixed-size C type occupies; 0 for the variable-length ones.
SQLLEN fixed_size(SQLSMALLINT c_type) {
    // The same size is the indicator value convert reports for these types and the gap between
    // column-wise array elements in element_size.
    switch (c_type) {
    case SQL_C_BIT:
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
    case SQL_C_UTINYINT:
        return 1;
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    case SQL_C_USHORT:
        return 2;
    case SQL_C_LONG:
    case SQL_C_SLONG:
    case SQL_C_ULONG:
    case SQL_C_FLOAT:
        return 4;
    case SQL_C_DOUBLE:
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT:
        return 8;
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE:
        return sizeof(SQL_DATE_STRUCT);
    case SQL_C_TYPE_TIME:
    case SQL_C_TIME:
        return sizeof(SQL_TIME_STRUCT);
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP:
        return sizeof(SQL_TIMESTAMP_STRUCT);
    case SQL_C_NUMERIC:
        return sizeof(SQL_NUMERIC_STRUCT);
    case SQL_C_GUID:
        return sizeof(SQLGUID);
    default:
        return 0;
    }
}

// sscanf leaves any field it cannot read at zero, so "7-3" gives year 7, month 3 and day 0.
void parse_date(const std::string& v, SQL_DATE_STRUCT* d) {
    int y = 0, m = 0, day = 0;
    std::sscanf(v.c_str(), "%d-%d-%d", &y, &m, &day);
    d->year = static_cast<SQLSMALLINT>(y);
    d->month = static_cast<SQLUSMALLINT>(m);
    d->day = static_cast<SQLUSMALLINT>(day);
}

void parse_time(const std::string& v, SQL_TIME_STRUCT* t) {
    int h = 0, m = 0, s = 0;
    std::sscanf(v.c_str(), "%d:%d:%d", &h, &m, &s);
    t->hour = static_cast<SQLUSMALLINT>(h);
    t->minute = static_cast<SQLUSMALLINT>(m);
    t->second = static_cast<SQLUSMALLINT>(s);
}

// The fraction after the seconds is optional; without it the fraction field stays 0.
void parse_timestamp(const std::string& v, SQL_TIMESTAMP_STRUCT* ts) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    unsigned long fraction = 0;
    std::sscanf(v.c_str(), "%d-%d-%d %d:%d:%d.%lu", &y, &mo, &d, &h, &mi, &s, &fraction);
    ts->year = static_cast<SQLSMALLINT>(y);
    ts->month = static_cast<SQLUSMALLINT>(mo);
    ts->day = static_cast<SQLUSMALLINT>(d);
    ts->hour = static_cast<SQLUSMALLINT>(h);
    ts->minute = static_cast<SQLUSMALLINT>(mi);
    ts->second = static_cast<SQLUSMALLINT>(s);
    ts->fraction = static_cast<SQLUINTEGER>(fraction);
}

// Fills an ODBC numeric struct. A precision of 0 or less becomes 38, sign is 0 whenever the text
// holds a minus anywhere, and val holds the value times 10^scale as an unsigned little-endian
// integer.
void parse_numeric(const std::string& v, SQLSMALLINT precision, SQLSMALLINT scale, SQL_NUMERIC_STRUCT* n) {
    std::memset(n, 0, sizeof *n);
    n->precision = static_cast<SQLCHAR>(precision > 0 ? precision : 38);
    n->scale = static_cast<SQLSCHAR>(scale);
    n->sign = v.find('-') == std::string::npos ? 1 : 0;
    // Digits of the value shifted by the scale, as a little-endian 128-bit magnitude.
    std::string digits;
    // Stays -1 until a point is seen, then counts the fraction digits kept; digits past the scale
    // are dropped, not rounded.
    int after_point = -1;
    for (char c : v) {
        if (c == '.')
            after_point = 0;
        else if (c >= '0' && c <= '9') {
            if (after_point >= 0) {
                if (after_point >= scale)
                    continue;
                ++after_point;
            }
            digits.push_back(c);
        }
    }
    // Pads the fraction out to the scale: "7" with scale 2 becomes "700", and "12.345" with scale
    // 2 has already become "1234" because its third fraction digit was dropped above.
    for (int i = after_point < 0 ? 0 : after_point; i < scale; ++i)
        digits.push_back('0');
    // Turns decimal into base 256: each digit multiplies the 16-byte number by 10 and adds the
    // digit, carrying from the low byte upward. "1234" ends as val[0]=0xD2 and val[1]=0x04, since
    // 1234 is 0x04D2.
    for (char c : digits) {
        unsigned carry = static_cast<unsigned>(c - '0');
        for (auto& byte : n->val) {
            const unsigned x = byte * 10u + carry;
            byte = static_cast<SQLCHAR>(x & 0xFF);
            carry = x >> 8;
        }
    }
}

// Uses memcpy rather than a typed store because row-wise and column-wise offsets can put a target
// at any byte address, and a typed pointer write would need it aligned.
template <typename T> void store(void* target, T value) {
    std::memcpy(target, &value, sizeof value);
}

// Text that starts with "0x" or "0X" is read as pairs of hex digits, so "0x0aff" gives the two
// bytes 0x0a and 0xff and an odd trailing digit is dropped; any other text is used as its own
// bytes.
std::string binary_bytes(const std::string& v) {
    if (v.size() < 2 || v[0] != '0' || (v[1] != 'x' && v[1] != 'X'))
        return v;
    std::string out;
    for (std::size_t i = 2; i + 1 < v.size(); i += 2)
        out.push_back(static_cast<char>(std::strtoul(v.substr(i, 2).c_str(), nullptr, 16)));
    return out;
}

// Writes one value into a bound element; returns whether it was truncated and sets the indicator.
bool convert(const std::string& v, const Binding& b, void* target, SQLLEN* length) {
    // Both numeric readings are made up front whatever the target type; only the cases that need
    // them use them.
    const long long i = std::strtoll(v.c_str(), nullptr, 0);
    const double d = std::strtod(v.c_str(), nullptr);
    *length = fixed_size(b.c_type);
    // The indicator starts as the fixed size. The three variable-length cases replace it with the
    // full length of the value, and only those cases can report truncation.
    switch (b.c_type) {
    case SQL_C_BIT:
        store<unsigned char>(target, static_cast<unsigned char>(i));
        return false;
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
        store<signed char>(target, static_cast<signed char>(i));
        return false;
    case SQL_C_UTINYINT:
        store<unsigned char>(target, static_cast<unsigned char>(i));
        return false;
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
        store<SQLSMALLINT>(target, static_cast<SQLSMALLINT>(i));
        return false;
    case SQL_C_USHORT:
        store<SQLUSMALLINT>(target, static_cast<SQLUSMALLINT>(i));
        return false;
    case SQL_C_LONG:
    case SQL_C_SLONG:
        store<SQLINTEGER>(target, static_cast<SQLINTEGER>(i));
        return false;
    case SQL_C_ULONG:
        store<SQLUINTEGER>(target, static_cast<SQLUINTEGER>(std::strtoull(v.c_str(), nullptr, 0)));
        return false;
    case SQL_C_FLOAT:
        store<float>(target, static_cast<float>(d));
        return false;
    case SQL_C_DOUBLE:
        store<double>(target, d);
        return false;
    case SQL_C_SBIGINT:
        store<SQLBIGINT>(target, static_cast<SQLBIGINT>(i));
        return false;
    case SQL_C_UBIGINT:
        store<SQLUBIGINT>(target, static_cast<SQLUBIGINT>(std::strtoull(v.c_str(), nullptr, 0)));
        return false;
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE: {
        SQL_DATE_STRUCT x{};
        parse_date(v, &x);
        store(target, x);
        return false;
    }
    case SQL_C_TYPE_TIME:
    case SQL_C_TIME: {
        SQL_TIME_STRUCT x{};
        parse_time(v, &x);
        store(target, x);
        return false;
    }
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT x{};
        parse_timestamp(v, &x);
        store(target, x);
        return false;
    }
    case SQL_C_NUMERIC: {
        SQL_NUMERIC_STRUCT x{};
        parse_numeric(v, b.precision, b.scale, &x);
        store(target, x);
        return false;
    }
    case SQL_C_WCHAR: {
        SQLLEN full = 0;
        const bool t = put_wide_bytes(v, target, b.buffer_length, &full);
        *length = full;
        return t;
    }
    // Copies as much as fits and reports the untruncated byte count: five bytes into a three-byte
    // buffer copy three, set the length to 5 and return true.
    case SQL_C_BINARY: {
        const std::string bytes = binary_bytes(v);
        const std::size_t n = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(b.buffer_length));
        std::memcpy(target, bytes.data(), n);
        *length = static_cast<SQLLEN>(bytes.size());
        return n < bytes.size();
    }
    // SQL_C_CHAR, an unresolved SQL_C_DEFAULT and any type not listed above are written as narrow
    // text.
    default: {
        SQLLEN full = 0;
        const bool t = put_narrow(v, static_cast<SQLCHAR*>(target), b.buffer_length, &full);
        *length = full;
        return t;
    }
    }
}

// Bytes between consecutive values of a column-wise bound array.
SQLLEN element_size(const Binding& b) {
    // A SQL_C_CHAR binding with buffer length 21 puts element r at data + 21 * r, while a
    // SQL_C_SLONG binding uses data + 4 * r whatever buffer length was given.
    const SQLLEN f = fixed_size(b.c_type);
    return f != 0 ? f : b.buffer_length;
}

// Zeroes the whole slot before copying the 2-byte status into its first bytes, so slots of width 4
// and 8 carry no leftover bytes.
void write_width(void* base, std::size_t index, int width, SQLUSMALLINT value) {
    auto* bytes = static_cast<unsigned char*>(base) + index * static_cast<std::size_t>(width);
    std::memset(bytes, 0, static_cast<std::size_t>(width));
    std::memcpy(bytes, &value, sizeof value);
}

// "StatusWidth=2,4": the row-status width in bytes of the first, second, ... fetch; the last one repeats.
int status_width(const Settings& s, long long fetch_number) {
    // With "2,4" the first fetch uses width 2 and the second and every later fetch use 4; any
    // width other than 4 or 8 falls back to 2.
    const std::vector<std::string> widths = split(s.get("StatusWidth", "2"), ',');
    const std::size_t i =
        std::min<std::size_t>(static_cast<std::size_t>(fetch_number - 1), widths.size() - 1);
    const long w = std::strtol(widths[i].c_str(), nullptr, 0);
    return w == 4 || w == 8 ? static_cast<int>(w) : 2;
}

// Fills with 'Z' so that bytes written past an array are easy to spot; a null start or a count
// that is not positive writes nothing.
void overrun(void* start, long long bytes) {
    if (start != nullptr && bytes > 0)
        std::memset(start, 'Z', static_cast<std::size_t>(bytes));
}

// Returns the next block of up to array_size rows into the bound buffers. With Rows=25 and an
// array size of 10, fetches return 10, 10 and 5 rows, the third marking status slots 5 to 9 as
// SQL_ROW_NOROW, and the fourth returns SQL_NO_DATA.
SQLRETURN fetch(Stmt* st) {
    st->diag.reset();
    if (!st->cursor_open)
        return fail(st, "24000", "Invalid cursor state");
    const Settings& s = st->settings;
    // The count goes up before any early return, so a SQL_NO_DATA fetch also moves on to the next
    // StatusWidth entry.
    const long long number = ++st->fetches;
    const long long remaining = st->rows - st->next_row;
    // remaining is clamped at zero, so a result that has no unread rows yields n = 0.
    const long long n = std::min<long long>(static_cast<long long>(st->array_size), std::max(0LL, remaining));
    Chaos& chaos = st->dbc->chaos;
    // Written before the SQL_NO_DATA check, so the application also sees a count on the final
    // fetch.
    if (st->rows_fetched != nullptr)
        *st->rows_fetched = chaos.rows(static_cast<SQLULEN>(n), st->array_size);
    if (n == 0)
        return chaos_rc(chaos, st->diag, finish(st, SQL_NO_DATA));

    const int width = chaos.status_width(status_width(s, number));
    bool any_truncated = false;
    for (long long r = 0; r < n; ++r) {
        const long long row = st->next_row + r;
        bool truncated = false;
        for (auto& [number_of_column, b] : st->bindings) {
            // Bindings for column numbers the result does not have are kept but skipped here.
            if (number_of_column == 0 || number_of_column > st->columns.size())
                continue;
            const Column& c = st->columns[number_of_column - 1];
            const auto index = static_cast<std::size_t>(r);
            char* target = nullptr;
            SQLLEN* indicator = nullptr;
            if (st->bind_type == SQL_BIND_BY_COLUMN) {
                if (b.data != nullptr)
                    target = static_cast<char*>(b.data) + index * static_cast<std::size_t>(element_size(b));
                if (b.indicator != nullptr)
                    indicator = b.indicator + index;
            } else {
                // Row-wise: bind_type is the size of the application's row structure, so both the
                // value and the indicator of row r lie r structures further on.
                if (b.data != nullptr)
                    target = static_cast<char*>(b.data) + index * st->bind_type;
                if (b.indicator != nullptr)
                    indicator = reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(b.indicator) +
                                                          index * st->bind_type);
            }
            const std::optional<std::string> v = value_of(c, number_of_column - 1, row);
            // Stays SQL_NULL_DATA for a NULL value and also when no data buffer is bound.
            SQLLEN length = SQL_NULL_DATA;
            if (v && target != nullptr)
                truncated = convert(*v, b, target, &length) || truncated;
            const std::string n_col = std::to_string(number_of_column);
            // "Ind<i>" replaces whatever length the conversion produced, for every row of that
            // column.
            if (s.has("Ind" + n_col))
                length = static_cast<SQLLEN>(s.get_int("Ind" + n_col, 0));
            if (indicator != nullptr)
                *indicator = chaos.length(length);
        }
        // Row status is written at the width chosen for this fetch; a row gets SUCCESS_WITH_INFO
        // when any of its columns was truncated.
        if (st->row_status != nullptr)
            write_width(st->row_status, static_cast<std::size_t>(r), width,
                        truncated ? SQL_ROW_SUCCESS_WITH_INFO : SQL_ROW_SUCCESS);
        any_truncated = any_truncated || truncated;
    }
    if (st->row_status != nullptr)
        for (SQLULEN r = static_cast<SQLULEN>(n); r < st->array_size; ++r)
            write_width(st->row_status, r, width, SQL_ROW_NOROW);

    // Writes past the end of the arrays the application declared, as a faulty driver would.
    const long long value_col = s.get_int("ValueOverrun", 0);
    const long long ind_col = s.get_int("IndOverrun", 0);
    // "ValueOverrun" and "IndOverrun" name a column number. The bytes land right after array_size
    // elements, and the indicator offset is counted in SQLLEN units even under row-wise binding.
    for (auto& [number_of_column, b] : st->bindings) {
        if (number_of_column == value_col && b.data != nullptr)
            overrun(static_cast<char*>(b.data) + st->array_size * static_cast<SQLULEN>(element_size(b)),
                    s.get_int("OverrunBytes", 1));
        if (number_of_column == ind_col && b.indicator != nullptr)
            overrun(b.indicator + st->array_size, s.get_int("OverrunBytes", 1));
    }

    // Moved on only after the buffers are written, so the value_of calls above used the row
    // numbers of this block.
    st->next_row += n;
    if (any_truncated) {
        st->diag.add("01004", 0, "String data, right truncated");
        return chaos_rc(chaos, st->diag, finish(st, SQL_SUCCESS_WITH_INFO));
    }
    return chaos_rc(chaos, st->diag, finish(st, SQL_SUCCESS));
}

// Stands in for a server's catalogue of databases: "Databases=a|b|..." (a server's four system
// databases and two more by default), less the names the query's NOT IN list leaves out.
std::optional<Settings> database_list_answer(const Settings& settings, const std::string& query) {
    const std::string upper_query = upper(query);
    // rfind at position 0 tests for a prefix, so only queries that start with this text, in any
    // case, are answered.
    if (upper_query.rfind("SELECT NAME FROM SYS.DATABASES", 0) != 0)
        return std::nullopt;
    std::set<std::string> left_out;
    const std::size_t not_in = upper_query.find("NOT IN");
    if (not_in != std::string::npos) {
        // Quotes are searched in the original text so the left-out names keep their case. Every
        // quoted literal from NOT IN to the end counts: with Databases=a|b|c, "NOT IN ('a','b')"
        // leaves the single row c.
        std::size_t quote = query.find('\'', not_in);
        while (quote != std::string::npos) {
            const std::size_t end = query.find('\'', quote + 1);
            if (end == std::string::npos)
                break;
            left_out.insert(query.substr(quote + 1, end - quote - 1));
            quote = query.find('\'', end + 1);
        }
    }
    std::string values;
    int rows = 0;
    std::stringstream all(settings.get("Databases", "master|tempdb|model|msdb|esg_main|esg_archive"));
    for (std::string name; std::getline(all, name, '|');) {
        // Empty names from doubled separators are skipped, and the row count follows only the
        // names kept.
        if (name.empty() || left_out.count(name) != 0)
            continue;
        values += (rows++ ? "|" : "") + name;
    }
    Settings answer;
    // prepare merges this answer over the statement's keywords, so its Cols, Col1, Rows and Val1
    // win over any that the query text set.
    answer.parse("Cols=1;Col1=name:WVARCHAR:128;Rows=" + std::to_string(rows) + ";Val1={" + values + "};");
    return answer;
}

// "FailQuery=a|b|..." makes executing any text that contains one of them fail, as a server refuses
// to drop an index that is not there.
bool query_refused(const Settings& settings, const std::string& query) {
    // A plain, case-sensitive substring test: "FailQuery=DROP INDEX ix_a" refuses any text
    // containing that phrase, and empty parts never match.
    if (!settings.has("FailQuery"))
        return false;
    std::stringstream all(settings.get("FailQuery"));
    for (std::string part; std::getline(all, part, '|');)
        if (!part.empty() && query.find(part) != std::string::npos)
            return true;
    return false;
}

// Refused while a cursor is open. The keywords are rebuilt in a fixed order, each layer overriding
// the one before: connection string, then "KEY=VALUE;" pairs in the text, then a database-list
// answer. Columns are parsed here, so they can be described before execute.
SQLRETURN prepare(Stmt* st, const std::string& text) {
    st->diag.reset();
    if (st->cursor_open)
        return fail(st, "24000", "Invalid cursor state");
    st->query = text;
    st->settings = st->dbc->settings;
    Settings from_query;
    from_query.parse(text);
    st->settings.merge(from_query);
    // Checked against the merged settings, so a "Databases" list given in the query text itself is
    // honoured.
    if (const std::optional<Settings> databases = database_list_answer(st->settings, text))
        st->settings.merge(*databases);
    st->columns = parse_columns(st->settings);
    st->prepared = true;
    // A new prepare clears the executed state left by the previous text.
    st->executed = false;
    return finish(st, SQL_SUCCESS);
}

SQLRETURN execute(Stmt* st) {
    st->diag.reset();
    if (!st->prepared)
        return fail(st, "HY010", "Function sequence error");
    if (st->cursor_open)
        return fail(st, "24000", "Invalid cursor state");
    // The refusal comes before any state changes, so a refused statement keeps its previous row
    // counters.
    if (query_refused(st->settings, st->query))
        return fail(st, "42S12", "Statement refused: " + st->query);
    st->rows = st->settings.get_int("Rows", 0);
    st->next_row = 0;
    st->fetches = 0;
    st->executed = true;
    // A result with no columns leaves the cursor closed, so a later fetch fails with 24000.
    // prepared stays true, so the same text can run again once the cursor is closed.
    st->cursor_open = !st->columns.empty();
    return finish(st, SQL_SUCCESS);
}

// SQLCloseCursor passes require_open and gets 24000 when no cursor is open; SQLFreeStmt with
// SQL_CLOSE does not. The fetch counter is left for execute to reset.
SQLRETURN close_cursor(Stmt* st, bool require_open) {
    st->diag.reset();
    if (require_open && !st->cursor_open)
        return fail(st, "24000", "Invalid cursor state");
    st->cursor_open = false;
    st->next_row = 0;
    return finish(st, SQL_SUCCESS);
}

// Works after prepare alone. The name buffer size is counted in characters, a "NameLen<i>" value
// replaces the reported length, and every output passes through the connection's chaos before the
// application sees it.
SQLRETURN describe_col(Stmt* st, SQLUSMALLINT number, SQLWCHAR* name, SQLSMALLINT name_max,
                       SQLSMALLINT* name_length, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                       SQLSMALLINT* nullable) {
    st->diag.reset();
    if (!st->prepared)
        return fail(st, "HY010", "Function sequence error");
    if (number == 0 || number > st->columns.size())
        return fail(st, "07009", "Invalid descriptor index");
    const Column& c = st->columns[number - 1];
    const Settings& s = st->settings;
    const std::string n = std::to_string(number);
    SQLLEN full = 0;
    const bool truncated = put_wide_chars(c.name, name, name_max, &full);
    Chaos& chaos = st->dbc->chaos;
    if (name_length != nullptr) {
        const long long reported = s.has("NameLen" + n) ? s.get_int("NameLen" + n, 0) : full;
        *name_length = chaos.small(static_cast<SQLSMALLINT>(reported));
    }
    if (type != nullptr)
        *type = chaos.type(c.type);
    if (size != nullptr)
        *size = chaos.size(c.size);
    if (digits != nullptr)
        *digits = chaos.small(c.digits);
    if (nullable != nullptr)
        *nullable = chaos.small(c.nullable);
    // "DescribeOverrun<i>=name|namelen|type|size|digits|nullable": one output of that column written too
    // wide.
    const std::string what = upper(s.get("DescribeOverrun" + n));
    const long long bytes = s.get_int("OverrunBytes", 2);
    // The else-if chain writes only one output per column too wide. The name overrun starts right
    // after name_max characters of the buffer, and OverrunBytes defaults to 2 here against 1 in
    // fetch.
    if (what == "NAME" && name != nullptr && name_max >= 0)
        overrun(reinterpret_cast<char*>(name) + static_cast<std::size_t>(name_max) * sizeof(SQLWCHAR), bytes);
    else if (what == "NAMELEN" && name_length != nullptr)
        overrun(name_length + 1, bytes);
    else if (what == "TYPE" && type != nullptr)
        overrun(type + 1, bytes);
    else if (what == "SIZE" && size != nullptr)
        overrun(size + 1, bytes);
    else if (what == "DIGITS" && digits != nullptr)
        overrun(digits + 1, bytes);
    else if (what == "NULLABLE" && nullable != nullptr)
        overrun(nullable + 1, bytes);
    // With no name buffer there is nothing to truncate, so no warning is raised.
    if (truncated && name != nullptr) {
        st->diag.add("01004", 0, "String data, right truncated");
        return chaos_rc(chaos, st->diag, finish(st, SQL_SUCCESS_WITH_INFO));
    }
    return chaos_rc(chaos, st->diag, finish(st, SQL_SUCCESS));
}

SQLRETURN col_attribute(Stmt* st, SQLUSMALLINT number, SQLUSMALLINT field, SQLPOINTER text, SQLSMALLINT max,
                        SQLSMALLINT* length, SQLLEN* numeric, bool wide) {
    st->diag.reset();
    if (!st->prepared)
        return fail(st, "HY010", "Function sequence error");
    // The column count is answered before the column number is checked, so any number works for
    // it.
    if (field == SQL_DESC_COUNT || field == SQL_COLUMN_COUNT) {
        if (numeric != nullptr)
            *numeric = static_cast<SQLLEN>(st->columns.size());
        return finish(st, SQL_SUCCESS);
    }
    if (number == 0 || number > st->columns.size())
        return fail(st, "07009", "Invalid descriptor index");
    const Column& c = st->columns[number - 1];
    std::optional<SQLLEN> value;
    std::optional<std::string> string;
    switch (field) {
    case SQL_DESC_UNSIGNED:
        value = c.is_unsigned ? SQL_TRUE : SQL_FALSE;
        break;
    case SQL_DESC_TYPE:
    case SQL_DESC_CONCISE_TYPE:
        value = c.type;
        break;
    case SQL_DESC_LENGTH:
    case SQL_DESC_PRECISION:
    case SQL_COLUMN_LENGTH:
    case SQL_COLUMN_PRECISION:
    case SQL_DESC_DISPLAY_SIZE:
        value = static_cast<SQLLEN>(c.size);
        break;
    case SQL_DESC_OCTET_LENGTH:
        // Only WCHAR and WVARCHAR double: a WVARCHAR of size 128 reports 256, while WLONGVARCHAR
        // reports its size unchanged.
        value = static_cast<SQLLEN>(c.type == SQL_WCHAR || c.type == SQL_WVARCHAR ? c.size * 2 : c.size);
        break;
    case SQL_DESC_SCALE:
    case SQL_COLUMN_SCALE:
        value = c.digits;
        break;
    case SQL_DESC_NULLABLE:
    case SQL_COLUMN_NULLABLE:
        value = c.nullable;
        break;
    case SQL_DESC_NAME:
    case SQL_DESC_LABEL:
    case SQL_COLUMN_NAME:
        string = c.name;
        break;
    case SQL_DESC_SEARCHABLE:
        value = SQL_PRED_SEARCHABLE;
        break;
    case SQL_DESC_UPDATABLE:
        value = SQL_ATTR_READONLY;
        break;
    case SQL_DESC_AUTO_UNIQUE_VALUE:
    case SQL_DESC_CASE_SENSITIVE:
    case SQL_DESC_FIXED_PREC_SCALE:
        value = SQL_FALSE;
        break;
    // Any field not listed fails with HY091, so a caller learns which attributes the driver does
    // not answer.
    default:
        return fail(st, "HY091", "Invalid descriptor field identifier " + std::to_string(field));
    }
    // After the switch exactly one of value and string is set. Numeric answers pass through chaos;
    // string answers are written as they are.
    if (value) {
        if (numeric != nullptr)
            *numeric = st->dbc->chaos.length(*value);
        return chaos_rc(st->dbc->chaos, st->diag, finish(st, SQL_SUCCESS));
    }
    SQLLEN full = 0;
    const bool truncated = wide ? put_wide_bytes(*string, text, max, &full)
                                : put_narrow(*string, static_cast<SQLCHAR*>(text), max, &full);
    if (length != nullptr)
        *length = static_cast<SQLSMALLINT>(full);
    if (truncated && text != nullptr) {
        st->diag.add("01004", 0, "String data, right truncated");
        return finish(st, SQL_SUCCESS_WITH_INFO);
    }
    return finish(st, SQL_SUCCESS);
}

SQLRETURN set_stmt_attr(Stmt* st, SQLINTEGER attribute, SQLPOINTER value) {
    st->diag.reset();
    // Integer attributes arrive encoded in the pointer itself, which is how ODBC passes them.
    const auto v = reinterpret_cast<SQLULEN>(value);
    switch (attribute) {
    case SQL_ATTR_ROW_ARRAY_SIZE:
        // A row array of zero elements is rejected, which keeps the loops in fetch and the NOROW
        // fill meaningful.
        if (v == 0)
            return fail(st, "HY024", "Invalid attribute value");
        st->array_size = v;
        break;
    case SQL_ATTR_ROW_BIND_TYPE:
        // Not checked: zero means column-wise and any other value is taken as the size of the row
        // structure.
        st->bind_type = v;
        break;
    case SQL_ATTR_ROWS_FETCHED_PTR:
        st->rows_fetched = static_cast<SQLULEN*>(value);
        break;
    case SQL_ATTR_ROW_STATUS_PTR:
        st->row_status = static_cast<SQLUSMALLINT*>(value);
        break;
    default:
        // Attributes a forward-only, read-only test driver has no use for are accepted and forgotten.
        break;
    }
    return chaos_rc(st->dbc->chaos, st->diag, finish(st, SQL_SUCCESS));
}

// Descriptor handles are the addresses of the statement's own members and stay valid until
// SQL_DROP frees the statement.
SQLRETURN get_stmt_attr(Stmt* st, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER* length) {
    st->diag.reset();
    auto put_pointer = [&](void* p) {
        if (value != nullptr)
            *static_cast<SQLPOINTER*>(value) = p;
        if (length != nullptr)
            *length = sizeof(SQLPOINTER);
        return finish(st, SQL_SUCCESS);
    };
    auto put_ulen = [&](SQLULEN v) {
        if (value != nullptr)
            *static_cast<SQLULEN*>(value) = v;
        if (length != nullptr)
            *length = sizeof(SQLULEN);
        return finish(st, SQL_SUCCESS);
    };
    switch (attribute) {
    case SQL_ATTR_APP_ROW_DESC:
        return put_pointer(&st->ard);
    case SQL_ATTR_APP_PARAM_DESC:
        return put_pointer(&st->apd);
    case SQL_ATTR_IMP_ROW_DESC:
        return put_pointer(&st->ird);
    case SQL_ATTR_IMP_PARAM_DESC:
        return put_pointer(&st->ipd);
    case SQL_ATTR_ROWS_FETCHED_PTR:
        return put_pointer(st->rows_fetched);
    case SQL_ATTR_ROW_STATUS_PTR:
        return put_pointer(st->row_status);
    case SQL_ATTR_ROW_ARRAY_SIZE:
        return put_ulen(st->array_size);
    case SQL_ATTR_ROW_BIND_TYPE:
        return put_ulen(st->bind_type);
    case SQL_ATTR_CURSOR_TYPE:
        return put_ulen(SQL_CURSOR_FORWARD_ONLY);
    case SQL_ATTR_CONCURRENCY:
        return put_ulen(SQL_CONCUR_READ_ONLY);
    case SQL_ATTR_CURSOR_SCROLLABLE:
        return put_ulen(SQL_NONSCROLLABLE);
    case SQL_ATTR_ROW_NUMBER:
        // The number of rows handed out since execute.
        return put_ulen(static_cast<SQLULEN>(st->next_row));
    default:
        return fail(st, "HY092",
                    "Statement attribute " + std::to_string(attribute) + " not known to this driver");
    }
}

// Column 0, the bookmark column, is refused. Passing neither a data buffer nor an indicator
// unbinds the column.
SQLRETURN bind_col(Stmt* st, SQLUSMALLINT number, SQLSMALLINT c_type, SQLPOINTER data, SQLLEN buffer_length,
                   SQLLEN* indicator) {
    st->diag.reset();
    if (number == 0)
        return fail(st, "07009", "Bookmark columns are not supported");
    if (data == nullptr && indicator == nullptr) {
        st->bindings.erase(number);
        return finish(st, SQL_SUCCESS);
    }
    if (buffer_length < 0)
        return fail(st, "HY090", "Invalid string or buffer length");
    Binding b;
    b.c_type = c_type;
    // SQL_C_DEFAULT is resolved at bind time from the prepared column type. Bound before prepare,
    // or past the last column, it stays SQL_C_DEFAULT and is written as narrow text.
    if (c_type == SQL_C_DEFAULT && number <= st->columns.size())
        b.c_type = default_c_type(st->columns[number - 1].type);
    b.data = data;
    b.buffer_length = buffer_length;
    b.indicator = indicator;
    // A rebind replaces the whole entry, so precision and scale set earlier through descriptor
    // fields go back to zero.
    st->bindings[number] = b;
    return chaos_rc(st->dbc->chaos, st->diag, finish(st, SQL_SUCCESS));
}

SQLRETURN free_stmt(Stmt* st, SQLUSMALLINT option) {
    st->diag.reset();
    switch (option) {
    case SQL_CLOSE:
        return chaos_rc(st->dbc->chaos, st->diag, close_cursor(st, false));
    case SQL_UNBIND:
        st->bindings.clear();
        return chaos_rc(st->dbc->chaos, st->diag, finish(st, SQL_SUCCESS));
    case SQL_RESET_PARAMS:
        return chaos_rc(st->dbc->chaos, st->diag, finish(st, SQL_SUCCESS));
    case SQL_DROP:
        // The statement is deleted here, so this case returns directly rather than through
        // finish(st, ...), which would take the freed statement.
        free_statement(st);
        return SQL_SUCCESS;
    default:
        return fail(st, "HY092", "Invalid option");
    }
}

// Only the application row descriptor is backed by anything; writes to the other three
// descriptors, and to header record 0, succeed and change nothing.
SQLRETURN set_desc_field(Desc* desc, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value) {
    desc->diag.reset();
    Stmt* st = desc->stmt;
    if (desc != &st->ard) {
        return finish(desc, SQL_SUCCESS);
    }
    // Small integer fields arrive in the pointer; type, precision and scale keep only its low 16
    // bits.
    const auto v = static_cast<SQLSMALLINT>(reinterpret_cast<SQLLEN>(value));
    if (record <= 0)
        return finish(desc, SQL_SUCCESS);
    // operator[] creates an empty binding for a record that is not bound yet, so a column can be
    // bound one field at a time: type, then data pointer, then octet length.
    Binding& b = st->bindings[static_cast<SQLUSMALLINT>(record)];
    switch (field) {
    case SQL_DESC_TYPE:
    case SQL_DESC_CONCISE_TYPE:
        b.c_type = v;
        break;
    case SQL_DESC_PRECISION:
        b.precision = v;
        break;
    case SQL_DESC_SCALE:
        b.scale = v;
        break;
    case SQL_DESC_DATA_PTR:
        b.data = value;
        break;
    case SQL_DESC_OCTET_LENGTH:
        b.buffer_length = reinterpret_cast<SQLLEN>(value);
        break;
    case SQL_DESC_INDICATOR_PTR:
    // The indicator and octet-length pointers share one field, so setting either one sets both.
    case SQL_DESC_OCTET_LENGTH_PTR:
        b.indicator = static_cast<SQLLEN*>(value);
        break;
    default:
        break;
    }
    return finish(desc, SQL_SUCCESS);
}

SQLRETURN get_desc_field(Desc* desc, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value) {
    desc->diag.reset();
    Stmt* st = desc->stmt;
    // For the implementation row descriptor the count is the number of result columns. For the
    // others it is the highest bound column number, the last key of the ordered map: bindings at 2
    // and 7 give 7.
    if (field == SQL_DESC_COUNT) {
        if (value != nullptr)
            *static_cast<SQLSMALLINT*>(value) = static_cast<SQLSMALLINT>(
                desc == &st->ird ? st->columns.size()
                                 : (st->bindings.empty() ? 0 : st->bindings.rbegin()->first));
        return finish(desc, SQL_SUCCESS);
    }
    // All other fields are read only from records of the application row descriptor.
    if (desc != &st->ard || record <= 0)
        return fail(desc, "HY091", "Descriptor field not available from this driver");
    const Binding& b = st->bindings[static_cast<SQLUSMALLINT>(record)];
    switch (field) {
    case SQL_DESC_TYPE:
    case SQL_DESC_CONCISE_TYPE:
        *static_cast<SQLSMALLINT*>(value) = b.c_type;
        break;
    case SQL_DESC_PRECISION:
        *static_cast<SQLSMALLINT*>(value) = b.precision;
        break;
    case SQL_DESC_SCALE:
        *static_cast<SQLSMALLINT*>(value) = b.scale;
        break;
    case SQL_DESC_DATA_PTR:
        *static_cast<SQLPOINTER*>(value) = b.data;
        break;
    default:
        return fail(desc, "HY091", "Descriptor field not available from this driver");
    }
    return finish(desc, SQL_SUCCESS);
}

} // namespace

Stmt* create_statement(Dbc* dbc) {
    auto* st = new Stmt(dbc);
    // Each statement is registered in its connection's set; free_statement removes it from that
    // set before deleting it.
    dbc->statements.insert(st);
    return st;
}

void free_statement(Stmt* st) {
    st->dbc->statements.erase(st);
    delete st;
}

// Runs a catalog function as a query whose text is the result definition, so the same keyword
// parsing shapes catalog results. Injection is checked first under the function name, and execute
// runs only when prepare returned SQL_SUCCESS.
SQLRETURN run_catalog_query(SQLHSTMT handle, const char* function, const std::string& definition) {
    Stmt* st = as<Stmt>(handle, Kind::stmt);
    if (st == nullptr)
        return SQL_INVALID_HANDLE;
    if (const auto rc = injected(st, st->settings, function))
        return *rc;
    const SQLRETURN rc = prepare(st, definition);
    return rc == SQL_SUCCESS ? execute(st) : rc;
}

} // namespace kavel_fault

using namespace kavel_fault;

// Declares st in the calling function's scope, so it must come first in the function and appear
// only once.
#define STMT_OR_INVALID(h)                                                                                   \
    Stmt* st = as<Stmt>(h, Kind::stmt);                                                                      \
    if (st == nullptr)                                                                                       \
    return SQL_INVALID_HANDLE

// Uses st, so it must follow STMT_OR_INVALID. Extra arguments such as a column number or an
// attribute are passed on to injected, and ##__VA_ARGS__ drops the comma when there are none.
#define INJECT(name, ...)                                                                                    \
    if (const auto injected_rc = injected(st, st->settings, name, ##__VA_ARGS__))                            \
    return *injected_rc

extern "C" {

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLPrepareW(SQLHSTMT handle, SQLWCHAR* text, SQLINTEGER length) {
    STMT_OR_INVALID(handle);
    const std::string query = from_wide(text, length);
    // Prepare runs before injection is checked, so an injected failure still leaves the new text
    // prepared.
    const SQLRETURN rc = prepare(st, query);
    trace("SQLPrepareW(\"%s\") -> %d", query.c_str(), rc);
    if (rc != SQL_SUCCESS)
        return rc;
    INJECT("SQLPrepareW");
    return chaos_rc(st->dbc->chaos, st->diag, rc);
}

namespace {

// "Block=<entry point>" (from call "BlockFrom=N" of it on the handle, default the first): the call
// waits while the file "BlockWhile=" exists, or without one for ever. "BlockMode=cancel" (the
// default) ends the wait when SQLCancel arrives, with HY008 as drivers answer a cancelled call;
// "BlockMode=ignore" waits on as a frozen server does. Returns true when the call was cancelled.
bool block_if_asked(Stmt* st, const char* entry) {
    // Compared with the name of the entry point, so "Block=SQLExecute" has no effect on
    // SQLFetchScroll.
    if (st->settings.get("Block") != entry)
        return false;
    std::unique_lock guard(st->block_lock);
    // With BlockFrom=3 the first two calls pass straight through and every call from the third on
    // blocks.
    if (++st->block_calls < st->settings.get_int("BlockFrom", 1))
        return false;
    const std::string while_file = st->settings.get("BlockWhile");
    const bool honours_cancel = st->settings.get("BlockMode", "cancel") == "cancel";
    // Cleared on entry, so a cancel sent while no call was waiting does not end this wait.
    st->cancel_arrived = false;
    st->blocking = true;
    trace("%s blocks", entry);
    for (;;) {
        if (honours_cancel && st->cancel_arrived)
            break;
        if (!while_file.empty() && !std::filesystem::exists(while_file))
            break;
        // The lock is released during the wait, which lets SQLCancel in; the 50 ms timeout lets a
        // removed "BlockWhile" file end the wait without any notification.
        st->block_changed.wait_for(guard, std::chrono::milliseconds(50));
    }
    st->blocking = false;
    // In ignore mode a cancel never counts, even one that arrived before the file was removed.
    const bool cancelled = honours_cancel && st->cancel_arrived;
    trace("%s %s", entry, cancelled ? "cancelled" : "resumes");
    return cancelled;
}

// Calls itself until the stack is gone; the frame's bytes are used, so that no compiler turns the
// recursion into a loop.
__attribute__((noinline)) int overflow_the_stack(volatile int depth) {
    // volatile keeps the frame and its writes from being optimised away, and the addition after
    // the call keeps the recursion from being a tail call.
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    frame[sizeof frame - 1] = static_cast<char>(depth);
    return overflow_the_stack(depth + 1) + frame[0] + frame[sizeof frame - 1];
}

// "Overflow=<entry point>": the call overflows the stack of the thread that makes it, as a driver
// with a runaway recursion would.
void overflow_if_asked(Stmt* st, const char* entry) {
    // Matched by entry point name, as "Block" is; for any other name nothing happens.
    if (st->settings.get("Overflow") != entry)
        return;
    trace("%s overflows the stack", entry);
    overflow_the_stack(0);
}

} // namespace

// The steps run in order: injection, then stack overflow, then blocking, then the execute itself.
// A cancelled block returns HY008 without executing.
KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLExecute(SQLHSTMT handle) {
    STMT_OR_INVALID(handle);
    trace("SQLExecute");
    INJECT("SQLExecute");
    overflow_if_asked(st, "SQLExecute");
    if (block_if_asked(st, "SQLExecute"))
        return fail(st, "HY008", "Operation canceled");
    return chaos_rc(st->dbc->chaos, st->diag, execute(st));
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT handle, SQLWCHAR* text, SQLINTEGER length) {
    STMT_OR_INVALID(handle);
    const std::string query = from_wide(text, length);
    trace("SQLExecDirectW(\"%s\")", query.c_str());
    // Prepares and executes in one call; as in SQLPrepareW, the text is prepared before injection
    // is checked.
    const SQLRETURN rc = prepare(st, query);
    if (rc != SQL_SUCCESS)
        return rc;
    INJECT("SQLExecDirectW");
    return execute(st);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT handle, SQLSMALLINT* count) {
    STMT_OR_INVALID(handle);
    trace("SQLNumResultCols");
    INJECT("SQLNumResultCols");
    st->diag.reset();
    // The count comes from the prepared columns, so it is available before execute.
    if (!st->prepared)
        return fail(st, "HY010", "Function sequence error");
    if (count != nullptr)
        *count = st->dbc->chaos.small(static_cast<SQLSMALLINT>(st->columns.size()));
    // "numcols_overrun" writes OverrunBytes, default 2, just past the count the caller supplied.
    if (st->settings.fault("numcols_overrun") && count != nullptr)
        overrun(count + 1, st->settings.get_int("OverrunBytes", 2));
    return chaos_rc(st->dbc->chaos, st->diag, finish(st, SQL_SUCCESS));
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLRowCount(SQLHSTMT handle, SQLLEN* count) {
    STMT_OR_INVALID(handle);
    trace("SQLRowCount");
    INJECT("SQLRowCount");
    st->diag.reset();
    // Reports "RowCount", default -1, whatever was executed.
    if (count != nullptr)
        *count = st->dbc->chaos.length(static_cast<SQLLEN>(st->settings.get_int("RowCount", -1)));
    return chaos_rc(st->dbc->chaos, st->diag, finish(st, SQL_SUCCESS));
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT handle, SQLUSMALLINT number, SQLWCHAR* name,
                                                     SQLSMALLINT name_max, SQLSMALLINT* name_length,
                                                     SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                                                     SQLSMALLINT* nullable) {
    STMT_OR_INVALID(handle);
    trace("SQLDescribeColW(%u,max=%d)", number, name_max);
    INJECT("SQLDescribeColW", number);
    return describe_col(st, number, name, name_max, name_length, type, size, digits, nullable);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT handle, SQLUSMALLINT number,
                                                      SQLUSMALLINT field, SQLPOINTER text, SQLSMALLINT max,
                                                      SQLSMALLINT* length, SQLLEN* numeric) {
    STMT_OR_INVALID(handle);
    trace("SQLColAttributeW(%u,%u)", number, field);
    INJECT("SQLColAttributeW", field);
    return col_attribute(st, number, field, text, max, length, numeric, true);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLColAttributesW(SQLHSTMT handle, SQLUSMALLINT number,
                                                       SQLUSMALLINT field, SQLPOINTER text, SQLSMALLINT max,
                                                       SQLSMALLINT* length, SQLLEN* numeric) {
    STMT_OR_INVALID(handle);
    trace("SQLColAttributesW(%u,%u)", number, field);
    INJECT("SQLColAttributesW", field);
    // The ODBC 2 identifier of the unsigned attribute differs from the ODBC 3 one.
    if (field == SQL_COLUMN_UNSIGNED)
        field = SQL_DESC_UNSIGNED;
    return col_attribute(st, number, field, text, max, length, numeric, true);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value,
                                                     SQLINTEGER length) {
    (void)length;
    STMT_OR_INVALID(handle);
    trace("SQLSetStmtAttrW(%d,%lu)", attribute, static_cast<unsigned long>(reinterpret_cast<SQLULEN>(value)));
    // Both set-attribute entry points inject under the name "SQLSetStmtAttr", so one keyword
    // covers the wide and the narrow call.
    INJECT("SQLSetStmtAttr", attribute);
    return set_stmt_attr(st, attribute, value);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value,
                                                    SQLINTEGER length) {
    (void)length;
    STMT_OR_INVALID(handle);
    trace("SQLSetStmtAttr(%d,%lu)", attribute, static_cast<unsigned long>(reinterpret_cast<SQLULEN>(value)));
    INJECT("SQLSetStmtAttr", attribute);
    return set_stmt_attr(st, attribute, value);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value,
                                                     SQLINTEGER max, SQLINTEGER* length) {
    (void)max;
    STMT_OR_INVALID(handle);
    trace("SQLGetStmtAttrW(%d)", attribute);
    // Both get-attribute entry points likewise share the name "SQLGetStmtAttr".
    INJECT("SQLGetStmtAttr", attribute);
    return get_stmt_attr(st, attribute, value, length);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value,
                                                    SQLINTEGER max, SQLINTEGER* length) {
    (void)max;
    STMT_OR_INVALID(handle);
    trace("SQLGetStmtAttr(%d)", attribute);
    INJECT("SQLGetStmtAttr", attribute);
    return get_stmt_attr(st, attribute, value, length);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLBindCol(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT c_type,
                                                SQLPOINTER data, SQLLEN buffer_length, SQLLEN* indicator) {
    STMT_OR_INVALID(handle);
    trace("SQLBindCol(%u,ctype=%d,len=%ld)", number, c_type, static_cast<long>(buffer_length));
    INJECT("SQLBindCol", number);
    return bind_col(st, number, c_type, data, buffer_length, indicator);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLFetch(SQLHSTMT handle) {
    STMT_OR_INVALID(handle);
    // Unlike SQLFetchScroll, this entry point never blocks.
    INJECT("SQLFetch");
    const SQLRETURN rc = fetch(st);
    trace("SQLFetch -> %d", rc);
    return rc;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT handle, SQLSMALLINT orientation, SQLLEN offset) {
    (void)offset;
    STMT_OR_INVALID(handle);
    INJECT("SQLFetchScroll");
    // Only forward fetching is served; the offset is never used.
    if (orientation != SQL_FETCH_NEXT)
        return fail(st, "HY106", "Fetch type out of range");
    if (block_if_asked(st, "SQLFetchScroll"))
        return fail(st, "HY008", "Operation canceled");
    const SQLRETURN rc = fetch(st);
    trace("SQLFetchScroll(%d) -> %d", orientation, rc);
    return rc;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT handle) {
    STMT_OR_INVALID(handle);
    trace("SQLCloseCursor");
    INJECT("SQLCloseCursor");
    return close_cursor(st, true);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT handle, SQLUSMALLINT option) {
    STMT_OR_INVALID(handle);
    trace("SQLFreeStmt(%u)", option);
    INJECT("SQLFreeStmt", option);
    return free_stmt(st, option);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLCancel(SQLHSTMT handle) {
    // No injection is checked here, so the cancel flag is always set once any hang has ended.
    STMT_OR_INVALID(handle);
    // "CancelHangWhile=<file>": the cancel itself hangs while the file exists, as one sent through a
    // network link that carries nothing does.
    const std::string hang_while = st->settings.get("CancelHangWhile");
    // The hang comes before the lock is taken, so a blocked call stays blocked for as long as the
    // file exists.
    while (!hang_while.empty() && std::filesystem::exists(hang_while))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard guard(st->block_lock);
    trace(st->blocking ? "SQLCancel(in call)" : "SQLCancel(idle)");
    // Set even when no call is blocking; block_if_asked clears it on entry, so an idle cancel has
    // no later effect.
    st->cancel_arrived = true;
    st->block_changed.notify_all();
    return SQL_SUCCESS;
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLSetDescFieldW(SQLHDESC handle, SQLSMALLINT record, SQLSMALLINT field,
                                                      SQLPOINTER value, SQLINTEGER length) {
    (void)length;
    // The wide and narrow descriptor entry points behave alike, and the length argument is
    // ignored.
    Desc* desc = as<Desc>(handle, Kind::desc);
    if (desc == nullptr)
        return SQL_INVALID_HANDLE;
    trace("SQLSetDescFieldW(rec=%d,field=%d)", record, field);
    return set_desc_field(desc, record, field, value);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLSetDescField(SQLHDESC handle, SQLSMALLINT record, SQLSMALLINT field,
                                                     SQLPOINTER value, SQLINTEGER length) {
    (void)length;
    Desc* desc = as<Desc>(handle, Kind::desc);
    if (desc == nullptr)
        return SQL_INVALID_HANDLE;
    trace("SQLSetDescField(rec=%d,field=%d)", record, field);
    return set_desc_field(desc, record, field, value);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetDescFieldW(SQLHDESC handle, SQLSMALLINT record, SQLSMALLINT field,
                                                      SQLPOINTER value, SQLINTEGER max, SQLINTEGER* length) {
    (void)max;
    (void)length;
    Desc* desc = as<Desc>(handle, Kind::desc);
    if (desc == nullptr)
        return SQL_INVALID_HANDLE;
    trace("SQLGetDescFieldW(rec=%d,field=%d)", record, field);
    return get_desc_field(desc, record, field, value);
}

KAVEL_FAULT_EXPORT SQLRETURN SQL_API SQLGetDescField(SQLHDESC handle, SQLSMALLINT record, SQLSMALLINT field,
                                                     SQLPOINTER value, SQLINTEGER max, SQLINTEGER* length) {
    (void)max;
    (void)length;
    Desc* desc = as<Desc>(handle, Kind::desc);
    if (desc == nullptr)
        return SQL_INVALID_HANDLE;
    trace("SQLGetDescField(rec=%d,field=%d)", record, field);
    return get_desc_field(desc, record, field, value);
}

} // extern "C"
