/*
 * Runs fetch jobs on one long-lived worker thread. A job is handed over through job_ and busy_
 * under lock_, and both directions are signalled on the single condition variable changed_. start
 * either creates the thread, which then finds busy_ already set, or wakes the existing one. wait,
 * wait_for and stop block until run clears busy_. stop sets quit_ only once the running job is
 * done, so the thread always exits between jobs.
 */
#include "tarvodbc/prefetch_thread.h"

#include "utils1/base/platform.h"

#include <stdexcept>
#include <utility>

namespace tarvodbc {

PrefetchThread::~PrefetchThread() {
    stop();
}

void PrefetchThread::start(std::function<void()> job) {
    {
        std::lock_guard guard(lock_);
        if (busy_)
            throw std::logic_error("PrefetchThread: a job is still running");
        job_ = std::move(job);
        busy_ = true;
    }
    if (!thread_.joinable()) {
        quit_ = false;
        try {
            thread_ = std::thread([this] {
                utils::platform::give_thread_a_signal_stack();
                run();
            });
        } catch (...) {
            std::lock_guard guard(lock_);
            job_ = nullptr;
            busy_ = false;
            throw;
        }
        return;
    }
    changed_.notify_all();
}

void PrefetchThread::wait() noexcept {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return !busy_; });
}

bool PrefetchThread::wait_for(std::chrono::milliseconds timeout) noexcept {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, timeout, [this] { return !busy_; });
}

void PrefetchThread::stop() noexcept {
    if (!thread_.joinable())
        return;
    {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return !busy_; });
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PrefetchThread::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return busy_ || quit_; });
        if (busy_) {
            std::function<void()> job = std::move(job_);
            job_ = nullptr;
            // The job runs with the lock released, so wait_for and start's busy check are not held
            // up; busy_ is cleared only after the job returns.
            guard.unlock();
            job();
            guard.lock();
            busy_ = false;
            changed_.notify_all();
        } else {
            return;
        }
    }
}

} // namespace tarvodbc
