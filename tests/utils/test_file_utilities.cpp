/*
 * Checks the file helpers. They cover path validation against what Windows file systems reject,
 * names for temporary files, and the OpenTemp writers, which write beside the target and rename
 * over it on commit. Also covered are renames that retry and log the result, file queries,
 * automatic backups, error texts translated in the utils context, and signal setup for termination
 * requests. Failures are injected through the global testing_hooks function objects, which every
 * test that sets them resets to nullptr before it ends. Tests that retry renames first move into
 * the temporary folder, because the error log is written to the working directory.
 */
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"
#include "utils1/base/platform.h"
#include "utils1/files/auto_backup.h"
#include "utils1/files/file_operations.h"
#include "utils1/files/open_temp.h"
#include "utils1/files/path_validation.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

using namespace utils;
namespace fs = std::filesystem;

namespace {

// Returns what validate_path throws as runtime_error, or an empty string for an accepted path, so
// a case table can use "" to mean valid.
std::string runtime_text(const fs::path& path) {
    try {
        validate_path(path);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// What a writer's construction throws, as a file-system error; "(none)" when nothing is thrown.
template <typename Writer> fs::filesystem_error construction_error(const fs::path& target) {
    try {
        // Only construction is of interest here; the writer is destroyed at once if it succeeds.
        Writer writer(target, "kavel");
    } catch (const fs::filesystem_error& error) {
        return error;
    }
    // Returned when nothing was thrown; its empty error code makes every check on it fail.
    return fs::filesystem_error("(none)", std::error_code());
}

// Marks every text of the context "utils", so that a test sees which texts went through it.
class MarkingTranslator : public QTranslator {
public:
    // Returns an empty string for any other context, so those texts stay untranslated.
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (std::string_view(context) == "utils")
            return QStringLiteral("[utils] ") + QString::fromUtf8(source);
        return {};
    }
    // A QTranslator with no loaded file reports itself empty; this one says it holds translations.
    bool isEmpty() const override { return false; }
};

// Returns what() of the file-system error that action throws, or a fixed marker when it throws
// none.
std::string file_error_text(const std::function<void()>& action) {
    try {
        action();
    } catch (const fs::filesystem_error& error) {
        return error.what();
    }
    return "(no file-system error)";
}

} // namespace

TEST(PathValidation, RefusesWhatWindowsFileSystemsCannotHold) {
    // An empty message means the path is accepted. Rejected are ? < > : tab and backslash, a part
    // with a leading or trailing space, and a part ending in a period, while ".." is accepted as
    // it stands.
    const std::pair<const char*, const char*> cases[] = {
        {"/data/ok/file.txt", ""},
        {"/data/a?b/file.txt", "a part of the path contains invalid characters: /data/a?b/file.txt"},
        {"/data/file<1>", "a part of the path contains invalid characters: /data/file<1>"},
        {"/data/c:/x", "a part of the path contains invalid characters: /data/c:/x"},
        {"/data/a\tb", "a part of the path contains invalid characters: /data/a\tb"},
        {"/data/a\\b", "a part of the path contains invalid characters: /data/a\\b"},
        {"/data/ lead/x", "a part of the path starts with space: /data/ lead/x"},
        {"/data /x", "a part of the path ends with space: /data /x"},
        {"/data/x.", "a part of the path ends with period: /data/x."},
        {"/data/../x", ""},
    };
    for (const auto& [path, message] : cases)
        EXPECT_EQ(runtime_text(path), message) << path;
}

TEST(TemporaryName, KeepsPrefixAndSuffixAndShortensLongNames) {
    // The name is "~$", the original file name, six hex digits, the prefix and ".tmp", joined by
    // periods, in the target's own folder.
    const fs::path short_name = temporary_path_for("/out/recent_events.esg_kavel", "kavel_export_esg");
    const QRegularExpression pattern(
        QStringLiteral(R"(^~\$recent_events\.esg_kavel\.[0-9a-f]{6}\.kavel_export_esg\.tmp$)"));
    EXPECT_TRUE(pattern.match(QString::fromStdString(short_name.filename().string())).hasMatch())
        << short_name;
    EXPECT_EQ(short_name.parent_path(), fs::path("/out"));
    // The hex part differs between calls, so two writers for one target do not collide.
    EXPECT_NE(temporary_path_for("/out/a", "p"), temporary_path_for("/out/a", "p"));

    // A 300-character name is cut to 232 characters; with the extras the total is 2 + 232 + 1 + 6
    // + 1 + 5 + 4 = 251 characters.
    const std::string long_name(300, 'n');
    const std::string name = temporary_path_for("/out/" + long_name, "kavel").filename().string();
    EXPECT_EQ(name.substr(0, 2 + 232), "~$" + std::string(237 - 5, 'n'));
    EXPECT_EQ(name.size(), 2u + 232 + 1 + 6 + 1 + 5 + 4);
    EXPECT_TRUE(name.ends_with(".kavel.tmp"));
}

TEST(OpenTemp, CommitReplacesTheTargetOnceAndDestructionDiscards) {
    TempFolder folder;
    const fs::path target = folder / "sub" / "events.esg_kavel";
    {
        OpenTemp_fstream writer(target, "kavel_export_esg");
        // Construction creates the missing parent folder before any commit.
        EXPECT_TRUE(fs::exists(folder / "sub")) << "missing folder is created";
        writer.stream() << "first";
        // Commit renames the temporary file over the target and disarms the writer, so a second
        // commit does nothing.
        writer.commit();
        EXPECT_FALSE(writer.armed());
        writer.commit(); // nothing left to do
    }
    EXPECT_EQ(read_file(target), "first");
    // After a commit only the target is left; no temporary file remains.
    EXPECT_EQ(names_in(folder / "sub"), (std::set<std::string>{"events.esg_kavel"}));

    {
        OpenTemp_fstream writer(target, "kavel_export_esg");
        writer.stream() << "second, never committed";
        // While the uncommitted writer is alive its temporary file exists; destroying it removes
        // the file and leaves the target as it was.
        EXPECT_TRUE(fs::exists(writer.temporary_path()));
    }
    EXPECT_EQ(read_file(target), "first");
    EXPECT_EQ(names_in(folder / "sub"), (std::set<std::string>{"events.esg_kavel"}));

    try {
        OpenTemp_NativeFile writer(target, "kavel");
        writer.write("third", 5);
        // The exception unwinds the writer before any commit, which discards its content just as a
        // plain destruction does.
        throw std::runtime_error("failure before commit");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(read_file(target), "first");
    EXPECT_EQ(names_in(folder / "sub"), (std::set<std::string>{"events.esg_kavel"}));

    {
        OpenTemp_NativeFile writer(target, "kavel");
        writer.write("fourth", 6);
        writer.commit();
    }
    EXPECT_EQ(read_file(target), "fourth");
}

TEST(OpenTemp, AReaderSeesOnlyCompleteFilesWhileAWriterReplacesThem) {
    TempFolder folder;
    const fs::path target = folder / "events.esg_kavel";
    // Each version is long and self-describing: its number on every line.
    const auto version_text = [](int version) {
        std::string text;
        for (int line = 0; line < 2000; ++line)
            text += std::to_string(version) + ",0123456789012345678901234567890123456789\r\n";
        return text;
    };
    write_file(target, version_text(0));
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!done.load()) {
            std::ifstream in(target, std::ios::binary);
            if (!in) {
                // A missing target counts as a failure too, since a reader must never find the
                // file absent during a replace.
                ++bad; // the target was missing for a moment
                continue;
            }
            std::stringstream content;
            content << in.rdbuf();
            const std::string text = content.str();
            // The version is read from the text before the first comma and used to build the
            // expected full content.
            const int version = std::stoi(text.substr(0, text.find(',')));
            if (text != version_text(version))
                ++bad;
            ++reads;
        }
    });
    for (int version = 1; version <= 300; ++version) {
        OpenTemp_fstream writer(target, "kavel_export_esg");
        writer.stream() << version_text(version);
        writer.commit();
    }
    done = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    // At least a few reads must have overlapped the writes, or the check above proves nothing.
    EXPECT_GT(reads.load(), 10);
    EXPECT_EQ(read_file(target), version_text(300));
}

