/*
 * Runs the start-up platform checks held by one Win32CheckLongPaths and lets any thread request
 * the long-path warning. When time-zone data is unusable, the constructor shows the fatal text and
 * ends the process through exit_process or std::exit. Otherwise it caches the long-path setting,
 * publishes itself in an atomic pointer, and schedules the UTF-8 check ten seconds later unless a
 * setting turns it off. requestLongPathWarning posts a custom event, so event() reports the
 * warning on the object's own thread.
 */
#include "utils1/errors/long_path_check.h"

#include "utils1/base/platform.h"
#include "utils1/errors/error_report.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSettings>
#include <QTimeZone>
#include <QTimer>

#include <stdexcept>

namespace utils {

namespace {

// The published checker; while it is null, long paths count as enabled and no warning is ever
// posted.
std::atomic<Win32CheckLongPaths*> instance{nullptr};

// A new settings object for each read, holding the flags that silence the two warnings.
QSettings common_settings() {
    return QSettings(QStringLiteral("Kavel"), QStringLiteral("Common"));
}

// Every time-zone conversion of the program goes through Qt's zone data.
void load_time_zone_database() {
    // Only checks that Qt gives a valid system zone; an invalid one becomes the runtime_error that
    // the constructor catches.
    if (!QTimeZone::systemTimeZone().isValid())
        throw std::runtime_error("no usable time-zone data");
}

} // namespace

Win32CheckLongPaths::Win32CheckLongPaths(std::function<void(const QString&)> fatal_message,
                                         std::function<void(int)> exit_process) {
    try {
        load_time_zone_database();
    } catch (const std::runtime_error&) {
        // If the supplied exit_process returns, the constructor returns here, leaving the object
        // unpublished and long_paths_enabled_ true.
        if (fatal_message)
            fatal_message(timeZoneFailureText());
        if (exit_process)
            exit_process(1);
        else
            std::exit(1);
        return;
    }
    long_paths_enabled_ = platform::long_paths_enabled();
    // Published after long_paths_enabled_ is set, so a thread that loads the pointer also sees the
    // cached value.
    instance.store(this);
    if (!common_settings().value(QStringLiteral("DontWarnFilesystemUTF8"), false).toBool())
        QTimer::singleShot(10000, this, &Win32CheckLongPaths::slotCheckUtf8);
}

Win32CheckLongPaths::~Win32CheckLongPaths() {
    Win32CheckLongPaths* self = this;
    // Clears the pointer only while it still names this object, so destroying another instance
    // leaves the published one in place.
    instance.compare_exchange_strong(self, nullptr);
}

bool Win32CheckLongPaths::isLongPathsEnabled() {
    const Win32CheckLongPaths* checker = instance.load();
    return checker == nullptr || checker->long_paths_enabled_;
}

void Win32CheckLongPaths::requestLongPathWarning() {
    Win32CheckLongPaths* checker = instance.load();
    if (checker == nullptr || checker->long_paths_enabled_)
        return;
    // exchange lets only the first caller post, even when several threads meet long paths at once;
    // the flag is never reset.
    if (checker->warning_posted_.exchange(1) == 0)
        QCoreApplication::postEvent(checker, new QEvent(static_cast<QEvent::Type>(LongPathWarningEvent)));
}

void Win32CheckLongPaths::slotCheckUtf8() {
    if (!platform::system_encoding_is_utf8())
        report_error(utf8WarningText());
}

bool Win32CheckLongPaths::event(QEvent* event) {
    // Every other event type goes to the base class unchanged.
    if (event->type() != static_cast<QEvent::Type>(LongPathWarningEvent))
        return QObject::event(event);
    event->accept();
    if (!long_paths_enabled_ &&
        !common_settings().value(QStringLiteral("Hide LongPaths Warning"), false).toBool())
        report_error(longPathWarningText());
    return true;
}

// The three texts are static and translated at each call, so they work without a checker and
// follow the installed language.
QString Win32CheckLongPaths::timeZoneFailureText() {
    return QCoreApplication::translate(
               "utils",
               "This is an old Windows platform that doesn't\nproperly support timezones.\nThis program "
               "CANNOT run without a workaround:\nYou need to copy some files across from an up to date "
               "Windows 10 or 11 computer:\n* Copy the file: C:\\Windows\\System32\\icu.dll \n* Copy the "
               "folder: C:\\Windows\\Globalization\\ICU") +
           QCoreApplication::translate("utils", "\nPlease e-mail support@kavel.example for assistance.");
}

QString Win32CheckLongPaths::utf8WarningText() {
    return QCoreApplication::translate(
        "utils",
        "Detected that this older Windows version does not fully support UTF-8.\n\nThis new feature was "
        "added in "
        "Windows 10 v1903 (ie March 2019).\nIt is also partially available in Windows 10 v1803 (Windows "
        "Server "
        "2019).\n\nOlder operating systems such as Windows Server 2016 and Windows 7 are "
        "problematic.\n\nThis "
        "software assumes the operating system supports UTF-8,\nand will not work properly on this computer "
        "IF "
        "there are filenames with any\nnon-ASCII characters in them (ie anything apart from the usual A-Z "
        "letters).\n\nPlease upgrade your operating system, or avoid all accented characters.\n\nTalk to "
        "support "
        "for more information.");
}

QString Win32CheckLongPaths::longPathWarningText() {
    return QCoreApplication::translate(
        "utils",
        "Long Paths have not been enabled on this computer.\nThis can lead to problems when filenames and "
        "directories get very long.\n\nAsk your IT department to set this Registry Key to (DWORD) "
        "1:\n\nHKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Filesystem\\LongPathsEnabled\n\nMore "
        "information here:\nhttps://learn.microsoft.com/windows/win32/fileio/maximum-file-path-limitation"
        "\n\nIf you can't enable this option, contact Kavel support about disabling this message.");
}

} // namespace utils
