#pragma once

#include "tarvodbc/statement.h"

#include <cstdint>
#include <string>

struct CsvDumpFormat {
    int first_precision = 9; // the first column; the export uses 14
    int precision = 9;
    const char* line_end = "\n";
};

// Fetches the rest of the result and dumps every row as the export does: one CSV visitor per row,
// a comma between values. Counts the blocks when asked.
std::string dump_rows(tarvodbc::Statement& statement, const CsvDumpFormat& format = {},
                      std::uint64_t* blocks = nullptr);
