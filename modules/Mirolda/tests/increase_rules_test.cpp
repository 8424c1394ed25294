// The yearly increase rules: the new amount of a charge line with its
// rounding and decrease, the row of new amounts the increase views show, the
// property defaults read from the database and a tenant's settings written
// back all or nothing.

#include "core/db/dbperm.h"
#include "modules/Mirolda/increases/increase_list_view.h"
#include "modules/Mirolda/increases/increase_rules.h"
#include "modules/Mirolda/tests/increase_test_support.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Checks the arithmetic of a yearly increase, then the database work around it. Lines built by the
// helper here go straight into the calculating functions or into a row of the increase list, and
// what comes out is compared with figures worked by hand. The fixture tests first put a property,
// a unit and a tenancy in the database, then load property defaults or write a tenant's settings
// and read the columns back. Increase type 0 is a percentage, 1 an amount, 2 the property's rule;
// decrease type 2 takes nothing off.
INCREASEINFO line(const char* amount, short increaseType, const char* increase, const char* step = "0",
                  short roundHow = 0, short decreaseType = 2, const char* decrease = "")
{
    INCREASEINFO l;
    l.amount = QString::fromLatin1(amount);
    l.increase_type = increaseType;
    l.increase_amount = QString::fromLatin1(increase);
    l.increase_round = QString::fromLatin1(step);
    l.round_how = roundHow;
    l.decrease_type = decreaseType;
    l.decrease_amount = QString::fromLatin1(decrease);
    return l;
}

TEST(IncreaseRules, NewAmountOfALine)
{
    mirolda::IncreaseDefaults defaults;
    // Property 7 alone gets an entry, so the case with building 8 has no defaults to follow and
    // keeps its 1000.00.
    INCREASEINFO& property = defaults[7];
    property.increase_amount = QStringLiteral("3");
    property.increase_round = QStringLiteral("0");
    property.decrease_type = 2;

    // kind tells the charge: a kept tenant discount counts for 0, the rent, but not for 1 and 2,
    // parking and other. discount is the share the tenant still pays, so 0.98 means 2 % off.
    struct Case {
        const char* what;
        INCREASEINFO line;
        int kind;
        const char* discount;
        int building;
        double expected;
    };
    // 2.7 % makes 1027.00: the nearest multiple of 5 is 1025.00, two below against three above,
    // while rounding up gives 1030.00. 1020.04 lies only 0.004 of a step of 10 past 1020, so it is
    // not rounded. A decrease is taken from the raised amount: 1100.00 less 10 % is 990.00, not
    // the old 1000.00.
    const Case cases[] = {
        {"3 %, no step", line("1000.00", 0, "3"), 0, "", 7, 1030.00},
        {"2.5 %, step 5 either way", line("1000.00", 0, "2.5", "5", 0), 0, "", 7, 1025.00},
        {"2.7 %, step 5 either way", line("1000.00", 0, "2.7", "5", 0), 0, "", 7, 1025.00},
        {"2.7 %, step 5 up", line("1000.00", 0, "2.7", "5", 2), 0, "", 7, 1030.00},
        {"2.7 %, step 5 down", line("1000.00", 0, "2.7", "5", 1), 0, "", 7, 1025.00},
        {"amount 25, step 10: halfway goes up", line("1000.00", 1, "25", "10", 0), 0, "", 7, 1030.00},
        {"within 0.005 of a step is kept", line("1000.00", 1, "20.04", "10", 0), 0, "", 7, 1020.04},
        {"decrease 10 %", line("1000.00", 0, "10", "0", 0, 0, "10"), 0, "", 7, 990.00},
        {"decrease by 50", line("1000.00", 0, "10", "0", 0, 1, "50"), 0, "", 7, 1050.00},
        {"no decrease", line("1000.00", 0, "10", "0", 0, 2, "50"), 0, "", 7, 1100.00},
        {"keep tenant decrease on parking", line("1000.00", 0, "10", "0", 0, 3, "50"), 1, "0.98", 7, 1100.00},
        {"keep tenant decrease on other", line("1000.00", 0, "10", "0", 0, 3, ""), 2, "0.98", 7, 1100.00},
        {"keep tenant decrease: 2 % off", line("1000.00", 0, "10", "0", 0, 3, ""), 0, "0.98", 7, 1078.00},
        {"keep tenant decrease: no discount", line("1000.00", 0, "10", "0", 0, 3, ""), 0, "0", 7, 1100.00},
        {"keep tenant decrease: a share of 1", line("1000.00", 0, "10", "0", 0, 3, ""), 0, "1", 7, 1100.00},
        {"property defaults", line("1000.00", 2, "9", "10", 2, 0, "50"), 0, "", 7, 1030.00},
        {"property without defaults", line("1000.00", 2, "9", "10", 2, 0, "50"), 0, "", 8, 1000.00},
        {"type 5 adds as an amount", line("1000.00", 5, "25"), 0, "", 7, 1025.00},
        {"text that is not a number reads 0", line("abc", 1, "x", "", 0, 0, ""), 0, "", 7, 0.00},
    };
    for (const Case& c : cases) {
        // building_id selects the entry in defaults; discount_rent comes into play with decrease
        // type 3 on the rent.
        ALLINFO tenant;
        tenant.building_id = c.building;
        tenant.discount_rent = QString::fromLatin1(c.discount);
        EXPECT_DOUBLE_EQ(c.expected, mirolda::NewChargeAmount(c.line, c.kind, tenant, defaults)) << c.what;
    }
}

