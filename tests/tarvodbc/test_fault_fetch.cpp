/*
 * Runs queries against the fault driver and checks either the fetched rows as CSV or the exact
 * error text. The query text describes the driver's columns, values and injected faults.
 * FaultFetch's dump follows the order every test here uses: execute, associate every column, bind
 * with a memory budget and optional row limit, dump, then finish. The connection keeps the
 * row-status width it first saw, so a later statement or fetch with a different width fails.
 * Fetching with one buffer set and with two must show the same blocks and the same final error,
 * and a block whose fetch failed comes again on the next fetch.
 */
#include "tarvodbc/column_visitors.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/statement.h"
#include "tests/support/csv_dump.h"
#include "tests/support/odbc_test_registration.h"
#include "tests/support/statement_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace tarvodbc;

namespace {

class FaultFetch : public StatementFixture {
protected:
    // Runs the query (the fault driver reads its result set from the query's keywords) and dumps
    // every row as CSV.
    std::string dump(const std::string& query, std::uint64_t budget = 100000,
                     std::optional<std::uint64_t> max_rows = std::nullopt) {
        // executed, associate_all and finish come from StatementFixture. dump only fixes their
        // order around bind.
        auto statement = executed(query);
        associate_all(*statement);
        // The budget and optional row limit go straight to bind. The default budget is 100000 with
        // no row limit.
        statement->bind(budget, max_rows);
        const std::string rows = dump_rows(*statement);
        finish(*statement);
        return rows;
    }
};

} // namespace

TEST_F(FaultFetch, ValuesArriveThroughTheDriverManager) {
    EXPECT_EQ(dump("Col1=ID:INTEGER:10;Col2=NAME:VARCHAR:50;Col3=FLAG:BIT:1;Rows=3;"
                   "Val1=7|~|-2;Val2=a,b|~|plain;Val3=1|0|~;"),
              "7,\"a,b\",true\n,,false\n-2,plain,\n");
    EXPECT_EQ(connection_->row_status_width(), 1);
}

TEST_F(FaultFetch, IndicatorAndValueRulesNameTheColumn) {
    const std::pair<const char*, const char*> cases[] = {
        {"Col1=NAME:VARCHAR:50;Rows=1;Ind1=51;", "String truncated, buffer=50 wanted=51, column NAME"},
        {"Col1=NAME:VARCHAR:50;Rows=1;Ind1=-4;", "Does not support SQL_NO_TOTAL, column NAME"},
        {"Col1=NAME:VARCHAR:50;Rows=1;Ind1=-7;",
         "Did not expect indicator element < 0, (str) saw: -7, column NAME"},
        {"Col1=WIDE:WVARCHAR:20;Rows=1;Ind1=7;",
         "String indicated length (7) not divisible by character size (2), column WIDE"},
        {"Col1=FLAG:BIT:1;Rows=1;Val1=2;", "Bit data was not zero or one, column FLAG"},
        {"Col1=ID:INTEGER:10;Rows=1;Ind1=-7;",
         "Did not expect indicator element < 0, (T) saw: -7, column ID"},
        {"Col1=ID:INTEGER:10;Rows=1;Ind1=2;", "Indicated size did not match expected size, column ID"},
        {"Col1=MEMO:LONGVARCHAR:65536;Rows=1;",
         "Error: could not read data from db, column format for column: \"MEMO\" not supported (long text)"},
        {"Col1=ID:INTEGER:10;Rows=3;ValueOverrun=1;", "Buffer was overrun"},
        {"Col1=ID:INTEGER:10;Rows=3;IndOverrun=1;", "Buffer was overrun"},
        {"Col1=NAME:VARCHAR:10;Rows=3;ValueOverrun=1;", "Buffer was overrun"},
        {"Col1=ID:INTEGER:10;Rows=1;Fault=numcols_overrun;", "Buffer was overrun"},
        {"Col1=ID:INTEGER:10;Rows=1;DescribeOverrun1=name;", "Buffer was overrun"},
        {"Col1=ID:INTEGER:10;Rows=1;DescribeOverrun1=size;", "Buffer was overrun"},
    };
    for (const auto& [query, expected] : cases) {
        SCOPED_TRACE(query);
        EXPECT_EQ(error_of([&] { dump(query); }), expected);
    }
}

