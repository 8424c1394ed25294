#pragma once
// A company with its four withholding accounts (42 federal, 43 provincial, 44
// EI, 45 CPP), its expense accounts (50 EI, 51 CPP), payables 20 and its own
// property 5; the properties 12 "Maple Court East Wing" and 13 "Oak"; the
// agency's vendor 30 and vendor 31 "O'Brien Collections"; and balanced pay
// runs and one earlier remittance on the accounts; company 4 has a chart of
// its own.

#include "tests/support/sql_session_test.h"

namespace payroll::test {

class RemittanceFixture : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        for (const char* statement : {
                 "DELETE FROM invoices", "DELETE FROM expenseentry", "DELETE FROM companies", "DELETE FROM buildings",
                 "DELETE FROM vendors", "DELETE FROM chartofaccounts",
                 "INSERT INTO companies (ID, Name, apid, fed_taxes, prov_taxes, ei, cpp, ei_expense, cpp_expense, "
                 "BuildingID) VALUES (2, 'North Rentals', 20, 42, 43, 44, 45, 50, 51, 5), (4, 'Elsewhere', 120, 142, "
                 "143, 144, 145, 150, 151, 0)",
                 // Each company's chart: the bank 10 (110), payables 20 (120) and the accounts above.
                 "INSERT INTO chartofaccounts (ID, AccountNumber, Name, Description, IsActive, CompanyID) VALUES (10, "
                 "'1000', 'Bank', '', 1, 2), (20, '2000', 'Payables', '', 1, 2), (42, '2310', 'Federal Tax', '', 1, "
                 "2), (43, '2320', 'Provincial Tax', '', 1, 2), (44, '2330', 'EI Payable', '', 1, 2), (45, '2340', "
                 "'CPP Payable', '', 1, 2), (50, '5410', 'EI Expense', '', 1, 2), (51, '5420', 'CPP Expense', '', 1, "
                 "2), (110, '1000', 'Bank', '', 1, 4), (120, '2000', 'Payables', '', 1, 4), (142, '2310', 'Federal "
                 "Tax', '', 1, 4), (143, '2320', 'Provincial Tax', '', 1, 4), (144, '2330', 'EI Payable', '', 1, 4), "
                 "(145, '2340', 'CPP Payable', '', 1, 4), (150, '5410', 'EI Expense', '', 1, 4), (151, '5420', 'CPP "
                 "Expense', '', 1, 4)",
                 "INSERT INTO buildings (ID, Name, companyid) VALUES (5, 'Head Office', 2), (12, 'Maple Court East "
                 "Wing', 2), (13, 'Oak', 2)",
                 "INSERT INTO vendors (ID, Name, cheque_name, Address, Address2, City, Province, Postal, CompanyID, "
                 "IsActive) VALUES (30, 'Canada Revenue Agency', 'Canada Revenue Agency', '875 Heron Rd', '', "
                 "'Ottawa', 0, 'k1a 0l5', 2, 1), (31, 'O''Brien Collections', 'O''Brien Collections', '1 O''Neil "
                 "Way', 'Suite 2', 'Kingston', 0, '', 2, 1)",
                 // March's pay runs: EI and CPP at property 12, federal tax at 13.
                 "INSERT INTO expenseentry (chartid, amount, recordid, recordtype, recordid2, `date`, companyid, "
                 "period, buildingid) VALUES (44, -100, 1, 9, 0, '2014-03-10', 2, '2014-03-01', 12), (45, -200, 1, 9, "
                 "0, '2014-03-10', 2, '2014-03-01', 12), (10, 300, 1, 9, -1, '2014-03-10', 2, '2014-03-01', 12), (42, "
                 "-50, 2, 9, 0, '2014-03-15', 2, '2014-03-01', 13), (10, 50, 2, 9, -1, '2014-03-15', 2, '2014-03-01', "
                 "13)",
                 // February's pay run, remitted on February 28.
                 "INSERT INTO expenseentry (chartid, amount, recordid, recordtype, recordid2, `date`, companyid, "
                 "period, buildingid) VALUES (44, -40, 3, 9, 0, '2014-02-10', 2, '2014-02-01', 12), (10, 40, 3, 9, -1, "
                 "'2014-02-10', 2, '2014-02-01', 12), (44, 40, 7, 3, 0, '2014-02-28', 2, '2014-02-01', 12), (20, -40, "
                 "7, 3, -1, '2014-02-28', 2, '2014-02-01', 12)",
                 // Another company's pay run counts for no one here.
                 "INSERT INTO expenseentry (chartid, amount, recordid, recordtype, recordid2, `date`, companyid, "
                 "period, buildingid) VALUES (144, -999, 8, 9, 0, '2014-03-10', 4, '2014-03-01', 0), (110, 999, 8, "
                 "9, -1, '2014-03-10', 4, '2014-03-01', 0)"})
            sql(QString::fromUtf8(statement));
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("2");
        session.options[QStringLiteral("end_of_month")] = QString();
    }
};

}  // namespace payroll::test
