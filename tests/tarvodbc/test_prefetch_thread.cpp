/*
 * Checks that PrefetchThread runs each job on one worker thread and that wait returns only after
 * the job has ended. It also checks that stop waits for the job in hand, and that a job started
 * after stop runs on a new thread. The thread_local counter tells threads apart, because every
 * thread has its own copy.
 */
#include "tarvodbc/prefetch_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using tarvodbc::PrefetchThread;

namespace {
// Counts the jobs run by the thread it is read on; a new thread starts again at zero.
thread_local int jobs_on_this_thread = 0;
} // namespace

TEST(PrefetchThread, RunsEveryJobOnOneThreadUntilStopped) {
    PrefetchThread thread;
    std::vector<int> done;
    std::vector<int> counts;
    // Fifty jobs, each waited on before the next starts, so pushes to the shared vectors never
    // overlap.
    for (int block = 0; block < 50; ++block) {
        thread.start([&, block] {
            counts.push_back(++jobs_on_this_thread);
            done.push_back(block);
        });
        thread.wait();
        ASSERT_EQ(done.size(), static_cast<std::size_t>(block + 1)) << "wait returned before the job ended";
    }
    // The counter reaching 50 means all 50 jobs incremented the same thread's copy.
    EXPECT_EQ(counts.back(), 50) << "every job on the same thread";
    EXPECT_EQ(jobs_on_this_thread, 0) << "no job on the caller's thread";

    thread.stop();
    // After stop, start runs the job on a new thread, whose counter begins at zero, so the count
    // is 1.
    thread.start([&] { counts.push_back(++jobs_on_this_thread); });
    thread.wait();
    EXPECT_EQ(counts.back(), 1) << "a stopped thread is not reused";
}

TEST(PrefetchThread, StopWaitsForTheJobInHandAndAJobAtATimeIsTaken) {
    PrefetchThread thread;
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    thread.start([&] {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        finished.store(true);
    });
    // Only one job at a time is taken: starting while the first is still running throws
    // logic_error.
    EXPECT_THROW(thread.start([] {}), std::logic_error);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.store(true);
    });
    // Blocks until the releaser sets release, about 50 ms later, and the job finishes; so finished
    // is true right after.
    thread.stop();
    EXPECT_TRUE(finished.load());
    releaser.join();
    thread.wait(); // nothing in hand: returns at once
}
