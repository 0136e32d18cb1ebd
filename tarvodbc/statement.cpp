/*
 * Drives one ODBC statement handle through prepare, execute, column description, column-wise
 * binding and block fetching, with guard checks on the buffers the driver writes into. The flags
 * prepared_, executed_, bound_ and retired_ enforce the call order. Blocks are fetched by
 * fetch_block, either on the calling thread or as a job on the PrefetchThread; with two buffer
 * sets that job fills one set while the caller reads the other. With a cancel switch, await_job
 * polls the job and abandons a call that does not return, keeping the statement alive in a
 * process-wide list.
 */
#include "tarvodbc/statement.h"

#include "tarvodbc/cleanup_step.h"
#include "tarvodbc/connection.h"
#include "tarvodbc/process_result.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <boost/format.hpp>
#include <boost/numeric/conversion/cast.hpp>
#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>

namespace tarvodbc {

namespace {

// Every byte of the row status array is set to this before a fetch; a byte that still holds it
// afterwards was not written by the driver.
constexpr unsigned char row_status_fill = 0xFE;
// Bytes reserved per row status element; the array holds one extra element, so n rows take (n + 1)
// * 10 bytes.
constexpr std::uint64_t row_status_reserved_bytes = 10;

} // namespace

Statement::Statement(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

// Built with new because the constructor is private; the shared_ptr is needed later by
// shared_from_this when a call is abandoned.
std::shared_ptr<Statement> Statement::create(const std::shared_ptr<Connection>& connection) {
    if (!connection->is_connected())
        throw LibraryBug("Statement expected conn to be connected");
    std::shared_ptr<Statement> statement(new Statement(connection));
    const SQLHDBC connection_handle = connection->handle();
    TARVODBC_process_result(SQLAllocHandle(SQL_HANDLE_STMT, connection_handle, statement->handle_.ptr()),
                            "SQLAllocHandle(SQL_HANDLE_STMT)", SQL_HANDLE_DBC, connection_handle);
    // The handle is written through guarded storage, and check_guard catches a driver writing past
    // it before the handle is marked allocated for the destructor to free.
    statement->handle_.check_guard();
    statement->handle_allocated_ = true;
    const SQLHSTMT handle = statement->handle_.value();
    TARVODBC_process_result(
        SQLSetStmtAttr(handle, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0),
        "SQLSetStmtAttr(SQL_ATTR_ROW_BIND_TYPE)", SQL_HANDLE_STMT, handle);
    // The driver keeps this pointer into rows_fetched_ and writes the fetched count there on every
    // fetch, so that storage has to live as long as the handle.
    TARVODBC_process_result(
        SQLSetStmtAttr(handle, SQL_ATTR_ROWS_FETCHED_PTR, statement->rows_fetched_.ptr(), 0),
        "SQLSetStmtAttr(SQL_ATTR_ROW_FETCHED_PTR)", SQL_HANDLE_STMT, handle);
    connection->add_statement(statement.get());
    statement->cancel_switch_ = connection->cancel_switch();
    // A driver whose name contains "sqlite" only lets the first fetch after an execute be
    // cancelled (see fetch_cancellable).
    statement->cancel_any_fetch_ = connection->driver_name().find("sqlite") == std::string::npos;
    return statement;
}

Statement::~Statement() {
    // The prefetch thread writes into the storage re-filled below and calls the driver on the handle.
    drop_prefetch();
    // A retired statement has freed its handle already, and a failed create never allocated one;
    // in both cases only the column links and the row status array are released.
    if (!retired_ && handle_allocated_) {
        refill_storage();
        const SQLHSTMT handle = handle_.value();
        // The handle is freed last, after the parameters, columns and cursor that need it have
        // been released.
        cleanup_step("SERIOUS BUG: exception thrown while unbinding statement params ", [&] {
            TARVODBC_process_result(SQLFreeStmt(handle, SQL_RESET_PARAMS), "SQLFreeStmt(SQL_RESET_PARAMS)",
                                    SQL_HANDLE_STMT, handle);
        });
        cleanup_step("SERIOUS BUG: exception thrown while unbinding statement columns ", [&] { unbind(); });
        cleanup_step("SERIOUS BUG: exception thrown while resetting statement cursor ", [&] {
            TARVODBC_process_result(SQLFreeStmt(handle, SQL_CLOSE), "SQLFreeStmt(SQL_CLOSE)", SQL_HANDLE_STMT,
                                    handle);
        });
        cleanup_step("SERIOUS BUG: exception thrown while freeing statement handle ", [&] {
            TARVODBC_process_result(SQLFreeHandle(SQL_HANDLE_STMT, handle), "SQLFreeHandle(SQL_HANDLE_STMT)",
                                    SQL_HANDLE_STMT, handle);
        });
        if (!connection_->remove_statement(this))
            report_cleanup_failure("Statement not in child list", "");
    }
    for (auto& [number, column] : columns_)
        AccessForStatement::associate(*column, nullptr);
    // Allocated with realloc in resize_row_status, so released with free; it is null when the
    // statement was never bound.
    std::free(row_status_);
}

void Statement::check_not_retired() const {
    if (retired_)
        throw LibraryBug("Should not be retired");
}

void Statement::prepare(const std::string& query) {
    check_not_retired();
    // Only close (through reset) clears prepared_ and executed_, so a second prepare needs a reset
    // first.
    if (prepared_)
        throw LibraryBug("Statement has been prepared and cursor has not been reset prior to prepare");
    if (executed_)
        throw LibraryBug("Statement has executed and cursor has not been reset prior to prepare");
    // Throws a numeric overflow when the UTF-8 length does not fit SQLINTEGER; the UTF-16 length
    // checked below is never longer than the UTF-8 one.
    boost::numeric_cast<SQLINTEGER>(query.size());
    std::u16string wide;
    utf8::utf8to16(query.begin(), query.end(), std::back_inserter(wide));
    const SQLHSTMT handle = handle_.value();
    // An empty query is passed as a null pointer with length 0.
    TARVODBC_process_result(SQLPrepareW(handle,
                                        wide.empty() ? nullptr : reinterpret_cast<SQLWCHAR*>(wide.data()),
                                        boost::numeric_cast<SQLINTEGER>(wide.size())),
                            "SQLPrepareW", SQL_HANDLE_STMT, handle);
    prepared_ = true;
}

SQLSMALLINT Statement::execute() {
    check_not_retired();
    if (!prepared_)
        throw LibraryBug("Statement must be prepared before executed");
    if (executed_)
        throw LibraryBug("Statement has executed and cursor has not been reset prior to execute");
    const SQLHSTMT handle = handle_.value();
    row_count_.rearm();
    // Back to one row per fetch; bind sets the block size later.
    TARVODBC_process_result(
        SQLSetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0),
        "SQLSetStmtAttr(SQL_ATTR_ROW_ARRAY_SIZE)", SQL_HANDLE_STMT, handle);
    fetches_since_execute_ = 0;
    // With a cancel switch the execute runs on the prefetch thread and can be cancelled; without
    // one it runs here.
    const SQLRETURN rc = run_watched("SQLExecute", true, [handle] { return SQLExecute(handle); });
    TARVODBC_process_result(rc, "SQLExecute", SQL_HANDLE_STMT, handle);
    // Set only after success: a failed execute leaves the statement prepared and not executed, so
    // execute may be called again.
    executed_ = true;
    return post_execute();
}

SQLSMALLINT Statement::post_execute() {
    check_not_retired();
    if (!executed_)
        throw LibraryBug("Statement must be executed before post_execute() is called");
    wait_for_prefetch();
    const SQLHSTMT handle = handle_.value();
    TARVODBC_process_result(SQLRowCount(handle, row_count_.ptr()), "SQLRowCount", SQL_HANDLE_STMT, handle);
    column_count_.rearm();
    TARVODBC_process_result(SQLNumResultCols(handle, column_count_.ptr()), "SQLNumResultCols",
                            SQL_HANDLE_STMT, handle);
    column_count_.check_guard();
    descriptions_.clear();
    const SQLSMALLINT count = column_count_.value();
    // A column that hits DetectedDescribeColBug is skipped, so descriptions_ may hold fewer
    // entries than the count returned.
    for (SQLSMALLINT c = 1; c <= count; ++c) {
        try {
            describe_column(static_cast<SQLUSMALLINT>(c));
        } catch (const DetectedDescribeColBug&) {
            std::cerr << "DETECTED SQLDescribeColW bug, ignoring this column" << std::endl;
        }
    }
    return count;
}

// Fills name_ and the attribute storage for column c, growing name_ and repeating the call until
// the whole name fits, then appends one ColumnDescription; every other way out throws.
bool Statement::describe_column(SQLUSMALLINT c) {
    const SQLHSTMT handle = handle_.value();
    for (;;) {
        // Every output is rearmed before each attempt, so that the guard checks after the call see
        // only what this attempt wrote.
        name_.rearm();
        name_length_.rearm();
        data_type_.rearm();
        column_size_.rearm();
        decimal_digits_.rearm();
        nullable_.rearm();
        const SQLRETURN rc = SQLDescribeColW(handle, c, reinterpret_cast<SQLWCHAR*>(name_.data()),
                                             name_.declared_length(), name_length_.ptr(), data_type_.ptr(),
                                             column_size_.ptr(), decimal_digits_.ptr(), nullable_.ptr());
        name_length_.check_guard();
        name_.check_guard();
        data_type_.check_guard();
        column_size_.check_guard();
        decimal_digits_.check_guard();
        nullable_.check_guard();
        // process_result is expected to throw for every failing code; the LibraryBug below is
        // reached only if it returns.
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            TARVODBC_process_result(rc, "SQLDescribeColW", SQL_HANDLE_STMT, handle);
            throw LibraryBug("Expected process_result to throw");
        }
        const SQLSMALLINT length = name_length_.value();
        bool is_null = false;
        if (length == SQL_NULL_DATA) {
            is_null = true;
        } else if (length == SQL_NO_TOTAL) {
            throw LibraryBug("Does not support SQL_NO_TOTAL");
        } else if (length < 0) {
            std::cerr << "Weird response from SQLDescribeColW, wanted a column name buffer size=" << length
                      << std::endl
                      << " ... ignoring this column" << std::endl;
            throw DetectedDescribeColBug();
        }
        // The name needs its length plus one for the terminator: a length of 1500 gives 1501,
        // above the starting capacity of 1024, so name_ is resized to 1501 and the call repeated;
        // the driver must have reported the truncation with SQL_SUCCESS_WITH_INFO.
        if (!is_null && capacity_for_length(length) > name_.capacity()) {
            name_.resize(capacity_for_length(length));
            if (rc != SQL_SUCCESS_WITH_INFO)
                throw LibraryBug("Expected SQL_SUCCESS_WITH_INFO");
            continue;
        }
        TARVODBC_process_result(rc, "SQLDescribeColW", SQL_HANDLE_STMT, handle);
        name_.set_wanted(is_null);

        unsigned_attribute_.rearm();
        *unsigned_attribute_.ptr() = 0;
        const SQLRETURN attribute_rc =
            SQLColAttributeW(handle, c, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, unsigned_attribute_.ptr());
        unsigned_attribute_.check_guard();
        try {
            TARVODBC_process_result(attribute_rc, "SQLColAttributeW(SQL_DESC_UNSIGNED)", SQL_HANDLE_STMT,
                                    handle);
        } catch (...) {
            // Drivers of the ODBC 2 era only answer the older call.
            if (attribute_rc != SQL_INVALID_HANDLE)
                throw;
            unsigned_attribute_.rearm();
            *unsigned_attribute_.ptr() = 0;
            // When the older call fails too, the error of the newer call is the one rethrown.
            const SQLRETURN older_rc = SQLColAttributesW(handle, c, SQL_COLUMN_UNSIGNED, nullptr, 0, nullptr,
                                                         unsigned_attribute_.ptr());
            unsigned_attribute_.check_guard();
            if (older_rc != SQL_SUCCESS && older_rc != SQL_SUCCESS_WITH_INFO)
                throw;
        }
        // nullable is true for anything but SQL_NO_NULLS, SQL_NULLABLE_UNKNOWN included.
        descriptions_.push_back({name_.read_string(), data_type_.value(), column_size_.value(),
                                 decimal_digits_.value(), nullable_.value() != SQL_NO_NULLS,
                                 unsigned_attribute_.value() != 0});
        return true;
    }
}

