/*
 * Keeps one tray program per user settings folder. A QLockFile with a stale time of 0 decides
 * which start comes first, and that start listens on a local socket beside the lock file. A later
 * start connects and writes one line, "show\n" or "hello\n", then returns false so that it can
 * end. The first instance emits notify_show_requested for each "show" line it reads.
 */
#include "app/single_instance.h"

#include "utils1/files/file_operations.h"

#include <QDir>
#include <QLocalSocket>

#include <iostream>

namespace export_esg {

namespace {

// Compared as whole lines including the newline, since readLine keeps the "\n".
const QByteArray show_request = QByteArrayLiteral("show\n");
const QByteArray hello_request = QByteArrayLiteral("hello\n");
// Bounds both the connect and the write of a later start.
constexpr int wait_ms = 3000;

} // namespace

SingleInstance::SingleInstance(const QString& folder)
    : socket_path_(QDir(folder).filePath(QStringLiteral("kavel_export_esg.socket"))),
      lock_(QDir(folder).filePath(QStringLiteral("kavel_export_esg.lock"))) {
    // The settings folder: private from the first start on.
    try {
        // A failure here is only logged; the lock and the socket may then fail in acquire.
        utils::create_private_folder(folder.toStdString());
    } catch (const std::filesystem::filesystem_error& error) {
        std::cerr << "kavel_export_esg: " << error.what() << "\n";
    }
    // Only a live process holds the lock; age alone never makes it stale.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (server_)
        server_->close();
}

bool SingleInstance::acquire(bool ask_to_show) {
    // A timeout of 0 means no waiting: either this process holds the lock now, or another one
    // does.
    if (lock_.tryLock(0)) {
        // A socket file left by a killed first instance would refuse the listen.
        QLocalServer::removeServer(socket_path_);
        server_ = std::make_unique<QLocalServer>();
        // Limits connections to the same user.
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        // A failed listen is logged, but acquire still returns true: this start runs, and only
        // later starts cannot reach it.
        if (!server_->listen(socket_path_))
            std::cerr << "kavel_export_esg: cannot listen for later starts: "
                      << server_->errorString().toStdString() << "\n";
        connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::slotConnection);
        return true;
    }
    QLocalSocket socket;
    socket.connectToServer(socket_path_);
    // With no answer within 3000 ms the result is still false, because the lock alone decides.
    if (!socket.waitForConnected(wait_ms)) {
        std::cerr << "kavel_export_esg: already running for this user, but it does not answer at "
                  << socket_path_.toStdString() << ": " << socket.errorString().toStdString() << "\n";
        return false;
    }
    socket.write(ask_to_show ? show_request : hello_request);
    // Waits until the line is written before disconnecting, so the line is not dropped.
    socket.waitForBytesWritten(wait_ms);
    socket.disconnectFromServer();
    std::cerr << "kavel_export_esg: already running for this user"
              << (ask_to_show ? "; its window was asked to show" : "") << "\n";
    return false;
}

void SingleInstance::slotConnection() {
    // Takes every pending connection; each socket deletes itself once it disconnects.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A "hello" line is read and ignored.
            while (socket->canReadLine())
                if (socket->readLine() == show_request)
                    emit notify_show_requested();
        });
    }
}

} // namespace export_esg
