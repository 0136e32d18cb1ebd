/*
 * Checks how caught exceptions are turned into text for the user. error_detail takes an
 * exception_ptr and a form. In every case here the MessageBox form is the ExportRun form with one
 * extra leading newline, two newlines against one. Each case throws through captured to get its
 * pointer. user_text reads the text attached to a boost exception, and error_text words a single
 * exception object.
 */
#include "tarvodbc/odbc_errors.h"
#include "utils1/base/bad_alloc_bytes.h"
#include "utils1/errors/error_text.h"
#include "utils1/errors/exception_base.h"
#include "utils1/json/json_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace utils;

namespace {

// One kind of failure: how to raise it and its expected text in each of the two forms.
struct ChainCase {
    const char* kind;
    std::function<void()> raise;
    QString box;        // two-newline form
    QString export_run; // one-newline form
};

// Returns the exception that raise throws, or an empty pointer when raise returns normally.
std::exception_ptr captured(const std::function<void()>& raise) {
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

} // namespace

TEST(HandlerChain, WordsEachKindOfFailureInBothForms) {
    const std::filesystem::filesystem_error fs_error("copy failed", "/a", "/b",
                                                     std::make_error_code(std::errc::permission_denied));
    const QString fs_text = QString::fromUtf8(fs_error.what());
    // The cases cover a file-system error, a boost json error with user text and a file name, an
    // ODBC driver error, a runtime error, a logic error, a sized allocation failure and a thrown
    // int.
    const ChainCase cases[] = {
        {"filesystem", [&] { throw fs_error; }, QStringLiteral("\n\nFile system Error:\n") + fs_text,
         QStringLiteral("\nFile system Error:\n") + fs_text},
        {"json_error",
         [] {
             // The attached user text replaces the boost diagnostics, and the file name follows on
             // its own "Filename:" line.
             BOOST_THROW_EXCEPTION(json::json_error()
                                   << errinfo_user_text(UserError{QStringLiteral("Bad member")})
                                   << boost::errinfo_file_name("/tmp/config.json"));
         },
         QStringLiteral("\n\nError:\nBad member\nFilename: /tmp/config.json"),
         QStringLiteral("\nError:\nBad member\nFilename: /tmp/config.json")},
        {"odbc",
         [] {
             // A return code of -1 with one diagnostic record; the text gives the record count,
             // the function name, and each record as state:native code:message.
             throw tarvodbc::DriverError(-1, {"SQLExecute", {{"HY000", -1811, "Missing"}}});
         },
         QStringLiteral(
             "\n\nODBC Error:\nDriver Error (return code -1) 1 Driver diagnostic messages while running "
             "SQLExecute\n   #0: HY000:-1811:Missing\n"),
         QStringLiteral(
             "\nODBC Error:\nDriver Error (return code -1) 1 Driver diagnostic messages while running "
             "SQLExecute\n   #0: HY000:-1811:Missing\n")},
        {"runtime", [] { throw parse_date_error("Error parsing date 'x'"); },
         QStringLiteral("\n\nRuntime Error:\nError parsing date 'x'"),
         QStringLiteral("\nRuntime Error:\nError parsing date 'x'")},
        {"logic", [] { throw std::logic_error("REPORT TO PROGRAMMER: bad state"); },
         QStringLiteral("\n\nREPORT TO BRENN: Logic Error:\nREPORT TO PROGRAMMER: bad state"),
         QStringLiteral("\nREPORT TO BRENN: Logic Error:\nREPORT TO PROGRAMMER: bad state")},
        {"bad_alloc_bytes", [] { throw bad_alloc_bytes(1572864); },
         QStringLiteral("\n\nError:\nCould not allocate 1.5 MB of memory"),
         QStringLiteral("\nError:\nCould not allocate 1.5 MB of memory")},
        {"unknown", [] { throw 42; }, QStringLiteral("\n\nREPORT TO BRENN: Unknown Error"),
         QStringLiteral("\nREPORT TO BRENN: Unknown Error")},
    };
    // Each case is thrown twice, so each form gets its own exception_ptr.
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(error_detail(captured(c.raise), ErrorDetailForm::MessageBox), c.box);
        EXPECT_EQ(error_detail(captured(c.raise), ErrorDetailForm::ExportRun), c.export_run);
    }
}

// Without user text the full boost diagnostic is shown: it names the source file that threw, the
// attached file name and the exception type.
TEST(ErrorText, BoostExceptionWithoutUserTextShowsTheDiagnostics) {
    const auto error = captured(
        [] { BOOST_THROW_EXCEPTION(json::json_error() << boost::errinfo_file_name("/tmp/x.json")); });
    const QString text = error_detail(error, ErrorDetailForm::MessageBox);
    EXPECT_TRUE(text.startsWith(QStringLiteral("\n\nError:\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("test_error_text.cpp"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("/tmp/x.json"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("utils::json::json_error"))) << text.toStdString();
}

TEST(ErrorText, UserTextIsShownWithTheThrowMacro) {
    try {
        // The macro attaches the message as user text, which user_text reads back unchanged.
        UTILS_THROW_USER_ERROR(exception_base, QStringLiteral("Invalid Start Date: 2024-13-01"));
    } catch (const boost::exception& e) {
        EXPECT_EQ(user_text(e), QStringLiteral("Invalid Start Date: 2024-13-01"));
    }
}

// The text of a stream failure comes from errno at the moment error_text runs, not from the
// exception: once errno is reset to 0, the text is empty.
TEST(ErrorText, StreamFailureShowsTheCLibraryTextOfErrno) {
    std::ifstream missing;
    missing.exceptions(std::ios::failbit);
    try {
        missing.open("/nonexistent-folder/file.txt");
        FAIL() << "opened a missing file";
    } catch (const std::ios_base::failure& e) {
        // Opening a file inside a folder that does not exist leaves ENOENT in errno.
        EXPECT_EQ(errno, ENOENT);
        EXPECT_EQ(error_text(e), QString::fromLocal8Bit(std::strerror(ENOENT)));
        errno = 0;
        EXPECT_EQ(error_text(e), QString());
    }
    // A plain bad_alloc carries no size, so it gets fixed wording, unlike bad_alloc_bytes above,
    // where 1572864 bytes, 1.5 times 1048576, is worded as 1.5 MB.
    EXPECT_EQ(error_text(std::bad_alloc()), QStringLiteral("Could not allocate enough memory"));
}
