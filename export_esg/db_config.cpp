/*
 * Describes one database connection and turns it into ODBC connection strings. A DbConfig takes
 * one of four kinds from the first field that is filled: an ODBC string, a server, a database
 * file, or none. conn_str builds one or more candidate strings from it, decrypting a stored
 * password only while composing, and connect_first tries them in order until one connects. The
 * password is kept encrypted: from_chosen_odbc_string moves a typed password out of the string
 * into that field. redacted_odbc_string strips passwords for labels and for JSON written with
 * JsonSerialInfo_NoPassword.
 */
#include "export_esg/db_config.h"

#include "tarvodbc/connection.h"
#include "tarvodbc/connection_string.h"
#include "tarvodbc/odbc_errors.h"
#include "utils1/secrets/secret_store.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <sodium.h>

#include <filesystem>
#include <stdexcept>
#include <typeinfo>

namespace export_esg {

using utils::json::JsonNode;

// Newest first: conn_str keeps this order, so connect_first tries newer drivers before older ones.
// The number is what minimum_driver_version is compared with.
const KnownDriver known_sql_server_drivers[8] = {
    {"ODBC Driver 20 for SQL Server", 20},
    {"ODBC Driver 19 for SQL Server", 19},
    {"ODBC Driver 18 for SQL Server", 18},
    {"ODBC Driver 11 for SQL Server", 11},
    {"SQL Server Native Client 11.0", 11},
    {"SQL Server Native Client 10.0", 10},
    {"SQL Native Client", 9},
    {"SQL Server", 1},
};

const KnownDriver minimum_driver_choices[2] = {{"ODBC Driver 18 for SQL Server", 18},
                                               {"ODBC Driver 11 for SQL Server", 11}};

namespace {

// The serializers use these arrays for the enums' names. Their sizes, three and two, match the
// ranges check_enums accepts.
constexpr const char* encrypt_names[] = {"strict", "yes", "no"};
constexpr const char* trust_names[] = {"no", "yes"};

// Both ODBC spellings of the password keyword count, compared through tarvodbc::same_keyword.
bool is_password_keyword(const std::string& keyword) {
    return tarvodbc::same_keyword(keyword, "PWD") || tarvodbc::same_keyword(keyword, "PASSWORD");
}

bool has_password_keyword(const std::string& connection_string) {
    for (const tarvodbc::ConnectionAttribute& pair : tarvodbc::parse_connection_string(connection_string)) {
        if (is_password_keyword(pair.keyword))
            return true;
    }
    return false;
}

} // namespace

// Braces are added when the value holds ';', starts with '{', or begins or ends with a space or
// tab. Example: "a;b" is braced, while "abc" and an empty value stay as they are.
std::string odbc_value(const std::string& value) {
    const bool needs_braces =
        value.find(';') != std::string::npos || (!value.empty() && value.front() == '{') ||
        (!value.empty() &&
         (value.front() == ' ' || value.back() == ' ' || value.front() == '\t' || value.back() == '\t'));
    return needs_braces ? tarvodbc::braced_value(value) : value;
}

// Written out so that every copy runs check_enums. A copy holding an out-of-range enum throws
// std::logic_error.
DbConfig::DbConfig(const DbConfig& other)
    : utils::json::JsonSerializable(other), utils::json::JsonDeserializable(other),
      odbc_string(other.odbc_string), server(other.server), username(other.username),
      password(other.password), database(other.database), encrypt(other.encrypt),
      trust_server_certificate(other.trust_server_certificate), specify_driver(other.specify_driver),
      specify_driver_string(other.specify_driver_string),
      enforce_minimum_driver_version(other.enforce_minimum_driver_version),
      minimum_driver_version(other.minimum_driver_version) {
    check_enums();
}

// The move only copies, so it can throw too, hence noexcept(false).
DbConfig::DbConfig(DbConfig&& other) noexcept(false) : DbConfig(static_cast<const DbConfig&>(other)) {}

// Casting an int outside the enums' ranges compiles, which is why this check is needed.
void DbConfig::check_enums() const {
    const auto encrypt_value = static_cast<int>(encrypt);
    const auto trust_value = static_cast<int>(trust_server_certificate);
    if (encrypt_value < 0 || encrypt_value > 2 || trust_value < 0 || trust_value > 1)
        throw std::logic_error("Invalid enum value");
}

bool DbConfig::operator==(const DbConfig& other) const {
    return odbc_string == other.odbc_string && server == other.server && username == other.username &&
           password == other.password && database == other.database && encrypt == other.encrypt &&
           trust_server_certificate == other.trust_server_certificate &&
           specify_driver == other.specify_driver && specify_driver_string == other.specify_driver_string &&
           enforce_minimum_driver_version == other.enforce_minimum_driver_version &&
           minimum_driver_version == other.minimum_driver_version;
}

// The ODBC string wins over the server, and the server over the database: a config with both a
// server and a string is Odbc.
DbConfig::Kind DbConfig::kind() const {
    if (!odbc_string.empty())
        return Kind::Odbc;
    if (!server.empty())
        return Kind::SqlServer;
    if (!database.empty())
        return Kind::Access;
    return Kind::NotConfigured;
}

// Each non-password attribute is composed on its own and appended in order. Only the first
// password is kept; every password value in the parsed list is wiped. An empty password leaves the
// password field empty.
DbConfig DbConfig::from_chosen_odbc_string(const std::string& connection_string) {
    DbConfig db;
    std::optional<std::string> plain;
    for (tarvodbc::ConnectionAttribute& pair : tarvodbc::parse_connection_string(connection_string)) {
        if (is_password_keyword(pair.keyword)) {
            if (!plain)
                plain = pair.value;
            sodium_memzero(pair.value.data(), pair.value.size());
            continue;
        }
        db.odbc_string += tarvodbc::compose_connection_string({pair});
    }
    if (plain && !plain->empty()) {
        db.password = utils::encrypt_string(*plain, utils::built_in_pass_phrase);
        sodium_memzero(plain->data(), plain->size());
    }
    return db;
}

std::vector<ConnCandidate> DbConfig::conn_str() const {
    switch (kind()) {
    case Kind::Odbc: {
        // A string that carries a password of its own was typed so and is used as typed.
        if (password.empty() || has_password_keyword(odbc_string))
            return {{odbc_string, std::nullopt}};
        std::string plain = utils::decrypt_string(password, utils::built_in_pass_phrase);
        std::string text = odbc_string;
        // The ';' makes PWD its own attribute. Example: "DSN=x" with a stored password gives
        // "DSN=x;PWD=…;".
        if (!text.empty() && text.back() != ';')
            text += ';';
        text += "PWD=" + tarvodbc::connection_string_value(plain) + ";";
        sodium_memzero(plain.data(), plain.size());
        return {{text, std::nullopt}};
    }
    case Kind::SqlServer: {
        std::string body = "Server=" + odbc_value(server) + "; Database=" + odbc_value(database) + "; ";
        // A password is used only with a user name. Without one, the connection uses the platform
        // login through Trusted_Connection.
        if (!username.empty()) {
            body += "Uid=" + odbc_value(username) + "; ";
            if (!password.empty()) {
                std::string plain = utils::decrypt_string(password, utils::built_in_pass_phrase);
                body += "Pwd=" + odbc_value(plain) + "; ";
                std::fill(plain.begin(), plain.end(), '\0');
            }
        } else {
            body += "Trusted_Connection=yes; ";
        }
        switch (encrypt) {
        case EncryptMode::Strict:
            body += "Encrypt=Strict; ";
            break;
        case EncryptMode::Yes:
            body += "Encrypt=Yes; ";
            break;
        case EncryptMode::No:
            body += "Encrypt=No; ";
            break;
        }
        body += trust_server_certificate == TrustMode::No ? "Trust Server Certificate=false; "
                                                          : "Trust Server Certificate=true; ";
        // A chosen driver gives one candidate with no version.
        if (specify_driver)
            return {{"Driver=" + tarvodbc::braced_value(specify_driver_string) + "; " + body, std::nullopt}};
        // Otherwise each known driver gives one candidate. Enforcing minimum 18 leaves 20, 19 and
        // 18. A minimum above 20 leaves none, and connect_first then throws std::logic_error.
        std::vector<ConnCandidate> candidates;
        for (const KnownDriver& driver : known_sql_server_drivers) {
            if (enforce_minimum_driver_version && driver.version < minimum_driver_version)
                continue;
            candidates.push_back({"Driver={" + std::string(driver.name) + "}; " + body, driver.version});
        }
        return candidates;
    }
    // Two drivers, the newer one first, both read-only.
    case Kind::Access:
        return {{"Driver={Microsoft Access Driver (*.mdb, *.accdb)}; ReadOnly=true; Dbq=" +
                     odbc_value(database) + ";",
                 std::nullopt},
                {"Driver={Microsoft Access Driver (*.mdb)}; ReadOnly=true; Dbq=" + odbc_value(database) + ";",
                 std::nullopt}};
    case Kind::NotConfigured:
        break;
    }
    // NotConfigured ends here, so callers check kind() or configuration_problem() before asking.
    throw std::logic_error("Should not be checking conn_str()");
}

// The longest keyword runs first, so "DATABASE PASSWORD=…" goes whole before "PASSWORD" could
// match its tail. Each match takes its trailing ';'. Example: "DSN=x;PWD={a;b};UID=u" becomes
// "DSN=x;UID=u".
std::string DbConfig::redacted_odbc_string() const {
    // A braced value runs to its closing brace ("}}" inside stands for one "}"), so a password
    // holding ";" is removed whole.
    static const QString value = QStringLiteral(R"(\s*=(?:\{(?:[^}]|\}\})*\}[^;]*|[^;]*);?)");
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("DATABASE PASSWORD") + value,
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("PASSWORD") + value, QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("PWD") + value, QRegularExpression::CaseInsensitiveOption),
    };
    QString text = QString::fromStdString(odbc_string);
    for (const QRegularExpression& pattern : patterns)
        text.remove(pattern);
    return text.toStdString();
}

