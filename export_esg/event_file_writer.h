#pragma once

#include "export_esg/moment_tensor.h"

#include "tarvodbc/bound_column.h"
#include "tarvodbc/column_description.h"

#include <sql.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace export_esg {

// Writes the content of an event file: a header line, then one line per row of the event query with
// the first 28 values and the six moment-tensor components. Lines end in CR LF. The stream is the
// caller's (normally the Windows-1252 filtering stream), and its precision is shared with the value
// dump on purpose: the tensor numbers use whatever precision the last floating value was written at.
class EventFileWriter {
public:
    static constexpr std::size_t written_columns = 28;
    static constexpr std::size_t result_columns = written_columns + tensor_input_count;

    explicit EventFileWriter(std::ostream& stream) : stream_(stream) {}

    // The names of the first 28 columns, CSV-quoted where needed, then the tensor component names.
    void write_header(const std::vector<tarvodbc::ColumnDescription>& columns);

    // Writes the rows of the block just fetched into the columns (numbered from 1).
    void write_block(const std::map<SQLUSMALLINT, std::shared_ptr<tarvodbc::BoundColumn>>& columns,
                     std::uint32_t rows);

    // The tensor of a row of the last block; empty when one of its inputs was NULL.
    std::optional<MomentTensor> tensor(std::uint32_t row) const;

private:
    void write_row(std::uint32_t row);

    std::ostream& stream_;
    std::string scratch_;
    std::string header_;
    // Kept between blocks so that their storage is reused.
    TensorInputTable tensor_inputs_;
    InvalidRows invalid_;
    std::vector<const tarvodbc::BoundColumn*> columns_;
    std::uint32_t rows_ = 0;
};

} // namespace export_esg
