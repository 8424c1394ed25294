/*
 * Rebuilds a pay entry from its stored payment in layers: the listed employee's fields are copied
 * in first, the stored row then overwrites the fields it has columns for, and the default accounts
 * are applied last. That order decides which value wins. A second query reads the property split
 * into a map. When the first query yields no row, the result goes back at once with its found flag
 * still false.
 */
#include "modules/Payroll/payroll_entry_load.h"

#include "core/db/dbperm.h"
#include "core/records/record_columns.h"
#include "core/records/sql_statement.h"

#include <algorithm>

namespace payroll {

QString noPayrollEntryMessage()
{
    return QStringLiteral("The chosen payment holds no payroll entry. A new entry has been started.");
}

namespace {

// Assigns only what the query selects, so a field left out here keeps what the employee's copy put
// in.
void readEntryRow(CPayrollEntry& e, const CRow& row)
{
    const auto money = [&row](const char* column) { return row(QString::fromLatin1(column)).doubleVal(); };
    const auto number = [&row](const char* column) { return row(QString::fromLatin1(column)).longVal(); };
    e.companyid = number("company_id");
    e.payment_id = number("payment_id");
    e.employee_id = number("employee_id");
    // WritePayrollEntry takes the employee from ID, not from employee_id, so both must hold the
    // stored number even when no listed employee was copied in.
    e.ID = e.employee_id;
    e.frequency = number("frequency");
    e.salary = money("salary");
    e.salary2 = money("salary2");
    e.salary3 = money("salary3");
    e.salary4 = money("salary4");
    e.reg_hours = money("reg_hours");
    e.reg_rate = money("reg_rate");
    e.overtime_hours = money("overtime_hours");
    e.overtime_rate = money("overtime_rate");
    e.holiday_rate = money("holiday_rate");
    e.current_advances = money("current_advances");
    e.prov_code = number("prov_code");
    e.fed_code = number("fed_code");
    e.cpp_ytd = money("cpp_ytd");
    e.ei_ytd = money("ei_ytd");
    e.ei_exempt = number("ei_exempt") != 0;
    e.cpp_exempt = number("cpp_exempt") != 0;
    e.mbon = money("mbon");
    e.prescribed = money("prescribed");
    e.childcare = money("childcare");
    e.lab_fed = money("lab_fed");
    e.lab_prov = money("lab_prov");
    e.pay_period = number("pay_period");
    e.add_tax = money("add_tax");
    e.fed_medical = money("fed_medical");
    e.alimony_garnish = money("alimony_garnish");
    e.rrsp = money("rrsp");
    e.union_dues = money("union_dues");
    e.prov_taxes = money("prov_taxes");
    e.fed_taxes = money("fed_taxes");
    e.ei = money("ei");
    e.cpp = money("cpp");
    e.tax_benefits = money("tax_benefits");
    e.deduction1 = money("deduction1");
    e.deduction2 = money("deduction2");
    e.deduction3 = money("deduction3");
    e.deduction4 = money("deduction4");
    e.deduction5 = money("deduction5");
    e.vacation_hours = money("vacation_hours");
    e.vacation_pay = money("vacation_pay");
    e.salary2_exempt = short(number("salary2_exempt"));
    e.salary3_exempt = short(number("salary3_exempt"));
    e.salary4_exempt = short(number("salary4_exempt"));
    e.payment_date = ht::dateFromValue(row(QStringLiteral("date")));
    e.end_date = ht::dateFromValue(row(QStringLiteral("end_date")));
    // Overwrites the last payment date that came with the employee, which may belong to a later
    // pay than this one.
    e.last_payment = e.end_date;
    e.payee_address = row(QStringLiteral("address")).str();
    e.PutName(row(QStringLiteral("name")).str());
    // The payment keeps the address as one text. Parts left over from the employee's copy could
    // mix the current address with the stored one.
    e.address2.clear();
    e.postal.clear();
    e.country = 0;
}

}  // namespace

LoadedPayrollEntry loadPayrollEntry(DBPERM& session, int paymentId, const std::vector<EMPLOYEE>& listed,
                                    const PayrollDefaultAccounts& defaults)
{
    LoadedPayrollEntry loaded;
    session.ForgetLastQuery();
    // A row comes back only when the payment and an entry for it both exist. If several entries
    // share the payment, the lowest ID is taken, the same choice PayrollPosting::remove makes.
    CResultSet result = session.MakeResultSet(ht::sql(
        "SELECT payroll_entry.ID, company_id, payment_id, employee_id, frequency, salary, reg_hours, reg_rate, "
        "overtime_hours, overtime_rate, holiday_rate, current_advances, prov_code, fed_code, cpp_ytd, ei_ytd, "
        "ei_exempt, mbon, prescribed, childcare, lab_fed, lab_prov, pay_period, add_tax, fed_medical, "
        "alimony_garnish, rrsp, union_dues, prov_taxes, fed_taxes, ei, cpp, payments.`date`, tax_benefits, end_date, "
        "payments.itemnumber, salary2, salary3, salary4, deduction1, deduction2, deduction3, deduction4, deduction5, "
        "cpp_exempt, payments.address, payments.name, vacation_hours, vacation_pay, salary2_exempt, salary3_exempt, "
        "salary4_exempt FROM payroll_entry, payments WHERE payments.id = ? AND payments.id = payroll_entry.payment_id "
        "ORDER BY payroll_entry.ID LIMIT 1",
        paymentId));
    const CRow row = result.GetNextRow();
    if (!row)
        return loaded;
    loaded.found = true;
    loaded.entryNumber = row(QStringLiteral("ID")).longVal();

    CPayrollEntry& entry = loaded.entry;
    const int employeeId = row(QStringLiteral("employee_id")).longVal();
    const auto employee = std::find_if(listed.begin(), listed.end(),
                                       [employeeId](const EMPLOYEE& e) { return e.ID == employeeId; });
    // A stored employee number of 0 or less is not matched, even if a listed employee carries that
    // ID.
    if (employeeId > 0 && employee != listed.end())
        entry.Copy(&*employee);
    entry.SetDB(&session);
    readEntryRow(entry, row);
    // Has to follow Copy: the stored row holds no accounts, so the employee is their only source
    // before the defaults.
    defaults.ApplyDefaultAccounts(entry);
    loaded.chequeNumber = row(QStringLiteral("itemnumber")).str();

    // payroll_id holds the payment's id here, not the entry's, which matches what
    // WritePayrollEntry stores.
    CResultSet split = session.MakeResultSet(
        ht::sql("SELECT buildingid, percent FROM payroll_split WHERE payroll_id = ? ORDER BY buildingid", paymentId));
    for (CRow part = split.GetNextRow(); part; part = split.GetNextRow())
        loaded.split[part(QStringLiteral("buildingid")).longVal()] = part(QStringLiteral("percent")).doubleVal();
    return loaded;
}

}  // namespace payroll
