#include "prompt_recorder.h"

PromptRecorder::PromptRecorder() {
    utils::UserPrompts::Hooks hooks;
    hooks.message_box = [this](const utils::MessageBoxSpec& spec) {
        boxes.push_back({spec.icon, spec.title, spec.text, spec.buttons, spec.default_button});
        if (!box_answers.empty()) {
            const QMessageBox::StandardButton answer = box_answers.front();
            box_answers.pop_front();
            return answer;
        }
        return spec.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    };
    hooks.text_input = [this](const utils::TextInputSpec& spec) -> std::optional<QString> {
        text_inputs.push_back(spec);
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
    hooks.open_url = [this](const QUrl& url) {
        opened_urls.push_back(url);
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
