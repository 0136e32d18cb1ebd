#pragma once

#include "tarvodbc/bound_column.h"
#include "tarvodbc/cancel_switch.h"
#include "tarvodbc/column_description.h"
#include "tarvodbc/guarded_buffers.h"
#include "tarvodbc/prefetch_thread.h"

#include <sql.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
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
//
// Bound with two buffer sets, the statement fetches the next block on a thread of its own while the
// caller reads the block that fetch returned; every check on a block has run before fetch hands it
// out, and the caller sees the blocks, their errors and the end of the result in the same order as
// with one set. The driver is called by one thread at a time: the caller makes no ODBC call on the
// statement while a block is in flight, and every operation that does waits for it first.
//
// A statement of a connection with a cancel switch runs its execute and every fetch on that thread
// and waits for it in slices: a cancel request or the stall limit sends SQLCancel, and a driver that
// still does not return a few seconds later is left behind with the statement and its connection,
// which stay alive (and open) for the rest of the process; the caller gets CallCancelled or
// CallStalled at once.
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
    // The byte budget covers every buffer set: two sets give blocks of half the rows.
    void bind(std::uint64_t max_bytes, std::optional<std::uint64_t> max_rows = std::nullopt,
              int buffer_sets = 1);
    bool fetch();
    std::uint32_t rows_fetched() const;
    std::uint64_t rows_per_block() const;
    int buffer_sets() const;

    // For an owner about to drop the statement early (an error, a cancel): waits for a block still in
    // flight within the limits of the cancel switch, and leaves a call that does not return behind
    // with the statement, instead of blocking in the destructor. Never throws.
    void settle() noexcept;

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
    bool fetch_block(int set, std::uint32_t& rows);
    bool fetch_overlapped();
    void bind_columns(int set);
    void start_prefetch(int set);
    void wait_for_prefetch() noexcept;
    void drop_prefetch() noexcept;
    // The driver call on the statement's thread, waited for as the cancel switch allows.
    SQLRETURN run_watched(const char* name, bool cancellable, const std::function<SQLRETURN()>& call);
    void await_job();
    [[noreturn]] void abandon(bool stalled, std::chrono::seconds waited);
    bool fetch_cancellable() const;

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

    int buffer_sets_ = 1;
    // The set the columns are bound to; while a block is in flight only the prefetch thread uses it.
    int bound_set_ = 0;
    // The set the next block goes into, the other one being the caller's.
    int next_set_ = 0;
    std::uint32_t readable_rows_ = 0;
    struct Prefetched {
        bool fetched = false;
        std::uint32_t rows = 0;
        std::exception_ptr error;
    };
    // Written by the prefetch thread only, read once its job has been waited for.
    Prefetched prefetched_;
    Prefetched take_block();
    bool prefetch_pending_ = false;
    std::shared_ptr<CancelSwitch> cancel_switch_;
    // A call of this statement was left behind: nothing waits for it again.
    bool abandoned_ = false;
    // SQLCancel during the fetches after the first one frees memory the SQLite3 driver still uses.
    bool cancel_any_fetch_ = true;
    std::uint64_t fetches_since_execute_ = 0;
    PrefetchThread prefetch_;
};

// How many statements of the process were left in a driver call. A process with any ends through a
// quick exit: the normal one would unload drivers under the thread still inside one.
std::size_t calls_left_behind();

} // namespace tarvodbc
