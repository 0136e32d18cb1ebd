/*
 * Tests for DbConfig. conn_str turns one of three kinds of source into ordered connection
 * candidates: a typed ODBC string, a server and database with a list of driver versions, or a file
 * database. Values are braced by odbc_value, and stored passwords are decrypted only into these
 * candidates. Other tests cover how a chosen ODBC string moves its password into protected
 * storage, redaction, display labels, JSON with and without the password, and checked copies. The
 * last tests log in through tarvodbc, against a fault-injecting driver and against a live test
 * server.
 */
#include "export_esg/db_config.h"
#include "tarvodbc/connection.h"
#include "tests/support/odbc_test_registration.h"
#include "tests/support/postgres_test_server.h"
#include "tests/support/temp_folder.h"
#include "utils1/secrets/secret_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace export_esg;
using utils::json::JsonNode;

namespace {

// Drops driver_version, so cases that only care about the text compare plain strings.
std::vector<std::string> strings_of(const std::vector<ConnCandidate>& candidates) {
    std::vector<std::string> strings;
    for (const ConnCandidate& candidate : candidates)
        strings.push_back(candidate.connection_string);
    return strings;
}

// No username is set, so such a config makes a trusted connection.
DbConfig sql_server(const std::string& server, const std::string& database) {
    DbConfig config;
    config.server = server;
    config.database = database;
    return config;
}

// Encrypts with the built-in pass phrase, the form in which DbConfig holds passwords.
std::string protect(std::string plain) {
    return utils::encrypt_string(plain, utils::built_in_pass_phrase);
}

} // namespace

// A set odbc_string wins over server and database and is used as the only candidate.
TEST(ConnStr, KindsAndCandidates) {
    DbConfig odbc = sql_server("ignored", "ignored");
    odbc.odbc_string = "DSN=Mine;UID=u;PWD=p;";
    EXPECT_EQ(strings_of(odbc.conn_str()), std::vector<std::string>{"DSN=Mine;UID=u;PWD=p;"});

    const DbConfig trusted = sql_server("S", "D");
    const std::string body =
        "Server=S; Database=D; Trusted_Connection=yes; Encrypt=No; Trust Server Certificate=true; ";
    // By default the minimum driver version is 18 and enforced. That gives three candidates,
    // newest first (20, 19, 18), the last carrying driver_version 18.
    const auto defaults = trusted.conn_str();
    EXPECT_EQ(strings_of(defaults),
              (std::vector<std::string>{"Driver={ODBC Driver 20 for SQL Server}; " + body,
                                        "Driver={ODBC Driver 19 for SQL Server}; " + body,
                                        "Driver={ODBC Driver 18 for SQL Server}; " + body}));
    EXPECT_EQ(defaults[2].driver_version, 18);

    DbConfig all = trusted;
    all.enforce_minimum_driver_version = false;
    // Without the minimum, the list grows to eight and ends with the generic driver, given version
    // 1.
    const auto eight = all.conn_str();
    ASSERT_EQ(eight.size(), 8u);
    EXPECT_EQ(eight.back().connection_string, "Driver={SQL Server}; " + body);
    EXPECT_EQ(eight.back().driver_version, 1);

    DbConfig eleven = trusted;
    eleven.minimum_driver_version = 11;
    // A minimum of 11 gives five candidates, the fifth being the native client for 11.0.
    ASSERT_EQ(eleven.conn_str().size(), 5u);
    EXPECT_EQ(eleven.conn_str()[4].connection_string, "Driver={SQL Server Native Client 11.0}; " + body);

    DbConfig chosen = trusted;
    chosen.specify_driver = true;
    chosen.specify_driver_string = "My Driver";
    chosen.encrypt = EncryptMode::Strict;
    chosen.trust_server_certificate = TrustMode::No;
    // A chosen driver gives a single candidate without a driver_version, and Strict and No are
    // written as "Strict" and "false".
    EXPECT_EQ(chosen.conn_str(), (std::vector<ConnCandidate>{
                                     {"Driver={My Driver}; Server=S; Database=D; Trusted_Connection=yes; "
                                      "Encrypt=Strict; Trust Server Certificate=false; ",
                                      std::nullopt}}));

    // A username replaces Trusted_Connection with Uid. An empty password that is set still writes
    // "Pwd=;".
    DbConfig login = sql_server("S", "D");
    login.username = "sa";
    EXPECT_EQ(
        login.conn_str()[0].connection_string,
        "Driver={ODBC Driver 20 for SQL Server}; Server=S; Database=D; Uid=sa; Encrypt=No; Trust Server "
        "Certificate=true; ");
    login.password = protect("");
    login.encrypt = EncryptMode::Yes;
    EXPECT_EQ(
        login.conn_str()[0].connection_string,
        "Driver={ODBC Driver 20 for SQL Server}; Server=S; Database=D; Uid=sa; Pwd=; Encrypt=Yes; Trust "
        "Server Certificate=true; ");

    // A database with no server is taken as a file path. The result is two read-only candidates
    // for file-database drivers.
    DbConfig access;
    access.database = "C:/ESG/Seismic.mdb";
    EXPECT_EQ(strings_of(access.conn_str()),
              (std::vector<std::string>{
                  "Driver={Microsoft Access Driver (*.mdb, *.accdb)}; ReadOnly=true; Dbq=C:/ESG/Seismic.mdb;",
                  "Driver={Microsoft Access Driver (*.mdb)}; ReadOnly=true; Dbq=C:/ESG/Seismic.mdb;"}));

    // A config with nothing set throws from conn_str and reports "Not configured". A configured
    // one reports an empty problem.
    EXPECT_THROW((void)DbConfig().conn_str(), std::logic_error);
    EXPECT_EQ(DbConfig().configuration_problem(), QStringLiteral("Not configured"));
    EXPECT_EQ(access.configuration_problem(), QString());
}

