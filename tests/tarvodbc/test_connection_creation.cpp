// Connection creation when the driver manager's answer to the error-reporting test is replaced: the
// driver manager always refuses that call itself, so this binary answers it in the driver manager's
// place (its own SQLGetInfoW is what the layer links to) and forwards every other call.
#include "tarvodbc/connection.h"
#include "tarvodbc/odbc_errors.h"

#include <sql.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>

namespace {

std::atomic<bool> answer_info_with_success{false};

} // namespace

extern "C" SQLRETURN SQL_API SQLGetInfoW(SQLHDBC handle, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT max,
                                         SQLSMALLINT* length) {
    using Real = SQLRETURN(SQL_API*)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SQLGetInfoW"));
    if (!answer_info_with_success.load())
        return real(handle, type, value, max, length);
    if (value != nullptr && max >= 2)
        *static_cast<SQLWCHAR*>(value) = 0;
    if (length != nullptr)
        *length = 0;
    return SQL_SUCCESS;
}

TEST(ConnectionCreation, AFailedCreationWasNeverRegistered) {
    // The connection is registered only as the last step of its creation, under the environment lock;
    // one whose creation failed before that is not in the environment's list when it is destroyed.
    answer_info_with_success = true;
    testing::internal::CaptureStderr();
    std::string error = "(not thrown)";
    try {
        (void)tarvodbc::Connection::create();
    } catch (const tarvodbc::LibraryBug& bug) {
        error = bug.message();
    }
    answer_info_with_success = false;
    EXPECT_EQ(error, "Error reporting test not successful");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "SERIOUS BUG: Connection not in child list\n");
    // Its handle was freed: the environment can still make and end connections.
    auto connection = tarvodbc::Connection::create();
    connection->retire();
}
