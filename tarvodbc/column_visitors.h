/*
 * Declares the concrete visitors over bound column arrays. ColumnVisitor_NothingSupported makes
 * every type an error, so the two block copiers override only the types they accept: numbers go
 * into caller-owned SQLLEN arrays and text into caller-owned strings. ColumnVisitor_DumpToCSV_UTF8
 * handles every type for a single row index, writes into a caller's stream and borrows a caller's
 * scratch string. It holds references, so the stream and scratch must outlive it. append_csv_field
 * is the quoting rule it applies to text.
 */
#pragma once

#include "tarvodbc/column_visitor.h"

#include <ostream>
#include <string>

namespace tarvodbc {

// Rejects every type; visitors that support only some types override those.
class ColumnVisitor_NothingSupported : public ColumnVisitor {
public:
    // Each override throws LibraryError_FormatVisit naming the column, without reading the arrays.
    void visit_numeric(const ColumnDescription& d, const SQL_NUMERIC_STRUCT*, const SQLLEN*) override;
    void visit_date(const ColumnDescription& d, const DATE_STRUCT*, const SQLLEN*) override;
    void visit_time(const ColumnDescription& d, const TIME_STRUCT*, const SQLLEN*) override;
    void visit_timestamp(const ColumnDescription& d, const TIMESTAMP_STRUCT*, const SQLLEN*) override;
    void visit_uint8(const ColumnDescription& d, const unsigned char*, const SQLLEN*) override;
    void visit_int8(const ColumnDescription& d, const signed char*, const SQLLEN*) override;
    void visit_uint16(const ColumnDescription& d, const unsigned short*, const SQLLEN*) override;
    void visit_int16(const ColumnDescription& d, const short*, const SQLLEN*) override;
    void visit_uint32(const ColumnDescription& d, const std::uint32_t*, const SQLLEN*) override;
    void visit_int32(const ColumnDescription& d, const std::int32_t*, const SQLLEN*) override;
    void visit_uint64(const ColumnDescription& d, const std::uint64_t*, const SQLLEN*) override;
    void visit_int64(const ColumnDescription& d, const std::int64_t*, const SQLLEN*) override;
    void visit_double(const ColumnDescription& d, const double*, const SQLLEN*) override;
    void visit_float(const ColumnDescription& d, const float*, const SQLLEN*) override;
    void visit_bit(const ColumnDescription& d, const unsigned char*, const SQLLEN*) override;
    void visit_wtext(const ColumnDescription& d, const char16_t*, std::size_t, const SQLLEN*) override;
    void visit_text(const ColumnDescription& d, const unsigned char*, std::size_t, const SQLLEN*) override;
    void visit_binary(const ColumnDescription& d, const unsigned char*, std::size_t, const SQLLEN*) override;
};

// Copies a whole block of an integer or floating column as SQLLEN values; NULL becomes -1.
class ColumnVisitor_CopySQLLEN : public ColumnVisitor_NothingSupported {
public:
    // output must point to at least count writable entries; the visitor keeps the pointer but
    // neither owns nor sizes the array.
    ColumnVisitor_CopySQLLEN(SQLLEN* output, std::size_t count) : output_(output), count_(count) {}

    // Only the integer and floating types are overridden, so date, time, bit, text, binary and
    // NUMERIC still throw.
    void visit_uint8(const ColumnDescription& d, const unsigned char* v, const SQLLEN* ind) override;
    void visit_int8(const ColumnDescription& d, const signed char* v, const SQLLEN* ind) override;
    void visit_uint16(const ColumnDescription& d, const unsigned short* v, const SQLLEN* ind) override;
    void visit_int16(const ColumnDescription& d, const short* v, const SQLLEN* ind) override;
    void visit_uint32(const ColumnDescription& d, const std::uint32_t* v, const SQLLEN* ind) override;
    void visit_int32(const ColumnDescription& d, const std::int32_t* v, const SQLLEN* ind) override;
    void visit_uint64(const ColumnDescription& d, const std::uint64_t* v, const SQLLEN* ind) override;
    void visit_int64(const ColumnDescription& d, const std::int64_t* v, const SQLLEN* ind) override;
    void visit_double(const ColumnDescription& d, const double* v, const SQLLEN* ind) override;
    void visit_float(const ColumnDescription& d, const float* v, const SQLLEN* ind) override;

private:
    // One loop serves all ten types: floats truncate toward zero, and any value outside SQLLEN's
    // range throws.
    template <typename T> void copy(const ColumnDescription& d, const T* v, const SQLLEN* ind);
    SQLLEN* output_;
    std::size_t count_;
};

// Copies a whole block of a text column as UTF-8 strings; NULL leaves the string empty.
class ColumnVisitor_CopyStrings : public ColumnVisitor_NothingSupported {
public:
    // The same ownership rule applies: output holds at least count strings, each cleared and
    // refilled on every visit.
    ColumnVisitor_CopyStrings(std::string* output, std::size_t count) : output_(output), count_(count) {}

