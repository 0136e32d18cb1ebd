/*
 * Declares the interface between bound result columns and the code that consumes their data. Each
 * bound-column type has one pure virtual visit method, which receives the column's description, a
 * pointer to its typed value array and a pointer to its SQLLEN indicator array. The visitors in
 * column_visitors.h read either a whole block or a single row out of these arrays through the row
 * readers, so the same column buffers serve both copying and CSV output.
 */
#pragma once

#include "tarvodbc/column_description.h"

#include <sql.h>
#include <sqlext.h>

#include <cstddef>

namespace tarvodbc {

// One operation per bound-column type: a column calls the one for its own type and passes its
// arrays, so a visitor sees typed data without casts or switches.
class ColumnVisitor {
public:
    virtual ~ColumnVisitor() = default;

    // Every method has the same shape: d names and types the column, v is the first element of its
    // value array and ind is the matching indicator array, and implementations index both by row.
    virtual void visit_numeric(const ColumnDescription& d, const SQL_NUMERIC_STRUCT* v,
                               const SQLLEN* ind) = 0;
    virtual void visit_date(const ColumnDescription& d, const DATE_STRUCT* v, const SQLLEN* ind) = 0;
    virtual void visit_time(const ColumnDescription& d, const TIME_STRUCT* v, const SQLLEN* ind) = 0;
    virtual void visit_timestamp(const ColumnDescription& d, const TIMESTAMP_STRUCT* v,
                                 const SQLLEN* ind) = 0;
    virtual void visit_uint8(const ColumnDescription& d, const unsigned char* v, const SQLLEN* ind) = 0;
    virtual void visit_int8(const ColumnDescription& d, const signed char* v, const SQLLEN* ind) = 0;
    virtual void visit_uint16(const ColumnDescription& d, const unsigned short* v, const SQLLEN* ind) = 0;
    virtual void visit_int16(const ColumnDescription& d, const short* v, const SQLLEN* ind) = 0;
    virtual void visit_uint32(const ColumnDescription& d, const std::uint32_t* v, const SQLLEN* ind) = 0;
    virtual void visit_int32(const ColumnDescription& d, const std::int32_t* v, const SQLLEN* ind) = 0;
    virtual void visit_uint64(const ColumnDescription& d, const std::uint64_t* v, const SQLLEN* ind) = 0;
    virtual void visit_int64(const ColumnDescription& d, const std::int64_t* v, const SQLLEN* ind) = 0;
    virtual void visit_double(const ColumnDescription& d, const double* v, const SQLLEN* ind) = 0;
    virtual void visit_float(const ColumnDescription& d, const float* v, const SQLLEN* ind) = 0;
    virtual void visit_bit(const ColumnDescription& d, const unsigned char* v, const SQLLEN* ind) = 0;
    // The text and binary forms also receive the width of one value's slot in the array, counted
    // in UTF-16 units, narrow characters or bytes, which a fixed-size type does not need.
    virtual void visit_wtext(const ColumnDescription& d, const char16_t* v, std::size_t chars_per_value,
                             const SQLLEN* ind) = 0;
    virtual void visit_text(const ColumnDescription& d, const unsigned char* v, std::size_t chars_per_value,
                            const SQLLEN* ind) = 0;
    virtual void visit_binary(const ColumnDescription& d, const unsigned char* v, std::size_t bytes_per_value,
                              const SQLLEN* ind) = 0;
};

} // namespace tarvodbc
