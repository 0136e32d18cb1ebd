#pragma once

#include <QString>

namespace utils {

// The per-user folder that crash reports go to, created on the way with its parents.
QString crash_reports_folder();

// The crash handler program beside the running program.
QString crash_handler_program();

// Starts the crash handler for this process. False when it could not be started: the caller
// warns in its own way and goes on without crash reports.
bool start_crash_reporting();

// What the user is asked to pass on when the handler does not start.
inline constexpr const char* crash_reporting_failed_text = "Please report to BRENN: Crashpad did not init";

} // namespace utils
