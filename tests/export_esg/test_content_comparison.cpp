/*
 * Tests for ContentComparison and EventFileStream. ContentComparison is opened on an existing
 * file, is fed the new content in pieces through compare, and answers through differs(total size).
 * EventFileStream writes content to an output stream and feeds the same bytes to a comparison;
 * finish must flush everything and throw std::ios_base::failure when the target takes fewer bytes
 * than given. FullDisk stands in for a target with limited room, and /dev/full for a real full
 * device.
 */
#include "export_esg/content_comparison.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

using export_esg::ContentComparison;
using export_esg::EventFileStream;

namespace {

// The new content fed in pieces of the given sizes (the rest in one piece at the end).
bool differs_when_fed(const std::filesystem::path& existing, const std::string& content,
                      const std::vector<std::size_t>& pieces) {
    // Each piece is cut to what is left, so sizes larger than the rest are harmless. The last
    // compare gets the remainder, which may be zero bytes.
    ContentComparison comparison(existing);
    std::size_t at = 0;
    for (const std::size_t piece : pieces) {
        const std::size_t length = std::min(piece, content.size() - at);
        comparison.compare(content.data() + at, length);
        at += length;
    }
    comparison.compare(content.data() + at, content.size() - at);
    return comparison.differs(content.size());
}

// Numbers and commas cut to exactly size bytes. The text is fixed for each size, and a shorter
// sample is a prefix of a longer one.
std::string sample(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i)
        text += std::to_string(i * 7919) + ",";
    text.resize(size);
    return text;
}

} // namespace