TEST(RenameSameFolder, RetriesAndLogsOneLine) {
    TempFolder folder;
    write_file(folder / "a", "content");
    int failures_left = 3;
    // The hook makes the first three rename attempts fail as busy; the fourth goes through.
    testing_hooks::before_rename = [&](const fs::path& from, const fs::path&) {
        if (failures_left-- > 0)
            throw fs::filesystem_error("rename", from,
                                       std::make_error_code(std::errc::device_or_resource_busy));
    };
    const fs::path previous = fs::current_path();
    // The retry log line is written to the working directory, so that moves into the temporary
    // folder.
    fs::current_path(folder.path());
    testing::internal::CaptureStderr();
    rename_same_folder(folder / "a", folder / "b");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists(folder / "b"));
    EXPECT_NE(log.find(" > Success after 3 (300 ms) -- rename_same_folder -- " + (folder / "a").string() +
                       " -- " + (folder / "b").string() + "\n"),
              std::string::npos)
        << log;
    // A rename that needed retries echoes exactly one line, giving the count, the time, the
    // operation and both paths.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);

    failures_left = 1000;
    testing::internal::CaptureStderr();
    // With 300 passed as the third argument, the rename gives up, logs "Failure after 3 (300 ms)"
    // and throws, and the source stays in place.
    EXPECT_THROW(rename_same_folder(folder / "b", folder / "c", 300), fs::filesystem_error);
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(" > Failure after 3 (300 ms) -- rename_same_folder -- "), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(folder / "b"));

    failures_left = 0;
    testing::internal::CaptureStderr();
    rename_same_folder(folder / "b", folder / "c");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a first-time success logs nothing";
    // The hook and the working directory are shared by the whole process, so both are restored for
    // later tests.
    testing_hooks::before_rename = nullptr;
    fs::current_path(previous);
}

