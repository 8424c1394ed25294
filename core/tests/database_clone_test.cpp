/*
 * Tests how the suite makes and drops its databases on the server. To compare two databases, each
 * is turned into a list of text lines drawn from information_schema and table checksums, and the
 * lists are compared in order. One test holds the suite's database against the template, another
 * clones a database built to hold awkward cases and then uses the copy. The remaining tests cover
 * a database made without the schema and a drop that the server can't finish. Databases a test
 * creates beside the suite's own are dropped by that test.
 */
#include "core/records/sql_values.h"
#include "tests/support/database_test.h"

#include <QFile>

#include <gtest/gtest.h>

using ht::test::AdminConnection;
using ht::test::DatabaseTest;

namespace {

// Everything of a database that a copy must keep, as lines without the
// database's name: tables, columns, keys, counters, views, routines, triggers
// and a checksum of each table's rows.
QStringList describe(AdminConnection& admin, const QString& database)
{
    // The name is needed in two forms: as an SQL text value for the WHERE clauses, and in
    // backticks with a dot, as the server writes it inside stored definitions.
    const QString schema = ht::sqlText(database);
    const QString prefix = QLatin1Char('`') + database + QStringLiteral("`.");
    QStringList lines;
    // Fills the name into %1 and makes one line of each row. The row is copied because
    // replaceInStrings changes the list it is called on. Cutting out the prefix turns
    // `x_src`.`items` and `x_dst`.`items` into the same `items`, without which a view would differ
    // between source and copy. Each query needs an ORDER BY, as the lists are compared by
    // position.
    const auto add = [&](const QString& kind, const QString& query) {
        for (const QStringList& row : admin.rows(query.arg(schema)))
            lines << kind + QLatin1Char(' ')
                    + QStringList(row).replaceInStrings(prefix, QString()).join(QLatin1Char('|'));
    };
    // With auto_increment among the columns, a copy that has the right rows but a lost counter
    // still shows as different.
    add(QStringLiteral("table"),
        QStringLiteral("SELECT table_name, table_type, engine, row_format, auto_increment, table_collation, "
                       "create_options, table_comment FROM information_schema.tables WHERE table_schema = %1 "
                       "ORDER BY table_name"));
    add(QStringLiteral("column"),
        QStringLiteral("SELECT table_name, column_name, ordinal_position, column_default, is_nullable, column_type, "
                       "character_set_name, collation_name, column_key, extra, column_comment, is_generated, "
                       "generation_expression FROM information_schema.columns WHERE table_schema = %1 "
                       "ORDER BY table_name, ordinal_position"));
    add(QStringLiteral("key"),
        QStringLiteral("SELECT table_name, index_name, non_unique, seq_in_index, column_name, collation, sub_part, "
                       "nullable, index_type, index_comment FROM information_schema.statistics "
                       "WHERE table_schema = %1 ORDER BY table_name, index_name, seq_in_index"));
    add(QStringLiteral("constraint"),
        QStringLiteral("SELECT table_name, constraint_name, constraint_type FROM information_schema.table_constraints "
                       "WHERE constraint_schema = %1 ORDER BY table_name, constraint_name"));
    add(QStringLiteral("view"),
        QStringLiteral("SELECT table_name, view_definition, check_option, is_updatable, definer, security_type, "
                       "character_set_client, collation_connection, algorithm FROM information_schema.views "
                       "WHERE table_schema = %1 ORDER BY table_name"));
    // The sql_mode and character set columns are stored with a routine when it is created, so a
    // copy that recreates it under other session settings shows up here.
    add(QStringLiteral("routine"),
        QStringLiteral("SELECT routine_type, routine_name, dtd_identifier, routine_definition, is_deterministic, "
                       "sql_data_access, security_type, sql_mode, routine_comment, definer, character_set_client, "
                       "collation_connection, database_collation FROM information_schema.routines "
                       "WHERE routine_schema = %1 ORDER BY routine_type, routine_name"));
    add(QStringLiteral("parameter"),
        QStringLiteral("SELECT routine_type, specific_name, ordinal_position, parameter_mode, parameter_name, "
                       "dtd_identifier FROM information_schema.parameters WHERE specific_schema = %1 "
                       "ORDER BY routine_type, specific_name, ordinal_position"));
    add(QStringLiteral("trigger"),
        QStringLiteral("SELECT trigger_name, event_manipulation, event_object_table, action_order, action_statement, "
                       "action_timing, sql_mode, definer, character_set_client, collation_connection, "
                       "database_collation FROM information_schema.triggers WHERE trigger_schema = %1 "
                       "ORDER BY trigger_name"));
    // Views are left out of the checksums, since they hold no rows of their own; their definitions
    // are described above.
    QStringList tables;
    for (const QStringList& row : admin.rows(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                                            "table_schema = %1 AND table_type = 'BASE TABLE' "
                                                            "ORDER BY table_name")
                                                 .arg(schema)))
        tables << QStringLiteral("`%1`.`%2`").arg(database, row.value(0));
    // Without tables the statement would end after CHECKSUM TABLE, which is a syntax error. The
    // result names a table as database.table, so the database's length plus one for the dot is cut
    // off: with a name of 4 characters, mid(5) leaves the table.
    if (!tables.isEmpty())
        for (const QStringList& row : admin.rows(QStringLiteral("CHECKSUM TABLE ") + tables.join(QLatin1Char(','))))
            lines << QStringLiteral("rows ") + row.value(0).mid(database.size() + 1) + QLatin1Char('|') + row.value(1);
    return lines;
}