// The one rule every caller uses: the list (decrease taken, the rent's kept
// discount), the letters and the tenant file (with and without the decrease)
// and the apply (without), each an argument of the same function.
TEST(IncreaseRules, IncreasedAmountTakesTheDifferencesAsArguments)
{
    // On 1000 this rule gives 1042, the step of 5 taken up makes 1045, and decrease type 1 takes
    // 10 off for 1035. No line below has the same increase, so mixing up the two rules would show.
    INCREASEINFO property = line("0", 0, "4.2", "5", 2, 1, "10");
    struct Case {
        const char* what;
        INCREASEINFO line;
        // The first member says whether the decrease is taken, the second is the kept share. With
        // {true} alone the share stays at its default and 1100 is left whole.
        mirolda::LineDecrease decrease;
        double expected;
    };
    const Case cases[] = {
        {"own increase with its decrease", line("1000", 0, "3", "0", 0, 0, "10"), {true}, 927.00},
        {"own increase without its decrease", line("1000", 0, "3", "0", 0, 0, "10"), {false}, 1030.00},
        {"property's increase, step and rounding, with its decrease", line("1000", 2, "9", "0", 0, 2), {true}, 1035.00},
        {"property's increase without its decrease", line("1000", 2, "9", "0", 0, 2), {false}, 1045.00},
        {"kept discount of 2 %", line("1000", 1, "100", "0", 0, 3), {true, 0.98}, 1078.00},
        {"kept discount, none given", line("1000", 1, "100", "0", 0, 3), {true}, 1100.00},
        {"kept discount not taken", line("1000", 1, "100", "0", 0, 3), {false, 0.98}, 1100.00},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, mirolda::IncreasedAmount(1000, c.line, property, c.decrease)) << c.what;

    // Following the defaults takes the property's whole rule as a percentage, its decrease too.
    const INCREASEINFO followed = mirolda::FollowedSettings(line("1000", 2, "9", "0", 0, 2), property);
    // Type 2 has to become 0, since 4.2 is a percentage; a type left at 2 would send the reader of
    // the settings back to the property.
    EXPECT_EQ(0, followed.increase_type);
    EXPECT_EQ(QStringLiteral("4.2"), followed.increase_amount);
    EXPECT_EQ(2, followed.round_how);
    EXPECT_EQ(1, followed.decrease_type);
    EXPECT_EQ(QStringLiteral("10"), followed.decrease_amount);
}