// A value is braced when it holds ';', starts with '{', or has a leading or trailing space. A '}'
// inside braces is doubled. Inner spaces and the empty string stay plain.
TEST(ConnStr, ValuesThatWouldBreakTheStringAreBraced) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"a;b", "{a;b}"},
        {"{starts", "{{starts}"},
        {"has}brace;", "{has}}brace;}"},
        {" padded ", "{ padded }"},
        {"inner space", "inner space"},
        {"", ""},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(odbc_value(value), expected) << value;
    // Server, decrypted password and driver name are each braced by the same rule.
    DbConfig login = sql_server("S;x", "D");
    login.username = "sa";
    login.password = protect("p;w}d");
    login.specify_driver = true;
    login.specify_driver_string = "Odd}Driver";
    EXPECT_EQ(
        login.conn_str()[0].connection_string,
        "Driver={Odd}}Driver}; Server={S;x}; Database=D; Uid=sa; Pwd={p;w}}d}; Encrypt=No; Trust Server "
        "Certificate=true; ");
}

TEST(ConnStr, AChosenStringKeepsItsPasswordProtectedAndAddsItOnlyWhenConnecting) {
    // The password, a braced value with a doubled '}', is taken out of odbc_string. The driver
    // value loses its braces, and a trailing ';' is added. The password is stored encrypted and
    // appended, braced again, only at the end of the candidate.
    const DbConfig chosen = DbConfig::from_chosen_odbc_string(
        "DRIVER={PostgreSQL Unicode};SERVER=db;UID=u;PWD={pa}}ss;w};Port=5432");
    EXPECT_EQ(chosen.odbc_string, "DRIVER=PostgreSQL Unicode;SERVER=db;UID=u;Port=5432;");
    ASSERT_FALSE(chosen.password.empty());
    EXPECT_EQ(utils::decrypt_string(chosen.password, utils::built_in_pass_phrase), "pa}ss;w");
    EXPECT_EQ(
        strings_of(chosen.conn_str()),
        std::vector<std::string>{"DRIVER=PostgreSQL Unicode;SERVER=db;UID=u;Port=5432;PWD={pa}}ss;w};"});
    const std::string json = chosen.json_serialize(utils::json::JsonSerialInfo()).dump_to_string(true);
    // The default JSON form holds only the protected password, never its plain text.
    EXPECT_EQ(json.find("pa}"), std::string::npos) << json;

    // No password, an empty one: nothing to protect.
    EXPECT_TRUE(DbConfig::from_chosen_odbc_string("DSN=x;PWD=;").password.empty());
    EXPECT_EQ(strings_of(DbConfig::from_chosen_odbc_string("DSN=x;PWD=;").conn_str()),
              std::vector<std::string>{"DSN=x;"});

    // A string typed with its own password is used as typed, even beside a stored password.
    DbConfig typed;
    // A typed string that holds its own Password key is used unchanged, and the stored password is
    // not added.
    typed.odbc_string = "DSN=Mine;Password=own";
    typed.password = protect("other");
    EXPECT_EQ(strings_of(typed.conn_str()), std::vector<std::string>{"DSN=Mine;Password=own"});
}

