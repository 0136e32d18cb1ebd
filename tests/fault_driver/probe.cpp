// Checks, through the real driver manager, what an application sees for every behaviour of the fault driver.
// Not part of the test suite: run it by hand after changing the driver or moving to another driver manager
// version, and read its failures as changed driver-manager behaviour that the access-layer tests rely on.
//
//   kavel_fault_probe [path to libkavel_fault_odbc.so] [path to libkavel_fault_odbc_pk.so]
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

int passed = 0;
int failed = 0;
std::string section;

void check(bool ok, const std::string& what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL [%s] %s\n", section.c_str(), what.c_str());
    }
}

template <typename A, typename B> void expect_eq(const A& got, const B& want, const std::string& what) {
    std::ostringstream text;
    text << what << ": got '" << got << "', want '" << want << "'";
    check(got == want, text.str());
}

std::string folder;
std::string trace_file;
std::string driver_path;

void reset_trace() {
    std::remove(trace_file.c_str());
}

std::string trace_text() {
    std::ifstream in(trace_file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool traced(const std::string& fragment) {
    return trace_text().find(fragment) != std::string::npos;
}

std::u16string wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

std::string narrow(const SQLWCHAR* w, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n && w[i] != 0; ++i)
        s.push_back(static_cast<char>(w[i]));
    return s;
}

std::string filler(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>('0' + i % 10));
    return s;
}

struct Record {
    std::string state;
    SQLINTEGER native = 0;
    std::string message;
    SQLRETURN first_rc = 0;
    SQLSMALLINT first_length = 0;
    int calls = 0;
};

// Reads every record with the narrow call and a 513-byte buffer, growing it once for a longer message.
std::vector<Record> diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    // Records are numbered from 1. The loop stops at the first number whose first call returns
    // SQL_NO_DATA, with a cap of 49 records.
    std::vector<Record> records;
    for (SQLSMALLINT number = 1; number < 50; ++number) {
        // The buffer is pre-filled with 0xFE, so bytes the driver manager never wrote can be told
        // apart from message text.
        std::vector<SQLCHAR> message(513, 0xFE);
        Record r;
        while (true) {
            // A five-character SQLSTATE plus its terminator fits in the zeroed array. Any unused
            // bytes stay zero, so the array always reads back as a terminated string.
            SQLCHAR state[7] = {};
            // The value -99 is a sentinel: if the driver manager never writes the length, it stays
            // -99 in first_length.
            SQLSMALLINT length = -99;
            const SQLRETURN rc = SQLGetDiagRecA(type, handle, number, state, &r.native, message.data(),
                                                static_cast<SQLSMALLINT>(message.size()), &length);
            // Only a SQL_NO_DATA on a record's first attempt ends the whole listing. A SQL_NO_DATA
            // on a retry falls through and still keeps the record.
            if (rc == SQL_NO_DATA && r.calls == 0)
                return records;
            // first_rc and first_length keep the first answer, so a check can see truncation even
            // after a retry has read the whole message.
            if (r.calls++ == 0) {
                r.first_rc = rc;
                r.first_length = length;
            }
            r.state = reinterpret_cast<char*>(state);
            // The buffer is grown when the reported length plus its terminator exceeds it. For
            // example, a 600-character message in 513 bytes resizes the buffer to 601 and reads
            // again. The calls < 3 test allows at most three calls per record.
            if (rc == SQL_SUCCESS_WITH_INFO && length + 1 > static_cast<SQLSMALLINT>(message.size()) &&
                r.calls < 3) {
                message.assign(static_cast<std::size_t>(length) + 1, 0xFE);
                continue;
            }
            // The message is read up to the first zero byte. A message filling the whole buffer
            // still ends at the terminator the driver manager writes.
            r.message = reinterpret_cast<char*>(message.data());
            break;
        }
        records.push_back(r);
    }
    return records;
}

// Builds a one-line summary for failure texts. Each message is cut to 80 characters, so long
// generated messages don't flood the output.
std::string describe(const std::vector<Record>& records) {
    std::string s;
    for (const auto& r : records)
        s += r.state + ":" + std::to_string(r.native) + ":" + r.message.substr(0, 80) + " | ";
    return s;
}

// Owns one environment handle and one connection handle. ODBC 3 behaviour is set before the
// connection handle is allocated. The login timeout and read-only access mode are set before
// connecting, so checks can see them forwarded to the driver during the connect.
struct Session {
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    // Tells the destructor whether to disconnect. Checks that disconnect by hand set it back to
    // false, so the handle is not disconnected a second time.
    bool connected = false;

    Session() {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        SQLSetConnectAttrW(dbc, SQL_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0);
        SQLSetConnectAttrW(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    }
    // Teardown runs in dependency order: disconnect, then free the connection, then free the
    // environment. Freeing a still-connected connection handle is refused with HY010, as a check
    // below shows.
    ~Session() {
        if (connected)
            SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    // Connects without a window or output buffer, using SQL_DRIVER_NOPROMPT. The input length is
    // given in characters.
    SQLRETURN connect(const std::string& text) {
        const std::u16string in = wide(text);
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(in.data())),
                              static_cast<SQLSMALLINT>(in.size()), nullptr, 0, &length, SQL_DRIVER_NOPROMPT);
        // Only the two success codes count as connected. Any other code, such as
        // SQL_STILL_EXECUTING, leaves connected false, so the destructor skips SQLDisconnect.
        connected = rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
        return rc;
    }
    std::vector<Record> diag() const { return diagnostics(SQL_HANDLE_DBC, dbc); }
};

// Names the [KavelFault] section that main writes to odbcinst.ini. Checks append fault settings
// after it as further key=value pairs.
const std::string driver = "DRIVER={KavelFault};";

// A wide output buffer of a given capacity in characters followed by eight guard bytes of 0xFE.
struct Guarded {
    // Each character takes two bytes, and eight guard bytes follow. For example, Guarded(4) holds
    // 16 bytes, with the guard starting at byte 8.
    explicit Guarded(std::size_t chars) : capacity(chars), bytes(chars * 2 + 8, 0xFE) {}
    std::size_t capacity;
    std::vector<unsigned char> bytes;
    SQLWCHAR* data() { return reinterpret_cast<SQLWCHAR*>(bytes.data()); }
    // Reads guard byte i after the capacity. A value of 0xFE means nothing was written past the
    // declared buffer.
    unsigned char guard(std::size_t i) const { return bytes[capacity * 2 + i]; }
    // Reads at most capacity units, so text in a buffer with no terminator stops at its end.
    std::string text() { return narrow(data(), capacity); }
};

struct InfoResult {
    SQLRETURN rc;
    std::string text;
    SQLSMALLINT length;
    unsigned char guard0, guard1;
    // Sixteen bytes of 0xDB stand behind the SQLSMALLINT length pointer. A write wider than two
    // bytes then shows up in bytes 2 and 3.
    std::vector<unsigned char> length_block;
};

