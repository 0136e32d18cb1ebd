/*
 * Tests how the interface language is chosen and applied. A stored code in the shared settings, a
 * custom catalogue folder, the system locale and the language menu each decide which catalogues a
 * UiLanguage installs. The tests read the result back from translated menus, prompts, dialog
 * labels, Qt's own buttons, plural forms and reports in the error console. The fixture empties the
 * settings folder, the shared settings and the console before each test, so no stored choice
 * carries over, and the system-locale case runs in a child process with a Swedish environment.
 */
#include "tests/gui/prompt_recorder.h"
#include "tests/gui/shared_settings.h"

#include "app/ui_language.h"
#include "export_esg/gui_export_esg/dialog_mssql_export_esg.h"
#include "export_esg/gui_export_esg/window_export_esg.h"
#include "test_paths.h"
#include "tests/support/temp_folder.h"
#include "ui_dialog_mssql_export_esg.h"
#include "ui_window_export_esg.h"
#include "utils1/error_console/error_console.h"
#include "utils1/json/json_settings.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace export_esg;
namespace fs = std::filesystem;

namespace {

// The three catalogue names that each UiLanguage is built with.
const QStringList components = {QStringLiteral("kv_version"), QStringLiteral("kv_utils1"),
                                QStringLiteral("kavel_export_esg")};

// The plural source text: %n takes the count and the catalogue picks the form, as in the cases
// below.
const char found_events[] = "<html><body>Success!<br>Found %n event(s) in database.";

QString cancel_text(QDialogButtonBox& buttons) {
    return buttons.button(QDialogButtonBox::Cancel)->text();
}

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings folder is removed and recreated empty, so no stored file from an earlier
        // run is read.
        fs::remove_all(utils::json::settings_folder());
        fs::create_directories(utils::json::settings_folder());
        common_settings().clear();
        utils::ErrorConsole::instance()->slotClear();
    }
    // Clearing again afterwards keeps a stored language from reaching later tests.
    void TearDown() override { common_settings().clear(); }

    // Installed for each test, so no real box ever opens.
    PromptRecorder prompts_;
};

// ---- each language as the stored choice ----

struct LanguageTexts {
    const char* code;
    const char* file_menu;
    const char* advanced_menu;
    const char* language_menu;
    const char* quit_title;
    const char* database_label;
    // Qt's own text, from the bulk translator.
    const char* cancel;
};

// Expected texts for each code; the French label keeps its no-break space before the colon.
const LanguageTexts language_texts[] = {
    {"en", "&File", "Advanced", "Language", "Quit Kavel Export ESG", "Database Name:", "Cancel"},
    {"es", "&Archivo", "Avanzado", "Idioma", "Salir de Kavel Export ESG",
     "Nombre de la base de datos:", "Cancelar"},
    {"fr", "&Fichier", "Options avancées", "Langue", "Quitter Kavel Export ESG",
     "Nom de la base de données\u00a0:", "Annuler"},
    {"pt_BR", "&Arquivo", "Avançado", "Idioma", "Sair do Kavel Export ESG",
     "Nome do banco de dados:", "Cancelar"},
    {"sv", "&Arkiv", "Avancerat", "Språk", "Avsluta Kavel Export ESG", "Databasnamn:", "Avbryt"},
};

TEST_F(LanguageTest, StoredLanguageTranslatesTheWindowItsQuestionsAndADialogWithQtsButtons) {
    for (const LanguageTexts& expected : language_texts) {
        SCOPED_TRACE(expected.code);
        // The console and the boxes are cleared for each language, so each pass checks only its
        // own reports and questions.
        utils::ErrorConsole::instance()->slotClear();
        prompts_.boxes.clear();
        common_settings().setValue(QStringLiteral("UI-Language"), QString::fromUtf8(expected.code));
        // Built after the code is stored, so it reads that choice.
        UiLanguage language(components);
        EXPECT_EQ(language.code(), QString::fromUtf8(expected.code));
        // Four: the bulk Qt catalogue plus the three components.
        EXPECT_EQ(language.installed_count(), 4);
        EXPECT_FALSE(console_text().contains(QStringLiteral("NOT loaded"))) << console_text().toStdString();

        // Built after the language, so its texts are translated at construction.
        Window_ExportEsg window;
        EXPECT_EQ(window.form().menuFile->title(), QString::fromUtf8(expected.file_menu));
        EXPECT_EQ(window.form().menuAdvanced->title(), QString::fromUtf8(expected.advanced_menu));
        EXPECT_EQ(window.language_menu().title(), QString::fromUtf8(expected.language_menu));
        window.slotQuit(); // answered Cancel
        ASSERT_EQ(prompts_.boxes.size(), 1u);
        EXPECT_EQ(prompts_.boxes[0].title, QString::fromUtf8(expected.quit_title));

        // The dialog is checked both for its own label and for Qt's Cancel text.
        Dialog_MSSQL_ExportEsg dialog(nullptr);
        EXPECT_EQ(dialog.form().label_9->text(), QString::fromUtf8(expected.database_label));
        EXPECT_EQ(cancel_text(*dialog.form().buttonBox), QString::fromUtf8(expected.cancel));
    }
}

