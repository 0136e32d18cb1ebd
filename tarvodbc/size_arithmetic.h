#pragma once

#include <sql.h>

#include <cstdint>

namespace tarvodbc {

// Every number a driver reports that the layer turns into a size or a count goes through these, so
// that a lying driver gets an error instead of a size that wrapped around to something small.

// Throws LibraryBug "Multiply integer overflow" when the product does not fit.
std::uint64_t checked_multiply(std::uint64_t a, std::uint64_t b);

// Throws the numeric positive-overflow error when the sum does not fit.
std::uint64_t checked_add(std::uint64_t a, std::uint64_t b);

// Bytes of storage for count elements plus the guard element.
std::uint64_t guarded_storage_bytes(std::uint64_t count, std::uint64_t element_size);

// A size that is handed back to the driver as an SQLLEN buffer length; numeric positive overflow when it
// does not fit.
SQLLEN as_buffer_length(std::uint64_t bytes);

// The capacity a text buffer needs for a reported length (already known not to be negative): room for
// the terminator.
std::int64_t capacity_for_length(SQLLEN length);

} // namespace tarvodbc
