#pragma once

#include "tarvodbc/odbc_errors.h"

#include <sql.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace tarvodbc {

// Reaches the driver calls of one run from other threads. A cancel request stops the call in
// progress with SQLCancel and refuses every later one; a call that has not returned within the stall
// limit is cancelled as stalled. SQLCancel is sent from a thread of the layer's own: a driver may
// block in it as long as in the call it stops (a cancel request through a network link that no longer
// carries anything), and the thread that asks must stay free.
class CancelSwitch {
public:
    CancelSwitch() = default;
    CancelSwitch(const CancelSwitch&) = delete;
    CancelSwitch& operator=(const CancelSwitch&) = delete;

    // Never blocks, allocates or locks: a signal handler may call it.
    void request();
    // Before a new run: calls are allowed again.
    void clear();
    bool requested() const { return requested_.load(); }

    // Zero: no limit.
    void set_stall_limit(std::chrono::milliseconds limit) { stall_limit_ms_.store(limit.count()); }
    std::chrono::milliseconds stall_limit() const {
        return std::chrono::milliseconds(stall_limit_ms_.load());
    }

private:
    std::atomic<bool> requested_{false};
    std::atomic<std::int64_t> stall_limit_ms_{0};
};

// While one lives, connections created on its thread answer to the switch: every connection a run
// opens, its helpers' too, without handing the switch down through each of them.
class CancelSwitchScope {
public:
    explicit CancelSwitchScope(std::shared_ptr<CancelSwitch> cancel_switch);
    ~CancelSwitchScope();
    CancelSwitchScope(const CancelSwitchScope&) = delete;
    CancelSwitchScope& operator=(const CancelSwitchScope&) = delete;

    // The switch of the innermost scope on this thread, or null.
    static std::shared_ptr<CancelSwitch> current();

private:
    std::shared_ptr<CancelSwitch> previous_;
};

// A call refused or stopped because its run was cancelled.
class CallCancelled : public LibraryError {
public:
    CallCancelled() : LibraryError("The database call was cancelled") {}
};

// A call that the driver did not finish within the stall limit.
class CallStalled : public LibraryError {
public:
    CallStalled(const char* call, std::chrono::seconds waited);
    std::chrono::seconds waited() const { return waited_; }

private:
    std::chrono::seconds waited_;
};

// One driver call on a statement while it runs, registered so that its switch can stop it. Throws
// CallCancelled when the switch was asked before the call began. The end of the object waits for a
// SQLCancel in progress on the handle, so that none reaches a handle freed after the call.
class RunningCall {
public:
    // cancellable: whether SQLCancel may be sent during this call (some drivers free memory that the
    // call still uses when it arrives at the wrong moment).
    RunningCall(const std::shared_ptr<CancelSwitch>& owner, SQLHSTMT handle, bool cancellable);
    ~RunningCall();
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;

    // Whether the stall limit passed while the call ran.
    bool stalled() const;
    std::chrono::seconds running_for() const;

    // The watcher's record of the call.
    struct Entry;

private:
    std::shared_ptr<CancelSwitch> owner_;
    Entry* entry_ = nullptr;
};

} // namespace tarvodbc
