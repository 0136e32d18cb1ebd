#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <array>
#include <memory>
#include <vector>

namespace export_esg {

// One language the user can choose; the empty code follows the system's settings.
struct LanguageChoice {
    const char* code;
    const char* display_name;
    const char* translation_code;
};

// The interface language: Qt's own translations of its standard dialogs (the bulk translator) and
// one translator per component of the program, from the program's translation folder (row 0) and
// from a folder of the user's own translations (row 1).
class UiLanguage {
public:
    static const std::vector<LanguageChoice>& choices();

    // Reads "UI-Language" of the shared settings and applies it without saving.
    explicit UiLanguage(QStringList components);
    ~UiLanguage();
    UiLanguage(const UiLanguage&) = delete;
    UiLanguage& operator=(const UiLanguage&) = delete;

    // The process-wide one, made at start-up and never destroyed; null before that.
    static UiLanguage* instance();
    static void make_instance(QStringList components);

    void setLanguage(const QString& code, bool save);

    const QString& code() const { return code_; }
    const QString& display_name() const { return display_name_; }
    const QString& translation_code() const { return translation_code_; }
    const QLocale& locale() const { return locale_; }
    const QString& exponent() const { return exponent_; }
    bool exponent_is_not_e() const { return exponent_is_not_e_; }
    // The folders of rows 0 and 1 as the last setLanguage computed them (row 1 may be empty).
    const std::array<QString, 2>& folders() const { return folders_; }
    // How many translators setLanguage left installed.
    int installed_count() const { return installed_count_; }

private:
    void remove_all();
    void install(QTranslator& translator);

    QStringList components_;
    std::unique_ptr<QTranslator> bulk_;
    std::array<std::vector<std::unique_ptr<QTranslator>>, 2> rows_;
    QString code_;
    QString display_name_;
    QString translation_code_;
    QLocale locale_;
    QString exponent_;
    bool exponent_is_not_e_ = false;
    std::array<QString, 2> folders_;
    int installed_count_ = 0;
};

} // namespace export_esg
