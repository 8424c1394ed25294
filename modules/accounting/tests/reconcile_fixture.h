#pragma once
// The bank account the reconciliation suites work on: company 3 "North
// Books" with its bank account 1000 (102) and open items of every kind in
// March 2014, each document balanced on other accounts:
// - deposits and credits: deposit D1 (301) of 50.00 with the tenant payment
//   401 of 100.00 deposited in it; tenant payment 7 of 20.00 on its own;
//   tenant payments 402 and 403 (30.00 and 35.00) in group 7; journal entry
//   12 (601) of 500.00;
// - cheques and debits: cheque 1001 (201) of 60.00 and 40.00 paying invoice
//   501; cheque 1002 (202) with a balancing line of 30.00 and 20.00 paying
//   invoice 502; deposit D2 (302) of -25.00; invoice INV-9 (701) paid at
//   purchase, 45.00; cheque 1003 (203) of 70.00, voided; cheque 1004 (204) of
//   10.00 dated 20 April.
// Interest (104) and service charges (105) are other accounts of the company.

#include "modules/accounting/tests/accounting_screen_test.h"
#include "platform/ole_date_time.h"
#include "tests/support/books_check.h"

#include <QDate>

#include <QStringList>

namespace accounting::test {

class ReconcileTest : public AccountingScreenTest {
protected:
    static constexpr int kCompany = 3;
    static constexpr int kBank = 102;
    static constexpr int kInterest = 104;
    static constexpr int kService = 105;
    static inline const COleDateTime kMarch31 = COleDateTime::fromDate(QDate(2014, 3, 31));
    static inline const COleDateTime kApril30 = COleDateTime::fromDate(QDate(2014, 4, 30));

