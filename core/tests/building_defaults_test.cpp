/*
 * Saves, deletes and reactivates properties through BUILDING and compares what this leaves in the
 * database with fixed expectations: which defaults a save copies in, what remains after a save
 * fails, and which state changes are accepted. SetUp writes the same company, options, properties
 * and units before each test, so the tests do not depend on their order. A property is loaded
 * through the session, changed and written; the result is then read with SQL through db() and not
 * from the object, so a value that never reached the table cannot pass for a saved one.
 */
#include "core/db/dbperm.h"
#include "core/property/building.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// Company 7 with its default accounts, the manager and rent defaults in
// options, and property 2 with a unit on its address and one on its own.
class BuildingDefaultsTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Sets the right to every property directly in the session, so these tests need no
        // listperms rows for their loads and saves.
        session.listPerms[0] = {QStringLiteral("0"), 1};
        // Company 7's accounts all differ, so a value copied into the wrong column would show. The
        // columns are not named alike on both sides: rent_rec goes to rentrecid, apid to ap_id and
        // nsf to nsfid.
        db().execAll({
            QStringLiteral("DELETE FROM buildings"),
            QStringLiteral("DELETE FROM apts"),
            QStringLiteral("DELETE FROM companies"),
            QStringLiteral("DELETE FROM options WHERE name LIKE 'default_building%'"),
            QStringLiteral("INSERT INTO companies (id, name, rent_rec, bankid, prop_custom1, prop_custom28, apid, nsf) "
                           "VALUES (7, 'Seven', 101, 102, 103, 104, 105, 106)"),
            QStringLiteral("INSERT INTO options (name, value) VALUES ('default_building_company_name', 'Manager Co'), "
                           "('default_building_signer', 'Sam Signer'), ('default_building_signature', X'00FF27'), "
                           "('default_building_agent', '1'), ('default_building_nsf', '25.5'), "
                           "('default_building_increaseround', '0.25'), ('default_building_lmrincreasetype', '3')"),
            QStringLiteral("INSERT INTO buildings (ID, Name, Address, City, OwnerName) VALUES (2, 'Two', '2 Main', "
                           "'Halifax', 'Own'), (3, 'Three', '', '', 'Own')"),
            QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, use_building_address, address, city) VALUES "
                           "(20, '1', 2, 1, 'old', 'old'), (21, '2', 2, 0, 'mine', 'mine')"),
        });
    }

    // CONCAT_WS leaves out NULL values together with their separator. An owner 'Own', an empty
    // signer and a NULL signature therefore read as "Own|", while an empty signature would give
    // "Own||".
    QString stored(const QString& columns, int id, const char* table = "buildings")
    {
        return db().value(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM %2 WHERE ID = %3")
                              .arg(columns, QLatin1String(table))
                              .arg(id));
    }

    // Uses EXPECT_TRUE because the fatal ASSERT macros need a function that returns void; after a
    // failed load the caller still gets an object and the test goes on.
    BUILDING loaded(int id)
    {
        BUILDING property;
        property.SetDB(&session);
        property.PutID(id);
        EXPECT_TRUE(CDBItem::GetItem(&property));
        return property;
    }
};

TEST_F(BuildingDefaultsTest, SaveTakesTheCompanysAccountsAndTheDefaultsItUses)
{
    const QString accounts = QStringLiteral("rentrecid, bankid, prop_custom1, prop_custom28, ap_id, nsfid, otherrecid");
    const struct {
        const char* name;
        bool useCompany;
        int company;
        bool manager;
        bool other;
        const char* accounts;
        const char* managerFields;
        const char* otherFields;
    } cases[] = {
        {"company 7", true, 7, false, false, "101|102|103|104|105|106|0", "Own|", "0.00|0.00|0"},
        {"a company that does not exist copies nothing", true, 99, false, false, "1|1|1|0|0|1|1", "Own|",
         "0.00|0.00|0"},
        {"company 0", true, 0, false, false, "1|1|1|0|0|1|1", "Own|", "0.00|0.00|0"},
        {"accounts of its own", false, 7, false, false, "1|1|1|0|0|1|1", "Own|", "0.00|0.00|0"},
        {"manager and other defaults", false, 7, true, true, "1|1|1|0|0|1|1", "Manager Co|Sam Signer|00FF27",
         "25.50|0.25|3"},
    };
    for (const auto& c : cases) {
        // A property saved before with company 7 leaves nothing behind for the next.
        BUILDING before = loaded(3);
        before.company.PutID(7);
        ASSERT_TRUE(before.WriteData()) << c.name;

        BUILDING property = loaded(2);
        // A 1 marks an account as the property's own; prop_custom28 and ap_id are not set and stay
        // 0. With company 7, otherrecid goes from 1 to 0, since that company has no account for
        // it: the copy overwrites and does not just fill gaps.
        for (const char* key : {"rentrecid", "bankid", "prop_custom1", "nsfid", "otherrecid"})
            property.accounts[QString::fromLatin1(key)] = 1;
        property.use_building_defaults = c.useCompany;
        property.company.PutID(c.company);
        property.use_default_manager = c.manager;
        property.use_default_defaults = c.other;
        ASSERT_TRUE(property.WriteData()) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.accounts), stored(accounts, 2)) << c.name;
        EXPECT_EQ(QString::fromLatin1(c.managerFields),
                  stored(QStringLiteral("OwnerName, NameOfSigner, HEX(Signature)"), 2))
            << c.name;
        EXPECT_EQ(QString::fromLatin1(c.otherFields),
                  stored(QStringLiteral("NSFCharge, IncreaseRound, LMRIncreaseType"), 2))
            << c.name;
        // Without this reset the next case would load what this one saved. The 104 and 105 from
        // company 7, for example, would stay in prop_custom28 and ap_id, which the loop never
        // sets, where the next case expects 0.
        db().exec(
            QStringLiteral("UPDATE buildings SET OwnerName = 'Own', NameOfSigner = '', Signature = NULL, "
                           "NSFCharge = 0, IncreaseRound = 0, LMRIncreaseType = 0, prop_custom28 = 0, ap_id = 0"));
    }

    // Units on the building's address follow every save; the others keep theirs.
    EXPECT_EQ(QStringLiteral("2 Main|Halifax"), stored(QStringLiteral("address, city"), 20, "apts"));
    EXPECT_EQ(QStringLiteral("mine|mine"), stored(QStringLiteral("address, city"), 21, "apts"));
}

