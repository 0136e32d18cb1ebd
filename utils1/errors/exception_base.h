#pragma once

#include <QString>

#include <boost/exception/errinfo_file_name.hpp>
#include <boost/exception/exception.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

#include <exception>
#include <ostream>
#include <stdexcept>

namespace utils {

// The translated, fully formatted text that the user sees for a failure.
struct UserError {
    QString text;
};

// Lets boost's diagnostic text show the user text as well.
inline std::ostream& operator<<(std::ostream& out, const UserError& error) {
    return out << error.text.toStdString();
}

struct tag_error_user_text;
using errinfo_user_text = boost::error_info<tag_error_user_text, UserError>;

// Root of the user-facing failures that the program raises itself.
class exception_base : public virtual std::exception, public virtual boost::exception {
public:
    const char* what() const noexcept override { return "utils::exception_base"; }
};

class parse_date_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown inside a running export when the user cancels it.
class cancelled_error {};

} // namespace utils

// Throws an exception of the given type carrying the user text and the source location.
#define UTILS_THROW_USER_ERROR(ExceptionType, text)                                                          \
    BOOST_THROW_EXCEPTION(ExceptionType() << ::utils::errinfo_user_text(::utils::UserError{text}))
