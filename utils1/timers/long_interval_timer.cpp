#include "utils1/timers/long_interval_timer.h"

#include "utils1/base/platform.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace utils {

namespace {

// Short enough that a deadline passed during a suspend is seen soon after the wake-up, long
// enough to cost nothing.
constexpr std::chrono::milliseconds default_max_step{std::chrono::minutes(1)};
std::atomic<std::chrono::milliseconds::rep> max_step_ms{default_max_step.count()};

LongIntervalTimer::Clock& test_clock() {
    static LongIntervalTimer::Clock clock;
    return clock;
}

std::chrono::nanoseconds now() {
    const LongIntervalTimer::Clock& clock = test_clock();
    return clock ? clock() : platform::time_counting_suspend();
}

} // namespace

LongIntervalTimer::LongIntervalTimer(QObject* parent) : QObject(parent) {
    step_.setSingleShot(true);
    connect(&step_, &QTimer::timeout, this, &LongIntervalTimer::slotStep);
}

void LongIntervalTimer::set_max_step_for_tests(std::chrono::milliseconds step) {
    max_step_ms.store(step.count() > 0 ? step.count() : default_max_step.count());
}

void LongIntervalTimer::set_clock_for_tests(Clock clock) {
    test_clock() = std::move(clock);
}

void LongIntervalTimer::start(std::chrono::milliseconds interval) {
    interval_ = std::max(interval, std::chrono::milliseconds(1));
    deadline_ = now() + interval_;
    active_ = true;
    arm();
}

void LongIntervalTimer::stop() {
    active_ = false;
    step_.stop();
}

std::chrono::milliseconds LongIntervalTimer::remaining() const {
    if (!active_)
        return std::chrono::milliseconds(0);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - now());
    return std::max(left, std::chrono::milliseconds(0));
}

void LongIntervalTimer::arm() {
    const std::chrono::milliseconds step =
        std::min(remaining(), std::chrono::milliseconds(max_step_ms.load()));
    // Rounded up by a millisecond so that the deadline has surely passed when the last step ends.
    const auto wait = step.count() > 0 ? step.count() + 1 : 0;
    step_.setTimerType(wait < 2000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    step_.start(
        static_cast<int>(std::min<std::chrono::milliseconds::rep>(wait, std::numeric_limits<int>::max())));
}

void LongIntervalTimer::slotStep() {
    if (!active_)
        return;
    const auto current = now();
    if (current < deadline_) {
        arm();
        return;
    }
    // The next deadline follows the previous one, so a long schedule does not drift; after a long
    // stall (a suspended machine) it starts afresh from now instead of firing a burst.
    deadline_ += interval_;
    if (deadline_ <= current)
        deadline_ = current + interval_;
    arm();
    emit timeout();
}

} // namespace utils
