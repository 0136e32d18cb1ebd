/*
 * Gives each result column its arrays and ties them to the ODBC driver. Every AccessForStatement
 * operation except associate first checks that the column belongs to the calling statement and
 * that the set index is valid, then forwards to the column's private operation. The concrete
 * classes bind their arrays with SQLBindCol, size them, and pass the readable set to the
 * ColumnVisitor method for their element type. make_bound_column picks the class from the SQL type
 * the driver reports. A column is resized only while unbound, so its arrays are sized before bind
 * hands their addresses to the driver.
 */
#include "tarvodbc/bound_column.h"

#include "tarvodbc/process_result.h"

#include <boost/format.hpp>
#include <boost/numeric/conversion/cast.hpp>

namespace tarvodbc {

// A column attached to one statement cannot be attached to another. Passing null detaches it, and
// both paths clear bound_; this is the only place bound_ returns to false, so a bound column can
// be resized again only after it is detached.
void BoundColumn::associate(const Statement* statement) {
    if (statement_ != nullptr && statement != nullptr)
        throw LibraryBug("Column already associated");
    statement_ = statement;
    bound_ = false;
}

// Comparing addresses means a column that belongs to no statement (statement_ null) fails for
// every owner.
void AccessForStatement::require_owner(const BoundColumn& column, const Statement& owner) {
    if (column.statement_ != &owner)
        throw LibraryBug("Column not associated with this statement");
}

void AccessForStatement::associate(BoundColumn& column, const Statement* statement) {
    column.associate(statement);
}

namespace {

// Valid indices are 0 and 1, since max_buffer_sets is 2.
void require_set(int set) {
    if (set < 0 || set >= BoundColumn::max_buffer_sets)
        throw LibraryBug("Buffer set out of range");
}

} // namespace

// This stores the column's own answer. BoundColumn_Unsupported returns false and stays unbound, so
// resizing it is never refused.
bool AccessForStatement::bind(BoundColumn& column, const Statement& owner, SQLHSTMT handle,
                              SQLUSMALLINT number, int set) {
    require_owner(column, owner);
    require_set(set);
    column.bound_ = column.bind(handle, number, set);
    return column.bound_;
}

// sets is a count from 1 to 2, not an index. readable_set_ returns to 0 because sets at or beyond
// the count are released. For example, going from 2 sets to 1 while set 1 was readable would
// otherwise leave visits reading an emptied array.
void AccessForStatement::resize(BoundColumn& column, const Statement& owner, std::uint64_t rows, int sets) {
    require_owner(column, owner);
    if (sets < 1 || sets > BoundColumn::max_buffer_sets)
        throw LibraryBug("Buffer set out of range");
    // New arrays while the driver still holds the old ones would have it write into freed memory.
    if (column.bound_)
        throw LibraryBug("Column must be unbound before being resized");
    column.resize(rows, sets);
    column.readable_set_ = 0;
}

// Both the value array and the indicator array of the set are re-armed, and check_overrun below
// checks the guards of both.
void AccessForStatement::rearm(BoundColumn& column, const Statement& owner, int set) {
    require_owner(column, owner);
    require_set(set);
    column.rearm(set);
}

void AccessForStatement::check_overrun(const BoundColumn& column, const Statement& owner, int set) {
    require_owner(column, owner);
    require_set(set);
    column.check_overrun(set);
}

// Only chooses which set values() and indicators() return; nothing checks that this set has been
// fetched into.
void AccessForStatement::make_readable(BoundColumn& column, const Statement& owner, int set) {
    require_owner(column, owner);
    require_set(set);
    column.readable_set_ = set;
}

// The driver keeps these data pointers, and they stay valid only until the arrays are resized;
// resize refuses to run while bound_ is set for that reason. The SQLBindCol return code goes to
// TARVODBC_process_result with the statement handle.
template <typename Element>
void BoundColumn_Arrays<Element>::bind_arrays(SQLHSTMT statement, SQLUSMALLINT column_number, int set,
                                              SQLSMALLINT c_type, SQLLEN value_length) {
    TARVODBC_process_result(SQLBindCol(statement, column_number, c_type, values_[set].data(), value_length,
                                       indicators_[set].data()),
                            "SQLBindCol", SQL_HANDLE_STMT, statement);
}

// The element count is multiplied with an overflow check. For example, a narrow text column of
// size 10 has 11 chars per value, so 100 rows give 1100 value elements and 100 indicators per used
// set. Every set at index sets or above is shrunk to zero.
template <typename Element>
void BoundColumn_Arrays<Element>::resize_arrays(std::uint64_t elements_per_value, std::uint64_t rows,
                                                int sets) {
    const std::uint64_t elements = checked_multiply(elements_per_value, rows);
    for (int set = 0; set < max_buffer_sets; ++set) {
        values_[set].resize(set < sets ? elements : 0);
        indicators_[set].resize(set < sets ? rows : 0);
    }
}

namespace {

// Maps an element type at compile time to the visitor method for it. A type with no specialization
// cannot compile in BoundColumn_T::visit.
template <typename T> struct VisitOperation;
#define TARVODBC_VISIT_OPERATION(TYPE, OPERATION)                                                            \
    template <> struct VisitOperation<TYPE> {                                                                \
        static void call(ColumnVisitor& v, const ColumnDescription& d, const TYPE* values,                   \
                         const SQLLEN* ind) {                                                                \
            v.OPERATION(d, values, ind);                                                                     \
        }                                                                                                    \
    };
// One specialization for each fixed-size element type that BoundColumn_T is instantiated with
// below; bit, numeric and text columns have their own visit.
TARVODBC_VISIT_OPERATION(signed char, visit_int8)
TARVODBC_VISIT_OPERATION(unsigned char, visit_uint8)
TARVODBC_VISIT_OPERATION(short, visit_int16)
TARVODBC_VISIT_OPERATION(unsigned short, visit_uint16)
TARVODBC_VISIT_OPERATION(std::int32_t, visit_int32)
TARVODBC_VISIT_OPERATION(std::uint32_t, visit_uint32)
TARVODBC_VISIT_OPERATION(float, visit_float)
TARVODBC_VISIT_OPERATION(double, visit_double)
TARVODBC_VISIT_OPERATION(std::int64_t, visit_int64)
TARVODBC_VISIT_OPERATION(std::uint64_t, visit_uint64)
TARVODBC_VISIT_OPERATION(DATE_STRUCT, visit_date)
TARVODBC_VISIT_OPERATION(TIME_STRUCT, visit_time)
TARVODBC_VISIT_OPERATION(TIMESTAMP_STRUCT, visit_timestamp)
#undef TARVODBC_VISIT_OPERATION

} // namespace

template <typename T, SQLSMALLINT CType> void BoundColumn_T<T, CType>::visit(ColumnVisitor& visitor) const {
    VisitOperation<T>::call(visitor, this->description(), this->values(), this->indicators());
}

// When neither precision nor scale is given, the plain SQLBindCol binding stands. Otherwise the
// statement's application row descriptor is fetched and the column's record on it is set.
bool BoundColumn_Numeric::bind(SQLHSTMT statement, SQLUSMALLINT column_number, int set) {
    bind_arrays(statement, column_number, set, SQL_C_NUMERIC, sizeof(SQL_NUMERIC_STRUCT));
    if (!precision_ && !scale_)
        return true;
    // The handle is written through the guarded slot, whose guard is checked before the return
    // code is handled.
    GuardedValue<SQLHANDLE> descriptor;
    const SQLRETURN rc = SQLGetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, descriptor.ptr(), 0, nullptr);
    descriptor.check_guard();
    TARVODBC_process_result(rc, "SQLGetStmtAttr", SQL_HANDLE_STMT, statement);
    const SQLHDESC desc = descriptor.value();
    // The type is set before precision and scale, because in ODBC setting SQL_DESC_TYPE sets the
    // record's other fields back to their defaults.
    TARVODBC_process_result(
        SQLSetDescField(desc, column_number, SQL_DESC_TYPE, reinterpret_cast<SQLPOINTER>(SQL_C_NUMERIC), 0),
        "SQLSetDescField(TYPE)", SQL_HANDLE_DESC, desc);
    // SQLSetDescField takes integer fields by value inside the pointer argument, hence the cast
    // through SQLLEN.
    if (precision_)
        TARVODBC_process_result(
            SQLSetDescField(desc, column_number, SQL_DESC_PRECISION,
                            reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(*precision_)), 0),
            "SQLSetDescField(PRECISION)", SQL_HANDLE_DESC, desc);
    if (scale_)
        TARVODBC_process_result(SQLSetDescField(desc, column_number, SQL_DESC_SCALE,
                                                reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(*scale_)),
                                                0),
                                "SQLSetDescField(SCALE)", SQL_HANDLE_DESC, desc);
    return true;
}

