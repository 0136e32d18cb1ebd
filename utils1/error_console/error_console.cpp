/*
 * Builds the single error-console window and routes reports into it. Texts from ErrorReportHub or
 * this object's own signal_err arrive queued in slotAddErrorMessage, which appends a time-stamped
 * entry and then calls send() on notifier_. The notifier's notify then runs showLoudly to show,
 * raise and activate the window. The buttons clear the text, copy it to the clipboard or hide the
 * window.
 */
#include "utils1/error_console/error_console.h"

#include "ui_error_console.h"
#include "utils1/errors/error_report.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QTextCursor>
#include <QWidget>

namespace utils {

ErrorConsole* ErrorConsole::instance() {
    // Made with new and not deleted here, so queued reports can still arrive late; the object
    // belongs to the first caller's thread, which therefore runs its queued slots.
    static ErrorConsole* console = new ErrorConsole;
    return console;
}

// window_ has no parent and is deleted in the destructor; setupUi must fill the form before the
// connections below reach its buttons.
ErrorConsole::ErrorConsole() : window_(new QWidget), form_(std::make_unique<Ui::Dialog_ErrorConsole>()) {
    form_->setupUi(window_);
    connect(form_->buttonClear, &QPushButton::clicked, this, &ErrorConsole::slotClear);
    connect(form_->buttonClipboard, &QPushButton::clicked, this, &ErrorConsole::slotClipboard);
    connect(form_->buttonOk, &QPushButton::clicked, this, &ErrorConsole::slotHide);
    connect(&notifier_, &CompressedQSignal::notify, this, &ErrorConsole::showLoudly);
    // Queued, so that a report from any thread is appended on the interface thread.
    connect(this, &ErrorConsole::signal_err, this, &ErrorConsole::slotAddErrorMessage, Qt::QueuedConnection);
    connect(ErrorReportHub::instance(), &ErrorReportHub::signal_err, this, &ErrorConsole::slotAddErrorMessage,
            Qt::QueuedConnection);
}

ErrorConsole::~ErrorConsole() {
    delete window_;
}

QString ErrorConsole::text() const {
    return form_->plainTextEdit->toPlainText();
}

void ErrorConsole::show() {
    window_->show();
}

void ErrorConsole::slotClear() {
    form_->plainTextEdit->clear();
}

void ErrorConsole::slotClipboard() {
    QGuiApplication::clipboard()->setText(form_->plainTextEdit->toPlainText());
}

void ErrorConsole::slotHide() {
    saved_cursor_position_ = form_->plainTextEdit->textCursor().position();
    window_->hide();
}

void ErrorConsole::showLoudly() {
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void ErrorConsole::slotAddErrorMessage(const QString& text) {
    // The English locale keeps month names and am/pm the same whatever the system language, giving
    // for example "05 Mar 3:07:09 pm".
    const QString stamp =
        QLocale(QLocale::English).toString(QDateTime::currentDateTime(), QStringLiteral("dd MMM h:mm:ss ap"));
    form_->plainTextEdit->appendPlainText(stamp + QLatin1Char('\n') + text + QLatin1Char('\n'));
    form_->plainTextEdit->appendPlainText(QStringLiteral("------------------------------------\n"));
    notifier_.send();
}

} // namespace utils
