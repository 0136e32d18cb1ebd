#pragma once

#include "utils1/widgets/user_prompts.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Answers the program's dialogs from scripts and records what they asked, for the window tests.
class PromptRecorder {
public:
    PromptRecorder();
    ~PromptRecorder();

    struct Shown {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton default_button;
    };

    std::vector<Shown> boxes;
    std::vector<utils::TextInputSpec> text_inputs;
    std::vector<utils::FolderChoiceSpec> folder_choices;
    std::vector<utils::FileChoiceSpec> file_choices;
    std::vector<utils::TextInputSpec> multiline_inputs;
    // The window titles of the program's own dialogs, in the order they were run.
    std::vector<QString> dialogs_run;
    std::vector<QUrl> opened_urls;
    std::vector<std::pair<QString, QString>> tray_messages;

    // Answers in order; when a script runs out, boxes answer Cancel (or OK) and inputs cancel.
    std::deque<QMessageBox::StandardButton> box_answers;
    std::deque<std::optional<QString>> text_answers;
    std::deque<std::optional<QString>> folder_answers;
    std::deque<std::optional<QString>> file_answers;
    std::deque<std::optional<QString>> multiline_answers;
    // Each fills one of the program's dialogs through its widgets and answers it; with none left
    // a dialog is rejected.
    std::deque<std::function<int(QDialog&)>> dialog_answers;
};