QString DbConfig::display_label() const {
    switch (kind()) {
    case Kind::Odbc:
        return QCoreApplication::translate("export_esg", "ODBC: %1")
            .arg(QString::fromStdString(redacted_odbc_string())
                     .replace(QLatin1Char(';'), QStringLiteral("; ")));
    case Kind::SqlServer:
        return QCoreApplication::translate("export_esg", "%1 --> %2")
            .arg(QString::fromStdString(server), QString::fromStdString(database));
    case Kind::Access:
        // make_preferred shows the path with the platform's separators.
        return QString::fromStdString(std::filesystem::path(database).make_preferred().string());
    case Kind::NotConfigured:
        break;
    }
    return {};
}

QString DbConfig::configuration_problem() const {
    return kind() == Kind::NotConfigured ? QCoreApplication::translate("export_esg", "Not configured")
                                         : QString();
}

JsonNode DbConfig::json_serialize(const utils::json::JsonSerialInfo& info) const {
    using utils::json::write_member;
    // typeid compares exact types, so only a JsonSerialInfo_NoPassword itself drops the password,
    // not a type derived from it.
    const bool no_password = typeid(info) == typeid(JsonSerialInfo_NoPassword);
    JsonNode node = JsonNode::new_object();
    write_member(node, "odbc_string", no_password ? redacted_odbc_string() : odbc_string, info);
    write_member(node, "server", server, info);
    write_member(node, "username", username, info);
    if (!no_password) {
        try {
            write_member(node, "password", password, info);
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(QCoreApplication::translate("export_esg", "Error saving password: %1")
                                         .arg(QString::fromUtf8(error.what()))
                                         .toStdString());
        }
    }
    write_member(node, "database", database, info);
    write_member(node, "encrypt", encrypt, encrypt_names);
    write_member(node, "trust_server_certificate", trust_server_certificate, trust_names);
    write_member(node, "specify_driver", specify_driver, info);
    write_member(node, "specify_driver_string", specify_driver_string, info);
    write_member(node, "enforce_minimum_driver_version", enforce_minimum_driver_version, info);
    write_member(node, "minimum_driver_version", minimum_driver_version, info);
    return node;
}

