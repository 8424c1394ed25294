#pragma once
// Base fixture of every test suite that needs the database: the suite gets its
// own fresh database on the test server (created before its first test,
// dropped after its last), cloned from the schema template when the run has
// one. Each test also gets a temporary settings store and scripted prompts.

#include "tests/support/admin_connection.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>
#include <memory>

namespace ht::test {

class DatabaseTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // The suite's database and an administrator connection to it.
    static QString databaseName();
    static AdminConnection& db();

    // Creates a database on the test server: empty, or a copy of the schema
    // template when the run provides one (HT_TEST_SCHEMA_DUMP).
    static void createDatabase(const QString& name, bool withSchema = true);
    static void dropDatabase(const QString& name);

protected:
    TempSettings settings;
    ScriptedPrompts prompts;
};

}  // namespace ht::test
