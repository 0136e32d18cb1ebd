/*
 * Tests Statement against SQLite through StatementFixture. The suite builds a 300-row sample
 * database once, in a temporary folder, and shares it across tests. The fixture's executed,
 * associate_all and finish helpers drive prepare and execute, column association, and cleanup. The
 * main check dumps the query through the library and compares it byte for byte with the same rows
 * read directly by SQLite's C library, formatted alike. Further tests cover how the byte budget,
 * max rows and one or two buffer sets decide block sizes. Others cover the enforced call order,
 * rerunning after reset, type support, and quiet cleanup of statements dropped mid-result.
 */
#include "tarvodbc/column_visitors.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/statement.h"
#include "tests/support/csv_dump.h"
#include "tests/support/sample_database.h"
#include "tests/support/statement_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <sstream>

using namespace tarvodbc;

namespace {

// The ORDER BY on two columns fixes the row order, so the library dump and the direct read can be
// compared byte for byte.
const char* const dump_query = "SELECT ID, [Serial Time], DateTime, [Mod Time], Comments, Ns, Easting FROM "
                               "Source ORDER BY ID, [Serial Time]";

class SqliteStatement : public StatementFixture {
protected:
    // The static folder and database outlive each test, so the 300-row file is made once and freed
    // in TearDownTestSuite.
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        database_ = make_sample_database(folder_->path(), 300);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // The fixture's connection opens this database.
    std::string connection_string() const override { return sqlite_connection_string(database_); }

    static TempFolder* folder_;
    static std::filesystem::path database_;
};

TempFolder* SqliteStatement::folder_ = nullptr;
std::filesystem::path SqliteStatement::database_;

// General format with the given number of significant digits, without trailing zeros: 1.5 at
// precision 9 gives "1.5". The string ends at the pointer to_chars returns.
std::string format_double(double value, int precision) {
    char text[64];
    return std::string(text,
                       std::to_chars(text, text + 64, value, std::chars_format::general, precision).ptr);
}

// The same rows read straight from the file with SQLite's own library, formatted as the dump should be.
std::string expected_dump(const std::filesystem::path& database) {
    sqlite3* db = nullptr;
    // Opened read-only; EXPECT rather than ASSERT, because ASSERT cannot return from a function
    // that returns a value.
    EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, dump_query, -1, &statement, nullptr), SQLITE_OK);
    std::string out;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Seven columns, matching dump_query.
        for (int c = 0; c < 7; ++c) {
            if (c > 0)
                out += ',';
            // A NULL leaves an empty field; its comma was already added.
            if (sqlite3_column_type(statement, c) == SQLITE_NULL)
                continue;
            const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            // Serial Time and Easting are written as doubles with 9 significant digits.
            if (c == 1 || c == 6)
                out += format_double(sqlite3_column_double(statement, c), 9);
            else if (c == 2 || c == 3)
                out += text.size() == 19 ? text + ".000" : text.substr(0, 23);
            else if (c == 4)
                append_csv_field(out, text);
            else
                out += text;
        }
        // Rows end with CRLF, the terminator dump_all passes to dump_rows.
        out += "\r\n";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

std::string dump_all(Statement& statement, std::uint64_t* blocks = nullptr) {
    // Dumps every remaining row with the settings whose last field is the CRLF row end; blocks,
    // when given, receives the block count.
    return dump_rows(statement, {14, 9, "\r\n"}, blocks);
}

// Returns the message of a LibraryBug thrown by action, or "(not thrown)" when it returns
// normally. Any other exception passes through.
template <typename Action> std::string bug_text(Action action) {
    try {
        action();
    } catch (const LibraryBug& bug) {
        return bug.message();
    }
    return "(not thrown)";
}

} // namespace