// Passes the buffer length in bytes, twice the capacity in characters. For example, 1024
// characters become max=2048, which the traced call below expects.
InfoResult info(SQLHDBC dbc, SQLUSMALLINT type, std::size_t chars) {
    Guarded buffer(chars);
    std::vector<unsigned char> block(16, 0xDB);
    const SQLRETURN rc = SQLGetInfoW(dbc, type, buffer.data(), static_cast<SQLSMALLINT>(chars * 2),
                                     reinterpret_cast<SQLSMALLINT*>(block.data()));
    SQLSMALLINT length;
    // Copies the first two bytes out of the byte block rather than reading them through a cast
    // pointer.
    std::memcpy(&length, block.data(), sizeof length);
    return {rc, buffer.text(), length, buffer.guard(0), buffer.guard(1), block};
}

void connection_checks() {
    section = "normal connect";
    {
        reset_trace();
        Session s;
        {
            // Runs before any connect. The one-character buffer is never reached, because the
            // driver manager refuses first.
            const InfoResult r = info(s.dbc, SQL_DATABASE_NAME, 1);
            expect_eq(r.rc, SQL_ERROR, "SQLGetInfoW before connecting");
            const auto d = s.diag();
            check(d.size() == 1 && d[0].state == "08003" &&
                      d[0].message == "[unixODBC][Driver Manager]Connection not open",
                  "the driver manager refuses with 08003: " + describe(d));
            // The trace was removed at the start of this block, so the absence of SQLGetInfoW
            // proves the driver manager answered alone.
            check(!traced("SQLGetInfoW"), "no driver is reached before connecting");
        }
        expect_eq(s.connect(driver), SQL_SUCCESS, "SQLDriverConnectW");
        // Attribute 103 is SQL_ATTR_LOGIN_TIMEOUT with the value 5, and attribute 101 is
        // SQL_ATTR_ACCESS_MODE with 1, meaning read-only. Both were set in the Session constructor
        // before the connect.
        check(traced("SQLSetConnectAttr(103,5)") && traced("SQLSetConnectAttr(101,1)"),
              "attributes set before connecting reach the driver while connecting");
        // Function 999 is SQL_API_ODBC3_ALL_FUNCTIONS. The trailing newline anchors the fragment
        // to the end of a trace line.
        check(traced("SQLGetFunctions(999)\n"), "the driver manager asks for the function bitmap once");
        const struct {
            SQLUSMALLINT type;
            const char* text;
        } items[] = {{SQL_DBMS_NAME, "KavelFault"},
                     {SQL_IDENTIFIER_QUOTE_CHAR, "\""},
                     {SQL_DATABASE_NAME, "faultdb"},
                     {SQL_DRIVER_NAME, "libkavel_fault_odbc.so"}};
        for (const auto& item : items) {
            reset_trace();
            const InfoResult r = info(s.dbc, item.type, 1024);
            expect_eq(r.rc, SQL_SUCCESS, "SQLGetInfoW " + std::to_string(item.type));
            expect_eq(r.text, item.text, "value of item " + std::to_string(item.type));
            // Lengths come back in bytes. For example, "KavelFault" has 10 characters and reports
            // 20.
            expect_eq(r.length, static_cast<SQLSMALLINT>(std::strlen(item.text) * 2), "length in bytes");
            check(traced("SQLGetInfoW(" + std::to_string(item.type) + ",buf=set,max=2048,len=set)"),
                  "the application's buffer length reaches the driver unchanged");
        }
        // With four characters, three hold text and one holds the terminator, giving "Kav". The
        // length still reports all 20 bytes.
        const InfoResult small = info(s.dbc, SQL_DBMS_NAME, 4);
        expect_eq(small.rc, SQL_SUCCESS_WITH_INFO, "truncated SQLGetInfoW");
        expect_eq(small.text, "Kav", "truncated text keeps room for the terminator");
        expect_eq(small.length, 20, "full length in bytes after truncation");
        const auto d = s.diag();
        check(d.size() == 1 && d[0].state == "01004", "one 01004 record: " + describe(d));
        check(small.guard0 == 0xFE && small.guard1 == 0xFE, "nothing written past a truncated buffer");
        // Four elements are filled with 0xDBDB, so a call that writes more than the first element
        // is visible.
        SQLUSMALLINT supported[4] = {0xDBDB, 0xDBDB, 0xDBDB, 0xDBDB};
        reset_trace();
        expect_eq(SQLGetFunctions(s.dbc, SQL_API_SQLPRIMARYKEYS, supported), SQL_SUCCESS, "SQLGetFunctions");
        expect_eq(supported[0], SQL_FALSE, "SQLPrimaryKeys is not supported by the plain driver");
        expect_eq(supported[1], 0xDBDB, "SQLGetFunctions writes one SQLUSMALLINT");
        // The trace was removed just before the call. The driver manager answers from the function
        // bitmap it fetched while connecting.
        check(!traced("SQLGetFunctions"), "the driver manager answers SQLGetFunctions itself");
    }
    {
        Session s;
        // The [KavelFaultPK] section points at the second library path given to main.
        expect_eq(s.connect("DRIVER={KavelFaultPK};"), SQL_SUCCESS, "connect to the primary-key build");
        SQLUSMALLINT supported = 0xDBDB;
        SQLGetFunctions(s.dbc, SQL_API_SQLPRIMARYKEYS, &supported);
        expect_eq(supported, SQL_TRUE, "SQLPrimaryKeys is supported by the build that exports it");
    }

    section = "connect_error";
    {
        Session s;
        reset_trace();
        // The connection string asks the driver to fail the connect with two records of its own.
        expect_eq(s.connect(driver + "Fault=connect_error;Records=2;State1=IM001;Native1=0;Msg1=first one;"
                                     "State2=HY000;Native2=-1811;Msg2=second one"),
                  SQL_ERROR, "rc");
        const auto d = s.diag();
        check(d.size() == 2, "two records and none added: " + describe(d));
        if (d.size() == 2) {
            check(d[0].state == "IM001" && d[0].native == 0 && d[0].message == "first one", "record 1");
            check(d[1].state == "HY000" && d[1].native == -1811 && d[1].message == "second one", "record 2");
        }
        // Each traced driver call ends in an arrow and its return code, here 0 for SQLErrorW.
        // SQLGetDiagRecW must not appear at all.
        check(traced("SQLErrorW -> 0") && !traced("SQLGetDiagRecW"),
              "the driver manager copies connect errors with SQLErrorW");
        // After a failed connect, the same connection handle can still connect normally.
        expect_eq(s.connect(driver), SQL_SUCCESS, "the same handle connects afterwards");
    }
    {
        Session s;
        expect_eq(s.connect(driver + "Fault=connect_error;Records=0"), SQL_ERROR, "rc with no records");
        expect_eq(s.diag().size(), 0u, "no records at all");
    }
    {
        Session s;
        // The driver makes a 600-character message. The driver manager hands the application only
        // 512 characters and reports SQL_SUCCESS, so diagnostics never retries.
        expect_eq(s.connect(driver + "Fault=connect_error;Records=1;State1=HY000;Native1=7;MsgLen1=600"),
                  SQL_ERROR, "rc with a long message");
        const auto d = s.diag();
        check(d.size() == 1, "one record");
        if (d.size() == 1) {
            expect_eq(d[0].first_rc, SQL_SUCCESS, "the driver manager cut the message, so no truncation");
            expect_eq(d[0].first_length, 512, "reported length");
            expect_eq(d[0].message, filler(512), "the first 512 characters arrive");
        }
    }

    section = "connect_rc";
    // Each return code is injected into the connect. The list includes SQL_SUCCESS_WITH_INFO (1),
    // SQL_STILL_EXECUTING (2), SQL_NEED_DATA (99), SQL_NO_DATA (100) and SQL_INVALID_HANDLE (-2),
    // and each must reach the application unchanged.
    for (const int rc : {5, 2, 100, -2, 99, 1}) {
        Session s;
        const SQLRETURN got = s.connect(driver + "Fault=connect_rc;Rc=" + std::to_string(rc) +
                                        ";Records=1;State1=01000;Native1=3;Msg1=rc record");
        expect_eq(got, rc, "the application sees the driver's code");
        const auto d = s.diag();
        check(d.size() == 1 && d[0].state == "01000" && d[0].native == 3 && d[0].message == "rc record",
              "the record arrives for code " + std::to_string(rc) + ": " + describe(d));
        // Only code 1 leaves the handle connected. After any other code, SQLGetInfoW fails as on
        // an unconnected handle, and a fresh connect succeeds.
        if (rc != 1) {
            const InfoResult r = info(s.dbc, SQL_DBMS_NAME, 100);
            expect_eq(r.rc, SQL_ERROR, "not connected after code " + std::to_string(rc));
            expect_eq(s.connect(driver), SQL_SUCCESS, "connects afterwards");
        } else {
            expect_eq(info(s.dbc, SQL_DBMS_NAME, 100).text, "KavelFault",
                      "connected after success with info");
        }
    }
    {
        Session s;
        // With no Records key, the injected code 2 brings no diagnostic records.
        expect_eq(s.connect(driver + "Fault=connect_rc;Rc=2"), SQL_STILL_EXECUTING, "no records for rc 2");
        expect_eq(s.diag().size(), 0u, "no records");
    }

    section = "info faults";
    {
        Session s;
        // InfoType=17 is SQL_DBMS_NAME. The driver writes 'Z' just past the declared buffer,
        // landing in the two guard bytes after 1024 characters.
        s.connect(driver + "InfoType=17;Fault=info_overrun");
        const InfoResult r = info(s.dbc, SQL_DBMS_NAME, 1024);
        expect_eq(r.rc, SQL_SUCCESS, "rc");
        check(r.guard0 == 'Z' && r.guard1 == 'Z',
              "one unit past the declared length lands in the application");
        // Item 16, SQL_DATABASE_NAME, is not named by InfoType, so its guard must stay 0xFE.
        expect_eq(info(s.dbc, SQL_DATABASE_NAME, 1024).guard0, 0xFE, "InfoType limits the fault to one item");
    }
    {
        Session s;
        // OverrunBytes=1 narrows the overrun to a single byte, so only the first guard byte
        // changes.
        s.connect(driver + "InfoType=17;Fault=info_overrun;OverrunBytes=1");
        const InfoResult r = info(s.dbc, SQL_DBMS_NAME, 1024);
        check(r.guard0 == 'Z' && r.guard1 == 0xFE, "one byte past the declared length");
    }
    {
        Session s;
        // InfoType=16 is SQL_DATABASE_NAME. The driver reports 1500 characters of filler, which is
        // 3000 bytes.
        s.connect(driver + "InfoType=16;Fault=info_long;InfoLen=1500");
        const InfoResult r = info(s.dbc, SQL_DATABASE_NAME, 1024);
        expect_eq(r.rc, SQL_SUCCESS_WITH_INFO, "rc");
        expect_eq(r.length, 3000, "full length in bytes");
        // A 1024-character buffer holds 1023 characters plus the terminator.
        expect_eq(r.text, filler(1023), "truncated to the capacity less the terminator");
        check(r.guard0 == 0xFE, "no overrun");
        const auto d = s.diag();
        check(d.size() == 1 && d[0].state == "01004", "01004: " + describe(d));
        // A second call with 1501 characters fits all 1500 characters and the terminator, so it
        // succeeds.
        const InfoResult whole = info(s.dbc, SQL_DATABASE_NAME, 1501);
        expect_eq(whole.rc, SQL_SUCCESS, "second call");
        expect_eq(whole.text, filler(1500), "read whole after one retry");
        expect_eq(info(s.dbc, SQL_IDENTIFIER_QUOTE_CHAR, 1024).text, "\"", "other items stay normal");
    }
    // Each bogus length the driver reports, SQL_NO_TOTAL (-4), -7 or SQL_NULL_DATA (-1), must
    // reach the application unchanged while the text stays normal.
    for (const auto& [fault, want] : {std::pair<std::string, SQLSMALLINT>{"info_no_total", SQL_NO_TOTAL},
                                      {"info_bad_len", -7},
                                      {"info_bad_len;ReportLen=-1", SQL_NULL_DATA}}) {
        Session s;
        s.connect(driver + "InfoType=16;Fault=" + fault);
        const InfoResult r = info(s.dbc, SQL_DATABASE_NAME, 1024);
        expect_eq(r.rc, SQL_SUCCESS, fault + " rc");
        expect_eq(r.length, want, fault + " length passes through");
        expect_eq(r.text, "faultdb", fault + " text");
    }
    {
        Session s;
        // The driver writes its length as 32 bits. 14 is "faultdb" (7 characters) in bytes. Bytes
        // 2 and 3 of the block then no longer hold 0xDB.
        s.connect(driver + "InfoType=16;Fault=info_len_overrun");
        const InfoResult r = info(s.dbc, SQL_DATABASE_NAME, 1024);
        expect_eq(r.length, 14, "length");
        check(r.length_block[2] != 0xDB || r.length_block[3] != 0xDB,
              "a 32-bit length lands past the application's SQLSMALLINT");
    }
    {
        Session s;
        // The second record sets no Native2 key, so only its SQLSTATE is checked.
        s.connect(driver + "InfoType=16;Fault=info_rc;Records=2;State1=HY000;Native1=-1811;Msg1=boom;"
                           "State2=IM001;Msg2=second");
        expect_eq(info(s.dbc, SQL_DATABASE_NAME, 1024).rc, SQL_ERROR, "SQL_ERROR");
        const auto d = s.diag();
        check(d.size() == 2 && d[0].state == "HY000" && d[0].native == -1811 && d[0].message == "boom" &&
                  d[1].state == "IM001",
              "records: " + describe(d));
    }
    {
        Session s;
        s.connect(driver + "InfoType=16;Fault=info_rc;Records=0");
        expect_eq(info(s.dbc, SQL_DATABASE_NAME, 1024).rc, SQL_ERROR, "SQL_ERROR without records");
        expect_eq(s.diag().size(), 0u, "no records");
    }
    {
        Session s;
        // Only MsgLen1 is given, and the check below expects exactly one record. The trace is
        // removed after connecting, so only calls made for this GetInfo and its diagnostics are
        // looked for.
        s.connect(driver + "InfoType=16;Fault=info_rc;MsgLen1=600");
        reset_trace();
        info(s.dbc, SQL_DATABASE_NAME, 1024);
        const auto d = s.diag();
        check(d.size() == 1, "one record");
        if (d.size() == 1) {
            expect_eq(d[0].first_rc, SQL_SUCCESS_WITH_INFO, "a long message is reported truncated");
            expect_eq(d[0].first_length, 600, "with its full length");
            expect_eq(d[0].message, filler(600), "and read whole after one retry");
        }
        // max=512 is the driver manager's own first read. 513 is the application's first buffer,
        // and 601 is the resized retry for 600 characters plus the terminator.
        check(traced("SQLGetDiagRecW(2,rec=1,max=512)") && traced("SQLGetDiagRecW(2,rec=1,max=513)") &&
                  traced("SQLGetDiagRecW(2,rec=1,max=601)"),
              "the driver manager reads the driver's wide records once itself, then per application call");
    }
    // For these injected codes, the check expects the driver manager to pass the code through and
    // fetch none of the driver's records.
    for (const int rc : {7, 2, 100, -2}) {
        Session s;
        s.connect(driver + "InfoType=16;Fault=info_rc;Rc=" + std::to_string(rc) +
                  ";Records=1;State1=HY000;Native1=-1811;Msg1=lost");
        reset_trace();
        expect_eq(info(s.dbc, SQL_DATABASE_NAME, 1024).rc, rc, "code passes through");
        expect_eq(s.diag().size(), 0u, "the driver manager reads no records for code " + std::to_string(rc));
        // Fragments are matched as substrings, so "SQLGetDiagRec" and "SQLError" cover both the
        // narrow and the wide calls.
        check(!traced("SQLGetDiagRec") && !traced("SQLError"), "and never asks the driver");
    }

    section = "disconnect_error";
    {
        Session s;
        // Without DisconnectFailures, the check expects only the first SQLDisconnect to fail.
        s.connect(driver + "Fault=disconnect_error;State1=HY000;Native1=-5;Msg1=cannot disconnect");
        expect_eq(SQLDisconnect(s.dbc), SQL_ERROR, "first disconnect fails");
        auto d = s.diag();
        check(d.size() == 1 && d[0].state == "HY000" && d[0].native == -5 &&
                  d[0].message == "cannot disconnect",
              "record: " + describe(d));
        // The record from the failed disconnect is replaced by the driver manager's own HY010.
        // This shows the handle still counts as connected.
        expect_eq(SQLFreeHandle(SQL_HANDLE_DBC, s.dbc), SQL_ERROR, "freeing a still connected handle");
        d = s.diag();
        check(d.size() == 1 && d[0].state == "HY010" &&
                  d[0].message == "[unixODBC][Driver Manager]Function sequence error",
              "the driver manager refuses with HY010: " + describe(d));
        expect_eq(SQLDisconnect(s.dbc), SQL_SUCCESS, "second disconnect succeeds");
        // Set to false because the handle is already disconnected, so the destructor must not
        // disconnect again.
        s.connected = false;
    }
    {
        Session s;
        // DisconnectFailures=2 makes the first two SQLDisconnect calls fail. The third succeeds.
        s.connect(driver + "Fault=disconnect_error;DisconnectFailures=2");
        expect_eq(SQLDisconnect(s.dbc), SQL_ERROR, "first of two failures");
        expect_eq(SQLDisconnect(s.dbc), SQL_ERROR, "second of two failures");
        expect_eq(SQLDisconnect(s.dbc), SQL_SUCCESS, "then it disconnects");
        s.connected = false;
    }
}