// Line by line, so that a difference names itself.
void expectSameDescription(const QStringList& expected, const QStringList& actual)
{
    // Beyond the end of the shorter list value(i) gives an empty string, so a missing line is
    // reported as a difference instead of reading out of range. The loop stops at the first one,
    // because a single missing line shifts those after it. The failure is not fatal, and the
    // calling test goes on.
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i)
        if (expected.value(i) != actual.value(i)) {
            ADD_FAILURE() << "line " << i + 1 << ": expected \"" << expected.value(i).toStdString() << "\", got \""
                          << actual.value(i).toStdString() << '"';
            return;
        }
}

class DatabaseCloneTest : public DatabaseTest {};

// The suite's database is the schema template as it stands.
TEST_F(DatabaseCloneTest, SuiteDatabaseIsTheTemplate)
{
    ASSERT_FALSE(templateDatabase().isEmpty()) << "HT_TEST_TEMPLATE_DB is not set: run the tests with scripts/test";
    const QStringList expected = describe(db(), templateDatabase());
    // Two empty descriptions would be equal, so a low limit on the size shows that the queries
    // found the schema.
    EXPECT_GT(expected.size(), 1000);
    expectSameDescription(expected, describe(db(), databaseName()));
}

// What the template does not show today: a counter beyond the highest row, a
// row whose counter column holds 0, another engine, a view, routines made
// under their own SQL mode, triggers in a set order and one that would fire on
// the copying.
TEST_F(DatabaseCloneTest, CopyKeepsCountersRowsAndStoredObjects)
{
    // 60 characters and a suffix of 4 make 64, the longest database name the server accepts.
    const QString source = databaseName().left(60) + QStringLiteral("_src");
    const QString target = databaseName().left(60) + QStringLiteral("_dst");
    createDatabase(source, false);
    AdminConnection admin(source);
    // The order matters, and so does the single connection, since sql_mode lasts for the session.
    // Items a, b and c take 1 to 3, and the 0 is stored as it is because of NO_AUTO_VALUE_ON_ZERO.
    // The triggers come after these rows, so item_log gets just the two lines for d. That row
    // takes 4 and is deleted again, which leaves the counter at 5 above a highest ID of 3.
    admin.execAll({
        QStringLiteral("CREATE TABLE items (id int NOT NULL AUTO_INCREMENT, name varchar(20) NOT NULL DEFAULT '', "
                       "PRIMARY KEY (id), UNIQUE KEY name (name)) COMMENT='things'"),
        QStringLiteral("CREATE TABLE item_log (id int NOT NULL AUTO_INCREMENT PRIMARY KEY, what text) ENGINE=MyISAM"),
        QStringLiteral("INSERT INTO items (name) VALUES ('a'), ('b'), ('c')"),
        QStringLiteral("SET SESSION sql_mode = 'NO_AUTO_VALUE_ON_ZERO'"),
        QStringLiteral("INSERT INTO items (id, name) VALUES (0, 'zero')"),
        QStringLiteral("SET SESSION sql_mode = 'PIPES_AS_CONCAT'"),
        QStringLiteral("CREATE FUNCTION label(p int) RETURNS varchar(40) DETERMINISTIC RETURN 'item ' || p"),
        QStringLiteral("CREATE PROCEDURE rename_item(IN p_id int, IN p_name varchar(20)) "
                       "BEGIN UPDATE items SET name = p_name WHERE id = p_id; END"),
        QStringLiteral("SET SESSION sql_mode = DEFAULT"),
        QStringLiteral("CREATE TRIGGER items_log AFTER INSERT ON items FOR EACH ROW "
                       "INSERT INTO item_log (what) VALUES (NEW.name)"),
        QStringLiteral("CREATE TRIGGER items_log_first AFTER INSERT ON items FOR EACH ROW PRECEDES items_log "
                       "INSERT INTO item_log (what) VALUES (CONCAT('first ', NEW.name))"),
        QStringLiteral("INSERT INTO items (name) VALUES ('d')"),
        QStringLiteral("DELETE FROM items WHERE name = 'd'"),
        QStringLiteral("CREATE VIEW item_names AS SELECT id, name FROM items WHERE id > 0"),
    });

    cloneDatabase(source, target);

    const QStringList expected = describe(admin, source);
    // Makes sure the source really has the counter at 5 before the copy is compared with it. The
    // empty field before the comment is create_options.
    EXPECT_TRUE(expected.contains(QStringLiteral("table items|BASE TABLE|InnoDB|Dynamic|5|utf8mb4_general_ci||things")))
        << expected.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        expected.filter(QStringLiteral("routine FUNCTION|label|")).value(0).contains(QLatin1String("PIPES_AS_CONCAT")));
    // Compared before the insert below, which changes the copy.
    expectSameDescription(expected, describe(admin, target));
    AdminConnection copy(target);
    EXPECT_EQ(QStringLiteral("zero"), copy.value(QStringLiteral("SELECT name FROM items WHERE id = 0")));
    // These are the two lines logged for d in the source. Triggers firing during the copying would
    // have added more.
    EXPECT_EQ(QStringLiteral("2"), copy.value(QStringLiteral("SELECT COUNT(*) FROM item_log")));
    // The new row shows that the copy works by itself: it takes ID 5 from the kept counter, and
    // the triggers add log rows 3 and 4 in their set order.
    copy.exec(QStringLiteral("INSERT INTO items (name) VALUES ('e')"));
    EXPECT_EQ(QStringLiteral("5"), copy.value(QStringLiteral("SELECT id FROM items WHERE name = 'e'")));
    EXPECT_EQ(QStringLiteral("first e,e"),
              copy.value(QStringLiteral("SELECT GROUP_CONCAT(what ORDER BY id) FROM item_log WHERE id > 2")));
    // This connection never asked for PIPES_AS_CONCAT. The text comes out because the function
    // runs under the mode stored with it; otherwise || would mean a logical OR.
    EXPECT_EQ(QStringLiteral("item 5"), copy.value(QStringLiteral("SELECT label(5)")));
    dropDatabase(source);
    dropDatabase(target);
}

