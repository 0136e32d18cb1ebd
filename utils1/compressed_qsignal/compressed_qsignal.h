#pragma once

#include <QObject>

#include <atomic>

namespace utils {

// Process-wide pause of every compressed signal: whoever raises the counter lowers it again and
// then emits notify_unpaused, which releases the notifications held back meanwhile.
class PauseSignalsNotify : public QObject {
    Q_OBJECT

public:
    static PauseSignalsNotify* instance();
    static std::atomic<int>& pause_counter();

signals:
    void notify_unpaused();
};

// Turns a burst of send() calls into one notify(), delivered on a later pass of the event loop
// and never re-entrantly. The delay is exactly one queued event; there are no timers.
class CompressedQSignal : public QObject {
    Q_OBJECT

public:
    CompressedQSignal();

signals:
    void notify();
    void internal_queue();

public slots:
    void send();
    void slotPassthrough();
    void slotSignalsUnpaused();

private:
    bool pending_ = false;
    bool delivering_ = false;
};

} // namespace utils