// Holds the outcome of one SQLDriverConnectW with a 2048-character output buffer. The 16-byte
// length block catches length writes wider than a SQLSMALLINT.
struct PromptResult {
    SQLRETURN rc;
    Guarded out{2048};
    std::vector<unsigned char> length_block = std::vector<unsigned char>(16, 0xDB);
    SQLSMALLINT length() const {
        SQLSMALLINT l;
        std::memcpy(&l, length_block.data(), sizeof l);
        return l;
    }
};

// Passes a zeroed ODBCINSTWND as the window handle when window is set. It is static, so it
// outlives every call. An empty input gives a null string pointer with length 0, and the output
// maximum is 2048 characters.
void prompt(Session& s, PromptResult& r, bool window, const std::string& input,
            SQLUSMALLINT completion = SQL_DRIVER_PROMPT) {
    static ODBCINSTWND no_plugin{};
    const std::u16string in = wide(input);
    r.rc = SQLDriverConnectW(s.dbc, window ? reinterpret_cast<SQLHWND>(&no_plugin) : nullptr,
                             input.empty() ? nullptr
                                           : reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(in.data())),
                             static_cast<SQLSMALLINT>(in.size()), r.out.data(), 2048,
                             reinterpret_cast<SQLSMALLINT*>(r.length_block.data()), completion);
    // Updates connected, so the Session destructor disconnects only after a successful prompt.
    s.connected = r.rc == SQL_SUCCESS || r.rc == SQL_SUCCESS_WITH_INFO;
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
}

