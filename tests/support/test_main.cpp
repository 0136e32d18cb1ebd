#include "tests/support/odbc_test_registration.h"
#include "tests/support/temp_folder.h"

#include "tarvodbc/environment.h"
#include "tarvodbc/odbc_errors.h"

#ifdef KAVEL_TEST_WIDGETS
#include "utils1/widgets/tray_availability.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

// Every test binary runs with the private ODBC driver registration, the ODBC environment started,
// an application object (on the offscreen platform where widgets are tested), and the settings
// folders pointed at a fresh place, so that no user setting is read or written.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TempFolder home;
    register_test_drivers(home.path());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    setenv("HOME", home.path().c_str(), 1);
    TestApplication::setOrganizationName(QStringLiteral("Kavel"));
    TestApplication::setApplicationName(QStringLiteral("Kavel Export ESG"));
    TestApplication application(argc, argv);
#ifdef KAVEL_TEST_WIDGETS
    // The offscreen platform has no tray; the windows are tested as on a desktop with one, unless a
    // test declares otherwise.
    utils::TrayAvailability::override_for_tests(true);
#endif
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
