/*
 * Counts live guards in a file-level counter: the guard that raises it from zero sets the
 * application's wait cursor and the one that brings it back to zero restores it, and depth()
 * reports the current count.
 */
#include "utils1/widgets/wait_cursor_guard.h"

#include <QApplication>
#include <QCursor>

namespace utils {

namespace {
int live_guards = 0;
} // namespace

WaitCursorGuard::WaitCursorGuard() {
    if (live_guards++ == 0)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursorGuard::~WaitCursorGuard() {
    release();
}

void WaitCursorGuard::release() {
    // A second release, or the destructor after release, stops here, so each guard lowers the
    // count once.
    if (!active_)
        return;
    active_ = false;
    if (--live_guards == 0)
        QApplication::restoreOverrideCursor();
}

int WaitCursorGuard::depth() {
    return live_guards;
}

} // namespace utils
