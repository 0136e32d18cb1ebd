#pragma once

class QMenu;
class QWidget;

namespace export_esg {

// Adds to parent the sub-menu of interface languages, the one in use checked. Choosing one applies
// it at once and keeps it for the next start; what is already on screen keeps its texts until
// then, which the user is told in a box over window.
QMenu* add_language_menu(QMenu& parent, QWidget* window);

} // namespace export_esg
