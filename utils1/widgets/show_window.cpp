/*
 * Brings a window forward: maximising takes precedence over restoring, then show, raise and
 * activate always run.
 */
#include "utils1/widgets/show_window.h"

#include <QWidget>

namespace utils {

void showWindow(QWidget* window, bool maximise) {
    if (maximise)
        window->showMaximized();
    else if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace utils
