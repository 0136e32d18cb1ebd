/*
 * Checks the error console and the long-path warning only through what they leave behind: the
 * console's text, the visibility of its window, how often its notifier fires, and what is on the
 * clipboard. The console is one shared instance, so each test first clears or hides it and hides
 * it again at the end. Reports can arrive from other threads and through signals, so settle pumps
 * the event loop before any check. The long-path test forces the platform answer through an
 * override and a settings value, and puts the platform answer back after each pass.
 */
#include "utils1/base/platform.h"
#include "utils1/error_console/error_console.h"
#include "utils1/errors/error_report.h"
#include "utils1/errors/error_text.h"
#include "utils1/errors/long_path_check.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

using utils::ErrorConsole;

namespace {

const QString separator = QStringLiteral("------------------------------------\n");

// Runs pending events five times instead of once, so that events posted while earlier ones are
// handled are processed before the test checks.
void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(ErrorConsole, TenReportsFromAWorkerThreadGiveTenBlocksAndOneRaise) {
    ErrorConsole* console = ErrorConsole::instance();
    console->slotClear();
    console->slotHide();
    // The spy counts emissions of the compressed notifier; ten reports in a row must fire it only
    // once.
    QSignalSpy raised(&console->notifier(), &utils::CompressedQSignal::notify);

    // The reports come from a thread other than the console's, so they reach it only through the
    // event loop; the later block count shows that none is lost or merged.
    QThread* worker = QThread::create([] {
        for (int i = 0; i < 10; ++i)
            utils::report_error(QStringLiteral("failure %1").arg(i));
    });
    worker->start();
    // The thread object is deleted only after wait has returned, so its function has finished.
    worker->wait();
    delete worker;
    // Without this, the queued reports would not yet be in the console's text.
    settle();

    const QString text = console->text();
    // Each report adds one separator line, so ten separators mean ten separate blocks.
    EXPECT_EQ(text.count(QStringLiteral("------------------------------------")), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("\nfailure %1\n").arg(i))) << i;
    // The console was hidden at the start, so a report must bring its window up.
    EXPECT_TRUE(console->window()->isVisible());
    EXPECT_EQ(raised.count(), 1);
    console->slotHide();
    EXPECT_FALSE(console->window()->isVisible());
}

TEST(ErrorConsole, ButtonsClearAndCopy) {
    ErrorConsole* console = ErrorConsole::instance();
    console->slotAddErrorMessage(QStringLiteral("to be copied"));
    settle();
    // The buttons are found by object name, so renaming them in the window breaks this test.
    QTest::mouseClick(console->window()->findChild<QPushButton*>(QStringLiteral("buttonClipboard")),
                      Qt::LeftButton);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("to be copied")));
    QTest::mouseClick(console->window()->findChild<QPushButton*>(QStringLiteral("buttonClear")),
                      Qt::LeftButton);
    // The clear button empties the text completely, not just the view.
    EXPECT_EQ(console->text(), QString());
    EXPECT_EQ(console->window()->windowTitle(), QStringLiteral("Kavel Error Console"));
    console->slotHide();
}

TEST(LongPathCheck, WarningReachesTheConsoleOnceAndNeverWhenHidden) {
    ErrorConsole* console = ErrorConsole::instance();
    // While no checker object exists, long paths count as enabled, so requesting the warning has
    // no effect.
    EXPECT_TRUE(utils::Win32CheckLongPaths::isLongPathsEnabled()) << "no checker yet";
    utils::Win32CheckLongPaths::requestLongPathWarning(); // does nothing without a checker

    // A path longer than 260 characters, which should get the long-path hint; the short path
    // further down should not.
    const std::string long_path = "/data/" + std::string(260, 'x');
    const std::filesystem::filesystem_error error("rename", long_path,
                                                  std::make_error_code(std::errc::io_error));
    const QString hint = QStringLiteral("\nThis could be caused by the long-path limit.");

    // The first pass expects one warning in the console and the second expects none, because the
    // setting hides it.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        // The checker reads this setting when it is about to warn, so the value must be stored
        // before the checker is built.
        QSettings(QStringLiteral("Kavel"), QStringLiteral("Common"))
            .setValue(QStringLiteral("Hide LongPaths Warning"), hidden);
        // Forces the platform to answer that long paths are off.
        utils::platform::override_long_paths_enabled(false);
        console->slotClear();
        {
            // The checker is live only inside this block; while it exists, isLongPathsEnabled
            // returns the overridden false.
            utils::Win32CheckLongPaths checker([](const QString&) {}, [](int) {});
            EXPECT_FALSE(utils::Win32CheckLongPaths::isLongPathsEnabled());
            EXPECT_TRUE(utils::error_text(error).contains(hint));
            // Wording the same error a second time still adds the hint, but the count below shows
            // the console warning appears at most once.
            EXPECT_TRUE(utils::error_text(error).contains(hint));
            settle();
        }
        // Counted after the checker has been destroyed and its queued warning delivered.
        const int warnings = console->text().count(QStringLiteral("Long Paths have not been enabled"));
        EXPECT_EQ(warnings, hidden ? 0 : 1);
        // Returns the platform query to its real answer, so later passes and tests are unaffected.
        utils::platform::override_long_paths_enabled(std::nullopt);
    }
    // A short path never gets the hint.
    utils::platform::override_long_paths_enabled(false);
    {
        utils::Win32CheckLongPaths checker([](const QString&) {}, [](int) {});
        // A path of a few characters: the error wording must leave the long-path hint out.
        const std::filesystem::filesystem_error short_error("rename", "/data/x",
                                                            std::make_error_code(std::errc::io_error));
        EXPECT_FALSE(utils::error_text(short_error).contains(hint));
    }
    utils::platform::override_long_paths_enabled(std::nullopt);
    console->slotHide();
}
