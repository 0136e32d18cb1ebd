#include "tests/gui/window_fixture.h"

#include "tests/support/test_files.h"
#include "utils1/json/json_settings.h"

#include <QTest>

#include <filesystem>

namespace fs = std::filesystem;

void WindowFixture::SetUp() {
    fs::remove_all(utils::json::settings_folder());
    fs::create_directories(utils::json::settings_folder());
}

void WindowFixture::TearDown() {
    window_.reset();
}

export_esg::Window_ExportEsg& WindowFixture::open_window(const std::string& config) {
    write_file(utils::json::config_path(), config);
    window_ = std::make_unique<export_esg::Window_ExportEsg>();
    // The first load happens in the event loop; a busy machine may take longer than a short wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_->settings_loaded(); }, 10000));
    QTest::qWait(30);
    return *window_;
}
