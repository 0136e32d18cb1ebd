#pragma once

#include "tarvodbc/guarded_buffers.h"

#include "utils1/base/bad_alloc_bytes.h"

#include <cstdlib>
#include <cstring>

namespace tarvodbc {

// An array a driver fills for a whole block of rows: count elements plus one guard element, all
// pre-filled with 0xFE. Allocated once per bind and re-filled before every fetch.
template <typename T> class GuardedArray {
public:
    static constexpr unsigned char fill_byte = 0xFE;

    GuardedArray() = default;
    ~GuardedArray() { std::free(storage_); }
    GuardedArray(const GuardedArray&) = delete;
    GuardedArray& operator=(const GuardedArray&) = delete;

    // The same count only re-fills; 0 releases the storage.
    void resize(std::uint64_t count) {
        if (count == 0) {
            std::free(storage_);
            storage_ = nullptr;
            count_ = 0;
            return;
        }
        if (count != count_ || storage_ == nullptr) {
            const std::uint64_t bytes = guarded_storage_bytes(count, sizeof(T));
            void* grown = std::realloc(storage_, bytes);
            if (grown == nullptr) {
                std::free(storage_);
                storage_ = nullptr;
                count_ = 0;
                throw utils::bad_alloc_bytes(bytes);
            }
            storage_ = static_cast<T*>(grown);
            count_ = count;
        }
        rearm();
    }

    void rearm() {
        if (storage_ != nullptr)
            std::memset(static_cast<void*>(storage_), fill_byte, (count_ + 1) * sizeof(T));
    }

    void check_guard() const {
        if (storage_ == nullptr)
            return;
        const auto* guard = reinterpret_cast<const unsigned char*>(storage_ + count_);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            if (guard[i] != fill_byte)
                throw LibraryBug("Buffer was overrun");
    }

    T* data() { return storage_; }
    const T* data() const { return storage_; }
    std::uint64_t count() const { return count_; }

private:
    T* storage_ = nullptr;
    std::uint64_t count_ = 0;
};

} // namespace tarvodbc
