// The check the fixtures run after each test: quiet while the books agree,
// naming each rule they break, and quiet on a rule a suite leaves out.

#include "tests/support/books_check.h"
#include "tests/support/database_test.h"

#include <gtest/gtest.h>

namespace {

using ht::test::BooksRule;
using BooksCheckTest = ht::test::DatabaseTest;

// Company 9900 keeps its books on the accrual basis from 2026-01-01; its
// chart holds the property's receivable 9911, rent income 9912, bank 9913,
// other income 9914 and parking income 9915; company 9950's chart holds 9951.
// Tenancy 9903 was charged rent (row 9904) and paid 40.00 of it (9905);
// tenancy 9906 of the same unit owes a fee (9907).
void fillAgreeingBooks(ht::test::AdminConnection& db)
{
    QStringList earlier;  // a test before left its books
    // Rows are cleared by ID range rather than by emptying the tables, so what an earlier run left
    // cannot clash with the fixed IDs below, and rows outside 9900 to 9999 stay as they are. A new
    // row in these books needs an ID in that range, and its table needs a place in this list.
    for (const char* table : {"tenanthistory", "tenantinfo", "expenseentry", "extraexpenseentry", "generalledger",
                              "companies", "chartofaccounts", "buildings", "apts", "codes", "deposits", "chargelist",
                              "tax_types"})
        earlier << QStringLiteral("DELETE FROM %1 WHERE ID BETWEEN 9900 AND 9999").arg(QLatin1String(table));
    // chargetenant is cleared by tenancy: the insert into it further down gives no ID, so a range
    // of IDs could miss its rows.
    db.execAll(earlier << QStringLiteral("DELETE FROM chargetenant WHERE TenantID BETWEEN 9900 AND 9999"));
    // The figures agree at each level, so changing one means changing the others. Tenancy 9903
    // comes to 100.00 - 40.00 = 60.00 and 9906 to 25.00, their stored balances. The lines on
    // receivable 9911 add up to 100.00 - 40.00 + 25.00 = 85.00, the same as both balances
    // together. The two lines of each ledger row cancel out, as do the 10.00 and -10.00 of
    // document 9931. Journal 9951 starts without lines, for the cases to add theirs; account 9951
    // only shares its number. The two options are replaced by name, as the ID range above does not
    // cover them.
    db.execAll({
        QStringLiteral("SET SESSION sql_mode = ''"),
        QStringLiteral("DELETE FROM options WHERE name IN ('IntegratedAccounting', '2.1_upgrade_date')"),
        QStringLiteral("INSERT INTO options (name, value) VALUES ('IntegratedAccounting', '1'), ('2.1_upgrade_date', "
                       "'2026-01-01')"),
        QStringLiteral("INSERT INTO companies (ID, Name, cash_accounting) VALUES (9900, 'Tie', 0), (9950, 'Other', 0)"),
        QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID, Description) VALUES (9911, "
                       "'1200', 'Rent receivable', 9900, ''), (9912, '4000', 'Rent income', 9900, ''), (9913, "
                       "'1000', 'Bank', 9900, ''), (9914, '4100', 'Other income', 9900, ''), (9915, '4200', "
                       "'Parking', 9900, ''), (9951, '1000', 'Bank', 9950, '')"),
        QStringLiteral("INSERT INTO buildings (ID, Name, CompanyID, Province, rentrecid, rentincomeid, bankid, "
                       "otherincomeid, parkingincomeid) VALUES (9901, 'Tie', 9900, 1, 9911, 9912, 9913, 9914, 9915)"),
        QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (9902, 'T1', 9901)"),
        // Rent debits the receivable (slot 1) and credits the income (slot 0); a payment credits the receivable
        // from the bank (slot 7).
        QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, debit_type, credit_type) VALUES (9991, 'Tie rent', 1, "
                       "1, 0), (9992, 'Tie pay', -1, 7, 1), (9995, 'Tie fee', 1, 1, 0)"),
        QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance, StartDate) VALUES (9903, 9902, 60.00, "
                       "'2026-01-01'), (9906, 9902, 25.00, '2026-01-01')"),
        QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Code, Amount) VALUES (9904, 9903, "
                       "'2026-02-01', 9991, 100.00), (9905, 9903, '2026-02-02', 9992, -40.00), (9907, 9906, "
                       "'2026-02-01', 9995, 25.00)"),
        QStringLiteral("INSERT INTO expenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`, CompanyID) VALUES "
                       "(9921, 10, 9904, 9911, 100.00, '2026-02-01', 9900), (9922, 10, 9904, 9912, -100.00, "
                       "'2026-02-01', 9900), (9923, 10, 9905, 9913, 40.00, '2026-02-02', 9900), (9924, 10, 9905, "
                       "9911, -40.00, '2026-02-02', 9900), (9925, 10, 9907, 9911, 25.00, '2026-02-01', 9900), (9926, "
                       "10, 9907, 9912, -25.00, '2026-02-01', 9900)"),
        QStringLiteral("INSERT INTO extraexpenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`, CompanyID) "
                       "VALUES (9941, 1, 9931, 9913, 10.00, '2026-01-01', 9900), (9942, 1, 9931, 9914, -10.00, "
                       "'2026-01-01', 9900)"),
        QStringLiteral("INSERT INTO generalledger (ID, ItemNumber, `Date`) VALUES (9951, '1', '2026-01-01')"),
    });
}

