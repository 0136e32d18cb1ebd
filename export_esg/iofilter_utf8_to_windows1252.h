#pragma once

#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/put.hpp>
#include <boost/iostreams/write.hpp>

#include <algorithm>
#include <cstdint>
#include <ios>

namespace export_esg {

// Output filter that turns UTF-8 into the single bytes the event file reader expects: code points up
// to U+00FF become their Latin-1 byte, higher ones their low eight bits. Bytes that cannot start a
// sequence are dropped and counted. Continuation bytes are taken on trust, as the source text comes
// from a database driver that already produced UTF-8.
//
// The chain keeps its own copy of a pushed filter, so the state that matters after writing (the count
// of dropped bytes) is read from that copy: chain.component<iofilter_utf8_to_windows1252>(index).
class iofilter_utf8_to_windows1252 {
public:
    using char_type = char;
    using category = boost::iostreams::multichar_output_filter_tag;

    // Returns the number of bytes consumed; fewer than n only when the sink refuses a byte. A refused
    // byte leaves the state as it was before that byte, so writing it again continues correctly.
    template <typename Sink> std::streamsize write(Sink& sink, const char* s, std::streamsize n) {
        for (std::streamsize i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(s[i]);
            if (expected_ > 0) {
                if (expected_ > 1) {
                    collected_[length_ - expected_] = b;
                    --expected_;
                    continue;
                }
                if (length_ < 2 || length_ > 5)
                    throw_invalid_state();
                // Only the last two bytes reach the low eight bits of the code point; the modular
                // conversion keeps the result right even for continuation bytes that are not 10xxxxxx.
                const int previous = collected_[length_ - 2];
                const auto out = static_cast<unsigned char>(previous * 64 + b - 128);
                if (!boost::iostreams::put(sink, static_cast<char>(out)))
                    return i;
                collected_[length_ - 1] = b;
                expected_ = 0;
                length_ = 0;
            } else if (b < 0x80) {
                // Nearly everything is ASCII: a run of it goes on in one write, not byte by byte.
                std::streamsize end = i + 1;
                while (end < n && static_cast<unsigned char>(s[end]) < 0x80)
                    ++end;
                const std::streamsize taken = boost::iostreams::write(sink, s + i, end - i);
                if (taken < end - i)
                    return i + std::max<std::streamsize>(taken, 0);
                i = end - 1;
            } else if (b >= 0xC0 && b <= 0xFB) {
                length_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : 5;
                expected_ = length_ - 1;
                collected_[0] = b;
            } else {
                ++dropped_bytes_;
            }
        }
        return n;
    }

    // Stray continuation bytes and 0xFC-0xFF seen so far.
    std::uint64_t dropped_bytes() const { return dropped_bytes_; }
    // True while a multi-byte sequence has started but not ended; such a tail produces no byte.
    bool inside_sequence() const { return expected_ > 0; }

private:
    [[noreturn]] static void throw_invalid_state();

    int expected_ = 0;
    int length_ = 0;
    unsigned char collected_[5] = {};
    std::uint64_t dropped_bytes_ = 0;
};

} // namespace export_esg
