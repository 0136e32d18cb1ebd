#pragma once

#include "export_esg/app_config.h"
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

    // The intervals the schedule keeps, in each kind's unit (the window's spin boxes hold the same).
    static constexpr std::int32_t interval_minimum = 1;
    static constexpr std::int32_t interval_maximum = 999;
    // The kind's interval as a configuration asks for it, in the kind's unit and brought within the
    // limits; All is stored in minutes and kept in whole hours, rounded up.
    static std::int32_t interval_of(ExportKind kind, const AppConfig& config);
    // Applies every kind's interval of the configuration, or stops every timer when not automatic.
    // The window and the command-line schedule both run on this, so that both keep the same times.
    void apply_config(const AppConfig& config, bool automatic);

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
