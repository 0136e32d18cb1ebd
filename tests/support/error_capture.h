#pragma once

#include <exception>
#include <string>
#include <type_traits>

// The text of the Error the action throws: what() for standard exceptions, message() for the ODBC
// layer's; "(not thrown)" when it returns normally.
template <typename Error, typename Action> std::string error_text(Action action) {
    try {
        action();
    } catch (const Error& error) {
        if constexpr (std::is_base_of_v<std::exception, Error>)
            return error.what();
        else
            return error.message();
    }
    return "(not thrown)";
}