std::vector<ColumnDescription> Statement::describe_columns() const {
    check_not_retired();
    return descriptions_;
}

SQLLEN Statement::row_count() const {
    check_not_retired();
    return row_count_.value();
}

void Statement::associate_column(SQLUSMALLINT column_number, std::shared_ptr<BoundColumn> column) {
    check_not_retired();
    // Each column number can be associated once; the map keeps columns in ascending number order
    // for binding and for the checks.
    if (columns_.count(column_number) != 0)
        throw LibraryBug("Column index already associated");
    AccessForStatement::associate(*column, this);
    columns_.emplace(column_number, std::move(column));
}

void Statement::resize_row_status(std::uint64_t rows) {
    // (rows + 1) * 10 bytes, overflow-checked: 100 rows take 1010 bytes.
    const std::uint64_t bytes = guarded_storage_bytes(rows, row_status_reserved_bytes);
    void* grown = std::realloc(row_status_, bytes);
    // On failure the old block is released and the count cleared, so rearm_row_status and the
    // destructor see no array rather than a stale size.
    if (grown == nullptr) {
        std::free(row_status_);
        row_status_ = nullptr;
        row_status_count_ = 0;
        throw utils::bad_alloc_bytes(bytes);
    }
    row_status_ = static_cast<unsigned char*>(grown);
    row_status_count_ = rows;
    rearm_row_status();
}

