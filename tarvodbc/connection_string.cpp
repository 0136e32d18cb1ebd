/*
 * Splits ODBC connection strings into keyword/value pairs and joins pairs back into a string, so
 * that callers can look up, replace or check single attributes. parse_connection_string does all
 * the reading: connection_string_attribute and names_driver_or_data_source only walk its result.
 * compose_connection_string writes each value through connection_string_value, which braces a
 * value only where the bare form would be read back differently. Keywords are matched without
 * regard to case everywhere.
 */
#include "tarvodbc/connection_string.h"

#include <algorithm>
#include <cctype>

namespace tarvodbc {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Strips only the four characters that is_blank accepts, from both ends. An all-blank text gives
// "", because first runs up to last.
std::string trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && is_blank(text[first]))
        ++first;
    while (last > first && is_blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace

std::vector<ConnectionAttribute> parse_connection_string(const std::string& text) {
    std::vector<ConnectionAttribute> pairs;
    std::size_t at = 0;
    while (at < text.size()) {
        // Whichever of "=" or ";" comes first decides what this part is. A ";" first means the
        // part has no "=", so "A;B=1" skips "A" and goes on at "B". With neither left, the rest of
        // the text is ignored.
        const std::size_t equals = text.find_first_of("=;", at);
        if (equals == std::string::npos)
            break;
        if (text[equals] == ';') {
            at = equals + 1;
            continue;
        }
        ConnectionAttribute pair{trimmed(text.substr(at, equals - at)), {}};
        std::size_t value_at = equals + 1;
        while (value_at < text.size() && is_blank(text[value_at]))
            ++value_at;
        // A braced value is taken raw, blanks inside included, "}}" adding one "}" and the first
        // lone "}" ending it. For example, "PWD={a}}b;c};X=1" gives "a}b;c" and resumes at "X". An
        // unclosed brace takes the rest of the text.
        if (value_at < text.size() && text[value_at] == '{') {
            std::size_t i = value_at + 1;
            for (; i < text.size(); ++i) {
                if (text[i] != '}') {
                    pair.value += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == '}') {
                    pair.value += '}';
                    ++i;
                } else {
                    break;
                }
            }
            // Anything between the closing brace and the next ";" is dropped.
            const std::size_t end = text.find(';', std::min(i, text.size()));
            at = end == std::string::npos ? text.size() : end + 1;
        } else {
            const std::size_t end = text.find(';', value_at);
            // An unbraced value runs to the next ";" and is trimmed, so "DSN = x ;X=1" gives "x".
            pair.value =
                trimmed(text.substr(equals + 1, (end == std::string::npos ? text.size() : end) - equals - 1));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        // A part like "=v" has an empty keyword and is dropped, but parsing has already moved past
        // it.
        if (!pair.keyword.empty())
            pairs.push_back(std::move(pair));
    }
    return pairs;
}

bool same_keyword(const std::string& a, const std::string& b) {
    // Lengths must match first; then the bytes compare after std::tolower.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// An empty vector gives "". Keywords are written as they stand; only values are escaped.
std::string compose_connection_string(const std::vector<ConnectionAttribute>& pairs) {
    std::string text;
    for (const ConnectionAttribute& pair : pairs)
        text += pair.keyword + "=" + connection_string_value(pair.value) + ";";
    return text;
}

std::string connection_string_value(const std::string& value) {
    // Blanks at either end would be trimmed when the value is parsed again, so they need braces.
    // An "=" inside does not, because only the first "=" of a part splits it: "a=b" stays bare.
    const bool needs_braces = value.find_first_of(";{}") != std::string::npos ||
                              (!value.empty() && (is_blank(value.front()) || is_blank(value.back())));
    return needs_braces ? braced_value(value) : value;
}

// For example, "x}y" becomes "{x}}y}", which parse_connection_string reads back as "x}y".
std::string braced_value(const std::string& value) {
    std::string braced = "{";
    for (const char c : value) {
        braced += c;
        if (c == '}')
            braced += '}';
    }
    return braced + "}";
}

std::optional<std::string> connection_string_attribute(const std::string& text, const std::string& keyword) {
    for (const ConnectionAttribute& pair : parse_connection_string(text)) {
        if (same_keyword(pair.keyword, keyword))
            return pair.value;
    }
    return std::nullopt;
}

// An empty value does not count, so "DSN=;Database=db" gives false.
bool names_driver_or_data_source(const std::string& text) {
    for (const ConnectionAttribute& pair : parse_connection_string(text)) {
        if ((same_keyword(pair.keyword, "Driver") || same_keyword(pair.keyword, "DSN") ||
             same_keyword(pair.keyword, "FileDSN")) &&
            !pair.value.empty())
            return true;
    }
    return false;
}

} // namespace tarvodbc
