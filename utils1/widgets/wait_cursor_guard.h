#pragma once

namespace utils {

// Shows the wait cursor while the GUI thread is busy. Guards nest: the first live one sets the
// application's override cursor and the last one to end restores it, so a helper that guards its
// own work can be called from code that already holds a guard. GUI thread only.
class WaitCursorGuard {
public:
    WaitCursorGuard();
    ~WaitCursorGuard();
    WaitCursorGuard(const WaitCursorGuard&) = delete;
    WaitCursorGuard& operator=(const WaitCursorGuard&) = delete;

    // Ends this guard's part early; the destructor then does nothing.
    void release();

    static int depth();

private:
    bool active_ = true;
};

} // namespace utils