// Each rule, broken alone: the check names it in one line, says nothing of
// it with the rule left out, and is quiet again once the books are mended.
TEST_F(BooksCheckTest, NamesEachRuleBrokenAloneAndNothingWhileTheBooksAgree)
{
    fillAgreeingBooks(db());
    // A quiet check proves nothing if there is nothing to look at, so the books must first count
    // as holding rows. Both lines assert, because the cases below count faults and need to start
    // from none.
    ASSERT_TRUE(ht::test::holdsBookRows(db()));
    ASSERT_EQ(QStringList(), ht::test::booksFaults(db()));

    // Each case has to break one rule and leave the others whole, so some faults change more than
    // the line at issue. The case with account 9952 also moves code 9991's credit from slot 0 to
    // slot 2, the building's other income: the line then sits where the code leads, and only the
    // account missing from the chart is left to name. In the case written for company 9950, the
    // line's own company does have account 9951; the rule still speaks, because the ledger row
    // belongs to a property of company 9900.
    const struct {
        const char* name;
        BooksRule rule;
        // The mend undoes the fault completely, since the next case starts from the same books.
        // The lines added for AccountsHold come in pairs that cancel out, so the documents still
        // sum to zero while the receivable goes from 85.00 to 125.00 with the 40.00 left behind,
        // or to 100.00 with the 15.00 journal. The payment split into 30.00 and 10.00 still makes
        // up the 40.00 paid; it is the second account that breaks BothSides.
        QStringList fault, mend;  // statements that break the books, and that mend them again
    } cases[] = {
        {"balance a cent off",
         BooksRule::Balances,
         {QStringLiteral("UPDATE tenantinfo SET Balance = 60.01 WHERE ID = 9903")},
         {QStringLiteral("UPDATE tenantinfo SET Balance = 60.00 WHERE ID = 9903")}},
        {"NULL balance",
         BooksRule::Balances,
         {QStringLiteral("UPDATE tenantinfo SET Balance = NULL WHERE ID = 9903")},
         {QStringLiteral("UPDATE tenantinfo SET Balance = 60.00 WHERE ID = 9903")}},
        {"ledger row of tenant 0",
         BooksRule::LedgerTenancies,
         {QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus) VALUES (9990, 'Memo', 0)"),
          QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Code, Amount) VALUES (9914, 0, "
                         "'2026-01-05', 9990, 25.00)")},
         {QStringLiteral("DELETE FROM tenanthistory WHERE ID = 9914"), QStringLiteral("DELETE FROM codes WHERE ID = "
                                                                                      "9990")}},
        {"accrual document off by a cent",
         BooksRule::DocumentSums,
         {QStringLiteral("INSERT INTO expenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`, CompanyID) "
                         "VALUES (9928, 4, 9951, 9914, 0.01, '2026-01-01', 9900)")},
         {QStringLiteral("DELETE FROM expenseentry WHERE ID = 9928")}},
        {"cash document off",
         BooksRule::DocumentSums,
         {QStringLiteral("UPDATE extraexpenseentry SET Amount = -9.99 WHERE ID = 9942")},
         {QStringLiteral("UPDATE extraexpenseentry SET Amount = -10.00 WHERE ID = 9942")}},
        {"ledger zero date",
         BooksRule::ZeroDates,
         {QStringLiteral("UPDATE tenanthistory SET `Date` = '0000-00-00' WHERE ID = 9904")},
         {QStringLiteral("UPDATE tenanthistory SET `Date` = '2026-02-01' WHERE ID = 9904")}},
        {"accounting line zero date",
         BooksRule::ZeroDates,
         {QStringLiteral("UPDATE expenseentry SET `date` = '0000-00-00' WHERE ID = 9921")},
         {QStringLiteral("UPDATE expenseentry SET `date` = '2026-02-01' WHERE ID = 9921")}},
        {"journal zero date",
         BooksRule::ZeroDates,
         {QStringLiteral("UPDATE generalledger SET `Date` = '0000-00-00' WHERE ID = 9951")},
         {QStringLiteral("UPDATE generalledger SET `Date` = '2026-01-01' WHERE ID = 9951")}},
        {"tenancy zero move-out",
         BooksRule::ZeroDates,
         {QStringLiteral("UPDATE tenantinfo SET MoveOut = '0000-00-00' WHERE ID = 9903")},
         {QStringLiteral("UPDATE tenantinfo SET MoveOut = NULL WHERE ID = 9903")}},
        {"a document's line on account 0",
         BooksRule::RealAccounts,
         {QStringLiteral("UPDATE extraexpenseentry SET ChartID = 0 WHERE ID = 9942")},
         {QStringLiteral("UPDATE extraexpenseentry SET ChartID = 9914 WHERE ID = 9942")}},
        {"a document's line on account -1",
         BooksRule::RealAccounts,
         {QStringLiteral("UPDATE extraexpenseentry SET ChartID = -1 WHERE ID = 9942")},
         {QStringLiteral("UPDATE extraexpenseentry SET ChartID = 9914 WHERE ID = 9942")}},
        {"a document's line on another company's account",
         BooksRule::RealAccounts,
         {QStringLiteral("UPDATE extraexpenseentry SET ChartID = 9951 WHERE ID = 9941")},
         {QStringLiteral("UPDATE extraexpenseentry SET ChartID = 9913 WHERE ID = 9941")}},
        {"a ledger row's line on an account its company's chart lacks",
         BooksRule::RealAccounts,
         {QStringLiteral("UPDATE buildings SET otherincomeid = 9952 WHERE ID = 9901"),
          QStringLiteral("UPDATE codes SET credit_type = 2 WHERE ID = 9991"),
          QStringLiteral("UPDATE expenseentry SET ChartID = 9952 WHERE ID = 9922")},
         {QStringLiteral("UPDATE expenseentry SET ChartID = 9912 WHERE ID = 9922"),
          QStringLiteral("UPDATE codes SET credit_type = 0 WHERE ID = 9991"),
          QStringLiteral("UPDATE buildings SET otherincomeid = 9914 WHERE ID = 9901")}},
        {"a ledger row's line on another company's account, written for that company",
         BooksRule::RealAccounts,
         {QStringLiteral("UPDATE buildings SET otherincomeid = 9951 WHERE ID = 9901"),
          QStringLiteral("UPDATE codes SET credit_type = 2 WHERE ID = 9991"),
          QStringLiteral("UPDATE expenseentry SET ChartID = 9951, CompanyID = 9950 WHERE ID = 9922")},
         {QStringLiteral("UPDATE expenseentry SET ChartID = 9912, CompanyID = 9900 WHERE ID = 9922"),
          QStringLiteral("UPDATE codes SET credit_type = 0 WHERE ID = 9991"),
          QStringLiteral("UPDATE buildings SET otherincomeid = 9914 WHERE ID = 9901")}},
        {"a charge's other side on an account no road names",
         BooksRule::BothSides,
         {QStringLiteral("UPDATE expenseentry SET ChartID = 9914 WHERE ID = 9922")},
         {QStringLiteral("UPDATE expenseentry SET ChartID = 9912 WHERE ID = 9922")}},
        {"a payment's other side split over two accounts",
         BooksRule::BothSides,
         {QStringLiteral("UPDATE expenseentry SET Amount = 30.00 WHERE ID = 9923"),
          QStringLiteral("INSERT INTO expenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`, CompanyID) "
                         "VALUES (9927, 10, 9905, 9914, 10.00, '2026-02-02', 9900)")},
         {QStringLiteral("DELETE FROM expenseentry WHERE ID = 9927"),
          QStringLiteral("UPDATE expenseentry SET Amount = 40.00 WHERE ID = 9923")}},
        {"a charge's tenant side on another account, the receivable moved by a journal instead",
         BooksRule::BothSides,
         {QStringLiteral("UPDATE expenseentry SET ChartID = 9914 WHERE ID = 9921"),
          QStringLiteral("INSERT INTO expenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`, CompanyID) "
                         "VALUES (9928, 4, 9951, 9911, 100.00, '2026-02-01', 9900), (9929, 4, 9951, 9914, -100.00, "
                         "'2026-02-01', 9900)")},
         {QStringLiteral("DELETE FROM expenseentry WHERE ID IN (9928, 9929)"),
          QStringLiteral("UPDATE expenseentry SET ChartID = 9911 WHERE ID = 9921")}},
        {"a charge without lines once the books began",
         BooksRule::RowsCarryLines,
         {QStringLiteral("UPDATE expenseentry SET RecordID = 9908 WHERE RecordID = 9907")},
         {QStringLiteral("UPDATE expenseentry SET RecordID = 9907 WHERE RecordID = 9908")}},
        {"lines left behind by a row that is gone",
         BooksRule::AccountsHold,
         {QStringLiteral("INSERT INTO expenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`, CompanyID) "
                         "VALUES (9928, 10, 9909, 9911, 40.00, '2026-02-01', 9900), (9929, 10, 9909, 9912, -40.00, "
                         "'2026-02-01', 9900)")},
         {QStringLiteral("DELETE FROM expenseentry WHERE ID IN (9928, 9929)")}},
        {"a journal that moves the receivable without a tenant's row",
         BooksRule::AccountsHold,
         {QStringLiteral("INSERT INTO expenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`, CompanyID) "
                         "VALUES (9928, 4, 9951, 9911, 15.00, '2026-02-01', 9900), (9929, 4, 9951, 9914, -15.00, "
                         "'2026-02-01', 9900)")},
         {QStringLiteral("DELETE FROM expenseentry WHERE ID IN (9928, 9929)")}},
    };
    for (const auto& c : cases) {
        // One loop body serves all the cases, so a failure message needs the case's name to tell
        // which one it came from.
        SCOPED_TRACE(c.name);
        db().execAll(QStringList{QStringLiteral("SET SESSION sql_mode = ''")} + c.fault);
        const QStringList faults = ht::test::booksFaults(db());
        // A second line would mean that the case broke another rule too, or that one rule is
        // reported twice. The assertion also protects first() below, which must not be called on
        // an empty list.
        ASSERT_EQ(1, faults.size()) << faults.join(QLatin1Char('\n')).toStdString();
        // Only the start of the line is compared, so what follows the rule's text is free to
        // change.
        EXPECT_TRUE(faults.first().startsWith(ht::test::ruleText(c.rule))) << faults.first().toStdString();
        // The books are still broken here: the silence comes from the rule being left out, not
        // from the mend.
        EXPECT_EQ(QStringList(), ht::test::booksFaults(db(), {c.rule}));
        db().execAll(c.mend);
        // Asserted, because a fault left over here would be counted again in the cases that
        // follow.
        ASSERT_EQ(QStringList(), ht::test::booksFaults(db()));
    }
}

