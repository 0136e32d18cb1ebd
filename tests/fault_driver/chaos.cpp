// The seeded chaos mode of the fault driver: lies about the numbers it reports.
#include "tests/fault_driver/fault_common.hpp"

#include <cstdint>
#include <limits>

namespace kavel_fault {

namespace {

// Adds a fixed increment to state, then scrambles a copy with xor-shift and multiply rounds. The
// next value depends only on the state, so one "Chaos=" seed always gives the same sequence of
// draws.
std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The table's length N comes from the array type, so a value added to a table needs no other
// change. Each pick costs one draw from below.
template <typename T, std::size_t N> T pick(Chaos& chaos, const T (&values)[N]) {
    return values[chaos.below(N)];
}

// Message lengths around the buffers a reader is likely to use, and past what SQLSMALLINT holds.
const std::size_t message_lengths[] = {0, 1, 5, 511, 512, 513, 1024, 4000, 32766, 32767, 40000};
// SQLSTATEs for the records that chaos_rc makes up.
const char* const states[] = {"HY000", "IM001", "01004", "08S01", "HY010", "42S02"};

} // namespace

// Without "Chaos=" the object stays disabled and lie() always answers false. The defaults for
// rate, start and length are drawn even when their override keys are given, because the arguments
// are evaluated before get_int looks. Overriding "ChaosRate=" therefore does not shift the draws
// that follow, and a seed replays the same way.
void Chaos::start(const Settings& settings) {
    enabled_ = settings.has("Chaos");
    if (!enabled_)
        return;
    // A seed that is not a whole number falls back to 0, which is still a valid seed.
    state_ = static_cast<std::uint64_t>(settings.get_int("Chaos", 0));
    // From none at all, which shows the run itself is sound, to a driver that lies at every fourth turn.
    const std::uint64_t rates[] = {0, 1, 1, 2, 5, 10, 25};
    rate_ =
        static_cast<std::uint64_t>(settings.get_int("ChaosRate", static_cast<long long>(pick(*this, rates))));
    // Unless overridden, the stretch starts somewhere in the first 300 lie points.
    from_ = static_cast<std::uint64_t>(settings.get_int("ChaosFrom", static_cast<long long>(below(300))));
    // Mostly a stretch that ends, so that the run also sees the driver behave again; sometimes no end.
    const long long length = below(4) == 0 ? -1 : static_cast<long long>(1 + below(400));
    const long long calls = settings.get_int("ChaosCalls", length);
    // For example, from_ = 10 and "ChaosCalls=5" allow lies at lie points 10 to 14. Any negative
    // count makes the stretch open-ended.
    to_ = calls < 0 ? std::numeric_limits<std::uint64_t>::max() : from_ + static_cast<std::uint64_t>(calls);
    calls_ = 0;
}

std::uint64_t Chaos::next() {
    return splitmix(state_);
}

// Every call counts a lie point, inside the stretch or not. Because && short-circuits, below(100)
// is drawn only inside the stretch, so the random sequence moves only there. A rate of 25 lies on
// about a quarter of the points.
bool Chaos::lie() {
    if (!enabled_)
        return false;
    const std::uint64_t call = calls_++;
    return call >= from_ && call < to_ && below(100) < rate_;
}

SQLULEN Chaos::size(SQLULEN truth) {
    if (!lie())
        return truth;
    const SQLULEN max = std::numeric_limits<SQLULEN>::max();
    // next() is drawn while the table is built, before pick draws again, so each lie costs two
    // draws. truth - 1 wraps to the maximum when truth is 0, because SQLULEN is unsigned.
    const SQLULEN values[] = {
        0,          1,     truth - 1,   truth + 1,     truth * 2,    19,         20,         255,
        32767,      65535, 2147483647,  4294967296ull, 1000000,      1000000000, 1ull << 62, (1ull << 63) - 1,
        1ull << 63, max,   max / 3 - 1, max / 5 - 1,   max / 15 - 1, next()};
    return pick(*this, values);
}

SQLLEN Chaos::length(SQLLEN truth) {
    if (!lie())
        return truth;
    const SQLLEN values[] = {SQL_NULL_DATA,
                             SQL_NO_TOTAL,
                             -7,
                             -2,
                             0,
                             1,
                             truth + 1,
                             truth - 1,
                             truth * 2 + 1,
                             7,
                             32767,
                             std::numeric_limits<SQLLEN>::max(),
                             std::numeric_limits<SQLLEN>::min(),
                             static_cast<SQLLEN>(next())};
    return pick(*this, values);
}

SQLSMALLINT Chaos::small(SQLSMALLINT truth) {
    if (!lie())
        return truth;
    const SQLSMALLINT values[] = {-1,
                                  SQL_NO_TOTAL,
                                  -7,
                                  0,
                                  1,
                                  static_cast<SQLSMALLINT>(truth + 1),
                                  static_cast<SQLSMALLINT>(truth - 1),
                                  32767,
                                  -32768,
                                  static_cast<SQLSMALLINT>(next())};
    return pick(*this, values);
}

SQLSMALLINT Chaos::type(SQLSMALLINT truth) {
    if (!lie())
        return truth;
    const SQLSMALLINT values[] = {SQL_CHAR,
                                  SQL_VARCHAR,
                                  SQL_WCHAR,
                                  SQL_WVARCHAR,
                                  SQL_BINARY,
                                  SQL_VARBINARY,
                                  SQL_BIT,
                                  SQL_TINYINT,
                                  SQL_SMALLINT,
                                  SQL_INTEGER,
                                  SQL_BIGINT,
                                  SQL_REAL,
                                  SQL_FLOAT,
                                  SQL_DOUBLE,
                                  SQL_DECIMAL,
                                  SQL_NUMERIC,
                                  SQL_TYPE_DATE,
                                  SQL_TYPE_TIME,
                                  SQL_TYPE_TIMESTAMP,
                                  SQL_UNKNOWN_TYPE,
                                  SQL_DATETIME,
                                  SQL_LONGVARCHAR,
                                  1234,
                                  -32768};
    return pick(*this, values);
}

// Adding 1 << 32 to truth gives a count whose low 32 bits still equal the truth.
SQLULEN Chaos::rows(SQLULEN truth, SQLULEN block) {
    if (!lie())
        return truth;
    const SQLULEN values[] = {0,
                              truth + 1,
                              block,
                              block + 1,
                              (1ull << 32) + truth,
                              (1ull << 32) - 1,
                              std::numeric_limits<SQLULEN>::max(),
                              next()};
    return pick(*this, values);
}

int Chaos::status_width(int truth) {
    if (!lie())
        return truth;
    const int values[] = {2, 4, 8};
    return pick(*this, values);
}

// The table can hand back the true code, and SQL_ERROR is listed twice, which makes it twice as
// likely as each other entry.
SQLRETURN Chaos::rc(SQLRETURN truth) {
    if (!lie())
        return truth;
    const SQLRETURN values[] = {
        SQL_SUCCESS,         SQL_SUCCESS_WITH_INFO, SQL_ERROR,     SQL_ERROR, SQL_INVALID_HANDLE,
        SQL_STILL_EXECUTING, SQL_NO_DATA,           SQL_NEED_DATA, 7,         99};
    return pick(*this, values);
}

// When the reported code equals the truth, whether because lie() said no or because the table gave
// back the true code, the handle's diagnostics stay as they are. Otherwise they are reset to the
// new code. Only SQL_ERROR and SQL_SUCCESS_WITH_INFO get made-up records, zero to three of them,
// each with a state from the table, a random native number and a filler message of a listed
// length.
SQLRETURN chaos_rc(Chaos& chaos, Diagnostics& diag, SQLRETURN truth) {
    const SQLRETURN rc = chaos.rc(truth);
    if (rc == truth)
        return truth;
    diag.reset(rc);
    const std::uint64_t count = rc == SQL_ERROR || rc == SQL_SUCCESS_WITH_INFO ? chaos.below(4) : 0;
    for (std::uint64_t i = 0; i < count; ++i)
        diag.records.push_back({pick(chaos, states), static_cast<SQLINTEGER>(chaos.next()),
                                filler(pick(chaos, message_lengths))});
    trace("  chaos: return code %d instead of %d", rc, truth);
    return rc;
}

} // namespace kavel_fault
