/*
 * Holds the process's interface language. setLanguage matches a code against the fixed choices
 * table and derives the locale, its exponent text and its one-character checks. It optionally
 * saves the code to the shared user settings, then removes every owned translator and loads new
 * ones: the bulk Qt catalogue, then one per component from row 0 (the program's folder) and row 1
 * (a custom folder plus "core"). Files are found by the explicit code, or by the system locale
 * when the code is empty. A failed load is reported, and the remaining loads still run.
 */
#include "app/ui_language.h"

#include "utils1/base/platform.h"
#include "utils1/error_console/error_console.h"
#include "utils1/errors/error_report.h"

#include <QCoreApplication>
#include <QSettings>

namespace export_esg {

namespace {

// The native per-user store named by an organisation and application pair; the constructor and
// setLanguage read it, and setLanguage writes "UI-Language" to it only when asked to save.
QSettings common_settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kavel"),
                     QStringLiteral("Common"));
}

// The console is made on first use, so that a report made this early in start-up is seen.
void report(const QString& text) {
    utils::ErrorConsole::instance();
    utils::report_error(text);
}

// A function-local static, so it exists on first call whatever the static initialisation order;
// make_instance assigns it only while null, so a second call keeps the first object and drops its
// components.
UiLanguage*& process_language() {
    static UiLanguage* language = nullptr;
    return language;
}

} // namespace

// setLanguage matches the code field exactly, so "pt" or "en_US" is unknown; only the system
// entry's display name is marked for translation.
const std::vector<LanguageChoice>& UiLanguage::choices() {
    static const std::vector<LanguageChoice> list = {
        {"", QT_TRANSLATE_NOOP("export_esg", "Use my system settings"), ""},
        {"en", "English", "en"},
        {"es", "Español (Chile) - Spanish", "es"},
        {"fr", "Français (Canada) - French", "fr"},
        {"pt_BR", "Português (Brasil) - Portuguese (Brazil)", "pt_BR"},
        {"sv", "Svenska (Sverige) - Swedish (Sweden)", "sv"},
    };
    return list;
}

// Each row gets one translator per component, in the order of components_, which the loops of
// setLanguage rely on when they index rows_[row][i].
UiLanguage::UiLanguage(QStringList components)
    : components_(std::move(components)), bulk_(std::make_unique<QTranslator>()) {
    for (auto& row : rows_)
        for (qsizetype i = 0; i < components_.size(); ++i)
            row.push_back(std::make_unique<QTranslator>());
    setLanguage(common_settings().value(QStringLiteral("UI-Language"), QString()).toString(), false);
}

UiLanguage::~UiLanguage() {
    remove_all();
}

UiLanguage* UiLanguage::instance() {
    return process_language();
}

void UiLanguage::make_instance(QStringList components) {
    if (process_language() == nullptr)
        process_language() = new UiLanguage(std::move(components));
}

// Removes every owned translator, installed or not, and restarts the count for the next round of
// loads.
void UiLanguage::remove_all() {
    QCoreApplication::removeTranslator(bulk_.get());
    for (auto& row : rows_)
        for (auto& translator : row)
            QCoreApplication::removeTranslator(translator.get());
    installed_count_ = 0;
}

void UiLanguage::install(QTranslator& translator) {
    // Qt answers false for a catalogue without messages, yet keeps it installed: that counts.
    QCoreApplication::installTranslator(&translator);
    ++installed_count_;
}

