/*
 * Turns keyword text into case-insensitive Settings, decides whether a "Fail=" fault fires on a
 * handle's call, writes trace lines, and moves text between UTF-16 input, UTF-8 strings and the
 * narrow or wide output buffers that ODBC callers supply. Settings read from text feed injected()
 * and Diagnostics::add_from_settings, which reset and fill a handle's Diagnostics. trace reopens
 * its file for every line, under a process-wide mutex, so that a test can read the file while the
 * driver is still running.
 */
#include "tests/fault_driver/fault_common.hpp"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kavel_fault {

// Each byte goes through unsigned char, so bytes above 127 never reach toupper as negative values.
std::string upper(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

static std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// For example, "Cols=3; Block=X;junk;Key={a;b}}c};" gives COLS=3, BLOCK=X and KEY=a;b}c, and
// "junk" is skipped.
void Settings::parse(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t eq = text.find('=', pos);
        const std::size_t semi = text.find(';', pos);
        if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
            // A fragment without '=' is not a keyword; skip it so that query text can carry keywords too.
            if (semi == std::string::npos)
                break;
            pos = semi + 1;
            continue;
        }
        const std::string key = upper(trim(text.substr(pos, eq - pos)));
        std::size_t vstart = eq + 1;
        // Only spaces, not other whitespace, may come before an opening brace.
        while (vstart < text.size() && text[vstart] == ' ')
            ++vstart;
        std::string value;
        std::size_t next;
        if (vstart < text.size() && text[vstart] == '{') {
            // A braced value ends at a "}" that is not doubled; "}}" stands for one "}".
            std::size_t close = vstart + 1;
            while (close < text.size()) {
                if (text[close] == '}') {
                    if (close + 1 < text.size() && text[close + 1] == '}') {
                        value += '}';
                        close += 2;
                        continue;
                    }
                    break;
                }
                value += text[close++];
            }
            // With no closing brace, the value runs to the end of the text and parsing stops.
            const std::size_t after = close >= text.size() ? text.size() : text.find(';', close);
            next = after == std::string::npos ? text.size() : after + 1;
        } else {
            const std::size_t vend = semi == std::string::npos ? text.size() : semi;
            // An unbraced value ends at the first ';', so it can never contain one.
            value = trim(text.substr(vstart, vend - vstart));
            next = semi == std::string::npos ? text.size() : semi + 1;
        }
        // A pair such as "=x" has an empty key and is dropped. A repeated key keeps its last
        // value.
        if (!key.empty())
            values_[key] = value;
        pos = next;
    }
}

// Where both sets have a key, the other set's value wins.
void Settings::merge(const Settings& other) {
    for (const auto& [k, v] : other.values_)
        values_[k] = v;
}

bool Settings::has(const std::string& key) const {
    return values_.count(upper(key)) != 0;
}

std::string Settings::get(const std::string& key, const std::string& fallback) const {
    const auto it = values_.find(upper(key));
    return it == values_.end() ? fallback : it->second;
}

// Base 0 lets strtoll read a leading "0x" as hex and a leading "0" as octal, so "010" gives 8.
// Trailing text, as in "5s", or an empty value returns the fallback.
long long Settings::get_int(const std::string& key, long long fallback) const {
    const auto it = values_.find(upper(key));
    if (it == values_.end() || it->second.empty())
        return fallback;
    char* end = nullptr;
    const long long v = std::strtoll(it->second.c_str(), &end, 0);
    return end != nullptr && *end == '\0' ? v : fallback;
}

// Each comma-separated entry is trimmed and compared without regard to case, so "Fault= a , B"
// matches both "A" and "b".
bool Settings::fault(const std::string& name) const {
    const std::string list = upper(get("FAULT"));
    const std::string wanted = upper(name);
    std::size_t pos = 0;
    while (pos <= list.size()) {
        std::size_t comma = list.find(',', pos);
        if (comma == std::string::npos)
            comma = list.size();
        if (trim(list.substr(pos, comma - pos)) == wanted)
            return true;
        pos = comma + 1;
    }
    return false;
}

// Values are written without braces, and keys come out upper-cased in sorted order.
std::string Settings::text() const {
    std::string out;
    for (const auto& [k, v] : values_)
        out += k + "=" + v + ";";
    return out;
}

// For example, length 12 gives "012345678901".
std::string filler(std::size_t length) {
    std::string s;
    s.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        s.push_back(static_cast<char>('0' + i % 10));
    return s;
}

// "Records=" overrides default_count, and a count of zero or less adds nothing. "MsgLen<i>=" takes
// precedence over "Msg<i>=". Records are appended to those already present.
void Diagnostics::add_from_settings(const Settings& settings, long long default_count) {
    const long long count = settings.get_int("Records", default_count);
    for (long long i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        DiagRecord r;
        r.state = settings.get("State" + n, "HY000");
        r.native = static_cast<SQLINTEGER>(settings.get_int("Native" + n, 0));
        if (settings.has("MsgLen" + n))
            r.message = filler(static_cast<std::size_t>(settings.get_int("MsgLen" + n, 0)));
        else
            r.message = settings.get("Msg" + n, "[KavelFault] fault record " + n);
        records.push_back(r);
    }
}

