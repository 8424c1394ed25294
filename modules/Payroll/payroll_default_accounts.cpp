/*
 * Reads a company's default payroll accounts from its row and uses them to fill the gaps in an
 * employee's accounts. load comes first and returns a plain value; ApplyDefaultAccounts then works
 * on that value without the database.
 */
#include "modules/Payroll/payroll_default_accounts.h"

#include "core/db/dbperm.h"
#include "core/people/employee.h"
#include "core/records/sql_statement.h"

namespace payroll {

PayrollDefaultAccounts PayrollDefaultAccounts::load(DBPERM& session, int companyId)
{
    PayrollDefaultAccounts accounts;
    // The company's row as it is now, not a copy of the last identical read.
    session.ForgetLastQuery();
    CResultSet result = session.MakeResultSet(ht::sql(
        "SELECT Name, BankID, BuildingID, salary, salary2, salary3, salary4, deduction1, deduction2, deduction3, "
        "deduction4, deduction5, reg_pay, overtime_pay, rrsp, union_dues, fed_taxes, prov_taxes, ei, cpp "
        "FROM companies WHERE ID = ?",
        companyId));
    const CRow row = result.GetNextRow();
    // No row returns the zero-filled struct with found still false. That flag tells an unknown
    // company from one whose accounts are simply not set.
    if (!row)
        return accounts;
    accounts.found = true;
    accounts.companyName = row("Name").str();
    accounts.bankId = row("BankID").longVal();
    accounts.buildingId = row("BuildingID").longVal();
    accounts.salary = row("salary").longVal();
    accounts.salary2 = row("salary2").longVal();
    accounts.salary3 = row("salary3").longVal();
    accounts.salary4 = row("salary4").longVal();
    accounts.deduction1 = row("deduction1").longVal();
    accounts.deduction2 = row("deduction2").longVal();
    accounts.deduction3 = row("deduction3").longVal();
    accounts.deduction4 = row("deduction4").longVal();
    accounts.deduction5 = row("deduction5").longVal();
    accounts.regPay = row("reg_pay").longVal();
    accounts.overtimePay = row("overtime_pay").longVal();
    accounts.rrsp = row("rrsp").longVal();
    accounts.unionDues = row("union_dues").longVal();
    accounts.fedTaxes = row("fed_taxes").longVal();
    accounts.provTaxes = row("prov_taxes").longVal();
    accounts.ei = row("ei").longVal();
    accounts.cpp = row("cpp").longVal();
    return accounts;
}

// Changes the passed record in place, so a caller that saves it afterwards stores the company's
// accounts as the employee's own. The company's bank and building are not applied here.
void PayrollDefaultAccounts::ApplyDefaultAccounts(EMPLOYEE& employee) const
{
    // With a company default of 5010, an employee account of -1 becomes 5010, while 4200 stays
    // 4200. If the company has no account either, the fallback is 0, so -1 becomes 0. A second
    // call with the same defaults changes nothing more.
    const auto fill = [](int& account, int fallback) {
        if (account <= 0)
            account = fallback;
    };
    // The pairs are matched by hand and the names differ in places, such as reg_acct with regPay;
    // a new account needs a line here and a column in load.
    fill(employee.salary_acct, salary);
    fill(employee.salary2_acct, salary2);
    fill(employee.salary3_acct, salary3);
    fill(employee.salary4_acct, salary4);
    fill(employee.deduction1_acct, deduction1);
    fill(employee.deduction2_acct, deduction2);
    fill(employee.deduction3_acct, deduction3);
    fill(employee.deduction4_acct, deduction4);
    fill(employee.deduction5_acct, deduction5);
    fill(employee.reg_acct, regPay);
    fill(employee.overtime_acct, overtimePay);
    fill(employee.rrsp_acct, rrsp);
    fill(employee.union_dues_acct, unionDues);
    fill(employee.fed_acct, fedTaxes);
    fill(employee.prov_acct, provTaxes);
    fill(employee.ei_acct, ei);
    fill(employee.cpp_acct, cpp);
}

}  // namespace payroll
