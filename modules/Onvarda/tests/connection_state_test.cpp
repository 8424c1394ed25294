// Which finished statements a resumed step runs again on its new connection,
// and which statements the step runner may record together.

#include "modules/Onvarda/connection_state.h"

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace ht::onvarda {
namespace {

// Feeds SQL statements as plain text to the functions that sort them, and compares the answers
// with tables of cases; no database is involved. The replay cases give a list of finished
// statements in order and the part of it that must run again, once with user variables restored
// from saved values and once with them rebuilt by replay. Order matters there, because whether a
// name means a temporary or a stored table depends on the statements before it. The other tests
// look at one statement at a time: the variables it sets, the group it may be recorded with, and
// the table it defines.
struct ReplayCase {
    const char* name;
    // The statements already done, in the order they ran.
    QStringList finished;
    QStringList replayed;  // with saved variables restored
    // with no saved variables; same as `replayed` when left empty
    QStringList replayedWithoutSavedVariables = {};
};

// GoogleTest finds this overload through the argument's namespace and prints a failing case by its
// name instead of as raw bytes.
void PrintTo(const ReplayCase& c, std::ostream* out) { *out << c.name; }

class ConnectionState : public ::testing::TestWithParam<ReplayCase> {};

// Runs each case in both modes, since the same finished statements may need a longer replay when
// no variables were saved.
TEST_P(ConnectionState, ReplaysOnlyWhatBuiltTheConnectionsState)
{
    const ReplayCase& c = GetParam();
    EXPECT_EQ(c.replayed, connectionStateStatements(c.finished, UserVariables::Restored)) << c.name;
    // An empty list means "the same as replayed", so a case cannot ask for an empty result in this
    // mode alone.
    const QStringList without = c.replayedWithoutSavedVariables.isEmpty() ? c.replayed
                                                                          : c.replayedWithoutSavedVariables;
    EXPECT_EQ(without, connectionStateStatements(c.finished, UserVariables::Replayed)) << c.name;
}

// What a statement writes to decides, not what it reads: filling reconciled_list from expenseentry
// is replayed, while updating expenseentry from reconciled_list is not, as it would change stored
// data twice. Among the variable cases, "set @i=1" is replayed only when variables were not saved,
// but "SET @c = 1, sql_mode = ''" in both modes because it also changes a session setting. The
// deposits update is left out in both although it advances @i. Once a temporary table is dropped,
// an INSERT under its name counts as stored data.
const ReplayCase kCases[] = {
    {"stored data is never replayed",
     {"UPDATE chargelist set debit_id=debit_id+1 WHERE debit_id >= 7",
      "ALTER TABLE codes ADD COLUMN IF NOT EXISTS x int", "INSERT INTO labels (recordtype) VALUES (0)",
      "DELETE FROM tenant_unit WHERE startdate=enddate", "TRUNCATE labels", "DROP TABLE IF EXISTS increaseinfo",
      "CREATE TABLE IF NOT EXISTS t (id int)"},
     {}},
    {"temporary table with its rows",
     {"CREATE TEMPORARY TABLE reconciled_list (recordid int)",
      "insert into reconciled_list (recordid) select id from expenseentry",
      "UPDATE expenseentry e,reconciled_list r set e.reconciled=1 where e.id=r.recordid"},
     {"CREATE TEMPORARY TABLE reconciled_list (recordid int)",
      "insert into reconciled_list (recordid) select id from expenseentry"}},
    {"single-table changes of a temporary table",
     {"CREATE TEMPORARY TABLE f AS SELECT id FROM expenseentry", "ALTER TABLE f ADD PRIMARY KEY IF NOT EXISTS id (id)",
      "DELETE FROM f WHERE id > 3", "UPDATE f SET id = id + 1 WHERE id = 1", "UPDATE `F` x SET id = 2",
      "DELETE expenseentry FROM f, expenseentry WHERE expenseentry.id = f.id"},
     {"CREATE TEMPORARY TABLE f AS SELECT id FROM expenseentry", "ALTER TABLE f ADD PRIMARY KEY IF NOT EXISTS id (id)",
      "DELETE FROM f WHERE id > 3", "UPDATE f SET id = id + 1 WHERE id = 1", "UPDATE `F` x SET id = 2"}},
    {"dropped temporary tables, also by plain DROP TABLE",
     {"CREATE TEMPORARY TABLE fixtemp (ID int) select id from apts",
      "UPDATE apts SET name = concat(name, '-', id) WHERE ID IN (select ID from fixtemp)", "DROP TABLE fixtemp",
      "insert into fixtemp values (1)", "drop temporary table if exists asdf"},
     {"CREATE TEMPORARY TABLE fixtemp (ID int) select id from apts", "DROP TABLE fixtemp",
      "drop temporary table if exists asdf"}},
    {"variables and session settings",
     {"SELECT value into @global_temp from options where name='GlobalAccounting'", "set @i=1",
      "update deposits set itemnumber=concat(itemnumber,'-',@i:=@i+1)", "SET SESSION sql_mode=''", "SET GLOBAL x=1",
      "SET @a = IF(1, 'x,y', (SELECT 1)), @b := 2", "SET @c = 1, sql_mode = ''", "select count(*) from codes"},
     {"SET SESSION sql_mode=''", "SET @c = 1, sql_mode = ''"},
     {"SELECT value into @global_temp from options where name='GlobalAccounting'", "set @i=1",
      "SET SESSION sql_mode=''", "SET @a = IF(1, 'x,y', (SELECT 1)), @b := 2", "SET @c = 1, sql_mode = ''",
      "select count(*) from codes"}},
    {"a stored table of a temporary table's name after it was dropped",
     {"CREATE TEMPORARY TABLE t AS SELECT 1", "DROP TEMPORARY TABLE t", "INSERT INTO t VALUES (2)"},
     {"CREATE TEMPORARY TABLE t AS SELECT 1", "DROP TEMPORARY TABLE t"}},
};

// Test names may hold only letters, digits and underscores, and the case names contain spaces, so
// the index is used instead.
INSTANTIATE_TEST_SUITE_P(Cases, ConnectionState, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReplayCase>& param) { return std::to_string(param.index); });

// The names come back in lower case and without the @, as @First gives "first". A variable that is
// merely read, such as @id in the employees update, is not listed, nor is a system variable
// written with @@. @seq is assigned twice in its statement but named once.
TEST(AssignedVariables, NamesEveryVariableAStatementMaySet)
{
    const struct {
        const char* statement;
        QStringList names;
    } cases[] = {
        {"select count(*) INTO @codecount FROM codes where ledger_id != 0", {"codecount"}},
        {"SELECT a, b INTO @First, @second FROM t", {"first", "second"}},
        {"set @i=1", {"i"}},
        {"SET @a = IF(x, 'p', 'q'), @b := 2", {"b", "a"}},
        {"update deposits set itemnumber=concat(itemnumber,'-',@i:=@i+1)", {"i"}},
        {"INSERT INTO t SELECT @seq:=@seq+1, id FROM owners, (SELECT @seq:=0) s", {"seq"}},
        {"UPDATE employees set id=@id+1 where id=0", {}},
        {"INSERT INTO codes SELECT * FROM chargelist WHERE @codecount = 0", {}},
        {"SET @@session.sql_mode = ''", {}},
        {"SET SESSION sql_mode=''", {}},
    };
    // The lists are compared in order: for the statement that sets @a with = and then @b with :=,
    // b is expected before a.
    for (const auto& c : cases)
        EXPECT_EQ(c.names, assignedVariables(QString::fromLatin1(c.statement))) << c.statement;
}

// The wrong group would let a statement share a record with others it cannot be undone or repeated
// with. That is why anything not recognised, even an empty statement or a versioned comment, must
// come out as Alone.
TEST(StatementGroup, OnlyKnownStatementsShareARecord)
{
    using G = StatementGroup;
    // Small differences move a statement to another group. CREATE TEMPORARY TABLE is Data because,
    // unlike the plain form, it does not commit implicitly. SELECT INTO a variable is Data, but
    // INTO OUTFILE is Alone, as a rollback does not take the file back. A SET of user variables is
    // Data until it also touches sql_mode.
    const struct {
        const char* statement;
        StatementGroup group;
    } cases[] = {
        // Data: undone by a rollback, never commit.
        {"UPDATE chargelist set debit_id=debit_id+1 WHERE debit_id >= 7", G::Data},
        {"insert into codes (name) select name from chargelist", G::Data},
        {"REPLACE INTO legalforms (id) VALUES (1)", G::Data},
        {"delete u from units u, apts a where u.id = a.id", G::Data},
        {"select count(*) INTO @codecount FROM codes", G::Data},
        {"CREATE TEMPORARY TABLE pick AS SELECT id FROM apts", G::Data},
        {"drop temporary table if exists pick", G::Data},
        {"SET @a = IF(x, 'p', 'q'), @b := 2", G::Data},
        // Schema: commit implicitly, may be repeated.
        {"ALTER TABLE codes ADD COLUMN IF NOT EXISTS x int", G::Schema},
        {"create table if not exists t (id int)", G::Schema},
        {"CREATE OR REPLACE TABLE t AS SELECT 1", G::Schema},
        {"CREATE UNIQUE INDEX i ON t (id)", G::Schema},
        {"DROP TABLE IF EXISTS increaseinfo", G::Schema},
        {"RENAME TABLE a TO b", G::Schema},
        {"TRUNCATE labels", G::Schema},
        {"CREATE OR REPLACE SQL SECURITY INVOKER VIEW payment_recur AS SELECT 1", G::Schema},
        {"CREATE DEFINER=`root`@`localhost` TRIGGER t BEFORE INSERT ON a FOR EACH ROW SET NEW.x = 1", G::Schema},
        {"DROP PROCEDURE IF EXISTS p", G::Schema},
        // Alone: may commit, may change data, or unknown.
        {"SELECT id INTO OUTFILE '/tmp/ids' FROM apts", G::Alone},
        {"CALL update_balances()", G::Alone},
        {"BEGIN NOT ATOMIC IF 1 THEN ALTER TABLE t ADD x int; END IF; END", G::Alone},
        {"SET autocommit=1", G::Alone},
        {"SET @c = 1, sql_mode = ''", G::Alone},
        {"COMMIT", G::Alone},
        {"LOCK TABLES t WRITE", G::Alone},
        {"OPTIMIZE TABLE notes", G::Alone},
        {"/*!40101 SET NAMES utf8 */", G::Alone},
        {"", G::Alone},
    };
    // Compared as integers so that a failure prints readable numbers; the statement is added
    // because the numbers alone do not tell which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(int(c.group), int(statementGroup(QString::fromLatin1(c.statement)))) << c.statement;
}

// The table whose definition a statement changes, by which the upgrade wizard picks the statements of
// the steps that are done to run again on the tables it made anew.
TEST(DefinedTable, NamesTheOneTableASchemaStatementDefines)
{
    // Names are expected in lower case and without backticks. For an index or trigger the answer
    // is the table after ON, so name_tenant ON chargetenant gives "chargetenant". DROP TRIGGER
    // names no table and gives none, and neither does TRUNCATE, which is in the Schema group but
    // leaves the definition as it was.
    const struct {
        const char* statement;
        const char* table;  // "" for none
    } cases[] = {
        {"ALTER TABLE Companies ADD COLUMN IF NOT EXISTS bank_ap int NOT NULL DEFAULT 0", "companies"},
        {"alter table `chartofaccounts` add column consolidated tinyint", "chartofaccounts"},
        {"CREATE TABLE IF NOT EXISTS gst_returns (invoice_id int)", "gst_returns"},
        {"CREATE OR REPLACE TABLE t AS SELECT 1", "t"},
        {"CREATE UNIQUE INDEX IF NOT EXISTS name_tenant ON chargetenant (name, tenantid)", "chargetenant"},
        {"CREATE INDEX i USING BTREE ON `Sales` (id)", "sales"},
        {"CREATE DEFINER=`root`@`localhost` TRIGGER lmr_update AFTER UPDATE ON tenanthistory FOR EACH ROW SET "
         "@x = 1",
         "tenanthistory"},
        {"DROP TABLE IF EXISTS applicants", "applicants"},
        // Several tables, or none that a definition names.
        {"DROP TABLE a, b", ""},
        {"RENAME TABLE a TO b", ""},
        {"DROP TRIGGER IF EXISTS lmr_update", ""},
        {"TRUNCATE labels", ""},
        // Not a schema statement.
        {"UPDATE companies set bank_ap=bankid where bank_ap=0", ""},
        {"INSERT INTO permissions (username,functionid) select username, 69 FROM perms", ""},
        {"CREATE TEMPORARY TABLE perms AS SELECT username from permissions", ""},
        {"DROP TEMPORARY TABLE IF EXISTS perms", ""},
        {"BEGIN NOT ATOMIC ALTER TABLE t ADD x int; END", ""},
    };
    // QString treats a null and an empty string as equal, so either one returned by definedTable
    // matches the "" that stands for no table.
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.table), definedTable(QString::fromLatin1(c.statement))) << c.statement;
}

}  // namespace
}  // namespace ht::onvarda
