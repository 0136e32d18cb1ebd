/*
 * Helpers for tests against the ODBC layer. error_of turns an action's failure into comparable
 * text. StatementFixture gives each test its own connection, made in SetUp and closed in TearDown.
 * A test gets statements from executed, binds every described column with associate_all, and
 * releases them with finish, which resets before retiring.
 */
#include "tests/support/statement_fixture.h"

#include "tarvodbc/bound_column.h"
#include "tarvodbc/odbc_errors.h"
#include "tests/support/odbc_test_registration.h"

#include <exception>

using namespace tarvodbc;

// The layer's own errors are caught first, so they show their bare message; anything else derived
// from std::exception gets a prefix.
std::string error_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const TarvOdbcError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return std::string("std::exception: ") + e.what();
    }
    return "(no error)";
}

void StatementFixture::SetUp() {
    connection_ = Connection::create();
    // connection_string is virtual, so a derived fixture can connect to another driver with the
    // same setup.
    connection_->connect(connection_string());
}

void StatementFixture::TearDown() {
    connection_->disconnect();
    connection_->retire();
}

std::string StatementFixture::connection_string() const {
    return fault_connection_string();
}

std::shared_ptr<Statement> StatementFixture::executed(const std::string& query) {
    auto statement = Statement::create(connection_);
    statement->prepare(query);
    statement->execute();
    return statement;
}

void StatementFixture::associate_all(Statement& statement, bool allow_unsupported) {
    // ODBC numbers columns from 1, in the order describe_columns lists them.
    SQLUSMALLINT number = 1;
    for (const ColumnDescription& d : statement.describe_columns())
        statement.associate_column(number++, make_bound_column(d, allow_unsupported));
}

void StatementFixture::finish(Statement& statement) {
    statement.reset();
    statement.retire();
}
