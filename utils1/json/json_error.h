#pragma once

#include "utils1/errors/exception_base.h"

namespace utils::json {

// A failure of the JSON document model or the settings store.
class json_error : public exception_base {
public:
    const char* what() const noexcept override { return "utils::json::json_error"; }
};

} // namespace utils::json
