#pragma once

#include <QObject>
#include <QString>

namespace utils {

// Where report_error sends its texts. The error console listens with a queued connection, so a
// report from any thread is shown on the interface thread. Without a listener (the command-line
// runner) reports go to the standard error stream.
class ErrorReportHub : public QObject {
    Q_OBJECT

public:
    static ErrorReportHub* instance();
    bool has_listener() const;

signals:
    void signal_err(const QString& text);
};

void report_error(const QString& text);

} // namespace utils
