/*
 * Checks charge types together with what saving or deleting one does to other tables. A save
 * recomputes the tenants' tax amounts, rewrites the building links if they were loaded, and keeps
 * three codes when the type is separate. A delete moves the tenants' amounts into their extra
 * charge. The last test makes each of the two fail partway through and checks that nothing was
 * changed. The tests need the saved type's ID before they can insert tenant rows, so they save
 * first, insert, then save again.
 */
#include "core/accounting/charge_type.h"
#include "core/db/dbperm.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// The columns alone, without the tenants, buildings and codes.
class CHARGE_LIST_COLUMNS : public charge_list {
    HT_RECORD(CHARGE_LIST_COLUMNS, "chargelist")
protected:
    // Ends the save after the columns, so the round trip does not change amounts, links or codes.
    bool AfterSave(bool) override { return true; }
};

HT_IMPLEMENT_RECORD(CHARGE_LIST_COLUMNS, charge_list)

class ChargeTypeTest : public SessionTest {
protected:
    // Tenant 9301 pays rent 1000 and parking 50 in a unit of province 9, whose
    // default tax of 5 % is grouped with a sub-tax of 8 %; tenant 9302 pays
    // rent 500. Charge type 7002 is another charge of 100 for tenant 9301.
    void SetUp() override
    {
        SessionTest::SetUp();
        // Codes up to ID 8 are left in place, and codes() skips them by the same limit. The tax
        // type of province 8 is there to show that another province's default is not picked up.
        db().execAll({
            QStringLiteral("DELETE FROM chargelist"),
            QStringLiteral("DELETE FROM chargetenant"),
            QStringLiteral("DELETE FROM chargelist_building"),
            QStringLiteral("DELETE FROM codes WHERE ID > 8"),
            QStringLiteral("DELETE FROM tax_types"),
            QStringLiteral("DELETE FROM tax_types_group"),
            QStringLiteral("DELETE FROM buildings WHERE ID IN (9101, 9102)"),
            QStringLiteral("DELETE FROM apts WHERE ID IN (9201, 9202)"),
            QStringLiteral("DELETE FROM tenantinfo WHERE ID IN (9301, 9302)"),
            QStringLiteral("INSERT INTO tenantinfo (ID, AptID, RentCharge, ParkingCharge, ExtraCharge) VALUES "
                           "(9301, 9201, 1000, 50, 0), (9302, 9202, 500, 0, 10)"),
            QStringLiteral(
                "INSERT INTO apts (ID, Name, BuildingID, TenantID, province) VALUES (9201, 'A', 1, 9301, 9), "
                "(9202, 'B', 1, 9302, 9)"),
            QStringLiteral("INSERT INTO tax_types (id, name, province, percent, default_type) VALUES (81, 'GST', 9, 5, "
                           "1), (82, 'PST', 9, 8, 0), (83, 'Other', 8, 20, 1)"),
            QStringLiteral("INSERT INTO tax_types_group (tax_id, tax_sub_id) VALUES (81, 82)"),
            QStringLiteral("INSERT INTO chargelist (ID, Name) VALUES (7002, 'Storage')"),
            QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount) VALUES (9301, 7002, 100)"),
        });
    }

    // Saves a new type and returns it with its real ID in place of the -1. The check is an EXPECT
    // because the ASSERT macros return without a value and cannot be used in a function that
    // returns one.
    charge_list saved(const char* chargeName, double rate, bool other, bool provincial)
    {
        charge_list c;
        c.SetDB(&session);
        c.PutID(-1);
        c.PutName(QLatin1String(chargeName));
        c.tax_amount = rate;
        c.include_other = other;
        c.prov_tax = provincial;
        EXPECT_TRUE(c.WriteData());
        return c;
    }

    // Rounding to two places in SQL gives fixed text such as 136.50, so amounts can be compared as
    // strings without any floating-point tolerance.
    QString amountOf(int tenant, int charge)
    {
        return db().value(
            QStringLiteral("SELECT ROUND(Amount, 2) FROM chargetenant WHERE TenantID = %1 AND ChargeID = %2")
                .arg(tenant)
                .arg(charge));
    }

    // Gives each code as one line of text. The ledger and system IDs are not known beforehand, so
    // they appear only as 1 or 0 for "is set" and "equals its own ID". CONCAT_WS skips NULL, so a
    // missing value would shorten the line and fail the comparison.
    QStringList codes()
    {
        QStringList list;
        for (const QStringList& r : db().rows(QStringLiteral(
                 "SELECT CONCAT_WS('|', Name, plusminus, credit_type, debit_type, include_late, ledger_id > 0, "
                 "system_id = ID) FROM codes WHERE ID > 8 ORDER BY Name")))
            list << r.front();
        return list;
    }
};

