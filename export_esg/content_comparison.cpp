#include "export_esg/content_comparison.h"

#include <cstring>
#include <system_error>

namespace export_esg {

ContentComparison::ContentComparison(const std::filesystem::path& existing) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(existing, error))
        return;
    file_.open(existing, std::ios::binary);
    if (!file_) {
        // The size still decides whether the failure matters.
        const std::uintmax_t size = std::filesystem::file_size(existing, error);
        if (!error)
            existing_size_ = size;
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
    existing_size_ = static_cast<std::uintmax_t>(size);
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

bool ContentComparison::differs(std::uintmax_t written) const {
    if (!existing_size_ || *existing_size_ != written || differs_)
        return true;
    if (error_)
        throw std::ios_base::failure(*error_);
    return compared_ != written;
}

std::streamsize ComparingSink::write(const char* data, std::streamsize size) {
    const std::streamsize written = file_->rdbuf()->sputn(data, size);
    if (written > 0)
        comparison_->compare(data, static_cast<std::size_t>(written));
    return written;
}

} // namespace export_esg
