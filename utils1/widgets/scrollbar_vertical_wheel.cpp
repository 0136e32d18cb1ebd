/*
 * Gives a vertical scroll bar a lines-per-notch count chosen from its own height, and applies it
 * by swapping the application-wide wheelScrollLines around the base class's wheel handling.
 * setup_error_view puts such a bar into a plain text view and makes it a read-only, selectable,
 * fixed-width error view.
 */
#include "utils1/widgets/scrollbar_vertical_wheel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QSettings>

namespace utils {

// The step factor is 1.1 times the line spacing of the bar's font at construction; it is not
// recomputed when the font changes.
QScrollBar_Vertical_Wheel::QScrollBar_Vertical_Wheel(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent), step_factor(1.1 * QFontMetricsF(font()).lineSpacing()) {}

// Example: single step 1 and step factor 16.5 give a step of 16 after truncation; heights under
// 128 give 1 line, under 256 give 2, under 512 give 3, and taller bars 0. A step of 0 makes every
// test false, so the desktop's setting is used.
int QScrollBar_Vertical_Wheel::lines_per_notch() const {
    int step = singleStep();
    if (scale_by_line_height)
        step = static_cast<int>(step * step_factor);
    const int h = height();
    if (h < 8 * step)
        return 1;
    if (h < 16 * step)
        return 2;
    if (h < 32 * step)
        return 3;
    return 0;
}

void QScrollBar_Vertical_Wheel::wheelEvent(QWheelEvent* event) {
    const int lines = lines_per_notch();
    if (lines == 0) {
        QScrollBar::wheelEvent(event);
        return;
    }
    // wheelScrollLines is shared by the whole application, so it is restored straight after the
    // base handler has read it, leaving other widgets on the desktop's value.
    const int saved = QApplication::wheelScrollLines();
    QApplication::setWheelScrollLines(lines);
    QScrollBar::wheelEvent(event);
    QApplication::setWheelScrollLines(saved);
}

void setup_error_view(QPlainTextEdit* view) {
    view->setVerticalScrollBar(new QScrollBar_Vertical_Wheel(view));
    view->setTabChangesFocus(true);
    view->setUndoRedoEnabled(false);
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setWordWrapMode(QTextOption::WordWrap);
    const QString family =
        QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
            .value(QStringLiteral("Tableview/Number Font"), QStringLiteral("Cascadia Mono"))
            .toString();
    // An empty stored family keeps the view's current font.
    if (!family.isEmpty()) {
        QFont font(family, 10);
        font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
        view->setFont(font);
    }
    // Must follow the font change, since tab stops are three widths of x measured in the view's
    // current font.
    view->setTabStopDistance(3 * QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char('x')));
}

} // namespace utils