TEST(FileQueries, MissingFilesAreAbsentAndTimesKeepFullPrecision) {
    TempFolder folder;
    testing::internal::CaptureStderr();
    // A missing file, even one in a missing folder, reports as absent without an exception and
    // without writing to stderr.
    EXPECT_FALSE(FileExistsSize(folder / "missing"));
    EXPECT_FALSE(FileExistsSize(folder / "no-folder" / "missing"));
    EXPECT_FALSE(FileExistsTime(folder / "missing"));
    // FileTime, unlike the queries above, throws for a missing file.
    EXPECT_THROW((void)FileTime(folder / "missing"), fs::filesystem_error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    write_file(folder / "a", "12345");
    EXPECT_EQ(FileExistsSize(folder / "a"), 5u);
    const FileTimePoint base = FileTime(folder / "a");
    // The time is moved 1500 nanoseconds on; the difference read back is exact, so FileTimePoint
    // keeps nanosecond precision.
    fs::last_write_time(folder / "a", base + std::chrono::nanoseconds(1500));
    EXPECT_EQ(FileTime(folder / "a") - base, std::chrono::nanoseconds(1500));

    // Two missing files count as equivalent, while a present file and a missing one do not.
    EXPECT_TRUE(file_meta_equivalent(folder / "x", folder / "y"));
    EXPECT_FALSE(file_meta_equivalent(folder / "a", folder / "y"));
    safe_copy(folder / "a", folder / "copy");
    EXPECT_EQ(read_file(folder / "copy"), "12345");
    // The copy keeps both size and modification time, so the two files count as equivalent.
    EXPECT_TRUE(file_meta_equivalent(folder / "a", folder / "copy"));
    write_file(folder / "a", "54321");
    EXPECT_FALSE(file_meta_equivalent(folder / "a", folder / "copy")) << "same size, newer time";
    // After the move only the new name exists, and together with the copy these are the folder's
    // only two entries.
    safe_move(folder / "a", folder / "moved");
    EXPECT_FALSE(fs::exists(folder / "a"));
    EXPECT_EQ(read_file(folder / "moved"), "54321");
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"copy", "moved"}));
}

