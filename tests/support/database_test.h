#pragma once
// Base fixture of every test suite that needs the database: the suite gets its
// own fresh database on the test server (created before its first test,
// dropped after its last), copied from the schema template database when the
// run has one. Each test also gets a temporary settings store and scripted prompts.

#include "tests/support/admin_connection.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/temp_settings.h"

#include <QProcess>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace ht::test {

class DatabaseTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // The books of the suite's database agree after each test (books_check.h).
    void TearDown() override;

    // The suite's database and an administrator connection to it.
    static QString databaseName();
    static AdminConnection& db();

    // Waits until a connection to the suite's database waits for a server
    // lock (GET_LOCK): true once one does, false after `milliseconds` or once
    // `keepWaiting` (asked between looks) says no more.
    static bool waitForALockWaiter(int milliseconds = 10000, const std::function<bool()>& keepWaiting = {});
    // Waits until a connection to the suite's database waits for a row lock
    // another transaction holds: true once one does, false after `milliseconds`.
    static bool waitForARowLockWaiter(int milliseconds = 10000);
    // Starts this test program again as another client, as on another machine
    // (a runtime folder of its own), to run the one disabled test `test`
    // ("Suite.DISABLED_Name"); the suite's database is named to it in the
    // environment variable `databaseVariable`. Its errors go to ours.
    static void startOtherClient(QProcess& other, const QString& test, const QString& databaseVariable);

    // Creates a database on the test server: empty, or a copy of the schema
    // template when the run provides one (HT_TEST_TEMPLATE_DB).
    static void createDatabase(const QString& name, bool withSchema = true);
    // Makes `target` a new copy of the database `source` on the test server,
    // made on the server: tables with their rows and counters, views,
    // routines and triggers.
    static void cloneDatabase(const QString& source, const QString& target);
    // The schema template's database on the test server; empty when the run has none.
    static QString templateDatabase();
    static void dropDatabase(const QString& name);
    // Drops a suite's database after its tests. Now and then the server, having created a table's
    // triggers without error, leaves its backup of their definitions (<table>.TRG-) in the database's
    // folder and then cannot remove the folder: that is said on stderr, the database is left on the
    // throwaway server, and false returned. Any other failure throws as dropDatabase does.
    static bool dropSuiteDatabase(const QString& name);
    // Loads into the database `name` what a new installation holds before its
    // first start: base tables, routines and scripts 100 and 102 from the
    // program folder. Throws std::runtime_error with the failing statement.
    static void loadNewInstallation(const QString& name);

protected:
    TempSettings settings;
    ScriptedPrompts prompts;
};

}  // namespace ht::test
