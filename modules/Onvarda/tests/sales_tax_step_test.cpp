// The start-up step that brings the sales taxes to the rates in force: a new
// database starts with them, and an older one has the rows its installation
// wrote brought up to date while the rows its office changed, and rates still
// referred to, stay as they are, however often it runs.

#include "modules/Onvarda/tests/startup_step_test.h"

namespace ht::onvarda::test {
namespace {

class SalesTaxStep : public StartupStepTest {
protected:
    SalesTaxStep() : StartupStepTest("#166", "3.00.42") {}

    // Province, name, rate and whether it is the province's tax on a taxable charge.
    static std::vector<QStringList> taxes()
    {
        return db().rows(
            QStringLiteral("SELECT province, name, ROUND(percent, 3), default_type FROM tax_types ORDER BY "
                           "province, name"));
    }
    // Each combined tax by name with the taxes it combines.
    static std::vector<QStringList> combined()
    {
        return db().rows(QStringLiteral(
            "SELECT t.province, t.name, GROUP_CONCAT(s.name ORDER BY s.name) FROM tax_types_group g JOIN tax_types t "
            "ON "
            "t.id = g.tax_id JOIN tax_types s ON s.id = g.tax_sub_id GROUP BY g.tax_id ORDER BY t.province"));
    }

    // The rows an installation wrote before the rates moved on.
    static void installedRates()
    {
        db().exec(QStringLiteral("DELETE FROM tax_types"));
        db().exec(QStringLiteral("DELETE FROM tax_types_group"));
        db().exec(QStringLiteral(
            "INSERT INTO tax_types (id, name, province, order_id, percent, chartid, default_type) VALUES "
            "(1,'GST',1,1,5,8,0), (2,'PST',1,2,8,8,0), (3,'GST/PST',1,3,0,8,0), (26,'HST',1,4,13,8,1), "
            "(4,'GST',4,1,5,8,1), (5,'GST',3,1,5,8,0), (6,'PST',3,2,7,8,0), (7,'GST/PST',3,3,0,8,0), "
            "(33,'HST',3,4,12,8,0), (8,'GST',6,1,5,8,1), (9,'PST',6,2,7,8,0), (10,'GST/PST',6,3,0,8,0), "
            "(11,'HST',10,1,13,8,1), (12,'HST',7,1,13,8,1), (13,'HST',8,1,13,8,1), (14,'GST',9,1,5,8,1), "
            "(15,'PST',9,2,10,8,0), (16,'GST/PST',9,3,0.5,8,0), (17,'GST',5,1,5,8,1), (18,'PST',5,2,5,8,0), "
            "(19,'GST/PST',5,3,0,8,0), (20,'GST',2,1,5,8,0), (21,'QST',2,2,8.925,9,0), (22,'GST/QST',2,3,0,8,1)"));
        db().exec(QStringLiteral("INSERT INTO tax_types_group (tax_id, tax_sub_id) VALUES (3,1), (3,2), (7,5), (7,6), "
                                 "(10,8), (10,9), (16,14), (16,15), (19,17), (19,18), (22,20), (22,21)"));
    }
};

// What the provinces charge today, as a new database holds it.
const std::vector<QStringList> kInForce = {
    {"1", "GST", "5.000", "0"},     {"1", "HST", "13.000", "1"},    {"2", "GST", "5.000", "0"},
    {"2", "GST/QST", "0.000", "1"}, {"2", "QST", "9.975", "0"},     {"3", "GST", "5.000", "1"},
    {"3", "GST/PST", "0.000", "0"}, {"3", "PST", "7.000", "0"},     {"4", "GST", "5.000", "1"},
    {"5", "GST", "5.000", "1"},     {"5", "GST/PST", "0.000", "0"}, {"5", "PST", "6.000", "0"},
    {"6", "GST", "5.000", "1"},     {"6", "GST/RST", "0.000", "0"}, {"6", "RST", "7.000", "0"},
    {"7", "HST", "15.000", "1"},    {"8", "HST", "14.000", "1"},    {"9", "GST", "5.000", "0"},
    {"9", "HST", "15.000", "1"},    {"10", "HST", "15.000", "1"},
};
const std::vector<QStringList> kCombinedInForce = {{"2", "GST/QST", "GST,QST"},
                                                   {"3", "GST/PST", "GST,PST"},
                                                   {"5", "GST/PST", "GST,PST"},
                                                   {"6", "GST/RST", "GST,RST"}};

TEST_F(SalesTaxStep, ANewDatabaseStartsWithTheRatesInForce)
{
    EXPECT_EQ(kInForce, taxes());
    EXPECT_EQ(kCombinedInForce, combined());
    EXPECT_EQ(QStringLiteral("1"), finished());
}

TEST_F(SalesTaxStep, TheInstallationsRowsMoveOnAndTheOfficesStay)
{
    installedRates();
    // The office's own: rates it set, an old rate a vendor and a ledger line still use.
    db().exec(QStringLiteral("UPDATE tax_types SET percent = 15 WHERE id = 13"));
    db().exec(QStringLiteral("UPDATE tax_types SET percent = 14 WHERE id = 11"));
    db().exec(QStringLiteral("UPDATE tax_types SET percent = 5.5 WHERE id = 18"));
    db().exec(
        QStringLiteral("INSERT INTO vendors (ID, VendorID, Name, tax_id) VALUES (9001, 'OLD', 'Old Supplies', 2)"));
    db().exec(QStringLiteral("INSERT INTO expenseentry_tax (id, recordid, recordtype, total_amount, tax_id, "
                             "tax_amount) VALUES (9002, 1, 1, 100, 33, 12)"));

    std::vector<QStringList> expected = kInForce;
    const auto replace = [&expected](const QStringList& from, const QStringList& to) {
        const auto found = std::find(expected.begin(), expected.end(), from);
        ASSERT_NE(expected.end(), found) << from.join(QLatin1Char('|')).toStdString();
        *found = to;
    };
    replace({"8", "HST", "14.000", "1"}, {"8", "HST", "15.000", "1"});
    replace({"10", "HST", "15.000", "1"}, {"10", "HST", "14.000", "1"});
    replace({"5", "PST", "6.000", "0"}, {"5", "PST", "5.500", "0"});
    expected.insert(expected.begin() + 2, {"1", "PST", "8.000", "0"});
    expected.insert(std::find(expected.begin(), expected.end(), QStringList{"3", "PST", "7.000", "0"}),
                    {"3", "HST", "12.000", "0"});
    for (int run = 1; run <= 2; ++run) {
        setVersions(QStringLiteral("3.00.40"));
        start();
        EXPECT_EQ(expected, taxes()) << "start " << run;
        EXPECT_EQ(kCombinedInForce, combined()) << "start " << run;
        EXPECT_EQ(QStringLiteral("1"), finished());
    }
    // What refers to an old rate still finds it.
    EXPECT_EQ(QStringLiteral("PST"),
              db().value(QStringLiteral("SELECT t.name FROM vendors v JOIN tax_types t ON "
                                        "t.id = v.tax_id WHERE v.ID = 9001")));
    EXPECT_EQ(QStringLiteral("HST"),
              db().value(QStringLiteral("SELECT t.name FROM expenseentry_tax x JOIN tax_types t "
                                        "ON t.id = x.tax_id WHERE x.id = 9002")));
    db().exec(QStringLiteral("DELETE FROM vendors WHERE ID = 9001"));
    db().exec(QStringLiteral("DELETE FROM expenseentry_tax WHERE id = 9002"));
}

// An old rate goes only when nothing names it. Each table that may name a tax
// keeps, alone, both a combined rate (Prince Edward Island's GST/PST, and with
// it the PST it combines) and a single one (British Columbia's HST at 12 %);
// Ontario's GST/PST and PST, named by nothing, go.
TEST_F(SalesTaxStep, AnOldRateThatAnythingNamesStays)
{
    const struct {
        const char* table;
        const char* column;  // the column that names a tax
        const char* rows;    // two rows, naming the rates 16 and 33
    } cases[] = {
        {"vendors", "tax_id", "(ID, VendorID, Name, tax_id) VALUES (9001, 'A', 'A', 16), (9002, 'B', 'B', 33)"},
        {"invoices", "tax_id", "(ID, tax_id) VALUES (9001, 16), (9002, 33)"},
        {"invoice_confirm", "tax_id", "(ID, tax_id) VALUES (9001, 16), (9002, 33)"},
        {"payments", "tax_id", "(ID, ItemNumber, tax_id) VALUES (9001, 'T1', 16), (9002, 'T2', 33)"},
        {"payments_recur", "tax_id", "(ID, ItemNumber, tax_id) VALUES (9001, 'T1', 16), (9002, 'T2', 33)"},
        {"expenseentry", "tax_type", "(iD, Description, tax_type) VALUES (9001, '', 16), (9002, '', 33)"},
        {"extraexpenseentry", "tax_type", "(iD, tax_type) VALUES (9001, 16), (9002, 33)"},
        {"deleted_expenseentry", "tax_type", "(iD, Description, tax_type) VALUES (9001, '', 16), (9002, '', 33)"},
        {"expenseentry_tax", "tax_id", "(id, tax_id) VALUES (9001, 16), (9002, 33)"},
        {"extraexpenseentry_tax", "tax_id", "(id, tax_id) VALUES (9001, 16), (9002, 33)"},
        {"tax_types_group", "tax_sub_id", "(tax_id, tax_sub_id) VALUES (26, 16), (26, 33)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        installedRates();
        db().exec(QStringLiteral("INSERT INTO %1 %2").arg(QLatin1String(c.table), QLatin1String(c.rows)));
        setVersions(QStringLiteral("3.00.40"));
        start();
        EXPECT_EQ(QStringLiteral("1"), finished());
        EXPECT_EQ(QStringLiteral("15,16,33"),
                  db().value(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM tax_types WHERE id IN (2, 3, "
                                            "15, 16, 33)")));
        db().exec(
            QStringLiteral("DELETE FROM %1 WHERE %2 IN (16, 33)").arg(QLatin1String(c.table), QLatin1String(c.column)));
    }
}

}  // namespace
}  // namespace ht::onvarda::test
