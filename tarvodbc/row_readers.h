/*
 * Inline readers take one row's value out of a column-wise bound block: values holds the whole
 * block, and indicators is the matching SQLLEN array, both indexed by row. Each reader checks the
 * indicator in the same order: NULL, then SQL_NO_TOTAL where it applies, other negatives, then
 * size or truncation. Failures throw through the helpers in detail. The views returned point into
 * values, so they last only as long as that block's contents.
 */
#pragma once

#include "tarvodbc/column_description.h"
#include "tarvodbc/odbc_errors.h"

#include <sql.h>
#include <sqlext.h>

#include <boost/format.hpp>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvodbc {

// Reading one row's value out of a bound block. Every visitor goes through these, so NULLs,
// impossible indicators, truncation and bad BIT values are caught the same way everywhere.
// An empty optional is NULL.

namespace detail {
[[noreturn]] void throw_negative_indicator(const char* kind, SQLLEN indicator, const ColumnDescription& d);
[[noreturn]] void throw_size_mismatch(const ColumnDescription& d);
[[noreturn]] void throw_bad_bit(const ColumnDescription& d);
[[noreturn]] void throw_no_total(const ColumnDescription& d);
[[noreturn]] void throw_string_truncated(std::size_t buffer, SQLLEN wanted, const ColumnDescription& d);
[[noreturn]] void throw_odd_wide_length(SQLLEN indicator, const ColumnDescription& d);
[[noreturn]] void throw_binary_truncated(std::size_t buffer, SQLLEN wanted, const ColumnDescription& d);
} // namespace detail

template <typename T>
inline std::optional<T> read_fixed(const ColumnDescription& d, const T* values, const SQLLEN* indicators,
                                   std::size_t row) {
    // The indicator is tested for SQL_NULL_DATA before any other negative value, since that
    // constant is itself negative.
    const SQLLEN n = indicators[row];
    if (n == SQL_NULL_DATA)
        return std::nullopt;
    if (n < 0)
        detail::throw_negative_indicator("(T)", n, d);
    // A fixed-size value must report exactly sizeof(T) bytes; a 4-byte SQLINTEGER column reporting
    // 8 throws.
    if (n != static_cast<SQLLEN>(sizeof(T)))
        detail::throw_size_mismatch(d);
    return values[row];
}

inline std::optional<bool> read_bit(const ColumnDescription& d, const unsigned char* values,
                                    const SQLLEN* indicators, std::size_t row) {
    const SQLLEN n = indicators[row];
    if (n == SQL_NULL_DATA)
        return std::nullopt;
    if (n < 0)
        detail::throw_negative_indicator("(bit)", n, d);
    if (n != 1)
        detail::throw_size_mismatch(d);
    // Any byte other than 0 or 1 throws rather than being read as true.
    if (values[row] > 1)
        detail::throw_bad_bit(d);
    return values[row] == 1;
}

inline std::optional<std::string_view> read_text(const ColumnDescription& d, const unsigned char* values,
                                                 std::size_t chars_per_value, const SQLLEN* indicators,
                                                 std::size_t row) {
    const SQLLEN n = indicators[row];
    if (n == SQL_NULL_DATA)
        return std::nullopt;
    if (n == SQL_NO_TOTAL)
        detail::throw_no_total(d);
    if (n < 0)
        detail::throw_negative_indicator("(str)", n, d);
    // chars_per_value includes room for the terminator, and n is the byte length without it. With
    // chars_per_value 11 a row holds at most 10 bytes, so n = 11 is reported as truncation with
    // buffer = 10.
    if (static_cast<std::size_t>(n) >= chars_per_value)
        detail::throw_string_truncated(chars_per_value - 1, n, d);
    // Row r's text starts at byte chars_per_value * r; the view has length n and excludes the
    // terminator.
    return std::string_view(reinterpret_cast<const char*>(values + chars_per_value * row),
                            static_cast<std::size_t>(n));
}

inline std::optional<std::u16string_view> read_wtext(const ColumnDescription& d, const char16_t* values,
                                                     std::size_t chars_per_value, const SQLLEN* indicators,
                                                     std::size_t row) {
    const SQLLEN n = indicators[row];
    if (n == SQL_NULL_DATA)
        return std::nullopt;
    if (n == SQL_NO_TOTAL)
        detail::throw_no_total(d);
    if (n < 0)
        detail::throw_negative_indicator("(str)", n, d);
    // The wide indicator counts bytes, so an odd count cannot be a whole number of UTF-16 units.
    if (n % 2 != 0)
        detail::throw_odd_wide_length(n, d);
    // For example n = 10 gives 5 units, which needs chars_per_value of at least 6.
    const SQLLEN length = n / 2;
    if (static_cast<std::size_t>(length) >= chars_per_value)
        detail::throw_string_truncated(chars_per_value - 1, length, d);
    return std::u16string_view(values + chars_per_value * row, static_cast<std::size_t>(length));
}

inline std::optional<std::span<const unsigned char>> read_binary(const ColumnDescription& d,
                                                                 const unsigned char* values,
                                                                 std::size_t bytes_per_value,
                                                                 const SQLLEN* indicators, std::size_t row) {
    const SQLLEN n = indicators[row];
    if (n == SQL_NULL_DATA)
        return std::nullopt;
    if (n == SQL_NO_TOTAL)
        detail::throw_no_total(d);
    if (n < 0)
        detail::throw_negative_indicator("(bin)", n, d);
    // Binary data has no terminator, so n may equal bytes_per_value; only a larger n means the
    // value was cut off.
    if (static_cast<std::size_t>(n) > bytes_per_value)
        detail::throw_binary_truncated(bytes_per_value, n, d);
    return std::span<const unsigned char>(values + bytes_per_value * row, static_cast<std::size_t>(n));
}

} // namespace tarvodbc
