#pragma once

#include <QString>

#include <boost/exception/exception.hpp>

#include <exception>

namespace utils {

// The user text attached to the exception (with its file name, if any), or else boost's
// diagnostic information.
QString user_text(const boost::exception& error);

// The text of a standard exception, worded for the user.
QString error_text(const std::exception& error);

// Newlines in front of each detail: message boxes put two, the export run's status one.
enum class ErrorDetailForm { MessageBox, ExportRun };

// Words an exception with the fixed handler chain that every reporting site uses.
QString error_detail(std::exception_ptr error, ErrorDetailForm form);

} // namespace utils