TEST(Redaction, RemovesPasswordsWithTheirValues) {
    // Pwd, Password and Database Password are matched regardless of case and of spaces before '='.
    // Each is removed together with its value and its ';', including braced values with doubled
    // '}' and an unclosed brace running to the end.
    const std::pair<std::string, std::string> cases[] = {
        {"Driver={X};Uid=u;Pwd=secret;Server=s;", "Driver={X};Uid=u;Server=s;"},
        {"Driver={X};PWD = secret", "Driver={X};"},
        {"Dbq=a.mdb;Database Password=top secret;Uid=u", "Dbq=a.mdb;Uid=u"},
        {"dbq=a.mdb;database password  =x", "dbq=a.mdb;"},
        {"Password=abc;Server=s", "Server=s"},
        {"Server=s;Pwd={a;b}};c};Uid=u;", "Server=s;Uid=u;"},
        {"Server=s;Pwd={a;b}", "Server=s;"},
        {"Server=s", "Server=s"},
    };
    for (const auto& [text, expected] : cases) {
        DbConfig config;
        config.odbc_string = text;
        EXPECT_EQ(config.redacted_odbc_string(), expected) << text;
    }
}

// An ODBC source shows its redacted string with "; " between parts. A server shows as "server -->
// database", and a file database as its path. An empty config gives an empty label.
TEST(DisplayLabel, ShowsEachKindWithoutPasswords) {
    DbConfig odbc;
    odbc.odbc_string = "DSN=x;Pwd=y;Uid=z";
    EXPECT_EQ(odbc.display_label(), QStringLiteral("ODBC: DSN=x; Uid=z"));
    EXPECT_EQ(sql_server("srv", "esg").display_label(), QStringLiteral("srv --> esg"));
    DbConfig access;
    access.database = "/data/esg/Seismic.mdb";
    EXPECT_EQ(access.display_label(), QStringLiteral("/data/esg/Seismic.mdb"));
    EXPECT_EQ(DbConfig().display_label(), QString());
}

TEST(DbConfigJson, RendersWithAndWithoutPasswords) {
    DbConfig config = sql_server("srv", "esg");
    config.odbc_string = "DSN=x;Pwd=y;";
    config.username = "sa";
    config.password = "cHJvdGVjdGVk";
    config.encrypt = EncryptMode::Strict;
    EXPECT_EQ(config.json_serialize(utils::json::JsonSerialInfo_NONE()).dump_to_string(true),
              R"({"odbc_string":"DSN=x;Pwd=y;","server":"srv","username":"sa","password":"cHJvdGVjdGVk",)"
              R"("database":"esg","encrypt":{"enum":"strict"},"trust_server_certificate":{"enum":"yes"},)"
              R"("specify_driver":false,"specify_driver_string":"","enforce_minimum_driver_version":true,)"
              R"("minimum_driver_version":18})");
    // The no-password form leaves out the password member and redacts odbc_string.
    EXPECT_EQ(config.json_serialize(JsonSerialInfo_NoPassword()).dump_to_string(true),
              R"({"odbc_string":"DSN=x;","server":"srv","username":"sa","database":"esg",)"
              R"("encrypt":{"enum":"strict"},"trust_server_certificate":{"enum":"yes"},)"
              R"("specify_driver":false,"specify_driver_string":"","enforce_minimum_driver_version":true,)"
              R"("minimum_driver_version":18})");

    DbConfig read;
    read.json_deserialize(utils::json::JsonDeserialInfo_NONE(),
                          config.json_serialize(utils::json::JsonSerialInfo_NONE()));
    EXPECT_EQ(read, config);

    // Enumeration names are lowercase in the file, so "STRICT" is not matched and the test expects
    // No. The missing trust key leaves trust_server_certificate at Yes.
    std::istringstream capital(R"({"odbc_string":"","server":"s","username":"","password":"","database":"d",)"
                               R"("encrypt":{"enum":"STRICT"}})");
    DbConfig from_file;
    from_file.encrypt = EncryptMode::Yes;
    from_file.json_deserialize(utils::json::JsonDeserialInfo_NONE(), JsonNode::load_from_istream(capital));
    EXPECT_EQ(from_file.encrypt, EncryptMode::No) << "names are case-sensitive; unknown is the last";
    EXPECT_EQ(from_file.trust_server_certificate, TrustMode::Yes);
}

