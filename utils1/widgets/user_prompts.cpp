/*
 * Routes every question to the user and every hand-off to the desktop through one place. Each
 * entry point first looks at the matching member of a process-wide Hooks; a set hook answers and
 * no widget is shown, otherwise the real Qt dialog or service runs and a cancel becomes
 * std::nullopt. warning_box, confirm and error_box only build a MessageBoxSpec and call
 * message_box, so a message_box hook sees them too.
 */
#include "utils1/widgets/user_prompts.h"

#include "utils1/widgets/multiline_input_dialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>

namespace utils {

namespace {

// Every std::function here stays empty until set_hooks_for_tests, and an empty one means the real
// dialog.
UserPrompts::Hooks& hooks() {
    static UserPrompts::Hooks installed;
    return installed;
}

} // namespace

void UserPrompts::set_hooks_for_tests(Hooks replacement) {
    // Replaces all hooks at once: members left empty in the replacement go back to the real
    // dialogs, and a default Hooks clears every one.
    hooks() = std::move(replacement);
}

QMessageBox::StandardButton UserPrompts::message_box(QWidget* parent, const MessageBoxSpec& spec) {
    if (hooks().message_box)
        return hooks().message_box(spec);
    QMessageBox box(spec.icon, spec.title, spec.text, spec.buttons, parent);
    // Paths and errors are worth copying into a file manager, a terminal or a support request.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    // NoButton leaves the choice of default button to QMessageBox.
    if (spec.default_button != QMessageBox::NoButton)
        box.setDefaultButton(spec.default_button);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

std::optional<QString> UserPrompts::text_input(QWidget* parent, const TextInputSpec& spec) {
    if (hooks().text_input)
        return hooks().text_input(spec);
    bool accepted = false;
    const QString text =
        QInputDialog::getText(parent, spec.title, spec.label, QLineEdit::Normal, spec.text, &accepted);
    // A cancel gives std::nullopt, while an accepted empty field still gives an empty string, so
    // the two stay apart.
    if (!accepted)
        return std::nullopt;
    return text;
}

std::optional<QString> UserPrompts::choose_folder(QWidget* parent, const FolderChoiceSpec& spec) {
    if (hooks().choose_folder)
        return hooks().choose_folder(spec);
    const QString folder =
        QFileDialog::getExistingDirectory(parent, spec.title, spec.start_folder, QFileDialog::ShowDirsOnly);
    // The folder dialog gives an empty string on cancel, so an empty result is taken as a cancel.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> UserPrompts::choose_file(QWidget* parent, const FileChoiceSpec& spec) {
    if (hooks().choose_file)
        return hooks().choose_file(spec);
    const QString file = QFileDialog::getOpenFileName(parent, spec.title, spec.start_path, spec.filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QString> UserPrompts::multiline_input(QWidget* parent, const TextInputSpec& spec) {
    if (hooks().multiline_input)
        return hooks().multiline_input(spec);
    const auto [text, accepted] = MultilineInputDialog::getText(parent, spec.title, spec.label, spec.text);
    if (!accepted)
        return std::nullopt;
    return text;
}

int UserPrompts::run_dialog(QDialog& dialog) {
    if (hooks().run_dialog)
        return hooks().run_dialog(dialog);
    return dialog.exec();
}

bool UserPrompts::open_url(const QUrl& url) {
    if (hooks().open_url)
        return hooks().open_url(url);
    return QDesktopServices::openUrl(url);
}

void UserPrompts::tray_message(QSystemTrayIcon& icon, const QString& title, const QString& text,
                               QSystemTrayIcon::MessageIcon kind, int milliseconds) {
    // The hook gets only the title and text; the icon, message kind and duration are not passed to
    // it.
    if (hooks().tray_message) {
        hooks().tray_message(title, text);
        return;
    }
    icon.showMessage(title, text, kind, milliseconds);
}

void warning_box(QWidget* parent, const QString& title, const QString& text) {
    UserPrompts::message_box(parent, {QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok});
}

bool confirm(QWidget* parent, const QString& title, const QString& text) {
    // Cancel is the default so that Enter does not confirm by accident; any answer but Yes,
    // including a closed box, gives false.
    return UserPrompts::message_box(parent, {QMessageBox::Question, title, text,
                                             QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel}) ==
           QMessageBox::Yes;
}

void error_box(QWidget* parent, const QString& action, const QString& detail) {
    // Example: action "Save file" and detail ": disk full" give the title "Error : Save file" and
    // the text "Save file: disk full"; the detail is appended with no separator, so it must bring
    // its own.
    warning_box(parent, QCoreApplication::translate("utils", "Error : %1").arg(action), action + detail);
}

} // namespace utils
