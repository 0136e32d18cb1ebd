#pragma once

#include <QObject>

#include <optional>

class QDBusServiceWatcher;
class QTimer;

namespace utils {

// Whether the desktop has a place for tray icons, and word when that changes. A tray host may start
// after the program (panels often do at login) or go away while it runs; without one, a program
// that lives in the tray must keep its window reachable.
//
// Two protocols host icons on Linux: XEmbed, whose host is announced by an X selection (Qt re-docks
// the icon by itself; asking whether the selection has an owner is one cheap round trip, so it is
// asked every few seconds), and D-Bus StatusNotifierItem, whose watcher is a bus name. Qt decides on
// the latter once per process, at the first use of a tray icon.
class TrayAvailability : public QObject {
    Q_OBJECT

public:
    explicit TrayAvailability(QObject* parent = nullptr);
    ~TrayAvailability() override;

    bool available() const;

    // Tests declare the tray present or absent (the offscreen platform never has one); nothing
    // restores the platform's answer. Every instance is told.
    static void override_for_tests(std::optional<bool> available);

signals:
    void notify_changed();

private:
    void slotRecheck();

    QDBusServiceWatcher* watcher_;
    QTimer* poll_;
    bool last_;
};

} // namespace utils