TEST(AutoBackup, NamesCarryTheTimeAndTheRelativePath) {
    const QDateTime when(QDate(2024, 3, 7), QTime(14, 5, 9, 123));
    // The name is the time as year-month-day hour.minute.second.millisecond, a space, and the path
    // relative to the root, with each folder separator turned into '^'.
    EXPECT_EQ(auto_backup_name("/home/u/.local/share/Kavel", "/home/u/.local/share/Kavel/config.json", when),
              "2024-03-07 14.05.09.123 config.json");
    // The root matches even with different letter case, so the relative path is sub^c.json.
    EXPECT_EQ(auto_backup_name("/home/u/.local/share/Kavel", "/HOME/U/.local/share/kavel/sub/c.json", when),
              "2024-03-07 14.05.09.123 sub^c.json");
    // A path outside the root is kept whole, and '/', ':', '*' and '?' all become '^'.
    EXPECT_EQ(auto_backup_name("/root", "/elsewhere/a:b*c?.json", when),
              "2024-03-07 14.05.09.123 ^elsewhere^a^b^c^.json");
    const std::string long_path = "/far/" + std::string(300, 'p') + "/tail.json";
    const std::string name = auto_backup_name("/root", long_path, when);
    // A long name is capped at 211 characters: "^^TRIMMED^^" follows the time, and the end of the
    // path is kept.
    EXPECT_EQ(name.size(), 211u);
    EXPECT_TRUE(name.starts_with("2024-03-07 14.05.09.123 ^^TRIMMED^^")) << name;
    EXPECT_TRUE(name.ends_with("pp^tail.json")) << name;
}

TEST(AutoBackup, CleaningRemovesOnlyOldBackups) {
    TempFolder folder;
    const fs::path backups = folder / "AutoBackups";
    fs::create_directory(backups);
    for (const char* name : {"2024-01-01 10.00.00.000 config.json", "2024-02-10 10.00.00.000 config.json",
                             "2024-03-01 10.00.00.000 config.json", "notes about the backups.txt",
                             "2023-01-01_10.00.00.000 config.json", "9999-99-99 99.99.99.999 odd.json"})
        write_file(backups / name, "x");
    // The two correctly named backups older than the one from nineteen days before the given time
    // are removed. Names with an underscore instead of a space, impossible time fields, and other
    // files all stay.
    clean_auto_backups(backups, QDateTime(QDate(2024, 3, 20), QTime(12, 0)));
    EXPECT_EQ(
        names_in(backups),
        (std::set<std::string>{"2024-03-01 10.00.00.000 config.json", "notes about the backups.txt",
                               "2023-01-01_10.00.00.000 config.json", "9999-99-99 99.99.99.999 odd.json"}));
}

TEST(AutoBackup, CommitWithBackupKeepsThePreviousFile) {
    TempFolder folder;
    const fs::path target = folder / "config.json";
    reset_auto_backup_cleaning();
    {
        OpenTemp_NativeFile writer(target, "config");
        writer.write("{}\n", 3);
        writer.commit_with_backup(folder.path());
    }
    // The first commit has no previous target, so no backup folder is made.
    EXPECT_FALSE(fs::exists(folder / "AutoBackups")) << "nothing to keep the first time";
    {
        OpenTemp_NativeFile writer(target, "config");
        writer.write("{\"a\":1}\n", 8);
        writer.commit_with_backup(folder.path());
    }
    const auto backups = names_in(folder / "AutoBackups");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(backups.begin()->ends_with(" config.json"));
    // The second commit copies the previous content into AutoBackups under a time-stamped name
    // before it replaces the target.
    EXPECT_EQ(read_file(folder / "AutoBackups" / *backups.begin()), "{}\n");
    EXPECT_EQ(read_file(target), "{\"a\":1}\n");
}