// For example, a wide text column of size 50 gets 51 chars per value and 102 bytes per value.
template <typename Char, SQLSMALLINT CType>
BoundColumn_text<Char, CType>::BoundColumn_text(ColumnDescription description)
    : BoundColumn_Arrays<Char>(std::move(description)) {
    // Both are handed to the driver as SQLLEN buffer lengths, so both must fit one.
    chars_per_value_ = checked_add(this->description().column_size, 1);
    bytes_per_value_ = checked_multiply(chars_per_value_, sizeof(Char));
    as_buffer_length(bytes_per_value_);
}

template <typename Char, SQLSMALLINT CType>
bool BoundColumn_text<Char, CType>::bind(SQLHSTMT statement, SQLUSMALLINT column_number, int set) {
    this->bind_arrays(statement, column_number, set, CType, as_buffer_length(bytes_per_value_));
    return true;
}

// chars_per_value_ is the stride between one row's text and the next in the flat values array.
template <> void BoundColumn_narrow_text::visit(ColumnVisitor& visitor) const {
    visitor.visit_text(description(), values(), chars_per_value_, indicators());
}

template <> void BoundColumn_wide_text::visit(ColumnVisitor& visitor) const {
    visitor.visit_wtext(description(), values(), chars_per_value_, indicators());
}