void Statement::rearm_row_status() {
    if (row_status_ != nullptr)
        std::memset(row_status_, row_status_fill, (row_status_count_ + 1) * row_status_reserved_bytes);
}

void Statement::bind(std::uint64_t max_bytes, std::optional<std::uint64_t> max_rows, int buffer_sets) {
    check_not_retired();
    if (bound_)
        throw LibraryBug("Columns must be unbound before being rebound");
    if (buffer_sets < 1 || buffer_sets > BoundColumn::max_buffer_sets)
        throw LibraryBug("Buffer sets must be 1 or 2");
    // Each row costs its status bytes plus every column's bytes, for each buffer set: columns of 8
    // and 22 bytes give 40 per row and 80 with two sets, so a max_bytes of 1,000,000 allows 12,500
    // rows before the max_rows and max_rows_per_block caps apply.
    std::uint64_t bytes_per_row = row_status_reserved_bytes;
    for (const auto& [number, column] : columns_)
        bytes_per_row = checked_add(bytes_per_row, column->bytes_per_row());
    bytes_per_row = checked_multiply(bytes_per_row, static_cast<std::uint64_t>(buffer_sets));
    std::uint64_t rows = max_bytes / bytes_per_row;
    if (rows == 0)
        throw LibraryBug((boost::format("Could not bind columns within max bytes specified. Max=%1%, Minimum "
                                        "required=%2%") %
                          max_bytes % bytes_per_row)
                             .str());
    if (max_rows) {
        if (*max_rows == 0)
            throw LibraryBug("Must specify max_rows > 0, if specified at all");
        rows = std::min(rows, *max_rows);
    }
    rows = std::min(rows, max_rows_per_block);

    const SQLHSTMT handle = handle_.value();
    // The status array is sized to the final row count before the driver is told where it is and
    // how many rows a block holds.
    resize_row_status(rows);
    TARVODBC_process_result(SQLSetStmtAttr(handle, SQL_ATTR_ROW_STATUS_PTR, row_status_, 0),
                            "SQLSetStmtAttr(SQL_ATTR_ROW_STATUS_PTR)", SQL_HANDLE_STMT, handle);
    TARVODBC_process_result(SQLSetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE,
                                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(rows)), 0),
                            "SQLSetStmtAttr(SQL_ATTR_ROW_ARRAY_SIZE)", SQL_HANDLE_STMT, handle);
    buffer_sets_ = buffer_sets;
    // Columns are bound to set 0 first, and both the fetch side and the read side start there.
    bound_set_ = 0;
    next_set_ = 0;
    readable_rows_ = 0;
    for (auto& [number, column] : columns_) {
        AccessForStatement::resize(*column, *this, rows, buffer_sets);
        // Only columns whose bind reports true are counted; fetch returns false at once when none
        // are.
        if (AccessForStatement::bind(*column, *this, handle, number, bound_set_))
            ++bound_column_count_;
    }
    bound_ = true;
}

