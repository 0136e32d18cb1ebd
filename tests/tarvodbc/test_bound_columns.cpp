/*
 * Tests how make_bound_column maps a column description to a bound column class and a per-row
 * size, how it reports types it cannot bind, and how bound columns behave once attached to
 * statements on the fault driver. WhichVisit records which visit method a column calls, which
 * reveals the class that was chosen. CaptureText also keeps the value buffer's address, so the
 * buffers of two bindings can be compared.
 */
#include "tarvodbc/bound_column.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/statement.h"
#include "tests/support/statement_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarvodbc;

namespace {

// A description named COL with the given type, size and unsignedness. The other members stay
// fixed, so only these three choose the class.
ColumnDescription described(SQLSMALLINT type, SQLULEN size = 10, bool is_unsigned = false) {
    return ColumnDescription{"COL", type, size, 0, true, is_unsigned};
}

// The message of the LibraryBug that make_bound_column throws for d, or "(not thrown)" when the
// column is built.
std::string bug_text(const ColumnDescription& d) {
    try {
        (void)make_bound_column(d);
    } catch (const LibraryBug& bug) {
        return bug.message();
    }
    return "(not thrown)";
}

// Records which visit operation a column called.
struct WhichVisit : ColumnVisitor {
    std::string called;
    // clang-format off
    void visit_numeric(const ColumnDescription&, const SQL_NUMERIC_STRUCT*, const SQLLEN*) override { called = "numeric"; }
    void visit_date(const ColumnDescription&, const DATE_STRUCT*, const SQLLEN*) override { called = "date"; }
    void visit_time(const ColumnDescription&, const TIME_STRUCT*, const SQLLEN*) override { called = "time"; }
    void visit_timestamp(const ColumnDescription&, const TIMESTAMP_STRUCT*, const SQLLEN*) override { called = "timestamp"; }
    void visit_uint8(const ColumnDescription&, const unsigned char*, const SQLLEN*) override { called = "uint8"; }
    void visit_int8(const ColumnDescription&, const signed char*, const SQLLEN*) override { called = "int8"; }
    void visit_uint16(const ColumnDescription&, const unsigned short*, const SQLLEN*) override { called = "uint16"; }
    void visit_int16(const ColumnDescription&, const short*, const SQLLEN*) override { called = "int16"; }
    void visit_uint32(const ColumnDescription&, const std::uint32_t*, const SQLLEN*) override { called = "uint32"; }
    void visit_int32(const ColumnDescription&, const std::int32_t*, const SQLLEN*) override { called = "int32"; }
    void visit_uint64(const ColumnDescription&, const std::uint64_t*, const SQLLEN*) override { called = "uint64"; }
    void visit_int64(const ColumnDescription&, const std::int64_t*, const SQLLEN*) override { called = "int64"; }
    void visit_double(const ColumnDescription&, const double*, const SQLLEN*) override { called = "double"; }
    void visit_float(const ColumnDescription&, const float*, const SQLLEN*) override { called = "float"; }
    void visit_bit(const ColumnDescription&, const unsigned char*, const SQLLEN*) override { called = "bit"; }
    void visit_wtext(const ColumnDescription&, const char16_t*, std::size_t, const SQLLEN*) override { called = "wtext"; }
    void visit_text(const ColumnDescription&, const unsigned char*, std::size_t, const SQLLEN*) override { called = "text"; }
    void visit_binary(const ColumnDescription&, const unsigned char*, std::size_t, const SQLLEN*) override { called = "binary"; }
    // clang-format on
};

} // namespace

TEST(MakeBoundColumn, ChoosesTheClassAndRowSizeByType) {
    struct Case {
        ColumnDescription description;
        const char* visit;
        std::uint64_t bytes_per_row;
    };
    // Each row takes the value's bytes plus 8 for a SQLLEN indicator. Text gets one byte for the
    // terminator (VARCHAR 50 → 51). Wide text uses two bytes a character with a terminator (WCHAR
    // 3 → (3+1)·2 = 8). Binary takes exactly its size. Dates and times take 6 bytes and timestamps
    // 16. DECIMAL and NUMERIC are read as double by default.
    const Case cases[] = {
        {described(SQL_VARCHAR, 50), "text", 51 + 8},
        {described(SQL_CHAR, 1), "text", 2 + 8},
        {described(SQL_WVARCHAR, 50), "wtext", 102 + 8},
        {described(SQL_WCHAR, 3), "wtext", 8 + 8},
        {described(SQL_VARBINARY, 16), "binary", 16 + 8},
        {described(SQL_BINARY, 4), "binary", 4 + 8},
        {described(SQL_BIT, 1), "bit", 1 + 8},
        {described(SQL_TINYINT, 3), "int8", 1 + 8},
        {described(SQL_TINYINT, 3, true), "uint8", 1 + 8},
        {described(SQL_SMALLINT, 5), "int16", 2 + 8},
        {described(SQL_SMALLINT, 5, true), "uint16", 2 + 8},
        {described(SQL_INTEGER, 10), "int32", 4 + 8},
        {described(SQL_INTEGER, 10, true), "uint32", 4 + 8},
        {described(SQL_BIGINT, 19), "int64", 8 + 8},
        {described(SQL_BIGINT, 20, true), "uint64", 8 + 8},
        {described(SQL_REAL, 7), "float", 4 + 8},
        {described(SQL_FLOAT, 15), "double", 8 + 8},
        {described(SQL_DOUBLE, 15), "double", 8 + 8},
        {described(SQL_DECIMAL, 10), "double", 8 + 8},
        {described(SQL_NUMERIC, 10), "double", 8 + 8},
        {described(SQL_TYPE_DATE, 10), "date", 6 + 8},
        {described(SQL_TYPE_TIME, 8), "time", 6 + 8},
        {described(SQL_TYPE_TIMESTAMP, 23), "timestamp", 16 + 8},
    };
    for (const Case& c : cases) {
        // Names the data type in any failure from this loop.
        SCOPED_TRACE(c.description.data_type);
        const auto column = make_bound_column(c.description);
        WhichVisit visit;
        column->visit(visit);
        EXPECT_EQ(visit.called, c.visit);
        EXPECT_EQ(column->bytes_per_row(), c.bytes_per_row);
    }
    WhichVisit visit;
    // With these further arguments, a NUMERIC description gives a column that calls visit_numeric
    // instead of visit_double.
    make_bound_column(described(SQL_NUMERIC, 10), false, SQL_NUMERIC, 10, 2)->visit(visit);
    EXPECT_EQ(visit.called, "numeric");
}

