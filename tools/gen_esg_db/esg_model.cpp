/*
 * Generates the rows of an ESG-style seismic database. EventGenerator's constructor draws every
 * event time at once and sorts them, and each next() call then fills one SourceRow and the
 * TensorRows of that event. All randomness comes from the single Random the generator holds, so
 * the order of calls, and the order of draws inside each method, decides what a given seed
 * produces. fill_event must run before fill_tensors, because it stores the event's moment
 * magnitude in moment_magnitude_ and sets the mod time that the solutions are timed after. The
 * free functions parse dates and turn microsecond times into the text and serial-date forms the
 * database stores.
 */
#include "tools/gen_esg_db/esg_model.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <stdexcept>

namespace esg_gen {

namespace {

using namespace std::chrono;

// A recording site and its share of events. pick_site walks these weights as cumulative bands, and
// they add up to 1.
struct Site {
    std::int64_t id;
    double weight;
};

// Site numbers are not contiguous on purpose, so that nothing can rely on
// ID being a row number.
constexpr std::array<Site, 3> sites{{{1, 0.6}, {2, 0.3}, {4, 0.1}}};
// A site with solutions but without events: its solutions never join.
constexpr std::int64_t site_without_events = 7;

// Mining zones of one mine in its local grid (metres, depth below collar).
struct ZoneData {
    double easting, northing, depth, velocity;
};
// One zone is drawn per event. Its coordinates are the centre of a normal scatter of 40 m
// horizontally and 25 m in depth, and its velocity is copied unchanged.
constexpr std::array<ZoneData, 4> zones{{
    {11250.0, 20480.0, 1150.0, 5850.0},
    {11820.0, 20910.0, 1420.0, 5900.0},
    {10640.0, 21330.0, 870.0, 6050.0},
    {12100.0, 20150.0, 1650.0, 6100.0},
}};

struct CaseWeight {
    TensorCase tensor_case;
    double weight;
};
// Cumulative bands for pick_case. The eleven weights add up to 1.00, so the fallback there is
// reached only through rounding. For example, a uniform 0.69 passes None (0.30) and lands in
// SingleGn, since 0.69 - 0.30 = 0.39 < 0.40.
constexpr std::array<CaseWeight, 11> case_weights{{
    {TensorCase::None, 0.30},
    {TensorCase::SingleGn, 0.40},
    {TensorCase::Reprocessed, 0.06},
    {TensorCase::NewerNotGn, 0.04},
    {TensorCase::LongerWavesWins, 0.05},
    {TensorCase::EqualWavesTie, 0.01},
    {TensorCase::ZeroEigenvalues, 0.02},
    {TensorCase::NullModTime, 0.02},
    {TensorCase::NullWaves, 0.02},
    {TensorCase::OtherSites, 0.03},
    {TensorCase::OnlyDc, 0.05},
}};

// Texts an operator might type: they carry everything that the comma-separated
// output and the single-byte conversion must cope with.
constexpr std::array<std::string_view, 20> comment_pool{{
    "Blast, stope 12N level 1150",
    "  leading blanks before the text",
    "trailing blank ",
    "\ttab at the start",
    "Operator said \"big one\", felt underground",
    "\"quoted from the start\"",
    "first line\nsecond line",
    "windows line\r\nend",
    "Müller checked; Größe ok",
    "Café draw-point é/è review",
    "Cost of repair 1.200 €",
    "Łódź crew, ñ, ø, ß, œ",
    "reprocessed: picks moved, S/P ratio high",
    "rock burst? check 13L, 14L",
    "comma at the end,",
    "plain comment",
    "Seismic event felt at surface",
    "Über \"alles\",\n  next line with ü and é, 5 € damage",
    "Long remark: sensors 3, 7 and 11 clipped; waveform re-picked by hand, location moved 35 m towards "
    "the shaft; mechanism unchanged",
    "x",
}};

// Microseconds per millisecond, used to truncate the fraction in format_timestamp.
constexpr Micros millisecond = 1000;
// Keeps every Waves text within its VARCHAR(255): 50 picks take 249 characters.
constexpr std::int64_t max_wave_count = 45;
constexpr Micros minute = 60 * micros_per_second;
constexpr Micros hour = 60 * minute;

// Rounds to the nearest multiple of step, so 1150.04 with step 0.1 gives 1150.0. The result is a
// double and may still carry binary rounding noise.
double round_to(double value, double step) {
    return std::round(value / step) * step;
}

// Floors to a whole second, also for times before 1970. For -1.5 s the division gives -1, the
// negative remainder moves it to -2, so the result is -2 s rather than -1 s.
Micros round_down_to_second(Micros time) {
    Micros seconds = time / micros_per_second;
    if (time % micros_per_second < 0)
        --seconds;
    return seconds * micros_per_second;
}

// Rows of a uniformly random rotation, from a normalised random quaternion.
std::array<double, 9> random_rotation(Random& random) {
    double w = 0, x = 0, y = 0, z = 0, norm = 0;
    // Four normals give a direction spread uniformly over the four-dimensional sphere. The loop
    // redraws only when the norm is too small to divide by.
    while (norm < 1e-9) {
        w = random.normal(0, 1);
        x = random.normal(0, 1);
        y = random.normal(0, 1);
        z = random.normal(0, 1);
        norm = std::sqrt(w * w + x * x + y * y + z * z);
    }
    w /= norm;
    x /= norm;
    y /= norm;
    z /= norm;
    // The unit-quaternion to rotation-matrix formula, written row by row. The rows are orthonormal
    // because the quaternion was normalised just above.
    return {
        1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
        2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
        2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y),
    };
}

} // namespace