// The driver manager looks a data source up once per process and keeps the answer, so a check that needs the
// default data source to be missing runs in a child forked before any other ODBC call.
void no_default_data_source_check() {
    section = "prompt";
    // The pipe carries the child's pass and fail counts back as two ints.
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        check(false, "pipe");
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        // Points ODBCINI at a file that is never created, so no DEFAULT data source exists in this
        // child.
        setenv("ODBCINI", (folder + "/missing.ini").c_str(), 1);
        {
            Session s;
            PromptResult r;
            prompt(s, r, true, "");
            expect_eq(r.rc, SQL_ERROR, "a window but no default data source");
            const auto d = s.diag();
            check(d.size() == 1 && d[0].state == "IM002" &&
                      d[0].message == "[unixODBC][Driver Manager]Data source name not found and no default "
                                      "driver specified",
                  "IM002: " + describe(d));
        }
        // The fork happens before any other check has run, so both counters are still zero. The
        // child therefore sends only its own results.
        const int counts[2] = {passed, failed};
        const ssize_t written = write(pipe_ends[1], counts, sizeof counts);
        // _exit skips stdio flushing, so the child's FAIL lines would be lost without this flush.
        std::fflush(stdout);
        // The child exits with 0 only if both counts were fully written to the pipe. The parent's
        // check relies on this status.
        _exit(written == sizeof counts ? 0 : 1);
    }
    close(pipe_ends[1]);
    // The defaults {0, 1} make a child that dies before writing count as one failure.
    int counts[2] = {0, 1};
    const ssize_t got = read(pipe_ends[0], counts, sizeof counts);
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A short read, an abnormal exit or a nonzero status fails this check. The counts read are
    // still added below.
    check(got == sizeof counts && WIFEXITED(status) && WEXITSTATUS(status) == 0, "the child ran to its end");
    passed += counts[0];
    failed += counts[1];
}

