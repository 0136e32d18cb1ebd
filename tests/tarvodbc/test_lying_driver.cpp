// Drivers that report impossible sizes, through the real driver manager: every lie must end in one of
// the layer's own errors, never in a wrapped size, a sanitizer report or terminate.
#include "tarvodbc/bound_column.h"
#include "tarvodbc/column_visitors.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/guarded_array.h"
#include "tarvodbc/statement.h"
#include "tests/support/csv_dump.h"
#include "tests/support/odbc_test_registration.h"
#include "tests/support/statement_fixture.h"

#include "utils1/base/bad_alloc_bytes.h"

#include <boost/numeric/conversion/cast.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

using namespace tarvodbc;

namespace {

// The text error_of produces for a failed boost numeric_cast; the wrap cases below must end in
// exactly this rather than in a wrapped size.
const std::string positive_overflow = "std::exception: bad numeric conversion: positive overflow";

// The fixture runs a fault-driver query, associates every column, binds within a byte budget and
// an optional row limit, and returns the dumped rows.
class LyingDriver : public StatementFixture {
protected:
    std::string dump(const std::string& query, std::uint64_t budget,
                     std::optional<std::uint64_t> max_rows = std::nullopt) {
        auto statement = executed(query);
        std::string rows;
        try {
            // finish runs on both the normal and the throwing path, so a refused bind still leaves
            // the statement cleaned up and the connection usable for the next case.
            associate_all(*statement);
            statement->bind(budget, max_rows);
            rows = dump_rows(*statement);
        } catch (...) {
            finish(*statement);
            throw;
        }
        finish(*statement);
        return rows;
    }
};

// Builds fault-driver query text. For example, count 2, VARCHAR, 5 gives
// Col1=C1:VARCHAR:5;Col2=C2:VARCHAR:5;Rows=2;.
std::string columns_of_size(int count, const char* type, const char* size) {
    std::string query;
    for (int i = 1; i <= count; ++i)
        query += "Col" + std::to_string(i) + "=C" + std::to_string(i) + ":" + type + ":" + size + ";";
    return query + "Rows=2;";
}

} // namespace

TEST_F(LyingDriver, SizesThatWouldWrapAreRefused) {
    struct Case {
        std::string query;
        std::uint64_t budget;
        std::optional<std::uint64_t> max_rows;
        std::string expected;
    };
    // Worked sizes for the single-column cases. 2^63 − 1 plus one terminator is 2^63, one past the
    // largest SQLLEN. 2^64 − 1 plus one wraps to zero in 64 bits. A wide size of 2^62 needs (2^62
    // + 1) × 2 bytes, again past SQLLEN, and a binary size of 2^63 is too large by itself. 2^63 −
    // 2 plus one fits, so only the budget can refuse it.
    const Case cases[] = {
        // Three rows of (2^64 - 1) / 3 characters: bytes per row and the array size both wrap.
        {columns_of_size(3, "VARCHAR", "6148914691236517204"), 99, std::nullopt, positive_overflow},
        // The same through the row limit, with a divisor of 2^64 - 1 as the limit.
        {columns_of_size(5, "VARCHAR", "3689348814741910322"), 1000000, 5, positive_overflow},
        {columns_of_size(15, "VARCHAR", "1229782938247303440"), ~0ull, 15, positive_overflow},
        // Characters per value: column size + 1 must fit the SQLLEN buffer length.
        {columns_of_size(1, "VARCHAR", "9223372036854775807"), 1000000, std::nullopt, positive_overflow},
        {columns_of_size(1, "VARCHAR", "18446744073709551615"), 1000000, std::nullopt, positive_overflow},
        {columns_of_size(1, "WVARCHAR", "4611686018427387904"), 1000000, std::nullopt, positive_overflow},
        {columns_of_size(1, "VARBINARY", "9223372036854775808"), 1000000, std::nullopt, positive_overflow},
        // Large but representable: the budget refuses it.
        {columns_of_size(1, "VARCHAR", "9223372036854775806"), 1000000, std::nullopt,
         "Could not bind columns within max bytes specified. Max=1000000, Minimum "
         "required=9223372036854775825"},
    };
    for (const Case& c : cases) {
        // Each case must end in exactly its expected message, and SCOPED_TRACE names the query
        // when one does not.
        SCOPED_TRACE(c.query);
        EXPECT_EQ(error_of([&] { dump(c.query, c.budget, c.max_rows); }), c.expected);
    }
    // Whatever was refused, the connection goes on working.
    EXPECT_EQ(dump("Col1=ID:INTEGER:10;Rows=2;", 1000), "1\n2\n");
}

TEST(GuardedArraySize, ACountWhoseGuardWouldWrapIsRefused) {
    GuardedArray<unsigned char> bytes;
    // A count of 2^64 − 1 leaves no room for the guard past the end; resize refuses and allocates
    // nothing, so data stays null.
    EXPECT_EQ(error_of([&] { bytes.resize(~0ull); }), positive_overflow);
    EXPECT_EQ(bytes.data(), nullptr);
    GuardedArray<SQLLEN> lengths;
    // 2^61 elements of an 8-byte SQLLEN is 2^64 bytes, which checked_multiply refuses before any
    // allocation.
    EXPECT_EQ(error_of([&] { lengths.resize(1ull << 61); }), "Multiply integer overflow");
}