    // Only the two text types are accepted; every other type reaches the base and throws.
    void visit_wtext(const ColumnDescription& d, const char16_t* v, std::size_t chars,
                     const SQLLEN* ind) override;
    void visit_text(const ColumnDescription& d, const unsigned char* v, std::size_t chars,
                    const SQLLEN* ind) override;

private:
    std::string* output_;
    std::size_t count_;
};

// Writes one row's value of one column as CSV text; the caller writes separators and line ends.
class ColumnVisitor_DumpToCSV_UTF8 : public ColumnVisitor {
public:
    // row is the index within the bound arrays of the one value each visit writes, and a NULL
    // value writes nothing. precision is applied by the double and float visits and also set on
    // the stream.
    ColumnVisitor_DumpToCSV_UTF8(std::string& scratch, std::ostream& stream, std::int32_t precision,
                                 std::size_t row)
        : scratch_(scratch), stream_(stream), precision_(precision), row_(row) {}

    // Unlike the copiers, this class overrides every type, including NUMERIC, which it refuses
    // with std::logic_error.
    void visit_numeric(const ColumnDescription& d, const SQL_NUMERIC_STRUCT* v, const SQLLEN* ind) override;
    void visit_date(const ColumnDescription& d, const DATE_STRUCT* v, const SQLLEN* ind) override;
    void visit_time(const ColumnDescription& d, const TIME_STRUCT* v, const SQLLEN* ind) override;
    void visit_timestamp(const ColumnDescription& d, const TIMESTAMP_STRUCT* v, const SQLLEN* ind) override;
    void visit_uint8(const ColumnDescription& d, const unsigned char* v, const SQLLEN* ind) override;
    void visit_int8(const ColumnDescription& d, const signed char* v, const SQLLEN* ind) override;
    void visit_uint16(const ColumnDescription& d, const unsigned short* v, const SQLLEN* ind) override;
    void visit_int16(const ColumnDescription& d, const short* v, const SQLLEN* ind) override;
    void visit_uint32(const ColumnDescription& d, const std::uint32_t* v, const SQLLEN* ind) override;
    void visit_int32(const ColumnDescription& d, const std::int32_t* v, const SQLLEN* ind) override;
    void visit_uint64(const ColumnDescription& d, const std::uint64_t* v, const SQLLEN* ind) override;
    void visit_int64(const ColumnDescription& d, const std::int64_t* v, const SQLLEN* ind) override;
    void visit_double(const ColumnDescription& d, const double* v, const SQLLEN* ind) override;
    void visit_float(const ColumnDescription& d, const float* v, const SQLLEN* ind) override;
    void visit_bit(const ColumnDescription& d, const unsigned char* v, const SQLLEN* ind) override;
    void visit_wtext(const ColumnDescription& d, const char16_t* v, std::size_t chars,
                     const SQLLEN* ind) override;
    void visit_text(const ColumnDescription& d, const unsigned char* v, std::size_t chars,
                    const SQLLEN* ind) override;
    void visit_binary(const ColumnDescription& d, const unsigned char* v, std::size_t bytes,
                      const SQLLEN* ind) override;

private:
    // Shared by the eight integer types, which widen to a 64-bit value of the same signedness
    // before conversion.
    template <typename T> void write_integer(const ColumnDescription& d, const T* v, const SQLLEN* ind);
    void write_double(double value);
    // Quotes the raw text held in scratch_ and writes only the quoted form.
    void write_quoted_scratch();
    // Writes raw bytes to the stream buffer and sets badbit on a short write.
    void put(const char* data, std::size_t length);

    // Reused across values, so text staging stops allocating once its capacity has grown; after a
    // text visit it holds the raw text followed by the quoted form.
    std::string& scratch_;
    std::ostream& stream_;
    // Significant digits for floating values.
    std::int32_t precision_;
    // Index of the single value in each array that every visit reads.
    std::size_t row_;
};

// Appends value to out, quoted for CSV when it needs to be: a leading blank, tab or quote, a
// trailing blank or tab, or a comma, line feed or quote anywhere. Inner quotes are doubled.
void append_csv_field(std::string& out, std::string_view value);

} // namespace tarvodbc
