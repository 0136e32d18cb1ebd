#pragma once

#include "tarvodbc/column_description.h"
#include "tarvodbc/column_visitor.h"
#include "tarvodbc/guarded_array.h"
#include "tarvodbc/size_arithmetic.h"

#include <sql.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarvodbc {

class Statement;

class AccessForStatement;

// The arrays into which the driver writes one result column for a whole block of rows. Anyone may ask
// a column for its size and visit its values; binding, resizing, re-arming and overrun checks belong
// to the statement it is associated with, which reaches them through AccessForStatement.
//
// A column may hold two sets of arrays, so that the driver can fill one block while the caller reads
// the previous one. Visiting always reads the set the statement last made readable; the other set
// belongs to the fetch in flight and is never read.
class BoundColumn {
public:
    static constexpr int max_buffer_sets = 2;

    explicit BoundColumn(ColumnDescription description) : description_(std::move(description)) {}
    virtual ~BoundColumn() = default;
    BoundColumn(const BoundColumn&) = delete;
    BoundColumn& operator=(const BoundColumn&) = delete;

    virtual std::uint64_t bytes_per_row() const = 0;
    virtual void visit(ColumnVisitor& visitor) const = 0;

    const ColumnDescription& description() const { return description_; }
    const Statement* statement() const { return statement_; }

protected:
    int readable_set() const { return readable_set_; }

private:
    friend class AccessForStatement;

    // Belonging to one statement at a time keeps two statements from binding the same arrays.
    void associate(const Statement* statement);
    virtual bool bind(SQLHSTMT statement, SQLUSMALLINT column_number, int set) = 0;
    // Sets beyond the count are released.
    virtual void resize(std::uint64_t rows, int sets) = 0;
    virtual void rearm(int set) = 0;
    virtual void check_overrun(int set) const = 0;

    const Statement* statement_ = nullptr;
    int readable_set_ = 0;
    // The driver holds pointers into the arrays from bind until the column leaves its statement.
    bool bound_ = false;
    ColumnDescription description_;
};

// The owning statement's way to the binding operations of its columns; nothing else can call them.
class AccessForStatement {
    friend class Statement;

    static void associate(BoundColumn& column, const Statement* statement);
    static bool bind(BoundColumn& column, const Statement& owner, SQLHSTMT handle, SQLUSMALLINT number,
                     int set);
    static void resize(BoundColumn& column, const Statement& owner, std::uint64_t rows, int sets);
    static void rearm(BoundColumn& column, const Statement& owner, int set);
    static void check_overrun(const BoundColumn& column, const Statement& owner, int set);
    static void make_readable(BoundColumn& column, const Statement& owner, int set);
    static void require_owner(const BoundColumn& column, const Statement& owner);
};

// The arrays of a column that the driver writes into: per buffer set, the values (a value may take
// several elements, the characters of a text) and their length/indicator words.
template <typename Element> class BoundColumn_Arrays : public BoundColumn {
public:
    using BoundColumn::BoundColumn;

protected:
    // The set the statement last made readable.
    const Element* values() const { return values_[readable_set()].data(); }
    const SQLLEN* indicators() const { return indicators_[readable_set()].data(); }

    // Binds the arrays of a set; value_length is the buffer length of one value in bytes.
    void bind_arrays(SQLHSTMT statement, SQLUSMALLINT column_number, int set, SQLSMALLINT c_type,
                     SQLLEN value_length);
    // Sets beyond the count are released.
    void resize_arrays(std::uint64_t elements_per_value, std::uint64_t rows, int sets);

private:
    void rearm(int set) override {
        values_[set].rearm();
        indicators_[set].rearm();
    }
    void check_overrun(int set) const override {
        values_[set].check_guard();
        indicators_[set].check_guard();
    }

    GuardedArray<Element> values_[max_buffer_sets];
    GuardedArray<SQLLEN> indicators_[max_buffer_sets];
};

template <typename T, SQLSMALLINT CType> class BoundColumn_T_Base : public BoundColumn_Arrays<T> {
public:
    using BoundColumn_Arrays<T>::BoundColumn_Arrays;
    using BoundColumn_Arrays<T>::values;
    using BoundColumn_Arrays<T>::indicators;

    std::uint64_t bytes_per_row() const override { return sizeof(T) + sizeof(SQLLEN); }

protected:
    bool bind(SQLHSTMT statement, SQLUSMALLINT column_number, int set) override {
        this->bind_arrays(statement, column_number, set, CType, 0);
        return true;
    }

private:
    void resize(std::uint64_t rows, int sets) override { this->resize_arrays(1, rows, sets); }
};

