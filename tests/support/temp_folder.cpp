/*
 * Holds a uniquely named folder under the system temporary directory for the object's lifetime,
 * and removes it with all its contents on destruction.
 */
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kavel-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, hence the writable buffer.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("Could not create a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ignored);
}
