// A desktop's tray side on a private session bus, for the acceptance tests: a StatusNotifierWatcher
// that also claims a host (Qt docks its icon there only when a host is said to be registered) and a
// notification server. Each event becomes one line on stdout, so that a script can wait for it.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

namespace {

void report(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    // The script reads the log while the stand-in runs.
    std::fflush(stdout);
}

class Watcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    QStringList items() const { return items_; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        // Some items give only an object path, which then lives on the caller's connection.
        const QString item = service.startsWith(QLatin1Char('/')) ? message().service() + service : service;
        if (!items_.contains(item))
            items_.append(item);
        report(QStringLiteral("registered ") + item);
        emit StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString& service) { report(QStringLiteral("host ") + service); }

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QStringList items_;
};

class Notifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public slots:
    uint Notify(const QString& app, uint /*replaces*/, const QString& /*icon*/, const QString& summary,
                const QString& body, const QStringList& /*actions*/, const QVariantMap& /*hints*/,
                int /*timeout*/) {
        report(QStringLiteral("notify %1|%2|%3").arg(app, summary, body));
        return ++last_id_;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specification_version) {
        vendor = QStringLiteral("Kavel tests");
        version = QStringLiteral("1");
        specification_version = QStringLiteral("1.2");
        return QStringLiteral("sni_standin");
    }
    void CloseNotification(uint id) { report(QStringLiteral("close %1").arg(id)); }

signals:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString& action_key);

private:
    uint last_id_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        report(QStringLiteral("no session bus"));
        return 1;
    }
    Watcher watcher;
    Notifications notifications;
    const auto exported = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                          QDBusConnection::ExportAllProperties;
    // The objects first: a program that sees the names may ask at once.
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher, exported) ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications, exported) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        report(QStringLiteral("could not claim the names: ") + bus.lastError().message());
        return 1;
    }
    report(QStringLiteral("ready ") + bus.baseService());
    return app.exec();
}

#include "sni_standin.moc"
