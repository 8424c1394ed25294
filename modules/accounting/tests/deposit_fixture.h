#pragma once
// The books the deposit suites work on: company 3 "North Books" (accrual, its
// March 2014 period current) and company 4 "South Books" (cash basis);
// the tenants' rent receivable 120, the customers' other receivables 121,
// sales 400, other income 401, banks 102 and 103 of company 3, bank 104 of
// company 4; property 71 "Elm Court" (units 81 and 82) and property 73 "Oak
// Row"; tenants 91 (unit 81) and 92 (unit 82) who pay under code 9001 "Rent
// Paid" (credits the property's rent receivable, debits its bank).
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
                           "VALUES (120, '1200', 'Receivables', 2, 1, 3), (121, '1210', 'Other Receivables', 2, 1, "
                           "3), (400, '4000', 'Sales', 9, 1, 3), (401, "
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
    // March 2014, its parts credited to sales 400: a sale's receivable is the
    // customers' 121, a cheque's the bank 102 it came into (never the tenants'
    // receivable: the tenants' share of a cheque is in their own payments).
    void addSale(int id, const QString& number, const std::vector<SalePart>& parts, int salesType = 0, int company = 3,
                 bool paid = false)
    {
        const int receivable = saleReceivable(salesType);
        double total = 0.0;
        for (const SalePart& part : parts)
            total += part.amount;
        sql(QStringLiteral("INSERT INTO sales (ID, Name, ItemNumber, ARChartID, `Date`, period, BuildingID, UnitID, "
                           "CompanyID, sales_type, paid) VALUES (%1, 'Harbour Cafe', '%2', %8, '2014-03-05', "
                           "'2014-03-01', %3, %4, %5, %6, %7)")
                .arg(id)
                .arg(number)
                .arg(parts.front().building)
                .arg(parts.front().unit)
                .arg(company)
                .arg(salesType)
                .arg(paid ? 1 : 0)
                .arg(receivable));
        for (const SalePart& part : parts)
            addLine(7, id, 0, 400, -part.amount, part.building, part.unit, company);
        addLine(7, id, -1, receivable, total, parts.front().building, parts.front().unit, company);
    }

    static int saleReceivable(int salesType) { return salesType == 0 ? 121 : 102; }

    // A deposit into bank 102 holding `amount` of sale `saleId`, taken off the sale's receivable, as its save writes it.
    void addDeposit(int id, const QString& number, int saleId, double amount, int building = 71, int unit = 0)
    {
        const int receivable = value(QStringLiteral("SELECT ARChartID FROM sales WHERE ID = %1").arg(saleId)).toInt();
        sql(QStringLiteral("INSERT INTO deposits (ID, itemnumber, `date`, period, depositid, companyid) VALUES (%1, "
                           "'%2', '2014-03-10', '2014-03-01', 102, 3)")
                .arg(id)
                .arg(number));
        addLine(6, id, saleId, receivable, -amount, building, unit, 3);
        addLine(6, id, -1, 102, amount, building, unit, 3);
    }

    // A tenant's payment of `amount` waiting for a deposit, with its two lines
    // on its property's rent receivable and bank, and the tenancy's balance.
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
        const QStringList place = db().rows(QStringLiteral("SELECT b.ID, a.ID, b.companyid, b.rentrecid, b.bankid "
                                                           "FROM tenantinfo t JOIN apts a ON a.ID = t.AptID JOIN "
                                                           "buildings b ON b.ID = a.BuildingID WHERE t.ID = %1")
                                                .arg(tenant))
                                      .at(0);
        for (const auto& [account, signedAmount] : {std::pair{place[3], -amount}, std::pair{place[4], amount}})
            sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, `date`, "
                               "period, buildingid, unitid, companyid) VALUES (10, %1, 0, %2, %3, '%4', '2014-03-01', "
                               "%5, %6, %7)")
                    .arg(id)
                    .arg(account)
                    .arg(signedAmount)
                    .arg(day, place[0], place[1], place[2]));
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
