// The start-up step that lets a session renumber the ledger's codes without
// moving the tenancies' last month's rent credit: a database whose credit
// trigger moved the credit on every change of a transfer row gets the one that
// stands aside while @lmr_renumbering is set, and moves it as before otherwise.

#include "modules/Onvarda/tests/startup_step_test.h"

namespace ht::onvarda::test {
namespace {

class LmrCreditStep : public StartupStepTest {
protected:
    LmrCreditStep() : StartupStepTest("#168", "3.00.44") {}

    void TearDown() override
    {
        db().exec(QStringLiteral("DELETE FROM tenanthistory WHERE TenantID = 7"));
        db().exec(QStringLiteral("DELETE FROM tenantinfo WHERE ID = 7"));
        StartupStepTest::TearDown();
    }

    QString credit() { return db().value(QStringLiteral("SELECT lmrcredit FROM tenantinfo WHERE ID = 7")); }
};

TEST_F(LmrCreditStep, ARenumberingSessionLeavesTheCreditAndEveryOtherChangeMovesIt)
{
    // The trigger as databases that ran the step of 2.06.00 before have it.
    db().execAll({QStringLiteral("DROP TRIGGER IF EXISTS lmr_update"),
                  QStringLiteral("CREATE TRIGGER lmr_update AFTER UPDATE ON tenanthistory FOR EACH ROW BEGIN IF "
                                 "OLD.code IN (10,11) THEN UPDATE tenantinfo SET lmrcredit = lmrcredit - OLD.amount "
                                 "WHERE id = OLD.tenantid; END IF; IF NEW.code IN (10,11) THEN UPDATE tenantinfo SET "
                                 "lmrcredit = lmrcredit + NEW.amount WHERE id = NEW.tenantid; END IF; END")});
    db().exec(QStringLiteral("INSERT INTO tenantinfo (ID, AptID, lmrcredit) VALUES (7, 0, 0)"));
    db().exec(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, Code, Amount, Balance) VALUES (71, 7, 11, 900, "
                             "0), (72, 7, 10, -150, 0), (73, 7, 11, 40, 0)"));
    ASSERT_EQ(QStringLiteral("790.00"), credit());

    setVersions(QStringLiteral("3.00.43"));
    start();
    EXPECT_EQ(QStringLiteral("1"), finished());

    // Renumbered by a session that says so: the credit stays, on that session alone.
    db().execAll({QStringLiteral("SET @lmr_renumbering = 1"),
                  QStringLiteral("UPDATE tenanthistory SET Code = Code + 10 WHERE ID IN (71, 72)"),
                  QStringLiteral("SET @lmr_renumbering = NULL")});
    EXPECT_EQ(QStringLiteral("790.00"), credit());
    // Any other change of a transfer row moves it: one taken out of the transfers, and one changed in amount.
    db().exec(QStringLiteral("UPDATE tenanthistory SET Code = 1 WHERE ID = 73"));
    EXPECT_EQ(QStringLiteral("750.00"), credit());
    db().exec(QStringLiteral("UPDATE tenanthistory SET Code = 11, Amount = 100 WHERE ID = 71"));
    EXPECT_EQ(QStringLiteral("850.00"), credit());
}

}  // namespace
}  // namespace ht::onvarda::test
