// The start-up step that lets a ledger row name the payment it reverses, once:
// an older database gets the column and its unique key, and keeps its rows.

#include "modules/Onvarda/tests/startup_step_test.h"

#include <stdexcept>

namespace ht::onvarda::test {
namespace {

class NsfLinkStep : public StartupStepTest {
protected:
    NsfLinkStep() : StartupStepTest("#167", "3.00.43") {}
};

TEST_F(NsfLinkStep, AReversalNamesItsPaymentOnceAndTheRowsStay)
{
    db().exec(QStringLiteral("ALTER TABLE tenanthistory DROP KEY IF EXISTS nsf_of"));
    db().exec(QStringLiteral("ALTER TABLE tenanthistory DROP COLUMN IF EXISTS nsf_of"));
    db().exec(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, Code, Amount, Notes) VALUES (1, 4, 1, -500, "
                             "'Rent'), (2, 4, 7, 500, 'NSF Cheque'), (3, 4, 7, 250, 'NSF Cheque')"));
    for (int run = 1; run <= 2; ++run) {
        setVersions(QStringLiteral("3.00.42"));
        start();
        EXPECT_EQ(QStringLiteral("1"), finished()) << "start " << run;
    }
    EXPECT_EQ(QStringLiteral("3"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE nsf_of IS NULL")));
    db().exec(QStringLiteral("UPDATE tenanthistory SET nsf_of = 1 WHERE ID = 2"));
    // A second reversal of the same payment is refused by the database itself.
    EXPECT_THROW(db().exec(QStringLiteral("UPDATE tenanthistory SET nsf_of = 1 WHERE ID = 3")), std::runtime_error);
    EXPECT_EQ((std::vector<QStringList>{{"2", "1"}}),
              db().rows(QStringLiteral("SELECT ID, nsf_of FROM tenanthistory WHERE nsf_of IS NOT NULL")));
    // Rows of no tenancy: the books of the suite are checked after it.
    db().exec(QStringLiteral("DELETE FROM tenanthistory WHERE ID IN (1, 2, 3)"));
}

}  // namespace
}  // namespace ht::onvarda::test
