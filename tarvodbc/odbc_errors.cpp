#include "tarvodbc/odbc_errors.h"

#include <cstdint>

namespace tarvodbc {

std::string DriverError::message() const {
    // The return code is a SQLRETURN: print it as the signed 16-bit value the driver gave.
    std::string text = kind_ + " (return code " + std::to_string(static_cast<std::int16_t>(return_code_)) +
                       ") " + std::to_string(diagnostics_.records.size()) +
                       " Driver diagnostic messages while running " + diagnostics_.context + "\n";
    for (std::size_t i = 0; i < diagnostics_.records.size(); ++i) {
        const DiagnosticRecord& record = diagnostics_.records[i];
        text += "   #" + std::to_string(i) + ": " + record.state + ":" + std::to_string(record.native_error) +
                ":" + record.message + "\n";
    }
    return text;
}

} // namespace tarvodbc
