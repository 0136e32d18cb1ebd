#include "utils1/crash/crash_reporting.h"

#include "utils1/base/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace utils {

QString crash_reports_folder() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/crashes");
    QDir().mkpath(folder);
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
