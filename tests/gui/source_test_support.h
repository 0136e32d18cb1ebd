/*
 * Builds config.json text for export tasks, and scopes environment variables to an object's
 * lifetime.
 */
#pragma once

#include "tests/gui/prompt_recorder.h"

#include <QJsonObject>
#include <QString>

#include <cstdlib>
#include <string>

// Sets an environment variable for the life of the object, for the fault driver's keywords.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        // The 1 overwrites any existing value; the destructor unsets the variable rather than
        // restoring an earlier value.
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() { unsetenv(name_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as string literals do.
    const char* name_;
};

// A "config.json" source member: an ODBC string, or a SQL Server when server is given.
inline std::string source_json(const std::string& odbc, const std::string& server = {},
                               const std::string& database = {}) {
    // Escapes only quotes and backslashes: the text a"b becomes "a\"b", and control characters
    // pass unchanged.
    const auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    };
    return "{\"odbc_string\": " + quoted(odbc) + ", \"server\": " + quoted(server) +
           ", \"username\": \"\", \"password\": \"\", \"database\": " + quoted(database) + "}";
}

inline std::string one_task_config(const std::string& primary, const std::string& archive,
                                   bool archive_from_primary = false) {
    // One task with a fixed output folder, dates and day count; the flag becomes JSON true or
    // false, and the text ends in a newline.
    return "{\"Tasks\": [{\"primary\": " + primary + ", \"archive\": " + archive +
           ", \"Output Folder\": \"/tmp\", \"Start Date\": \"2000-01-01\", \"All Events Start Date\": "
           "\"1980-01-01\", \"Very Recent covers the last X days\": 3, \"Use Archive Events as older events "
           "from "
           "the primary database\": " +
           (archive_from_primary ? "true" : "false") + "}]}\n";
}