TEST(MakeBoundColumn, UnsupportedTypesNameTheColumnAndType) {
    // Each type fails at creation with a LibraryBug naming the column and a type text. With
    // allow_unsupported the column is built with 0 bytes per row, and the same message is thrown
    // when it is visited, so the error waits until the data is read.
    const std::pair<SQLSMALLINT, const char*> cases[] = {
        {SQL_LONGVARCHAR, "long text"},      {SQL_WLONGVARCHAR, "long wide-text"},
        {SQL_LONGVARBINARY, "large binary"}, {SQL_UNKNOWN_TYPE, "unknown type"},
        {SQL_DATETIME, "datetime"},          {SQL_GUID, "unknown enumeration"},
    };
    for (const auto& [type, text] : cases) {
        const std::string expected =
            std::string(
                "Error: could not read data from db, column format for column: \"COL\" not supported (") +
            text + ")";
        EXPECT_EQ(bug_text(described(type)), expected);
        const auto allowed = make_bound_column(described(type), true);
        EXPECT_EQ(allowed->bytes_per_row(), 0u);
        WhichVisit visit;
        try {
            allowed->visit(visit);
            ADD_FAILURE() << "visit of an unsupported column returned";
        } catch (const LibraryBug& bug) {
            EXPECT_EQ(bug.message(), expected);
        }
    }
    // BIGINT must have size 19 when signed and 20 when unsigned; the other way round is a
    // LibraryBug.
    EXPECT_EQ(bug_text(described(SQL_BIGINT, 20)), "Expected bigint column_size=19");
    EXPECT_EQ(bug_text(described(SQL_BIGINT, 19, true)), "Expected bigint column_size=20");
}

// The binding operations belong to the statement, so these go through one, on the fault driver.
class BoundColumnInStatement : public StatementFixture {};

struct CaptureText : WhichVisit {
    const unsigned char* values = nullptr;
    void visit_text(const ColumnDescription&, const unsigned char* v, std::size_t, const SQLLEN*) override {
        values = v;
    }
};

// VARCHAR(10) takes 11 value bytes and 8 indicator bytes a row. The test asserts that the budget
// given to bind yields 100 rows a block.
TEST_F(BoundColumnInStatement, ResizeToTheSameCountOnlyRefills) {
    const char* query = "Col1=COL:VARCHAR:10;Rows=0;";
    auto column = std::make_shared<BoundColumn_narrow_text>(described(SQL_VARCHAR, 10));
    CaptureText first, second;
    {
        auto statement = executed(query);
        statement->associate_column(1, column);
        statement->bind(100 * (11 + 8 + 10));
        ASSERT_EQ(statement->rows_per_block(), 100u);
        column->visit(first);
        // Fills the first binding's values with 'z', so a refill of the reused buffer shows.
        std::memset(const_cast<unsigned char*>(first.values), 'z', 11 * 100);
        // Reset releases the column from the statement; without it the second association below
        // would throw, as the next test shows.
        statement->reset();
        statement->retire();
    }
    auto statement = executed(query);
    statement->associate_column(1, column);
    statement->bind(100 * (11 + 8 + 10));
    column->visit(second);
    // The same row count keeps the same buffer address but refills it with 0xFE, checked at its
    // first and last byte.
    EXPECT_EQ(first.values, second.values);
    EXPECT_EQ(second.values[0], 0xFE);
    EXPECT_EQ(second.values[11 * 100 - 1], 0xFE);
    statement->reset();
    statement->retire();
}

// associate_column records the owning statement, and a second statement is refused while the first
// holds the column. reset on the owner clears the record to null, after which another statement
// can take the column.
TEST_F(BoundColumnInStatement, BelongsToOneStatementAtATime) {
    auto column = make_bound_column(described(SQL_INTEGER));
    auto first = executed("Col1=COL:INTEGER:10;Rows=1;");
    auto second = executed("Col1=COL:INTEGER:10;Rows=1;");
    first->associate_column(1, column);
    EXPECT_EQ(column->statement(), first.get());
    try {
        second->associate_column(1, column);
        ADD_FAILURE() << "associated twice";
    } catch (const LibraryBug& bug) {
        EXPECT_EQ(bug.message(), "Column already associated");
    }
    first->reset();
    EXPECT_EQ(column->statement(), nullptr);
    EXPECT_NO_THROW(second->associate_column(1, column));
    EXPECT_EQ(column->statement(), second.get());
    second->reset();
    // Both statements were reset above, so both can be retired.
    for (auto* statement : {first.get(), second.get()})
        statement->retire();
}
