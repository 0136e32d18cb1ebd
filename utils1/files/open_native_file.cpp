/*
 * Wraps a std::FILE* opened with fopen so that each failure becomes a filesystem_error carrying
 * the path and errno. open validates the path, maps the Mode to an fopen mode string and refuses a
 * second open. checked_handle makes every later call throw logic_error once the file is closed.
 * Messages for read, write, seek and close errors are translated through Qt, while the open
 * failure text comes from the caller.
 */
#include "utils1/files/open_native_file.h"

#include "utils1/files/path_validation.h"

#include <QCoreApplication>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace utils {

namespace {

[[noreturn]] void throw_file_error(const std::string& text, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(text, path, std::error_code(error, std::generic_category()));
}

// For the texts of this file; an open's failure text comes translated from the caller.
[[noreturn]] void throw_own_file_error(const char* text, const std::filesystem::path& path, int error) {
    throw_file_error(QCoreApplication::translate("utils", text).toStdString(), path, error);
}

// Both w+b modes create or truncate; ReadWriteDeleteOnClose differs only in the unlink after
// opening.
const char* mode_text(OpenNativeFile::Mode mode) {
    switch (mode) {
    case OpenNativeFile::ReadWriteDeleteOnClose:
    case OpenNativeFile::ReadWriteTruncate:
        return "w+b";
    case OpenNativeFile::Read:
        return "rb";
    case OpenNativeFile::ReadWrite:
        return "r+b";
    case OpenNativeFile::CreateNew:
        return "w+bxe"; // O_EXCL, which follows no link, and close-on-exec
    }
    // Reached only for a value outside the enum.
    return "rb";
}

} // namespace

OpenNativeFile::OpenNativeFile(const std::filesystem::path& path, Mode mode,
                               const std::string& failure_text) {
    open(path, mode, failure_text);
}

OpenNativeFile::~OpenNativeFile() {
    if (file_ != nullptr)
        std::fclose(file_);
}

void OpenNativeFile::open(const std::filesystem::path& path, Mode mode, const std::string& failure_text) {
    if (file_ != nullptr)
        throw std::logic_error("File already open");
    validate_path(path);
    std::FILE* file = std::fopen(path.c_str(), mode_text(mode));
    if (file == nullptr)
        throw_file_error(failure_text, path, errno);
    // Without a delete-on-close flag the name goes at once; the open handle keeps the content.
    if (mode == ReadWriteDeleteOnClose)
        ::unlink(path.c_str());
    file_ = file;
    mode_ = mode;
    path_ = path;
}

void OpenNativeFile::close() {
    std::FILE* file = checked_handle();
    // The handle is cleared before fclose, so a failing close does not leave the destructor
    // closing it again.
    file_ = nullptr;
    const std::filesystem::path path = path_;
    path_.clear();
    if (std::fclose(file) != 0)
        throw_own_file_error(QT_TRANSLATE_NOOP("utils", "Error closing file"), path, errno);
}

std::FILE* OpenNativeFile::checked_handle() const {
    if (file_ == nullptr)
        throw std::logic_error("File already closed");
    return file_;
}

std::size_t OpenNativeFile::read(void* buffer, std::size_t length) {
    std::FILE* file = checked_handle();
    // A short count is not an error by itself: at end of file fewer bytes come back without a
    // throw.
    const std::size_t count = std::fread(buffer, 1, length, file);
    if (std::ferror(file))
        throw_own_file_error(QT_TRANSLATE_NOOP("utils", "Error reading from file"), path_, errno);
    return count;
}

bool OpenNativeFile::read_exactly(void* buffer, std::size_t length) {
    return read(buffer, length) == length;
}

void OpenNativeFile::write(const void* data, std::size_t length) {
    std::FILE* file = checked_handle();
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (length > 0) {
        // fwrite may write less than asked; the loop carries on from where it stopped until every
        // byte is out.
        const std::size_t written = std::fwrite(bytes, 1, length, file);
        if (written == 0 || std::ferror(file))
            throw_own_file_error(QT_TRANSLATE_NOOP("utils", "Error writing to file"), path_, errno);
        bytes += written;
        length -= written;
    }
}

std::int64_t OpenNativeFile::tell() {
    // ftell reports in long; a negative result means failure.
    const long position = std::ftell(checked_handle());
    if (position < 0)
        throw_own_file_error(QT_TRANSLATE_NOOP("utils", "Error seeking file"), path_, errno);
    return position;
}

void OpenNativeFile::seek(std::int64_t offset, int origin) {
    // The offset is narrowed to long for fseek; origin is passed through unchanged.
    if (std::fseek(checked_handle(), static_cast<long>(offset), origin) != 0)
        throw_own_file_error(QT_TRANSLATE_NOOP("utils", "Error seeking file"), path_, errno);
}

} // namespace utils
