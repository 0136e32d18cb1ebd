// The parts of the platform layer that need the desktop session: linked only into the windows.

#include "platform.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace utils::platform {

// The freedesktop file-manager interface, which every common Linux file manager offers.
bool show_file_in_file_manager(const std::string& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface manager(QStringLiteral("org.freedesktop.FileManager1"),
                           QStringLiteral("/org/freedesktop/FileManager1"),
                           QStringLiteral("org.freedesktop.FileManager1"), bus);
    if (!manager.isValid())
        return false;
    manager.setTimeout(5000);
    const QDBusReply<void> reply =
        manager.call(QStringLiteral("ShowItems"),
                     QStringList{QUrl::fromLocalFile(QString::fromStdString(path)).toString()}, QString());
    return reply.isValid();
}

} // namespace utils::platform
