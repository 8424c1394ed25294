#include "modules/Payroll/t4/slips_store.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_statement.h"

namespace payroll {

std::optional<SavedT4Slip> loadSavedT4Slip(DBPERM& session, const T4SlipSelection& choice)
{
    // A save may have changed the row since the same query ran last.
    session.ForgetLastQuery();
    CResultSet result = session.MakeResultSet(
        ht::sql("SELECT * FROM t4_slips WHERE year = ? AND employee_id = ? AND buildingid = ? AND companyid = ?",
                choice.yearText, choice.employeeId, choice.propertyId, choice.companyId));
    const CRow row = result.GetNextRow();
    if (!row)
        return std::nullopt;
    SavedT4Slip saved;
    T4SlipFields& f = saved.fields;
    f.year = row("year").intVal();
    f.employeeId = row("employee_id").intVal();
    f.firstName = row("first_name").str();
    f.initial = row("initial").str();
    f.lastName = row("last_name").str();
    f.sin = row("sin").str();
    f.address1 = row("address1").str();
    f.address2 = row("address2").str();
    f.city = row("city").str();
    f.province = row("province").intVal();
    f.postal = row("postal").str();
    f.income = row("income").doubleVal();
    f.tax = row("tax").doubleVal();
    f.ei = row("ei").doubleVal();
    f.cpp = row("cpp").doubleVal();
    f.cppExempt = row("cpp_exempt").intVal() != 0;
    f.eiExempt = row("ei_exempt").intVal() != 0;
    f.companyId = row("companyid").intVal();
    f.propertyId = row("buildingid").intVal();
    saved.income = row("income").str();
    saved.tax = row("tax").str();
    saved.ei = row("ei").str();
    saved.cpp = row("cpp").str();
    return saved;
}

std::optional<T4Sums> sumT4Amounts(DBPERM& session, const T4SlipSelection& choice)
{
    // One pay is a payment of the year with one of its own payment lines (one
    // per property when split); the split row of that line's property gives
    // its share. A line counts when the user may list its property; asked
    // with EXISTS so that a user who may list all properties and this one too
    // does not count it twice.
    session.ForgetLastQuery();
    CResultSet result = session.MakeResultSet(ht::sql(
        "SELECT sum((salary+reg_hours*reg_rate+overtime_hours*overtime_rate+salary2+salary3+salary4+IFNULL((SELECT "
        "sum(hours*rate) FROM payroll_entry_pay_codes pepc WHERE pepc.payroll_entry_id=payroll_entry.id),0))"
        "*IFNULL(ps.percent/100,1)) AS salary, sum(fed_taxes*IFNULL(ps.percent/100,1))+sum(prov_taxes*IFNULL(ps."
        "percent/100,1))+sum(add_tax*IFNULL(ps.percent/100,1)) AS tax, sum(ei*IFNULL(ps.percent/100,1)) AS ei, "
        "sum(cpp*IFNULL(ps.percent/100,1)) AS cpp FROM (Payments, payroll_entry, expenseentry) LEFT JOIN "
        "payroll_split ps ON ps.payroll_id=payments.id AND (ps.buildingid=0 OR ps.buildingid=expenseentry.buildingid) "
        "WHERE EXISTS (SELECT 1 FROM listperms l WHERE l.username=SUBSTRING_INDEX(USER(),'@',1) AND l.tableid=0 AND "
        "(l.recordid=expenseentry.buildingid OR l.recordid=0)) AND Payments.ID = ExpenseEntry.RecordID AND "
        "ExpenseEntry.RecordType = 9 AND ExpenseEntry.ChartID = Payments.Chartid AND Payments.`Date` BETWEEN ? AND ? "
        "AND (? <= 0 OR expenseentry.CompanyID = ?) AND (? <= 0 OR expenseentry.BuildingID = ?) AND "
        "payment_id=payments.id AND employee_id=? GROUP BY employee_id",
        choice.yearText + QStringLiteral("-01-01"), choice.yearText + QStringLiteral("-12-31"), choice.companyId,
        choice.companyId, choice.propertyId, choice.propertyId, choice.employeeId));
    const CRow row = result.GetNextRow();
    if (!row)
        return std::nullopt;
    T4Sums sums;
    sums.income = row("salary").doubleVal();
    sums.tax = row("tax").doubleVal();
    sums.ei = row("ei").doubleVal();
    sums.cpp = row("cpp").doubleVal();
    return sums;
}

bool saveT4Slip(DBPERM& session, const T4SlipFields& slip, QString* error)
{
    QString message;
    {
        ht::TransactionScope scope(session);
        // Named although the editor leaves them alone: a whole new row, not
        // yet submitted, whatever the server's mode makes of a missing column.
        if (!scope.run(ht::sql("REPLACE INTO t4_slips (year, employee_id, first_name, initial, last_name, sin, "
                               "address1, address2, city, province, postal, income, tax, ei, cpp, cpp_exempt, "
                               "ei_exempt, companyid, buildingid, business_number, submitted) VALUES (?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 0)",
                               slip.year, slip.employeeId, slip.firstName, slip.initial, slip.lastName, slip.sin,
                               slip.address1, slip.address2, slip.city, slip.province, slip.postal,
                               ht::money(slip.income), ht::money(slip.tax), ht::money(slip.ei), ht::money(slip.cpp),
                               slip.cppExempt, slip.eiExempt, slip.companyId, slip.propertyId)))
            message = session.LastErrorMessage();
        else if (scope.commit())
            return true;
        else
            message = session.LastErrorMessage();
    }
    if (error)
        *error = message;
    return false;
}

}  // namespace payroll
