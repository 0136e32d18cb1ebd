#pragma once

#include "export_esg/gui_export_esg/window_export_esg.h"
#include "tests/gui/prompt_recorder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A main window opened on a configuration of the test's own, in a settings folder emptied first,
// with its dialogs answered by the recorder.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    export_esg::Window_ExportEsg& open_window(const std::string& config);

    PromptRecorder prompts_;
    TempFolder folder_;
    std::unique_ptr<export_esg::Window_ExportEsg> window_;
};
