/*
 * Test entry point: the private driver registration is written into a temporary folder before the
 * ODBC environment starts. Every test then runs, and the environment is ended afterwards; a
 * failure to end it fails the run.
 */
#include "odbc_test_registration.h"
#include "temp_folder.h"

#include "environment.h"
#include "odbc_errors.h"

#include <gtest/gtest.h>

#include <iostream>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TempFolder registration;
    register_test_drivers(registration.path());
    tarvodbc::start_environment();
    const int result = RUN_ALL_TESTS();
    try {
        tarvodbc::end_environment();
    } catch (const tarvodbc::TarvOdbcError& error) {
        std::cerr << "Ending the ODBC environment failed: " << error.message() << std::endl;
        return 1;
    }
    return result;
}
