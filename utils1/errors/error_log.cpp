/*
 * Builds the line and echoes it to standard error before the file is touched, so the text survives
 * a failed write. Each catch below then names the kind of failure, from the most specific type to
 * anything at all.
 */
#include "utils1/errors/error_log.h"

#include "utils1/errors/error_text.h"

#include <QDateTime>
#include <QLocale>

#include <boost/exception/exception.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace utils {

void append_error_log(const QString& text) {
    try {
        const QString stamp =
            QLocale(QLocale::English)
                .toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MMM-dd hh:mm:ss"));
        // The stamp and text are joined with " > " and end in a single newline; the file is opened
        // in binary, so that newline is written unchanged.
        const std::string line = (stamp + QStringLiteral(" > ") + text).toStdString() + "\n";
        std::cerr << "ERROR_LOG: " << line << std::flush;
        const std::filesystem::path file = std::filesystem::exists("Settings")
                                               ? std::filesystem::path("Settings/error.log")
                                               : std::filesystem::path("kavel_error.log");
        std::ofstream out;
        // With these bits set, a failed open or write throws into the handlers below instead of
        // being silently lost.
        out.exceptions(std::ios::failbit | std::ios::badbit);
        out.open(file, std::ios::binary | std::ios::app);
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.close();
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "ERROR_LOG (File system): " << error_text(e).toStdString() << std::endl;
    } catch (const boost::exception& e) {
        std::cerr << "ERROR_LOG (Exception): " << user_text(e).toStdString() << std::endl;
    } catch (const std::logic_error& e) {
        std::cerr << "ERROR_LOG (Logic): " << error_text(e).toStdString() << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "ERROR_LOG (Runtime): " << error_text(e).toStdString() << std::endl;
    } catch (...) {
        std::cerr << "ERROR_LOG (Unknown)" << std::endl;
    }
}

} // namespace utils
