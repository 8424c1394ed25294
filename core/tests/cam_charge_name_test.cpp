/*
 * Checks CAM charge records in three ways: how they are listed, whether their columns survive a
 * round trip, and when a delete is refused. The list test uses CAMCHARGE with its own
 * restrictions, while the other two use a subclass that finds its row by ID. All of them start
 * from the three charges that SetUp inserts.
 */
#include "core/people/cam_charge_name.h"
#include "core/tests/people_lists.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// Its own row by ID, whatever the restrictions.
class CAMCHARGE_BY_ID : public CAMCHARGE {
    HT_RECORD(CAMCHARGE_BY_ID, "cam_charges")
protected:
    // Replaces the condition built from the restrictions, so the delete test can pick its row with
    // PutID alone.
    ht::SqlFragment GetRestrictionsString() override { return whereId(); }
};

HT_IMPLEMENT_RECORD(CAMCHARGE_BY_ID, CAMCHARGE)

class CamChargeNameTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().exec(QStringLiteral("DELETE FROM cam_charges"));
        // The names are not in alphabetical order by ID, so a list that came back in ID order
        // would fail the test.
        db().exec(QStringLiteral("INSERT INTO cam_charges (id, name) VALUES (12, 'Snow'), (13, 'Cleaning'), "
                                 "(14, 'Taxes')"));
    }
};

TEST_F(CamChargeNameTest, ListsEveryChargeOrTheOneOfItsIdByName)
{
    const struct {
        const char* name;
        std::map<QString, QString> restrictions;
        // Names are expected in sorted order. The id "x' OR 1" has to match nothing: if its text
        // reached the SQL as a condition, all three charges would be listed.
        QStringList expected;
    } cases[] = {
        {"every charge", {}, {QStringLiteral("Cleaning"), QStringLiteral("Snow"), QStringLiteral("Taxes")}},
        {"id 12", {{QStringLiteral("id"), QStringLiteral("12")}}, {QStringLiteral("Snow")}},
        {"an id that is no number", {{QStringLiteral("id"), QStringLiteral("x' OR 1")}}, {}},
    };
    for (const auto& c : cases) {
        CAMCHARGE prototype;
        prototype.restrictions = c.restrictions;
        EXPECT_EQ(c.expected, ht::test::listedNames(session, prototype)) << c.name;
    }
}

TEST_F(CamChargeNameTest, WritesItsColumns)
{
    CAMCHARGE_BY_ID prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

// A charge that something names stays: whatever named it would name nothing
// afterwards, and the CAM reconciliation would lose it.
TEST_F(CamChargeNameTest, IsNotDeletedWhileAnAccountALedgerLineOrATenantsCamRowNamesIt)
{
    const struct {
        const char* name;
        const char* naming;  // names charge 12
    } cases[] = {
        {"nothing", nullptr},
        {"an account", "INSERT INTO chartofaccounts (Name, cam) VALUES ('Snow removal', 12)"},
        {"a ledger line", "INSERT INTO expenseentry (ChartID, Amount, cam) VALUES (1, 0, 12)"},
        {"a recurring template's line", "INSERT INTO extraexpenseentry (ChartID, Amount, cam) VALUES (1, 0, 12)"},
        {"a tenant's CAM row", "INSERT INTO cam_information (recordid, tenantid) VALUES (12, 7)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows from the previous case would still name charge 12 and hide which table blocks the
        // delete.
        for (const char* table : {"chartofaccounts", "expenseentry", "extraexpenseentry", "cam_information"})
            db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // The first case really deletes the charge, so it has to be put back for the next one.
        // IGNORE skips the insert where the row is still there.
        db().exec(QStringLiteral("INSERT IGNORE INTO cam_charges (id, name) VALUES (12, 'Snow')"));
        // Another charge's use does not hold this one.
        db().exec(QStringLiteral("INSERT INTO cam_information (recordid, tenantid) VALUES (13, 7)"));
        // The case without a statement is the one in which the delete must succeed.
        if (c.naming)
            db().exec(QString::fromLatin1(c.naming));
        CAMCHARGE_BY_ID charge;
        charge.SetDB(&session);
        charge.PutID(12);
        const bool deleted = c.naming == nullptr;
        EXPECT_EQ(deleted, charge.Delete());
        // The row is counted as well, so that the returned value and the table have to agree.
        EXPECT_EQ(deleted ? 0 : 1,
                  db().value(QStringLiteral("SELECT COUNT(*) FROM cam_charges WHERE id = 12")).toInt());
    }
}

}  // namespace
