/*
 * Tests the library against a live PostgreSQL server for column types SQLite cannot produce, and
 * for a server that stops answering. The suite builds a two-row table once. Each test opens its
 * own connection, with options that read booleans as BIT and bytea as bounded binary. Statements
 * go through the same order: create, prepare, execute, describe, associate, bind, fetch, reset,
 * retire. Every test skips when no server is available.
 */
#include "tarvodbc/cancel_switch.h"
#include "tarvodbc/column_visitors.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/statement.h"
#include "tests/support/csv_dump.h"
#include "tests/support/postgres_test_server.h"

#include <sqlext.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <sstream>

using namespace tarvodbc;

namespace {

class PostgresTypes : public ::testing::Test {
protected:
    // Runs once for the suite and drops and recreates the table, so each run sees the same two
    // rows. Row 1 holds the edge values: the smallest SMALLINT, the largest BIGINT, and UTF-8 text
    // containing a comma. Row 2 is NULL in every typed column, with false and empty text. With no
    // server it returns quietly, and SetUp reports the skip for each test.
    static void SetUpTestSuite() {
        if (!PostgresTestServer::available())
            return;
        PostgresTestServer::run_sql(
            "DROP TABLE IF EXISTS kavel_types;"
            "CREATE TABLE kavel_types (id INTEGER, s SMALLINT, b BIGINT, r REAL, n NUMERIC(10,3), f BOOLEAN, "
            "d DATE, t TIME, ts TIMESTAMP(3), bin BYTEA, txt VARCHAR(20));"
            "INSERT INTO kavel_types VALUES "
            "(1, -32768, 9223372036854775807, 1.1, 1234.5, true, '2024-03-07', '09:05:00', "
            "'2024-03-07 14:05:09.123', '\\x010203', 'M\xC3\xBCller, 5 \xE2\x82\xAC'),"
            "(2, NULL, NULL, NULL, NULL, false, NULL, NULL, NULL, NULL, '');");
    }
    void SetUp() override {
        // GTEST_SKIP leaves SetUp at once, so connection_ stays empty for skipped tests.
        if (!PostgresTestServer::available())
            GTEST_SKIP() << "no PostgreSQL test server (tools/run-tests starts one)";
        connection_ = Connection::create();
        // Read booleans as BIT and BYTEA as a bounded binary, not as text and large binary.
        connection_->connect(PostgresTestServer::connection_string() +
                             "BoolsAsChar=0;ByteaAsLongVarBinary=0;");
    }
    void TearDown() override {
        // connection_ is empty when SetUp skipped, so this check keeps TearDown from touching a
        // null pointer.
        if (connection_) {
            // Disconnect comes before retire, the same order the stall test uses for its fresh
            // connection.
            connection_->disconnect();
            connection_->retire();
        }
    }
    std::shared_ptr<Connection> connection_;
};

} // namespace

TEST_F(PostgresTypes, TypesSqliteCannotProduceAreRead) {
    auto statement = Statement::create(connection_);
    statement->prepare("SELECT s, b, r, n, f, d, t, ts, bin, txt FROM kavel_types ORDER BY id");
    statement->execute();
    const auto descriptions = statement->describe_columns();
    ASSERT_EQ(descriptions.size(), 10u);
    // Listed in SELECT order; the VARCHAR column is described as a wide varchar.
    const SQLSMALLINT expected_types[] = {SQL_SMALLINT,  SQL_BIGINT,    SQL_REAL,      SQL_NUMERIC,
                                          SQL_BIT,       SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP,
                                          SQL_VARBINARY, SQL_WVARCHAR};
    for (std::size_t i = 0; i < descriptions.size(); ++i)
        EXPECT_EQ(descriptions[i].data_type, expected_types[i]) << descriptions[i].name;
    // Column numbers are 1-based and follow the described order.
    SQLUSMALLINT number = 1;
    for (const ColumnDescription& d : descriptions)
        statement->associate_column(number++, make_bound_column(d));
    // The argument is the byte budget for the bound buffers, here 1 MiB.
    statement->bind(1 << 20);
    // The REAL 1.1 prints with more digits than single precision holds. The bytea prints as a size
    // placeholder, and the text with a comma is quoted. In row 2, NULLs and the empty text are
    // empty fields, but false is written out.
    EXPECT_EQ(dump_rows(*statement),
              "-32768,9223372036854775807,1.10000002,1234.5,true,2024-03-07,09:05:00,"
              "2024-03-07 14:05:09.123,Binary Blob (3 bytes), ,\"M\xC3\xBCller, 5 \xE2\x82\xAC\"\n"
              ",,,,false,,,,,\n");
    // Reset must come before retire; the SQLite tests show retire refusing an executed statement.
    statement->reset();
    statement->retire();
}