void prompt_checks() {
    section = "prompt";
    {
        Session s;
        reset_trace();
        PromptResult r;
        // With no window and no input string, the driver manager refuses the prompt itself.
        prompt(s, r, false, "");
        expect_eq(r.rc, SQL_ERROR, "prompting without a window");
        const auto d = s.diag();
        check(d.size() == 1 && d[0].state == "HY092" &&
                  d[0].message == "[unixODBC][Driver Manager]Invalid attribute/option identifier",
              "the driver manager refuses with HY092: " + describe(d));
        // The trace was removed at the start of this block, so no driver call may appear.
        check(!traced("SQLDriverConnectW"), "no driver is reached");
    }
    {
        Session s;
        PromptResult r;
        prompt(s, r, false, driver);
        expect_eq(r.rc, SQL_ERROR, "prompting with an input string but no window is refused too");
    }
    // The private user odbc.ini has a default data source that names the fault driver.
    {
        // KAVEL_FAULT_SETTINGS carries fault settings when the connect names no fault keys, as
        // happens through the default data source. It is removed before the reconnect below, so
        // that connect is plain.
        setenv("KAVEL_FAULT_SETTINGS", "Fault=prompt_no_data", 1);
        Session s;
        reset_trace();
        PromptResult r;
        prompt(s, r, true, "");
        expect_eq(r.rc, SQL_NO_DATA, "a cancelled prompt");
        expect_eq(s.diag().size(), 0u, "no records");
        // completion=2 is SQL_DRIVER_PROMPT. The empty input reaches the driver as "DSN=DEFAULT;",
        // together with the application's own output buffer and maximum.
        check(traced("SQLDriverConnectW(hwnd=set,in=\"DSN=DEFAULT;\",out=set,outmax=2048,outlen=set,"
                     "completion=2)"),
              "the driver sees DSN=DEFAULT with SQL_DRIVER_PROMPT and the application's buffers");
        unsetenv("KAVEL_FAULT_SETTINGS");
        expect_eq(s.connect(driver), SQL_SUCCESS, "the handle connects afterwards");
    }
    {
        Session s;
        PromptResult r;
        prompt(s, r, true, "");
        expect_eq(r.rc, SQL_SUCCESS, "a normal prompting connect");
        // "DSN=DEFAULT;" has 12 characters. The completed length is counted in characters, not
        // bytes.
        expect_eq(r.out.text(), "DSN=DEFAULT;", "completed string");
        expect_eq(r.length(), 12, "length in characters");
    }
    {
        setenv("KAVEL_FAULT_SETTINGS", "Fault=prompt_long", 1);
        Session s;
        PromptResult r;
        prompt(s, r, true, "");
        unsetenv("KAVEL_FAULT_SETTINGS");
        expect_eq(r.rc, SQL_SUCCESS_WITH_INFO, "a completed string longer than the buffer");
        // The driver reports 2148 characters. The 2048-character buffer keeps 2047 characters plus
        // the terminator.
        expect_eq(r.length(), 2148, "full length in characters");
        expect_eq(r.out.text().size(), 2047u, "truncated to the capacity less the terminator");
        check(r.out.guard(0) == 0xFE, "no overrun");
        const auto d = s.diag();
        check(d.size() == 1 && d[0].state == "01004", "01004: " + describe(d));
    }
    {
        setenv("KAVEL_FAULT_SETTINGS", "Fault=prompt_long;OutLen=3000", 1);
        Session s;
        PromptResult r;
        prompt(s, r, true, "");
        unsetenv("KAVEL_FAULT_SETTINGS");
        expect_eq(r.length(), 3000, "OutLen sets the completed length");
    }
    {
        // prompt_overrun makes the driver write 'Z' past the 2048-character output buffer into the
        // first guard bytes.
        setenv("KAVEL_FAULT_SETTINGS", "Fault=prompt_overrun", 1);
        Session s;
        PromptResult r;
        prompt(s, r, true, "");
        unsetenv("KAVEL_FAULT_SETTINGS");
        expect_eq(r.rc, SQL_SUCCESS, "rc");
        check(r.out.guard(0) == 'Z' && r.out.guard(1) == 'Z',
              "the overrun lands in the application's buffer");
    }
    // Each bogus completed length, SQL_NO_TOTAL, SQL_NULL_DATA or -7, must pass through with
    // SQL_SUCCESS.
    for (const auto& [fault, want] : {std::pair<std::string, SQLSMALLINT>{"prompt_no_total", SQL_NO_TOTAL},
                                      {"prompt_null_len", SQL_NULL_DATA},
                                      {"prompt_bad_len", -7}}) {
        setenv("KAVEL_FAULT_SETTINGS", ("Fault=" + fault).c_str(), 1);
        Session s;
        PromptResult r;
        prompt(s, r, true, "");
        unsetenv("KAVEL_FAULT_SETTINGS");
        expect_eq(r.rc, SQL_SUCCESS, fault + " rc");
        expect_eq(r.length(), want, fault + " length passes through");
    }
    {
        setenv("KAVEL_FAULT_SETTINGS", "Fault=prompt_len_overrun", 1);
        Session s;
        PromptResult r;
        prompt(s, r, true, "");
        unsetenv("KAVEL_FAULT_SETTINGS");
        // If the driver writes the length as 32 bits, byte 2 or 3 of the block changes.
        check(r.length_block[2] != 0xDB || r.length_block[3] != 0xDB,
              "a 32-bit length lands past the SQLSMALLINT");
    }
    {
        Session s;
        PromptResult r;
        // With a window, the input string goes to the driver as given, and its prompt_no_data
        // fault applies.
        prompt(s, r, true, driver + "Fault=prompt_no_data");
        expect_eq(r.rc, SQL_NO_DATA, "with a window, an input string reaches the driver as given");
    }
    {
        Session s;
        PromptResult r;
        // SQL_DRIVER_COMPLETE is accepted without a window. The 'Z' in the guard shows the driver
        // wrote into the application's own buffer.
        prompt(s, r, false, driver + "Fault=prompt_overrun", SQL_DRIVER_COMPLETE);
        expect_eq(r.rc, SQL_SUCCESS, "SQL_DRIVER_COMPLETE needs no window");
        check(r.out.guard(0) == 'Z', "and its output buffer is the application's");
    }
}

// Wraps one statement handle on the session's connection with column-wise binding. The
// rows-fetched pointer targets a 16-byte block pre-filled with 0xDB, so the width of that write
// can be inspected.
struct Statement {
    explicit Statement(Session& session) : s(session) {
        SQLAllocHandle(SQL_HANDLE_STMT, s.dbc, &h);
        SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
        SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, fetched.data(), 0);
    }
    ~Statement() {
        // Closes any open cursor before freeing the handle.
        SQLFreeStmt(h, SQL_CLOSE);
        SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
    // The statement text is not SQL. It is a list of fault driver settings describing the columns,
    // rows and faults of the result.
    SQLRETURN prepare(const std::string& query) {
        const std::u16string q = wide(query);
        return SQLPrepareW(h, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(q.data())),
                           static_cast<SQLINTEGER>(q.size()));
    }
    SQLRETURN run(const std::string& query) {
        SQLRETURN rc = prepare(query);
        if (rc != SQL_SUCCESS)
            return rc;
        // Sets the row array size to 1 between prepare and execute. The trace check expects
        // SQLSetStmtAttr(27,1) here.
        SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        return SQLExecute(h);
    }
    void block(SQLULEN rows) {
        // Allows up to ten bytes per row plus ten spare bytes, enough for 8-byte status entries
        // and a guard. For example, three rows get 40 bytes of 0xFE.
        status.assign(rows * 10 + 10, 0xFE);
        SQLSetStmtAttr(h, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0);
        SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0);
    }
    SQLRETURN fetch() {
        // The sentinels are refilled before every fetch, so the values afterwards show only what
        // this fetch wrote.
        std::fill(fetched.begin(), fetched.end(), 0xDB);
        std::fill(status.begin(), status.end(), 0xFE);
        return SQLFetchScroll(h, SQL_FETCH_NEXT, 0);
    }
    unsigned rows_fetched() const {
        std::uint32_t n;
        // Takes the first four bytes of the rows-fetched block as the count.
        std::memcpy(&n, fetched.data(), sizeof n);
        return n;
    }
    std::vector<Record> diag() const { return diagnostics(SQL_HANDLE_STMT, h); }
    // A reference to the Session, so the Session must outlive the Statement.
    Session& s;
    SQLHSTMT h = nullptr;
    std::vector<unsigned char> fetched = std::vector<unsigned char>(16, 0xDB);
    std::vector<unsigned char> status;
};