TEST(BadAllocBytes, SaysBadAllocation) {
    // The error keeps the requested byte count next to the standard message.
    const utils::bad_alloc_bytes error(12345);
    EXPECT_STREQ(error.what(), "bad allocation");
    EXPECT_EQ(error.bytes(), 12345u);
}

// EXPECT_EXIT runs the block in a child process. The statement leaves scope after a fetch without
// reset, so its destructor does all the clean-up. Exit code 0 shows the destructor returned
// instead of terminating, and the three expected stderr lines show that each failed step was
// logged and the next one still ran.
TEST_F(LyingDriver, StatementDroppedAfterUnreadableDiagnosticsReportsInsteadOfTerminating) {
    // Reading a 32767-character message needs a buffer whose length does not fit SQLSMALLINT; each
    // clean-up step fails that way and must be reported, not thrown out of the destructor.
    EXPECT_EXIT(
        {
            {
                auto statement = executed("Col1=ID:INTEGER:10;Rows=3;Fail=SQLFreeStmt;MsgLen1=32767;");
                statement->associate_column(1, make_bound_column(statement->describe_columns().at(0)));
                statement->bind(1000);
                statement->fetch();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "SERIOUS BUG: exception thrown while unbinding statement params bad numeric conversion: positive "
        "overflow\n"
        "SERIOUS BUG: exception thrown while unbinding statement columns bad numeric conversion: positive "
        "overflow\n"
        "SERIOUS BUG: exception thrown while resetting statement cursor bad numeric conversion: positive "
        "overflow\n");
}

TEST_F(LyingDriver, NumericReadAsDoubleKeepsItsDescription) {
    // The column's description must keep SQL_NUMERIC even though the values are dumped as 1.25 and
    // -3.5.
    auto statement = executed("Col1=AMOUNT:NUMERIC:10:2;Rows=2;Val1=1.25|-3.5;");
    const std::vector<ColumnDescription> described = statement->describe_columns();
    ASSERT_EQ(described.size(), 1u);
    const auto column = make_bound_column(described[0]);
    EXPECT_EQ(column->description(), described[0]);
    EXPECT_EQ(column->description().data_type, SQL_NUMERIC);
    statement->associate_column(1, column);
    statement->bind(1000);
    EXPECT_EQ(dump_rows(*statement), "1.25\n-3.5\n");
    // reset followed by retire is the orderly end of a statement; after retire, only destruction
    // is allowed.
    statement->reset();
    statement->retire();
}

TEST_F(LyingDriver, TinyIntegersBindWithTheirCTypes) {
    // A file name per process keeps parallel runs from sharing one trace.
    const std::filesystem::path trace =
        std::filesystem::temp_directory_path() / ("kavel_fault_trace_" + std::to_string(::getpid()));
    std::filesystem::remove(trace);
    // The trace variable is set only around execute and around bind, so the file records just the
    // calls those steps make.
    setenv("KAVEL_FAULT_TRACE", trace.c_str(), 1);
    auto statement = executed("Col1=S:TINYINT:3;Col2=U:TINYINT:3:0:1:1;Rows=1;Val1=-5;Val2=200;");
    unsetenv("KAVEL_FAULT_TRACE");
    statement->associate_column(1, make_bound_column(statement->describe_columns().at(0)));
    statement->associate_column(2, make_bound_column(statement->describe_columns().at(1)));
    setenv("KAVEL_FAULT_TRACE", trace.c_str(), 1);
    statement->bind(1000);
    unsetenv("KAVEL_FAULT_TRACE");
    EXPECT_EQ(dump_rows(*statement), "-5,200\n");
    statement->reset();
    statement->retire();
    std::ifstream in(trace);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(trace);
    // The trace prints each SQLBindCol with its column number and its C type as a number. The two
    // columns must bind with different C types, because 200 does not fit the signed byte the first
    // column holds.
    EXPECT_NE(text.find("SQLBindCol(1,ctype=-6,"), std::string::npos) << text;
    EXPECT_NE(text.find("SQLBindCol(2,ctype=-28,"), std::string::npos) << text;
}

namespace {

// Any exception other than a LibraryBug maps to a marker as well, so a wrong exception type fails
// the comparison instead of escaping the loop.
std::string retired_error(const std::function<void()>& action) {
    try {
        action();
    } catch (const LibraryBug& bug) {
        return bug.message();
    } catch (...) {
        return "(other error)";
    }
    return "(no error)";
}

// The binding operations, as anyone but the owning statement would call them.
template <typename C>
concept ResizableByAnyone = requires(C& c) {
    // Only whether the expression compiles is tested, never its effect; the concept is true
    // exactly when the call is reachable from outside the class.
    c.resize(std::uint64_t{1});
};
template <typename C>
concept BindableByAnyone = requires(C& c) {
    c.bind(SQLHSTMT{}, SQLUSMALLINT{1});
};
template <typename C>
concept RearmableByAnyone = requires(C& c) {
    c.rearm();
};
template <typename C>
concept CheckableByAnyone = requires(const C& c) {
    c.check_overrun();
};
template <typename C>
concept AssociableByAnyone = requires(C& c) {
    c.associate(nullptr);
};

// Evaluated at compile time for each bound column type; EXPECT_FALSE only reports the result.
// Making any of the five operations public turns its check true, and SCOPED_TRACE names the type
// in the failure.
template <typename C> void expect_binding_operations_hidden(const char* name) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ResizableByAnyone<C>);
    EXPECT_FALSE(BindableByAnyone<C>);
    EXPECT_FALSE(RearmableByAnyone<C>);
    EXPECT_FALSE(CheckableByAnyone<C>);
    EXPECT_FALSE(AssociableByAnyone<C>);
}

} // namespace

