#include "utils1/files/path_validation.h"

#include <QCoreApplication>
#include <QString>

#include <stdexcept>

namespace utils {

namespace {

// The message is looked up in the "utils" translation context, and %1 is replaced by the path in
// its native form.
[[noreturn]] void refuse(const char* message, const std::filesystem::path& path) {
    throw std::runtime_error(QCoreApplication::translate("utils", message)
                                 .arg(QString::fromStdString(path.string()))
                                 .toStdString());
}

} // namespace

void validate_path(const std::filesystem::path& path) {
    // relative_path() drops any root name and root directory, so a drive such as "C:" is never
    // checked for its colon. A trailing separator yields an empty part, which is skipped like "."
    // and "..".
    for (const std::filesystem::path& part : path.relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == "." || name == "..")
            continue;
        if (name.find_first_of("?<>:*|\"\\\t") != std::string::npos)
            refuse(QT_TRANSLATE_NOOP("utils", "a part of the path contains invalid characters: %1"), path);
        if (name.front() == ' ')
            refuse(QT_TRANSLATE_NOOP("utils", "a part of the path starts with space: %1"), path);
        if (name.back() == ' ')
            refuse(QT_TRANSLATE_NOOP("utils", "a part of the path ends with space: %1"), path);
        if (name.back() == '.')
            refuse(QT_TRANSLATE_NOOP("utils", "a part of the path ends with period: %1"), path);
    }
}

} // namespace utils