template <typename T, SQLSMALLINT CType> class BoundColumn_T : public BoundColumn_T_Base<T, CType> {
public:
    using BoundColumn_T_Base<T, CType>::BoundColumn_T_Base;
    void visit(ColumnVisitor& visitor) const override;
};

class BoundColumn_BIT : public BoundColumn_T_Base<unsigned char, SQL_C_BIT> {
public:
    using BoundColumn_T_Base::BoundColumn_T_Base;
    void visit(ColumnVisitor& visitor) const override {
        visitor.visit_bit(description(), values(), indicators());
    }
};

class BoundColumn_Numeric : public BoundColumn_T_Base<SQL_NUMERIC_STRUCT, SQL_C_NUMERIC> {
public:
    BoundColumn_Numeric(ColumnDescription description, std::optional<std::int32_t> precision,
                        std::optional<std::int32_t> scale)
        : BoundColumn_T_Base(std::move(description)), precision_(precision), scale_(scale) {}
    void visit(ColumnVisitor& visitor) const override {
        visitor.visit_numeric(description(), values(), indicators());
    }

private:
    bool bind(SQLHSTMT statement, SQLUSMALLINT column_number, int set) override;

    std::optional<std::int32_t> precision_;
    std::optional<std::int32_t> scale_;
};

// Narrow (SQLCHAR, SQL_C_CHAR) or wide (UTF-16, SQL_C_WCHAR) text; one extra character per value
// leaves room for the terminator the driver writes.
template <typename Char, SQLSMALLINT CType> class BoundColumn_text : public BoundColumn_Arrays<Char> {
public:
    explicit BoundColumn_text(ColumnDescription description);

    std::uint64_t bytes_per_row() const override { return checked_add(bytes_per_value_, sizeof(SQLLEN)); }
    void visit(ColumnVisitor& visitor) const override;

    std::uint64_t chars_per_value() const { return chars_per_value_; }

private:
    bool bind(SQLHSTMT statement, SQLUSMALLINT column_number, int set) override;
    void resize(std::uint64_t rows, int sets) override { this->resize_arrays(chars_per_value_, rows, sets); }

    std::uint64_t chars_per_value_;
    std::uint64_t bytes_per_value_;
};

using BoundColumn_narrow_text = BoundColumn_text<unsigned char, SQL_C_CHAR>;
using BoundColumn_wide_text = BoundColumn_text<char16_t, SQL_C_WCHAR>;

class BoundColumn_binary : public BoundColumn_Arrays<unsigned char> {
public:
    explicit BoundColumn_binary(ColumnDescription description);

    std::uint64_t bytes_per_row() const override { return checked_add(bytes_per_value_, sizeof(SQLLEN)); }
    void visit(ColumnVisitor& visitor) const override {
        visitor.visit_binary(description(), values(), bytes_per_value_, indicators());
    }

private:
    bool bind(SQLHSTMT statement, SQLUSMALLINT column_number, int set) override;
    void resize(std::uint64_t rows, int sets) override { resize_arrays(bytes_per_value_, rows, sets); }

    std::uint64_t bytes_per_value_;
};

// A column the layer cannot read: never bound, and reading it names the column and its type.
class BoundColumn_Unsupported : public BoundColumn {
public:
    BoundColumn_Unsupported(ColumnDescription description, std::string type_text)
        : BoundColumn(std::move(description)), type_text_(std::move(type_text)) {}

    std::uint64_t bytes_per_row() const override { return 0; }
    void visit(ColumnVisitor& visitor) const override;

private:
    bool bind(SQLHSTMT, SQLUSMALLINT, int) override { return false; }
    void resize(std::uint64_t, int) override {}
    void rearm(int) override {}
    void check_overrun(int) const override {}

    std::string type_text_;
};

// Picks the column class for a described column. Unsupported types throw at once unless allowed.
std::shared_ptr<BoundColumn> make_bound_column(const ColumnDescription& description,
                                               bool allow_unsupported = false,
                                               SQLSMALLINT numeric_target_type = SQL_DOUBLE,
                                               std::optional<std::int32_t> precision = std::nullopt,
                                               std::optional<std::int32_t> scale = std::nullopt);

} // namespace tarvodbc