// The row as the increase list shows it.
TEST(IncreaseRules, TenantRowAddsTheExtraChargesIntoOther)
{
    CIncreaseDlgParent view(QStringLiteral("&Apply"), nullptr, 0);
    // Reads the neighbouring cells from the old total to the percentage, so the order of the
    // column constants is part of what is compared.
    const auto shown = [&view](int row) {
        QStringList texts;
        for (int column = CIncreaseDlgParent::kOldTotalColumn; column <= CIncreaseDlgParent::kPercentColumn; ++column)
            texts << view.tenantList->topLevelItem(row)->text(column);
        return texts;
    };
    ALLINFO tenant;
    // Rent, parking and other come first, in that order; entries after them are extra charges. The
    // old total is 500 + 25 + 0 + 20 + 30 = 575.00. New other is 0 + 25 + 35 = 60.00, and with
    // 515.00 and 26.00 the new total is 601.00, a rise of 26.00 or 4.52 %.
    tenant.charges = {line("500.00", 0, "3"), line("25.00", 1, "1"), line("0.00", 1, "0"), line("20.00", 1, "5"),
                      line("30.00", 1, "5")};
    tenant.charges[3].charge_id = 7;
    tenant.charges[4].charge_id = 9;
    // An old total of 0 has no percentage.
    ALLINFO empty;
    empty.charges = {line("0", 0, "3"), line("0", 0, "3"), line("0", 1, "10")};
    view.tenants = {tenant, empty};
    for (int row = 0; row < 2; ++row) {
        // The item must be there before UpdateTenantRow fills it. The tree given as parent appends
        // and owns it, so item and tenant have the same index.
        new QTreeWidgetItem(view.tenantList);
        view.UpdateTenantRow(row, view.tenants[size_t(row)]);
    }
    // Old total, new rent, parking and other, new total, %.
    EXPECT_EQ((QStringList{"575.00", "515.00", "26.00", "60.00", "601.00", "4.52"}), shown(0));
    EXPECT_EQ((QStringList{"0.00", "0.00", "0.00", "10.00", "10.00", ""}), shown(1));
}