TEST_F(SqliteStatement, DumpMatchesWhatTheDatabaseHolds) {
    auto statement = executed(dump_query);
    const auto descriptions = statement->describe_columns();
    ASSERT_EQ(descriptions.size(), 7u);
    EXPECT_EQ(descriptions[0].name, "ID");
    EXPECT_EQ(descriptions[1].name, "Serial Time");
    EXPECT_EQ(descriptions[4].name, "Comments");
    associate_all(*statement);
    // A small budget makes many blocks, so block boundaries are crossed.
    statement->bind(5000);
    EXPECT_LT(statement->rows_per_block(), 300u);
    std::uint64_t blocks = 0;
    const std::string dumped = dump_all(*statement, &blocks);
    EXPECT_GT(blocks, 2u);
    const std::string expected = expected_dump(database_);
    EXPECT_EQ(dumped.size(), expected.size());
    // On a mismatch, only the first differing line of each dump is reported, found from the last
    // newline before the difference.
    const auto [differs, _] = std::mismatch(dumped.begin(), dumped.end(), expected.begin(), expected.end());
    if (differs != dumped.end()) {
        const std::size_t at = static_cast<std::size_t>(differs - dumped.begin());
        const std::size_t from = dumped.rfind('\n', at) == std::string::npos ? 0 : dumped.rfind('\n', at) + 1;
        ADD_FAILURE() << "first difference in line:\n  got:      "
                      << dumped.substr(from, dumped.find('\n', at) - from)
                      << "\n  expected: " << expected.substr(from, expected.find('\n', at) - from);
    }
    // After the end, fetch keeps returning false.
    EXPECT_FALSE(statement->fetch()) << "a finished result stays finished";
    finish(*statement);
}

TEST_F(SqliteStatement, PartialLastBlockThenFalse) {
    auto statement = executed("SELECT ID FROM Source ORDER BY ID LIMIT 50");
    associate_all(*statement);
    // The budget would allow far more rows, so max_rows caps the block at 20. 50 rows then come as
    // 20, 20 and a final partial 10.
    statement->bind(1000000, 20);
    EXPECT_EQ(statement->rows_per_block(), 20u);
    std::vector<std::uint32_t> sizes;
    while (statement->fetch())
        sizes.push_back(statement->rows_fetched());
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{20, 20, 10}));
    EXPECT_EQ(connection_->row_status_width(), 1);
    finish(*statement);
}

TEST_F(SqliteStatement, BudgetDecidesTheBlockSize) {
    auto statement = executed("SELECT ID, Easting FROM Source");
    associate_all(*statement);
    // 10 (row status) + 12 (32-bit integer and indicator) + 16 (double and indicator) per row
    EXPECT_EQ(bug_text([&] { statement->bind(37); }),
              "Could not bind columns within max bytes specified. Max=37, Minimum required=38");
    // A max_rows of zero is refused, not taken as unlimited.
    EXPECT_EQ(bug_text([&] { statement->bind(1000, 0); }), "Must specify max_rows > 0, if specified at all");
    // The budget fits 100000 rows of 38 bytes, yet the block is capped at 32766 rows.
    statement->bind(38 * 100000);
    EXPECT_EQ(statement->rows_per_block(), 32766u);
    // Rebinding while bound is refused.
    EXPECT_EQ(bug_text([&] { statement->bind(1000); }), "Columns must be unbound before being rebound");
    finish(*statement);
}

TEST_F(SqliteStatement, TwoBufferSetsShareTheBudgetAndGiveTheSameBlocks) {
    auto one = executed(dump_query);
    associate_all(*one);
    one->bind(5000);
    std::uint64_t one_blocks = 0;
    const std::string dumped_one = dump_all(*one, &one_blocks);
    const std::uint64_t one_rows = one->rows_per_block();
    finish(*one);

    auto two = executed(dump_query);
    associate_all(*two);
    // The third argument asks for two buffer sets. The same 5000 bytes cover both, so each block
    // holds half the rows and more blocks are needed. The dumped text must not change.
    two->bind(5000, std::nullopt, 2);
    EXPECT_EQ(two->buffer_sets(), 2);
    EXPECT_EQ(two->rows_per_block(), one_rows / 2) << "the budget covers both sets";
    std::uint64_t two_blocks = 0;
    const std::string dumped_two = dump_all(*two, &two_blocks);
    EXPECT_GT(two_blocks, one_blocks);
    EXPECT_EQ(dumped_two, dumped_one);
    EXPECT_EQ(dumped_two, expected_dump(database_));
    EXPECT_FALSE(two->fetch()) << "a finished result stays finished";
    finish(*two);

    // Block sizes, the partial last block and the end come out as with one set.
    auto limited = executed("SELECT ID FROM Source ORDER BY ID LIMIT 50");
    associate_all(*limited);
    // With max_rows 20 the cap, not the split budget, decides the block size.
    limited->bind(1000000, 20, 2);
    std::vector<std::uint32_t> sizes;
    while (limited->fetch())
        sizes.push_back(limited->rows_fetched());
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{20, 20, 10}));
    finish(*limited);
}

