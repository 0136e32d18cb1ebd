#pragma once

#include "export_esg/export_kind.h"
#include "utils1/timers/long_interval_timer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace export_esg {

// When exports are due: the four auto-update timers, each with the interval it was last started
// with, and the start-up countdown. It decides nothing about what to export; the window (or the
// command-line runner) drives it and answers its signals.
class UpdateSchedule : public QObject {
    Q_OBJECT

public:
    enum class Unit { Minutes, Hours };

    // Seconds from start until the start-up export.
    static constexpr int startup_delay_seconds = 30;

    explicit UpdateSchedule(QObject* parent = nullptr);

    // The unit each kind's interval is counted in: hours for All and Archive, minutes for the others.
    static Unit unit_of(ExportKind kind);

    // Starts the kind's timer with the wanted interval (in its unit), or stops it when empty. An
    // interval equal to the one applied last changes nothing, so a running countdown goes on.
    void apply(ExportKind kind, std::optional<std::int32_t> wanted);
    std::optional<std::int32_t> applied(ExportKind kind) const { return applied_[kind]; }
    const utils::LongIntervalTimer& timer(ExportKind kind) const { return *timers_[kind]; }

    // The start-up countdown: a tick every second from start_countdown on.
    void start_countdown();
    void stop_countdown();
    bool countdown_active() const { return countdown_.isActive(); }
    // Whole seconds since start_countdown.
    std::int64_t countdown_seconds_elapsed() const;

    // Length of one minute for every timer of this class (a second is a sixtieth of it, an hour
    // sixty of them); tests shorten it so that a schedule runs in moments. Zero restores the real one.
    static void set_minute_for_tests(std::chrono::milliseconds minute);
    static std::chrono::milliseconds minute();

signals:
    void notify_due(int kind);
    void notify_countdown_tick();

private:
    std::array<utils::LongIntervalTimer*, export_kind_count> timers_{};
    std::array<std::optional<std::int32_t>, export_kind_count> applied_{};
    QTimer countdown_;
    QElapsedTimer countdown_clock_;
};

} // namespace export_esg
