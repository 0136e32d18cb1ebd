#pragma once

#include <string>

// The PostgreSQL server that tools/run-tests starts for the tests, found through the environment
// (KAVEL_TEST_PG_CONNECTION, KAVEL_TEST_PG_PORT). Tests skip when it is absent.
class PostgresTestServer {
public:
    static bool available();
    // ODBC connection string ending in ";", for the driver registered as "PostgreSQL Unicode".
    static std::string connection_string();
    // Runs SQL as the test role through psql; throws when it fails.
    static void run_sql(const std::string& sql);
};
