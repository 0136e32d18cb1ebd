/*
 * Implements the guarded text and scalar buffers that ODBC calls write into, and the check on
 * lengths a driver reports. GuardedText holds capacity elements plus one guard element filled with
 * 0xFE. rearm re-fills it and clears the flags, and set_wanted records whether the driver reported
 * NULL; read_string and read_units throw until that report has been recorded. GuardedValue holds a
 * 16-byte block filled with 0xDB and checks the byte right after the value. The explicit
 * instantiations at the end provide the definitions for exactly the types the header declares
 * extern.
 */
#include "tarvodbc/guarded_buffers.h"

#include "utils1/base/bad_alloc_bytes.h"

#include <sqlext.h>

#include <boost/numeric/conversion/cast.hpp>
#include <utf8cpp/utf8.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace tarvodbc {

template <typename Char> GuardedText<Char>::GuardedText(std::int64_t capacity) {
    resize(capacity);
}

template <typename Char> GuardedText<Char>::~GuardedText() {
    std::free(storage_);
}

// Both a negative and a zero capacity are refused. With zero there is no output buffer, so a
// driver would never write or truncate text, and no SQL_SUCCESS_WITH_INFO would signal a cut-off
// value.
template <typename Char> void GuardedText<Char>::resize(std::int64_t capacity) {
    if (capacity < 0)
        throw LibraryBug("String size less than zero");
    if (capacity == 0)
        throw LibraryBug("Initialising string of size zero. Not an error, but could be a problem - do not "
                         "expect to receive an SQL_SUCCESS_WITH_INFO if the string is truncated. Without an "
                         "output buffer, no text will be written at all, thus no text will be truncated.");
    // Storage is reallocated only when the capacity changes or nothing is allocated yet. On
    // failure the old block is freed and the object is left empty (null storage, capacity 0)
    // before throwing, so the destructor's free stays valid.
    if (capacity != capacity_ || storage_ == nullptr) {
        const std::uint64_t bytes = guarded_storage_bytes(static_cast<std::uint64_t>(capacity), sizeof(Char));
        void* grown = std::realloc(storage_, bytes);
        if (grown == nullptr) {
            std::free(storage_);
            storage_ = nullptr;
            capacity_ = 0;
            throw utils::bad_alloc_bytes(bytes);
        }
        storage_ = static_cast<Char*>(grown);
        capacity_ = capacity;
    }
    rearm();
}

template <typename Char> void GuardedText<Char>::fill() {
    // Fills capacity + 1 elements, the last being the guard; for char16_t each element becomes two
    // 0xFE bytes.
    std::memset(storage_, fill_byte, static_cast<std::size_t>(capacity_ + 1) * sizeof(Char));
}

template <typename Char> void GuardedText<Char>::rearm() {
    fill();
    called_ = false;
    wanted_recorded_ = false;
    wanted_is_null_ = false;
    // A terminator at the front means the buffer holds an empty text if the driver writes nothing.
    storage_[0] = 0;
}

template <typename Char> void GuardedText<Char>::check_guard() const {
    // Only the first byte of the guard element is compared with the fill byte.
    if (*reinterpret_cast<const unsigned char*>(storage_ + capacity_) != fill_byte)
        throw LibraryBug("Buffer was overrun");
}

template <typename Char> SQLSMALLINT GuardedText<Char>::declared_length() const {
    // numeric_cast throws instead of wrapping when the capacity does not fit a SQLSMALLINT, for
    // example 40000.
    return boost::numeric_cast<SQLSMALLINT>(capacity_);
}

template <typename Char> void GuardedText<Char>::set_wanted(bool is_null) {
    called_ = true;
    wanted_recorded_ = true;
    wanted_is_null_ = is_null;
}

template <typename Char> void GuardedText<Char>::check_recorded() const {
    if (!wanted_recorded_)
        throw LibraryBug("Did not initialise wanted_is_null");
}

template <typename Char> std::vector<char16_t> GuardedText<Char>::read_units() const {
    check_recorded();
    std::vector<char16_t> units;
    // A NULL report yields an empty result, indistinguishable here from an empty text.
    if (wanted_is_null_)
        return units;
    for (std::int64_t i = 0; i < capacity_ && storage_[i] != 0; ++i)
        units.push_back(static_cast<char16_t>(storage_[i]));
    return units;
}

template <typename Char> std::string GuardedText<Char>::read_string() const {
    check_recorded();
    std::string text;
    if (wanted_is_null_)
        return text;
    std::int64_t length = 0;
    while (length < capacity_ && storage_[length] != 0)
        ++length;
    // Narrow text is copied byte for byte. UTF-16 goes through utf8cpp, which throws on malformed
    // input such as a lone surrogate.
    if constexpr (sizeof(Char) == 1) {
        text.assign(reinterpret_cast<const char*>(storage_), static_cast<std::size_t>(length));
    } else {
        utf8::utf16to8(storage_, storage_ + length, std::back_inserter(text));
    }
    return text;
}

template <typename T> GuardedValue<T>::GuardedValue() {
    // The block is always 16 bytes whatever T is, so the guard byte at offset sizeof(T) always
    // lies inside it.
    block_ = static_cast<unsigned char*>(std::malloc(block_size));
    if (block_ == nullptr)
        throw utils::bad_alloc_bytes(block_size);
    rearm();
}

template <typename T> GuardedValue<T>::~GuardedValue() {
    std::free(block_);
}

template <typename T> void GuardedValue<T>::rearm() {
    std::memset(block_, fill_byte, block_size);
}

template <typename T> void GuardedValue<T>::check_guard() const {
    // For SQLSMALLINT this is byte 2, for SQLLEN on a 64-bit build byte 8.
    if (block_[sizeof(T)] != fill_byte)
        throw LibraryBug("Buffer was overrun");
}

template <typename T> T GuardedValue<T>::value() const {
    T value;
    // Copies out the leading sizeof(T) bytes the driver wrote.
    std::memcpy(&value, block_, sizeof(T));
    return value;
}

template class GuardedText<SQLCHAR>;
template class GuardedText<char16_t>;
template class GuardedValue<SQLSMALLINT>;
template class GuardedValue<SQLUSMALLINT>;
template class GuardedValue<SQLINTEGER>;
template class GuardedValue<SQLLEN>;
template class GuardedValue<SQLULEN>;
template class GuardedValue<SQLHANDLE>;

// SQL_NO_TOTAL and SQL_NULL_DATA are themselves negative, so both must be tested before the
// general negative check, or they would be reported as an invalid length.
bool check_reported_length(SQLLEN length) {
    if (length == SQL_NO_TOTAL)
        throw LibraryBug("Does not support SQL_NO_TOTAL");
    if (length == SQL_NULL_DATA)
        return true;
    if (length < 0)
        throw LibraryBug("Invalid strlen");
    return false;
}

} // namespace tarvodbc
