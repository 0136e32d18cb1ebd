#include "utils1/crash/crash_reporting.h"

#include "utils1/base/platform.h"
#include "utils1/files/file_operations.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace utils {

QString crash_reports_folder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString folder = data + QStringLiteral("/crashes");
    // Reports show what the process held: private, as is the folder above them, from the first start.
    try {
        create_private_folder(data.toStdString());
        create_private_folder(folder.toStdString());
    } catch (const std::filesystem::filesystem_error&) {
        // The handler then fails to start and says so.
    }
    return folder;
}

QString crash_handler_program() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/crashpad_kavel");
}

bool start_crash_reporting() {
    return platform::start_crash_handler(QDir::toNativeSeparators(crash_handler_program()).toStdString(),
                                         QDir::toNativeSeparators(crash_reports_folder()).toStdString());
}

} // namespace utils