TEST_F(FaultFetch, DriverFailuresNameTheCall) {
    const std::pair<const char*, const char*> cases[] = {
        {"Col1=ID:INTEGER:10;Rows=1;Fail=SQLExecute;Msg1=Table missing;Native1=-1305",
         "Driver Error (return code -1) 1 Driver diagnostic messages while running SQLExecute\n"
         "   #0: HY000:-1305:Table missing\n"},
        {"Col1=ID:INTEGER:10;Rows=100;Fail=SQLFetchScroll;FailFrom=2;Msg1=Lost",
         "Driver Error (return code -1) 1 Driver diagnostic messages while running SQLFetchScroll\n"
         "   #0: HY000:0:Lost\n"},
        {"Col1=ID:INTEGER:10;Rows=1;Fail=SQLSetStmtAttr;FailAttr=25;Msg1=No status",
         "Driver Error (return code -1) 1 Driver diagnostic messages while running "
         "SQLSetStmtAttr(SQL_ATTR_ROW_STATUS_PTR)\n   #0: HY000:0:No status\n"},
    };
    for (const auto& [query, expected] : cases) {
        SCOPED_TRACE(query);
        // A budget of 1000 and a limit of 10 rows make fetches come in blocks, so FailFrom=2 hits
        // the second SQLFetchScroll.
        EXPECT_EQ(error_of([&] { dump(query, 1000, 10); }), expected);
    }
    // A driver of the ODBC 2 era: the older attribute call answers instead.
    EXPECT_EQ(dump("Col1=ID:INTEGER:10;Rows=2;Fail=SQLColAttributeW;Rc=-2;"), "1\n2\n");
}

TEST_F(FaultFetch, DiagnosticsOfEveryLengthComeBackWhole) {
    // Around the size of the first buffer (512 characters and the terminator): one more character
    // needs a second read, whose buffer must also have room for the terminator.
    for (const std::size_t length : {1u, 511u, 512u, 513u, 514u, 1500u}) {
        SCOPED_TRACE(length);
        std::string message;
        for (std::size_t i = 0; i < length; ++i)
            message.push_back(static_cast<char>('0' + i % 10));
        EXPECT_EQ(error_of([&] {
                      dump("Col1=ID:INTEGER:10;Rows=1;Fail=SQLExecute;MsgLen1=" + std::to_string(length));
                  }),
                  "Driver Error (return code -1) 1 Driver diagnostic messages while running SQLExecute\n"
                  "   #0: HY000:0:" +
                      message + "\n");
    }
}

TEST_F(FaultFetch, WideRowStatusIsAcceptedWhileItStaysTheSame) {
    // 25 rows of IDs 1 to 25 dump as "N\n": 9 one-digit rows take 18 characters and 16 two-digit
    // rows take 48, for 66 in all, which equals 25*2+16.
    EXPECT_EQ(dump("Col1=ID:INTEGER:10;Rows=25;StatusWidth=4;", 100000, 10).size(), 25u * 2 + 16);
    EXPECT_EQ(connection_->row_status_width(), 2);
    // Held by the connection: a later statement must look the same.
    EXPECT_EQ(error_of([&] { dump("Col1=ID:INTEGER:10;Rows=5;StatusWidth=2;"); }),
              "Detected inconsistent overruns for row_status");
}

TEST_F(FaultFetch, EightByteRowStatusAndAChangeBetweenFetches) {
    // Eight-byte status gives width 3. A second connection is used because this one now holds that
    // width.
    dump("Col1=ID:INTEGER:10;Rows=30;StatusWidth=8;", 100000, 10);
    EXPECT_EQ(connection_->row_status_width(), 3);
    auto other = Connection::create();
    other->connect(fault_connection_string());
    auto statement = Statement::create(other);
    // StatusWidth=4,8 changes the status width between the first and second fetch on the same
    // statement.
    statement->prepare("Col1=ID:INTEGER:10;Rows=30;StatusWidth=4,8;");
    statement->execute();
    statement->associate_column(1, make_bound_column(statement->describe_columns()[0]));
    statement->bind(100000, 10);
    EXPECT_TRUE(statement->fetch());
    EXPECT_EQ(error_of([&] { statement->fetch(); }), "Detected inconsistent overruns for row_status");
    // The statement is reset and retired before its connection disconnects and retires.
    statement->reset();
    statement->retire();
    other->disconnect();
    other->retire();
}

namespace {

// Each block as "rows:values;", then the error or "end": what a caller sees, in the order it sees it.
std::string blocks_until_error(const std::string& query, int buffer_sets) {
    // The helper makes its own connection and disconnects and retires it before returning.
    auto connection = Connection::create();
    connection->connect(fault_connection_string());
    std::string seen;
    {
        auto statement = Statement::create(connection);
        statement->prepare(query);
        statement->execute();
        SQLUSMALLINT number = 1;
        for (const ColumnDescription& d : statement->describe_columns())
            statement->associate_column(number++, make_bound_column(d));
        // The third argument of bind sets the number of buffer sets, 1 or 2 here.
        statement->bind(100000, 10, buffer_sets);
        const std::string error = error_of([&] {
            std::ostringstream out;
            std::string scratch;
            while (statement->fetch()) {
                out << statement->rows_fetched() << ':';
                for (std::uint32_t row = 0; row < statement->rows_fetched(); ++row) {
                    ColumnVisitor_DumpToCSV_UTF8 visitor(scratch, out, 9, row);
                    for (const auto& [n, column] : statement->columns()) {
                        column->visit(visitor);
                        out << ' ';
                    }
                }
                out << ';';
                // seen is updated only after a whole block has been written, so a block cut short
                // by an error never appears.
                seen = out.str();
            }
        });
        // error_of returns "(no error)" when the action throws nothing.
        seen += error == "(no error)" ? "end" : error;
        // Dropped without a reset after an error, as an unwinding caller does.
    }
    connection->disconnect();
    connection->retire();
    return seen;
}

} // namespace