// No terminator slot here, so a value takes exactly column_size bytes.
BoundColumn_binary::BoundColumn_binary(ColumnDescription description)
    : BoundColumn_Arrays(std::move(description)) {
    bytes_per_value_ = this->description().column_size;
    as_buffer_length(bytes_per_value_);
}

bool BoundColumn_binary::bind(SQLHSTMT statement, SQLUSMALLINT column_number, int set) {
    bind_arrays(statement, column_number, set, SQL_C_BINARY, as_buffer_length(bytes_per_value_));
    return true;
}

namespace {

// The same message serves both cases: the throw when an unsupported column is not allowed, and a
// later visit of one that was allowed.
std::string unsupported_text(const ColumnDescription& description, const std::string& type_text) {
    return (boost::format(
                "Error: could not read data from db, column format for column: \"%1%\" not supported "
                "(%2%)") %
            description.name % type_text)
        .str();
}

} // namespace

// An allowed unsupported column can be carried in a result; only reading it fails.
void BoundColumn_Unsupported::visit(ColumnVisitor&) const {
    throw LibraryBug(unsupported_text(description(), type_text_));
}

// The member templates are defined in this file, so only these instantiations exist. Any element
// type or class that make_for_type builds must appear in this list.
template class BoundColumn_Arrays<signed char>;
template class BoundColumn_Arrays<unsigned char>;
template class BoundColumn_Arrays<short>;
template class BoundColumn_Arrays<unsigned short>;
template class BoundColumn_Arrays<std::int32_t>;
template class BoundColumn_Arrays<std::uint32_t>;
template class BoundColumn_Arrays<float>;
template class BoundColumn_Arrays<double>;
template class BoundColumn_Arrays<std::int64_t>;
template class BoundColumn_Arrays<std::uint64_t>;
template class BoundColumn_Arrays<DATE_STRUCT>;
template class BoundColumn_Arrays<TIME_STRUCT>;
template class BoundColumn_Arrays<TIMESTAMP_STRUCT>;
template class BoundColumn_Arrays<SQL_NUMERIC_STRUCT>;
template class BoundColumn_Arrays<char16_t>;
template class BoundColumn_T_Base<unsigned char, SQL_C_BIT>;
template class BoundColumn_T_Base<SQL_NUMERIC_STRUCT, SQL_C_NUMERIC>;
template class BoundColumn_T<signed char, SQL_C_TINYINT>;
template class BoundColumn_T<unsigned char, SQL_C_UTINYINT>;
template class BoundColumn_T<short, SQL_C_SSHORT>;
template class BoundColumn_T<unsigned short, SQL_C_USHORT>;
template class BoundColumn_T<std::int32_t, SQL_C_SLONG>;
template class BoundColumn_T<std::uint32_t, SQL_C_ULONG>;
template class BoundColumn_T<float, SQL_C_FLOAT>;
template class BoundColumn_T<double, SQL_C_DOUBLE>;
template class BoundColumn_T<std::int64_t, SQL_C_SBIGINT>;
template class BoundColumn_T<std::uint64_t, SQL_C_UBIGINT>;
template class BoundColumn_T<DATE_STRUCT, SQL_C_TYPE_DATE>;
template class BoundColumn_T<TIME_STRUCT, SQL_C_TYPE_TIME>;
template class BoundColumn_T<TIMESTAMP_STRUCT, SQL_C_TYPE_TIMESTAMP>;
template class BoundColumn_text<unsigned char, SQL_C_CHAR>;
template class BoundColumn_text<char16_t, SQL_C_WCHAR>;

