#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tarvodbc {

// The thread a statement fetches its next block on: started with the first job and kept until the
// statement stops fetching, so that a block costs a hand-over instead of the start of a thread. One job
// at a time; a job must not throw.
class PrefetchThread {
public:
    PrefetchThread() = default;
    ~PrefetchThread();
    PrefetchThread(const PrefetchThread&) = delete;
    PrefetchThread& operator=(const PrefetchThread&) = delete;

    // The previous job must have been waited for. Throws std::system_error when no thread can start.
    void start(std::function<void()> job);
    // Returns once the last job handed over has finished; at once when there is none.
    void wait() noexcept;
    // The same, giving up after the timeout; true when no job is running.
    bool wait_for(std::chrono::milliseconds timeout) noexcept;
    // Waits for the job in hand, then ends the thread; the next start begins a new one.
    void stop() noexcept;

private:
    void run();

    std::mutex lock_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace tarvodbc