// Adds one property, one unit and a tenancy at a rent of 500 to a session that may see every
// property.
class IncreaseRulesTest : public mirolda::test::IncreaseSessionTest {
protected:
    void SetUp() override
    {
        IncreaseSessionTest::SetUp();
        // Later queries read chargetenant without a WHERE and expect just the row their test
        // inserted, so both tables start empty.
        for (const char* table : {"chargetenant", "chargelist"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        property = addProperty(QStringLiteral("Elm Court"));
        unit = addUnit(property, QStringLiteral("101"));
        tenant = moveIn(unit, QStringLiteral("Hart"), QStringLiteral("Ida"), 500);
    }
    void TearDown() override
    {
        // Taken out here rather than in the test that sets it, so it goes even when that test
        // stops at an ASSERT.
        session.options.remove(QStringLiteral("hide_buildings"));
        IncreaseSessionTest::TearDown();
    }

    int property = 0;
    int unit = 0;
    int tenant = 0;
};

// The LMR type picks which action column is read. Elm Court has type 1 and a 1 in the credit
// action alone; Oak Row has type 2 with 1 for the cheque and 0 for the increase, so reading the
// increase action would give 0 for both.
TEST_F(IncreaseRulesTest, PropertyDefaultsAreReadWithTheLettersOfTheirLmrType)
{
    const int other = addProperty(QStringLiteral("Oak Row"));
    sql(QStringLiteral("UPDATE buildings SET IncreasePercent = 2.5, IncreaseRound = 5, IncreaseRoundHow = 2, "
                       "DecreasePercent = 1.5, DecreaseType = 1, LMRIncreaseType = 1, LMRIncreaseLetter = 11, "
                       "LMRCreditLetter = 12, LMRChequeLetter = 13, LMRIncreaseAmount = 4.5, LMRIncreaseAction = 0, "
                       "LMRCreditAction = 1, LMRChequeAction = 0 WHERE ID = %1")
            .arg(property));
    sql(QStringLiteral("UPDATE buildings SET LMRIncreaseType = 2, LMRChequeAction = 1, LMRIncreaseAction = 0 "
                       "WHERE ID = %1")
            .arg(other));

    mirolda::IncreaseDefaults defaults;
    // A property id of 0 loads all the properties the user may see; another id loads that one.
    defaults.load(session, 0);
    ASSERT_TRUE(defaults.contains(property));
    ASSERT_TRUE(defaults.contains(other));
    const INCREASEINFO& elm = defaults[property];
    EXPECT_EQ(0, elm.increase_type);
    EXPECT_DOUBLE_EQ(2.5, elm.increase_amount.toDouble());
    EXPECT_DOUBLE_EQ(5, elm.increase_round.toDouble());
    EXPECT_EQ(2, elm.round_how);
    EXPECT_EQ(1, elm.decrease_type);
    EXPECT_DOUBLE_EQ(1.5, elm.decrease_amount.toDouble());
    EXPECT_EQ(1, elm.lmr_increase_type);
    EXPECT_EQ(1, elm.lmr_action);  // the credit letter's action
    // Four slots for three letter columns: increase, credit and cheque, then the increase letter
    // once more.
    EXPECT_EQ((std::array<int, 4>{11, 12, 13, 11}), elm.lmr_letters);
    EXPECT_DOUBLE_EQ(4.5, elm.lmr_increase_amount);
    // In a defaults entry this member carries the property's id, not that of a charge row.
    EXPECT_EQ(property, elm.charge_tenant_id);
    EXPECT_EQ(1, defaults[other].lmr_action);  // the cheque letter's action

    // Loading again replaces the earlier content, so the first property's entry has to be gone.
    defaults.load(session, other);
    EXPECT_FALSE(defaults.contains(property));
    EXPECT_TRUE(defaults.contains(other));

    // Only the current company's properties when the option hides the others.
    sql(QStringLiteral("UPDATE buildings SET companyid = 999 WHERE ID = %1").arg(other));
    session.options.insert(QStringLiteral("hide_buildings"), QStringLiteral("2"));
    defaults.load(session, 0);
    EXPECT_FALSE(defaults.contains(other));
}

TEST_F(IncreaseRulesTest, SettingsAreWrittenBackWithEveryTextAsANumber)
{
    sql(QStringLiteral("INSERT INTO chargelist (ID, Name) VALUES (7, 'Cable')"));
    sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount) VALUES (%1, 7, 40)").arg(tenant));
    // The table was emptied in SetUp, so the largest id is that of the row just inserted.
    const int cable = value(QStringLiteral("SELECT MAX(ID) FROM chargetenant")).toInt();

    ALLINFO info;
    info.tenant_id = tenant;
    // Empty texts and texts that are no number must be stored as 0. The apostrophe in "it's" would
    // also end a quoted SQL text early if it went into the statement as it stands.
    info.charges = {line("500.00", 0, "3", "5", 2, 0, ""), line("25.00", 1, "", "0.25", 1, 1, "it's"),
                    line("0.00", 1, "10", "", 0, 2, "")};
    info.charges.push_back(line("40.00", 0, "3.5", "1", 2, 0, ""));
    info.charges[3].charge_id = 7;
    // Names the chargetenant row to update. The first three lines need no such id, as their
    // settings are columns of tenantinfo.
    info.charges[3].charge_tenant_id = cable;
    info.lmr_increase_type = 10;
    info.lmr_increase_amount = QString();
    info.lmr_letter = 44;
    info.lmr_action = 1;

    ASSERT_TRUE(mirolda::writeIncreaseSettings(session, info, nullptr));
    EXPECT_EQ((std::vector<QStringList>{{"0", "3.0000", "5.00", "2", "0", "0.0000", "1", "0.0000", "0.25", "1", "1",
                                         "0.0000", "10", "0.0000", "44", "1"}}),
              rows(QStringLiteral("SELECT RentIncreaseType, RentIncreaseAmount, RentIncreaseRound, RentRoundHow, "
                                  "RentDecreaseType, RentDecreaseAmount, ParkingIncreaseType, ParkingIncreaseAmount, "
                                  "ParkingIncreaseRound, ParkingRoundHow, ParkingDecreaseType, ParkingDecreaseAmount, "
                                  "LMRIncreaseType, LMRIncreaseAmount, LMRLetter, LMRAction FROM tenantinfo WHERE ID "
                                  "= %1")
                       .arg(tenant)));
    EXPECT_EQ((std::vector<QStringList>{{"0", "3.5000", "1.00", "2", "0", "0.0000"}}),
              rows(QStringLiteral("SELECT IncreaseType, IncreaseAmount, IncreaseRound, RoundHow, DecreaseType, "
                                  "DecreaseAmount FROM chargetenant")));
}

// The list was read before the unit took a new tenancy: the settings edited
// for the tenant listed stay that tenant's, the new one keeps its own.
TEST_F(IncreaseRulesTest, SettingsGoToTheTenantListedNotToTheUnitsNewTenant)
{
    ALLINFO info;
    info.tenant_id = tenant;
    info.charges = {line("500.00", 1, "25"), line("0", 1, "0"), line("0", 1, "0")};
    info.lmr_letter = 44;
    const int next = moveIn(unit, QStringLiteral("Moss"), QStringLiteral("Ben"), 600);
    // Makes sure the unit points at the new tenancy; otherwise a write that found its tenant
    // through the unit would go unnoticed.
    ASSERT_EQ(QString::number(next), value(QStringLiteral("SELECT TenantID FROM apts WHERE ID = %1").arg(unit)));
    const QString stored =
        QStringLiteral("SELECT RentIncreaseType, RentIncreaseAmount, LMRLetter FROM tenantinfo WHERE ID = %1");
    // Taken before the write, so the test need not know what a new tenancy starts with.
    const std::vector<QStringList> newcomer = rows(stored.arg(next));

    ASSERT_TRUE(mirolda::writeIncreaseSettings(session, info, nullptr));
    EXPECT_EQ((std::vector<QStringList>{{"1", "25.0000", "44"}}), rows(stored.arg(tenant)));
    EXPECT_EQ(newcomer, rows(stored.arg(next)));
}

TEST_F(IncreaseRulesTest, ALineFollowingThePropertyWritesEverySettingItHolds)
{
    ALLINFO info;
    info.tenant_id = tenant;
    // Type 2 is stored along with the line's own 4, step 10 and decrease of 15. They are written
    // as held, not replaced by the property's figures or by zeros.
    info.charges = {line("500.00", 2, "4", "10", 2, 1, "15"), line("0", 1, "0"), line("0", 1, "0")};

    ASSERT_TRUE(mirolda::writeIncreaseSettings(session, info, nullptr));
    EXPECT_EQ((std::vector<QStringList>{{"2", "4.0000", "10.00", "2", "1", "15.0000"}}),
              rows(QStringLiteral("SELECT RentIncreaseType, RentIncreaseAmount, RentIncreaseRound, RentRoundHow, "
                                  "RentDecreaseType, RentDecreaseAmount FROM tenantinfo WHERE ID = %1")
                       .arg(tenant)));
}

// Whichever statement fails, the session reports it and nothing of the settings is written.
TEST_F(IncreaseRulesTest, AFailedWriteBackIsReportedAndLeavesTheSettingsAsTheyWere)
{
    sql(QStringLiteral("INSERT INTO chargelist (ID, Name) VALUES (7, 'Cable')"));
    sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount) VALUES (%1, 7, 40)").arg(tenant));
    const int cable = value(QStringLiteral("SELECT MAX(ID) FROM chargetenant")).toInt();
    const QString tenantQuery =
        QStringLiteral("SELECT RentIncreaseType, RentIncreaseAmount, LMRLetter FROM tenantinfo WHERE ID = %1")
            .arg(tenant);
    const std::vector<QStringList> before = rows(tenantQuery);

