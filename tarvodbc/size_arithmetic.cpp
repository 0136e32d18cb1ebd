/*
 * Checked unsigned 64-bit addition and multiplication, built on the compiler overflow builtins,
 * and the conversions of sizes to and from SQLLEN, which throw Boost numeric overflow errors
 * instead of wrapping.
 */
#include "tarvodbc/size_arithmetic.h"

#include "tarvodbc/odbc_errors.h"

#include <boost/numeric/conversion/cast.hpp>

namespace tarvodbc {

std::uint64_t checked_multiply(std::uint64_t a, std::uint64_t b) {
    // Exact, unlike a check in double precision, which misjudges products within rounding of 2^64.
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        throw LibraryBug("Multiply integer overflow");
    return product;
}

std::uint64_t checked_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw boost::numeric::positive_overflow();
    return sum;
}

std::uint64_t guarded_storage_bytes(std::uint64_t count, std::uint64_t element_size) {
    // The add is checked before the multiply: count 9 with element size 10 gives 100 bytes, while
    // a count of 2^64 - 1 throws before any multiply.
    return checked_multiply(checked_add(count, 1), element_size);
}

SQLLEN as_buffer_length(std::uint64_t bytes) {
    return boost::numeric_cast<SQLLEN>(bytes);
}

std::int64_t capacity_for_length(SQLLEN length) {
    return boost::numeric_cast<std::int64_t>(checked_add(boost::numeric_cast<std::uint64_t>(length), 1));
}

} // namespace tarvodbc
