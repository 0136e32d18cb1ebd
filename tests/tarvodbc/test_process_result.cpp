/*
 * Tests how ODBC return codes turn into exceptions. TARVODBC_process_result_code returns normally
 * or throws LibraryBug or LibraryError, with messages of the form "function -- text".
 * TARVODBC_process_result, given a null handle, throws LibraryBug for codes that need no
 * diagnostics. The rest checks the message layout of DriverError, DriverBug and
 * DriverError_Unsupported built from DriverDiagnostics.
 */
#include "tarvodbc/process_result.h"

#include <sqlext.h>

#include <gtest/gtest.h>

using namespace tarvodbc;

namespace {

struct CodeCase {
    SQLRETURN rc;
    const char* expected; // nullptr: returns normally
    // Tells which handler must catch the throw: LibraryBug when true, LibraryError when false.
    bool is_bug;
};

} // namespace

TEST(ProcessResultCode, EachReturnCodeHasItsOutcome) {
    // SQL_ERROR is the only code here that throws LibraryError rather than a bug.
    // SQL_SUCCESS_WITH_INFO is a bug in this function, and 7, which is no ODBC return code, falls
    // to "Unknown error" like SQL_STILL_EXECUTING.
    const CodeCase cases[] = {
        {SQL_SUCCESS, nullptr, false},
        {SQL_SUCCESS_WITH_INFO, "SQLFoo -- SQL_SUCCESS_WITH_INFO (but cannot retrieve more info)", true},
        {SQL_NO_DATA, "SQLFoo -- Programmer error: Did not catch SQL_NO_DATA", true},
        {SQL_INVALID_HANDLE, "SQLFoo -- Invalid Handle", true},
        {SQL_ERROR, "SQLFoo -- SQL_ERROR (cannot retrieve more info)", false},
        {SQL_STILL_EXECUTING, "SQLFoo -- Unknown error", true},
        {7, "SQLFoo -- Unknown error", true},
    };
    for (const CodeCase& c : cases) {
        // Labels any failure with the return code of the case being checked.
        SCOPED_TRACE(c.rc);
        if (c.expected == nullptr) {
            EXPECT_NO_THROW(TARVODBC_process_result_code(c.rc, "SQLFoo"));
            continue;
        }
        try {
            TARVODBC_process_result_code(c.rc, "SQLFoo");
            ADD_FAILURE() << "returned normally";
        } catch (const LibraryBug& bug) {
            EXPECT_TRUE(c.is_bug);
            EXPECT_EQ(bug.message(), c.expected);
        } catch (const LibraryError& error) {
            EXPECT_FALSE(c.is_bug);
            EXPECT_EQ(error.message(), c.expected);
        }
    }
}

// With SQL_NULL_HANDLE no diagnostics can be read, and these three codes throw LibraryBug without
// them. Note the texts differ from process_result_code: SQL_NO_DATA drops "Programmer error:", and
// SQL_STILL_EXECUTING has its own text.
TEST(ProcessResult, CodesThatNeedNoDiagnosticsAreLibraryBugs) {
    const std::pair<SQLRETURN, std::string> cases[] = {
        {SQL_STILL_EXECUTING, "SQLExecute -- Did not expect to see SQL_STILL_EXECUTING"},
        {SQL_NO_DATA, "SQLExecute -- Did not catch SQL_NO_DATA"},
        {SQL_INVALID_HANDLE, "SQLExecute -- Invalid Handle"},
    };
    for (const auto& [rc, text] : cases) {
        try {
            TARVODBC_process_result(rc, "SQLExecute", SQL_HANDLE_STMT, SQL_NULL_HANDLE);
            ADD_FAILURE() << rc << " returned normally";
        } catch (const LibraryBug& bug) {
            EXPECT_EQ(bug.message(), text);
        }
    }
    // Unlike process_result_code, SQL_SUCCESS_WITH_INFO returns normally here.
    EXPECT_NO_THROW(TARVODBC_process_result(SQL_SUCCESS, "x", SQL_HANDLE_STMT, SQL_NULL_HANDLE));
    EXPECT_NO_THROW(TARVODBC_process_result(SQL_SUCCESS_WITH_INFO, "x", SQL_HANDLE_STMT, SQL_NULL_HANDLE));
}

TEST(DriverErrorMessage, PrintsKindCodeCountContextAndOneLinePerRecord) {
    // A function name followed by records of state, native code and text.
    DriverDiagnostics diagnostics{"SQLExecute", {{"HY000", -1811, "Bad thing"}, {"01000", 0, "Second"}}};
    // Layout: kind, return code, record count and function, then one line per record, indented
    // three spaces, as "#n: state:native:text".
    EXPECT_EQ(DriverError(SQL_ERROR, diagnostics).message(),
              "Driver Error (return code -1) 2 Driver diagnostic messages while running SQLExecute\n"
              "   #0: HY000:-1811:Bad thing\n"
              "   #1: 01000:0:Second\n");
    // Only the prefix is compared, so the check holds whatever DriverBug appends after the code.
    EXPECT_EQ(DriverBug(7, diagnostics).message().substr(0, 25), "Driver Bug (return code 7");
    EXPECT_EQ(DriverError_Unsupported(SQL_ERROR, {"SQLFoo", {{"IM001", 0, "no"}}}).message(),
              "Unsupported (return code -1) 1 Driver diagnostic messages while running SQLFoo\n"
              "   #0: IM001:0:no\n");
    // With no records, the header line is the whole message.
    EXPECT_EQ(DriverError(SQL_ERROR, {"SQLFoo", {}}).message(),
              "Driver Error (return code -1) 0 Driver diagnostic messages while running SQLFoo\n");
    // A code wider than SQLRETURN prints as the signed 16-bit value the driver returned.
    EXPECT_EQ(DriverBug(65535, {"SQLFoo", {}}).message().substr(0, 26), "Driver Bug (return code -1");
}
