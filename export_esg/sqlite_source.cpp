/*
 * Builds the ODBC connection string for an ESG database kept in a SQLite file, and turns a missing
 * LEN() error into advice. The driver is found by name among the installed ODBC drivers, and the
 * LEN() extension is looked for in the program's private library folder; either missing throws the
 * program's user error.
 */
#include "export_esg/sqlite_source.h"

#include "tarvodbc/connection_string.h"
#include "tarvodbc/environment.h"
#include "utils1/base/platform.h"
#include "utils1/errors/exception_base.h"

#include <QCoreApplication>

#include <filesystem>

namespace export_esg {

namespace {

// Joined to the private library folder beside the executable.
const char* const extension_file = "libesg_sqlite_len.so";

// Debian registers its driver as "SQLite3"; another packaging may add a version or a vendor.
std::string sqlite3_driver_name() {
    // An exact case-insensitive "SQLite3" wins at once; otherwise the first name containing it is
    // kept, so "SQLite3 ODBC Driver" is chosen only when no plain "sqlite3" is listed.
    std::string found;
    for (const tarvodbc::DriverInfo& driver : tarvodbc::list_drivers()) {
        const QString name = QString::fromStdString(driver.description);
        if (name.compare(QLatin1String("SQLite3"), Qt::CaseInsensitive) == 0)
            return driver.description;
        if (found.empty() && name.contains(QLatin1String("SQLite3"), Qt::CaseInsensitive))
            found = driver.description;
    }
    // Empty when no driver name contains SQLite3.
    return found;
}

} // namespace

std::string sqlite_len_extension_path() {
    const std::filesystem::path folder =
        utils::platform::private_library_folder(QCoreApplication::applicationDirPath().toStdString());
    return (folder / extension_file).string();
}

std::string sqlite_file_connection_string(const std::string& database_file) {
    const std::string driver = sqlite3_driver_name();
    if (driver.empty())
        UTILS_THROW_USER_ERROR(utils::exception_base,
                               QCoreApplication::translate(
                                   "export_esg", "No SQLite3 ODBC driver is installed. Install one "
                                                 "(on Debian the package libsqliteodbc) and try again."));
    const std::string extension = sqlite_len_extension_path();
    // The error_code overload does not throw: a path that cannot be checked counts as missing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(extension, error))
        UTILS_THROW_USER_ERROR(
            utils::exception_base,
            QCoreApplication::translate("export_esg",
                                        "The SQLite extension of this program is missing:\n%1\nPlease "
                                        "reinstall the program.")
                .arg(QString::fromStdString(extension)));
    // Each value goes through connection_string_value; StepAPI=1 selects the driver's streaming
    // mode.
    return "Driver=" + tarvodbc::connection_string_value(driver) +
           ";Database=" + tarvodbc::connection_string_value(database_file) +
           ";StepAPI=1;LoadExt=" + tarvodbc::connection_string_value(extension) + ";";
}

QString sqlite_len_hint(const QString& message) {
    // Case-insensitive: any message without this text gets an empty hint.
    if (!message.contains(QLatin1String("no such function: LEN"), Qt::CaseInsensitive))
        return {};
    return QCoreApplication::translate(
               "export_esg",
               "\nNOTE: SQLite has no LEN() function, which the event queries use. Add LoadExt=%1; to the "
               "connection string, or set the database with File > Set All/Recent Database Source > SQLite "
               "database file.")
        .arg(QString::fromStdString(sqlite_len_extension_path()));
}

} // namespace export_esg
