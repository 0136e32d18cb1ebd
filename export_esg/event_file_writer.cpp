/*
 * Turns fetched ODBC blocks into the CSV lines of an event file. write_header runs once, before
 * the first block. write_block then checks that the bound columns are numbered 1 to result_columns
 * without gaps. It collects every row's tensor inputs into tensor_inputs_ and invalid_, then
 * writes each row through write_row. write_row dumps the first 28 columns and appends the six
 * components that tensor() computes from the collected inputs.
 */
#include "export_esg/event_file_writer.h"

#include "tarvodbc/format_double.h"

#include <cstring>

#include "tarvodbc/column_visitors.h"

#include <stdexcept>

namespace export_esg {

namespace {

// The first column is written at precision 14, the other 27 at precision 9.
constexpr std::int32_t serial_time_precision = 14;
constexpr std::int32_t value_precision = 9;

[[noreturn]] void throw_expected_tensor_columns() {
    throw std::logic_error("Expected Tensor columns");
}

} // namespace

void EventFileWriter::write_header(const std::vector<tarvodbc::ColumnDescription>& columns) {
    // A short custom result gets the header of what it has; its first block then fails.
    header_.clear();
    // With fewer than 28 columns only those names are written, yet the six tensor names still
    // follow; with none at all the line starts with a comma.
    for (std::size_t i = 0; i < std::min(written_columns, columns.size()); ++i) {
        if (i > 0)
            header_ += ',';
        tarvodbc::append_csv_field(header_, columns[i].name);
    }
    header_ += ",XX,XY,XZ,YY,YZ,ZZ\r\n";
    stream_.write(header_.data(), static_cast<std::streamsize>(header_.size()));
}

void EventFileWriter::write_block(
    const std::map<SQLUSMALLINT, std::shared_ptr<tarvodbc::BoundColumn>>& columns, std::uint32_t rows) {
    // Columns beyond result_columns are ignored by the loop below; fewer than that are rejected
    // before columns_ is touched.
    if (columns.size() < result_columns)
        throw_expected_tensor_columns();
    // Positions matter, not names: the columns must be 1 to 40 without gaps.
    columns_.clear();
    for (const auto& [number, column] : columns) {
        if (columns_.size() == result_columns)
            break;
        // The map is ordered by number, so a gap shows at its first missing number: keys 1, 2, 4
        // fail at the third entry, since 4 != 2 + 1.
        if (number != columns_.size() + 1 || !column)
            throw_expected_tensor_columns();
        columns_.push_back(column.get());
    }

    // rows_ stays 0 until every component has been collected, so tensor() rejects every row of a
    // block whose collection threw partway.
    rows_ = 0;
    tensor_inputs_.resize(rows);
    invalid_.resize(rows);
    invalid_.reset();
    detail::ColumnVisitor_Calculate_MT_From_Eigens collector(tensor_inputs_, invalid_, rows);
    for (std::size_t component = 0; component < tensor_input_count; ++component) {
        collector.set_component(static_cast<int>(component));
        // Tensor component c is read from columns_[28 + c], the column numbered 29 + c.
        columns_[written_columns + component]->visit(collector);
    }
    collector.set_component(-1);
    rows_ = rows;

    for (std::uint32_t row = 0; row < rows; ++row)
        write_row(row);
}

void EventFileWriter::write_row(std::uint32_t row) {
    tarvodbc::ColumnVisitor_DumpToCSV_UTF8 first(scratch_, stream_, serial_time_precision, row);
    tarvodbc::ColumnVisitor_DumpToCSV_UTF8 other(scratch_, stream_, value_precision, row);
    std::streambuf& buffer = *stream_.rdbuf();
    columns_[0]->visit(first);
    for (std::size_t column = 1; column < written_columns; ++column) {
        // The separator goes straight into the stream buffer, bypassing the stream, so a failed
        // put must set badbit by hand for the stream to report it.
        if (buffer.sputc(',') == std::char_traits<char>::eof())
            stream_.setstate(std::ios::badbit);
        columns_[column]->visit(other);
    }
    // The tensor numbers as the stream's general notation at its current precision, which the value
    // dump above has set; formatted here because the stream's own insertion is several times slower.
    char text[256];
    char* out = text;
    if (const std::optional<MomentTensor> t = tensor(row)) {
        const int precision = static_cast<int>(stream_.precision());
        // Six values, each a comma plus the formatted number, are kept inside the buffer by the
        // end pointer passed to format_general.
        for (const double value : {t->xx, t->xy, t->xz, t->yy, t->yz, t->zz}) {
            *out++ = ',';
            out = tarvodbc::format_general(out, text + sizeof(text), value, precision);
        }
    } else {
        // A row with a NULL input still gets six empty fields, so every line has the same number
        // of fields.
        std::memcpy(out, ",,,,,,", 6);
        out += 6;
    }
    *out++ = '\r';
    *out++ = '\n';
    const auto length = static_cast<std::streamsize>(out - text);
    if (buffer.sputn(text, length) != length)
        stream_.setstate(std::ios::badbit);
}

std::optional<MomentTensor> EventFileWriter::tensor(std::uint32_t row) const {
    // Only rows of the last block written are valid; any row asked for before write_block ran, or
    // beyond its count, throws.
    if (row >= rows_)
        throw std::logic_error("Requested tensor from invalid row");
    if (invalid_.test(row))
        return std::nullopt;
    return moment_tensor(tensor_inputs_[row]);
}

} // namespace export_esg