// A column-wise bound array with one guard element of 0xFE after the values and after the indicators.
struct Bound {
    // One extra element follows both arrays. For example, three 22-byte values take 88 bytes, with
    // the guard starting at byte 66.
    Bound(SQLSMALLINT type, SQLLEN element, SQLULEN rows)
        : c_type(type), element_bytes(element), count(rows), values((rows + 1) * element, 0xFE),
          indicators((rows + 1) * sizeof(SQLLEN), 0xFE) {}
    SQLRETURN bind(SQLHSTMT h, SQLUSMALLINT column, bool fixed) {
        // Fixed-size C types are bound with buffer length 0. Other types get the element size in
        // bytes.
        return SQLBindCol(h, column, c_type, values.data(), fixed ? 0 : element_bytes,
                          reinterpret_cast<SQLLEN*>(indicators.data()));
    }
    SQLLEN indicator(std::size_t row) const {
        SQLLEN v;
        std::memcpy(&v, indicators.data() + row * sizeof(SQLLEN), sizeof v);
        return v;
    }
    template <typename T> T value(std::size_t row) const {
        T v;
        std::memcpy(&v, values.data() + row * element_bytes, sizeof v);
        return v;
    }
    std::string wtext(std::size_t row) const {
        // Reads at most element_bytes / 2 units. For example, a 22-byte element gives 11 units.
        return narrow(reinterpret_cast<const SQLWCHAR*>(values.data() + row * element_bytes),
                      static_cast<std::size_t>(element_bytes / 2));
    }
    // Reads up to the first zero byte, so it relies on the terminator written for SQL_C_CHAR
    // values.
    std::string text(std::size_t row) const {
        return std::string(reinterpret_cast<const char*>(values.data() + row * element_bytes));
    }
    // Only the first byte of the extra element is checked.
    bool values_guard_intact() const { return values[count * element_bytes] == 0xFE; }
    bool indicators_guard_intact() const { return indicators[count * sizeof(SQLLEN)] == 0xFE; }
    SQLSMALLINT c_type;
    SQLLEN element_bytes;
    SQLULEN count;
    std::vector<unsigned char> values;
    std::vector<unsigned char> indicators;
};

// Copies width bytes of entry index into a zeroed 64-bit value. For example, width 2 and index 1
// read bytes 2 and 3. The result matches the entry's value on a little-endian host.
std::uint64_t status_value(const std::vector<unsigned char>& status, std::size_t index, std::size_t width) {
    std::uint64_t v = 0;
    std::memcpy(&v, status.data() + index * width, width);
    return v;
}

