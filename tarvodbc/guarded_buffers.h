#pragma once

#include "tarvodbc/odbc_errors.h"
#include "tarvodbc/size_arithmetic.h"

#include <sql.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace tarvodbc {

// Every string a driver writes back lands in one of these. The element after the declared capacity
// is a guard pre-filled with a known byte, so that a driver writing past the length we declared is
// caught instead of silently corrupting memory or the value.
template <typename Char> class GuardedText {
    static_assert(sizeof(Char) == 1 || sizeof(Char) == 2);

public:
    static constexpr unsigned char fill_byte = 0xFE;

    explicit GuardedText(std::int64_t capacity);
    ~GuardedText();
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;

    // Reallocates and re-fills; the same capacity only re-fills.
    void resize(std::int64_t capacity);
    // Ready for another call: re-filled, flags cleared, an empty text in place.
    void rearm();
    void check_guard() const;

    Char* data() { return storage_; }
    const Char* data() const { return storage_; }
    std::int64_t capacity() const { return capacity_; }
    // The capacity as the SQLSMALLINT the ODBC string arguments take.
    SQLSMALLINT declared_length() const;

    // Records what the driver reported as the text length after the call.
    void set_wanted(bool is_null);
    bool called() const { return called_; }

    // Up to the first NUL or the capacity; UTF-16 is converted to UTF-8.
    std::string read_string() const;
    std::vector<char16_t> read_units() const;

private:
    void fill();
    void check_recorded() const;

    Char* storage_ = nullptr;
    std::int64_t capacity_ = 0;
    bool called_ = false;
    bool wanted_recorded_ = false;
    bool wanted_is_null_ = false;
};

using GuardedNarrowText = GuardedText<SQLCHAR>;
using GuardedWideText = GuardedText<char16_t>;

// A scalar that a driver writes back, in a 16-byte block whose byte after the value must survive.
template <typename T> class GuardedValue {
    static_assert((std::is_integral_v<T> || std::is_pointer_v<T>)&&sizeof(T) < 16);

public:
    static constexpr unsigned char fill_byte = 0xDB;
    static constexpr std::size_t block_size = 16;

    GuardedValue();
    ~GuardedValue();
    GuardedValue(const GuardedValue&) = delete;
    GuardedValue& operator=(const GuardedValue&) = delete;

    void rearm();
    void check_guard() const;
    T* ptr() { return reinterpret_cast<T*>(block_); }
    T value() const;

private:
    unsigned char* block_;
};

extern template class GuardedText<SQLCHAR>;
extern template class GuardedText<char16_t>;
extern template class GuardedValue<SQLSMALLINT>;
extern template class GuardedValue<SQLUSMALLINT>;
extern template class GuardedValue<SQLINTEGER>;
extern template class GuardedValue<SQLLEN>;
extern template class GuardedValue<SQLULEN>;
extern template class GuardedValue<SQLHANDLE>;

// For a length the driver reported: SQL_NO_TOTAL and impossible negative values are bugs;
// returns whether the value is SQL_NULL_DATA.
bool check_reported_length(SQLLEN length);

} // namespace tarvodbc