// Accepts exactly ten characters with dashes at positions 4 and 7. Each numeric part must be all
// digits, so signs and blanks are rejected before from_chars runs. year_month_day::ok() then
// rejects impossible dates such as a 29 February outside a leap year or month 13.
std::optional<sys_days> parse_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto number = [&](std::size_t pos, std::size_t len) -> std::optional<int> {
        int value = 0;
        const char* first = text.data() + pos;
        const char* last = first + len;
        if (!std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        // The digit check above guarantees that from_chars succeeds, so its result is not
        // inspected. Four digits at most cannot overflow an int.
        std::from_chars(first, last, value);
        return value;
    };
    const auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (!y || !m || !d)
        return std::nullopt;
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
    if (!date.ok())
        return std::nullopt;
    return sys_days{date};
}

// Splits the time into whole days and time of day with floor semantics. One microsecond before
// 1970 therefore becomes 1969-12-31 23:59:59.999 rather than a negative clock time.
std::string format_timestamp(Micros time, bool with_milliseconds) {
    Micros days_since_epoch = time / micros_per_day;
    Micros in_day = time % micros_per_day;
    if (in_day < 0) {
        in_day += micros_per_day;
        --days_since_epoch;
    }
    const year_month_day date{sys_days{days{days_since_epoch}}};
    const auto seconds = in_day / micros_per_second;
    char buffer[40];
    int length =
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02lld:%02lld:%02lld", int(date.year()),
                      unsigned(date.month()), unsigned(date.day()), static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    // Milliseconds are truncated, not rounded: 12.345999 s prints as .345.
    if (with_milliseconds)
        length += std::snprintf(buffer + length, sizeof buffer - length, ".%03lld",
                                static_cast<long long>(in_day % micros_per_second / millisecond));
    return std::string(buffer, static_cast<std::size_t>(length));
}

// Adds the days between 1899-12-30 and 1970-01-01, so that microseconds since the Unix epoch
// become serial days. Time 0 gives 25569.0, and noon of that day gives 25569.5.
double serial_time(Micros time) {
    constexpr auto serial_epoch = sys_days{year{1899} / December / 30};
    constexpr Micros epoch_offset =
        (sys_days{year{1970} / January / 1} - serial_epoch).count() * micros_per_day;
    return static_cast<double>(time + epoch_offset) / static_cast<double>(micros_per_day);
}