void Statement::bind_columns(int set) {
    const SQLHSTMT handle = handle_.value();
    for (auto& [number, column] : columns_)
        AccessForStatement::bind(*column, *this, handle, number, set);
}

void Statement::record_row_status_width(int width) {
    // The width is kept per connection: the first detection sets it, and every later one must
    // agree.
    int& known = connection_->row_status_width_;
    if (known == 0)
        known = width;
    else if (known != width)
        throw LibraryBug("Detected inconsistent overruns for row_status");
    if (known == 0)
        throw LibraryBug("PLEASE REPORT: detected_row_status_bug cannot be unknown");
}

// A driver writing 2 bytes per status over n rows touches bytes 0 to 2n - 1, so byte 2n still
// holds the fill and the result is 1; 4 bytes per status leave byte 4n untouched and give 2;
// anything wider gives 3, which the 10n + 10 byte array still holds. With n = 3 the bytes checked
// are 6 and 12.
int Statement::detect_row_status_width() const {
    const auto untouched = [this](std::uint64_t offset) {
        if (offset >= (row_status_count_ + 1) * row_status_reserved_bytes)
            throw LibraryBug("Asking to check overrun outside of buffer");
        return row_status_[offset] == row_status_fill;
    };
    const std::uint64_t n = row_status_count_;
    // With no rows, the first two bytes must be untouched and the width stays unknown (0).
    if (n == 0) {
        if (!untouched(0) || !untouched(1))
            throw LibraryBug("row_status has buffer overrun even with no elements");
        return 0;
    }
    if (untouched(2 * n))
        return 1;
    if (untouched(4 * n))
        return 2;
    return 3;
}