TEST(OpenTemp, AFolderThatCannotBeCreatedNamesTheOperation) {
    TempFolder folder;
    write_file(folder / "plain", "a file where a folder should be");
    const fs::path target = folder / "plain" / "sub" / "events.esg_kavel";
    for (const fs::filesystem_error& error :
         {construction_error<OpenTemp_fstream>(target), construction_error<OpenTemp_NativeFile>(target)}) {
        // Both writers report the failed folder creation with the operation name, the first folder
        // that could not be made, and not_a_directory, because a plain file sits where a folder
        // should be.
        EXPECT_NE(std::string(error.what()).find("create_directories"), std::string::npos) << error.what();
        EXPECT_EQ(error.path1(), folder / "plain" / "sub");
        EXPECT_EQ(error.code(), std::errc::not_a_directory) << error.code().message();
    }
}

TEST(OpenTemp, ACommitWhoseRenameKeepsFailingLeavesNoTemporaryFile) {
    TempFolder folder;
    const fs::path target = folder / "config.json";
    write_file(target, "before");
    // Every rename fails, so a commit can never finish.
    testing_hooks::before_rename = [](const fs::path& from, const fs::path&) {
        throw fs::filesystem_error("rename", from, std::make_error_code(std::errc::device_or_resource_busy));
    };
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());    // the error log is written there
    testing::internal::CaptureStderr(); // the retry log line
    {
        OpenTemp_fstream writer(target, "kavel_export_esg");
        writer.stream() << "after";
        EXPECT_THROW(writer.commit(), fs::filesystem_error);
        // A failed commit leaves the writer armed, so its destructor still removes the temporary
        // file.
        EXPECT_TRUE(writer.armed()) << "still the writer's to delete";
    }
    // Only the untouched target and the error log of the retries remain.
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"config.json", "kavel_error.log"}));
    {
        OpenTemp_NativeFile writer(target, "config");
        writer.write("after", 5);
        // This writer also throws, after copying the previous file into AutoBackups; that folder
        // is allowed to remain below.
        EXPECT_THROW(writer.commit_with_backup(folder.path()), fs::filesystem_error);
    }
    testing::internal::GetCapturedStderr();
    testing_hooks::before_rename = nullptr;
    fs::current_path(previous);
    EXPECT_EQ(read_file(target), "before");
    std::set<std::string> left = names_in(folder.path());
    left.erase("AutoBackups");     // the copy of the previous file, made before the rename
    left.erase("kavel_error.log"); // the failed renames
    EXPECT_EQ(left, std::set<std::string>{"config.json"});
}

// A link planted where the temporary file is about to be made (in an output folder others may write
// to) is never followed: the file it points at stays as it was, for both kinds of writer.
TEST(OpenTemp, ALinkPlantedAtTheTemporaryNameIsNotFollowed) {
    TempFolder folder;
    const fs::path victim = folder / "victim.txt";
    write_file(victim, "precious");
    int planted = 0;
    // The link is planted only for the first temporary name; planted is reset below so the second
    // writer gets one too.
    testing_hooks::before_temporary_open = [&](const fs::path& temporary) {
        if (planted++ == 0)
            fs::create_symlink(victim, temporary);
    };
    {
        OpenTemp_fstream writer(folder / "events.txt", "kavel");
        writer.write("new content", 11);
        writer.commit();
    }
    planted = 0;
    {
        OpenTemp_NativeFile writer(folder / "config.json", "kavel");
        writer.write("{}", 2);
        writer.commit();
    }
    testing_hooks::before_temporary_open = nullptr;
    // The victim is unchanged while both targets hold their new content, so each writer made a
    // fresh file instead of writing through the link.
    EXPECT_EQ(read_file(victim), "precious");
    EXPECT_EQ(read_file(folder / "events.txt"), "new content");
    EXPECT_EQ(read_file(folder / "config.json"), "{}");
}

