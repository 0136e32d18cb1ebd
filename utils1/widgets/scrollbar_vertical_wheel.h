#pragma once

#include <QScrollBar>

class QPlainTextEdit;

namespace utils {

// A vertical scroll bar that scrolls short views by fewer lines per wheel notch than the desktop's
// setting, so that a small pane does not jump past what the user was reading.
class QScrollBar_Vertical_Wheel : public QScrollBar {
    Q_OBJECT

public:
    explicit QScrollBar_Vertical_Wheel(QWidget* parent = nullptr);

    // Whether the single step counts lines of the font (step factor applied).
    bool scale_by_line_height = true;
    double step_factor;

    // Lines per wheel notch for this bar's height, or 0 for the desktop's own setting.
    int lines_per_notch() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// Makes a plain text view the program's read-only error view: the wheel-aware scroll bar, a
// fixed-width font and selectable text.
void setup_error_view(QPlainTextEdit* view);

} // namespace utils
