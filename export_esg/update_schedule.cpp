/*
 * Runs one long-interval timer per export kind and a countdown that ticks once a scaled second.
 * apply_config turns the configured intervals into timer periods, with All and Archive in hours
 * and the other kinds in minutes, or stops all timers when automatic updates are off. Each timer's
 * timeout is sent on as notify_due with the kind's index. The length of a minute is shared
 * process-wide and can be shortened for tests.
 */
#include "export_esg/update_schedule.h"

#include <algorithm>
#include <atomic>

namespace export_esg {

namespace {

constexpr std::chrono::milliseconds real_minute{60000};
// Atomic, as tests may change it while timers read it.
std::atomic<std::chrono::milliseconds::rep> minute_ms{real_minute.count()};

} // namespace

UpdateSchedule::UpdateSchedule(QObject* parent) : QObject(parent) {
    for (std::size_t kind = 0; kind < export_kind_count; ++kind) {
        timers_[kind] = new utils::LongIntervalTimer(this);
        connect(timers_[kind], &utils::LongIntervalTimer::timeout, this,
                [this, kind] { emit notify_due(static_cast<int>(kind)); });
    }
    connect(&countdown_, &QTimer::timeout, this, &UpdateSchedule::notify_countdown_tick);
}

void UpdateSchedule::set_minute_for_tests(std::chrono::milliseconds minute) {
    // Zero or a negative length restores the real minute.
    minute_ms.store(minute.count() > 0 ? minute.count() : real_minute.count());
}

std::chrono::milliseconds UpdateSchedule::minute() {
    return std::chrono::milliseconds(minute_ms.load());
}

UpdateSchedule::Unit UpdateSchedule::unit_of(ExportKind kind) {
    return kind == All || kind == Archive ? Unit::Hours : Unit::Minutes;
}

std::int32_t UpdateSchedule::interval_of(ExportKind kind, const AppConfig& config) {
    std::int64_t wanted = 0;
    switch (kind) {
    case All:
        // Minutes rounded up to whole hours in 64 bits: 60 gives 1, 61 gives 2.
        wanted = (std::int64_t(config.all_minutes) + 59) / 60;
        break;
    case VeryRecent:
        wanted = config.very_recent_minutes;
        break;
    case Recent:
        wanted = config.recent_minutes;
        break;
    case Archive:
        wanted = config.archive_hours;
        break;
    }
    // Every result lies within the interval limits, so even 0 configured minutes yields at least
    // interval_minimum.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, interval_minimum, interval_maximum));
}

void UpdateSchedule::apply_config(const AppConfig& config, bool automatic) {
    for (const ExportKind kind : {All, VeryRecent, Recent, Archive})
        apply(kind, automatic ? std::optional<std::int32_t>(interval_of(kind, config)) : std::nullopt);
}

void UpdateSchedule::apply(ExportKind kind, std::optional<std::int32_t> wanted) {
    // Below one counts as off.
    if (wanted && *wanted < 1)
        wanted.reset();
    // An unchanged interval leaves the running timer alone, so saving other settings does not
    // restart its wait.
    if (wanted == applied_[kind])
        return;
    applied_[kind] = wanted;
    if (!wanted) {
        timers_[kind]->stop();
        return;
    }
    // 64-bit arithmetic: 999 hours is past a 32-bit count of milliseconds.
    const std::int64_t per_unit = unit_of(kind) == Unit::Hours ? minute().count() * 60 : minute().count();
    // Example: 999 hours at a real minute is 999 × 3,600,000 = 3,596,400,000 ms, past the
    // 2,147,483,647 of a 32-bit int.
    timers_[kind]->start(std::chrono::milliseconds(std::int64_t(*wanted) * per_unit));
}

void UpdateSchedule::start_countdown() {
    countdown_clock_.start();
    // A scaled second: 1000 ms with the real minute, never under 1 ms.
    countdown_.start(static_cast<int>(std::max<std::int64_t>(1, minute().count() / 60)));
}

void UpdateSchedule::stop_countdown() {
    countdown_.stop();
}

std::int64_t UpdateSchedule::countdown_seconds_elapsed() const {
    if (!countdown_clock_.isValid())
        return 0;
    // Counts scaled seconds since start_countdown; 0 before it was ever called.
    return countdown_clock_.elapsed() / std::max<std::int64_t>(1, minute().count() / 60);
}

} // namespace export_esg
