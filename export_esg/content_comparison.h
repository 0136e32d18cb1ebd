#pragma once

#include <boost/iostreams/categories.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace export_esg {

// Compares new content with an existing file while the new content is being written, so that whether
// the file has changed is known with the last byte, without reading either file back afterwards. The
// existing file is opened once at the start: the comparison sees one version of it even if it is
// replaced meanwhile.
class ContentComparison {
public:
    // A missing file makes every content differ. A file that cannot be opened or read only matters when
    // its size equals the new content's: differs() then throws.
    explicit ContentComparison(const std::filesystem::path& existing);

    // The next bytes of the new content.
    void compare(const char* data, std::size_t size);

    // Whether the new content of `written` bytes in all differs from the existing file.
    bool differs(std::uintmax_t written) const;

private:
    void read_failed(const std::string& detail);

    std::optional<std::uintmax_t> existing_size_;
    std::ifstream file_;
    std::uintmax_t compared_ = 0;
    bool differs_ = false;
    std::optional<std::string> error_;
    std::vector<char> block_;
};

// The bottom of the event file's filtering stream: hands every byte to the file stream and the same
// bytes to the comparison. A short write is reported as the file stream's own would be.
class ComparingSink {
public:
    using char_type = char;
    using category = boost::iostreams::sink_tag;

    ComparingSink(std::ostream& file, ContentComparison& comparison)
        : file_(&file), comparison_(&comparison) {}

    std::streamsize write(const char* data, std::streamsize size);

private:
    std::ostream* file_;
    ContentComparison* comparison_;
};

} // namespace export_esg
