#pragma once

class QWidget;

namespace utils {

// Brings a window to the user: maximised when asked, else restored from a minimised state; then
// shown, raised and activated.
void showWindow(QWidget* window, bool maximise);

} // namespace utils
