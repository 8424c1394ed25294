// The check the fixtures run after each suite: quiet while the books agree,
// and naming each way they can part.

#include "tests/support/books_check.h"
#include "tests/support/database_test.h"

#include <gtest/gtest.h>

namespace {

using BooksCheckTest = ht::test::DatabaseTest;

HT_BOOKS_UNCHECKED(BooksCheckTest, "it forges each kind of disagreement to see the check name it");

TEST_F(BooksCheckTest, NamesEachDisagreementAndNothingWhileTheBooksAgree)
{
    db().execAll({
        QStringLiteral("SET SESSION sql_mode = ''"),
        QStringLiteral("INSERT INTO tenantinfo (ID, Balance, StartDate) VALUES (9701, 1040.00, '2026-01-01')"),
        // Rent less a payment; a row under a code of plusminus 0 moves nothing.
        QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus) VALUES (9790, 'Memo', 0)"),
        QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Code, Amount) VALUES (9711, 9701, "
                       "'2026-01-01', 4, 1240.00), (9712, 9701, '2026-01-03', 1, -200.00), (9713, 9701, "
                       "'2026-01-04', 9790, 55.00)"),
        QStringLiteral("INSERT INTO expenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`) VALUES (9721, 1, "
                       "9731, 1, 100.00, '2026-01-01'), (9722, 1, 9731, 2, -100.00, '2026-01-01')"),
        QStringLiteral("INSERT INTO extraexpenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`) VALUES "
                       "(9741, 1, 9731, 1, 100.00, '2026-01-01'), (9742, 1, 9731, 2, -100.00, '2026-01-01')"),
        QStringLiteral("INSERT INTO generalledger (ID, ItemNumber, `Date`) VALUES (9751, '1', '2026-01-01')"),
    });
    ASSERT_TRUE(ht::test::holdsBookRows(db()));
    ASSERT_EQ(QStringList(), ht::test::booksFaults(db()));

    const struct {
        const char* name;
        QString fault, mend;  // a statement that breaks the books, one that mends them again
        const char* named;    // the start of the one line the check gives
    } cases[] = {
        {"balance a cent off", QStringLiteral("UPDATE tenantinfo SET Balance = 1040.01 WHERE ID = 9701"),
         QStringLiteral("UPDATE tenantinfo SET Balance = 1040.00 WHERE ID = 9701"),
         "tenancy whose balance is not its ledger's sum"},
        {"NULL balance", QStringLiteral("UPDATE tenantinfo SET Balance = NULL WHERE ID = 9701"),
         QStringLiteral("UPDATE tenantinfo SET Balance = 1040.00 WHERE ID = 9701"),
         "tenancy whose balance is not its ledger's sum"},
        {"ledger row of tenant 0",
         QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Code, Amount) VALUES (9714, 0, "
                        "'2026-01-05', 2, 25.00)"),
         QStringLiteral("DELETE FROM tenanthistory WHERE ID = 9714"), "ledger row of no tenancy"},
        {"accrual document off by a cent", QStringLiteral("UPDATE expenseentry SET Amount = -99.99 WHERE ID = 9722"),
         QStringLiteral("UPDATE expenseentry SET Amount = -100.00 WHERE ID = 9722"),
         "expenseentry document whose lines do not sum to zero"},
        {"cash document off", QStringLiteral("DELETE FROM extraexpenseentry WHERE ID = 9742"),
         QStringLiteral("INSERT INTO extraexpenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`) VALUES "
                        "(9742, 1, 9731, 2, -100.00, '2026-01-01')"),
         "extraexpenseentry document whose lines do not sum to zero"},
        {"ledger zero date", QStringLiteral("UPDATE tenanthistory SET `Date` = '0000-00-00' WHERE ID = 9712"),
         QStringLiteral("UPDATE tenanthistory SET `Date` = '2026-01-03' WHERE ID = 9712"),
         "tenanthistory row with a zero date"},
        {"accounting line zero date", QStringLiteral("UPDATE expenseentry SET `date` = '0000-00-00' WHERE ID = 9721"),
         QStringLiteral("UPDATE expenseentry SET `date` = '2026-01-01' WHERE ID = 9721"),
         "expenseentry row with a zero date"},
        {"journal zero date", QStringLiteral("UPDATE generalledger SET `Date` = '0000-00-00' WHERE ID = 9751"),
         QStringLiteral("UPDATE generalledger SET `Date` = '2026-01-01' WHERE ID = 9751"),
         "generalledger row with a zero date"},
        {"tenancy zero move-out", QStringLiteral("UPDATE tenantinfo SET MoveOut = '0000-00-00' WHERE ID = 9701"),
         QStringLiteral("UPDATE tenantinfo SET MoveOut = NULL WHERE ID = 9701"), "tenantinfo row with a zero date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().execAll({QStringLiteral("SET SESSION sql_mode = ''"), c.fault});
        const QStringList faults = ht::test::booksFaults(db());
        ASSERT_EQ(1, faults.size()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(faults.first().startsWith(QLatin1String(c.named))) << faults.first().toStdString();
        db().exec(c.mend);
        EXPECT_EQ(QStringList(), ht::test::booksFaults(db()));
    }
}