void statement_checks() {
    section = "statement";
    // The driver is asked for an integer column and a wide text column of size 10, with five rows.
    const std::string two_columns = "Col1=ID:INTEGER;Col2=NAME:WVARCHAR:10;Rows=5";
    {
        Session s;
        s.connect(driver);
        Statement st(s);
        reset_trace();
        expect_eq(st.run(two_columns), SQL_SUCCESS, "prepare and execute");
        SQLSMALLINT columns = -1;
        expect_eq(SQLNumResultCols(st.h, &columns), SQL_SUCCESS, "SQLNumResultCols");
        expect_eq(columns, 2, "column count");
        SQLWCHAR name[1025];
        SQLSMALLINT name_length = 0, type = 0, digits = -1, nullable = -1;
        SQLULEN size = 0;
        // The name buffer capacity is 1024 characters. The trace check below expects max=1024.
        SQLDescribeColW(st.h, 2, name, 1024, &name_length, &type, &size, &digits, &nullable);
        expect_eq(narrow(name, 1024), "NAME", "column name");
        expect_eq(name_length, 4, "name length in characters");
        expect_eq(type, SQL_WVARCHAR, "type");
        expect_eq(size, 10u, "size");
        // With five rows in blocks of three, fetches yield 3 rows, then 2, then SQL_NO_DATA.
        st.block(3);
        // 22 bytes hold ten wide characters plus the terminator.
        Bound ids(SQL_C_SLONG, 4, 3), names(SQL_C_WCHAR, 22, 3);
        ids.bind(st.h, 1, true);
        names.bind(st.h, 2, false);
        expect_eq(st.fetch(), SQL_SUCCESS, "first block");
        expect_eq(st.rows_fetched(), 3u, "three rows");
        expect_eq(ids.value<SQLINTEGER>(2), 3, "generated integer");
        expect_eq(ids.indicator(0), 4, "indicator of a fixed-size value");
        expect_eq(names.wtext(1), "c2r1", "generated text");
        // "c2r1" has four characters, so its indicator is 8 bytes.
        expect_eq(names.indicator(1), 8, "wide indicator in bytes");
        // Status entries are two bytes each, so three rows fill bytes 0 to 5 and byte 6 must stay
        // 0xFE.
        check(status_value(st.status, 0, 2) == SQL_ROW_SUCCESS && st.status[6] == 0xFE,
              "two-byte row status, nothing past three rows");
        check(ids.values_guard_intact() && names.values_guard_intact() && names.indicators_guard_intact(),
              "no overrun");
        expect_eq(st.fetch(), SQL_SUCCESS, "second block is partial");
        expect_eq(st.rows_fetched(), 2u, "two rows");
        // The third slot of the partial second block holds SQL_ROW_NOROW.
        expect_eq(status_value(st.status, 2, 2), static_cast<std::uint64_t>(SQL_ROW_NOROW), "unused row");
        expect_eq(st.fetch(), SQL_NO_DATA, "end of the result");
        expect_eq(st.rows_fetched(), 0u, "no rows");
        // Attribute 27 is SQL_ATTR_ROW_ARRAY_SIZE and 25 is SQL_ATTR_ROW_STATUS_PTR. C type -8 is
        // SQL_C_WCHAR, fetch orientation 1 is SQL_FETCH_NEXT, and 100 is SQL_NO_DATA.
        for (const char* call : {"SQLPrepareW(", "SQLSetStmtAttr(27,1)", "SQLExecute", "SQLNumResultCols",
                                 "SQLDescribeColW(2,max=1024)", "SQLSetStmtAttr(25,", "SQLSetStmtAttr(27,3)",
                                 "SQLBindCol(2,ctype=-8,len=22)", "SQLFetchScroll(1) -> 100"})
            check(traced(call), std::string("passed to the driver: ") + call);
        expect_eq(SQLCloseCursor(st.h), SQL_SUCCESS, "SQLCloseCursor");
        // With no cursor left open, the driver manager itself reports 24000.
        expect_eq(SQLCloseCursor(st.h), SQL_ERROR, "closing twice");
        const auto d = st.diag();
        check(d.size() == 1 && d[0].state == "24000" &&
                  d[0].message.find("[Driver Manager]") != std::string::npos,
              "the driver manager itself reports 24000: " + describe(d));
    }
    // StatusWidth sets how many bytes the driver writes per status entry. "2,4" uses 2 bytes on
    // the first fetch and 4 on the second. Each fetch must write row 1 at that width and leave
    // byte 2 × width untouched.
    for (const auto& [widths, first, second] :
         {std::tuple<std::string, std::size_t, std::size_t>{"4", 4, 4}, {"8", 8, 8}, {"2,4", 2, 4}}) {
        Session s;
        s.connect(driver);
        Statement st(s);
        st.run(two_columns + ";StatusWidth=" + widths);
        st.block(2);
        Bound ids(SQL_C_SLONG, 4, 2);
        ids.bind(st.h, 1, true);
        st.fetch();
        check(status_value(st.status, 1, first) == SQL_ROW_SUCCESS && st.status[2 * first] == 0xFE,
              "StatusWidth=" + widths + ": first fetch writes " + std::to_string(first) + "-byte values");
        st.fetch();
        check(status_value(st.status, 1, second) == SQL_ROW_SUCCESS && st.status[2 * second] == 0xFE &&
                  (second == 2 || st.status[4] == 0),
              "StatusWidth=" + widths + ": second fetch writes " + std::to_string(second) + "-byte values");
    }
    {
        Session s;
        s.connect(driver);
        Statement st(s);
        // ValueOverrun=2 makes the driver write past column 2's value array. IndOverrun=1 makes it
        // write past column 1's indicator array. Each guard check below expects exactly one of the
        // two faults.
        st.run(two_columns + ";ValueOverrun=2;IndOverrun=1");
        st.block(3);
        Bound ids(SQL_C_SLONG, 4, 3), names(SQL_C_WCHAR, 22, 3);
        ids.bind(st.h, 1, true);
        names.bind(st.h, 2, false);
        st.fetch();
        check(!names.values_guard_intact() && names.indicators_guard_intact(), "value array overrun");
        check(ids.values_guard_intact() && !ids.indicators_guard_intact(), "indicator array overrun");
    }
    // Indicators of 7, SQL_NO_TOTAL and -7 must reach the application unchanged.
    for (const SQLLEN indicator : {SQLLEN{7}, SQLLEN{SQL_NO_TOTAL}, SQLLEN{-7}}) {
        Session s;
        s.connect(driver);
        Statement st(s);
        st.run(two_columns + ";Ind2=" + std::to_string(indicator));
        st.block(3);
        Bound names(SQL_C_WCHAR, 22, 3);
        names.bind(st.h, 2, false);
        st.fetch();
        expect_eq(names.indicator(0), indicator, "the indicator is passed through");
    }
    {
        Session s;
        s.connect(driver);
        Statement st(s);
        // Column 1 reports a name length of -7. Column 2 gets a 1500-character name.
        st.run(two_columns + ";NameLen1=-7;LongName2=1500");
        SQLWCHAR name[1025];
        SQLSMALLINT length = 0, type, digits, nullable;
        SQLULEN size;
        expect_eq(SQLDescribeColW(st.h, 1, name, 1024, &length, &type, &size, &digits, &nullable),
                  SQL_SUCCESS, "describe");
        expect_eq(length, -7, "a negative name length passes through");
        expect_eq(SQLDescribeColW(st.h, 2, name, 1024, &length, &type, &size, &digits, &nullable),
                  SQL_SUCCESS_WITH_INFO, "a long name is truncated");
        expect_eq(length, 1500, "with its full length in characters");
        // A 1024-character buffer keeps 1023 characters plus the terminator.
        expect_eq(narrow(name, 1024), filler(1023), "and the capacity less the terminator filled");
        std::vector<SQLWCHAR> whole(1501);
        expect_eq(SQLDescribeColW(st.h, 2, whole.data(), 1501, &length, &type, &size, &digits, &nullable),
                  SQL_SUCCESS, "read again");
        expect_eq(narrow(whole.data(), 1501), filler(1500), "whole name");
    }
    {
        Session s;
        s.connect(driver);
        Statement st(s);
        // The driver writes past the two-byte name length. Byte 2 of the 0xDB block must then hold
        // 'Z'.
        st.run("Col1=A:INTEGER;DescribeOverrun1=namelen");
        std::vector<unsigned char> block(16, 0xDB);
        SQLWCHAR name[10];
        SQLSMALLINT type, digits, nullable;
        SQLULEN size;
        SQLDescribeColW(st.h, 1, name, 10, reinterpret_cast<SQLSMALLINT*>(block.data()), &type, &size,
                        &digits, &nullable);
        check(block[2] == 'Z', "the name length overrun lands in the application");
    }
    {
        Session s;
        s.connect(driver);
        Statement st(s);
        // Column U is expected to report as unsigned, and column S as signed.
        st.run("Col1=U:INTEGER:10:0:1:1;Col2=S:INTEGER");
        SQLLEN value = -5;
        SQLColAttributeW(st.h, 1, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &value);
        expect_eq(value, SQL_TRUE, "unsigned column");
        SQLColAttributeW(st.h, 2, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &value);
        expect_eq(value, SQL_FALSE, "signed column");
    }
    {
        Session s;
        s.connect(driver);
        Statement st(s);
        reset_trace();
        // Only SQLColAttributeW is made to fail, with -2. SQLColAttributesW goes to the driver's
        // own entry, and 8 is SQL_COLUMN_UNSIGNED.
        st.run("Col1=U:INTEGER:10:0:1:1;Fail=SQLColAttributeW;Rc=-2");
        SQLLEN value = -5;
        expect_eq(SQLColAttributeW(st.h, 1, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &value),
                  SQL_INVALID_HANDLE, "SQL_INVALID_HANDLE from SQLColAttributeW passes through");
        expect_eq(SQLColAttributesW(st.h, 1, SQL_COLUMN_UNSIGNED, nullptr, 0, nullptr, &value), SQL_SUCCESS,
                  "the older call still answers");
        expect_eq(value, SQL_TRUE, "with the attribute");
        check(traced("SQLColAttributesW(1,8)"), "the driver's own SQLColAttributesW is called");
    }
    {
        Session s;
        s.connect(driver);
        Statement st(s);
        expect_eq(
            st.run(two_columns + ";Fail=SQLExecute;Records=1;State1=HY000;Native1=-1811;Msg1=exec failed"),
            SQL_ERROR, "SQLExecute fails");
        const auto d = st.diag();
        check(d.size() == 1 && d[0].state == "HY000" && d[0].native == -1811 && d[0].message == "exec failed",
              "record: " + describe(d));
    }
    {
        Session s;
        s.connect(driver);
        Statement st(s);
        // FailFrom=2 leaves the first SQLFetchScroll alone and fails the second with one HY024
        // record.
        st.run(two_columns +
               ";Fail=SQLFetchScroll;FailFrom=2;Records=1;State1=HY024;Native1=-1023;Msg1=late");
        st.block(2);
        Bound ids(SQL_C_SLONG, 4, 2);
        ids.bind(st.h, 1, true);
        expect_eq(st.fetch(), SQL_SUCCESS, "first fetch succeeds");
        expect_eq(st.fetch(), SQL_ERROR, "second fetch fails");
        const auto d = st.diag();
        check(d.size() == 1 && d[0].state == "HY024" && d[0].native == -1023, "record: " + describe(d));
    }
    {
        Session s;
        s.connect(driver);
        Statement st(s);
        // Only prepare is used here, because run would itself set attribute 27 and hit the
        // injected failure.
        st.prepare(two_columns + ";Fail=SQLSetStmtAttr;FailAttr=27");
        expect_eq(SQLSetStmtAttr(st.h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0),
                  SQL_ERROR, "FailAttr limits the failure to one attribute");
        expect_eq(SQLSetStmtAttr(st.h, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0), SQL_SUCCESS,
                  "other attributes work");
    }
    {
        Session s;
        s.connect(driver);
        Statement st(s);
        // Row values are separated by "|" and "~" stands for NULL. The 8-character "abcdefgh" in a
        // column of size 5 is meant to truncate.
        expect_eq(st.run("Col1=B:BIT;Col2=N:BIGINT:19;Col3=D:DATE;Col4=T:TIMESTAMP;Col5=F:DOUBLE;"
                         "Col6=V:VARCHAR:5;Col7=X:NUMERIC:10:2;Rows=2;"
                         "Val1=1|0;Val2=-9000000000|~;Val3=2023-12-31;Val4=2024-02-29 23:59:58.5;"
                         "Val5=2.25;Val6=abcdefgh|ab;Val7=-12.34"),
                  SQL_SUCCESS, "typed result");
        st.block(2);
        // SQL_DATE_STRUCT takes 6 bytes and SQL_TIMESTAMP_STRUCT 16.
        Bound bit(SQL_C_BIT, 1, 2), big(SQL_C_SBIGINT, 8, 2), date(SQL_C_TYPE_DATE, 6, 2),
            stamp(SQL_C_TYPE_TIMESTAMP, 16, 2), dbl(SQL_C_DOUBLE, 8, 2), text(SQL_C_CHAR, 6, 2),
            numeric(SQL_C_NUMERIC, sizeof(SQL_NUMERIC_STRUCT), 2);
        bit.bind(st.h, 1, true);
        big.bind(st.h, 2, true);
        date.bind(st.h, 3, true);
        stamp.bind(st.h, 4, true);
        dbl.bind(st.h, 5, true);
        text.bind(st.h, 6, false);
        numeric.bind(st.h, 7, true);
        // Truncating row 0's text turns the whole fetch into SQL_SUCCESS_WITH_INFO.
        expect_eq(st.fetch(), SQL_SUCCESS_WITH_INFO, "a truncated value makes the fetch a success with info");
        expect_eq(bit.value<unsigned char>(0), 1, "bit");
        expect_eq(big.value<SQLBIGINT>(0), -9000000000LL, "bigint");
        expect_eq(big.indicator(1), SQL_NULL_DATA, "NULL");
        const auto d = date.value<SQL_DATE_STRUCT>(0);
        check(d.year == 2023 && d.month == 12 && d.day == 31, "date");
        const auto ts = stamp.value<SQL_TIMESTAMP_STRUCT>(0);
        check(ts.year == 2024 && ts.month == 2 && ts.day == 29 && ts.hour == 23 && ts.second == 58 &&
                  ts.fraction == 5,
              "timestamp");
        expect_eq(dbl.value<double>(1), 2.25, "double");
        // A 6-byte buffer holds "abcde" plus the terminator. The indicator still reports all 8
        // bytes.
        expect_eq(text.text(0), "abcde", "truncated text");
        expect_eq(text.indicator(0), 8, "full length of a truncated value");
        expect_eq(status_value(st.status, 0, 2), static_cast<std::uint64_t>(SQL_ROW_SUCCESS_WITH_INFO),
                  "row status of a truncated row");
        expect_eq(status_value(st.status, 1, 2), static_cast<std::uint64_t>(SQL_ROW_SUCCESS), "whole row");
        const auto n = numeric.value<SQL_NUMERIC_STRUCT>(0);
        // With no scale set, -12.34 keeps only its integer part, 12. A sign of 0 marks a negative
        // value.
        check(n.sign == 0 && n.val[0] == 12 && n.val[1] == 0,
              "numeric without a scale keeps the integer part");
        expect_eq(numeric.indicator(0), static_cast<SQLLEN>(sizeof(SQL_NUMERIC_STRUCT)), "numeric indicator");
    }
}

} // namespace