TEST_F(SqliteStatement, TwoBufferSetsNeedRoomForARowInEach) {
    auto statement = executed("SELECT ID, Easting FROM Source");
    associate_all(*statement);
    // Each of the two sets needs room for one 38-byte row, so 76 is the least; 75 fails.
    EXPECT_EQ(bug_text([&] { statement->bind(75, std::nullopt, 2); }),
              "Could not bind columns within max bytes specified. Max=75, Minimum required=76");
    // Only 1 or 2 buffer sets are accepted, so both 3 and 0 are refused.
    EXPECT_EQ(bug_text([&] { statement->bind(1000, std::nullopt, 3); }), "Buffer sets must be 1 or 2");
    EXPECT_EQ(bug_text([&] { statement->bind(1000, std::nullopt, 0); }), "Buffer sets must be 1 or 2");
    statement->bind(76, std::nullopt, 2);
    // At exactly the minimum, each block holds one row.
    EXPECT_EQ(statement->rows_per_block(), 1u);
    finish(*statement);
}

TEST_F(SqliteStatement, LeavingWithABlockInFlightWaitsForIt) {
    const char* const five = "SELECT ID FROM Source ORDER BY ID LIMIT 5";
    // The reference five-row dump comes from a single buffer set.
    auto single = executed(five);
    associate_all(*single);
    single->bind(1000);
    const std::string expected = dump_all(*single);
    finish(*single);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 5);

    // Stderr is captured to show that dropping or resetting a statement with a block in flight
    // writes nothing.
    testing::internal::CaptureStderr();
    // Leaves after 0, 1 or 2 fetched blocks; with two sets the next block is in flight each time.
    for (int stop_after = 0; stop_after < 3; ++stop_after) {
        auto statement = executed(dump_query);
        associate_all(*statement);
        statement->bind(5000, std::nullopt, 2);
        for (int i = 0; i < stop_after; ++i)
            ASSERT_TRUE(statement->fetch());
        if (stop_after == 2) {
            // Reset while the third block is being fetched, then run the query again on the same statement.
            statement->reset();
            statement->prepare(five);
            statement->execute();
            associate_all(*statement);
            statement->bind(1000, std::nullopt, 2);
            EXPECT_EQ(dump_all(*statement), expected);
            finish(*statement);
        }
        // Otherwise dropped unreset, with the next block in flight.
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Every statement made in the loop has been removed from the connection.
    EXPECT_EQ(connection_->statement_count(), 0u);
}

// The enforced order is create, prepare, execute, associate, bind, fetch. Reset must come before
// another prepare, execute or retire, and unbind before retire once bound. A retired statement
// refuses all work, and creation needs a connected connection.
TEST_F(SqliteStatement, CallingOrderIsEnforced) {
    auto statement = Statement::create(connection_);
    EXPECT_EQ(bug_text([&] { statement->execute(); }), "Statement must be prepared before executed");
    EXPECT_EQ(bug_text([&] { statement->post_execute(); }),
              "Statement must be executed before post_execute() is called");
    EXPECT_EQ(bug_text([&] { statement->fetch(); }), "Statement must be executed before it can fetch");
    statement->prepare("SELECT ID FROM Source");
    EXPECT_EQ(bug_text([&] { statement->prepare("SELECT 1"); }),
              "Statement has been prepared and cursor has not been reset prior to prepare");
    EXPECT_EQ(bug_text([&] { statement->retire(); }), "Statement has been prepared and has not been reset");
    statement->execute();
    EXPECT_EQ(bug_text([&] { statement->execute(); }),
              "Statement has executed and cursor has not been reset prior to execute");
    EXPECT_EQ(bug_text([&] { statement->fetch(); }), "Statement must be bound before fetched");
    EXPECT_EQ(bug_text([&] { statement->retire(); }), "Statement has executed and cursor has not been reset");
    associate_all(*statement);
    EXPECT_EQ(bug_text([&] {
                  statement->associate_column(1, make_bound_column(statement->describe_columns()[0]));
              }),
              "Column index already associated");
    statement->bind(10000);
    // Close ends the executed state for retire, but the bound columns still block it until unbind.
    statement->close();
    EXPECT_EQ(bug_text([&] { statement->retire(); }), "Statement has been bound and has not been reset");
    statement->unbind();
    statement->retire();
    EXPECT_EQ(bug_text([&] { statement->prepare("SELECT 1"); }), "Should not be retired");
    auto disconnected = Connection::create();
    EXPECT_EQ(bug_text([&] { (void)Statement::create(disconnected); }),
              "Statement expected conn to be connected");
    // A connection that never connected can be retired without disconnecting.
    disconnected->retire();
}

