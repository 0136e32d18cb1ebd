#include "temp_folder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Tests of Qt code run with an application object on the offscreen platform, and with the
// settings store pointed at a fresh folder so that no user setting is read or written.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TempFolder home;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    setenv("HOME", home.path().c_str(), 1);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