// A database asked for without the schema is empty, even when the run has a template.
TEST_F(DatabaseCloneTest, DatabaseWithoutSchemaIsEmpty)
{
    // 58 characters and a suffix of 6 again make 64.
    const QString name = databaseName().left(58) + QStringLiteral("_empty");
    createDatabase(name, false);
    EXPECT_EQ(QStringLiteral("0"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                        "table_schema = %1")
                             .arg(ht::sqlText(name))));
    // Routines are not listed among the tables, so they need a count of their own.
    EXPECT_EQ(QStringLiteral("0"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM information_schema.routines WHERE "
                                        "routine_schema = %1")
                             .arg(ht::sqlText(name))));
    dropDatabase(name);
}

// A suite's database the server cannot remove, for a file of its own left in the folder, is left
// behind without failing the suite; once the file is gone it drops as any other.
TEST_F(DatabaseCloneTest, SuiteDatabaseWithAServerLeftoverIsLeftBehind)
{
    const QString dataFolder = qEnvironmentVariable("HT_DB_DIR");
    if (dataFolder.isEmpty())
        GTEST_SKIP() << "HT_DB_DIR is not set: run the tests with scripts/test";
    const QString name = databaseName().left(58) + QStringLiteral("_stray");
    createDatabase(name, false);
    db().exec(QStringLiteral("CREATE TABLE %1.kept (id INT)").arg(name));
    // The file goes straight into the folder the server keeps for this database, which is why the
    // test needs the server's data folder on the same machine.
    QFile leftover(dataFolder + QStringLiteral("/data/") + name + QStringLiteral("/kept.TRG-"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly)) << leftover.fileName().toStdString();
    leftover.close();

    // The refusal is reported through the return value, and the schema is still listed afterwards.
    EXPECT_FALSE(dropSuiteDatabase(name));
    const QString exists = QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = %1")
                               .arg(ht::sqlText(name));
    EXPECT_EQ(QStringLiteral("1"), db().value(exists));

    ASSERT_TRUE(leftover.remove());
    EXPECT_TRUE(dropSuiteDatabase(name));
    EXPECT_EQ(QStringLiteral("0"), db().value(exists));
}

}  // namespace
