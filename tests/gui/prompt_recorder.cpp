/*
 * Replaces every user prompt with a test hook for as long as the recorder lives. Each hook appends
 * what it was asked to its public record, then takes the next scripted answer from the front of
 * the matching deque, so tests fill the deques before acting and read the records afterwards. The
 * constructor installs the hooks and the destructor installs a default-constructed set, so the
 * lambdas capturing this are not left installed after destruction.
 */
#include "tests/gui/prompt_recorder.h"

#include <QDialog>

PromptRecorder::PromptRecorder() {
    utils::UserPrompts::Hooks hooks;
    hooks.message_box = [this](const utils::MessageBoxSpec& spec) {
        boxes.push_back({spec.icon, spec.title, spec.text, spec.buttons, spec.default_button});
        if (!box_answers.empty()) {
            const QMessageBox::StandardButton answer = box_answers.front();
            box_answers.pop_front();
            return answer;
        }
        // With no script left the box answers Cancel when Cancel is offered, else Ok: Yes|Cancel
        // gives Cancel, while Yes|No gives Ok even though Ok is not among its buttons.
        return spec.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    };
    hooks.text_input = [this](const utils::TextInputSpec& spec) -> std::optional<QString> {
        text_inputs.push_back(spec);
        // An empty script and a scripted nullopt both read as a cancelled input.
        if (text_answers.empty())
            return std::nullopt;
        std::optional<QString> answer = text_answers.front();
        text_answers.pop_front();
        return answer;
    };
    hooks.choose_folder = [this](const utils::FolderChoiceSpec& spec) -> std::optional<QString> {
        folder_choices.push_back(spec);
        if (folder_answers.empty())
            return std::nullopt;
        std::optional<QString> answer = folder_answers.front();
        folder_answers.pop_front();
        return answer;
    };
    hooks.choose_file = [this](const utils::FileChoiceSpec& spec) -> std::optional<QString> {
        file_choices.push_back(spec);
        if (file_answers.empty())
            return std::nullopt;
        std::optional<QString> answer = file_answers.front();
        file_answers.pop_front();
        return answer;
    };
    hooks.multiline_input = [this](const utils::TextInputSpec& spec) -> std::optional<QString> {
        multiline_inputs.push_back(spec);
        if (multiline_answers.empty())
            return std::nullopt;
        std::optional<QString> answer = multiline_answers.front();
        multiline_answers.pop_front();
        return answer;
    };
    hooks.run_dialog = [this](QDialog& dialog) {
        dialogs_run.push_back(dialog.windowTitle());
        if (dialog_answers.empty())
            return static_cast<int>(QDialog::Rejected);
        // The function is moved out before the pop so it can still run, and its int becomes the
        // dialog's result.
        const std::function<int(QDialog&)> answer = std::move(dialog_answers.front());
        dialog_answers.pop_front();
        return answer(dialog);
    };
    hooks.open_url = [this](const QUrl& url) {
        opened_urls.push_back(url);
        // Every URL counts as opened.
        return true;
    };
    hooks.tray_message = [this](const QString& title, const QString& text) {
        tray_messages.emplace_back(title, text);
    };
    utils::UserPrompts::set_hooks_for_tests(std::move(hooks));
}

PromptRecorder::~PromptRecorder() {
    utils::UserPrompts::set_hooks_for_tests({});
}