TEST_F(FaultFetch, TwoBufferSetsCheckEveryBlockAndFailWhereOneSetFails) {
    const std::pair<const char*, const char*> cases[] = {
        {"Col1=ID:INTEGER:10;Col2=NAME:VARCHAR:20;Rows=25;Val2=a|~|b,c;", ";end"},
        {"Col1=ID:INTEGER:10;Rows=100;Fail=SQLFetchScroll;FailFrom=3;Msg1=Lost",
         "10:1 2 3 4 5 6 7 8 9 10 ;10:11 12 13 14 15 16 17 18 19 20 ;Driver Error (return code -1) 1 Driver "
         "diagnostic messages while running SQLFetchScroll\n   #0: HY000:0:Lost\n"},
        {"Col1=ID:INTEGER:10;Rows=30;StatusWidth=2,2,4;", "Detected inconsistent overruns for row_status"},
        {"Col1=ID:INTEGER:10;Rows=30;ValueOverrun=1;", "Buffer was overrun"},
        {"Col1=ID:INTEGER:10;Rows=30;IndOverrun=1;", "Buffer was overrun"},
        {"Col1=NAME:VARCHAR:50;Rows=30;Ind1=51;", "String truncated, buffer=50 wanted=51, column NAME"},
        {"Col1=ID:INTEGER:10;Rows=0;", "end"},
    };
    for (const auto& [query, expected_end] : cases) {
        SCOPED_TRACE(query);
        const std::string one = blocks_until_error(query, 1);
        EXPECT_TRUE(one.ends_with(expected_end)) << one;
        // With two buffer sets, the blocks and the error text must match the one-set run exactly,
        // including where the error falls.
        EXPECT_EQ(blocks_until_error(query, 2), one);
    }
}

// A block whose fetch failed is not lost: a caller that fetches again gets that block, with one
// buffer set or with two (where the failed block was fetched in the background).
TEST_F(FaultFetch, AFailedBlockComesAgainWhenTheCallerFetchesAgain) {
    for (const int buffer_sets : {1, 2}) {
        SCOPED_TRACE(buffer_sets);
        // FailFrom=2 with FailTo=2 makes only the second SQLFetchScroll fail.
        auto statement =
            executed("Col1=ID:INTEGER:10;Rows=30;Fail=SQLFetchScroll;FailFrom=2;FailTo=2;Msg1=Once");
        associate_all(*statement);
        statement->bind(100000, 10, buffer_sets);
        std::string seen;
        for (int call = 0; call < 6; ++call) {
            const std::string error = error_of([&] {
                if (!statement->fetch()) {
                    seen += "end;";
                    return;
                }
                std::ostringstream out;
                std::string scratch;
                ColumnVisitor_DumpToCSV_UTF8 visitor(scratch, out, 9, 0);
                statement->columns().begin()->second->visit(visitor);
                seen += out.str() + "+" + std::to_string(statement->rows_fetched()) + ";";
            });
            if (error != "(no error)")
                seen += "error;";
        }
        // Trace: block 1 starts at 1, the second fetch fails, and the next call returns that block
        // from 11. Block 21 follows, and end then repeats on each further call.
        EXPECT_EQ(seen, "1+10;error;11+10;21+10;end;end;");
        finish(*statement);
    }
}

TEST_F(FaultFetch, ColumnNamesLongOrBroken) {
    auto statement = Statement::create(connection_);
    statement->prepare(
        "Col1=A:INTEGER:10;Col2=B:INTEGER:10;Col3=C:INTEGER:10;LongName1=1500;NameLen2=-7;Rows=1;");
    testing::internal::CaptureStderr();
    // execute still counts 3 columns, while column B's bad length is reported on standard error
    // and the column is skipped.
    EXPECT_EQ(statement->execute(), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Weird response from SQLDescribeColW, wanted a column name buffer size=-7\n"
              " ... ignoring this column\n"
              "DETECTED SQLDescribeColW bug, ignoring this column\n");
    const auto descriptions = statement->describe_columns();
    ASSERT_EQ(descriptions.size(), 2u);
    // Column A's 1500-character name needs a second read, and C follows as the second description
    // once B is skipped.
    EXPECT_EQ(descriptions[0].name.size(), 1500u) << "read whole after one retry";
    EXPECT_EQ(descriptions[1].name, "C");
    statement->reset();
    statement->retire();
}