TEST(BoundColumnAccess, OnlyTheOwningStatementReachesTheBindingOperations) {
    expect_binding_operations_hidden<BoundColumn>("BoundColumn");
    expect_binding_operations_hidden<BoundColumn_narrow_text>("narrow text");
    expect_binding_operations_hidden<BoundColumn_wide_text>("wide text");
    expect_binding_operations_hidden<BoundColumn_binary>("binary");
    expect_binding_operations_hidden<BoundColumn_BIT>("bit");
    expect_binding_operations_hidden<BoundColumn_Numeric>("numeric");
    // The numeric template is checked through one instantiation, double with SQL_C_DOUBLE.
    expect_binding_operations_hidden<BoundColumn_T<double, SQL_C_DOUBLE>>("double");
    expect_binding_operations_hidden<BoundColumn_Unsupported>("unsupported");
}

TEST_F(LyingDriver, RetiredObjectsRefuseEverythingButDestruction) {
    auto statement = executed("Col1=ID:INTEGER:10;Rows=3;");
    statement->associate_column(1, make_bound_column(statement->describe_columns().at(0)));
    statement->bind(1000);
    ASSERT_TRUE(statement->fetch());
    statement->reset();
    statement->retire();
    // Every statement method, accessors included, must throw "Should not be retired" after retire,
    // and that includes retire itself, so retiring twice is refused.
    const std::pair<const char*, std::function<void()>> statement_operations[] = {
        {"rows_fetched", [&] { (void)statement->rows_fetched(); }},
        {"rows_per_block", [&] { (void)statement->rows_per_block(); }},
        {"columns", [&] { (void)statement->columns(); }},
        {"bound_column_count", [&] { (void)statement->bound_column_count(); }},
        {"describe_columns", [&] { (void)statement->describe_columns(); }},
        {"row_count", [&] { (void)statement->row_count(); }},
        {"prepare", [&] { statement->prepare("Col1=ID:INTEGER:10;"); }},
        {"execute", [&] { statement->execute(); }},
        {"post_execute", [&] { statement->post_execute(); }},
        {"associate_column",
         [&] {
             // The column is built from an inline description because describe_columns is itself
             // refused once the statement is retired.
             statement->associate_column(2, make_bound_column({"X", SQL_INTEGER, 10, 0, true, false}));
         }},
        {"bind", [&] { statement->bind(1000); }},
        {"fetch", [&] { statement->fetch(); }},
        {"reset_params", [&] { statement->reset_params(); }},
        {"unbind", [&] { statement->unbind(); }},
        {"close", [&] { statement->close(); }},
        {"reset", [&] { statement->reset(); }},
        {"retire", [&] { statement->retire(); }},
    };
    for (const auto& [name, operation] : statement_operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(retired_error(operation), "Should not be retired");
    }

    // The connection is disconnected before it is retired. From then on the same rule covers every
    // connection method, and creating a statement on it.
    auto connection = Connection::create();
    connection->connect(fault_connection_string());
    connection->disconnect();
    connection->retire();
    const std::pair<const char*, std::function<void()>> connection_operations[] = {
        {"is_connected", [&] { (void)connection->is_connected(); }},
        {"connection_string", [&] { (void)connection->connection_string(); }},
        {"identifier_quote_char", [&] { (void)connection->identifier_quote_char(); }},
        {"supports_primary_keys", [&] { (void)connection->supports_primary_keys(); }},
        {"row_status_width", [&] { (void)connection->row_status_width(); }},
        {"statement_count", [&] { (void)connection->statement_count(); }},
        {"get_info_string", [&] { (void)connection->get_info_string(SQL_DBMS_NAME); }},
        {"connect", [&] { connection->connect(fault_connection_string()); }},
        {"connect_with_prompt", [&] { connection->connect_with_prompt(); }},
        {"disconnect", [&] { connection->disconnect(); }},
        {"retire", [&] { connection->retire(); }},
        {"handle", [&] { (void)connection->handle(); }},
        {"create statement", [&] { (void)Statement::create(connection); }},
    };
    for (const auto& [name, operation] : connection_operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(retired_error(operation), "Should not be retired");
    }
}