namespace {

// Chooses by type, which for a NUMERIC read as another type is the target type; the column keeps the
// description the driver gave.
std::shared_ptr<BoundColumn> make_for_type(const ColumnDescription& description, SQLSMALLINT type,
                                           bool allow_unsupported, SQLSMALLINT numeric_target_type,
                                           std::optional<std::int32_t> precision,
                                           std::optional<std::int32_t> scale) {
    // Either throws at once or returns a placeholder that throws only when visited.
    const auto unsupported = [&](const char* type_text) -> std::shared_ptr<BoundColumn> {
        if (!allow_unsupported)
            throw LibraryBug(unsupported_text(description, type_text));
        return std::make_shared<BoundColumn_Unsupported>(description, type_text);
    };
    // Only the integer cases use this flag to choose the unsigned C type.
    const bool is_unsigned = description.is_unsigned;
    switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
        return std::make_shared<BoundColumn_narrow_text>(description);
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return std::make_shared<BoundColumn_wide_text>(description);
    case SQL_BINARY:
    case SQL_VARBINARY:
        return std::make_shared<BoundColumn_binary>(description);
    case SQL_BIT:
        return std::make_shared<BoundColumn_BIT>(description);
    case SQL_TINYINT:
        if (is_unsigned)
            return std::make_shared<BoundColumn_T<unsigned char, SQL_C_UTINYINT>>(description);
        return std::make_shared<BoundColumn_T<signed char, SQL_C_TINYINT>>(description);
    case SQL_SMALLINT:
        if (is_unsigned)
            return std::make_shared<BoundColumn_T<unsigned short, SQL_C_USHORT>>(description);
        return std::make_shared<BoundColumn_T<short, SQL_C_SSHORT>>(description);
    case SQL_INTEGER:
        if (is_unsigned)
            return std::make_shared<BoundColumn_T<std::uint32_t, SQL_C_ULONG>>(description);
        return std::make_shared<BoundColumn_T<std::int32_t, SQL_C_SLONG>>(description);
    case SQL_BIGINT:
        // 20 and 19 are the digit counts of the largest unsigned and signed 64-bit values. Any
        // other size is refused rather than read as a 64-bit integer.
        if (is_unsigned) {
            if (description.column_size != 20)
                throw LibraryBug("Expected bigint column_size=20");
            return std::make_shared<BoundColumn_T<std::uint64_t, SQL_C_UBIGINT>>(description);
        }
        if (description.column_size != 19)
            throw LibraryBug("Expected bigint column_size=19");
        return std::make_shared<BoundColumn_T<std::int64_t, SQL_C_SBIGINT>>(description);
    case SQL_REAL:
        return std::make_shared<BoundColumn_T<float, SQL_C_FLOAT>>(description);
    // DECIMAL is always read as double; only NUMERIC follows numeric_target_type.
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return std::make_shared<BoundColumn_T<double, SQL_C_DOUBLE>>(description);
    // With the default target SQL_DOUBLE, the recursive call takes the SQL_DOUBLE case. Because
    // the description stays the driver's, a target of SQL_BIGINT on a NUMERIC column with
    // column_size 10 throws "Expected bigint column_size=19". Precision and scale matter only for
    // BoundColumn_Numeric.
    case SQL_NUMERIC: {
        if (numeric_target_type == SQL_NUMERIC)
            return std::make_shared<BoundColumn_Numeric>(description, precision, scale);
        // A target of NUMERIC itself was handled above; anything else is chosen as that type.
        return make_for_type(description, numeric_target_type, allow_unsupported, SQL_NUMERIC, precision,
                             scale);
    }
    case SQL_TYPE_DATE:
        return std::make_shared<BoundColumn_T<DATE_STRUCT, SQL_C_TYPE_DATE>>(description);
    case SQL_TYPE_TIME:
        return std::make_shared<BoundColumn_T<TIME_STRUCT, SQL_C_TYPE_TIME>>(description);
    case SQL_TYPE_TIMESTAMP:
        return std::make_shared<BoundColumn_T<TIMESTAMP_STRUCT, SQL_C_TYPE_TIMESTAMP>>(description);
    // Long, unknown and generic datetime types all go through the unsupported path.
    case SQL_UNKNOWN_TYPE:
        return unsupported("unknown type");
    case SQL_DATETIME:
        return unsupported("datetime");
    case SQL_LONGVARCHAR:
        return unsupported("long text");
    case SQL_WLONGVARCHAR:
        return unsupported("long wide-text");
    case SQL_LONGVARBINARY:
        return unsupported("large binary");
    default:
        return unsupported("unknown enumeration");
    }
}

} // namespace

// Selection starts from the type the driver reported; make_for_type changes the type only for a
// NUMERIC column read as another type.
std::shared_ptr<BoundColumn> make_bound_column(const ColumnDescription& description, bool allow_unsupported,
                                               SQLSMALLINT numeric_target_type,
                                               std::optional<std::int32_t> precision,
                                               std::optional<std::int32_t> scale) {
    return make_for_type(description, description.data_type, allow_unsupported, numeric_target_type,
                         precision, scale);
}

} // namespace tarvodbc
