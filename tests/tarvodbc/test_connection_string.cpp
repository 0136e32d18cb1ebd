/*
 * Tests the connection-string helpers. The parser splits text into keyword and value pairs,
 * handling braced values. connection_string_value braces a value only when it needs it, so that
 * parsing gives the value back whole. names_driver_or_data_source tells whether a string names a
 * driver or a data source.
 */
#include "tarvodbc/connection_string.h"

#include <gtest/gtest.h>

using namespace tarvodbc;

namespace {

// Copies each parsed attribute's keyword and value into a plain pair, so EXPECT_EQ can compare
// whole lists with a readable failure.
std::vector<std::pair<std::string, std::string>> pairs_of(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const ConnectionAttribute& pair : parse_connection_string(text))
        out.emplace_back(pair.keyword, pair.value);
    return out;
}

} // namespace

TEST(ConnectionString, ParsesBracedPlainAndBlankValues) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(pairs_of("Driver={SQLite3};Database=/data/esg.db;StepAPI=1;"),
              (Pairs{{"Driver", "SQLite3"}, {"Database", "/data/esg.db"}, {"StepAPI", "1"}}));
    // Inside braces "}}" stands for one "}", and a ";" does not end the value.
    EXPECT_EQ(pairs_of("PWD={pa}}ss;w};UID=x"), (Pairs{{"PWD", "pa}ss;w"}, {"UID", "x"}}));
    // Spaces around keywords and values are trimmed, while inner spaces are kept. Segments that
    // are blank or have no "=" are dropped.
    EXPECT_EQ(pairs_of(" DSN = name ; ;junk;Server= a b ;"), (Pairs{{"DSN", "name"}, {"Server", "a b"}}));
    EXPECT_EQ(pairs_of("DSN=;Database=x;PWD="), (Pairs{{"DSN", ""}, {"Database", "x"}, {"PWD", ""}}));
    // An unclosed brace takes the rest of the string, semicolons and "=" included, as the value.
    EXPECT_EQ(pairs_of("Driver={unterminated;x=y"), (Pairs{{"Driver", "unterminated;x=y"}}));
    EXPECT_TRUE(pairs_of("").empty());
}

TEST(ConnectionString, ValuesAreBracedOnlyWhenTheyNeedIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},     {"pa}ss;w", "{pa}}ss;w}"}, {"{start", "{{start}"},
        {" blank", "{ blank}"}, {"a;b", "{a;b}"},          {"", ""},
    };
    for (const auto& [value, expected] : cases) {
        // A leading "{", a leading space, a ";" or a "}" makes the value braced. Each "}" inside
        // is doubled, and the empty value stays empty.
        EXPECT_EQ(connection_string_value(value), expected) << value;
        // Whatever is braced comes back whole.
        EXPECT_EQ(connection_string_attribute("K=" + connection_string_value(value) + ";", "k"),
                  std::optional<std::string>(value))
            << value;
    }
}

TEST(ConnectionString, TellsWhetherADriverOrADataSourceIsNamed) {
    EXPECT_TRUE(names_driver_or_data_source("Driver={SQLite3};Database=x"));
    EXPECT_TRUE(names_driver_or_data_source("dsn=KavelSample"));
    EXPECT_TRUE(names_driver_or_data_source("FILEDSN=/etc/x.dsn"));
    // What the SQLite3 driver completes when it was given a Driver: the name is lost.
    EXPECT_FALSE(names_driver_or_data_source("DSN=;Database=/data/esg.db;StepAPI=;PWD="));
    EXPECT_FALSE(names_driver_or_data_source("Database=x"));
    EXPECT_FALSE(names_driver_or_data_source(""));
}