// The window covers options.days whole days ending with options.end. With days 2 it starts at
// midnight of the day before end and stops at midnight after end. next_trg_id_ gets one counter
// per entry of sites, in the same order.
EventGenerator::EventGenerator(const GeneratorOptions& options)
    : random_(options.seed), next_trg_id_(sites.size()) {
    if (options.days < 1)
        throw std::invalid_argument("the number of days must be at least 1");
    const Micros window_start =
        (options.end - days{options.days - 1}).time_since_epoch().count() * micros_per_day;
    window_end_ = (options.end + days{1}).time_since_epoch().count() * micros_per_day;
    const auto span = static_cast<std::uint64_t>(window_end_ - window_start);

    times_.resize(options.events);
    for (auto& time : times_)
        time = window_start + static_cast<Micros>(random_.below(span));
    // Sorting makes next() hand out events in time order. It also lets next() spot equal
    // neighbouring times as twins.
    std::sort(times_.begin(), times_.end());

    // Trigger numbers of the sites overlap, so only (TrgID, ID) identifies an event.
    for (auto& trg_id : next_trg_id_)
        trg_id = random_.between(100000, 100300);
}

// Returns false once all drawn times are used, with tensors left empty. A twin, an event whose
// time equals the previous one, goes to the site after the previous event's site instead of a
// weighted draw.
bool EventGenerator::next(SourceRow& event, std::vector<TensorRow>& tensors) {
    tensors.clear();
    if (index_ >= times_.size())
        return false;
    const Micros time = times_[index_];
    const bool twin = index_ > 0 && times_[index_ - 1] == time;
    const std::int64_t site = twin ? other_site(previous_site_) : pick_site();
    ++index_;

    fill_event(event, time, site);
    fill_tensors(event, tensors);
    // Remembered for the next call, which uses it when it finds a twin. Overwriting the following
    // time with this one keeps times_ sorted, since that time was not earlier.
    previous_site_ = site;

    // Now and then a second site records the same event at the same instant,
    // which makes [Serial Time] tie and the ORDER BY fall back to ID.
    if (index_ < times_.size() && random_.chance(0.01))
        times_[index_] = time;
    return true;
}

// Cumulative draw over the site weights. For u = 0.75: it is not below 0.6, which leaves 0.15, and
// that is below 0.3, so site 2 is chosen. The final return covers any u left over from rounding of
// the weights.
std::int64_t EventGenerator::pick_site() {
    double u = random_.uniform();
    for (const auto& site : sites) {
        if (u < site.weight)
            return site.id;
        u -= site.weight;
    }
    return sites.back().id;
}

// Cycles through sites in table order: 1 to 2, 2 to 4, and 4 back to 1. An ID that is not in the
// table, such as site_without_events, gives the first site.
std::int64_t EventGenerator::other_site(std::int64_t site) {
    for (std::size_t i = 0; i < sites.size(); ++i)
        if (sites[i].id == site)
            return sites[(i + 1) % sites.size()].id;
    return sites.front().id;
}

TensorCase EventGenerator::pick_case() {
    double u = random_.uniform();
    for (const auto& entry : case_weights) {
        if (u < entry.weight)
            return entry.tensor_case;
        u -= entry.weight;
    }
    return TensorCase::None;
}