std::optional<SQLRETURN> injected(Handle* h, const Settings& settings, const char* function,
                                  long long attribute) {
    // The call is counted before anything else, so "FailFrom=" counts every call of this entry
    // point on the handle, even calls made while "Fail=" was empty.
    const long long count = ++h->calls[function];
    const std::string list = upper(settings.get("Fail"));
    if (list.empty())
        return std::nullopt;
    const std::string wanted = upper(function);
    bool named = false;
    std::size_t pos = 0;
    while (pos <= list.size() && !named) {
        std::size_t comma = list.find(',', pos);
        if (comma == std::string::npos)
            comma = list.size();
        named = trim(list.substr(pos, comma - pos)) == wanted;
        pos = comma + 1;
    }
    // For example, "FailFrom=2;FailTo=3" fails the second and third calls, and the first and
    // fourth calls succeed.
    if (!named || count < settings.get_int("FailFrom", 1))
        return std::nullopt;
    // "FailTo=": the last call that fails; the ones after it succeed again.
    if (settings.has("FailTo") && count > settings.get_int("FailTo", 0))
        return std::nullopt;
    // The default of -1 lets any attribute fail.
    const long long only = settings.get_int("FailAttr", -1);
    if (only >= 0 && attribute != only)
        return std::nullopt;
    const auto rc = static_cast<SQLRETURN>(settings.get_int("Rc", SQL_ERROR));
    h->diag.reset(rc);
    h->diag.add_for_code(settings, rc);
    trace("  injected %s -> %d", function, rc);
    return rc;
}

// If KAVEL_FAULT_TRACE is unset or empty, nothing is written. Each line is opened, written and
// closed under the static mutex, so lines from different threads never interleave and each line is
// on disk once trace returns.
void trace(const char* format, ...) {
    static std::mutex mutex;
    const char* path = std::getenv("KAVEL_FAULT_TRACE");
    if (path == nullptr || *path == '\0')
        return;
    std::lock_guard<std::mutex> lock(mutex);
    FILE* f = std::fopen(path, "a");
    if (f == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fputc('\n', f);
    std::fclose(f);
}

// Lone surrogates are encoded like any other value below 0x10000.
static void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Any length that is neither SQL_NTS nor positive gives an empty string.
std::string from_wide(const SQLWCHAR* text, SQLINTEGER length) {
    std::string out;
    if (text == nullptr)
        return out;
    std::size_t n = 0;
    if (length == SQL_NTS) {
        while (text[n] != 0)
            ++n;
    } else if (length > 0) {
        n = static_cast<std::size_t>(length);
    }
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // For example, 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200, which
            // is 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        append_utf8(out, cp);
    }
    return out;
}

std::string from_narrow(const SQLCHAR* text, SQLINTEGER length) {
    if (text == nullptr)
        return {};
    if (length == SQL_NTS)
        return reinterpret_cast<const char*>(text);
    return length > 0 ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length))
                      : std::string();
}

// Continuation bytes are not checked. Any other lead byte, including a stray continuation byte, is
// read as the start of a four-byte sequence. A sequence cut short at the end keeps the bits it
// has.
std::u16string to_utf16(const std::string& utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        std::size_t extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else {
            cp = c & 0x07;
            extra = 3;
        }
        ++i;
        for (std::size_t k = 0; k < extra && i < utf8.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        // A code point above the 16-bit range is split into a high and a low surrogate.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// The full length in units is reported before anything is written. A null or empty buffer reports
// truncation whenever the text is not empty. For example, buffer_chars = 4 and "hello" write "hel"
// plus the terminator, report 5 and return true.
bool put_wide_chars(const std::string& text, SQLWCHAR* buffer, SQLLEN buffer_chars, SQLLEN* full_chars) {
    const std::u16string w = to_utf16(text);
    if (full_chars != nullptr)
        *full_chars = static_cast<SQLLEN>(w.size());
    if (buffer == nullptr || buffer_chars <= 0)
        return !w.empty();
    const std::size_t room = static_cast<std::size_t>(buffer_chars) - 1;
    const std::size_t n = w.size() < room ? w.size() : room;
    std::memcpy(buffer, w.data(), n * sizeof(SQLWCHAR));
    buffer[n] = 0;
    return n < w.size();
}

// The byte count is floored to whole units, so a 9-byte buffer holds 4 units, the terminator
// included.
bool put_wide_bytes(const std::string& text, SQLPOINTER buffer, SQLLEN buffer_bytes, SQLLEN* full_bytes) {
    SQLLEN chars = 0;
    const bool truncated =
        put_wide_chars(text, static_cast<SQLWCHAR*>(buffer), buffer_bytes / SQLLEN(sizeof(SQLWCHAR)), &chars);
    if (full_bytes != nullptr)
        *full_bytes = chars * SQLLEN(sizeof(SQLWCHAR));
    return truncated;
}

// The same scheme as put_wide_chars, counted in bytes: a 4-byte buffer takes "hel" and a
// terminator, and reports 5 for "hello".
bool put_narrow(const std::string& text, SQLCHAR* buffer, SQLLEN buffer_bytes, SQLLEN* full_bytes) {
    if (full_bytes != nullptr)
        *full_bytes = static_cast<SQLLEN>(text.size());
    if (buffer == nullptr || buffer_bytes <= 0)
        return !text.empty();
    const std::size_t room = static_cast<std::size_t>(buffer_bytes) - 1;
    const std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return n < text.size();
}

} // namespace kavel_fault
