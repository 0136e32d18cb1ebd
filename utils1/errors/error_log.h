#pragma once

#include <QString>

namespace utils {

// Appends one time-stamped line to the error log in the working directory ("Settings/error.log"
// when a "Settings" entry exists there, else "kavel_error.log") and echoes it to standard error.
// Never throws: a failure to log is written to standard error only.
void append_error_log(const QString& text);

} // namespace utils
