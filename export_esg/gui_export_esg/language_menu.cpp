/*
 * Builds the interface-language sub-menu from UiLanguage::choices(): one checkable action per
 * choice in an exclusive group, each action carrying its language code as data. A triggered action
 * calls choose, which applies the code through UiLanguage, tells the user, and marks the checks
 * again from the language actually in use.
 */
#include "export_esg/gui_export_esg/language_menu.h"

#include "app/ui_language.h"
#include "utils1/widgets/user_prompts.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

namespace export_esg {

namespace {

// With no UiLanguage instance no action is checked.
void check_current(QMenu& menu) {
    const UiLanguage* language = UiLanguage::instance();
    for (QAction* action : menu.actions())
        action->setChecked(language != nullptr && action->data().toString() == language->code());
}

void choose(QMenu& menu, QWidget* window, const QString& code) {
    UiLanguage* language = UiLanguage::instance();
    // Choosing the language already in use, or having no instance, only restores the checks; no
    // box is shown.
    if (language == nullptr || code == language->code()) {
        check_current(menu);
        return;
    }
    language->setLanguage(code, true);
    check_current(menu);
    // The new translators are installed already, so this box speaks the chosen language.
    utils::UserPrompts::message_box(
        window, {QMessageBox::Information, QCoreApplication::translate("export_esg", "Language"),
                 QCoreApplication::translate("export_esg",
                                             "The new language is used from now on for new windows and "
                                             "messages.\nRestart Kavel Export ESG to see it everywhere."),
                 QMessageBox::Ok, QMessageBox::Ok});
}

} // namespace

QMenu* add_language_menu(QMenu& parent, QWidget* window) {
    QMenu* menu = parent.addMenu(QCoreApplication::translate("export_esg", "Language"));
    menu->setObjectName(QStringLiteral("menuLanguage"));
    // The group makes the checks exclusive; parented to the menu, it is destroyed with it.
    auto* group = new QActionGroup(menu);
    for (const LanguageChoice& choice : UiLanguage::choices()) {
        const QString code = QString::fromUtf8(choice.code);
        // Each language is named in its own words and stays so; only the system choice is a sentence.
        QAction* action =
            menu->addAction(code.isEmpty() ? QCoreApplication::translate("export_esg", choice.display_name)
                                           : QString::fromUtf8(choice.display_name));
        action->setCheckable(true);
        action->setData(code);
        group->addAction(action);
        // The lambda holds its own copy of code, and with the menu as context the connection ends
        // when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, menu,
                         [menu, window, code] { choose(*menu, window, code); });
    }
    check_current(*menu);
    return menu;
}

} // namespace export_esg
