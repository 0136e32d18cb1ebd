#pragma once

#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace export_esg {

// Compares new content with an existing file while the new content is being written, so that whether
// the file has changed is known with the last byte, without reading either file back afterwards. The
// existing file is opened once at the start and compared as it was then; a file put in its place
// meanwhile (its size or modification time differ at the end) counts as changed.
class ContentComparison {
public:
    // A missing file makes every content differ. Throws std::filesystem::filesystem_error when the path
    // cannot be looked at (a folder in its place, say). A file that cannot be opened or read only
    // matters when its size equals the new content's: differs() then throws.
    explicit ContentComparison(const std::filesystem::path& existing);

    // The next bytes of the new content.
    void compare(const char* data, std::size_t size);

    // Whether the new content of `written` bytes in all differs from the existing file.
    bool differs(std::uintmax_t written) const;

private:
    void read_failed(const std::string& detail);
    bool replaced_meanwhile() const;

    std::filesystem::path path_;
    std::optional<std::uintmax_t> existing_size_;
    std::filesystem::file_time_type existing_time_;
    std::ifstream file_;
    std::uintmax_t compared_ = 0;
    bool differs_ = false;
    std::optional<std::string> error_;
    std::vector<char> block_;
};

// The bottom of the event file's filtering stream: hands every byte to the file stream and the same
// bytes to the comparison. A write the file takes only in part throws std::ios_base::failure and is
// remembered: a flush of the chain swallows the throw, so EventFileStream asks the chain's copy.
class ComparingSink {
public:
    using char_type = char;
    using category = boost::iostreams::sink_tag;

    ComparingSink(std::ostream& file, ContentComparison& comparison)
        : file_(&file), comparison_(&comparison) {}

    std::streamsize write(const char* data, std::streamsize size);
    const std::optional<std::string>& failure() const { return failure_; }
    // Why the file took less: the system's error (a full disk) where it gave one.
    std::error_code failure_cause() const { return failure_cause_; }

private:
    std::ostream* file_;
    ContentComparison* comparison_;
    std::optional<std::string> failure_;
    std::error_code failure_cause_;
};

// The stream an event file is written through: UTF-8 to single bytes, then the temporary file and the
// comparison with the existing file. Failed writes throw std::ios_base::failure.
class EventFileStream {
public:
    EventFileStream(std::ostream& file, ContentComparison& comparison);

    std::ostream& stream() { return out_; }
    // Pushes every byte through to the file; throws when the file did not take them all.
    void finish();

private:
    boost::iostreams::filtering_ostream out_;
};

} // namespace export_esg
