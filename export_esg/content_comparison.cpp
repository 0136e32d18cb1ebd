#include "export_esg/content_comparison.h"

#include "export_esg/iofilter_utf8_to_windows1252.h"
#include "utils1/files/file_operations.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace export_esg {

ContentComparison::ContentComparison(const std::filesystem::path& existing) : path_(existing) {
    existing_size_ = utils::FileExistsSize(existing);
    if (!existing_size_)
        return;
    std::error_code error;
    existing_time_ = std::filesystem::last_write_time(existing, error);
    file_.open(existing, std::ios::binary);
    if (!file_) {
        read_failed(std::strerror(errno));
        return;
    }
    file_.seekg(0, std::ios::end);
    const std::streamoff size = file_.tellg();
    file_.seekg(0);
    if (!file_ || size < 0) {
        read_failed("cannot tell its size");
        return;
    }
    // What was opened is what is compared; its own size, should it have changed since the look above.
    existing_size_ = static_cast<std::uintmax_t>(size);
    if (error)
        read_failed(error.message());
}

void ContentComparison::read_failed(const std::string& detail) {
    error_ = detail;
    file_.close();
}

void ContentComparison::compare(const char* data, std::size_t size) {
    if (!existing_size_ || differs_ || error_ || size == 0)
        return;
    // Longer than the existing file: the sizes settle it.
    if (size > *existing_size_ - compared_) {
        differs_ = true;
        file_.close();
        return;
    }
    if (block_.size() < size)
        block_.resize(size);
    if (!file_.read(block_.data(), static_cast<std::streamsize>(size))) {
        read_failed("read failed at byte " + std::to_string(compared_));
        return;
    }
    compared_ += size;
    if (std::memcmp(block_.data(), data, size) != 0) {
        differs_ = true;
        file_.close();
    }
}

bool ContentComparison::replaced_meanwhile() const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    if (error || size != *existing_size_)
        return true;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(path_, error);
    return error || time != existing_time_;
}

bool ContentComparison::differs(std::uintmax_t written) const {
    if (!existing_size_ || *existing_size_ != written || differs_)
        return true;
    if (error_)
        throw std::ios_base::failure(*error_);
    return compared_ != written || replaced_meanwhile();
}

std::streamsize ComparingSink::write(const char* data, std::streamsize size) {
    errno = 0;
    const std::streamsize written = file_->rdbuf()->sputn(data, size);
    const int cause = errno;
    if (written > 0)
        comparison_->compare(data, static_cast<std::size_t>(written));
    if (written != size) {
        failure_ = "the file took " + std::to_string(std::max<std::streamsize>(written, 0)) + " of " +
                   std::to_string(size) + " bytes";
        // The message then ends in the cause ("No space left on device"), not in "iostream error".
        failure_cause_ = cause != 0 ? std::error_code(cause, std::generic_category())
                                    : std::make_error_code(std::io_errc::stream);
        throw std::ios_base::failure(*failure_, failure_cause_);
    }
    return written;
}

namespace {

// Larger than the chain's defaults (128 bytes for a filter), so that the filter sees long runs and the
// file few large writes.
constexpr std::streamsize chain_buffer_bytes = 1 << 16;

} // namespace

EventFileStream::EventFileStream(std::ostream& file, ContentComparison& comparison) {
    out_.push(iofilter_utf8_to_windows1252(), chain_buffer_bytes);
    out_.push(ComparingSink(file, comparison), chain_buffer_bytes);
    out_.imbue(std::locale::classic());
    // A failed write shows on the filtering stream, not on the file stream below it.
    out_.exceptions(std::ios::badbit | std::ios::failbit);
}

void EventFileStream::finish() {
    out_.flush();
    const ComparingSink& sink = *out_.component<ComparingSink>(1);
    if (const std::optional<std::string>& failure = sink.failure())
        throw std::ios_base::failure(*failure, sink.failure_cause());
    out_.reset();
}

} // namespace export_esg