// Without integrated accounting on, and before its first day, a row needs no
// lines; from that day on, a tenancy with no lines at all is no exception.
TEST_F(BooksCheckTest, RowsCarryLinesFromIntegratedAccountingsFirstDay)
{
    fillAgreeingBooks(db());
    // These are both lines of the 25.00 fee dated 2026-02-01, and the only ones tenancy 9906 has.
    // Receivable 9911 now holds 60.00 while the two tenancies owe 85.00, so this rule need not be
    // the only one broken.
    db().execAll({QStringLiteral("DELETE FROM expenseentry WHERE RecordID = 9907")});
    const QString missing = ht::test::ruleText(BooksRule::RowsCarryLines);
    const struct {
        const char* name;
        QString integrated, firstDay;
        // Rows 9904 and 9905 keep their lines, so only the fee can be at fault. A first day of
        // 2026-02-01 includes the fee's own date, while with 2026-02-02 the fee falls before it. A
        // first day that cannot be read asks for no lines, just as the option set to 0 does.
        int faults;  // of the rule
    } cases[] = {
        {"on, the row on its first day", QStringLiteral("1"), QStringLiteral("2026-02-01"), 1},
        {"on, the row before its first day", QStringLiteral("1"), QStringLiteral("2026-02-02"), 0},
        {"off", QStringLiteral("0"), QStringLiteral("2026-01-01"), 0},
        {"on without a readable first day", QStringLiteral("1"), QStringLiteral("someday"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These updates rely on the two option rows that fillAgreeingBooks inserted; with a row
        // missing, the update would change nothing and raise no error.
        db().execAll({QStringLiteral("UPDATE options SET value = '%1' WHERE name = 'IntegratedAccounting'")
                          .arg(c.integrated),
                      QStringLiteral("UPDATE options SET value = '%1' WHERE name = '2.1_upgrade_date'").arg(c.firstDay)});
        const QStringList faults = ht::test::booksFaults(db());
        // Counts the lines of this rule alone, where the other tests want exactly one fault in
        // all, because the deleted lines also leave the receivable short.
        EXPECT_EQ(c.faults, faults.filter(missing).size()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// The other sides the roads name besides the code's: the bank account of the
// deposit a payment is in, the charge type's, the tenancy's own charge's, a
// tax's, and the monthly rent's parking income. Each agrees; the same line
// on another account of the chart does not.
TEST_F(BooksCheckTest, KnowsTheOtherSideEachRoadNames)
{
    fillAgreeingBooks(db());
    // Accounts are reached through slots of the building: slot 8 is prop_custom1, here 9917, and
    // slot 9 is prop_custom2, here 9918. Codes 9993 and 9994 by themselves credit slot 2, other
    // income 9914. Their ledger_id leads on to charges 9971 and 9972, and from there to slot 8 of
    // the tax type and slot 9 of the tenancy's own charge, so a check that stopped at the code
    // would expect the wrong account. Codes 3 and 4 lie outside the cleared ID range, so REPLACE
    // overwrites a row that is already there.
    db().execAll({
        QStringLiteral("SET SESSION sql_mode = ''"),
        QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID, Description) VALUES (9916, "
                       "'1050', 'Undeposited', 9900, ''), (9917, '2300', 'Tax collected', 9900, ''), (9918, '4300', "
                       "'Key fees', 9900, ''), (9919, '5000', 'Repairs', 9900, ''), (9920, '5900', 'LMR credit', 9900, '')"),
        QStringLiteral("UPDATE buildings SET prop_custom1 = 9917, prop_custom2 = 9918, lmrcreditid = 9920 WHERE ID = "
                       "9901"),
        QStringLiteral("INSERT INTO deposits (ID, depositid, CompanyID, `date`) VALUES (9961, 9916, 9900, "
                       "'2026-02-02')"),
        QStringLiteral("INSERT INTO chargelist (ID, Name, prov_tax, debit_id, credit_id) VALUES (9971, 'Tie tax', 1, 1, "
                       "2), (9972, 'Tie keys', 0, 1, 9)"),
        QStringLiteral("INSERT INTO tax_types (id, name, province, percent, default_type, chartid) VALUES (9981, "
                       "'Tie tax', 1, 13, 1, 8)"),
        QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount, name, debit_id, credit_id) VALUES "
                       "(9906, 9972, 5.00, 'Spare key', 1, 9)"),
        QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, debit_type, credit_type, ledger_id) VALUES (9993, "
                       "'Tie tax', 1, 1, 2, 9971), (9994, 'Tie keys', 1, 1, 2, 9972)"),
        QStringLiteral("REPLACE INTO codes (ID, Name, PlusMinus, debit_type, credit_type) VALUES (4, 'Rent', 1, 1, "
                       "0), (3, 'Credit', -1, 0, 1)"),
    });
    const struct {
        const char* name;
        int code;
        double amount;
        // Differs in each case from the account the code's own slots give, so the code alone
        // cannot explain a match. The payment's code 9992 names bank 9913, for example, but
        // deposit 9961 is kept on 9916; rent code 4 names 9912, but the parking belongs on 9915.
        int other;      // the other side the road names
        int deposit;    // the deposit the row is in, or 0
    } cases[] = {
        {"a payment in a deposit", 9992, -30.00, 9916, 9961},
        {"a tax charge on its tax's account", 9993, 13.00, 9917, 0},
        {"a tenancy's own charge on its credit slot", 9994, 5.00, 9918, 0},
        {"parking of the monthly rent", 4, 20.00, 9915, 0},
        {"the LMR interest credit on the LMR credit expense", 3, -9.99, 9920, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same two-decimal text goes into the ledger row, the balance and the lines, so they
        // agree to the cent. For the payment the balance becomes 25.00 + -30.00 = -5.00.
        const QString amount = QString::number(c.amount, 'f', 2);
        // The row, the balance and the two lines go in before the check runs, since leaving one
        // out would break a rule of its own. The other side takes the negated amount, -%1. For the
        // payment that reads --30.00, which MySQL takes as 30.00: two dashes start a comment only
        // when white space or a control character follows them.
        db().execAll({
            QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Code, Amount, DepositID) VALUES (9910, "
                           "9906, '2026-02-03', %1, %2, %3)")
                .arg(c.code)
                .arg(amount)
                .arg(c.deposit),
            QStringLiteral("UPDATE tenantinfo SET Balance = 25.00 + %1 WHERE ID = 9906").arg(amount),
            QStringLiteral("INSERT INTO expenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`, CompanyID) "
                           "VALUES (9930, 10, 9910, 9911, %1, '2026-02-03', 9900), (9931, 10, 9910, %2, -%1, "
                           "'2026-02-03', 9900)")
                .arg(amount)
                .arg(c.other),
        });
        EXPECT_EQ(QStringList(), ht::test::booksFaults(db()));
        // Account 9919 is on the company's chart and the amount stays the same, so the document
        // still sums to zero and the receivable is untouched. Only the choice of the other side is
        // wrong now.
        db().exec(QStringLiteral("UPDATE expenseentry SET ChartID = 9919 WHERE ID = 9931"));
        const QStringList faults = ht::test::booksFaults(db());
        ASSERT_EQ(1, faults.size()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(faults.first().startsWith(ht::test::ruleText(BooksRule::BothSides)))
            << faults.first().toStdString();
        // The next case uses the IDs 9910, 9930 and 9931 again and adds its amount to a balance of
        // 25.00, so the rows must go and the balance must return.
        db().execAll({QStringLiteral("DELETE FROM expenseentry WHERE ID IN (9930, 9931)"),
                      QStringLiteral("DELETE FROM tenanthistory WHERE ID = 9910"),
                      QStringLiteral("UPDATE tenantinfo SET Balance = 25.00 WHERE ID = 9906")});
    }
}

// A cash-basis company's charge waits outside the books until paid: its
// tenancy's account holds what the booked rows add up to, not the charge.
TEST_F(BooksCheckTest, ACashBasisChargeWaitsOutsideTheBooks)
{
    fillAgreeingBooks(db());
    // Moves the four lines of charges 9904 and 9907 out of expenseentry, keeping their IDs and
    // amounts. Record type 99 only marks them for the move: the copy and the delete both pick
    // lines by it, and the copy writes them as type 10 again. The lines of payment 9905 stay
    // booked, so receivable 9911 is left with -40.00.
    db().execAll({QStringLiteral("UPDATE companies SET cash_accounting = 1 WHERE ID = 9900"),
                  QStringLiteral("UPDATE expenseentry SET RecordType = 99 WHERE RecordID IN (9904, 9907)"),
                  QStringLiteral("INSERT INTO extraexpenseentry (ID, RecordType, RecordID, ChartID, Amount, `date`, "
                                 "CompanyID) SELECT ID, 10, RecordID, ChartID, Amount, `date`, CompanyID FROM "
                                 "expenseentry WHERE RecordType = 99"),
                  QStringLiteral("DELETE FROM expenseentry WHERE RecordType = 99")});
    // The tenancies' balances are still 60.00 and 25.00, because an unpaid charge is owed even
    // while it is not booked. Quiet here means that the check compares the receivable with the
    // booked rows and not with those balances.
    EXPECT_EQ(QStringList(), ht::test::booksFaults(db()));

    // On accrual the same unbooked charges break the tie.
    db().exec(QStringLiteral("UPDATE companies SET cash_accounting = 0 WHERE ID = 9900"));
    // The ledger now asks for 85.00 on the receivable, against the -40.00 it holds. The charges
    // are not named as rows without lines, though their lines are in extraexpenseentry only.
    const QStringList faults = ht::test::booksFaults(db());
    ASSERT_EQ(1, faults.size()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults.first().startsWith(ht::test::ruleText(BooksRule::AccountsHold))) << faults.first().toStdString();
    // Returns to the basis on which these books agree, so the test ends in the state that was
    // quiet above.
    db().exec(QStringLiteral("UPDATE companies SET cash_accounting = 1 WHERE ID = 9900"));
}

// A suite leaves out the rules it names, each with its reason, and only those.
TEST_F(BooksCheckTest, ASuiteLeavesOutOnlyTheRulesItNames)
{
    // The suite name is used by this test alone, so the exception registered here does not loosen
    // the check for the suite the test itself belongs to.
    ht::test::leaveRuleOut("BooksCheckNamedSuite", BooksRule::BothSides, "its rows are booked by hand");
    EXPECT_EQ(std::set<BooksRule>{BooksRule::BothSides}, ht::test::rulesLeftOut(QStringLiteral("BooksCheckNamedSuite")));
    // A suite that has named no rule gets an empty set, which leaves the whole check in force for
    // it.
    EXPECT_EQ(std::set<BooksRule>{}, ht::test::rulesLeftOut(QStringLiteral("BooksCheckTest")));
}

}  // namespace
