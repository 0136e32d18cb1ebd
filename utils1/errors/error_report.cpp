#include "utils1/errors/error_report.h"

#include <QMetaMethod>

#include <iostream>

namespace utils {

ErrorReportHub* ErrorReportHub::instance() {
    // Never destroyed: worker threads may still report while the process ends.
    static ErrorReportHub* hub = new ErrorReportHub;
    return hub;
}

bool ErrorReportHub::has_listener() const {
    return isSignalConnected(QMetaMethod::fromSignal(&ErrorReportHub::signal_err));
}

// Standard error always gets the text too: it is the log of a program started by the desktop
// session or a service manager, read long after the console window was closed.
void report_error(const QString& text) {
    ErrorReportHub* hub = ErrorReportHub::instance();
    if (hub->has_listener())
        emit hub->signal_err(text);
    std::cerr << text.toStdString() << std::endl;
}

} // namespace utils
