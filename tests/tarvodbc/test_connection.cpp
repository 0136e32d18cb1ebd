/*
 * Tests a connection's life cycle against a SQLite sample database, its failures on bad connection
 * strings, and the start and end rules of the environment. The suite fixture builds one database
 * in a temporary folder before the first test and deletes the folder after the last one, so every
 * test in the suite shares it. The expected order is connect, disconnect, then retire. A retired
 * connection refuses every further call, and the environment cannot end while any connection is
 * unretired. error_text turns an expected exception into its message so whole texts can be
 * compared, and standard error is captured wherever a destructor must report or stay silent.
 */
#include "tarvodbc/connection.h"
#include "tarvodbc/environment.h"
#include "tarvodbc/process_result.h"
#include "tests/support/odbc_test_registration.h"
#include "tests/support/sample_database.h"
#include "tests/support/temp_folder.h"

#include <sqlext.h>

#include <boost/numeric/conversion/cast.hpp>
#include <gtest/gtest.h>

#include <functional>

using namespace tarvodbc;

namespace {

// Runs the action and returns the message of an Error it throws, or "(not thrown)" if it returns
// normally. An exception of any other type is not caught here and reaches the test framework,
// which reports the test as failed.
template <typename Error> std::string error_text(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return "(not thrown)";
}

// Without a newline, find gives npos and substr keeps the whole text. So "a\nb" gives "a", and
// "ab" gives "ab".
std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

class SqliteConnection : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every test below connects to the same database
    // file.
    static void SetUpTestSuite() {
        // The folder is owned through a raw pointer and deleted in TearDownTestSuite. database_
        // lies inside it and is only valid until then.
        folder_ = new TempFolder;
        database_ = make_sample_database(folder_->path(), 50);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static TempFolder* folder_;
    static std::filesystem::path database_;
};

// Static data members need exactly one definition outside the class.
TempFolder* SqliteConnection::folder_ = nullptr;
std::filesystem::path SqliteConnection::database_;

} // namespace

TEST_F(SqliteConnection, ConnectsReadsInfoAndRetires) {
    auto connection = Connection::create();
    EXPECT_FALSE(connection->is_connected());
    const std::string text = sqlite_connection_string(database_);
    connection->connect(text);
    EXPECT_TRUE(connection->is_connected());
    // The stored connection string is compared with the exact text passed to connect.
    EXPECT_EQ(connection->connection_string(), text);
    EXPECT_EQ(connection->get_info_string(SQL_DBMS_NAME), "SQLite");
    EXPECT_FALSE(connection->get_info_string(SQL_DRIVER_NAME).empty());
    // Only a non-NUL quote character is required here. The exact character depends on the driver.
    EXPECT_NE(connection->identifier_quote_char(), '\0');
    connection->disconnect();
    EXPECT_FALSE(connection->is_connected());
    // Retiring comes after disconnect and is final. The next test shows every later call being
    // refused.
    connection->retire();
    EXPECT_TRUE(connection->is_retired());
}

TEST_F(SqliteConnection, RetiredConnectionRefusesEveryOperation) {
    auto connection = Connection::create();
    connection->connect(sqlite_connection_string(database_));
    connection->retire();
    const std::string expected = "Should not be retired";
    // Even a second retire throws, and every listed call fails with the same message before it
    // does anything else.
    EXPECT_EQ(error_text<LibraryBug>([&] { connection->retire(); }), expected);
    EXPECT_EQ(error_text<LibraryBug>([&] { connection->disconnect(); }), expected);
    // "x" is not a usable connection string, yet the expected message is still the retired one, so
    // the retired state is checked first.
    EXPECT_EQ(error_text<LibraryBug>([&] { connection->connect("x"); }), expected);
    EXPECT_EQ(error_text<LibraryBug>([&] { (void)connection->get_info_string(SQL_DBMS_NAME); }), expected);
}

// A connection left connected and unretired at the end of its scope must write nothing at all to
// standard error while it is destroyed.
TEST_F(SqliteConnection, DestroyingAnUnretiredConnectionCleansUpQuietly) {
    testing::internal::CaptureStderr();
    {
        auto connection = Connection::create();
        connection->connect(sqlite_connection_string(database_));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ConnectionFailure, MissingDriverIsADriverErrorWithRecordLines) {
    auto connection = Connection::create();
    const std::string text =
        error_text<DriverError>([&] { connection->connect("Driver={No Such Driver};Database=x;"); });
    // The first line carries the return code, the number of diagnostic records and the ODBC call
    // that failed. Each record then follows on its own indented line.
    EXPECT_EQ(first_line(text),
              "Driver Error (return code -1) 1 Driver diagnostic messages while running SQLDriverConnectW");
    // unixODBC takes an unregistered name for a library path and reports that it cannot open it.
    EXPECT_NE(text.find("\n   #0: 01000:0:[unixODBC][Driver Manager]Can't open lib 'No Such Driver'"),
              std::string::npos)
        << text;
    // The whole text, including its last record line, ends with a newline.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_FALSE(connection->is_connected());
    connection->retire();
}

TEST(ConnectionFailure, MissingDatabaseFolderIsADriverError) {
    auto connection = Connection::create();
    const std::string text = error_text<DriverError>(
        [&] { connection->connect(sqlite_connection_string("/nonexistent-folder/sub/esg.db")); });
    // rfind with start position 0 only matches at the beginning, so this checks a prefix and
    // leaves the record count and driver wording open.
    EXPECT_EQ(text.rfind("Driver Error (return code -1) ", 0), 0u) << text;
    EXPECT_NE(text.find("   #0: "), std::string::npos) << text;
    connection->retire();
}

TEST(ConnectionFailure, OverlongConnectionStringIsANumericOverflow) {
    auto connection = Connection::create();
    // A 32768-character string is refused with boost's positive_overflow rather than a driver
    // error, and the connection can still be retired afterwards.
    EXPECT_THROW(connection->connect(std::string(32768, 'a')), boost::numeric::positive_overflow);
    connection->retire();
}

TEST(Environment, EndingItWithALiveConnectionIsABug) {
    auto connection = Connection::create();
    // Ending the environment while a connection is unretired is refused, and so is starting it
    // while it is active.
    EXPECT_EQ(error_text<LibraryBug>([] { end_environment(); }), "Expected conn to be retired");
    EXPECT_EQ(error_text<LibraryBug>([] { start_environment(); }), "Environment should be not active");
    connection->retire();
    end_environment();
    // After a successful end, both another end and any new connection need the environment to be
    // active again.
    EXPECT_EQ(error_text<LibraryBug>([] { end_environment(); }), "Environment should be active");
    EXPECT_EQ(error_text<LibraryBug>([] { (void)Connection::create(); }), "Environment should be active");
    // Restarting gives the tests that follow an active environment. The old connection object is
    // still alive at this point.
    start_environment();
    // The retired connection was dropped from the old environment; destroying it now says so.
    testing::internal::CaptureStderr();
    // Dropping the test's last reference destroys the retired connection. It belonged to the ended
    // environment, so the new environment's list does not hold it and the destructor reports that
    // on standard error.
    connection.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "SERIOUS BUG: Connection not in child list\n");
}