    void SetUp() override
    {
        AccountingScreenTest::SetUp();
        emptyTables({"companies", "chartofaccounts", "buildings", "apts", "people", "tenantinfo", "tenanthistory",
                     "tenanthistory_group", "payments", "deposits", "generalledger", "invoices", "expenseentry",
                     "recon_save", "recon_adj", "codes"});
        sql("INSERT INTO companies (ID, Name, BankID) VALUES (3, 'North Books', 102), (4, 'South Books', 0)");
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) VALUES (101, "
            "'5100', 'Repairs', 7, 1, 3), (102, '1000', 'Bank', 3, 1, 3), (103, '2000', 'Payables', 1, 1, 3), (104, "
            "'4100', 'Interest', 15, 1, 3), (105, '5200', 'Bank Charges', 7, 1, 3), (106, '1200', 'Receivables', 2, 1, "
            "3)");
        sql("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (71, 'Elm Court', 3, 1)");
        sql("INSERT INTO apts (ID, Name, BuildingID, InDatabase) VALUES (81, 'A1', 71, 1)");
        sql("INSERT INTO people (ID, LastName) VALUES (91, 'Lee')");
        sql("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (61, 81, 0)");
        sql("INSERT INTO tenanthistory (ID, TenantID, OccupantID, Date, Code, Amount, DepositID, chequenum) VALUES "
            "(401, 61, 91, '2014-03-09', 0, 100, 301, '300'), (7, 61, 91, '2014-03-12', 0, 20, 0, NULL), (402, 61, "
            "91, '2014-03-12', 0, 30, 0, '555'), (403, 61, 91, '2014-03-12', 0, 35, 0, '555')");
        sql("INSERT INTO tenanthistory_group (ID, tenanthistory_id) VALUES (7, 402), (7, 403)");
        sql("INSERT INTO payments (ID, Name, ItemNumber, Date, ChartID, CompanyID, voided, Memo, Address) VALUES "
            "(201, 'Acme', '1001', '2014-03-05', 102, 3, 0, '', ''), (202, 'Bolt', '1002', '2014-03-06', 102, 3, 0, "
            "'', ''), (203, 'Void', '1003', '2014-03-07', 102, 3, 1, '', ''), (204, 'Late', '1004', '2014-04-20', "
            "102, 3, 0, '', '')");
        sql("INSERT INTO deposits (ID, ItemNumber, Date, Memo, companyid) VALUES (301, 'D1', '2014-03-10', 'March "
            "rent', 3), (302, 'D2', '2014-03-08', 'Returned', 3)");
        sql("INSERT INTO generalledger (ID, ItemNumber, Date, Memo, companyid) VALUES (601, '12', '2014-03-15', "
            "'Transfer', 3)");
        sql("INSERT INTO invoices (ID, ItemNumber, Date, Name, CompanyID) VALUES (701, 'INV-9', '2014-03-09', "
            "'Hydro', 3)");
        // Record type, record id, second record id, account, amount, date; the property and unit of the tenant rows.
        sql("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, date, CompanyID, "
            "Description, buildingid, unitid) VALUES "
            "(1, 201, 501, 102, -60, '2014-03-05', 3, 'Acme part', 0, 0), (1, 201, 501, 102, -40, '2014-03-05', 3, "
            "'Acme rest', 0, 0), (1, 201, 501, 103, 100, '2014-03-05', 3, 'Acme', 0, 0), "
            "(1, 202, -1, 102, -30, '2014-03-06', 3, 'Bolt bank', 0, 0), (1, 202, 502, 102, -20, '2014-03-06', 3, "
            "'Bolt invoice', 0, 0), (1, 202, 0, 103, 50, '2014-03-06', 3, 'Bolt', 0, 0), "
            "(1, 203, -1, 102, -70, '2014-03-07', 3, 'Void', 0, 0), (1, 203, 0, 103, 70, '2014-03-07', 3, 'Void', 0, "
            "0), (1, 204, -1, 102, -10, '2014-04-20', 3, 'Late', 0, 0), (1, 204, 0, 103, 10, '2014-04-20', 3, "
            "'Late', 0, 0), "
            "(6, 301, -1, 102, 50, '2014-03-10', 3, 'D1 bank', 0, 0), (6, 301, 0, 101, -50, '2014-03-10', 3, 'D1', "
            "0, 0), (6, 302, -1, 102, -25, '2014-03-08', 3, 'D2 bank', 0, 0), (6, 302, 0, 101, 25, '2014-03-08', 3, "
            "'D2', 0, 0), "
            "(10, 401, 301, 102, 100, '2014-03-09', 3, 'Rent 401', 71, 81), (10, 401, 0, 106, -100, '2014-03-09', 3, "
            "'Rent 401', 71, 81), (10, 7, 0, 102, 20, '2014-03-12', 3, 'Rent 7', 71, 81), (10, 7, 0, 106, -20, "
            "'2014-03-12', 3, 'Rent 7', 71, 81), (10, 402, 0, 102, 30, '2014-03-12', 3, 'Rent 402', 71, 81), (10, "
            "402, 0, 106, -30, '2014-03-12', 3, 'Rent 402', 71, 81), (10, 403, 0, 102, 35, '2014-03-12', 3, 'Rent "
            "403', 71, 81), (10, 403, 0, 106, -35, '2014-03-12', 3, 'Rent 403', 71, 81), "
            "(4, 601, 0, 102, 500, '2014-03-15', 3, 'Transfer in', 0, 0), (4, 601, 0, 101, -500, '2014-03-15', 3, "
            "'Transfer out', 0, 0), "
            "(3, 701, -3, 102, -45, '2014-03-09', 3, 'Hydro paid', 0, 0), (3, 701, 0, 101, 45, '2014-03-09', 3, "
            "'Hydro', 0, 0)");
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
    }

    void TearDown() override
    {
        EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db()));
        AccountingScreenTest::TearDown();
    }

    // The first column of each row of `query`.
    QStringList firstColumn(const QString& query)
    {
        QStringList texts;
        for (const QStringList& row : rows(query))
            texts << row.value(0);
        return texts;
    }

    // The id of the ledger line described so in the fixture.
    int lineId(const char* description, int account = kBank)
    {
        return value(QStringLiteral("SELECT ID FROM expenseentry WHERE Description = '%1' AND ChartID = %2")
                         .arg(QLatin1String(description))
                         .arg(account))
            .toInt();
    }
};

}  // namespace accounting::test