// site must be one of the IDs in sites, as pick_site and other_site return. Its index selects that
// site's trigger counter.
void EventGenerator::fill_event(SourceRow& event, Micros time, std::int64_t site) {
    std::size_t site_index = 0;
    while (sites[site_index].id != site)
        ++site_index;
    event.id = site;
    // Triggers that were not kept as events leave gaps in the numbering.
    event.trg_id = next_trg_id_[site_index];
    // Each site counts its own triggers: by one normally, and by 2 to 4 in 10% of events.
    next_trg_id_[site_index] += random_.chance(0.1) ? random_.between(2, 4) : 1;

    event.time = time;
    const Micros whole_second = round_down_to_second(time);
    // Seconds within the minute plus the fraction, so 10:15:42.250 gives 42.25.
    event.dec_second = static_cast<double>((whole_second / micros_per_second) % 60) +
                       static_cast<double>(time - whole_second) / static_cast<double>(micros_per_second);

    // Automatic processing within minutes; a quarter is re-processed by hand later.
    const Micros delay = random_.chance(0.75)
                             ? random_.between(20 * micros_per_second, 15 * minute)
                             : static_cast<Micros>(random_.exponential(1.0 / (3.0 * 24 * hour)));
    // Three quarters of events are modified 20 s to 15 min after the event, and the rest after an
    // exponential delay with a mean of three days. Every mod time is capped at latest_mod_time,
    // and 0.5% are NULL.
    event.mod_time = random_.chance(0.005) ? std::nullopt
                                           : std::optional<Micros>(std::min(time + delay, latest_mod_time()));

    const ZoneData& zone = zones[random_.below(zones.size())];
    event.easting = round_to(random_.normal(zone.easting, 40.0), 0.1);
    event.northing = round_to(random_.normal(zone.northing, 40.0), 0.1);
    event.depth = round_to(random_.normal(zone.depth, 25.0), 0.1);
    event.velocity = zone.velocity;

    // Gutenberg-Richter with b = 1.1 above the network's completeness of Mw -1.8.
    const double mw = std::min(-1.8 + random_.exponential(1.1 * std::numbers::ln10), 2.8);
    // Kept for make_solution, which recomputes the tensor scale from it. Because fill_tensors runs
    // after this method, the value always belongs to the current event, even when the source
    // parameters below are set to NULL.
    moment_magnitude_ = mw;
    const double ml = mw + random_.normal(0.1, 0.25);
    // Moment from magnitude as log10 M0 = 1.5 Mw + 9.1. Mw 0 gives about 1.26e9, and Mw 2 about
    // 1.26e12.
    const double moment = std::pow(10.0, 1.5 * mw + 9.1);
    const double energy = std::pow(10.0, 1.5 * mw + 4.8 + random_.normal(0.0, 0.3));
    const double radius = std::pow(10.0, 0.9 + 0.28 * mw + random_.normal(0.0, 0.08));
    // Circular-source static stress drop, 7/16 M0 / r^3. With Mw 0 and r near 7.9 m, that is
    // 1.26e9 * 0.4375 / 500, about 1.1e6.
    const double static_drop = 7.0 / 16.0 * moment / (radius * radius * radius);

    event.t = random_.chance(0.93) ? 0 : (random_.chance(0.7) ? 1 : 2);
    event.nt = random_.between(6, 36);
    // nu lies between nt - 6 and nt but never below 5, because the amount subtracted is at most nt
    // - 5. For nt = 8, nu runs from 5 to 8. ns then lies in [3, nu].
    event.nu = event.nt - random_.between(0, std::min<std::int64_t>(event.nt - 5, 6));
    event.ns =
        random_.chance(0.02) ? std::nullopt : std::optional<std::int64_t>(random_.between(3, event.nu));
    event.error = random_.chance(0.03)
                      ? std::nullopt
                      : std::optional<double>(round_to(random_.log10_normal(0.9, 0.25), 0.1));

    // Without a spectral fit the source parameters are missing together.
    if (random_.chance(0.05)) {
        // One event in twenty loses every spectral source parameter at once. moment_magnitude_
        // keeps its value, so tensors are still scaled.
        event.sei_moment = event.energy = event.source_ro = event.static_stress_drop = std::nullopt;
        event.dynamic_stress_drop = event.apparent_stress = event.moment_magnitude = std::nullopt;
    } else {
        event.sei_moment = moment;
        event.energy = energy;
        event.source_ro = round_to(radius, 0.01);
        event.static_stress_drop = static_drop;
        event.dynamic_stress_drop = random_.chance(0.1)
                                        ? std::nullopt
                                        : std::optional<double>(static_drop * random_.log10_normal(0.3, 0.2));
        // Apparent stress as rigidity times energy over moment, with a rigidity of 3e10.
        event.apparent_stress = 3.0e10 * energy / moment;
        event.moment_magnitude = round_to(mw, 0.01);
    }
    event.local_magnitude = random_.chance(0.02) ? std::nullopt : std::optional<double>(round_to(ml, 0.01));
    event.es_ep =
        random_.chance(0.08) ? std::nullopt : std::optional<double>(random_.log10_normal(1.1, 0.25));
    if (random_.chance(0.15)) {
        event.peak_vel_pa = event.peak_acc_p = std::nullopt;
    } else {
        const double velocity = random_.log10_normal(-4.0 + 0.5 * mw, 0.3);
        event.peak_vel_pa = velocity;
        event.peak_acc_p = velocity * random_.log10_normal(2.3, 0.2);
    }
    event.t_mag = random_.chance(0.4) ? std::nullopt
                                      : std::optional<double>(round_to(mw + random_.normal(0, 0.15), 0.01));
    event.u_mag = random_.chance(0.4) ? std::nullopt
                                      : std::optional<double>(round_to(ml + random_.normal(0, 0.2), 0.01));
    // Drawn last, after trg_id is set, because a comment may quote the trigger number.
    event.comments = make_comment(event);
}

