#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace utils {

// A repeating timer for intervals of any length. QTimer keeps its interval as a 32-bit count of
// milliseconds, which ends at about 24.8 days; an update schedule of 999 hours is past that. This
// timer waits in steps that QTimer can hold and fires once the whole interval has passed.
// Time asleep counts: QTimer's clock stops while the machine is suspended, so the deadline is kept
// on a clock that does not, and the steps are short enough to notice a wake-up within a minute.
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
    // The clock deadlines are measured with; tests move it to play a suspend. Empty restores it.
    using Clock = std::function<std::chrono::nanoseconds()>;
    static void set_clock_for_tests(Clock clock);

signals:
    void timeout();

private slots:
    void slotStep();

private:
    void arm();

    QTimer step_;
    std::chrono::milliseconds interval_{0};
    std::chrono::nanoseconds deadline_{};
    bool active_ = false;
};

} // namespace utils