// The copy and the move constructor both check the enumerations and throw logic_error for values
// outside them (3 and -1 here).
TEST(DbConfigCopy, RefusesEnumerationsOutOfRange) {
    DbConfig bad;
    bad.encrypt = static_cast<EncryptMode>(3);
    EXPECT_THROW(DbConfig copy(bad), std::logic_error);
    bad.encrypt = EncryptMode::No;
    bad.trust_server_certificate = static_cast<TrustMode>(-1);
    EXPECT_THROW(DbConfig copy(std::move(bad)), std::logic_error);
}

TEST(SqlServerLogin, TheDriverReceivesTheDecryptedPassword) {
    TempFolder folder;
    const std::filesystem::path record = folder / "received.txt";
    // The fault driver writes the connection string it receives to this file and expects the user
    // and password given in the settings variable.
    setenv("KAVEL_FAULT_RECORD", record.c_str(), 1);
    setenv("KAVEL_FAULT_SETTINGS", "ExpectUid=esg_reader;ExpectPwd={p;w}}d x}", 1);
    DbConfig config = sql_server("db.example", "ESG");
    config.username = "esg_reader";
    config.password = protect("p;w}d x");
    const auto candidates = config.conn_str();
    ASSERT_EQ(candidates.size(), 3u);

    auto connection = tarvodbc::Connection::create();
    // Drivers 20 and 19 are not installed: the driver manager refuses them and the third connects.
    EXPECT_EQ(connect_first(*connection, candidates), 2u);
    connection->disconnect();
    std::ifstream received(record);
    std::string line;
    std::getline(received, line);
    EXPECT_EQ(line,
              "Driver={ODBC Driver 18 for SQL Server}; Server=db.example; Database=ESG; Uid=esg_reader; "
              "Pwd={p;w}}d x}; Encrypt=No; Trust Server Certificate=true; ");

    config.password = protect("wrong");
    // With the wrong password, every candidate fails and the DriverError lists the driver's
    // diagnostic records. The connection must stay disconnected.
    try {
        connect_first(*connection, config.conn_str());
        ADD_FAILURE() << "a wrong password connected";
    } catch (const tarvodbc::DriverError& error) {
        EXPECT_NE(error.message().find("   #0: 28000:18456:[KavelFault]Login failed for user 'esg_reader'."),
                  std::string::npos)
            << error.message();
    }
    EXPECT_FALSE(connection->is_connected());
    connection->retire();
    // Unsets the variables so later tests do not see the fault driver's settings.
    unsetenv("KAVEL_FAULT_SETTINGS");
    unsetenv("KAVEL_FAULT_RECORD");
}

// Skipped without a running test server. A typed ODBC string is the single candidate, so index 0
// connects.
TEST(PostgresLogin, AnOdbcStringSourceConnectsAndIsRenderedWithoutItsPassword) {
    if (!PostgresTestServer::available())
        GTEST_SKIP() << "no PostgreSQL test server (tools/run-tests starts one)";
    DbConfig config;
    config.odbc_string = PostgresTestServer::connection_string();
    auto connection = tarvodbc::Connection::create();
    EXPECT_EQ(connect_first(*connection, config.conn_str()), 0u);
    EXPECT_EQ(connection->get_info_string(SQL_DBMS_NAME), "PostgreSQL");
    connection->disconnect();

    // The no-password rendering drops the password key and its value but keeps the user.
    const std::string rendered = config.json_serialize(JsonSerialInfo_NoPassword()).dump_to_string(true);
    EXPECT_EQ(rendered.find("Pwd="), std::string::npos) << rendered;
    EXPECT_EQ(rendered.find("kavel-test-password"), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("Uid=kavel_test;"), std::string::npos) << rendered;

    DbConfig wrong;
    // The redacted string with a wrong password appended must fail to connect.
    wrong.odbc_string = config.redacted_odbc_string() + "Pwd=wrong;";
    EXPECT_THROW(connect_first(*connection, wrong.conn_str()), tarvodbc::DriverError);
    connection->retire();
}
