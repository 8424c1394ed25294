// The monthly charge run over a property of many tenancies: its steps read
// rows in proportion to the tenancies they work on, never the run's rows for
// each of them.
#include "modules/Transactions/charge_run/rent_update.h"
#include "modules/Transactions/tests/charge_run_fixture.h"

#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"

#include <gtest/gtest.h>

namespace transactions::test {
namespace {

constexpr int kTenancies = 400;

class ChargeRunScaleTest : public ChargeRunTest {
protected:
    // kTenancies more tenancies in Birch Hall, each in a unit of its own with
    // its primary occupant, a rent, Water posted apart and the sales tax.
    void SetUp() override
    {
        ChargeRunTest::SetUp();
        sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID, bedroom) SELECT 1000 + seq, "
                           "CONCAT('L', seq), 3, 1000 + seq, 1 FROM seq_1_to_%1")
                .arg(kTenancies));
        sql(QStringLiteral("INSERT INTO tenantinfo (ID, AptID, RentCharge, Roommates, direct_withdrawal_date) SELECT "
                           "1000 + seq, 1000 + seq, 500, 0, 1 FROM seq_1_to_%1")
                .arg(kTenancies));
        sql(QStringLiteral("INSERT INTO people (ID, TenantID, LastName, FirstName, Type, Charge) SELECT 10000 + seq, "
                           "1000 + seq, CONCAT('Tenant', seq), 'Pat', 'Primary', 0 FROM seq_1_to_%1")
                .arg(kTenancies));
        sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount, name, debit_id, credit_id, "
                           "prov_tax, tax_amount) SELECT 1000 + seq, c.id, c.amount, c.name, c.debit, c.credit, c.tax, "
                           "c.rate FROM seq_1_to_%1 JOIN (SELECT 21 id, 30 amount, 'Water' name, 3 debit, 2 credit, 0 "
                           "tax, 0 rate UNION ALL SELECT 9, 65, 'HST', 3, 20, 1, 13) c")
                .arg(kTenancies));
    }

    // The rows the session's statements have read so far, their routines' and triggers' too.
    qint64 rowsRead()
    {
        CResultSet result = session.MakeResultSet(
            ht::trustedSql("SELECT SUM(VARIABLE_VALUE) FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME "
                           "LIKE 'HANDLER_READ%'"));
        const CRow row = result.GetNextRow();
        return row ? row(0).longVal() : -1;
    }
};

// Each tax's amount adds the other charges of its own tenancy, read by the
// tenancy: a couple of dozen reads a tenancy, where reading every tenancy's
// charges for each tax would take as many reads a tenancy as the run has tenancies.
TEST_F(ChargeRunScaleTest, TheRentUpdateReadsInProportionToItsTenancies)
{
    CHARGERUNPARAM r = run({3});
    ht::TransactionScope scope(session);
    const qint64 before = rowsRead();
    ASSERT_TRUE(UpdateRents(&r));
    EXPECT_LT(rowsRead() - before, 100 * kTenancies);
    ASSERT_TRUE(scope.commit());
    // 13% of the rent and Water.
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT Amount) FROM chargetenant WHERE TenantID > 1000 AND "
                                   "ChargeID = 9")),
              QStringLiteral("68.90"));
}

}  // namespace
}  // namespace transactions::test
