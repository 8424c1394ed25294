/*
 * Puts a small set of books on the test database before each test and checks the books again
 * afterwards. SetUp empties the tables concerned and writes the company, accounts, buildings,
 * vendors and bank details under fixed IDs. A test then calls addInvoice and, for an invoice paid
 * in part or in full, payOnPage with that invoice's ID; both write pairs of lines that sum to
 * zero. TearDown runs the books check over whatever the test left, so rows a test writes by hand
 * have to pass it too.
 */
#pragma once
// The payables the outstanding invoices suites work on: company 3 "Maple
// Holdings" (bank 1000 (10) the company's bank, payables 2000 (20), repairs
// 5100 (31), paint 5200 (32), a payables account 2100 (21) chosen in error)
// and its vendors Acme (41, by cheque) and Birch Supply (42, paid directly,
// with bank details; the company's bank account has its own). Each test adds
// the invoices it needs: a repairs line and its payables line.

#include "modules/accounting/tests/accounting_screen_test.h"
#include "tests/support/books_check.h"

#include <QDate>
#include <QStringList>

namespace accounting::test {

class UnpaidInvoicesTest : public AccountingScreenTest {
protected:
    // These IDs stand again as literals in the SQL of SetUp, addInvoice and payOnPage, so a change
    // here has to be made there as well.
    static constexpr int kCompany = 3;
    static constexpr int kBank = 10;
    static constexpr int kPayables = 20;
    // Has AccountType 1 like the payables account, where the bank has 3.
    static constexpr int kNotABank = 21;
    static constexpr int kRepairs = 31;
    static constexpr int kAcme = 41;
    static constexpr int kBirch = 42;

    void SetUp() override
    {
        AccountingScreenTest::SetUp();
        // Emptied first so that the fixed IDs below cannot clash with rows already there, and so
        // that snapshot() counts only what the test wrote.
        emptyTables({"companies", "chartofaccounts", "vendors", "invoices", "payments", "expenseentry",
                     "extraexpenseentry", "payment_invoice", "batches", "direct_banking", "bank_information",
                     "buildings", "apts"});
        sql("INSERT INTO companies (ID, Name, BankID, cash_accounting) VALUES (3, 'Maple Holdings', 10, 0)");
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) VALUES (10, "
            "'1000', 'Bank', 3, 1, 3), (20, '2000', 'Payables', 1, 1, 3), (21, '2100', 'Other Payables', 1, 1, 3), "
            "(31, '5100', 'Repairs', 7, 1, 3), (32, '5200', 'Paint', 7, 1, 3)");
        sql("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (71, 'Elm Court', 3, 1), (72, 'Oak "
            "Place', 3, 1)");
        sql("INSERT INTO vendors (ID, VendorID, Name, AccountNumber, Address, Address2, City, Province, Postal, "
            "CompanyID, IsActive, direct_payment) VALUES (41, 'ACME', 'Acme', 'AC-100', '1 Main St', '', "
            "'Kingston', 0, 'K7L 1A1', 3, 1, 0), (42, 'BIRCH', 'Birch Supply', 'BIRCH-ACCOUNT-0042', '9 Elm St', "
            "'Unit 4', 'Ottawa', 0, 'K1A 0A1', 3, 1, 1)");
        // account_id holds a vendor's ID in the first row and a chart account's in the second;
        // person_type tells them apart, 2 for vendor 42 and 0 for bank account 10.
        sql("INSERT INTO bank_information (account_id, person_type, companyid, name, institution, branch, "
            "account) VALUES (42, 2, 0, 'Birch Supply Ltd', '001', '00011', '1234567'), (10, 0, 3, 'Maple "
            "Holdings', '002', '00022', '7654321')");
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
        session.options[QStringLiteral("end_of_month")] = QString();
    }

    void TearDown() override
    {
        // An EXPECT, because an ASSERT would return here and skip the base class's TearDown.
        EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db()));
        AccountingScreenTest::TearDown();
    }

public:
    // The strings are borrowed pointers; they have to stay alive until addInvoice has built its
    // statements.
    struct Invoice {
        int id;
        int vendor;
        const char* reference;
        const char* due;
        double amount;
        const char* discountDate = nullptr;  // none
        double discount = 0.0;
        int property = 71;
    };

