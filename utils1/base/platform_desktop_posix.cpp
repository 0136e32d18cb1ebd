// The parts of the platform layer that need the desktop session: linked only into the windows.

#include "utils1/base/platform.h"

#include "utils1/base/data_source_dialog.h"
#include "utils1/widgets/user_prompts.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace utils::platform {

// Our chooser is a Qt dialog, so the window itself is the handle it understands.
void* native_window_handle(QWidget* window) {
    return window;
}

// unixODBC has no dialog of its own here: without one it would connect to the default data source
// without asking.
void install_desktop_data_source_chooser() {
    set_data_source_chooser(
        [](void* parent_window, const ConnectWithoutPrompt& connect) -> std::optional<std::string> {
            DataSourceDialog dialog(static_cast<QWidget*>(parent_window), connect);
            if (UserPrompts::run_dialog(dialog) != QDialog::Accepted)
                return std::nullopt;
            return dialog.completed();
        });
}

namespace {

// The freedesktop file-manager interface, which every common Linux file manager offers.
bool call_file_manager(const char* method, const std::string& path) {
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
        manager.call(QString::fromLatin1(method),
                     QStringList{QUrl::fromLocalFile(QString::fromStdString(path)).toString()}, QString());
    return reply.isValid();
}

} // namespace

bool show_file_in_file_manager(const std::string& path) {
    return call_file_manager("ShowItems", path);
}

bool show_folder_in_file_manager(const std::string& path) {
    return call_file_manager("ShowFolders", path);
}

} // namespace utils::platform
