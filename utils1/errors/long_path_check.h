#pragma once

#include <QObject>

#include <atomic>
#include <functional>

namespace utils {

// Start-up checks of the platform the program relies on: a usable time-zone database, the
// long-path setting and a UTF-8 system encoding. One per process, made on the interface thread
// after the error console exists.
class Win32CheckLongPaths : public QObject {
    Q_OBJECT

public:
    static constexpr int LongPathWarningEvent = 1001;

    // fatal_message shows the time-zone failure before the process ends; tests may replace exit.
    explicit Win32CheckLongPaths(std::function<void(const QString&)> fatal_message = {},
                                 std::function<void(int)> exit_process = {});
    ~Win32CheckLongPaths() override;

    static bool isLongPathsEnabled();
    // From any thread: posts the console warning, at most once per process.
    static void requestLongPathWarning();

    static QString timeZoneFailureText();
    static QString utf8WarningText();
    static QString longPathWarningText();

public slots:
    void slotCheckUtf8();

protected:
    bool event(QEvent* event) override;

private:
    std::atomic<int> warning_posted_{0};
    bool long_paths_enabled_ = true;
};

} // namespace utils
