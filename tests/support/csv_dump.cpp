/*
 * Turns the rest of a statement's result into CSV text the way the export writes it. Each fetch
 * brings one block, each row of the block gets its own CSV visitors, and each column's visit
 * appends its value to the one shared stream, with the line end after the last column.
 */
#include "tests/support/csv_dump.h"

#include "tarvodbc/column_visitors.h"

#include <sstream>

std::string dump_rows(tarvodbc::Statement& statement, const CsvDumpFormat& format, std::uint64_t* blocks) {
    std::ostringstream out;
    std::string scratch;
    std::uint64_t block_count = 0;
    while (statement.fetch()) {
        ++block_count;
        for (std::uint32_t row = 0; row < statement.rows_fetched(); ++row) {
            // A visitor serves one row and one precision, so each row needs two: one for the first
            // column with first_precision, and one for every other column.
            tarvodbc::ColumnVisitor_DumpToCSV_UTF8 first(scratch, out, format.first_precision, row);
            tarvodbc::ColumnVisitor_DumpToCSV_UTF8 other(scratch, out, format.precision, row);
            bool is_first = true;
            for (const auto& [number, column] : statement.columns()) {
                // The comma goes before each column except the first, so a row never ends with
                // one.
                if (!is_first)
                    out << ',';
                column->visit(is_first ? static_cast<tarvodbc::ColumnVisitor&>(first) : other);
                is_first = false;
            }
            out << format.line_end;
        }
    }
    if (blocks != nullptr)
        *blocks = block_count;
    return out.str();
}