int main(int argc, char** argv) {
    // Both driver paths fall back to compile-time defaults when not given on the command line.
    driver_path = argc > 1 ? argv[1] : KAVEL_FAULT_DRIVER;
    const std::string with_keys = argc > 2 ? argv[2] : KAVEL_FAULT_DRIVER_PK;
    // mkdtemp replaces the X's in place and creates the directory. A failure ends the run with
    // exit code 2.
    char pattern[] = "/tmp/kavel-fault-probe-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 2;
    folder = pattern;
    trace_file = folder + "/trace.txt";
    // Registers both driver sections. The system odbc.ini stays empty, and the user file supplies
    // the [DEFAULT] data source the prompt checks rely on.
    write_file(folder + "/odbcinst.ini",
               "[KavelFault]\nDriver=" + driver_path + "\n\n[KavelFaultPK]\nDriver=" + with_keys + "\n");
    write_file(folder + "/odbc.ini", "");
    write_file(folder + "/user-odbc.ini", "[DEFAULT]\nDriver=KavelFault\n");
    // ODBCSYSINI names the directory holding odbcinst.ini and odbc.ini. ODBCINI names the user
    // data source file.
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINI", (folder + "/user-odbc.ini").c_str(), 1);
    setenv("KAVEL_FAULT_TRACE", trace_file.c_str(), 1);
    // Removes any value inherited from the shell, so it can't inject faults into plain connects.
    unsetenv("KAVEL_FAULT_SETTINGS");

    // Must run first: the fork must happen before any ODBC call in this process, and while both
    // counters are still zero.
    no_default_data_source_check();
    connection_checks();
    prompt_checks();
    statement_checks();

    // missing.ini is never created, so removing it simply fails without effect.
    for (const char* name : {"odbcinst.ini", "odbc.ini", "user-odbc.ini", "missing.ini", "trace.txt"})
        std::remove((folder + "/" + name).c_str());
    rmdir(folder.c_str());
    std::printf("%d passed, %d failed\n", passed, failed);
    // Any failed check gives exit code 1.
    return failed == 0 ? 0 : 1;
}
