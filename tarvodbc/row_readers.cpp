/*
 * Defines the throwers the inline row readers call. Each builds a LibraryBug message with
 * boost::format that ends with the column's name from the ColumnDescription.
 */
#include "tarvodbc/row_readers.h"

namespace tarvodbc::detail {

void throw_negative_indicator(const char* kind, SQLLEN indicator, const ColumnDescription& d) {
    // kind is the reader's tag, such as "(str)", placed before the indicator value in the message.
    throw LibraryBug((boost::format(std::string("Did not expect indicator element < 0, ") + kind +
                                    " saw: %1%, column %2%") %
                      indicator % d.name)
                         .str());
}

void throw_size_mismatch(const ColumnDescription& d) {
    throw LibraryBug(
        (boost::format("Indicated size did not match expected size, column %1%") % d.name).str());
}

void throw_bad_bit(const ColumnDescription& d) {
    throw LibraryBug((boost::format("Bit data was not zero or one, column %1%") % d.name).str());
}

void throw_no_total(const ColumnDescription& d) {
    throw LibraryBug((boost::format("Does not support SQL_NO_TOTAL, column %1%") % d.name).str());
}

// buffer is the number of usable characters, the bound width less its terminator; wanted is the
// length the driver reported.
void throw_string_truncated(std::size_t buffer, SQLLEN wanted, const ColumnDescription& d) {
    throw LibraryBug(
        (boost::format("String truncated, buffer=%1% wanted=%2%, column %3%") % buffer % wanted % d.name)
            .str());
}

// The character size shown is always 2, the byte size of one UTF-16 unit, because only the wide
// reader calls this.
void throw_odd_wide_length(SQLLEN indicator, const ColumnDescription& d) {
    throw LibraryBug((boost::format("String indicated length (%1%) not divisible by character size (%2%), "
                                    "column %3%") %
                      indicator % 2 % d.name)
                         .str());
}

void throw_binary_truncated(std::size_t buffer, SQLLEN wanted, const ColumnDescription& d) {
    throw LibraryBug(
        (boost::format("Binary truncated, buffer=%1% wanted=%2%, column %3%") % buffer % wanted % d.name)
            .str());
}

} // namespace tarvodbc::detail