TEST_F(ChargeTypeTest, WritesItsColumns)
{
    CHARGE_LIST_COLUMNS prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
    charge_list fresh;
    // Of these six flags only separate starts as false. Comparing them as one list keeps the start
    // values readable side by side.
    EXPECT_EQ((std::vector<bool>{true, true, true, false, true, true}),
              (std::vector<bool>{fresh.inlmr, fresh.increase, fresh.onincrease, fresh.separate, fresh.active,
                                 fresh.show_all_buildings}));
    EXPECT_EQ(1, fresh.debit_id);
}

TEST_F(ChargeTypeTest, RecomputesTaxChargesFromTheRent)
{
    // Tenant 9301 has 1000 + 50 = 1050, and 13 % of that is 136.50. With the other charge of 100
    // it is 1150, giving 149.50. Tenant 9302 has 500 plus an extra charge of 10, so 13 % of 510 is
    // 66.30. In the provincial case 5 % and 8 % are added together, not compounded, so the result
    // is the same as for 13 %.
    const struct {
        const char* name;
        double rate;
        bool other;
        bool provincial;
        const char* tenant9301;
        const char* tenant9302;
    } cases[] = {
        {"13 % of rent and parking", 13, false, false, "136.50", "66.30"},
        {"13 % also of the other charges", 13, true, false, "149.50", "66.30"},
        {"the province's 5 % with its 8 % sub-tax", 0, false, true, "136.50", "66.30"},
        {"a plain charge keeps its amounts", 0, false, false, "25.00", "25.00"},
    };
    for (const auto& c : cases) {
        // This first save has no tenants yet and serves to obtain the ID that the rows below refer
        // to.
        charge_list charge = saved(c.name, c.rate, c.other, c.provincial);
        db().exec(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount, name) VALUES (9301, %1, 25, "
                                 "'a%1'), (9302, %1, 25, 'a%1')")
                      .arg(charge.ID));
        // Twice: each save starts again from the rent.
        for (int save = 0; save < 2; ++save) {
            // The type's own row must not count among the other charges. If its starting 25 did,
            // the second case would give 13 % of 1175, which is 152.75 and not 149.50.
            ASSERT_TRUE(charge.WriteData()) << c.name;
            EXPECT_EQ(QString::fromLatin1(c.tenant9301), amountOf(9301, charge.ID)) << c.name;
            EXPECT_EQ(QString::fromLatin1(c.tenant9302), amountOf(9302, charge.ID)) << c.name;
        }
        // The tenants' rows carry the type's settings.
        EXPECT_EQ(QString::fromLatin1(c.name) + QStringLiteral("|%1").arg(c.provincial ? 1 : 0),
                  db().value(QStringLiteral("SELECT CONCAT(name, '|', prov_tax) FROM chargetenant WHERE ChargeID = %1 "
                                            "LIMIT 1")
                                 .arg(charge.ID)))
            << c.name;
        // Leaves only the 100 of charge 7002 as another charge for the next case.
        db().exec(QStringLiteral("DELETE FROM chargetenant WHERE ChargeID = %1").arg(charge.ID));
    }
}

