#pragma once

#include "tools/gen_esg_db/esg_model.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace esg_gen {

// Statements that create the two ESG tables. Declared types are chosen for
// what the SQLite ODBC driver reports from them: DOUBLE gives SQL_DOUBLE,
// INTEGER gives SQL_INTEGER, VARCHAR(n) gives SQL_VARCHAR of size n and
// TIMESTAMP gives SQL_TYPE_TIMESTAMP for the 'YYYY-MM-DD HH:MM:SS[.fff]' texts.
std::string_view schema_sql();

// The index on Source(DateTime) that the export's date windows rely on.
std::string_view source_index_sql();

// An index over the solution keys of SeismicMomentTensor. SQLite's planner
// builds no automatic index for the LEFT JOIN of the solution choice (its left
// side is a grouped subquery), so without this index that join compares every
// group with every solution and the event query grows with the square of the
// table.
std::string_view tensor_index_sql();

struct IndexChoice {
    bool source_datetime = true;
    bool tensor_solutions = false;
};

// Writes one database file from scratch inside a single transaction.
class EsgDbWriter {
public:
    // An existing file at path is replaced.
    explicit EsgDbWriter(const std::filesystem::path& path);
    ~EsgDbWriter();
    EsgDbWriter(const EsgDbWriter&) = delete;
    EsgDbWriter& operator=(const EsgDbWriter&) = delete;

    void add(const SourceRow& event, const std::vector<TensorRow>& tensors);

    // Commits; indexes are built afterwards because filling indexed tables is slower.
    void finish(const IndexChoice& indexes);

    std::uint64_t event_count() const { return event_count_; }
    std::uint64_t tensor_count() const { return tensor_count_; }

private:
    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    void exec(std::string_view sql);
    Statement prepare(std::string_view sql);
    void step_and_reset(sqlite3_stmt* statement);

    std::unique_ptr<sqlite3, CloseDb> db_;
    Statement insert_source_;
    Statement insert_tensor_;
    std::uint64_t event_count_ = 0;
    std::uint64_t tensor_count_ = 0;
    bool open_transaction_ = false;
};

} // namespace esg_gen
