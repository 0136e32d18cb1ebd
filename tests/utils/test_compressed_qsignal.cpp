/*
 * Checks that a compressed signal folds any number of sends into one notify that arrives on a
 * later event-loop pass and never inside send. It also checks that a receiver which sends again
 * gets exactly one more delivery on a following pass, without recursion. Finally, while the shared
 * pause counter is raised, the notify is held until the counter drops and notify_unpaused is
 * emitted.
 */
#include "utils1/compressed_qsignal/compressed_qsignal.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using utils::CompressedQSignal;
using utils::PauseSignalsNotify;

namespace {

// One pass of the event loop: delivers what is queued now, not what that queues.
void one_pass() {
    QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(CompressedQSignal, ABurstGivesOneNotifyOnALaterPass) {
    CompressedQSignal signal;
    QSignalSpy spy(&signal, &CompressedQSignal::notify);
    for (int i = 0; i < 10; ++i)
        signal.send();
    EXPECT_EQ(spy.count(), 0) << "never delivered inside send";
    one_pass();
    EXPECT_EQ(spy.count(), 1);
    one_pass();
    EXPECT_EQ(spy.count(), 1);
}

TEST(CompressedQSignal, AReceiverThatSendsAgainGetsOneMoreLater) {
    CompressedQSignal signal;
    int depth = 0;
    int deliveries = 0;
    int max_depth = 0;
    QObject::connect(&signal, &CompressedQSignal::notify, [&] {
        ++depth;
        max_depth = std::max(max_depth, depth);
        ++deliveries;
        if (deliveries == 1) {
            signal.send();
            signal.send();
        }
        --depth;
    });
    signal.send();
    one_pass();
    EXPECT_EQ(deliveries, 1);
    one_pass();
    EXPECT_EQ(deliveries, 2);
    one_pass();
    EXPECT_EQ(deliveries, 2);
    EXPECT_EQ(max_depth, 1) << "never recursive";
}

TEST(CompressedQSignal, APauseHoldsTheNotificationUntilUnpaused) {
    CompressedQSignal signal;
    QSignalSpy spy(&signal, &CompressedQSignal::notify);
    // The counter is raised by hand, so it must be lowered and notify_unpaused emitted before
    // anything can be delivered.
    PauseSignalsNotify::pause_counter()++;
    signal.send();
    one_pass();
    one_pass();
    EXPECT_EQ(spy.count(), 0);
    PauseSignalsNotify::pause_counter()--;
    emit PauseSignalsNotify::instance()->notify_unpaused();
    // Unpausing only queues the held notify; it arrives on the next pass.
    EXPECT_EQ(spy.count(), 0);
    one_pass();
    EXPECT_EQ(spy.count(), 1);
    one_pass();
    EXPECT_EQ(spy.count(), 1);
}