// Pieces of uneven sizes cross any internal buffer boundary. A prefix of the file and the file
// plus more both count as different. So does a missing file, while an empty file and empty content
// count as the same.
TEST(ContentComparison, TellsChangedFromUnchangedContent) {
    TempFolder folder;
    const std::string existing = sample(200000);
    write_file(folder / "events", existing);
    write_file(folder / "empty", "");
    std::string last_byte = existing;
    last_byte.back() = '#';
    std::string first_byte = existing;
    first_byte.front() = '#';

    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string content;
        std::vector<std::size_t> pieces;
        bool differs;
    };
    const std::vector<Case> cases = {
        {"same, one piece", folder / "events", existing, {}, false},
        {"same, uneven pieces", folder / "events", existing, {1, 4095, 65536, 3, 70000}, false},
        {"last byte changed", folder / "events", last_byte, {4096, 4096}, true},
        {"first byte changed", folder / "events", first_byte, {1}, true},
        {"shorter: a prefix of the file", folder / "events", existing.substr(0, 150000), {4096}, true},
        {"longer: the file plus more", folder / "events", existing + "\r\n", {65536}, true},
        {"no file", folder / "missing", existing, {}, true},
        {"both empty", folder / "empty", "", {}, false},
        {"empty file, new content", folder / "empty", "x", {}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(differs_when_fed(c.file, c.content, c.pieces), c.differs) << c.name;
    // Opening on a folder throws filesystem_error in the constructor rather than failing later.
    EXPECT_THROW(ContentComparison{folder.path()}, std::filesystem::filesystem_error)
        << "a folder in the file's place";
}

TEST(ContentComparison, AFileReplacedDuringTheRunCountsAsChanged) {
    TempFolder folder;
    const std::string content = sample(100000);
    write_file(folder / "events", content);
    ContentComparison comparison(folder / "events");
    // Same size, other bytes, renamed into place by someone else while the export ran.
    std::string other = content;
    other[50] = '!';
    write_file(folder / "other", other);
    // Five seconds ahead, so the replacement's time differs from the file seen when the comparison
    // was opened. The size is the same, and the content fed matches the original, yet the result
    // must still be "changed".
    std::filesystem::last_write_time(folder / "other", std::filesystem::last_write_time(folder / "events") +
                                                           std::chrono::seconds(5));
    std::filesystem::rename(folder / "other", folder / "events");
    comparison.compare(content.data(), content.size());
    EXPECT_TRUE(comparison.differs(content.size()));
}

// When the size given to differs matches the size seen at opening but the bytes can no longer be
// read, differs throws. A size that differs settles the answer without reading.
TEST(ContentComparison, AFileThatCannotBeReadIsAnErrorOnlyWhenTheSizesMatch) {
    TempFolder folder;
    const std::string content = sample(10000);
    write_file(folder / "events", content);
    {
        ContentComparison comparison(folder / "events");
        // Cut short after it was opened: the size known at the start no longer holds.
        std::filesystem::resize_file(folder / "events", 100);
        comparison.compare(content.data(), content.size());
        EXPECT_THROW(comparison.differs(content.size()), std::ios_base::failure);
        EXPECT_TRUE(comparison.differs(content.size() + 1)) << "a different size needs no content";
    }
}

// Writes in 777-byte pieces, which do not line up with any buffer size. In the second round one
// byte deep in the content changes, and the comparison must notice it.
TEST(EventFileStream, WritesEveryByteAndComparesWhatItWrote) {
    TempFolder folder;
    const std::string existing = sample(300000);
    write_file(folder / "events", existing);
    for (const bool same : {true, false}) {
        std::string content = existing;
        if (!same)
            content[123456] = '!';
        ContentComparison comparison(folder / "events");
        std::ostringstream file;
        EventFileStream out(file, comparison);
        for (std::size_t at = 0; at < content.size(); at += 777)
            out.stream().write(content.data() + at,
                               static_cast<std::streamsize>(std::min<std::size_t>(777, content.size() - at)));
        out.finish();
        EXPECT_TRUE(file.str() == content) << "the file got the content";
        EXPECT_EQ(comparison.differs(content.size()), !same);
    }
}

namespace {

// A file that takes a fixed number of bytes and then no more, as a full disk does.
class FullDisk : public std::streambuf {
public:
    // room_ counts the bytes the target still accepts.
    explicit FullDisk(std::size_t room) : room_(room) {}

protected:
    // Takes as many bytes as there is room for and reports that count. A count short of n is what
    // the stream sees as a failed write.
    std::streamsize xsputn(const char*, std::streamsize n) override {
        const auto taken = std::min<std::streamsize>(n, static_cast<std::streamsize>(room_));
        room_ -= static_cast<std::size_t>(taken);
        return taken;
    }
    // Accepts a single character while room remains. At zero it returns eof, which the stream
    // treats as a failure.
    int_type overflow(int_type c) override {
        if (room_ == 0)
            return traits_type::eof();
        --room_;
        return traits_type::not_eof(c);
    }

private:
    std::size_t room_;
};

} // namespace

TEST(EventFileStream, AFileThatTakesOnlyPartOfTheBytesFailsTheWrite) {
    TempFolder folder;
    struct Case {
        std::size_t content;
        std::size_t room;
    };
    // Content within one buffer of the chain reaches the file only when the stream is finished.
    for (const Case c :
         {Case{1000, 0}, Case{1000, 999}, Case{300000, 0}, Case{300000, 70000}, Case{300000, 299999}}) {
        SCOPED_TRACE(std::to_string(c.content) + " bytes, room for " + std::to_string(c.room));
        const std::string content = sample(c.content);
        // A missing file, so the comparison plays no part and only the write failure is tested.
        ContentComparison comparison(folder / "missing");
        FullDisk disk(c.room);
        std::ostream file(&disk);
        EXPECT_THROW(
            {
                EventFileStream out(file, comparison);
                out.stream().write(content.data(), static_cast<std::streamsize>(content.size()));
                out.finish();
            },
            std::ios_base::failure);
    }
}

// A full disk is named as such: the message ends in the system's words, not in "iostream error".
TEST(EventFileStream, AFullDiskIsNamedInTheFailure) {
    TempFolder folder;
    const std::string content = sample(300000);
    ContentComparison comparison(folder / "missing");
    // Opening this device succeeds, and every write to it fails with ENOSPC.
    std::ofstream file("/dev/full", std::ios::binary);
    ASSERT_TRUE(file.is_open());
    try {
        EventFileStream out(file, comparison);
        out.stream().write(content.data(), static_cast<std::streamsize>(content.size()));
        out.finish();
        ADD_FAILURE() << "the write to a full device succeeded";
    } catch (const std::ios_base::failure& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
        EXPECT_EQ(text.find("iostream error"), std::string::npos) << text;
        // The error code must carry the system's ENOSPC in the generic category, not the stream
        // library's own error.
        EXPECT_EQ(error.code(), std::error_code(ENOSPC, std::generic_category()));
    }
}
