#pragma once
// The GST/HST fixture on the test server. Company 3, North Star Holdings
// (payables 20) owns property 1 (payables 21) and property 2 (no payables
// account). Accounts: 40 taxable revenue (type 0), 41 tax collected and paid
// (type 1), 42 tax paid (type 2), 43 tax collected (type 3), 50 the bank
// every entry balances against. Vendor 9 is the tax authority.

#include "core/db/dbperm.h"
#include "modules/accounting/tax/gst_remittance.h"
#include "tests/support/sql_session_test.h"

#include <QDate>

namespace gst_test {

using accounting::GstInvoice;
using accounting::GstPeriod;
using accounting::GstRemittance;
using Outcome = GstRemittance::Outcome;

class GstFixture : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        for (const char* table : {"invoices", "expenseentry", "gst_returns", "gst_types", "companies", "buildings",
                                  "vendors", "chartofaccounts"})
            sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        sql(QStringLiteral("INSERT INTO companies (ID, Name, apid) VALUES (3, 'North Star Holdings', 20)"));
        sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, ap_id) VALUES (1, '12 Elm St', 3, 21), "
                           "(2, 'Pine Court', 3, 0)"));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID, AccountType, IsActive) "
                           "VALUES (20, '2100', 'Payables', 3, 6, 1), (21, '2110', 'Elm Payables', 3, 6, 1), "
                           "(40, '4000', 'Rent', 3, 10, 1), (41, '2300', 'HST', 3, 6, 1), (42, '2310', 'HST Paid', "
                           "3, 6, 1), (43, '2320', 'HST Collected', 3, 6, 1), (50, '1000', 'Bank', 3, 1, 1)"));
        sql(QStringLiteral("INSERT INTO gst_types (chartid, type) VALUES (40, 0), (41, 1), (42, 2), (43, 3)"));
        sql(QStringLiteral(
            "INSERT INTO vendors (ID, VendorID, Name, cheque_name, Address, City, Postal, CompanyID, IsActive) "
            "VALUES (9, 'CRA', 'CRA', 'Receiver General', '875 Heron Rd', 'Ottawa', 'K1A 1B1', 0, 1)"));
        recordProblemReports();
    }

    // One journal entry: `amount` on the account, the opposite on the bank.
    void entry(int account, const char* amount, int building = 1, const char* day = "2024-02-10")
    {
        ++m_entries;
        sql(QStringLiteral("INSERT INTO expenseentry (Description, ChartID, Amount, RecordID, RecordType, buildingid, "
                           "`date`, companyid, period) VALUES ('e', %1, %2, %3, 4, %4, '%5', 3, '2024-02-01'), ('e', "
                           "50, -(%2), %3, 4, %4, '%5', 3, '2024-02-01')")
                .arg(account)
                .arg(QString::fromLatin1(amount))
                .arg(m_entries)
                .arg(building)
                .arg(QString::fromLatin1(day)));
    }

    static GstPeriod february(int property = GstPeriod::kAllProperties)
    {
        return {3, property, QDate(2024, 2, 1), QDate(2024, 2, 29)};
    }
    static GstInvoice remittance(const QString& number = QStringLiteral("2402North"))
    {
        return {9, QDate(2024, 2, 29), QDate(2024, 3, 31), number};
    }

    // account:amount of the invoice's lines, and of its payables lines apart.
    QString lines(int invoice, int recordid2)
    {
        return value(QStringLiteral("SELECT GROUP_CONCAT(ChartID, ':', FORMAT(Amount, 2) ORDER BY ChartID) FROM "
                                    "expenseentry WHERE RecordType = 3 AND RecordID = %1 AND RecordID2 = %2")
                         .arg(invoice)
                         .arg(recordid2));
    }

    QString ledgerState()
    {
        return value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM invoices), '/', (SELECT COUNT(*) FROM "
                                    "expenseentry), '/', (SELECT COUNT(*) FROM gst_returns))"));
    }

private:
    int m_entries = 0;
};

}  // namespace gst_test