TEST_F(PostgresTypes, CountIsCopiedAsAnInteger) {
    auto statement = Statement::create(connection_);
    statement->prepare("SELECT COUNT(*) FROM kavel_types");
    statement->execute();
    // Only the first described column is associated, since COUNT(*) returns one.
    statement->associate_column(1, make_bound_column(statement->describe_columns()[0]));
    statement->bind(1000);
    ASSERT_TRUE(statement->fetch());
    SQLLEN count = 0;
    ColumnVisitor_CopySQLLEN copy(&count, 1);
    // The only associated column is at the front of columns(); its value is copied into count
    // through the visitor.
    statement->columns().begin()->second->visit(copy);
    // Two, because the suite inserted exactly two rows.
    EXPECT_EQ(count, 2);
    statement->reset();
    statement->retire();
}

namespace {

// Runs a one-column query on a statement of the connection and returns its first value as text.
std::string first_value(const std::shared_ptr<Connection>& connection, const std::string& query) {
    // The statement lives only inside this call and is reset and retired before returning.
    auto statement = Statement::create(connection);
    statement->prepare(query);
    statement->execute();
    const std::vector<ColumnDescription> described = statement->describe_columns();
    auto column = make_bound_column(described.at(0));
    statement->associate_column(1, column);
    // Budget of 4096 bytes with at most one row per block, since only the first value is read.
    statement->bind(4096, 1);
    std::string value;
    // When the query returns no rows, the result stays the empty string.
    if (statement->fetch()) {
        std::ostringstream text;
        std::string scratch;
        ColumnVisitor_DumpToCSV_UTF8 dump(scratch, text, 17, 0);
        column->visit(dump);
        value = text.str();
    }
    statement->reset();
    statement->retire();
    return value;
}

} // namespace

// A server process that stops answering (frozen with SIGSTOP) in the middle of a statement: neither
// SQLCancel nor the driver's own limits reach it, so the call is left behind once the stall limit and
// the grace after the cancel have passed; the caller gets CallStalled in bounded time, and a new
// connection works once the server answers again.
TEST(PostgresStall, AFrozenServerFailsTheCallInBoundedTimeAndANewConnectionWorks) {
    if (!PostgresTestServer::available())
        GTEST_SKIP() << "no PostgreSQL test server (tools/run-tests starts one)";
    auto cancel_switch = std::make_shared<CancelSwitch>();
    // A stall limit of 2 seconds, held by the scope object for the rest of the test.
    cancel_switch->set_stall_limit(std::chrono::seconds(2));
    const CancelSwitchScope scope(cancel_switch);
    auto connection = Connection::create();
    connection->connect(PostgresTestServer::connection_string());
    // pg_backend_pid names the server process serving this connection only, so stopping it freezes
    // this connection and not the server as a whole.
    const pid_t backend = static_cast<pid_t>(std::stol(first_value(connection, "SELECT pg_backend_pid()")));
    // Sending SIGSTOP to another process needs permission, so the test skips rather than fails
    // without it.
    if (kill(backend, SIGSTOP) != 0)
        GTEST_SKIP() << "cannot stop the server process " << backend << " (not root?)";
    // The destructor sends SIGCONT on every way out of the test, including a failed assertion.
    // This keeps the server process from being left frozen; a second SIGCONT, as at the end, does
    // no harm.
    struct Resume {
        pid_t pid;
        ~Resume() { kill(pid, SIGCONT); }
    } resume{backend};

    const auto started = std::chrono::steady_clock::now();
    auto statement = Statement::create(connection);
    statement->prepare("SELECT 1");
    try {
        // Blocks on the frozen process until the stall limit and the cancel grace have passed,
        // then throws CallStalled.
        statement->execute();
        FAIL() << "a frozen server answered";
    } catch (const CallStalled& stalled) {
        // The reported wait is at least the 2-second stall limit.
        EXPECT_GE(stalled.waited().count(), 2);
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    // The upper bound shows the call did not hang on the frozen process.
    EXPECT_LT(waited, std::chrono::seconds(30));
    std::cerr << "frozen server: CallStalled after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms\n";
    // After a stall the connection is marked abandoned rather than reused.
    EXPECT_TRUE(connection->is_abandoned());

    // Resumed before connecting again, so the new connection's server answers.
    kill(backend, SIGCONT);
    auto fresh = Connection::create();
    fresh->connect(PostgresTestServer::connection_string());
    EXPECT_EQ(first_value(fresh, "SELECT 42"), "42");
    fresh->disconnect();
    fresh->retire();
}
