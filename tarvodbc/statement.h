#pragma once

#include "bound_column.h"
#include "column_description.h"
#include "guarded_buffers.h"

#include <sql.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvodbc {

class Connection;

// One prepared query on a connected connection, fetched in blocks with column-wise binding.
// The calling order is enforced: create, prepare, execute, associate columns, bind, fetch until
// false, reset, retire.
class Statement : public std::enable_shared_from_this<Statement> {
public:
    static constexpr std::uint64_t max_rows_per_block = 32766;

    static std::shared_ptr<Statement> create(const std::shared_ptr<Connection>& connection);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void prepare(const std::string& query);
    SQLSMALLINT execute();
    SQLSMALLINT post_execute();
    std::vector<ColumnDescription> describe_columns() const;
    SQLLEN row_count() const;

    void associate_column(SQLUSMALLINT column_number, std::shared_ptr<BoundColumn> column);
    void bind(std::uint64_t max_bytes, std::optional<std::uint64_t> max_rows = std::nullopt);
    bool fetch();
    std::uint32_t rows_fetched() const;
    std::uint64_t rows_per_block() const;

    void reset_params();
    void unbind();
    void close();
    void reset();
    void retire();

    const std::map<SQLUSMALLINT, std::shared_ptr<BoundColumn>>& columns() const;
    std::uint64_t bound_column_count() const;

private:
    explicit Statement(std::shared_ptr<Connection> connection);
    void check_not_retired() const;
    void resize_row_status(std::uint64_t rows);
    void rearm_row_status();
    int detect_row_status_width() const;
    void refill_storage();
    bool describe_column(SQLUSMALLINT column_number);
    std::uint32_t fetched_count() const;
    void record_row_status_width(int width);

    bool retired_ = false;
    std::shared_ptr<Connection> connection_;
    GuardedValue<SQLHANDLE> handle_;
    bool handle_allocated_ = false;
    GuardedValue<SQLULEN> rows_fetched_;
    // Room for ten bytes per status element: a driver that writes four or eight bytes per row stays
    // inside the allocation, where the wider writes can be seen.
    unsigned char* row_status_ = nullptr;
    std::uint64_t row_status_count_ = 0;
    GuardedValue<SQLLEN> row_count_;

    GuardedValue<SQLSMALLINT> column_count_;
    GuardedWideText name_{1024};
    GuardedValue<SQLSMALLINT> name_length_;
    GuardedValue<SQLSMALLINT> data_type_;
    GuardedValue<SQLULEN> column_size_;
    GuardedValue<SQLSMALLINT> decimal_digits_;
    GuardedValue<SQLSMALLINT> nullable_;
    GuardedValue<SQLLEN> unsigned_attribute_;
    std::vector<ColumnDescription> descriptions_;

    bool prepared_ = false;
    bool executed_ = false;
    std::map<SQLUSMALLINT, std::shared_ptr<BoundColumn>> columns_;
    bool bound_ = false;
    std::uint64_t bound_column_count_ = 0;
};

} // namespace tarvodbc
