#pragma once

#include "tarvodbc/connection.h"
#include "tarvodbc/statement.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// The message of the error an action throws, so that a test can compare the words: the layer's own
// errors by their message, anything else marked as a std::exception.
std::string error_of(const std::function<void()>& action);

// A test with an open connection of its own, by default to the fault driver, which reads its result
// set from the query's keywords.
class StatementFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    virtual std::string connection_string() const;

    // A statement on the test's connection with the query prepared and executed.
    std::shared_ptr<tarvodbc::Statement> executed(const std::string& query);

    static void associate_all(tarvodbc::Statement& statement, bool allow_unsupported = false);
    static void finish(tarvodbc::Statement& statement);

    std::shared_ptr<tarvodbc::Connection> connection_;
};