// Where a tenancy's ledger is in the books, its receivable holds what its rows add up to.
TEST_F(BooksCheckTest, ALedgerInTheBooksTiesToItsReceivable)
{
    db().execAll({
        QStringLiteral("SET SESSION sql_mode = ''"),
        QStringLiteral("INSERT INTO buildings (ID, Name, rentrecid, rentincomeid) VALUES (9801, 'Tie', 9811, 9812)"),
        QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (9802, 'T1', 9801)"),
        // Rent: the receivable (slot 1) debited, the income (slot 0) credited.
        QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, debit_type, credit_type) VALUES (9891, 'Tie rent', 1, "
                       "1, 0)"),
        QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance, StartDate) VALUES (9803, 9802, 100.00, "
                       "'2026-01-01')"),
        QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Code, Amount) VALUES (9804, 9803, "
                       "'2026-02-01', 9891, 100.00)"),
        QStringLiteral("INSERT INTO expenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`) VALUES (9821, 10, "
                       "9804, 9811, 100.00, '2026-02-01'), (9822, 10, 9804, 9812, -100.00, '2026-02-01')"),
    });
    ASSERT_EQ(QStringList(), ht::test::booksFaults(db()));

    const struct {
        const char* name;
        QStringList fault, mend;
        const char* named;  // the start of the one line the check gives, or none
    } cases[] = {
        {"a row without lines once the books began",
         {QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Code, Amount) VALUES (9805, 9803, "
                         "'2026-03-01', 9891, 50.00)"),
          QStringLiteral("UPDATE tenantinfo SET Balance = 150.00 WHERE ID = 9803")},
         {QStringLiteral("DELETE FROM tenanthistory WHERE ID = 9805"),
          QStringLiteral("UPDATE tenantinfo SET Balance = 100.00 WHERE ID = 9803")},
         "tenants' account that does not hold what their ledger rows on it add up to"},
        {"lines left behind by a row that is gone",
         {QStringLiteral(
             "INSERT INTO expenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`) VALUES (9823, 10, "
             "9806, 9811, 40.00, '2026-02-01'), (9824, 10, 9806, 9812, -40.00, '2026-02-01')")},
         {QStringLiteral("DELETE FROM expenseentry WHERE ID IN (9823, 9824)")},
         "tenants' account that does not hold what their ledger rows on it add up to"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().execAll(QStringList{QStringLiteral("SET SESSION sql_mode = ''")} + c.fault);
        const QStringList faults = ht::test::booksFaults(db());
        ASSERT_EQ(1, faults.size()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(faults.first().startsWith(QLatin1String(c.named))) << faults.first().toStdString();
        db().execAll(c.mend);
        EXPECT_EQ(QStringList(), ht::test::booksFaults(db()));
    }
}

// A cash-basis company's charge waits outside the books until paid: its
// tenancy's account holds what the booked rows add up to, not the charge.
TEST_F(BooksCheckTest, ACashBasisChargeWaitsOutsideTheBooks)
{
    db().execAll({
        QStringLiteral("SET SESSION sql_mode = ''"),
        QStringLiteral("INSERT INTO companies (ID, Name, cash_accounting) VALUES (9900, 'Cash', 1)"),
        QStringLiteral("INSERT INTO buildings (ID, Name, CompanyID, rentrecid, rentincomeid, bankid) VALUES (9901, "
                       "'Cash', 9900, 9911, 9912, 9913)"),
        QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (9902, 'C1', 9901)"),
        // Rent debits the receivable (slot 1); a payment credits it from the bank (slot 7).
        QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, debit_type, credit_type) VALUES (9991, 'Cash rent', 1, "
                       "1, 0), (9992, 'Cash pay', -1, 7, 1)"),
        QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance, StartDate) VALUES (9903, 9902, 60.00, "
                       "'2026-01-01')"),
        QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Code, Amount) VALUES (9904, 9903, "
                       "'2026-02-01', 9991, 100.00), (9905, 9903, '2026-02-02', 9992, -40.00)"),
        QStringLiteral("INSERT INTO expenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`) VALUES (9921, 10, "
                       "9905, 9913, 40.00, '2026-02-02'), (9922, 10, 9905, 9911, -40.00, '2026-02-02')"),
    });
    EXPECT_EQ(QStringList(), ht::test::booksFaults(db()));

    // On accrual the same unbooked charge breaks the tie.
    db().execAll({QStringLiteral("UPDATE companies SET cash_accounting = 0 WHERE ID = 9900")});
    const QStringList faults = ht::test::booksFaults(db());
    ASSERT_EQ(1, faults.size()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults.first().startsWith(
        QLatin1String("tenants' account that does not hold what their ledger rows on it add up to")))
        << faults.first().toStdString();
}

}  // namespace