protected:
    // The invoice with its repairs line and its payables line, posted.
    void addInvoice(const Invoice& i)
    {
        // SetUp writes no vendor row for an ID other than 41 and 42, but such an invoice still
        // gets a name.
        const QString vendorName = i.vendor == kAcme ? QStringLiteral("Acme")
            : i.vendor == kBirch                     ? QStringLiteral("Birch Supply")
                                                     : QStringLiteral("Gone Ltd");
        sql(QStringLiteral("INSERT INTO invoices (ID, ItemNumber, VendorID, Name, CompanyID, APChartID, BuildingID, "
                           "UnitID, `date`, due_date, discount_date, discount_amount, paid, period) VALUES (%1, '%2', "
                           "%3, '%4', 3, 20, %5, 0, '2014-03-01', '%6', %7, %8, 0, '2014-03-01')")
                .arg(i.id)
                .arg(QLatin1String(i.reference))
                .arg(i.vendor)
                .arg(vendorName)
                .arg(i.property)
                .arg(QLatin1String(i.due))
                .arg(QStringLiteral("'%1'").arg(QLatin1String(i.discountDate ? i.discountDate : "")))
                .arg(i.discount, 0, 'f', 2));
        // Invoice 601 of 100.00 gets 100.00 on repairs (RecordID2 0) and -100.00 on payables
        // (RecordID2 -1).
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, "
                           "buildingid, companyid, `date`, period) VALUES (3, %1, 0, 31, %2, 'Repairs', %3, 3, "
                           "'2014-03-01', '2014-03-01'), (3, %1, -1, 20, %4, '', %3, 3, '2014-03-01', '2014-03-01')")
                .arg(i.id)
                .arg(i.amount, 0, 'f', 2)
                .arg(i.property)
                .arg(-i.amount, 0, 'f', 2));
    }

    // A payment of `amount` on the invoice written as the payment page writes
    // it: its bank line and its payables line (no discount).
    int payOnPage(int invoice, double amount, bool voided = false)
    {
        // The payment is in Acme's name whichever invoice it pays. Numbers start at 901 in each
        // test, since GoogleTest builds a new fixture object for each.
        sql(QStringLiteral("INSERT INTO payments (VendorID, Name, Memo, Address, ItemNumber, `date`, period, ChartID, "
                           "CompanyID, voided) VALUES (41, 'Acme', '', '', '%1', '2014-03-05', '2014-03-01', 10, 3, "
                           "%2)")
                .arg(900 + ++m_cheques)
                .arg(voided ? 1 : 0));
        const int id = value(QStringLiteral("SELECT MAX(ID) FROM payments")).toInt();
        // RecordID2 ties the payables line to the invoice: 40 paid on invoice 702 gives 40.00 on
        // account 20 with RecordID2 702 and -40.00 on account 10 with -1. The invoice's own paid
        // column stays 0.
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, "
                           "companyid, `date`, period) VALUES (1, %1, %2, 20, %3, 'Paid', 3, '2014-03-05', "
                           "'2014-03-01'), (1, %1, -1, 10, %4, 'Paid', 3, '2014-03-05', '2014-03-01')")
                .arg(id)
                .arg(invoice)
                .arg(amount, 0, 'f', 2)
                .arg(-amount, 0, 'f', 2));
        return id;
    }

    // Everything a batch payment may write, as text.
    QString snapshot()
    {
        // Meant for comparing before with after. With only invoices 601 and 602 added it reads
        // 0|4|601:0,602:0|0|0|0. Apart from the paid flags it holds counts, so a row altered in
        // place does not show.
        QStringList parts;
        for (const char* query :
             {"SELECT COUNT(*) FROM payments", "SELECT COUNT(*) FROM expenseentry",
              "SELECT GROUP_CONCAT(CONCAT(ID, ':', paid) ORDER BY ID) FROM invoices",
              "SELECT COUNT(*) FROM payment_invoice", "SELECT COUNT(*) FROM batches",
              "SELECT COUNT(*) FROM direct_banking"})
            parts << value(QString::fromLatin1(query));
        return parts.join(QLatin1Char('|'));
    }

private:
    int m_cheques = 0;
};

}  // namespace accounting::test
