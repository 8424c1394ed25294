#pragma once
// The books the deposit suites work on: company 3 "North Books" (accrual, its
// March 2014 period current) and company 4 "South Books" (cash basis);
// receivables 120, sales 400, other income 401, banks 102 and 103 of company
// 3, bank 104 of company 4; property 71 "Elm Court" (units 81 and 82) and
// property 73 "Oak Row"; tenants 91 (unit 81) and 92 (unit 82) who pay under
// code 9001 "Rent Paid" (credits rent receivable 120, debits bank 102).
// Sales and payments are written as the pages that made them would.

#include "core/db/dbperm.h"
#include "modules/accounting/tests/accounting_screen_test.h"
#include "tests/support/books_check.h"

#include <QStringList>

#include <vector>

namespace deposittest {

struct SalePart {
    int building;
    int unit;
    double amount;
};

class DepositBooksTest : public accounting::test::AccountingScreenTest {
protected:
    void SetUp() override
    {
        AccountingScreenTest::SetUp();
        emptyTables({"companies", "accperiods", "chartofaccounts", "buildings", "apts", "tenantinfo", "people",
                     "tenanthistory", "tenanthistory_group", "sales", "sales_tenanthistory", "deposits", "expenseentry",
                     "extraexpenseentry", "deleted_header", "deleted_expenseentry", "building_group",
                     "building_building_group"});
        sql(QStringLiteral("DELETE FROM codes WHERE ID = 9001"));
        sql(QStringLiteral("INSERT INTO companies (ID, Name, current_period, cash_accounting) VALUES (3, 'North "
                           "Books', 33, 0), (4, 'South Books', 0, 1)"));
        sql(QStringLiteral("INSERT INTO accperiods (ID, CompanyID, Start, End, PeriodNo, active) VALUES (31, 3, "
                           "'2014-01-01', '2014-01-31', 1, 1), (33, 3, '2014-03-01', '2014-03-31', 3, 1)"));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (120, '1200', 'Receivables', 2, 1, 3), (400, '4000', 'Sales', 9, 1, 3), (401, "
                           "'4100', 'Other Income', 15, 1, 3), (102, '1000', 'Bank', 3, 1, 3), (103, '1010', "
                           "'Savings', 3, 1, 3), (104, '1000', 'South Bank', 3, 1, 4)"));
        sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase, rentrecid, bankid) VALUES (71, "
                           "'Elm Court', 3, 1, 120, 102), (73, 'Oak Row', 3, 1, 120, 102)"));
        sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, InDatabase) VALUES (81, 'A1', 71, 1), (82, 'A2', "
                           "71, 1)"));
        sql(QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (91, 81, 0), (92, 82, 0)"));
        sql(QStringLiteral("INSERT INTO people (ID, TenantID, FirstName, LastName) VALUES (95, 91, 'Ann', 'Lee'), "
                           "(96, 92, 'Bob', 'Ray')"));
        sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type) VALUES "
                           "(9001, 'Rent Paid', -1, 0, 1, 7)"));
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
        session.options[QStringLiteral("2.1_upgrade_date")] = QStringLiteral("2000-01-01");
        for (const char* key :
             {"posting_period", "warn_on_none", "reset_building", "hide_buildings", "end_of_month", "GlobalAccounting"})
            session.options[QLatin1String(key)] = QString();
    }

    // A sale (sales_type 0) or distributed cheque (1) of `company` dated 5
    // March 2014 on receivables 120, its parts credited to sales 400.
    void addSale(int id, const QString& number, const std::vector<SalePart>& parts, int salesType = 0, int company = 3,
                 bool paid = false)
    {
        double total = 0.0;
        for (const SalePart& part : parts)
            total += part.amount;
        sql(QStringLiteral("INSERT INTO sales (ID, Name, ItemNumber, ARChartID, `Date`, period, BuildingID, UnitID, "
                           "CompanyID, sales_type, paid) VALUES (%1, 'Harbour Cafe', '%2', 120, '2014-03-05', "
                           "'2014-03-01', %3, %4, %5, %6, %7)")
                .arg(id)
                .arg(number)
                .arg(parts.front().building)
                .arg(parts.front().unit)
                .arg(company)
                .arg(salesType)
                .arg(paid ? 1 : 0));
        for (const SalePart& part : parts)
            addLine(7, id, 0, 400, -part.amount, part.building, part.unit, company);
        addLine(7, id, -1, 120, total, parts.front().building, parts.front().unit, company);
    }

    // A deposit into bank 102 holding `amount` of sale `saleId`, as its save writes it.
    void addDeposit(int id, const QString& number, int saleId, double amount, int building = 71, int unit = 0)
    {
        sql(QStringLiteral("INSERT INTO deposits (ID, itemnumber, `date`, period, depositid, companyid) VALUES (%1, "
                           "'%2', '2014-03-10', '2014-03-01', 102, 3)")
                .arg(id)
                .arg(number));
        addLine(6, id, saleId, 120, -amount, building, unit, 3);
        addLine(6, id, -1, 102, amount, building, unit, 3);
    }

    // A tenant's payment of `amount` waiting for a deposit, with its two lines and the tenancy's balance.
    void addPayment(int id, int tenant, double amount, const QString& type = QStringLiteral("Cheque"),
                    const QString& day = QStringLiteral("2014-03-06"))
    {
        sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, `Date`, Code, Amount, DepositID, Type, Notes) "
                           "VALUES (%1, %2, '%3', 9001, %4, 0, '%5', '')")
                .arg(id)
                .arg(tenant)
                .arg(day)
                .arg(-amount)
                .arg(type));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = Balance - %1 WHERE ID = %2").arg(amount).arg(tenant));
        const QString building = value(QStringLiteral("SELECT BuildingID FROM apts, tenantinfo WHERE apts.ID = "
                                                      "tenantinfo.AptID AND tenantinfo.ID = %1")
                                           .arg(tenant));
        const QString unit = value(QStringLiteral("SELECT AptID FROM tenantinfo WHERE ID = %1").arg(tenant));
        for (const auto& [account, signedAmount] : {std::pair{120, -amount}, std::pair{102, amount}})
            sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, `date`, "
                               "period, buildingid, unitid, companyid) VALUES (10, %1, 0, %2, %3, '%4', '2014-03-01', "
                               "%5, %6, 3)")
                    .arg(id)
                    .arg(account)
                    .arg(signedAmount)
                    .arg(day, building, unit));
    }

    void addLine(int type, int record, int record2, int account, double amount, int building, int unit, int company)
    {
        sql(QStringLiteral(
                "INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, `date`, period, "
                "buildingid, unitid, companyid, Description) VALUES (%1, %2, %3, %4, %5, '2014-03-05', "
                "'2014-03-01', %6, %7, %8, '')")
                .arg(type)
                .arg(record)
                .arg(record2)
                .arg(account)
                .arg(amount)
                .arg(building)
                .arg(unit)
                .arg(company));
    }

    // Rows of a query, each as "a|b|c".
    QStringList joined(const QString& query)
    {
        QStringList list;
        for (const QStringList& row : db().rows(query))
            list << row.join(QLatin1Char('|'));
        return list;
    }

    // The deposit's own lines: account, amount, recordid2, property, unit.
    QStringList depositLines(int depositId)
    {
        return joined(QStringLiteral("SELECT ChartID, Amount, RecordID2, buildingid, unitid FROM expenseentry WHERE "
                                     "RecordType = 6 AND RecordID = %1 ORDER BY ID")
                          .arg(depositId));
    }

    void expectBooksAgree() { EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db())); }
};

}  // namespace deposittest
