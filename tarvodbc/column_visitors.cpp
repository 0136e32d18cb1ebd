/*
 * Implements the column visitors: a base that rejects every type with a format error, two block
 * copiers that turn a fetched block into SQLLEN numbers or UTF-8 strings, and a CSV writer that
 * renders one row's value of one column. Each visit method reads its values through the row
 * readers, which return an empty optional for a NULL value, and then converts them. The copiers
 * loop over count_ rows, while the CSV writer touches only row_. CSV output goes straight into the
 * stream buffer through put, with text staged and quoted in the caller's scratch string.
 */
#include "tarvodbc/column_visitors.h"

#include "tarvodbc/format_double.h"
#include "tarvodbc/odbc_errors.h"
#include "tarvodbc/row_readers.h"

#include <boost/format.hpp>
#include <boost/numeric/conversion/cast.hpp>
#include <utf8cpp/utf8.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace tarvodbc {

namespace {

// Every rejecting override goes through this function, so the message always carries the name of
// the column that failed, for example "Format conversion not supported, column price".
[[noreturn]] void not_supported(const ColumnDescription& d) {
    throw LibraryError_FormatVisit(
        (boost::format("Format conversion not supported, column %1%") % d.name).str());
}

// Stops at a NUL unit, as the driver's terminator may fall inside the indicated length.
void append_utf8(std::string& out, std::u16string_view units) {
    // Example: the units a, b, NUL, NUL with an indicated length of four convert as "ab". utfcpp's
    // checked conversion throws on an unpaired surrogate, so a malformed value ends the copy with
    // an exception rather than writing replacement text.
    const std::size_t end = units.find(u'\0');
    if (end != std::u16string_view::npos)
        units = units.substr(0, end);
    utf8::utf16to8(units.begin(), units.end(), std::back_inserter(out));
}

} // namespace

