// The report a reconciliation prints ("Reconciled Entries"), its query run as
// the viewer runs it against the rows a reconciliation cleared: each item as
// the bank shows it, in one row of its bank amount, named.

#include "modules/accounting/tests/accounting_data_test.h"
#include "tests/support/books_check.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace {

class ReconciledEntriesReportTest : public accounting::test::AccountingDataTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        emptyTables({"chartofaccounts", "deposits", "expenseentry", "tenanthistory", "tenanthistory_group", "people",
                     "apts", "buildings", "tenantinfo"});
        sql(QStringLiteral("DELETE FROM codes WHERE ID = 9005"));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (102, '1000', 'Bank', 3, 1, 3)"));
        // The property's rent receivable is account 120, made by the test that needs it; its bank is 102.
        sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, rentrecid, bankid) VALUES (71, 'Elm Court', 3, "
                           "120, 102)"));
        sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID) VALUES (81, 'A1', 71)"));
        sql(QStringLiteral("INSERT INTO tenantinfo (ID, AptID) VALUES (91, 81)"));
        sql(QStringLiteral("INSERT INTO people (ID, TenantID, FirstName, LastName) VALUES (95, 91, 'Ann', 'Lee')"));
        // Charged back on the rent receivable (slot 1) against the bank (slot 7).
        sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, debit_type, credit_type) VALUES (9005, 'NSF "
                           "Reversal', 1, 1, 7)"));
    }

    // A bank line of account 102 that the reconciliation of 31 March 2014 cleared.
    void clearedLine(int type, int record, int record2, double amount, const QString& description = QString())
    {
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, Description, "
                           "`date`, period, buildingid, unitid, companyid, Reconciled, reconcile_date) VALUES (%1, %2, "
                           "%3, 102, %4, '%5', '2014-03-10', '2014-03-01', 71, 81, 3, 1, '2014-03-31')")
                .arg(type)
                .arg(record)
                .arg(record2)
                .arg(amount)
                .arg(description));
    }

    // Each row of the report as "reference|description|deposits|withdrawals".
    QStringList reportRows()
    {
        QFile layout(QCoreApplication::applicationDirPath() + QStringLiteral("/reports/reconciled_entries/report.xml"));
        EXPECT_TRUE(layout.open(QIODevice::ReadOnly)) << layout.fileName().toStdString();
        const QString xml = QString::fromUtf8(layout.readAll());
        const QRegularExpression queryText(QStringLiteral(R"(<queryString[^>]*><!\[CDATA\[(.*)\]\]></queryString>)"),
                                           QRegularExpression::DotMatchesEverythingOption);
        QString query = queryText.match(xml).captured(1);
        EXPECT_FALSE(query.isEmpty());
        const std::map<QString, QString> values{{"HT_CompanyList", "3"},
                                                {"HT_AccountList", "102"},
                                                {"HT_Date_Start_Date", "'2014-3-1'"},
                                                {"HT_Date_End_Date", "'2014-03-31'"}};
        for (const auto& [name, value] : values)
            query.replace(QStringLiteral("$P{%1}").arg(name), value);
        const auto money = [](const QString& amount) {
            return amount.isEmpty() ? QString() : QString::number(amount.toDouble(), 'f', 2);
        };
        QStringList shown;
        for (const QStringList& row : rows(query))
            shown << QStringList{row[3], row[4], money(row[5]), money(row[6])}.join(QLatin1Char('|'));
        return shown;
    }
};

// Deposit 12 took 1250.00 of receipts on its own line and Ann Lee's cheque of
// 600.00 on the line of her payment: the bank shows one deposit of 1850.00.
// The cheque came back, and its NSF reversal took 600.00 out again.

TEST_F(ReconciledEntriesReportTest, ADepositIsOneRowOfItsBankAmountAndATenantsReversalIsNamed)
{
    sql(QStringLiteral("INSERT INTO deposits (ID, itemnumber, memo, `date`, period, depositid, companyid) VALUES (5, "
                       "'12', 'March rents', '2014-03-10', '2014-03-01', 102, 3)"));
    sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, OccupantID, `Date`, Code, Amount, DepositID) VALUES "
                       "(701, 91, 95, '2014-03-08', 1, -600, 5), (702, 91, 95, '2014-03-20', 9005, 600, 0)"));
    clearedLine(6, 5, -1, 1250.0, QStringLiteral("Receipts"));
    clearedLine(10, 701, 5, 600.0);
    clearedLine(10, 702, 0, -600.0);
    // Their other sides, on the customers' and the tenants' receivables: not the bank's, not in the report.
    sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) VALUES "
                       "(120, '1200', 'Receivables', 2, 1, 3), (121, '1210', 'Other Receivables', 2, 1, 3)"));
    sql(QStringLiteral(
        "INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, `date`, period, "
        "buildingid, unitid, companyid) VALUES (6, 5, 0, 121, -1250, '2014-03-10', '2014-03-01', 71, 81, "
        "3), (10, 701, 0, 120, -600, '2014-03-08', '2014-03-01', 71, 81, 3), (10, 702, 0, 120, 600, "
        "'2014-03-20', '2014-03-01', 71, 81, 3)"));
    EXPECT_EQ((QStringList{"Deposit 12|March rents|1850.00|",
                           "Tenant ledger|NSF Reversal, Ann Lee, A1-Elm Court||600.00"}),
              reportRows());
}

}  // namespace