// 72% of events get NULL, 3% an empty string, and the remaining 25% a pool text. Of those texts,
// 30% end with ", trigger " and the event's TrgID.
std::optional<std::string> EventGenerator::make_comment(const SourceRow& event) {
    const double u = random_.uniform();
    if (u < 0.72)
        return std::nullopt;
    if (u < 0.75)
        return std::string();
    std::string text(comment_pool[random_.below(comment_pool.size())]);
    if (random_.chance(0.3))
        text += ", trigger " + std::to_string(event.trg_id);
    return text;
}

std::string EventGenerator::make_waves(int wave_count) {
    // Station and phase of every pick used by the inversion, e.g. "S03P S03S S11P".
    std::string waves;
    for (int i = 0; i < wave_count; ++i) {
        const auto station = static_cast<int>(random_.between(1, 40));
        const char phase = random_.chance(0.55) ? 'P' : 'S';
        char pick[8];
        // Each pick is four characters, with a space before all but the first, so n picks take 5n
        // - 1 characters. The eight-byte buffer holds the longest piece: a space, S, two digits,
        // the phase and the terminator.
        std::snprintf(pick, sizeof pick, "%sS%02d%c", i == 0 ? "" : " ", station, phase);
        waves += pick;
    }
    return waves;
}

// Copies the event key and its time floored to the second, then builds eigenvalues from a shape
// scaled to the event's moment. DC keeps (1, 0, -1), DV varies the middle value, and GN also
// shifts all three by one isotropic amount. Sorting puts the largest eigenvalue first. The
// eigenvectors are rows of a random rotation drawn independently of the eigenvalues.
TensorRow EventGenerator::make_solution(const SourceRow& event, std::optional<Micros> mod_time,
                                        std::string_view sol, int wave_count) {
    TensorRow row;
    row.trg_id = event.trg_id;
    row.site_id = event.id;
    row.date_time = round_down_to_second(event.time);
    row.mod_time = mod_time;
    row.sol = sol;
    row.waves = make_waves(wave_count);

    const double moment = std::pow(10.0, 1.5 * moment_magnitude_ + 9.1);
    std::array<double, 3> shape{1.0, 0.0, -1.0};
    if (sol == "GN") {
        const double isotropic = random_.normal(0.0, 0.2);
        shape = {1.0 + isotropic, random_.uniform(-0.4, 0.4) + isotropic, -1.0 + isotropic};
    } else if (sol == "DV") {
        shape = {1.0, random_.uniform(-0.4, 0.4), -1.0};
    }
    const double scale = moment * random_.log10_normal(0.0, 0.05);
    for (std::size_t i = 0; i < 3; ++i)
        row.eigenvalues[i] = shape[i] * scale;
    std::sort(row.eigenvalues.begin(), row.eigenvalues.end(), std::greater<>());
    row.eigenvectors = random_rotation(random_);
    return row;
}