// The loop has no break, so the last matching entry wins; the table's codes are distinct, so at
// most one matches.
void UiLanguage::setLanguage(const QString& code, bool save) {
    const LanguageChoice* choice = nullptr;
    for (const LanguageChoice& candidate : choices())
        if (code == QString::fromUtf8(candidate.code))
            choice = &candidate;
    // An unknown code keeps the earlier language, translators and settings untouched.
    if (choice == nullptr) {
        report(QCoreApplication::translate("export_esg", "Unknown UI language: %1").arg(code));
        return;
    }
    code_ = QString::fromUtf8(choice->code);
    display_name_ = QString::fromUtf8(choice->display_name);
    translation_code_ = QString::fromUtf8(choice->translation_code);
    // The empty code follows the system locale; any other code builds the locale from the code
    // itself, e.g. "pt_BR".
    locale_ = code_.isEmpty() ? QLocale::system() : QLocale(code_);
    exponent_ = locale_.exponential();
    exponent_is_not_e_ = exponent_ != QStringLiteral("e");
    if (locale_.decimalPoint().size() != 1)
        report(QCoreApplication::translate(
                   "export_esg", "Please report to support: Locale's decimal is more than one character: %1")
                   .arg(locale_.decimalPoint()));
    if (locale_.zeroDigit().size() != 1)
        report(QCoreApplication::translate(
                   "export_esg", "Please report to support: Locale's zero digit is more than 1 character: %1")
                   .arg(locale_.zeroDigit()));
    QSettings settings = common_settings();
    if (save)
        settings.setValue(QStringLiteral("UI-Language"), code_);

    folders_[0] = QString::fromStdString(
        utils::platform::translations_folder(QCoreApplication::applicationDirPath().toStdString()));
    // A custom folder "/home/u/tr" becomes "/home/u/tr/core"; one ending in '/' gets no second
    // slash.
    folders_[1] = settings.value(QStringLiteral("UI-CustomTranslations"), QString()).toString();
    if (!folders_[1].isEmpty()) {
        if (!folders_[1].endsWith(QLatin1Char('/')))
            folders_[1] += QLatin1Char('/');
        folders_[1] += QStringLiteral("core");
    }

    // Everything is removed before loading, so a change of language replaces translators instead
    // of stacking them.
    remove_all();
    const QString delimiters = QStringLiteral("_");
    const QString suffix = QStringLiteral(".qm");
    if (!code_.isEmpty()) {
        // With "_" as delimiter, Qt retries a missing file with the name cut at its last '_', e.g.
        // "bulkqt_pt_BR" then "bulkqt_pt".
        if (bulk_->load(QStringLiteral("bulkqt_%1").arg(translation_code_), folders_[0], delimiters, suffix))
            install(*bulk_);
        else
            report(QCoreApplication::translate("export_esg",
                                               "REPORT TO SUPPORT: Translation NOT loaded: bulkqt"));
        for (int row = 0; row < 2; ++row) {
            if (folders_[row].isEmpty())
                continue;
            for (qsizetype i = 0; i < components_.size(); ++i) {
                QTranslator& translator = *rows_[row][static_cast<std::size_t>(i)];
                // Component files are named "<component>.<code>", e.g. "core.sv.qm".
                if (translator.load(QStringLiteral("%1.%2").arg(components_[i], code_), folders_[row],
                                    delimiters, suffix))
                    install(translator);
                else
                    report(QCoreApplication::translate("export_esg",
                                                       "REPORT TO SUPPORT: Translation %1 NOT loaded: %2")
                               .arg(row)
                               .arg(components_[i]));
            }
        }
        // Returns so the system-locale loads below run only for the empty code.
        return;
    }
    // Here Qt picks the file from the system locale's UI languages, joining "bulkqt", "_" and a
    // language name.
    if (bulk_->load(QLocale::system(), QStringLiteral("bulkqt"), QStringLiteral("_"), folders_[0], suffix))
        install(*bulk_);
    else
        report(
            QCoreApplication::translate("export_esg", "REPORT TO SUPPORT: Translation NOT loaded: bulkqt"));
    for (int row = 0; row < 2; ++row) {
        if (folders_[row].isEmpty())
            continue;
        for (qsizetype i = 0; i < components_.size(); ++i) {
            QTranslator& translator = *rows_[row][static_cast<std::size_t>(i)];
            // The prefix "." gives names such as "<component>.sv.qm", matching the explicit
            // branch.
            if (translator.load(QLocale::system(), components_[i], QStringLiteral("."), folders_[row],
                                suffix))
                install(translator);
            else
                report(
                    QCoreApplication::translate("export_esg", "REPORT TO SUPPORT: Translation NOT loaded: %1")
                        .arg(components_[i]));
        }
    }
}

} // namespace export_esg
