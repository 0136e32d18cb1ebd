#pragma once

#include "tools/gen_esg_db/esg_random.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace esg_gen {

// Civil time as microseconds since 1970-01-01 00:00:00, without a time zone:
// ESG stores local wall-clock times and the queries compare them as such.
using Micros = std::int64_t;

inline constexpr Micros micros_per_second = 1'000'000;
inline constexpr Micros micros_per_day = 86'400 * micros_per_second;

// "YYYY-MM-DD"; anything else, including impossible days, gives no value.
std::optional<std::chrono::sys_days> parse_date(std::string_view text);

// "YYYY-MM-DD HH:MM:SS", or with ".fff" appended (truncated milliseconds).
std::string format_timestamp(Micros time, bool with_milliseconds);

// Days since 1899-12-30 with the time of day as fraction: the serial date of
// Access and Excel that ESG keeps in [Serial Time].
double serial_time(Micros time);

// One row of table Source. ID is the site that recorded the event; the event
// itself is identified by (TrgID, ID).
struct SourceRow {
    std::int64_t id = 0;
    std::int64_t trg_id = 0;
    Micros time = 0;
    std::optional<Micros> mod_time;
    double dec_second = 0;
    double easting = 0, northing = 0, depth = 0;
    std::optional<std::string> comments;
    std::optional<double> error;
    std::optional<double> dynamic_stress_drop;
    std::optional<double> energy;
    std::optional<double> es_ep;
    std::optional<double> local_magnitude;
    std::optional<std::int64_t> ns;
    std::int64_t nt = 0, nu = 0;
    std::optional<double> sei_moment;
    std::optional<double> source_ro;
    std::optional<double> static_stress_drop;
    std::int64_t t = 0;
    std::optional<double> peak_acc_p, peak_vel_pa;
    std::optional<double> t_mag, u_mag;
    double velocity = 0;
    std::optional<double> apparent_stress;
    std::optional<double> moment_magnitude;
};

// One row of table SeismicMomentTensor: a moment-tensor solution of the event
// (TrgID, SiteID). Eigenvectors are stored as e1x, e1y, e1z, e2x, ... e3z.
struct TensorRow {
    std::int64_t trg_id = 0;
    std::int64_t site_id = 0;
    Micros date_time = 0;
    std::optional<Micros> mod_time;
    std::string sol;
    std::optional<std::string> waves;
    std::array<double, 3> eigenvalues{};
    std::array<double, 9> eigenvectors{};
};

// The kinds of solution sets an event gets. Each one exercises one rule of the
// solution choice of the event query.
enum class TensorCase {
    None,            // no solution: the event row carries NULL tensor inputs
    SingleGn,        // one usable general solution
    Reprocessed,     // older and newer GN: only the newest ModTime counts
    NewerNotGn,      // older GN, newer DC: the event gets no tensor
    LongerWavesWins, // several GN at the latest ModTime: longest Waves wins
    EqualWavesTie,   // two GN, same ModTime and Waves length: two event rows
    ZeroEigenvalues, // failed inversion stored as all-zero eigenvalues
    NullModTime,     // a group whose ModTime values are all NULL
    NullWaves,       // the latest solution has no Waves text
    OtherSites,      // extra solutions under other SiteIDs with the same TrgID
    OnlyDc,          // only a double-couple solution
};

struct GeneratorOptions {
    std::uint64_t events = 0;
    std::uint64_t seed = 1;
    int days = 400;
    std::chrono::sys_days end{}; // last day covered, included
};

// Produces the events in time order, each with its tensor solutions.
class EventGenerator {
public:
    explicit EventGenerator(const GeneratorOptions& options);

    // False once every event has been produced.
    bool next(SourceRow& event, std::vector<TensorRow>& tensors);

    // The case drawn for the event that next() returned last.
    TensorCase last_case() const { return last_case_; }

private:
    void fill_event(SourceRow& event, Micros time, std::int64_t site);
    void fill_tensors(const SourceRow& event, std::vector<TensorRow>& tensors);
    TensorRow make_solution(const SourceRow& event, std::optional<Micros> mod_time, std::string_view sol,
                            int wave_count);
    std::string make_waves(int wave_count);
    std::optional<std::string> make_comment(const SourceRow& event);
    std::int64_t pick_site();
    std::int64_t other_site(std::int64_t site);
    TensorCase pick_case();
    // Nothing is modified after the covered period: its last millisecond.
    Micros latest_mod_time() const { return window_end_ - 1000; }

    Random random_;
    std::vector<Micros> times_;
    std::size_t index_ = 0;
    Micros window_end_ = 0;
    std::vector<std::int64_t> next_trg_id_;
    std::int64_t previous_site_ = 0;
    double moment_magnitude_ = 0; // of the event being filled, for its tensors
    TensorCase last_case_ = TensorCase::None;
};

} // namespace esg_gen
