#pragma once

#include <QMessageBox>
#include <QString>
#include <QSystemTrayIcon>
#include <QUrl>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace utils {

struct MessageBoxSpec {
    QMessageBox::Icon icon = QMessageBox::Warning;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

struct TextInputSpec {
    QString title;
    QString label;
    QString text;
};

struct FolderChoiceSpec {
    QString title;
    QString start_folder;
};

struct FileChoiceSpec {
    QString title;
    QString start_path;
    QString filter;
};

// The one seam through which the program asks the user anything or hands something to the
// desktop: the program shows the real dialogs, a test installs hooks that answer them and look at
// their titles and texts.
class UserPrompts {
public:
    struct Hooks {
        std::function<QMessageBox::StandardButton(const MessageBoxSpec&)> message_box;
        std::function<std::optional<QString>(const TextInputSpec&)> text_input;
        std::function<std::optional<QString>(const FolderChoiceSpec&)> choose_folder;
        std::function<std::optional<QString>(const FileChoiceSpec&)> choose_file;
        std::function<std::optional<QString>(const TextInputSpec&)> multiline_input;
        // Gets the program's own dialog before it would be shown: the test fills its widgets and
        // answers with QDialog::Accepted or QDialog::Rejected.
        std::function<int(QDialog&)> run_dialog;
        std::function<bool(const QUrl&)> open_url;
        std::function<void(const QString& title, const QString& text)> tray_message;
    };

    static QMessageBox::StandardButton message_box(QWidget* parent, const MessageBoxSpec& spec);
    // The text typed, or nothing when the user cancelled.
    static std::optional<QString> text_input(QWidget* parent, const TextInputSpec& spec);
    static std::optional<QString> choose_folder(QWidget* parent, const FolderChoiceSpec& spec);
    // The file chosen for opening, or nothing when the user cancelled.
    static std::optional<QString> choose_file(QWidget* parent, const FileChoiceSpec& spec);
    static std::optional<QString> multiline_input(QWidget* parent, const TextInputSpec& spec);
    // Runs a dialog of the program modally; returns its result code.
    static int run_dialog(QDialog& dialog);
    static bool open_url(const QUrl& url);
    static void tray_message(QSystemTrayIcon& icon, const QString& title, const QString& text,
                             QSystemTrayIcon::MessageIcon kind, int milliseconds);

    // Hooks left empty keep the real dialog.
    static void set_hooks_for_tests(Hooks hooks);
};

// A warning with an OK button.
void warning_box(QWidget* parent, const QString& title, const QString& text);
// A question with Yes and Cancel, Cancel the default: true only for Yes.
bool confirm(QWidget* parent, const QString& title, const QString& text);
// The box every failed action shows: titled "Error : <action>", the action followed by the detail.
void error_box(QWidget* parent, const QString& action, const QString& detail);

} // namespace utils
