/*
 * Drives connections against a fault driver and checks the exact exception type and message that
 * each fault produces. The fault is chosen by keywords in the connection string or, for prompting
 * connects, by the KAVEL_FAULT_SETTINGS environment variable. The FaultConnection fixture keeps
 * every connection it hands out and retires the unretired ones in TearDown, so a failed assertion
 * partway through still leaves none behind. Most cases also check that a failed attempt leaves the
 * connection closed and able to connect again on the same object. Cases whose cleanup cannot
 * succeed run in a child process through EXPECT_EXIT.
 */
#include "tarvodbc/connection.h"
#include "tarvodbc/environment.h"
#include "tests/support/odbc_test_registration.h"

#include <sqlext.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace tarvodbc;

namespace {

// type holds the name of the exception class that was caught, and text holds its message. For
// "none", text is empty.
struct Outcome {
    std::string
        type; // "DriverError", "DriverError_Unsupported", "DriverBug", "LibraryBug", "LibraryError", "none"
    std::string text;
};

// Catch clauses are tried in order and the first matching type wins. When an exception matches
// more than one listed type, the earlier clause decides the reported name. Exceptions of unlisted
// types escape to the test framework.
Outcome outcome_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const DriverError_Unsupported& e) {
        return {"DriverError_Unsupported", e.message()};
    } catch (const DriverBug& e) {
        return {"DriverBug", e.message()};
    } catch (const DriverError& e) {
        return {"DriverError", e.message()};
    } catch (const LibraryBug& e) {
        return {"LibraryBug", e.message()};
    } catch (const LibraryError& e) {
        return {"LibraryError", e.message()};
    }
    return {"none", ""};
}

// Builds the digit cycle "0123456789" cut to length, e.g. 12 gives "012345678901". It forms the
// expected text of the 600-character diagnostic below.
std::string repeated_digits(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>('0' + i % 10);
    return text;
}

// A connection to the fault driver, retired at the end of the test.
class FaultConnection : public ::testing::Test {
protected:
    // Only unretired connections are retired, because retiring a connection twice throws
    // LibraryBug.
    void TearDown() override {
        for (auto& connection : connections_)
            if (!connection->is_retired())
                connection->retire();
    }
    // Each connection is recorded before it is returned, so TearDown reaches it even if the test
    // stops early.
    std::shared_ptr<Connection> fresh() {
        connections_.push_back(Connection::create());
        return connections_.back();
    }
    std::shared_ptr<Connection> connected(const std::string& keywords) {
        auto connection = fresh();
        // If connect throws, the exception reaches the test, but the connection is already
        // recorded for TearDown.
        connection->connect(fault_connection_string(keywords));
        return connection;
    }
    std::vector<std::shared_ptr<Connection>> connections_;
};

} // namespace