void DbConfig::json_deserialize(const utils::json::JsonDeserialInfo& info, const JsonNode& node) {
    using utils::json::read_optional;
    using utils::json::read_required;
    // The first five members are required. The rest are optional, so files without them load with
    // the member defaults.
    utils::json::check_minver(node, 0);
    read_required(node, "odbc_string", odbc_string, info);
    read_required(node, "server", server, info);
    read_required(node, "username", username, info);
    read_required(node, "password", password, info);
    read_required(node, "database", database, info);
    read_optional(node, "encrypt", encrypt, encrypt_names);
    read_optional(node, "trust_server_certificate", trust_server_certificate, trust_names);
    read_optional(node, "specify_driver", specify_driver, info);
    read_optional(node, "specify_driver_string", specify_driver_string, info);
    read_optional(node, "enforce_minimum_driver_version", enforce_minimum_driver_version, info);
    read_optional(node, "minimum_driver_version", minimum_driver_version, info);
}

// Returns the index of the candidate that connected, so the caller can read its version. Failures
// of earlier candidates are swallowed and only the last one's error is thrown. Exceptions other
// than TarvOdbcError stop the loop at once.
std::size_t connect_first(tarvodbc::Connection& connection, const std::vector<ConnCandidate>& candidates) {
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        try {
            connection.connect(candidates[index].connection_string);
            return index;
        } catch (const tarvodbc::TarvOdbcError&) {
            if (index + 1 == candidates.size())
                throw;
        }
    }
    throw std::logic_error("No connection candidates to try");
}

} // namespace export_esg
