// The start-up step that lets every table replicate row by row on a cluster:
// the bank formats leave MyISAM with their rows, and each table without a
// primary key gets an invisible one that statements naming no columns do not see.

#include "modules/Onvarda/tests/startup_step_test.h"

namespace ht::onvarda::test {
namespace {

const QString kTablesWithoutPrimaryKey = QStringLiteral(
    "SELECT t.table_name FROM information_schema.tables t WHERE t.table_schema = DATABASE() AND "
    "t.table_type = 'BASE TABLE' AND NOT EXISTS (SELECT 1 FROM information_schema.table_constraints k WHERE "
    "k.table_schema = t.table_schema AND k.table_name = t.table_name AND k.constraint_type = 'PRIMARY KEY') "
    "ORDER BY t.table_name");
const QString kTablesNotInnoDb = QStringLiteral(
    "SELECT table_name, engine FROM information_schema.tables WHERE table_schema = DATABASE() AND "
    "table_type = 'BASE TABLE' AND engine <> 'InnoDB' ORDER BY table_name");

class RowKeyStep : public StartupStepTest {
protected:
    RowKeyStep() : StartupStepTest("#164", "3.00.40") {}
};

TEST_F(RowKeyStep, EveryTableIsInnoDbWithAPrimaryKeyAfterTheUpgrade)
{
    EXPECT_EQ(std::vector<QStringList>{}, db().rows(kTablesWithoutPrimaryKey));
    EXPECT_EQ(std::vector<QStringList>{}, db().rows(kTablesNotInnoDb));
}

TEST_F(RowKeyStep, FormatsKeepTheirRowsAndKeylessRowsStayAsTheyWere)
{
    // As before the step: the formats in MyISAM, and tables without a key, one with the same row twice.
    const QStringList keyless = {QStringLiteral("items_paid"), QStringLiteral("sales_tenanthistory"),
                                 QStringLiteral("batches"), QStringLiteral("t4_slips")};
    db().exec(QStringLiteral("ALTER TABLE direct_banking_formats ENGINE=MyISAM"));
    for (const QString& table : keyless)
        db().exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN row_id").arg(table));
    const std::vector<QStringList> formats =
        db().rows(QStringLiteral("SELECT * FROM direct_banking_formats ORDER BY id"));
    ASSERT_FALSE(formats.empty());
    db().exec(QStringLiteral("INSERT INTO items_paid VALUES (1, 2, 10.00, 3), (1, 2, 10.00, 3), (4, 5, 6.50, 3)"));
    const std::vector<QStringList> paid = db().rows(QStringLiteral("SELECT * FROM items_paid ORDER BY charge_id"));
    ASSERT_EQ(3U, paid.size());
    ASSERT_EQ(std::vector<QStringList>({{"batches"}, {"items_paid"}, {"sales_tenanthistory"}, {"t4_slips"}}),
              db().rows(kTablesWithoutPrimaryKey));
    ASSERT_EQ(std::vector<QStringList>({{"direct_banking_formats", "MyISAM"}}), db().rows(kTablesNotInnoDb));

    for (int run = 1; run <= 2; ++run) {
        setVersions(QStringLiteral("3.00.39"));
        start();
        EXPECT_EQ(std::vector<QStringList>{}, db().rows(kTablesWithoutPrimaryKey)) << "start " << run;
        EXPECT_EQ(std::vector<QStringList>{}, db().rows(kTablesNotInnoDb)) << "start " << run;
        EXPECT_EQ(formats, db().rows(QStringLiteral("SELECT * FROM direct_banking_formats ORDER BY id")));
        EXPECT_EQ(paid, db().rows(QStringLiteral("SELECT * FROM items_paid ORDER BY charge_id")));
        EXPECT_EQ(QStringLiteral("1"), finished());
    }
    // Statements without a column list neither see nor need the new key; one duplicate row goes alone.
    db().exec(QStringLiteral("INSERT INTO items_paid VALUES (7, 8, 1.25, 3)"));
    db().exec(QStringLiteral("DELETE FROM items_paid WHERE charge_id = 1 LIMIT 1"));
    EXPECT_EQ((std::vector<QStringList>{{"1", "2", "10.00", "3"}, {"4", "5", "6.50", "3"}, {"7", "8", "1.25", "3"}}),
              db().rows(QStringLiteral("SELECT * FROM items_paid ORDER BY charge_id")));
    EXPECT_EQ(QStringLiteral("3"), db().value(QStringLiteral("SELECT COUNT(DISTINCT row_id) FROM items_paid")));
    db().exec(QStringLiteral("DELETE FROM items_paid"));
}

}  // namespace
}  // namespace ht::onvarda::test