// Each round associates and binds again, since reset clears them. Then it prepares and executes
// once more; 300 is the sample's row count.
TEST_F(SqliteStatement, ResetStatementRunsAgain) {
    auto statement = executed("SELECT COUNT(*) FROM Source");
    for (int round = 0; round < 2; ++round) {
        associate_all(*statement);
        statement->bind(1000);
        ASSERT_TRUE(statement->fetch());
        SQLLEN count = 0;
        ColumnVisitor_CopySQLLEN copy(&count, 1);
        statement->columns().begin()->second->visit(copy);
        EXPECT_EQ(count, 300);
        statement->reset();
        statement->prepare("SELECT COUNT(*) FROM Source");
        statement->execute();
    }
    finish(*statement);
}

namespace {

// A database of SQL types the sample schema does not use, made with SQLite's own library.
std::filesystem::path make_typed_database(const std::filesystem::path& folder) {
    // Two rows: the first fills every column, and the second is NULL except Flag = 0. ORDER BY
    // Flag DESC therefore puts the full row first.
    const std::filesystem::path file = folder / "typed.db";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE Typed (Note TEXT, Small VARCHAR(5), Big BIGINT, Flag BIT, Data BLOB, "
                     "D DATE, Tm TIME, R REAL, I INTEGER, S SMALLINT, TI TINYINT);"
                     "INSERT INTO Typed VALUES ('memo', 'a,b', 1, 1, x'010203', '2024-03-07', '09:05:00', "
                     "1.5, -3, 4, 5);"
                     "INSERT INTO Typed VALUES (NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, "
                     "NULL);",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    return file;
}

} // namespace

TEST_F(SqliteStatement, TypesOfARealDriverAreReadOrRefusedByName) {
    auto typed = Connection::create();
    typed->connect(sqlite_connection_string(make_typed_database(folder_->path())));

    auto statement = Statement::create(typed);
    // Note and Big are left out here because the library refuses them, as shown below.
    statement->prepare("SELECT Small, Flag, Data, D, Tm, R, I, S, TI FROM Typed ORDER BY Flag DESC");
    statement->execute();
    associate_all(*statement);
    statement->bind(100000);
    // 'a,b' is quoted for its comma, BIT 1 prints as true, and the blob prints as its size
    // placeholder.
    EXPECT_EQ(dump_all(*statement), "\"a,b\",true,Binary Blob (3 bytes), ,2024-03-07,09:05:00,1.5,-3,4,5\r\n"
                                    ",false,,,,,,,\r\n");
    statement->reset();

    // The driver describes TEXT as long text and BIGINT with the size of an unsigned one.
    statement->prepare("SELECT Note, Big FROM Typed");
    statement->execute();
    const auto descriptions = statement->describe_columns();
    ASSERT_EQ(descriptions.size(), 2u);
    // The refusal names the column and the reason; BIGINT is refused because its described size is
    // not 19.
    EXPECT_EQ(
        bug_text([&] { (void)make_bound_column(descriptions[0]); }),
        "Error: could not read data from db, column format for column: \"Note\" not supported (long text)");
    EXPECT_EQ(bug_text([&] { (void)make_bound_column(descriptions[1]); }), "Expected bigint column_size=19");
    // With the second argument true, the long-text column is accepted without throwing.
    statement->associate_column(1, make_bound_column(descriptions[0], true));
    statement->bind(1000);
    EXPECT_FALSE(statement->fetch()) << "nothing bound, nothing fetched";
    finish(*statement);
    typed->disconnect();
    typed->retire();
}

// The statement leaves the block with a result open and columns bound, never reset, unbound or
// retired. Its destruction must clean up with no stderr output and unregister it from the
// connection.
TEST_F(SqliteStatement, DestroyingAnUnresetStatementCleansUpQuietly) {
    testing::internal::CaptureStderr();
    {
        auto statement = executed("SELECT ID FROM Source");
        associate_all(*statement);
        statement->bind(1000);
        statement->fetch();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(connection_->statement_count(), 0u);
}
