#include "tools/gen_esg_db/esg_db_writer.hpp"

#include <sqlite3.h>

#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace esg_gen {

namespace {

// Source declares no primary key, so its ID is stored as given; SeismicMomentTensor's ID is
// INTEGER PRIMARY KEY, an alias of the rowid that SQLite fills when an insert leaves it out.
constexpr std::string_view schema_text = R"sql(
CREATE TABLE Source (
  ID INTEGER NOT NULL,
  TrgID INTEGER NOT NULL,
  [Serial Time] DOUBLE NOT NULL,
  [Mod Time] TIMESTAMP,
  DateTime TIMESTAMP NOT NULL,
  DecSecond DOUBLE,
  Easting DOUBLE,
  Northing DOUBLE,
  Depth DOUBLE,
  Comments VARCHAR(255),
  Error DOUBLE,
  DynamicStressDrop DOUBLE,
  Energy DOUBLE,
  EsEp DOUBLE,
  LocalMagnitude DOUBLE,
  Ns INTEGER,
  Nt INTEGER,
  Nu INTEGER,
  SeiMoment DOUBLE,
  SourceRo DOUBLE,
  StaticStressDrop DOUBLE,
  T INTEGER,
  PeakAccP DOUBLE,
  PeakVelPa DOUBLE,
  tMag DOUBLE,
  uMag DOUBLE,
  Velocity DOUBLE,
  ApparentStress DOUBLE,
  MomentMagnitude DOUBLE
);
CREATE TABLE SeismicMomentTensor (
  ID INTEGER PRIMARY KEY,
  TrgID INTEGER NOT NULL,
  SiteID INTEGER NOT NULL,
  Date_Time TIMESTAMP NOT NULL,
  ModTime TIMESTAMP,
  Sol VARCHAR(8) NOT NULL,
  Waves VARCHAR(255),
  Ev1 DOUBLE, Ev2 DOUBLE, Ev3 DOUBLE,
  e1x DOUBLE, e1y DOUBLE, e1z DOUBLE,
  e2x DOUBLE, e2y DOUBLE, e2z DOUBLE,
  e3x DOUBLE, e3y DOUBLE, e3z DOUBLE
);
)sql";

constexpr std::string_view source_index_text = "CREATE INDEX idx_source_datetime ON Source (DateTime);";
constexpr std::string_view tensor_index_text =
    "CREATE INDEX idx_tensor_solution ON SeismicMomentTensor (TrgID, SiteID, ModTime);";

// The 29 columns are listed in table order and numbered ?1 to ?29, the order in which add streams
// them.
constexpr std::string_view insert_source_text =
    "INSERT INTO Source (ID, TrgID, [Serial Time], [Mod Time], DateTime, DecSecond, Easting, Northing, "
    "Depth, "
    "Comments, Error, DynamicStressDrop, Energy, EsEp, LocalMagnitude, Ns, Nt, Nu, SeiMoment, SourceRo, "
    "StaticStressDrop, T, PeakAccP, PeakVelPa, tMag, uMag, Velocity, ApparentStress, MomentMagnitude) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, "
    "?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29)";

// ID is left out so SQLite assigns it, which leaves 18 parameters.
constexpr std::string_view insert_tensor_text =
    "INSERT INTO SeismicMomentTensor (TrgID, SiteID, Date_Time, ModTime, Sol, Waves, Ev1, Ev2, Ev3, "
    "e1x, e1y, e1z, e2x, e2y, e2z, e3x, e3y, e3z) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)";

// Binds consecutive parameters and checks every call, so that a mismatch
// between the statement and the row shows up as an error, not as shifted data.
class Binder {
public:
    Binder(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}

    // index_ is incremented before each bind because SQLite numbers parameters from 1.
    Binder& operator<<(std::int64_t value) { return check(sqlite3_bind_int64(statement_, ++index_, value)); }
    Binder& operator<<(double value) { return check(sqlite3_bind_double(statement_, ++index_, value)); }
    Binder& operator<<(std::string_view text) {
        // SQLITE_TRANSIENT: the texts are temporaries of the caller.
        return check(sqlite3_bind_text64(statement_, ++index_, text.data(), text.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8));
    }
    // An empty optional binds NULL but still takes its parameter slot, so later values keep their
    // positions; a set one binds through the matching overload.
    template <typename T> Binder& operator<<(const std::optional<T>& value) {
        if (value)
            return *this << *value;
        return check(sqlite3_bind_null(statement_, ++index_));
    }

    // A row that binds fewer values than the statement has would silently keep
    // the previous row's values in the rest.
    void expect_complete() const {
        // Binding past the last parameter already fails in check with SQLite's range error, so
        // this check catches rows that bind too few.
        if (index_ != sqlite3_bind_parameter_count(statement_))
            throw std::logic_error("bound " + std::to_string(index_) + " of " +
                                   std::to_string(sqlite3_bind_parameter_count(statement_)) + " parameters");
    }

private:
    Binder& check(int rc) {
        // The message names index_, which at this point is the parameter whose bind just failed.
        if (rc != SQLITE_OK)
            throw std::runtime_error("binding parameter " + std::to_string(index_) + ": " +
                                     sqlite3_errmsg(db_));
        return *this;
    }

