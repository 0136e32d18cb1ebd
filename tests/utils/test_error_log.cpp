/*
 * Checks the append-only error log: each call adds one time-stamped line to a file and repeats
 * that line on stderr with a prefix. The file is named relative to the working directory, so the
 * tests move into a temporary folder first. When a Settings folder exists there, the log goes to
 * Settings/error.log instead of kavel_error.log. A log file that cannot be opened is reported on
 * stderr and never thrown.
 */
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"
#include "utils1/errors/error_log.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs the action with the working directory set to the folder.
template <typename Action> void in_folder(const std::filesystem::path& folder, Action action) {
    // The working directory is shared by the whole process, so the old one is saved here and
    // restored once the action returns.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    action();
    std::filesystem::current_path(previous);
}

} // namespace

TEST(ErrorLog, AppendsTimeStampedLinesBesideTheProgramOrInSettings) {
    TempFolder folder;
    // Stderr is captured so that the echoed lines can be compared with the file.
    testing::internal::CaptureStderr();
    in_folder(folder.path(), [] {
        utils::append_error_log(QStringLiteral("Success after 3 (300 ms) -- rename -- /a -- /b"));
        utils::append_error_log(QStringLiteral("second"));
    });
    const std::string echoed = testing::internal::GetCapturedStderr();
    const std::string log = read_file(folder / "kavel_error.log");
    // The pattern is anchored at both ends: a year, an English month abbreviation, the day, the
    // time, " > " and the message, for exactly two lines.
    const QRegularExpression line(QStringLiteral(
        R"(^\d{4}-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\d\d \d\d:\d\d:\d\d > Success after 3 \(300 ms\) -- rename -- /a -- /b\n\d{4}-\w{3}-\d\d \d\d:\d\d:\d\d > second\n$)"));
    EXPECT_TRUE(line.match(QString::fromStdString(log)).hasMatch()) << log;
    // The log is split at its first newline; each line must be echoed with its own "ERROR_LOG: "
    // prefix.
    EXPECT_EQ(echoed, "ERROR_LOG: " + log.substr(0, log.find('\n') + 1) +
                          "ERROR_LOG: " + log.substr(log.find('\n') + 1));

    // Once this folder exists, the next line goes into Settings/error.log and not into the earlier
    // file.
    std::filesystem::create_directory(folder / "Settings");
    testing::internal::CaptureStderr();
    in_folder(folder.path(), [] { utils::append_error_log(QStringLiteral("into settings")); });
    // The echo is read only to end the capture; its text is not checked.
    testing::internal::GetCapturedStderr();
    EXPECT_NE(read_file(folder / "Settings" / "error.log").find(" > into settings\n"), std::string::npos);
}

TEST(ErrorLog, AFailureToLogIsReportedButNeverThrown) {
    TempFolder folder;
    // A folder in place of the log file cannot be opened for appending.
    std::filesystem::create_directory(folder / "kavel_error.log");
    testing::internal::CaptureStderr();
    in_folder(folder.path(), [] { EXPECT_NO_THROW(utils::append_error_log(QStringLiteral("lost"))); });
    const std::string echoed = testing::internal::GetCapturedStderr();
    // The failure is echoed with the "ERROR_LOG (Runtime): " prefix instead of being thrown to the
    // caller.
    EXPECT_NE(echoed.find("ERROR_LOG (Runtime): "), std::string::npos) << echoed;
}