// Draws a case, then builds that case's solutions. Every solution time starts from the event's mod
// time, or from its time when that is NULL, and later caps it at latest_mod_time.
void EventGenerator::fill_tensors(const SourceRow& event, std::vector<TensorRow>& tensors) {
    last_case_ = pick_case();
    const Micros base = event.mod_time.value_or(event.time);
    // Every draw is a statement of its own: the order in which function
    // arguments are evaluated is unspecified, and a seed must mean one database.
    auto later = [&](Micros after, Micros low, Micros high) {
        return std::optional<Micros>(std::min(after + random_.between(low, high), latest_mod_time()));
    };
    auto wave_count = [&] {
        // Since nu is at least 5, the upper bound is at least 10, so wave counts run from 3 to
        // somewhere between 10 and 45.
        return static_cast<int>(
            random_.between(3, std::clamp<std::int64_t>(event.nu * 2, 4, max_wave_count)));
    };
    auto add = [&](std::optional<Micros> mod_time, std::string_view sol) -> TensorRow& {
        const int count = wave_count();
        tensors.push_back(make_solution(event, mod_time, sol, count));
        return tensors.back();
    };
    // First solutions come 1 s to 10 min after base.
    auto first_solution_time = [&] { return later(base, micros_per_second, 10 * minute); };

    switch (last_case_) {
    case TensorCase::None:
        break;
    case TensorCase::SingleGn:
        add(first_solution_time(), "GN");
        break;
    case TensorCase::Reprocessed: {
        const auto first = first_solution_time();
        add(first, "GN");
        // The reprocessed solution comes 1 hour to 20 days after the first, so it has the later
        // ModTime unless both hit the cap.
        add(later(*first, hour, 20 * 24 * hour), "GN");
        break;
    }
    case TensorCase::NewerNotGn: {
        const auto first = first_solution_time();
        add(first, "GN");
        const auto second = later(*first, minute, 5 * 24 * hour);
        add(second, random_.chance(0.5) ? "DC" : "DV");
        break;
    }
    case TensorCase::LongerWavesWins: {
        const auto when = first_solution_time();
        const auto count = random_.between(2, 3);
        std::vector<int> lengths;
        // Redraws until the lengths differ. wave_count offers at least eight values, so two or
        // three distinct lengths are soon found.
        while (static_cast<std::int64_t>(lengths.size()) < count) {
            const int length = wave_count();
            if (std::find(lengths.begin(), lengths.end(), length) == lengths.end())
                lengths.push_back(length);
        }
        for (int length : lengths)
            tensors.push_back(make_solution(event, when, "GN", length));
        // An older solution with more picks than all of them must not matter.
        if (random_.chance(0.5)) {
            // At most one second minus a microsecond after base, so earlier than when unless the
            // cap clamps both. Its 50 picks exceed every other length drawn here.
            const auto older = later(base, 0, micros_per_second - 1);
            tensors.push_back(make_solution(event, older, "GN", max_wave_count + 5));
        }
        break;
    }
    case TensorCase::EqualWavesTie: {
        const auto when = first_solution_time();
        const int length = wave_count();
        // Same ModTime and same pick count; only the pick texts differ.
        tensors.push_back(make_solution(event, when, "GN", length));
        tensors.push_back(make_solution(event, when, "GN", length));
        break;
    }
    case TensorCase::ZeroEigenvalues:
        // The eigenvalues are overwritten after make_solution has drawn them, so the random
        // sequence matches that of an ordinary GN solution.
        add(first_solution_time(), "GN").eigenvalues = {0.0, 0.0, 0.0};
        break;
    case TensorCase::NullModTime: {
        // The optional second NULL-time solution has two more picks, up to 47 picks or 234
        // characters.
        const int length = wave_count();
        tensors.push_back(make_solution(event, std::nullopt, "GN", length));
        // The longer of two NULL-time solutions is the one chosen.
        if (random_.chance(0.5))
            tensors.push_back(make_solution(event, std::nullopt, "GN", length + 2));
        break;
    }
    case TensorCase::NullWaves: {
        const auto when = first_solution_time();
        // add returns a reference into tensors. It is used at once, before the next push_back can
        // move the vector's storage.
        add(when, "GN").waves = std::nullopt;
        // With a sibling at the same ModTime, the sibling is the one chosen.
        if (random_.chance(0.5))
            add(when, "GN");
        break;
    }
    case TensorCase::OtherSites: {
        add(first_solution_time(), "GN");
        const auto when = first_solution_time();
        // The extra solution keeps this event's TrgID but is filed either under
        // site_without_events or under the next site of the cycle.
        const std::int64_t site = random_.chance(0.5) ? site_without_events : other_site(event.id);
        add(when, "GN").site_id = site;
        break;
    }
    case TensorCase::OnlyDc:
        add(first_solution_time(), "DC");
        break;
    }
}

} // namespace esg_gen
