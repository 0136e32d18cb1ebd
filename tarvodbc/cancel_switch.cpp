#include "tarvodbc/cancel_switch.h"

#include "utils1/base/platform.h"

#include <sqlext.h>

#include <condition_variable>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace tarvodbc {

using Clock = std::chrono::steady_clock;

struct RunningCall::Entry {
    CancelSwitch* owner;
    SQLHSTMT handle;
    bool cancellable;
    Clock::time_point started;
    Clock::time_point last_cancel{};
    bool cancel_sent = false;
    bool stalled = false;
    // Set while the watcher calls SQLCancel on the handle: the call's end waits for it.
    bool cancelling = false;
};

namespace {

// Watches every running call of the process; started with the first call and never ended (the
// process may end while a driver still blocks, and nothing here must be destroyed under it).
class CallWatcher {
public:
    static CallWatcher& instance() {
        static CallWatcher* watcher = new CallWatcher;
        return *watcher;
    }

    std::mutex lock;
    std::condition_variable changed;
    std::list<RunningCall::Entry> calls;

private:
    CallWatcher() {
        std::thread([this] { run(); }).detach();
    }

    // A cancel that reached the driver just before the call began does nothing, so it is sent again
    // while the call runs.
    static constexpr auto resend_interval = std::chrono::seconds(1);

    void run() {
        utils::platform::give_thread_a_signal_stack();
        std::unique_lock guard(lock);
        for (;;) {
            changed.wait_for(guard, std::chrono::milliseconds(100));
            const Clock::time_point now = Clock::now();
            for (RunningCall::Entry& call : calls) {
                const std::chrono::milliseconds limit = call.owner->stall_limit();
                // A call that may not be cancelled keeps its own answer; the statement's wait still
                // ends by the limit.
                if (!call.stalled && call.cancellable && limit.count() > 0 && now - call.started >= limit)
                    call.stalled = true;
                const bool wanted = call.owner->requested() || call.stalled;
                if (wanted && call.cancellable && !call.cancelling &&
                    (!call.cancel_sent || now - call.last_cancel >= resend_interval))
                    send_cancel(call, now);
            }
        }
    }

    // Each SQLCancel on a thread of its own: one that blocks (a cancel request through a network link
    // that carries nothing) must hold back neither the other calls' cancels nor their ends.
    void send_cancel(RunningCall::Entry& call, Clock::time_point now) {
        call.cancelling = true;
        call.cancel_sent = true;
        call.last_cancel = now;
        try {
            std::thread([this, entry = &call] {
                utils::platform::give_thread_a_signal_stack();
                SQLCancel(entry->handle);
                std::lock_guard guard(lock);
                entry->cancelling = false;
                changed.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: tried again at a later look.
            call.cancelling = false;
        }
    }
};

} // namespace

// Only an atomic store, so that a signal handler may ask: the watcher looks every 100 ms.
void CancelSwitch::request() {
    requested_.store(true);
}

namespace {
thread_local std::shared_ptr<CancelSwitch> scoped_switch;
} // namespace

CancelSwitchScope::CancelSwitchScope(std::shared_ptr<CancelSwitch> cancel_switch)
    : previous_(std::exchange(scoped_switch, std::move(cancel_switch))) {}

CancelSwitchScope::~CancelSwitchScope() {
    scoped_switch = std::move(previous_);
}

std::shared_ptr<CancelSwitch> CancelSwitchScope::current() {
    return scoped_switch;
}

void CancelSwitch::clear() {
    requested_.store(false);
}

CallStalled::CallStalled(const char* call, std::chrono::seconds waited)
    : LibraryError(std::string("The database sent nothing for ") + std::to_string(waited.count()) +
                   " seconds during " + call + "; the call was cancelled"),
      waited_(waited) {}

RunningCall::RunningCall(const std::shared_ptr<CancelSwitch>& owner, SQLHSTMT handle, bool cancellable)
    : owner_(owner) {
    if (!owner_)
        return;
    CallWatcher& watcher = CallWatcher::instance();
    std::lock_guard guard(watcher.lock);
    if (owner_->requested())
        throw CallCancelled();
    watcher.calls.push_back(Entry{owner_.get(), handle, cancellable, Clock::now()});
    entry_ = &watcher.calls.back();
}

RunningCall::~RunningCall() {
    if (entry_ == nullptr)
        return;
    CallWatcher& watcher = CallWatcher::instance();
    std::unique_lock guard(watcher.lock);
    watcher.changed.wait(guard, [this] { return !entry_->cancelling; });
    for (auto it = watcher.calls.begin(); it != watcher.calls.end(); ++it) {
        if (&*it == entry_) {
            watcher.calls.erase(it);
            break;
        }
    }
}

bool RunningCall::stalled() const {
    if (entry_ == nullptr)
        return false;
    CallWatcher& watcher = CallWatcher::instance();
    std::lock_guard guard(watcher.lock);
    return entry_->stalled;
}

std::chrono::seconds RunningCall::running_for() const {
    if (entry_ == nullptr)
        return {};
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - entry_->started);
}

} // namespace tarvodbc
