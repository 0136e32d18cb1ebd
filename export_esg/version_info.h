#pragma once

#include <QString>

#include <cstdint>

namespace export_esg {

// The program's version record, the same for every part that shows or writes it.
struct VersionInfo {
    // Marked so that the version catalogue carries the name the program shows in each language.
    static constexpr const char* product_name = QT_TRANSLATE_NOOP("export_esg", "Kavel Export ESG");
    static constexpr std::int32_t major = 6;
    static constexpr std::int32_t minor = 0;
    static constexpr std::int32_t patch = 1;
    static constexpr std::int32_t build_year = 2024;
    static constexpr std::int32_t build_month = 3;
    static constexpr std::int32_t build_day = 7;
    static constexpr std::int32_t flags = 0;

    static QString version_text() { return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch); }
};

} // namespace export_esg
