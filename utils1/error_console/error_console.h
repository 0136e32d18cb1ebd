#pragma once

#include "utils1/compressed_qsignal/compressed_qsignal.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace Ui {
class Dialog_ErrorConsole;
}

namespace utils {

// The window that collects error messages from any thread and comes forward when one arrives.
// One per process, created on first use on the interface thread.
class ErrorConsole : public QObject {
    Q_OBJECT

public:
    static ErrorConsole* instance();
    ~ErrorConsole() override;

    QWidget* window() const { return window_; }
    QString text() const;
    // Its notify() brings the window forward once per burst of reports.
    const CompressedQSignal& notifier() const { return notifier_; }

signals:
    void signal_err(const QString& text);

public slots:
    void show();
    void slotClear();
    void slotClipboard();
    void slotHide();
    void showLoudly();
    void slotAddErrorMessage(const QString& text);

private:
    ErrorConsole();

    QWidget* window_;
    std::unique_ptr<Ui::Dialog_ErrorConsole> form_;
    int saved_cursor_position_ = 0;
    CompressedQSignal notifier_;
};

} // namespace utils