struct PluralCase {
    const char* code;
    int count;
    const char* expected;
};

const PluralCase plural_cases[] = {
    {"en", 0, "<html><body>Success!<br>Found 0 events in database."},
    {"en", 1, "<html><body>Success!<br>Found 1 event in database."},
    {"en", 2, "<html><body>Success!<br>Found 2 events in database."},
    {"es", 0, "<html><body>¡Listo!<br>Se encontraron 0 eventos en la base de datos."},
    {"es", 1, "<html><body>¡Listo!<br>Se encontró 1 evento en la base de datos."},
    {"es", 2, "<html><body>¡Listo!<br>Se encontraron 2 eventos en la base de datos."},
};

TEST_F(LanguageTest, EventCountReadsRightForNoneOneAndTwo) {
    for (const PluralCase& plural : plural_cases) {
        SCOPED_TRACE(std::string(plural.code) + " " + std::to_string(plural.count));
        // A fresh UiLanguage for each case, switched with setLanguage rather than through the
        // stored setting.
        UiLanguage language(components);
        language.setLanguage(QString::fromUtf8(plural.code), false);
        // Translating with the count chooses the form: 1 gives the singular, while 0 and 2 give
        // the plural in both languages.
        EXPECT_EQ(QCoreApplication::translate("export_esg", found_events, nullptr, plural.count),
                  QString::fromUtf8(plural.expected));
    }
}

// ---- a catalogue missing from the custom folder ----

struct MissingCase {
    const char* code;
    const char* reported;
};

