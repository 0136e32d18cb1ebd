#include "tests/support/postgres_test_server.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// Gives null both when the variable is missing and when it is empty, so an empty setting counts as
// unset.
const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

bool PostgresTestServer::available() {
    return variable("KAVEL_TEST_PG_CONNECTION") != nullptr;
}

std::string PostgresTestServer::connection_string() {
    const char* text = variable("KAVEL_TEST_PG_CONNECTION");
    if (text == nullptr)
        throw std::runtime_error("KAVEL_TEST_PG_CONNECTION is not set");
    return text;
}

void PostgresTestServer::run_sql(const std::string& sql) {
    const char* port = variable("KAVEL_TEST_PG_PORT");
    // The port falls back to 54329 when KAVEL_TEST_PG_PORT is unset. psql reads the script from
    // standard input (-f -), and ON_ERROR_STOP makes it exit non-zero at the first failing
    // statement. Its output is discarded.
    const std::string command = std::string("PGPASSWORD=kavel-test-password psql -h 127.0.0.1 -p ") +
                                (port != nullptr ? port : "54329") +
                                " -U kavel_test -d esg_test -v ON_ERROR_STOP=1 -q -f - > /dev/null";
    std::FILE* pipe = popen(command.c_str(), "w");
    if (pipe == nullptr)
        throw std::runtime_error("Could not start psql");
    std::fwrite(sql.data(), 1, sql.size(), pipe);
    // pclose gives the command's status, so any failure of psql, including a failed statement,
    // throws with the SQL in the message.
    if (pclose(pipe) != 0)
        throw std::runtime_error("psql failed on: " + sql);
}
