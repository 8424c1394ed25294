/*
 * Builds the data the posting tests start from and reads the results back as text. SetUp empties
 * the tables and inserts one company with its accounts and one employee; payRun then makes an
 * unsaved entry from that employee's row, and giveEmployeeABank adds the bank details on request.
 * After a save or delete, lines and bank look at single results, while everything takes a picture
 * of the tables to compare before and after.
 */
#include "modules/Payroll/tests/payroll_posting_fixture.h"

namespace payroll::test {

std::vector<EMPLOYEE> listedEmployees(DBPERM& session, std::initializer_list<int> ids)
{
    std::vector<EMPLOYEE> listed;
    for (const int id : ids) {
        // The reference is used only within this round, because the next emplace_back may move the
        // elements. The session and the ID have to be set before GetItem, which reads the row by
        // them.
        EMPLOYEE& employee = listed.emplace_back();
        employee.SetDB(&session);
        employee.PutID(id);
        CDBItem::GetItem(&employee);
    }
    return listed;
}

void PayrollPostingFixture::SetUp()
{
    SqlSessionTest::SetUp();
    for (const char* statement : {
             "DELETE FROM employees", "DELETE FROM payroll_entry", "DELETE FROM payments", "DELETE FROM expenseentry",
             "DELETE FROM payroll_split", "DELETE FROM companies", "DELETE FROM direct_banking",
             "DELETE FROM bank_information", "DELETE FROM deleted_header", "DELETE FROM deleted_expenseentry",
             "DELETE FROM chartofaccounts",
             "INSERT INTO companies (ID, Name, BankID, bank_ap, BuildingID, salary, reg_pay, overtime_pay, fed_taxes, "
             "prov_taxes, ei, cpp, rrsp, union_dues) VALUES (2, 'North Rentals', 10, 10, 5, 40, 41, 47, 42, 43, 44, "
             "45, 46, 48)",
             "INSERT INTO employees (id, name, first_name, companyid, active, province, reg_rate, holiday_rate, "
             "vacation_hours, vacation_pay) VALUES (3, 'Dunn', 'Ann', 2, 1, 1, 20, 4, 80, 500)"})
        sql(QString::fromUtf8(statement));
    // The company's chart: its bank (10), payables (20) and the pay and withholding accounts (40 to 59).
    QStringList accounts;
    // Accounts are numbered by their own ID, so an expected chartid in a test can be read directly
    // as an account here.
    for (int account = 10; account <= 59; ++account)
        if (account == 10 || account == 20 || account >= 40)
            accounts << QStringLiteral("(%1, '%1', 'Account %1', '', 1, %2)").arg(account).arg(kCompany);
    sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, Description, IsActive, CompanyID) "
                       "VALUES ")
        + accounts.join(QStringLiteral(", ")));
    // Gives each test the same starting setting; the end-of-month test replaces it case by case.
    session.options[QStringLiteral("end_of_month")] = QString();
}

CPayrollEntry PayrollPostingFixture::payRun()
{
    CPayrollEntry entry;
    entry.SetDB(&session);
    entry.PutID(kEmployee);
    // The read comes first because it fills the entry from the employee's row; the assignments
    // below then replace what belongs to this pay. EXPECT is used since ASSERT can't stand in a
    // function that returns a value.
    EXPECT_TRUE(CDBItem::GetItem(&entry));
    entry.companyid = kCompany;
    entry.payee_address = QStringLiteral("1 Main St\r\nOttawa");
    entry.payment_date = COleDateTime(2014, 1, 28, 0, 0, 0);
    entry.end_date = COleDateTime(2014, 1, 25, 0, 0, 0);
    entry.salary = 1000;
    entry.fed_taxes = 100;
    entry.ei = 20;
    entry.cpp = 40;
    entry.rrsp = 50;
    // The employee's row brought in a rate of 20 and the vacation bank of 80 hours and 500.00.
    // Left in place, the bank would be posted as vacation taken in this pay. The net is 1000 - 100
    // - 20 - 40 - 50 = 790.00.
    entry.reg_rate = 0;
    entry.vacation_hours = 0;
    entry.vacation_pay = 0;
    return entry;
}

void PayrollPostingFixture::giveEmployeeABank()
{
    // A deposit needs both sides: the first row is the employee's account, the second that of the
    // company's cash account 10.
    sql(QStringLiteral("INSERT INTO bank_information (account_id, person_type, companyid, name, institution, branch, "
                       "account) VALUES (3, 3, 0, 'Ann Dunn', '001', '00011', '1234567'), (10, 0, 2, 'North Rentals', "
                       "'002', '00022', '7654321')"));
}

std::vector<QStringList> PayrollPostingFixture::everything()
{
    std::vector<QStringList> all;
    for (const char* query : {
             "SELECT * FROM payments ORDER BY ID", "SELECT * FROM payroll_entry ORDER BY ID",
             "SELECT * FROM expenseentry ORDER BY ID", "SELECT * FROM payroll_split ORDER BY payroll_id, buildingid",
             "SELECT * FROM direct_banking ORDER BY id", "SELECT * FROM employees ORDER BY ID",
             "SELECT * FROM deleted_header ORDER BY iD", "SELECT * FROM deleted_expenseentry ORDER BY ID"}) {
        // The query goes in as a row of its own, so rows of two tables can't be confused and a
        // failed comparison shows which table differs.
        all.push_back({QString::fromUtf8(query)});
        for (const QStringList& row : rows(QString::fromUtf8(query)))
            all.push_back(row);
    }
    return all;
}

std::vector<QStringList> PayrollPostingFixture::lines(int paymentId)
{
    return rows(QStringLiteral("SELECT description, amount, chartid, buildingid, recordid2 FROM expenseentry WHERE "
                               "recordtype = 9 AND recordid = %1 ORDER BY ID")
                    .arg(paymentId));
}

QString PayrollPostingFixture::bank(const char* column)
{
    // The column name is put into the SQL as it stands, so pass a literal column of employees.
    return value(QStringLiteral("SELECT %1 FROM employees WHERE id = 3").arg(QString::fromLatin1(column)));
}

}  // namespace payroll::test
