#pragma once

#include <QObject>
#include <QString>

namespace utils {

// Where report_error sends its texts. The error console listens with a queued connection, so a
// report from any thread is shown on the interface thread. Every report also goes to the standard
// error stream, the only place the command-line runner has.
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
