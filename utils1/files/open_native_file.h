#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace utils {

// A C file handle with checked operations; every failure is a file-system error naming the path.
class OpenNativeFile {
public:
    // CreateNew makes a file that must not exist yet (nor be a link in its place), read and written.
    enum Mode { ReadWriteDeleteOnClose = 0, ReadWriteTruncate = 1, Read = 2, ReadWrite = 3, CreateNew = 4 };

    OpenNativeFile() = default;
    OpenNativeFile(const std::filesystem::path& path, Mode mode, const std::string& failure_text);
    virtual ~OpenNativeFile();
    OpenNativeFile(const OpenNativeFile&) = delete;
    OpenNativeFile& operator=(const OpenNativeFile&) = delete;

    void open(const std::filesystem::path& path, Mode mode, const std::string& failure_text);
    void close();
    bool is_open() const { return file_ != nullptr; }

    std::size_t read(void* buffer, std::size_t length);
    // True only when exactly length bytes were read.
    virtual bool read_exactly(void* buffer, std::size_t length);
    void write(const void* data, std::size_t length);
    virtual std::int64_t tell();
    virtual void seek(std::int64_t offset, int origin);

    const std::filesystem::path& path() const { return path_; }

private:
    std::FILE* checked_handle() const;

    Mode mode_ = ReadWriteTruncate;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};

} // namespace utils