TEST_F(BuildingDefaultsTest, FailedAfterSaveStatementLeavesNothingWritten)
{
    recordProblemReports();
    // On this session's connection, a companies table without the accounts:
    // the copy of the accounts fails.
    session.PerformQuickQuery(QStringLiteral("CREATE TEMPORARY TABLE companies (id int)"));
    BUILDING property = loaded(2);
    property.company.PutID(7);
    property.Address = QStringLiteral("9 New St");
    // The old address, company 0 and the unit's old address show that the save is undone as a
    // whole, and not only the step that failed.
    EXPECT_FALSE(property.WriteData());
    EXPECT_EQ(QStringLiteral("2 Main|0"), stored(QStringLiteral("Address, companyid"), 2));
    EXPECT_EQ(QStringLiteral("old"), stored(QStringLiteral("address"), 20, "apts"));

    BUILDING fresh;
    fresh.SetDB(&session);
    fresh.PutID(-1);
    fresh.PutName(QStringLiteral("Fresh"));
    fresh.company.PutID(7);
    EXPECT_FALSE(fresh.WriteData());
    // The object must count as new again after the failure: an ID kept from the insert would point
    // to a row that does not exist.
    EXPECT_EQ(-1, fresh.ID);
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM buildings WHERE Name = 'Fresh'")));
    // One report for each failed save, the changed property's and the new one's.
    EXPECT_EQ(2, problemReports().size());
    session.PerformQuickQuery(QStringLiteral("DROP TEMPORARY TABLE companies"));
}

TEST_F(BuildingDefaultsTest, StateChangesKeepTheRow)
{
    const struct {
        const char* name;
        int id;
        // Delete stores this value in InDatabase and accepts -2 and -1; 0 and 5 are refused and
        // leave the row alone.
        int state;  // delete_state, or 1 for Reactivate
        int storedBefore;
        bool result;
        int storedAfter;
    } cases[] = {
        {"deactivate", 2, -2, 1, true, -2},
        {"reactivate a deactivated property", 2, 1, -2, true, 1},
        {"delete", 2, -1, 1, true, -1},
        {"reactivate a deleted property: it stays deleted", 2, 1, -1, true, -1},
        {"state 0 is refused", 2, 0, -2, false, -2},
        {"state 5 is refused", 2, 5, 1, false, 1},
        {"no row", 0, -1, 1, false, 1},
    };
    for (const auto& c : cases) {
        db().exec(QStringLiteral("UPDATE buildings SET InDatabase = %1 WHERE ID = 2").arg(c.storedBefore));
        BUILDING property;
        property.SetDB(&session);
        property.PutID(c.id);
        property.delete_state = c.state;
        // Reactivating a deleted property returns true although the row stays at -1, so the result
        // alone does not tell whether the state changed.
        EXPECT_EQ(c.result, c.state == 1 ? property.Reactivate() : property.Delete()) << c.name;
        EXPECT_EQ(QString::number(c.storedAfter), stored(QStringLiteral("InDatabase"), 2)) << c.name;
    }
    // Both properties are still there, as deleting only marks a row.
    EXPECT_EQ(QStringLiteral("2"), db().value(QStringLiteral("SELECT COUNT(*) FROM buildings")));
}

TEST_F(BuildingDefaultsTest, DefaultsPushedToEveryPropertyThatTakesThem)
{
    // Each property takes one kind of defaults and refuses the other, so a push that ignored the
    // flags would show in either row: property 2 keeps its charge of 0.00, and property 3 keeps
    // its owner and agent.
    db().exec(QStringLiteral("UPDATE buildings SET use_default_manager = 1, use_default_defaults = 0 WHERE ID = 2"));
    db().exec(QStringLiteral("UPDATE buildings SET use_default_manager = 0, use_default_defaults = 1 WHERE ID = 3"));
    ASSERT_TRUE(BUILDING::SetManagerDefaults(&session));
    ASSERT_TRUE(BUILDING::SetAccountingDefaults(&session));
    EXPECT_EQ(QStringLiteral("Manager Co|1|0.00"), stored(QStringLiteral("OwnerName, agent, NSFCharge"), 2));
    EXPECT_EQ(QStringLiteral("Own|0|25.50"), stored(QStringLiteral("OwnerName, agent, NSFCharge"), 3));
    EXPECT_FALSE(BUILDING::SetManagerDefaults(nullptr));
    EXPECT_FALSE(BUILDING::SetAccountingDefaults(nullptr));
}

}  // namespace