TEST_F(LanguageTest, ACatalogueMissingFromTheCustomFolderIsReportedAndTheOthersLoad) {
    TempFolder custom;
    fs::create_directories(custom / "core");
    // The custom folder holds only the version catalogue, under its language's name and the
    // name of last resort that the system locale falls back to.
    const fs::path built = fs::path(test_paths::translations);
    fs::copy_file(built / "kv_version.es.qm", custom / "core" / "kv_version.es.qm");
    fs::copy_file(built / "kv_version.qm", custom / "core" / "kv_version.qm");
    // Stored in the shared settings, so each UiLanguage built below looks in that folder.
    common_settings().setValue(QStringLiteral("UI-CustomTranslations"),
                               QString::fromStdString(custom.path().string()));
    const MissingCase cases[] = {
        // Reported once the chosen language's own catalogues are in: in that language.
        {"es", "INFORMAR A SOPORTE: traducción 1 NO cargada: kavel_export_esg"},
        {"", "REPORT TO SUPPORT: Translation NOT loaded: kavel_export_esg"},
    };
    // The empty code falls back to the system locale, which in this process yields the English
    // report.
    for (const MissingCase& missing : cases) {
        SCOPED_TRACE(missing.code);
        UiLanguage language(components);
        // Cleared after construction, so only what setLanguage reports is checked.
        utils::ErrorConsole::instance()->slotClear();
        language.setLanguage(QString::fromUtf8(missing.code), false);
        const QString text = console_text();
        EXPECT_TRUE(text.contains(QString::fromUtf8(missing.reported))) << text.toStdString();
        // The version catalogue was found in the custom folder and is not reported.
        EXPECT_FALSE(text.contains(QStringLiteral("kv_version"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Translation 0 NOT loaded"))) << text.toStdString();
        // Bulk, three catalogues of the program's folder and one of the custom folder.
        EXPECT_EQ(language.installed_count(), 5);
    }
}

// ---- the system's own language ----

// Run only as the child of the test below, with a Swedish system locale.
TEST_F(LanguageTest, DISABLED_SystemLocaleChild) {
    // Disabled, so it runs only when the parent names it in the filter and passes
    // --gtest_also_run_disabled_tests.
    UiLanguage language(components);
    // No code is stored, so the language comes from the system locale, which the parent sets to
    // Swedish.
    EXPECT_EQ(language.code(), QString());
    EXPECT_EQ(language.locale().language(), QLocale::Swedish);
    EXPECT_EQ(QCoreApplication::translate("Window_ExportEsg", "&File"), QStringLiteral("&Arkiv"));
    EXPECT_EQ(QCoreApplication::translate("export_esg", found_events, nullptr, 1),
              QStringLiteral("<html><body>Klart!<br>Hittade 1 händelse i databasen."));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // A button box made here also shows Qt's Swedish Cancel text.
    EXPECT_EQ(cancel_text(buttons), QStringLiteral("Avbryt"));
    EXPECT_FALSE(console_text().contains(QStringLiteral("NOT loaded"))) << console_text().toStdString();
}

TEST_F(LanguageTest, WithNoStoredLanguageTheSystemLocaleDecides) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANGUAGE is removed so that an inherited value cannot name a language other than the Swedish
    // set below.
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("sv_SE.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("sv_SE.UTF-8"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Reruns this test binary with a filter that names only the child test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LanguageTest.DISABLED_SystemLocaleChild"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    // The child gets up to 120 seconds to finish.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 alone would also pass if the filter matched nothing; the summary line shows that
    // exactly one test ran and passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();

    // In this process the system locale is C: English, from the catalogues of last resort.
    UiLanguage language(components);
    EXPECT_EQ(QCoreApplication::translate("export_esg", found_events, nullptr, 1),
              QStringLiteral("<html><body>Success!<br>Found 1 event in database."));
}

// ---- the language menu ----

// Last in this file: it makes the process-wide language, which stays for the rest of the run.
TEST_F(LanguageTest, LanguageMenuAppliesTheChoiceAtOnceAndTheWindowFollowsAfterARestart) {
    // make_instance sets the process-wide language that the window's menu acts on.
    UiLanguage::make_instance(components);
    UiLanguage& language = *UiLanguage::instance();
    Window_ExportEsg window;
    QMenu& menu = window.language_menu();
    QStringList names;
    QStringList checked;
    // Records each entry's text and the data of the checked entries.
    for (const QAction* action : menu.actions()) {
        names << action->text();
        if (action->isChecked())
            checked << action->data().toString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Use my system settings"), QStringLiteral("English"),
                                  QStringLiteral("Español (Chile) - Spanish"),
                                  QStringLiteral("Français (Canada) - French"),
                                  QStringLiteral("Português (Brasil) - Portuguese (Brazil)"),
                                  QStringLiteral("Svenska (Sverige) - Swedish (Sweden)")}));
    // Nothing is stored, so only the system entry, whose data is empty, is checked.
    EXPECT_EQ(checked, QStringList{QString()});

    // Index 2 is Spanish: entry 0 is the system setting and entry 1 is English.
    menu.actions().at(2)->trigger();
    EXPECT_EQ(language.code(), QStringLiteral("es"));
    // The choice is stored in the shared settings at once.
    EXPECT_EQ(common_settings().value(QStringLiteral("UI-Language")).toString(), QStringLiteral("es"));
    checked.clear();
    for (const QAction* action : menu.actions())
        if (action->isChecked())
            checked << action->data().toString();
    EXPECT_EQ(checked, QStringList{QStringLiteral("es")});
    // One information box, already in Spanish.
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(prompts_.boxes[0].title, QStringLiteral("Idioma"));
    EXPECT_TRUE(prompts_.boxes[0].text.startsWith(QStringLiteral("El nuevo idioma")))
        << prompts_.boxes[0].text.toStdString();
    // What was built keeps its texts; a window made afterwards speaks Spanish.
    EXPECT_EQ(window.form().menuFile->title(), QStringLiteral("&File"));
    Window_ExportEsg restarted;
    EXPECT_EQ(restarted.form().menuFile->title(), QStringLiteral("&Archivo"));

    // Choosing the language in use again changes nothing and asks nothing.
    menu.actions().at(2)->trigger();
    EXPECT_EQ(prompts_.boxes.size(), 1u);

    // Switches back to English for the tests that run later in this process.
    language.setLanguage(QStringLiteral("en"), false);
}

} // namespace