// clang-format off
void ColumnVisitor_NothingSupported::visit_numeric(const ColumnDescription& d, const SQL_NUMERIC_STRUCT*, const SQLLEN*) { not_supported(d); }
// None of these reads v or ind: the throw happens before any value is touched, so the failure is
// the same whether the block is empty or full.
void ColumnVisitor_NothingSupported::visit_date(const ColumnDescription& d, const DATE_STRUCT*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_time(const ColumnDescription& d, const TIME_STRUCT*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_timestamp(const ColumnDescription& d, const TIMESTAMP_STRUCT*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_uint8(const ColumnDescription& d, const unsigned char*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_int8(const ColumnDescription& d, const signed char*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_uint16(const ColumnDescription& d, const unsigned short*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_int16(const ColumnDescription& d, const short*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_uint32(const ColumnDescription& d, const std::uint32_t*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_int32(const ColumnDescription& d, const std::int32_t*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_uint64(const ColumnDescription& d, const std::uint64_t*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_int64(const ColumnDescription& d, const std::int64_t*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_double(const ColumnDescription& d, const double*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_float(const ColumnDescription& d, const float*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_bit(const ColumnDescription& d, const unsigned char*, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_wtext(const ColumnDescription& d, const char16_t*, std::size_t, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_text(const ColumnDescription& d, const unsigned char*, std::size_t, const SQLLEN*) { not_supported(d); }
void ColumnVisitor_NothingSupported::visit_binary(const ColumnDescription& d, const unsigned char*, std::size_t, const SQLLEN*) { not_supported(d); }
// clang-format on

template <typename T>
void ColumnVisitor_CopySQLLEN::copy(const ColumnDescription& d, const T* v, const SQLLEN* ind) {
    // Converts each of the count_ rows of the block, and output_ must hold at least count_
    // entries; a throw midway leaves earlier entries written and later ones as they were.
    for (std::size_t i = 0; i < count_; ++i) {
        const std::optional<T> value = read_fixed(d, v, ind, i);
        if (!value) {
            // An empty optional marks a NULL row, written as -1.
            output_[i] = -1;
        } else if constexpr (std::is_floating_point_v<T>) {
            // Truncation toward zero; numeric_cast refuses what does not fit.
            output_[i] = boost::numeric_cast<SQLLEN>(std::trunc(static_cast<double>(*value)));
        } else {
            // For integer types, only a value outside SQLLEN's range throws, such as an unsigned
            // 64-bit value above the signed maximum; for floats, 2.9 becomes 2 and -2.9 becomes -2
            // before the range check.
            output_[i] = boost::numeric_cast<SQLLEN>(*value);
        }
    }
}

// clang-format off
void ColumnVisitor_CopySQLLEN::visit_uint8(const ColumnDescription& d, const unsigned char* v, const SQLLEN* ind) { copy(d, v, ind); }
// Every numeric type funnels into copy, while date, time, bit, text, binary and NUMERIC columns
// still throw from the base.
void ColumnVisitor_CopySQLLEN::visit_int8(const ColumnDescription& d, const signed char* v, const SQLLEN* ind) { copy(d, v, ind); }
void ColumnVisitor_CopySQLLEN::visit_uint16(const ColumnDescription& d, const unsigned short* v, const SQLLEN* ind) { copy(d, v, ind); }
void ColumnVisitor_CopySQLLEN::visit_int16(const ColumnDescription& d, const short* v, const SQLLEN* ind) { copy(d, v, ind); }
void ColumnVisitor_CopySQLLEN::visit_uint32(const ColumnDescription& d, const std::uint32_t* v, const SQLLEN* ind) { copy(d, v, ind); }
void ColumnVisitor_CopySQLLEN::visit_int32(const ColumnDescription& d, const std::int32_t* v, const SQLLEN* ind) { copy(d, v, ind); }
void ColumnVisitor_CopySQLLEN::visit_uint64(const ColumnDescription& d, const std::uint64_t* v, const SQLLEN* ind) { copy(d, v, ind); }
void ColumnVisitor_CopySQLLEN::visit_int64(const ColumnDescription& d, const std::int64_t* v, const SQLLEN* ind) { copy(d, v, ind); }
void ColumnVisitor_CopySQLLEN::visit_double(const ColumnDescription& d, const double* v, const SQLLEN* ind) { copy(d, v, ind); }
void ColumnVisitor_CopySQLLEN::visit_float(const ColumnDescription& d, const float* v, const SQLLEN* ind) { copy(d, v, ind); }
// clang-format on

void ColumnVisitor_CopyStrings::visit_text(const ColumnDescription& d, const unsigned char* v,
                                           std::size_t chars, const SQLLEN* ind) {
    // Clearing first means a NULL row ends up as an empty string rather than keeping whatever the
    // string held before this call.
    for (std::size_t i = 0; i < count_; ++i) {
        output_[i].clear();
        if (const auto value = read_text(d, v, chars, ind, i))
            output_[i].assign(value->data(), value->size());
    }
}

// The same loop for UTF-16 columns; append_utf8 appends, which is why each string is cleared
// first, and it stops at an embedded NUL unit.
void ColumnVisitor_CopyStrings::visit_wtext(const ColumnDescription& d, const char16_t* v, std::size_t chars,
                                            const SQLLEN* ind) {
    for (std::size_t i = 0; i < count_; ++i) {
        output_[i].clear();
        if (const auto value = read_wtext(d, v, chars, ind, i))
            append_utf8(output_[i], *value);
    }
}

// Empty input appends nothing, so an empty string and a NULL both appear as an empty field.
// Example: say "hi" contains a quote and becomes "say ""hi""", while a value with a leading blank
// is wrapped in quotes, and abc is copied unchanged.
void append_csv_field(std::string& out, std::string_view value) {
    if (value.empty())
        return;
    const char first = value.front();
    const char last = value.back();
    const bool needs_quotes = first == ' ' || first == '\t' || first == '"' || last == ' ' || last == '\t' ||
                              value.find_first_of(",\n\"") != std::string_view::npos;
    if (!needs_quotes) {
        out.append(value);
        return;
    }
    out.push_back('"');
    for (const char c : value) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

// Straight into the stream's buffer: the stream's own write costs as much per value as the copy.
void ColumnVisitor_DumpToCSV_UTF8::put(const char* data, std::size_t length) {
    // sputn bypasses the stream's sentry, so a short write would otherwise go unnoticed; setting
    // badbit makes it visible to the caller's checks and throws if the stream's exception mask
    // includes badbit.
    if (stream_.rdbuf()->sputn(data, static_cast<std::streamsize>(length)) !=
        static_cast<std::streamsize>(length))
        stream_.setstate(std::ios::badbit);
}

void ColumnVisitor_DumpToCSV_UTF8::write_quoted_scratch() {
    // The scratch holds the raw value at its start; the quoted form goes after it and is written.
    const std::size_t raw = scratch_.size();
    // Room for the worst case up front, so that the view of the raw value stays valid while appending.
    scratch_.reserve(raw * 3 + 2);
    // Each raw character yields at most two, plus two enclosing quotes: four raw characters need
    // at most 4 + 10 = 14 bytes, which is within the 3 * raw + 2 reserved, so no reallocation can
    // move the bytes the view points at.
    append_csv_field(scratch_, std::string_view(scratch_).substr(0, raw));
    // Only the quoted tail is written; the raw prefix stays in scratch_ until the next text value
    // replaces it.
    put(scratch_.data() + raw, scratch_.size() - raw);
}

template <typename T>
void ColumnVisitor_DumpToCSV_UTF8::write_integer(const ColumnDescription& d, const T* v, const SQLLEN* ind) {
    // A NULL row writes nothing, leaving an empty field between the caller's separators.
    const std::optional<T> value = read_fixed(d, v, ind, row_);
    if (!value)
        return;
    using Wide = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
    // The longest 64-bit decimal text is 20 characters, so 24 bytes leave to_chars no room to
    // fail.
    char text[24];
    // Widening means one conversion for each signedness covers every width, from one byte up to
    // eight.
    const auto result = std::to_chars(std::begin(text), std::end(text), static_cast<Wide>(*value));
    put(text, static_cast<std::size_t>(result.ptr - text));
}

// Float values arrive here widened to double, so both types print with the same precision_.
void ColumnVisitor_DumpToCSV_UTF8::write_double(double value) {
    // Left on the stream for whatever is written next with the stream's own insertion: the event file
    // writes its tensor numbers at the precision of the last value.
    stream_.precision(precision_);
    // Same text as the stream's general notation at this precision, without the stream's overhead.
    char text[64];
    put(text,
        static_cast<std::size_t>(format_general(std::begin(text), std::end(text), value, precision_) - text));
}

void ColumnVisitor_DumpToCSV_UTF8::visit_numeric(const ColumnDescription& d, const SQL_NUMERIC_STRUCT*,
                                                 const SQLLEN*) {
    // NUMERIC is refused with std::logic_error naming the column, not with
    // LibraryError_FormatVisit like the base class.
    throw std::logic_error((boost::format("Does not support NUMERIC, column %1%") % d.name).str());
}

namespace {

// Zero-padded to width; a wider value keeps all its digits, as a padded stream field would.
char* put_padded(char* out, long value, int width) {
    // Fast path for the two-digit fields (month, day, hour, minute, second): 7 becomes "07".
    if (width == 2 && value >= 0 && value < 100) {
        out[0] = static_cast<char>('0' + value / 10);
        out[1] = static_cast<char>('0' + value % 10);
        return out + 2;
    }
    // General path: 987 at width 4 gives "0987", while 12345 keeps all five digits, and 24 bytes
    // hold any long's text.
    char digits[24];
    const int length = static_cast<int>(std::to_chars(digits, digits + sizeof(digits), value).ptr - digits);
    for (int i = length; i < width; ++i)
        *out++ = '0';
    std::memcpy(out, digits, static_cast<std::size_t>(length));
    return out + length;
}

// Writes the year padded to four, then month and day padded to two, separated by hyphens, and
// returns the end; no terminator is written, because callers pass the length to put.
char* put_date(char* out, long year, long month, long day) {
    out = put_padded(out, year, 4);
    *out++ = '-';
    out = put_padded(out, month, 2);
    *out++ = '-';
    return put_padded(out, day, 2);
}

// Writes hour, minute and second padded to two and separated by colons, in the same way as
// put_date.
char* put_time(char* out, long hour, long minute, long second) {
    out = put_padded(out, hour, 2);
    *out++ = ':';
    out = put_padded(out, minute, 2);
    *out++ = ':';
    return put_padded(out, second, 2);
}

} // namespace

// A NULL row writes nothing; otherwise the value is the date part only, with no quoting, since its
// characters never need it.
void ColumnVisitor_DumpToCSV_UTF8::visit_date(const ColumnDescription& d, const DATE_STRUCT* v,
                                              const SQLLEN* ind) {
    const auto value = read_fixed(d, v, ind, row_);
    if (!value)
        return;
    char text[64];
    put(text, static_cast<std::size_t>(put_date(text, value->year, value->month, value->day) - text));
}

// Same as visit_date for the hour, minute and second fields.
void ColumnVisitor_DumpToCSV_UTF8::visit_time(const ColumnDescription& d, const TIME_STRUCT* v,
                                              const SQLLEN* ind) {
    const auto value = read_fixed(d, v, ind, row_);
    if (!value)
        return;
    char text[64];
    put(text, static_cast<std::size_t>(put_time(text, value->hour, value->minute, value->second) - text));
}

void ColumnVisitor_DumpToCSV_UTF8::visit_timestamp(const ColumnDescription& d, const TIMESTAMP_STRUCT* v,
                                                   const SQLLEN* ind) {
    const auto value = read_fixed(d, v, ind, row_);
    if (!value)
        return;
    // The date, a blank, the time, a dot and three fraction digits fit easily in 128 bytes.
    char text[128];
    char* out = put_date(text, value->year, value->month, value->day);
    *out++ = ' ';
    out = put_time(out, value->hour, value->minute, value->second);
    *out++ = '.';
    // ODBC counts fraction in billionths of a second, so dividing by 1000000 keeps milliseconds:
    // 45000000 becomes "045" and 999999999 becomes "999", with finer digits dropped rather than
    // rounded.
    out = put_padded(out, value->fraction / 1000000u, 3);
    put(text, static_cast<std::size_t>(out - text));
}

// clang-format off
void ColumnVisitor_DumpToCSV_UTF8::visit_uint8(const ColumnDescription& d, const unsigned char* v, const SQLLEN* ind) { write_integer(d, v, ind); }
void ColumnVisitor_DumpToCSV_UTF8::visit_int8(const ColumnDescription& d, const signed char* v, const SQLLEN* ind) { write_integer(d, v, ind); }
void ColumnVisitor_DumpToCSV_UTF8::visit_uint16(const ColumnDescription& d, const unsigned short* v, const SQLLEN* ind) { write_integer(d, v, ind); }
void ColumnVisitor_DumpToCSV_UTF8::visit_int16(const ColumnDescription& d, const short* v, const SQLLEN* ind) { write_integer(d, v, ind); }
void ColumnVisitor_DumpToCSV_UTF8::visit_uint32(const ColumnDescription& d, const std::uint32_t* v, const SQLLEN* ind) { write_integer(d, v, ind); }
void ColumnVisitor_DumpToCSV_UTF8::visit_int32(const ColumnDescription& d, const std::int32_t* v, const SQLLEN* ind) { write_integer(d, v, ind); }
void ColumnVisitor_DumpToCSV_UTF8::visit_uint64(const ColumnDescription& d, const std::uint64_t* v, const SQLLEN* ind) { write_integer(d, v, ind); }
void ColumnVisitor_DumpToCSV_UTF8::visit_int64(const ColumnDescription& d, const std::int64_t* v, const SQLLEN* ind) { write_integer(d, v, ind); }
// clang-format on

void ColumnVisitor_DumpToCSV_UTF8::visit_double(const ColumnDescription& d, const double* v,
                                                const SQLLEN* ind) {
    // Nothing is written for NULL; otherwise the value goes out at precision_ significant digits
    // through write_double.
    if (const auto value = read_fixed(d, v, ind, row_))
        write_double(*value);
}

void ColumnVisitor_DumpToCSV_UTF8::visit_float(const ColumnDescription& d, const float* v,
                                               const SQLLEN* ind) {
    // The float is widened exactly to double first, so its text can show digits of the widened
    // binary value: 0.1f at precision 17 prints 0.10000000149011612.
    if (const auto value = read_fixed(d, v, ind, row_))
        write_double(static_cast<double>(*value));
}

void ColumnVisitor_DumpToCSV_UTF8::visit_bit(const ColumnDescription& d, const unsigned char* v,
                                             const SQLLEN* ind) {
    // Booleans are written as the words true and false, unquoted.
    if (const auto value = read_bit(d, v, ind, row_))
        *value ? put("true", 4) : put("false", 5);
}

void ColumnVisitor_DumpToCSV_UTF8::visit_text(const ColumnDescription& d, const unsigned char* v,
                                              std::size_t chars, const SQLLEN* ind) {
    const auto value = read_text(d, v, chars, ind, row_);
    if (!value)
        return;
    std::string_view text = *value;
    // The text is cut at its first NUL, since the driver's terminator may lie inside the indicated
    // length, and then staged in scratch_ so that write_quoted_scratch can quote it in place.
    const std::size_t end = text.find('\0');
    if (end != std::string_view::npos)
        text = text.substr(0, end);
    scratch_.assign(text);
    write_quoted_scratch();
}

void ColumnVisitor_DumpToCSV_UTF8::visit_wtext(const ColumnDescription& d, const char16_t* v,
                                               std::size_t chars, const SQLLEN* ind) {
    const auto value = read_wtext(d, v, chars, ind, row_);
    if (!value)
        return;
    // append_utf8 appends, so the scratch is emptied first; the converted text then goes through
    // the same quoting as narrow text.
    scratch_.clear();
    append_utf8(scratch_, *value);
    write_quoted_scratch();
}

void ColumnVisitor_DumpToCSV_UTF8::visit_binary(const ColumnDescription& d, const unsigned char* v,
                                                std::size_t bytes, const SQLLEN* ind) {
    if (const auto value = read_binary(d, v, bytes, ind, row_)) {
        // Only the size of a binary value is written, never its bytes, so 16 bytes give "Binary
        // Blob (16 bytes), ". Here text + 13 is just past the 13-character prefix, and the 27
        // bytes up to text + 40 take any size's digits.
        char text[64] = "Binary Blob (";
        char* end = std::to_chars(text + 13, text + 40, value->size()).ptr;
        std::memcpy(end, " bytes), ", 9);
        // The result ends at most 9 bytes past text + 40, inside the 64-byte buffer, and put needs
        // no terminator.
        put(text, static_cast<std::size_t>(end + 9 - text));
    }
}

} // namespace tarvodbc