TEST_F(ChargeTypeTest, KeepsItsBuildingsAndSeparateCodes)
{
    db().exec(QStringLiteral("INSERT INTO buildings (ID, Name) VALUES (9101, 'Elm'), (9102, 'Oak')"));
    charge_list c = saved("Cable", 0, false, false);
    // The links are inserted behind the object's back, so its own building list is still unloaded
    // at the next save.
    db().exec(QStringLiteral("INSERT INTO chargelist_building (buildingid, chargeid) VALUES (9101, %1), (9102, %1)")
                  .arg(c.ID));
    const QString buildingRows =
        QStringLiteral("SELECT COUNT(*) FROM chargelist_building WHERE chargeid = %1").arg(c.ID);
    // Not loaded: the list is left alone.
    ASSERT_TRUE(c.WriteData());
    EXPECT_EQ(QStringLiteral("2"), db().value(buildingRows));
    // This call loads the list, and from here on a save makes the table match it.
    ASSERT_EQ(2u, c.GetBuildings().size());
    c.buildings.erase(c.buildings.begin());
    c.separate = true;
    c.credit_id = 14;
    c.debit_id = 3;
    ASSERT_TRUE(c.WriteData());
    EXPECT_EQ(QStringLiteral("9102"),
              db().value(QStringLiteral("SELECT GROUP_CONCAT(buildingid) FROM chargelist_building WHERE chargeid = %1")
                             .arg(c.ID)));
    // The Charge code takes credit_id and debit_id as they are, here 14 and 3. The Credit and Paid
    // codes have the opposite sign, take debit_id as their credit type, and have the fixed debit
    // types 6 and 7.
    EXPECT_EQ((QStringList{"Cable Charge|1|14|3|1|1|1", "Cable Credit|-1|3|6|1|1|1", "Cable Paid|-1|3|7|1|1|1"}),
              codes());

    c.PutName(QStringLiteral("TV"));
    c.credit_id = 2;
    c.debit_id = 5;
    // An emptied list that was loaded removes all links, whereas the unloaded one above left them
    // alone.
    c.buildings.clear();
    ASSERT_TRUE(c.WriteData());
    EXPECT_EQ(QStringLiteral("0"), db().value(buildingRows));
    // There are still three codes after the rename, so the save changed the existing ones and did
    // not add a second set.
    EXPECT_EQ((QStringList{"TV Charge|1|2|5|1|1|1", "TV Credit|-1|5|6|1|1|1", "TV Paid|-1|5|7|1|1|1"}), codes());
}

TEST_F(ChargeTypeTest, DeletingFoldsTheAmountsIntoTheExtraCharge)
{
    charge_list c = saved("Locker", 0, false, false);
    c.separate = true;
    ASSERT_TRUE(c.WriteData());
    db().exec(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount, name) VALUES (9301, %1, 25, 'a'), "
                             "(9302, %1, 25, 'a')")
                  .arg(c.ID));
    ASSERT_TRUE(c.Delete());
    // The 25 is added to what each tenant already had: 0 becomes 25 and 10 becomes 35. The lambda
    // captures this to reach db() and is called on the spot.
    EXPECT_EQ((QStringList{"25.00", "35.00"}), [this] {
        QStringList l;
        for (const QStringList& r :
             db().rows(QStringLiteral("SELECT ExtraCharge FROM tenantinfo WHERE ID IN (9301, 9302) ORDER BY ID")))
            l << r.front();
        return l;
    }());
    EXPECT_EQ(QStringLiteral("0"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM chargetenant WHERE ChargeID = %1").arg(c.ID)));
    // The codes outlive their charge type, but their ledger link is gone, as the 0 in the sixth
    // place shows.
    EXPECT_EQ((QStringList{"Locker Charge|1|0|1|1|0|1", "Locker Credit|-1|1|6|1|0|1", "Locker Paid|-1|1|7|1|0|1"}),
              codes());
}

TEST_F(ChargeTypeTest, AFailureMidwayWritesNothing)
{
    // Must come before the failures, since the last check reads the reports collected from here
    // on.
    recordProblemReports();
    charge_list c = saved("Tax", 0, false, false);
    db().exec(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount, name) VALUES (9301, %1, 25, 'a')")
                  .arg(c.ID));
    c.tax_amount = 13;
    c.separate = true;
    // Setting separate makes the save insert codes, and the trigger refuses that insert. Any tax
    // or column change made in the same save then has to be undone.
    db().exec(QStringLiteral("CREATE TRIGGER charge_refuse BEFORE INSERT ON codes FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    EXPECT_FALSE(c.WriteData());
    // The trigger belongs to the database, not to this object. If it stayed, it would refuse later
    // inserts into codes, and its name could not be used again below.
    db().exec(QStringLiteral("DROP TRIGGER charge_refuse"));
    // A completed save would have left 136.50 here.
    EXPECT_EQ(QStringLiteral("25.00"), amountOf(9301, c.ID));
    EXPECT_EQ(QStringLiteral("0.00"),
              db().value(QStringLiteral("SELECT ROUND(tax_amount, 2) FROM chargelist WHERE ID = %1").arg(c.ID)));

    db().exec(QStringLiteral("CREATE TRIGGER charge_refuse BEFORE DELETE ON chargetenant FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    // The trigger fires per row, so it needs the tenant row inserted above. The refused delete
    // must also take back the 25 added to the extra charge, or the tenant would pay it twice.
    EXPECT_FALSE(c.Delete());
    db().exec(QStringLiteral("DROP TRIGGER charge_refuse"));
    EXPECT_EQ(QStringLiteral("0.00"), db().value(QStringLiteral("SELECT ExtraCharge FROM tenantinfo WHERE ID = 9301")));
    EXPECT_FALSE(problemReports().isEmpty());
}

}  // namespace
