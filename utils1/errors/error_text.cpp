/*
 * Turns exceptions into translated texts for the user. error_detail rethrows the stored exception
 * and lets the order of its handlers pick the heading, passing boost exceptions to user_text and
 * standard ones to error_text. error_text recognises I/O failures, allocation failures with or
 * without a byte count, and file-system errors on long paths, falling back to what(). The
 * long-path case also asks Win32CheckLongPaths to post its console warning.
 */
#include "utils1/errors/error_text.h"

#include "tarvodbc/odbc_errors.h"
#include "utils1/base/bad_alloc_bytes.h"
#include "utils1/errors/exception_base.h"
#include "utils1/errors/long_path_check.h"

#include <QCoreApplication>
#include <QLocale>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/get_error_info.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ios>

namespace utils {

namespace {

bool is_long(const std::filesystem::path& path) {
    // Counts UTF-16 units of the converted path; anything over 250 is treated as long.
    return QString::fromStdString(path.string()).size() > 250;
}

QString errno_text() {
    // Read once into a local before any other call can change it; zero yields an empty text.
    const int error = errno;
    if (error == 0)
        return {};
    char buffer[1024];
    // The GNU variant may return a static text instead of filling the buffer.
    const char* text = strerror_r(error, buffer, sizeof(buffer));
    return QString::fromLocal8Bit(text);
}

} // namespace

QString user_text(const boost::exception& error) {
    // Only the attached UserError is shown, with the file name on a new line when the throw site
    // attached one.
    if (const UserError* user = boost::get_error_info<errinfo_user_text>(error)) {
        QString text = user->text;
        if (const std::string* file = boost::get_error_info<boost::errinfo_file_name>(error))
            text += QCoreApplication::translate("utils", "\nFilename: %1").arg(QString::fromStdString(*file));
        return text;
    }
    // Without attached user text, boost's full diagnostic dump is returned untranslated.
    return QString::fromStdString(boost::diagnostic_information(error));
}

QString error_text(const std::exception& error) {
    // An I/O stream failure is worded from the current errno rather than from its own what().
    if (dynamic_cast<const std::ios_base::failure*>(&error) != nullptr)
        return errno_text();
    // Shown in units of 1048576 bytes at shortest precision: 3145728 bytes gives "3", 1572864
    // gives "1.5".
    if (const auto* bytes = dynamic_cast<const bad_alloc_bytes*>(&error))
        return QCoreApplication::translate("utils", "Could not allocate %1 MB of memory")
            .arg(QString::number(static_cast<double>(bytes->bytes()) / 1048576.0, 'g',
                                 QLocale::FloatingPointShortest));
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return QCoreApplication::translate("utils", "Could not allocate enough memory");
    if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        // A hint is added only when long paths are off and either path is long; otherwise the
        // message falls through to plain what().
        if (!Win32CheckLongPaths::isLongPathsEnabled() && (is_long(fs->path1()) || is_long(fs->path2()))) {
            Win32CheckLongPaths::requestLongPathWarning();
            return QString::fromUtf8(fs->what()) +
                   QCoreApplication::translate(
                       "utils", "\nThis could be caused by the long-path limit.\nPlease adjust your Registry "
                                "settings, "
                                "as described in the message in the Error Console");
        }
    }
    return QString::fromUtf8(error.what());
}

QString error_detail(std::exception_ptr error, ErrorDetailForm form) {
    // Both literals are marked with QT_TRANSLATE_NOOP so the translation tools collect them;
    // translate then picks one at run time.
    const bool box = form == ErrorDetailForm::MessageBox;
    const auto template_text = [box](const char* boxed, const char* inline_text) {
        return QCoreApplication::translate("utils", box ? boxed : inline_text);
    };
    try {
        // Rethrowing lets catch order choose: filesystem_error comes before runtime_error, of
        // which it is a kind, and boost::exception before the standard bases.
        std::rethrow_exception(error);
    } catch (const std::filesystem::filesystem_error& e) {
        return template_text(QT_TRANSLATE_NOOP("utils", "\n\nFile system Error:\n%1"),
                             QT_TRANSLATE_NOOP("utils", "\nFile system Error:\n%1"))
            .arg(error_text(e));
    } catch (const boost::exception& e) {
        return template_text(QT_TRANSLATE_NOOP("utils", "\n\nError:\n%1"),
                             QT_TRANSLATE_NOOP("utils", "\nError:\n%1"))
            .arg(user_text(e));
    } catch (const tarvodbc::TarvOdbcError& e) {
        return template_text(QT_TRANSLATE_NOOP("utils", "\n\nODBC Error:\n%1"),
                             QT_TRANSLATE_NOOP("utils", "\nODBC Error:\n%1"))
            .arg(QString::fromStdString(e.message()));
    } catch (const std::runtime_error& e) {
        return template_text(QT_TRANSLATE_NOOP("utils", "\n\nRuntime Error:\n%1"),
                             QT_TRANSLATE_NOOP("utils", "\nRuntime Error:\n%1"))
            .arg(error_text(e));
    } catch (const std::logic_error& e) {
        return template_text(QT_TRANSLATE_NOOP("utils", "\n\nREPORT TO BRENN: Logic Error:\n%1"),
                             QT_TRANSLATE_NOOP("utils", "\nREPORT TO BRENN: Logic Error:\n%1"))
            .arg(error_text(e));
    } catch (const std::exception& e) {
        return template_text(QT_TRANSLATE_NOOP("utils", "\n\nError:\n%1"),
                             QT_TRANSLATE_NOOP("utils", "\nError:\n%1"))
            .arg(error_text(e));
    } catch (...) {
        // Anything not derived from std::exception, such as cancelled_error, ends here with no
        // detail.
        return template_text(QT_TRANSLATE_NOOP("utils", "\n\nREPORT TO BRENN: Unknown Error"),
                             QT_TRANSLATE_NOOP("utils", "\nREPORT TO BRENN: Unknown Error"));
    }
}

} // namespace utils