bool Statement::fetch() {
    check_not_retired();
    if (!executed_)
        throw LibraryBug("Statement must be executed before it can fetch");
    if (!bound_)
        throw LibraryBug("Statement must be bound before fetched");
    if (bound_column_count_ == 0)
        return false;
    if (buffer_sets_ > 1)
        return fetch_overlapped();
    if (cancel_switch_) {
        // One set: the block is fetched on the statement's thread only so that the wait can end.
        start_prefetch(next_set_);
        return take_block().fetched;
    }
    std::uint32_t rows = 0;
    return fetch_block(next_set_, rows);
}

// Every check the layer makes on a block runs here, before the block can be read. With two sets this
// runs on the prefetch thread, which then makes every ODBC call of the statement, the rebinding too.
bool Statement::fetch_block(int set, std::uint32_t& rows) {
    // A one-set statement never changes set, so it is bound once, in bind.
    if (set != bound_set_) {
        bind_columns(set);
        bound_set_ = set;
    }
    rows_fetched_.rearm();
    rearm_row_status();
    for (auto& [number, column] : columns_)
        AccessForStatement::rearm(*column, *this, set);
    const SQLHSTMT handle = handle_.value();
    SQLRETURN rc = SQL_ERROR;
    {
        // RunningCall is built before the count rises, so fetch_cancellable sees 0 for the first
        // fetch after an execute.
        RunningCall running(cancel_switch_, handle, fetch_cancellable());
        ++fetches_since_execute_;
        rc = SQLFetchScroll(handle, SQL_FETCH_NEXT, 0);
        // A driver may answer a cancelled fetch with "no more rows": after a stall that is no end.
        if (running.stalled() && rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            throw CallStalled("SQLFetchScroll", running.running_for());
    }
    // Overruns are checked before rc is looked at, so an overrun during a failing or final fetch
    // is still caught.
    for (const auto& [number, column] : columns_)
        AccessForStatement::check_overrun(*column, *this, set);

    const int width = detect_row_status_width();
    // At the end of the result a driver may write no status at all; that says nothing about its width.
    const bool nothing_written = rc == SQL_NO_DATA && width == 1;
    if (width != 0 && !nothing_written)
        record_row_status_width(width);
    if (rc == SQL_NO_DATA)
        return false;
    TARVODBC_process_result(rc, "SQLFetchScroll", SQL_HANDLE_STMT, handle);
    // Every visitor indexes the bound arrays with it: a count beyond the block would read past them.
    if (fetched_count() > row_status_count_)
        throw LibraryBug("Driver reported more rows fetched than the block holds");
    // Reading the statuses of fetched rows needs a width that detect_row_status_width could have
    // given, 1 to 3.
    if (fetched_count() > 0) {
        const int known = connection_->row_status_width_;
        if (known == 0)
            throw LibraryBug("PLEASE REPORT: invalid ODBC row_status_bug (unknown)");
        if (known < 1 || known > 3)
            throw LibraryBug("PLEASE REPORT: invalid ODBC row_status_bug");
    }
    rows = fetched_count();
    return true;
}

// Hands out the block fetched in the background, then starts the next one into the set just read.
// Without a block in flight (the first call, or after the end or an error) the block is fetched now,
// so the caller sees the same sequence of blocks, errors and end as with one set.
bool Statement::fetch_overlapped() {
    if (!prefetch_pending_)
        start_prefetch(next_set_);
    // A failed block leaves the next set as it was: fetching again goes into the same set.
    const Prefetched block = take_block();
    readable_rows_ = block.rows;
    // At the end no further block is started; a later fetch starts one into the same set and waits
    // for it.
    if (!block.fetched)
        return false;
    // The set just fetched into becomes readable: with next_set_ 0, set 0 is handed out and the
    // next block goes into set 1.
    for (auto& [number, column] : columns_)
        AccessForStatement::make_readable(*column, *this, next_set_);
    next_set_ = 1 - next_set_;
    start_prefetch(next_set_);
    return true;
}

// The block of the job in flight, once it has come; its error is thrown.
Statement::Prefetched Statement::take_block() {
    // With a cancel switch this may abandon the call and throw, and prefetch_pending_ then stays
    // true.
    await_job();
    prefetch_pending_ = false;
    Prefetched block = std::exchange(prefetched_, {});
    if (block.error)
        std::rethrow_exception(block.error);
    return block;
}

void Statement::start_prefetch(int set) {
    // Cleared before the job starts, because the job writes only fetched, rows and error, and
    // nothing from the last block may carry over.
    prefetched_ = {};
    prefetch_.start([this, set] {
        try {
            // Any exception of the fetch, a stall included, is carried back to take_block instead
            // of leaving the thread.
            prefetched_.fetched = fetch_block(set, prefetched_.rows);
        } catch (...) {
            prefetched_.error = std::current_exception();
        }
    });
    prefetch_pending_ = true;
}

void Statement::wait_for_prefetch() noexcept {
    prefetch_.wait();
}

bool Statement::fetch_cancellable() const {
    // The first fetch after an execute can always be cancelled; later ones only when the driver
    // allows it.
    return cancel_any_fetch_ || fetches_since_execute_ == 0;
}

namespace {

// How long a driver may take to return after SQLCancel before the call is left behind.
constexpr auto abandon_grace = std::chrono::seconds(2);

// Statements left in a driver call: kept, with their connections, until the process ends, since the
// call may still return and write into their buffers.
std::vector<std::shared_ptr<Statement>>& abandoned_statements() {
    // Allocated and never deleted, so the list and the statements in it are not destroyed along
    // with static objects at exit.
    static auto* kept = new std::vector<std::shared_ptr<Statement>>;
    return *kept;
}
std::mutex& abandoned_lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

} // namespace

std::size_t calls_left_behind() {
    std::lock_guard guard(abandoned_lock());
    return abandoned_statements().size();
}

SQLRETURN Statement::run_watched(const char* name, bool cancellable, const std::function<SQLRETURN()>& call) {
    if (!cancel_switch_)
        return call();
    struct Outcome {
        SQLRETURN rc = SQL_ERROR;
        bool stalled = false;
        std::chrono::seconds waited{};
        std::exception_ptr error;
    };
    // Shared with the job: a call left behind may still write its outcome after the caller has gone.
    auto outcome = std::make_shared<Outcome>();
    // The job captures the switch and the handle by value and the outcome by shared pointer, not
    // this, so what it uses stays valid after the caller has given up on it.
    prefetch_.start([outcome, call, cancellable, owner = cancel_switch_, handle = handle_.value()] {
        try {
            RunningCall running(owner, handle, cancellable);
            outcome->rc = call();
            outcome->stalled = running.stalled();
            outcome->waited = running.running_for();
        } catch (...) {
            outcome->error = std::current_exception();
        }
    });
    await_job();
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    // A stalled call that still succeeded is returned as a success; only a failure after a stall
    // becomes CallStalled.
    if (outcome->stalled && outcome->rc != SQL_SUCCESS && outcome->rc != SQL_SUCCESS_WITH_INFO)
        throw CallStalled(name, outcome->waited);
    return outcome->rc;
}

void Statement::await_job() {
    if (!cancel_switch_) {
        prefetch_.wait();
        return;
    }
    // The call in hand was left behind already: waiting again would only repeat the wait.
    if (abandoned_)
        throw CallCancelled();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    std::optional<Clock::time_point> cancel_seen;
    // Polls every 100 ms. The first cancel request seen starts the grace period. With a stall
    // limit of 30 s, the call is abandoned 32 s after the wait began. A limit of zero or less
    // disables that check, and abandon throws, which ends the loop.
    while (!prefetch_.wait_for(std::chrono::milliseconds(100))) {
        const Clock::time_point now = Clock::now();
        if (cancel_switch_->requested() && !cancel_seen)
            cancel_seen = now;
        if (cancel_seen && now - *cancel_seen >= abandon_grace)
            abandon(false, {});
        const std::chrono::milliseconds limit = cancel_switch_->stall_limit();
        if (limit.count() > 0 && now - started >= limit + abandon_grace)
            abandon(true, std::chrono::duration_cast<std::chrono::seconds>(now - started));
    }
}

void Statement::settle() noexcept {
    // Nothing is in flight, or the call was left behind already and waiting again would only
    // throw.
    if (!cancel_switch_ || !prefetch_pending_ || abandoned_)
        return;
    try {
        await_job();
    } catch (...) {
        // Left behind: the caller's error is the news.
    }
}

void Statement::abandon(bool stalled, std::chrono::seconds waited) {
    abandoned_ = true;
    {
        std::lock_guard guard(abandoned_lock());
        // This needs the statement to be owned by a shared_ptr, as create makes it; the list keeps
        // it, and through connection_ its connection, alive.
        abandoned_statements().push_back(shared_from_this());
    }
    connection_->mark_abandoned();
    std::cerr << "tarvodbc: a driver call did not return after its cancellation; its connection is "
                 "left open\n";
    if (stalled)
        throw CallStalled("a call to the driver", waited);
    throw CallCancelled();
}

// Whatever the block in flight held is of no use once the caller stops fetching, and neither is the
// thread.
void Statement::drop_prefetch() noexcept {
    prefetch_.stop();
    prefetch_pending_ = false;
    prefetched_ = {};
}

std::uint32_t Statement::fetched_count() const {
    // Only the low 32 bits of the driver's count are kept: 0x100000005 reads as 5.
    return static_cast<std::uint32_t>(rows_fetched_.value() & 0xFFFFFFFFu);
}

std::uint32_t Statement::rows_fetched() const {
    check_not_retired();
    // With two sets the rows-fetched block belongs to the fetch in flight.
    return buffer_sets_ > 1 ? readable_rows_ : fetched_count();
}

int Statement::buffer_sets() const {
    check_not_retired();
    return buffer_sets_;
}

std::uint64_t Statement::rows_per_block() const {
    check_not_retired();
    return row_status_count_;
}

const std::map<SQLUSMALLINT, std::shared_ptr<BoundColumn>>& Statement::columns() const {
    check_not_retired();
    return columns_;
}

std::uint64_t Statement::bound_column_count() const {
    check_not_retired();
    return bound_column_count_;
}

void Statement::reset_params() {
    check_not_retired();
    wait_for_prefetch();
    const SQLHSTMT handle = handle_.value();
    TARVODBC_process_result(SQLFreeStmt(handle, SQL_RESET_PARAMS), "SQLFreeStmt(SQL_RESET_PARAMS)",
                            SQL_HANDLE_STMT, handle);
}

void Statement::unbind() {
    check_not_retired();
    // Dropped before the driver call, so no block is in flight when the buffers are unbound.
    drop_prefetch();
    if (bound_) {
        const SQLHSTMT handle = handle_.value();
        TARVODBC_process_result(SQLFreeStmt(handle, SQL_UNBIND), "SQLFreeStmt(SQL_UNBIND)", SQL_HANDLE_STMT,
                                handle);
        bound_ = false;
        bound_column_count_ = 0;
    }
    // The columns are detached and forgotten even when they were never bound, so associate_column
    // must start again after an unbind.
    for (auto& [number, column] : columns_)
        AccessForStatement::associate(*column, nullptr);
    columns_.clear();
}

void Statement::close() {
    check_not_retired();
    drop_prefetch();
    const SQLHSTMT handle = handle_.value();
    TARVODBC_process_result(SQLFreeStmt(handle, SQL_CLOSE), "SQLFreeStmt(SQL_CLOSE)", SQL_HANDLE_STMT,
                            handle);
    // Clearing both flags is what lets prepare run again on this statement.
    prepared_ = false;
    executed_ = false;
    descriptions_.clear();
}

void Statement::reset() {
    // A block still in flight on a server that stopped answering would hold the reset for ever.
    if (cancel_switch_ && prefetch_pending_)
        await_job();
    // After these three steps prepared_, executed_, bound_ and columns_ are all cleared, as retire
    // requires.
    reset_params();
    unbind();
    close();
}

void Statement::refill_storage() {
    rows_fetched_.rearm();
    rearm_row_status();
    row_count_.rearm();
}

void Statement::retire() {
    check_not_retired();
    drop_prefetch();
    if (executed_)
        throw LibraryBug("Statement has executed and cursor has not been reset");
    if (prepared_)
        throw LibraryBug("Statement has been prepared and has not been reset");
    if (bound_)
        throw LibraryBug("Statement has been bound and has not been reset");
    if (!columns_.empty())
        throw LibraryBug("Statement has associated columns");
    const SQLHSTMT handle = handle_.value();
    TARVODBC_process_result(SQLFreeHandle(SQL_HANDLE_STMT, handle), "SQLFreeHandle(SQL_HANDLE_STMT)",
                            SQL_HANDLE_STMT, handle);
    handle_.rearm();
    refill_storage();
    const bool was_listed = connection_->remove_statement(this);
    // Marked retired before the membership check can throw, so the destructor does not free the
    // handle a second time.
    retired_ = true;
    if (!was_listed)
        throw LibraryBug("Statement not in child list");
}

} // namespace tarvodbc
