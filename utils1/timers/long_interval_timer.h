#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace utils {

// A repeating timer for intervals of any length. QTimer keeps its interval as a 32-bit count of
// milliseconds, which ends at about 24.8 days; an update schedule of 999 hours is past that. This
// timer waits in steps that QTimer can hold and fires once the whole interval has passed.
class LongIntervalTimer : public QObject {
    Q_OBJECT

public:
    explicit LongIntervalTimer(QObject* parent = nullptr);

    // Starts, or restarts, the countdown of a full interval (at least one millisecond).
    void start(std::chrono::milliseconds interval);
    void stop();

    bool isActive() const { return active_; }
    std::chrono::milliseconds interval() const { return interval_; }
    // Time left until the next timeout; zero when stopped.
    std::chrono::milliseconds remaining() const;

    // The longest single wait handed to QTimer; tests make it short to exercise the stepping.
    static void set_max_step_for_tests(std::chrono::milliseconds step);

signals:
    void timeout();

private slots:
    void slotStep();

private:
    void arm();

    QTimer step_;
    std::chrono::milliseconds interval_{0};
    std::chrono::steady_clock::time_point deadline_{};
    bool active_ = false;
};

} // namespace utils
