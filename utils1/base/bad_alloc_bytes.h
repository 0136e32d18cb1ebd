#pragma once

#include <cstdint>
#include <new>

namespace utils {

// Carries the size of the failed request, so that the user sees how much memory was asked for
// (a huge figure usually means a configuration with too large buffers, not a machine short of memory).
class bad_alloc_bytes : public std::bad_alloc {
public:
    explicit bad_alloc_bytes(std::uint64_t bytes) noexcept : bytes_(bytes) {}
    std::uint64_t bytes() const noexcept { return bytes_; }
    const char* what() const noexcept override { return "bad allocation"; }

private:
    std::uint64_t bytes_;
};

} // namespace utils