// The output folder is moved away while the file is written and the write is then given up: its
// temporary file goes too, found through the folder that was opened, not by the old path.
TEST(OpenTemp, AWriterGivenUpRemovesItsTemporaryFileFromAMovedFolder) {
    TempFolder folder;
    fs::create_directories(folder / "out");
    {
        OpenTemp_fstream writer(folder / "out" / "events.txt", "kavel");
        writer.write("partial", 7);
        fs::rename(folder / "out", folder / "moved");
    }
    // The text after << is built only when the check fails, so begin() is dereferenced only when a
    // leftover entry exists.
    EXPECT_TRUE(names_in(folder / "moved").empty()) << *names_in(folder / "moved").begin();
}

TEST(FileUtilityTexts, AreTranslatedInTheUtilsContext) {
    TempFolder folder;
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Every temporary name is taken by a folder, so that opening it fails.
    testing_hooks::before_temporary_open = [](const fs::path& temporary) { fs::create_directory(temporary); };
    const fs::path fifo = folder / "fifo";
    // A FIFO cannot be seeked, which produces the seek error below.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // One mebibyte written to /dev/full must fail for lack of space.
    const std::string big(1 << 20, 'x');
    struct Case {
        const char* text;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"Could not create file", [&] { OpenTemp_fstream writer(folder / "a", "kavel"); }},
        {"Unable to create temporary file", [&] { OpenTemp_NativeFile writer(folder / "b", "kavel"); }},
        {"Error reading from file",
         [&] {
             char buffer[16];
             // Reading from an opened folder fails, which gives the read error.
             OpenNativeFile(folder.path(), OpenNativeFile::Read, "open").read(buffer, sizeof(buffer));
         }},
        {"Error writing to file",
         [&] {
             OpenNativeFile("/dev/full", OpenNativeFile::ReadWrite, "open").write(big.data(), big.size());
         }},
        {"Error closing file",
         [&] {
             // The one-byte write does not throw here; the failure to store it on /dev/full
             // surfaces when the file is closed.
             OpenNativeFile file("/dev/full", OpenNativeFile::ReadWrite, "open");
             file.write("x", 1);
             file.close();
         }},
        {"Error seeking file",
         [&] { OpenNativeFile(fifo, OpenNativeFile::ReadWrite, "open").seek(0, SEEK_END); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = file_error_text(c.action);
        // Each text must carry the "[utils] " mark, which proves it was looked up in the utils
        // context.
        EXPECT_NE(text.find(std::string("[utils] ") + c.text), std::string::npos) << text;
    }
    testing_hooks::before_temporary_open = nullptr;
    // The hook and the translator are shared by the process and are removed for later tests.
    QCoreApplication::removeTranslator(&translator);
}

// The window program and the schedule both take their termination requests from here: a hang-up
// or an interrupt that the parent ignores stays ignored, SIGTERM is always taken.
TEST(TerminationRequests, SignalsIgnoredByTheParentStayIgnored) {
    // The checks run in a child process, because they change signal dispositions; the child
    // reports its result through its exit code.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // These calls stand for what the parent passed on: hang-up ignored, interrupt at default,
        // and SIGTERM ignored as well.
        std::signal(SIGHUP, SIG_IGN);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_IGN);
        // _exit ends the child without running the test framework's exit handlers, which belong to
        // the parent.
        if (utils::platform::termination_request_fd() < 0)
            _exit(10);
        // Passing no new action makes sigaction only read the current handler without changing it.
        const auto handler = [](int signal_number) {
            struct sigaction current {};
            ::sigaction(signal_number, nullptr, &current);
            return current.sa_handler;
        };
        if (handler(SIGHUP) != SIG_IGN)
            _exit(11);
        // An interrupt at default must now have a handler, and so must SIGTERM, even though it was
        // ignored before.
        if (handler(SIGINT) == SIG_DFL || handler(SIGINT) == SIG_IGN)
            _exit(12);
        if (handler(SIGTERM) == SIG_DFL || handler(SIGTERM) == SIG_IGN)
            _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal, instead of exiting, fails here before the code is checked.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no descriptor, 11: SIGHUP taken over, 12: SIGINT not handled, "
                                         "13: SIGTERM not handled";
}
