#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvodbc {

// One "keyword=value" pair of an ODBC connection string; the value without its braces.
struct ConnectionAttribute {
    std::string keyword;
    std::string value;
};

// Splits a connection string into its pairs, in order. A braced value runs to its closing brace, "}}"
// inside standing for one "}"; blanks around keywords are dropped, parts without "=" are skipped.
std::vector<ConnectionAttribute> parse_connection_string(const std::string& text);

// The pairs joined again, each value braced where it needs to be, each pair ended by ";".
std::string compose_connection_string(const std::vector<ConnectionAttribute>& pairs);

// The value in braces, "}" doubled: whole whatever it holds.
std::string braced_value(const std::string& value);

// A value as a connection string can carry it: braced, with "}" doubled, when it holds a ";" or a
// brace or has blanks at either end; otherwise unchanged.
std::string connection_string_value(const std::string& value);

// Keywords compare without regard to case, as drivers read them.
bool same_keyword(const std::string& a, const std::string& b);

// The value of the first pair whose keyword matches, ignoring case.
std::optional<std::string> connection_string_attribute(const std::string& text, const std::string& keyword);

// Whether the string tells the driver manager what to load: a Driver, a FileDSN or a DSN that is not
// empty. A string without one connects to the default data source, whatever that is.
bool names_driver_or_data_source(const std::string& text);

} // namespace tarvodbc
