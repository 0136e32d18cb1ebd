#pragma once

#include "tarvodbc/odbc_errors.h"

#include <exception>
#include <iostream>
#include <string>

namespace tarvodbc {

// Writes one line about a failed clean-up step; never throws, as it runs inside destructors.
inline void report_cleanup_failure(const char* prefix, const std::string& text) noexcept {
    try {
        std::cerr << prefix << text << std::endl;
    } catch (...) {
    }
}

// Runs one step of a clean-up that must not throw. Anything the step throws is reported after the
// step's prefix and clean-up goes on: reading a driver's diagnostics can fail in ways that are not
// TarvOdbcErrors (an allocation, a length that does not fit), and none of them may reach terminate.
template <typename Step> void cleanup_step(const char* prefix, Step&& step) noexcept {
    try {
        step();
    } catch (const TarvOdbcError& error) {
        try {
            report_cleanup_failure(prefix, error.message());
        } catch (...) {
            report_cleanup_failure(prefix, "(message could not be formatted)");
        }
    } catch (const std::exception& error) {
        report_cleanup_failure(prefix, error.what());
    } catch (...) {
        report_cleanup_failure(prefix, "unknown exception");
    }
}

} // namespace tarvodbc
