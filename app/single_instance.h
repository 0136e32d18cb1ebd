#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace export_esg {

// One program per user: two would run two sets of timers writing the same files. The first start
// holds a lock file and listens on a local socket beside it; a later start finds the lock held,
// tells the first one (to show its window, when asked to) and ends. A lock left by a killed process
// does not count: its process is gone.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(const QString& folder);
    ~SingleInstance() override;

    // True when this process is now the one; false when another runs and was told.
    bool acquire(bool ask_to_show);

signals:
    void notify_show_requested();

private:
    void slotConnection();

    QString socket_path_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace export_esg
