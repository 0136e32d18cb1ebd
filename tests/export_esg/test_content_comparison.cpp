#include "export_esg/content_comparison.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

#include <boost/iostreams/filtering_stream.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using export_esg::ComparingSink;
using export_esg::ContentComparison;

namespace {

// The new content fed in pieces of the given sizes (the rest in one piece at the end).
bool differs_when_fed(const std::filesystem::path& existing, const std::string& content,
                      const std::vector<std::size_t>& pieces) {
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

std::string sample(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i)
        text += std::to_string(i * 7919) + ",";
    text.resize(size);
    return text;
}

} // namespace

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
        {"a folder in its place", folder.path(), existing, {}, true},
        {"both empty", folder / "empty", "", {}, false},
        {"empty file, new content", folder / "empty", "x", {}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(differs_when_fed(c.file, c.content, c.pieces), c.differs) << c.name;
}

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

TEST(ContentComparison, TheSinkWritesEveryByteAndComparesWhatItWrote) {
    TempFolder folder;
    const std::string existing = sample(300000);
    write_file(folder / "events", existing);
    for (const bool same : {true, false}) {
        std::string content = existing;
        if (!same)
            content[123456] = '!';
        ContentComparison comparison(folder / "events");
        std::ostringstream file;
        {
            boost::iostreams::filtering_ostream out;
            out.push(ComparingSink(file, comparison), 1 << 16);
            for (std::size_t at = 0; at < content.size(); at += 777)
                out.write(content.data() + at,
                          static_cast<std::streamsize>(std::min<std::size_t>(777, content.size() - at)));
        }
        EXPECT_TRUE(file.str() == content) << "the sink's target got the content";
        EXPECT_EQ(comparison.differs(content.size()), !same);
    }
}
