/*
 * Reports whether a system tray is available and emits notify_changed only when that answer
 * differs from the last one seen. Rechecks come from ownership changes of the watched D-Bus name,
 * a two-second poll on the xcb platform and test overrides. A process-wide forced value takes
 * precedence over the platform, and a static list of live instances lets override_for_tests
 * recheck each.
 */
#include "utils1/widgets/tray_availability.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <atomic>

namespace utils {

namespace {

// -1 the platform answers, 0 or 1 what a test declared.
std::atomic<int> forced{-1};

// The instances that a test's declaration must reach.
QList<TrayAvailability*>& instances() {
    // Created at first use; constructors append and destructors remove, so it lists only living
    // instances.
    static QList<TrayAvailability*> list;
    return list;
}

} // namespace

// last_ is declared after watcher_ and poll_ and so is set last, from the same answer available()
// gives now.
TrayAvailability::TrayAvailability(QObject* parent)
    : QObject(parent), watcher_(new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                        QDBusConnection::sessionBus(),
                                                        QDBusServiceWatcher::WatchForOwnerChange, this)),
      poll_(new QTimer(this)), last_(available()) {
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayAvailability::slotRecheck);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        connect(poll_, &QTimer::timeout, this, &TrayAvailability::slotRecheck);
        poll_->start(2000);
    }
    instances().append(this);
}

TrayAvailability::~TrayAvailability() {
    instances().removeAll(this);
}

void TrayAvailability::slotRecheck() {
    const bool now = available();
    // An unchanged answer emits nothing, so the periodic poll stays silent until something
    // changes.
    if (now == last_)
        return;
    last_ = now;
    emit notify_changed();
}

bool TrayAvailability::available() const {
    const int declared = forced.load();
    if (declared >= 0)
        return declared == 1;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayAvailability::override_for_tests(std::optional<bool> available) {
    // std::nullopt stores -1, after which available() asks the platform again.
    forced.store(available ? (*available ? 1 : 0) : -1);
    for (TrayAvailability* instance : instances())
        instance->slotRecheck();
}

} // namespace utils
