/*
 * Asks the user for text that may span lines, in a modal dialog holding a label, a wrapping
 * plain-text editor, a Ctrl+Enter hint and OK and Cancel buttons. getText builds one dialog on the
 * stack, runs it and reads the editor through text() before the dialog is destroyed. Ctrl+Enter is
 * caught in two places that share is_accept_key: an event filter on the editor, which sees its
 * keys before the editor turns Enter into a line break, and the dialog's own keyPressEvent for key
 * presses that reach the dialog instead.
 */
#include "utils1/widgets/multiline_input_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace utils {

MultilineInputDialog::MultilineInputDialog(QWidget* parent, const QString& title, const QString& label_text,
                                           const QString& initial_text)
    : QDialog(parent), label_(new QLabel(label_text)), editor_(new QPlainTextEdit(initial_text)) {
    setWindowTitle(title);
    // Tab stops are three widths of that character in the editor's font at construction; a later
    // font change does not move them.
    editor_->setTabStopDistance(3 * QFontMetrics(editor_->font()).horizontalAdvance(QChar(0x2192)));
    editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves focus instead of inserting a tab, so the keyboard can still reach the buttons
    // while Enter stays a line break.
    editor_->setTabChangesFocus(true);
    editor_->installEventFilter(this);
    label_->setBuddy(editor_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Giving the layout this makes it the dialog's layout, and the widgets added below, including
    // the parentless label_ and editor_, are reparented to the dialog, which then owns them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(editor_);
    layout->addWidget(new QLabel(QCoreApplication::translate("utils", "Ctrl+Enter = OK")));
    layout->addWidget(buttons);
    editor_->setFocus();
}

QString MultilineInputDialog::text() const {
    return editor_->toPlainText();
}

std::pair<QString, bool> MultilineInputDialog::getText(QWidget* parent, const QString& title,
                                                       const QString& label_text,
                                                       const QString& initial_text) {
    MultilineInputDialog dialog(parent, title, label_text, initial_text);
    // A cancel or a closed window yields an empty string and false.
    if (dialog.exec() != QDialog::Accepted)
        return {QString(), false};
    return {dialog.text(), true};
}

bool MultilineInputDialog::is_accept_key(const QKeyEvent& event) {
    // Return is the main keyboard key and Enter the keypad one; testFlag only asks whether Control
    // is held, so Ctrl+Shift+Enter accepts as well.
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           event.modifiers().testFlag(Qt::ControlModifier);
}

// The editor takes every Return for itself, so the dialog has to look at its keys first.
bool MultilineInputDialog::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the key, so no line break is added to the text before the dialog
    // closes.
    if (watched == editor_ && event->type() == QEvent::KeyPress &&
        is_accept_key(*static_cast<QKeyEvent*>(event))) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MultilineInputDialog::keyPressEvent(QKeyEvent* event) {
    if (is_accept_key(*event)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace utils
