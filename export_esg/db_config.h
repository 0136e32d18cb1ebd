#pragma once

#include "utils1/json/json_serial.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvodbc {
class Connection;
}

namespace export_esg {

// Asks for a rendering without passwords, for files that other programs read.
class JsonSerialInfo_NoPassword : public utils::json::JsonSerialInfo {};

enum class EncryptMode { Strict = 0, Yes = 1, No = 2 };
enum class TrustMode { No = 0, Yes = 1 };

// One connection string to try, with the version of the known driver it names, if any.
struct ConnCandidate {
    std::string connection_string;
    std::optional<int> driver_version;

    bool operator==(const ConnCandidate&) const = default;
};

struct KnownDriver {
    const char* name;
    int version;
};

// The SQL Server drivers tried in order, newest first.
extern const KnownDriver known_sql_server_drivers[8];
// The minimum versions the SQL Server dialog offers.
extern const KnownDriver minimum_driver_choices[2];

// One database source: an ODBC connection string, an MS SQL Server database or an MS Access file.
class DbConfig : public utils::json::JsonSerializable, public utils::json::JsonDeserializable {
public:
    enum class Kind { Odbc, SqlServer, Access, NotConfigured };

    DbConfig() = default;
    DbConfig(const DbConfig& other);
    DbConfig(DbConfig&& other) noexcept(false);
    DbConfig& operator=(const DbConfig& other) = default;
    DbConfig& operator=(DbConfig&& other) = default;

    bool operator==(const DbConfig& other) const;

    Kind kind() const;
    bool is_configured() const { return kind() != Kind::NotConfigured; }

    // A source for a connection string that a data-source chooser completed: its password moves to
    // the protected member and returns to the string only in memory, when connecting.
    static DbConfig from_chosen_odbc_string(const std::string& connection_string);

    // The candidate connection strings in the order they are tried; passwords decrypted.
    std::vector<ConnCandidate> conn_str() const;
    // The ODBC string without any password part.
    std::string redacted_odbc_string() const;
    QString display_label() const;
    QString configuration_problem() const;

    utils::json::JsonNode json_serialize(const utils::json::JsonSerialInfo& info) const override;
    void json_deserialize(const utils::json::JsonDeserialInfo& info,
                          const utils::json::JsonNode& node) override;

    std::string odbc_string;
    std::string server;
    std::string username;
    std::string password; // protected form, never the plain password
    std::string database;
    EncryptMode encrypt = EncryptMode::No;
    TrustMode trust_server_certificate = TrustMode::Yes;
    bool specify_driver = false;
    std::string specify_driver_string;
    bool enforce_minimum_driver_version = true;
    std::int32_t minimum_driver_version = 18;

private:
    void check_enums() const;
};

// Connects with the first candidate that works and returns its index; the last failure is rethrown.
std::size_t connect_first(tarvodbc::Connection& connection, const std::vector<ConnCandidate>& candidates);

// A value as an ODBC connection string can carry it: braced, with "}" doubled, when it holds a ";",
// starts with "{" or has blanks at either end; otherwise unchanged.
std::string odbc_value(const std::string& value);

} // namespace export_esg
