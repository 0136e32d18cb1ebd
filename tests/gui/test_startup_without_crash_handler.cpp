// This binary sits in a folder of its own, where no crash handler lies beside it: start-up finds
// no handler to start.

#include "tests/gui/prompt_recorder.h"

#include "app/main_resources.h"
#include "export_esg/gui_export_esg/window_export_esg.h"
#include "tarvodbc/environment.h"
#include "utils1/crash/crash_reporting.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

using namespace export_esg;

namespace {

TEST(StartupWithoutCrashHandler, WarnsOnceAndTheProgramKeepsRunning) {
    ASSERT_FALSE(QFileInfo::exists(utils::crash_handler_program()))
        << "the test needs a folder without the handler: " << utils::crash_handler_program().toStdString();
    if (tarvodbc::environment_active())
        tarvodbc::end_environment();
    PromptRecorder prompts;
    std::vector<std::string> arguments = {"kavel_export_esg"};
    std::vector<char*> argv = {arguments[0].data(), nullptr};
    int argc = 1;
    auto resources = std::make_unique<MainResources>(argc, argv.data());

    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Kavel"));
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Please report to BRENN: Crashpad did not init"));
    EXPECT_EQ(prompts.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The rest of start-up happened, and the event loop runs until something quits it.
    ASSERT_NE(resources->window(), nullptr);
    EXPECT_TRUE(resources->window()->tray_icon().isVisible());
    EXPECT_TRUE(tarvodbc::environment_active());
    bool loop_ran = false;
    QTimer::singleShot(50, [&] {
        loop_ran = true;
        QCoreApplication::quit();
    });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(loop_ran);
    EXPECT_TRUE(resources->shutdown_done());
    resources.reset();
    tarvodbc::start_environment();
}

} // namespace