    sqlite3* db_;
    sqlite3_stmt* statement_;
    int index_ = 0;
};

// A missing time becomes NULL; a present one becomes text, with milliseconds when asked.
std::optional<std::string> timestamp(const std::optional<Micros>& time, bool with_milliseconds) {
    if (!time)
        return std::nullopt;
    return format_timestamp(*time, with_milliseconds);
}

} // namespace

std::string_view schema_sql() {
    return schema_text;
}
std::string_view source_index_sql() {
    return source_index_text;
}
std::string_view tensor_index_sql() {
    return tensor_index_text;
}

void EsgDbWriter::CloseDb::operator()(sqlite3* db) const {
    sqlite3_close(db);
}
void EsgDbWriter::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

EsgDbWriter::EsgDbWriter(const std::filesystem::path& path) {
    std::error_code ignored;
    // Removal errors are ignored, so a path with no file is accepted.
    std::filesystem::remove(path, ignored);

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw); // a failed open still hands out a handle that must be closed
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot create " + path.string() + ": " +
                                 (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));

    // A fresh file that is thrown away on failure needs no journal and no syncing.
    exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; "
         "PRAGMA temp_store=MEMORY; PRAGMA cache_size=-65536;");
    // The schema holds two CREATE TABLE statements; exec runs them all in one call, whereas
    // prepare would compile only the first.
    exec(schema_text);
    insert_source_ = prepare(insert_source_text);
    insert_tensor_ = prepare(insert_tensor_text);
    // Every insert runs inside this one transaction until finish commits it.
    exec("BEGIN");
    open_transaction_ = true;
}

EsgDbWriter::~EsgDbWriter() {
    // Rows not yet committed are rolled back, and any error from ROLLBACK is ignored.
    if (open_transaction_)
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void EsgDbWriter::exec(std::string_view sql) {
    char* message = nullptr;
    // sqlite3_exec needs NUL-terminated text, which a string_view does not guarantee, so the text
    // is copied.
    const int rc = sqlite3_exec(db_.get(), std::string(sql).c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // SQLite's own message is used and freed when present; without it, the generic text for
        // the result code is used.
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw std::runtime_error("SQLite: " + text);
    }
}

EsgDbWriter::Statement EsgDbWriter::prepare(std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    // Passing the length lets SQLite compile straight from the string_view; only the first
    // statement is compiled, so each text must hold exactly one.
    if (sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("SQLite prepare: ") + sqlite3_errmsg(db_.get()));
    return Statement(raw);
}

void EsgDbWriter::step_and_reset(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    // Resetting before the check leaves the statement reusable after a failed step too; reset
    // keeps the bindings, so the next row must overwrite every parameter.
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string("SQLite insert: ") + sqlite3_errmsg(db_.get()));
}

void EsgDbWriter::add(const SourceRow& event, const std::vector<TensorRow>& tensors) {
    Binder source(db_.get(), insert_source_.get());
    // Serial Time, Mod Time with milliseconds and DateTime without them all come from the event's
    // times. format_timestamp's temporary lives until the statement ends, and SQLITE_TRANSIENT
    // copies it before then.
    source << event.id << event.trg_id << serial_time(event.time) << timestamp(event.mod_time, true)
           << std::string_view(format_timestamp(event.time, false)) << event.dec_second << event.easting
           << event.northing << event.depth << event.comments << event.error << event.dynamic_stress_drop
           << event.energy << event.es_ep << event.local_magnitude << event.ns << event.nt << event.nu
           << event.sei_moment << event.source_ro << event.static_stress_drop << event.t << event.peak_acc_p
           << event.peak_vel_pa << event.t_mag << event.u_mag << event.velocity << event.apparent_stress
           << event.moment_magnitude;
    source.expect_complete();
    step_and_reset(insert_source_.get());
    // Counts rise only after a row is stepped, so a failed insert is not counted.
    ++event_count_;

    for (const auto& tensor : tensors) {
        Binder row(db_.get(), insert_tensor_.get());
        row << tensor.trg_id << tensor.site_id << std::string_view(format_timestamp(tensor.date_time, false))
            << timestamp(tensor.mod_time, true) << std::string_view(tensor.sol) << tensor.waves;
        // The six leading values plus the eigenvalues and eigenvectors must reach exactly 18
        // parameters, which expect_complete checks.
        for (double value : tensor.eigenvalues)
            row << value;
        for (double value : tensor.eigenvectors)
            row << value;
        row.expect_complete();
        step_and_reset(insert_tensor_.get());
        ++tensor_count_;
    }
}

void EsgDbWriter::finish(const IndexChoice& indexes) {
    // The prepared inserts are finalized before COMMIT, so no statement stays open on the
    // connection.
    insert_source_.reset();
    insert_tensor_.reset();
    exec("COMMIT");
    // The flag is cleared only after COMMIT succeeds; if COMMIT throws, it stays set and the
    // destructor rolls back.
    open_transaction_ = false;
    if (indexes.source_datetime)
        exec(source_index_text);
    if (indexes.tensor_solutions)
        exec(tensor_index_text);
    // No ANALYZE on purpose: with statistics SQLite estimates a narrow date
    // window so small that it scans the materialised solution set once per
    // event instead of building an automatic index on it.
}

} // namespace esg_gen
