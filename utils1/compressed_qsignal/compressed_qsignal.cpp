/*
 * Coalesces send() calls into one queued notify(). pending_ marks that a delivery is wanted,
 * internal_queue reaches slotPassthrough through a queued connection, and a raised pause counter
 * holds delivery back until notify_unpaused.
 */
#include "utils1/compressed_qsignal/compressed_qsignal.h"

namespace utils {

PauseSignalsNotify* PauseSignalsNotify::instance() {
    static PauseSignalsNotify* notifier = new PauseSignalsNotify;
    return notifier;
}

std::atomic<int>& PauseSignalsNotify::pause_counter() {
    static std::atomic<int> counter{0};
    return counter;
}

CompressedQSignal::CompressedQSignal() {
    connect(this, &CompressedQSignal::internal_queue, this, &CompressedQSignal::slotPassthrough,
            Qt::QueuedConnection);
    connect(PauseSignalsNotify::instance(), &PauseSignalsNotify::notify_unpaused, this,
            &CompressedQSignal::slotSignalsUnpaused);
}

void CompressedQSignal::send() {
    if (pending_)
        return;
    pending_ = true;
    // During delivery the delivery itself queues again once it is over.
    if (!delivering_)
        emit internal_queue();
}

void CompressedQSignal::slotPassthrough() {
    if (!pending_)
        return;
    // While paused, the request stays pending; slotSignalsUnpaused queues it again.
    if (PauseSignalsNotify::pause_counter().load() > 0 || delivering_)
        return;
    pending_ = false;
    delivering_ = true;
    emit notify();
    delivering_ = false;
    // A send() made from a notify() receiver set pending_ without queuing, so it is queued here
    // instead.
    if (pending_)
        emit internal_queue();
}

void CompressedQSignal::slotSignalsUnpaused() {
    if (pending_)
        emit internal_queue();
}

} // namespace utils