TEST_F(FaultConnection, ConnectFailuresCarryEveryRecord) {
    struct Case {
        const char* keywords;
        const char* type;
        const char* text;
    };
    // A single IM001 record gives DriverError_Unsupported, but the same state beside a second
    // record gives a plain DriverError. Return code 5 gives DriverBug. Codes 2
    // (SQL_STILL_EXECUTING) and -2 (SQL_INVALID_HANDLE) give LibraryBug, and 100 (SQL_NO_DATA)
    // gives LibraryError.
    const Case cases[] = {
        {"Fault=connect_error;Records=0", "DriverError",
         "Driver Error (return code -1) 0 Driver diagnostic messages while running SQLDriverConnectW\n"},
        {"Fault=connect_error;State1=HY000;Native1=-1811;Msg1=Cannot open", "DriverError",
         "Driver Error (return code -1) 1 Driver diagnostic messages while running SQLDriverConnectW\n"
         "   #0: HY000:-1811:Cannot open\n"},
        {"Fault=connect_error;State1=IM001;Msg1=Not supported", "DriverError_Unsupported",
         "Unsupported (return code -1) 1 Driver diagnostic messages while running SQLDriverConnectW\n"
         "   #0: IM001:0:Not supported\n"},
        {"Fault=connect_error;Records=2;State1=IM001;Msg1=first;State2=28000;Native2=18456;Msg2=Login failed",
         "DriverError",
         "Driver Error (return code -1) 2 Driver diagnostic messages while running SQLDriverConnectW\n"
         "   #0: IM001:0:first\n   #1: 28000:18456:Login failed\n"},
        {"Fault=connect_rc;Rc=5", "DriverBug",
         "Driver Bug (return code 5) 0 Driver diagnostic messages while running SQLDriverConnectW\n"},
        {"Fault=connect_rc;Rc=2", "LibraryBug",
         "SQLDriverConnectW -- Did not expect to see SQL_STILL_EXECUTING"},
        {"Fault=connect_rc;Rc=-2", "LibraryBug", "SQLDriverConnectW -- Invalid Handle"},
        {"Fault=connect_rc;Rc=100", "LibraryError", "Could not connect to database (SQL_NO_DATA)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keywords);
        auto connection = fresh();
        const Outcome outcome = outcome_of([&] { connection->connect(fault_connection_string(c.keywords)); });
        EXPECT_EQ(outcome.type, c.type);
        EXPECT_EQ(outcome.text, c.text);
        // A refused connect must not leave the object marked as connected.
        EXPECT_FALSE(connection->is_connected());
        // The handle stays usable for another attempt.
        connection->connect(fault_connection_string());
        EXPECT_TRUE(connection->is_connected());
    }
}

TEST_F(FaultConnection, InfoStringGuardsAndRetries) {
    auto normal = connected("");
    // Without fault keywords the driver answers normally: its name is "KavelFault", its quote
    // character is '"', and it reports no primary-key support.
    EXPECT_EQ(normal->get_info_string(SQL_DBMS_NAME), "KavelFault");
    EXPECT_EQ(normal->identifier_quote_char(), '"');
    EXPECT_FALSE(normal->supports_primary_keys());

    auto with_keys = fresh();
    // This connects to the driver named fault_pk_driver_name directly, without fault keywords, and
    // that driver answers that primary keys are supported.
    with_keys->connect(std::string("Driver={") + fault_pk_driver_name + "};");
    EXPECT_TRUE(with_keys->supports_primary_keys());

    auto empty_quote = connected("Info29=");
    // When the quote-character answer is an empty string, identifier_quote_char returns a single
    // quote.
    EXPECT_EQ(empty_quote->identifier_quote_char(), '\'');

    const std::string long_value = normal->get_info_string(SQL_DBMS_NAME);
    auto long_info = connected("Fault=info_long;InfoLen=1500;InfoType=17");
    const std::string read = long_info->get_info_string(SQL_DBMS_NAME);
    // A 1500-character answer does not fit the first read, so the value must be read again at the
    // reported length and come back complete.
    EXPECT_EQ(read.size(), 1500u) << "read whole after one retry";

    struct Case {
        const char* keywords;
        const char* type;
        std::string text;
    };
    // Answers that write past the buffer, report SQL_NO_TOTAL or report a negative length are
    // rejected as LibraryBug with fixed messages. An unknown return code gives DriverBug, and a
    // 600-character diagnostic message is carried whole.
    const Case cases[] = {
        {"Fault=info_overrun;InfoType=17", "LibraryBug", "Buffer was overrun"},
        {"Fault=info_overrun;InfoType=17;OverrunBytes=1", "LibraryBug", "Buffer was overrun"},
        {"Fault=info_len_overrun;InfoType=17", "LibraryBug", "Buffer was overrun"},
        {"Fault=info_no_total;InfoType=17", "LibraryBug", "Does not support SQL_NO_TOTAL"},
        {"Fault=info_bad_len;InfoType=17;ReportLen=-7", "LibraryBug", "Invalid strlen"},
        {"Fault=info_rc;InfoType=17;Rc=7", "DriverBug",
         "Driver Bug (return code 7) 0 Driver diagnostic messages while running SQLGetInfoW\n"},
        {"Fault=info_rc;InfoType=17;State1=HY000;MsgLen1=600", "DriverError",
         "Driver Error (return code -1) 1 Driver diagnostic messages while running SQLGetInfoW\n   #0: "
         "HY000:0:" +
             repeated_digits(600) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keywords);
        auto connection = connected(c.keywords);
        const Outcome outcome = outcome_of([&] { (void)connection->get_info_string(SQL_DBMS_NAME); });
        EXPECT_EQ(outcome.type, c.type);
        EXPECT_EQ(outcome.text, c.text);
        // Other items are unaffected.
        EXPECT_EQ(connection->get_info_string(SQL_DATABASE_NAME), "faultdb");
    }
}

TEST_F(FaultConnection, PromptingConnectThroughTheDriverManager) {
    // Without a dialog plugin the driver manager connects the default data source; its faults come
    // from the environment.
    setenv("KAVEL_FAULT_SETTINGS", "Fault=prompt_no_data", 1);
    auto cancelled = fresh();
    EXPECT_EQ(outcome_of([&] { cancelled->connect_with_prompt(); }).text,
              "Could not connect to database (SQL_NO_DATA)");
    EXPECT_FALSE(cancelled->is_connected());
    unsetenv("KAVEL_FAULT_SETTINGS");
    // Once the variable is unset, the same object connects normally through the default data
    // source.
    cancelled->connect_with_prompt();
    EXPECT_TRUE(cancelled->is_connected()) << "usable for another attempt";
    EXPECT_NE(cancelled->connection_string().find("DSN=DEFAULT"), std::string::npos)
        << cancelled->connection_string();

    struct Case {
        const char* settings;
        const char* type;
        const char* text;
    };
    // Bad answers about the completed connection string's buffer or length give LibraryBug. An
    // answer longer than the buffer gives a LibraryError that asks to be reported.
    const Case cases[] = {
        {"Fault=prompt_overrun", "LibraryBug", "Buffer was overrun"},
        {"Fault=prompt_len_overrun", "LibraryBug", "Buffer was overrun"},
        {"Fault=prompt_no_total", "LibraryBug", "Does not support SQL_NO_TOTAL"},
        {"Fault=prompt_bad_len", "LibraryBug", "Invalid strlen"},
        {"Fault=prompt_long", "LibraryError",
         "Please Report: Could not connect to database - connection string unexpectedly longer than buffer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        setenv("KAVEL_FAULT_SETTINGS", c.settings, 1);
        auto connection = fresh();
        const Outcome outcome = outcome_of([&] { connection->connect_with_prompt(); });
        EXPECT_EQ(outcome.type, c.type);
        EXPECT_EQ(outcome.text, c.text);
        // The driver had connected; a refused answer must not leave that connection open.
        EXPECT_FALSE(connection->is_connected());
        unsetenv("KAVEL_FAULT_SETTINGS");
        // A second attempt on the same object must succeed once the fault is gone.
        EXPECT_EQ(outcome_of([&] { connection->connect_with_prompt(); }).type, "none") << "second attempt";
        EXPECT_TRUE(connection->is_connected());
    }
    // With this fault the connect still succeeds, and the stored connection string is empty.
    setenv("KAVEL_FAULT_SETTINGS", "Fault=prompt_null_len", 1);
    auto no_string = fresh();
    no_string->connect_with_prompt();
    EXPECT_EQ(no_string->connection_string(), "");
    unsetenv("KAVEL_FAULT_SETTINGS");
}

// The regex must match standard error in order: the disconnect report with its record, any text
// ((.|\n)* also spans newlines), then the report from freeing the handle. Exit code 0 shows that
// the destructor returned instead of throwing.
TEST(FaultConnectionCleanUp, FailedDisconnectInDestructionIsReportedNotThrown) {
    // The driver manager keeps a connection whose disconnect failed, which would make ending this
    // process's environment fail; so this runs in a child process.
    EXPECT_EXIT(
        {
            {
                auto connection = Connection::create();
                connection->connect(fault_connection_string("Fault=disconnect_error;Msg1=still busy"));
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "SERIOUS BUG: exception thrown while disconnecting Driver Error \\(return code -1\\) 1 Driver "
        "diagnostic "
        "messages while running SQLDisconnect\n   #0: HY000:0:still busy\n(.|\n)*SERIOUS BUG: exception "
        "thrown "
        "while freeing connection handle Driver Error");
}

TEST_F(FaultConnection, FollowUpFailureWhoseDisconnectFailsLeavesTheConnectionOpen) {
    // The quote-character query fails after the driver connected, and so does the first disconnect:
    // the connection must still count as open, so that the caller's disconnect and retire close it.
    auto connection = fresh();
    const Outcome outcome = outcome_of([&] {
        // Two faults are joined by a comma. DisconnectFailures=1 makes only the first disconnect
        // fail, so the caller's own disconnect below succeeds.
        connection->connect(fault_connection_string(
            "Fault=info_rc,disconnect_error;InfoType=29;Msg1=no quote;DisconnectFailures=1"));
    });
    EXPECT_EQ(outcome.type, "DriverError");
    EXPECT_NE(outcome.text.find("while running SQLGetInfoW"), std::string::npos) << outcome.text;
    // The failed internal disconnect leaves the connection open, and the object must say so.
    EXPECT_TRUE(connection->is_connected());
    EXPECT_EQ(outcome_of([&] { connection->disconnect(); }).type, "none");
    EXPECT_FALSE(connection->is_connected());
    EXPECT_EQ(outcome_of([&] { connection->retire(); }).type, "none");
}

TEST_F(FaultConnection, FollowUpFailureClosesTheConnectionForTheNextAttempt) {
    auto connection = fresh();
    EXPECT_EQ(outcome_of([&] {
                  connection->connect(fault_connection_string("Fault=info_rc;InfoType=29;Msg1=no quote"));
              }).type,
              "DriverError");
    // With no disconnect fault, the internal disconnect after the failed quote query succeeds, so
    // the object is closed and can connect again.
    EXPECT_FALSE(connection->is_connected());
    connection->connect(fault_connection_string());
    EXPECT_TRUE(connection->is_connected());
}

// boost's positive_overflow message stands in the first report. Destruction still goes on to free
// the handle and reports that failure too.
TEST(FaultConnectionCleanUp, UnreadableDiagnosticsInDestructionAreReportedNotThrown) {
    // A 32767-character message cannot be read: its buffer length would not fit SQLSMALLINT. The
    // destructor must report that and go on, not let it escape into terminate.
    EXPECT_EXIT(
        {
            {
                auto connection = Connection::create();
                connection->connect(fault_connection_string("Fault=disconnect_error;MsgLen1=32767"));
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "SERIOUS BUG: exception thrown while disconnecting bad numeric conversion: positive overflow\n"
        "SERIOUS BUG: exception thrown while freeing connection handle Driver Error");
}