    ALLINFO info;
    info.tenant_id = tenant;
    // The first three lines and the LMR letter go to tenantinfo, the fourth to chargetenant, so
    // both tables have something to write.
    info.charges = {line("500.00", 0, "3"), line("0", 1, "0"), line("0", 1, "0"), line("40.00", 0, "3.5")};
    info.charges[3].charge_tenant_id = cable;
    info.lmr_letter = 44;

    // Whichever table is written first, one of the two rounds fails after the other table's
    // statement went through, and that one must be taken back too.
    for (const char* table : {"chargetenant", "tenantinfo"}) {
        SCOPED_TRACE(table);
        failOn(QString::fromLatin1(table), QStringLiteral("UPDATE"));
        // Discards reports gathered so far, so the count below belongs to this write alone.
        problemReports();
        EXPECT_FALSE(mirolda::writeIncreaseSettings(session, info, nullptr));
        EXPECT_EQ(before, rows(tenantQuery));
        EXPECT_EQ(QStringLiteral("0.0000"), value(QStringLiteral("SELECT IncreaseAmount FROM chargetenant")));
        const QStringList reports = problemReports();
        ASSERT_EQ(1, reports.size());
        EXPECT_TRUE(reports[0].contains(QStringLiteral("refused by the test")));
        // Lifts the refusal before the next round, which is to fail on its own table only.
        clearFailures();
    }
}

}  // namespace
