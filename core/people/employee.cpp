/*
 * Maps a payroll employee to its row and lists employees together with figures worked out from pay
 * entries and tax slips. Columns names the stored fields; GetSelectString adds the computed ones
 * as aliased subqueries, and MakeFromRow reads those aliases back. SetRestrictions and reset turn
 * the restriction map into companyid and active, which GetRestrictionsString filters by, so
 * restrictions must be in place before the select is built. The same holds for ytdDate, which sets
 * the period of the CPP and EI sums.
 */
#include "core/people/employee.h"

#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/people/count_guard.h"
#include "core/records/restriction_value.h"
#include "core/records/sql_statement.h"
#include "core/util/phone.h"

HT_IMPLEMENT_RECORD(EMPLOYEE, CDBItem)

namespace {

// Employees are shared by every company while vendors are.
ht::SqlFragment employeeWrittenCompany(const EMPLOYEE& e)
{
    // With sharing on, an employee whose companyid is 3 is stored with 0, and the "IN (?, 0)"
    // filter then finds it for every company. The member itself keeps its 3 until the row is read
    // again.
    return ht::sqlNumber(UseGlobalVendors(e.db) ? 0 : e.companyid);
}

// A shared employee comes back with 0 here, not with the company it was listed for. Saving it
// later writes 0 again, even once sharing is off.
void employeeReadCompany(EMPLOYEE& e, const CRow& row) { e.companyid = row("companyid").longVal(); }

// The select reads the latest pay entry's date in its place.
ht::SqlFragment employeeWrittenLastPayment(const EMPLOYEE& e)
{
    // Writes whatever date the member holds, normally the one MakeFromRow took from the latest pay
    // entry. The stored column is therefore a copy that can lag behind payroll_entry until the
    // employee is saved again.
    return ht::sqlDate(e.last_payment, ht::NullDate::AsEmpty);
}

}  // namespace

const ht::RecordColumns& EMPLOYEE::Columns() const
{
    using E = EMPLOYEE;
    using ht::NullDate;
    // Built once and shared by all employees, so it may hold member pointers and functions but no
    // value of a single record; that is why the custom writers take the employee as an argument.
    // Where a number has a third argument, 1 here, it is the default and matches the member's
    // initializer in the class; change both together. The last_payment column has no reader
    // because MakeFromRow fills that member.
    static const ht::RecordColumns columns = ht::ColumnsOf<E>()
                                                 .text("first_name", &E::first_name)
                                                 .text("name", &E::name)
                                                 .text("middle_initial", &E::middle_initial)
                                                 .text("address1", &E::address1)
                                                 .text("address2", &E::address2)
                                                 .text("city", &E::city)
                                                 .number("province", &E::province, 1)
                                                 .text("postal", &E::postal)
                                                 .number("country", &E::country, 1)
                                                 .text("position", &E::position)
                                                 .text("sin", &E::sin)
                                                 .text("type", &E::type)
                                                 .text("telephone1", &E::telephone1)
                                                 .text("email", &E::email)
                                                 .date("hired", &E::hired, NullDate::AsEmpty)
                                                 .date("lastraise", &E::lastraise, NullDate::AsEmpty)
                                                 .date("fired", &E::fired, NullDate::AsEmpty)
                                                 .number("paymethod", &E::paymethod)
                                                 .number("frequency", &E::frequency)
                                                 .custom("companyid", employeeWrittenCompany, employeeReadCompany)
                                                 .number("active", &E::active, 1)
                                                 .text("telephone2", &E::telephone2)
                                                 .date("birthdate", &E::birthdate, NullDate::AsEmpty)
                                                 .decimal("salary", &E::salary, 2)
                                                 .number("salary_acct", &E::salary_acct)
                                                 .decimal("reg_hours", &E::reg_hours, 2)
                                                 .decimal("reg_rate", &E::reg_rate, 2)
                                                 .number("reg_acct", &E::reg_acct)
                                                 .decimal("overtime_hours", &E::overtime_hours, 2)
                                                 .decimal("overtime_rate", &E::overtime_rate, 2)
                                                 .number("overtime_acct", &E::overtime_acct)
                                                 .decimal("holiday_rate", &E::holiday_rate, 2)
                                                 .decimal("current_advances", &E::current_advances, 2)
                                                 .number("prov_code", &E::prov_code, 1)
                                                 .number("fed_code", &E::fed_code, 1)
                                                 .decimal("cpp_ytd", &E::cpp_ytd, 2)
                                                 .decimal("ei_ytd", &E::ei_ytd, 2)
                                                 .number("ei_exempt", &E::ei_exempt)
                                                 .number("fed_acct", &E::fed_acct)
                                                 .number("prov_acct", &E::prov_acct)
                                                 .number("ei_acct", &E::ei_acct)
                                                 .number("cpp_acct", &E::cpp_acct)
                                                 .decimal("mbon", &E::mbon, 2)
                                                 .decimal("prescribed", &E::prescribed, 2)
                                                 .decimal("childcare", &E::childcare, 2)
                                                 .decimal("lab_fed", &E::lab_fed, 2)
                                                 .decimal("lab_prov", &E::lab_prov, 2)
                                                 .number("pay_period", &E::pay_period)
                                                 .decimal("add_tax", &E::add_tax, 2)
                                                 .number("add_tax_acct", &E::add_tax_acct)
                                                 .decimal("fed_medical", &E::fed_medical, 2)
                                                 .number("fed_medical_acct", &E::fed_medical_acct)
                                                 .decimal("alimony_garnish", &E::alimony_garnish, 2)
                                                 .number("alimony_garnish_acct", &E::alimony_garnish_acct)
                                                 .decimal("rrsp", &E::rrsp, 2)
                                                 .number("rrsp_acct", &E::rrsp_acct)
                                                 .decimal("union_dues", &E::union_dues, 2)
                                                 .number("union_dues_acct", &E::union_dues_acct)
                                                 .custom("last_payment", employeeWrittenLastPayment, nullptr)
                                                 .decimal("tax_benefits", &E::tax_benefits, 2)
                                                 .decimal("deduction1", &E::deduction1, 2)
                                                 .number("deduction1_acct", &E::deduction1_acct)
                                                 .decimal("deduction2", &E::deduction2, 2)
                                                 .number("deduction2_acct", &E::deduction2_acct)
                                                 .decimal("deduction3", &E::deduction3, 2)
                                                 .number("deduction3_acct", &E::deduction3_acct)
                                                 .decimal("deduction4", &E::deduction4, 2)
                                                 .number("deduction4_acct", &E::deduction4_acct)
                                                 .decimal("deduction5", &E::deduction5, 2)
                                                 .number("deduction5_acct", &E::deduction5_acct)
                                                 .decimal("salary2", &E::salary2, 2)
                                                 .number("salary2_acct", &E::salary2_acct)
                                                 .decimal("salary3", &E::salary3, 2)
                                                 .number("salary3_acct", &E::salary3_acct)
                                                 .decimal("salary4", &E::salary4, 2)
                                                 .number("salary4_acct", &E::salary4_acct)
                                                 .number("cpp_exempt", &E::cpp_exempt)
                                                 .decimal("vacation_hours", &E::vacation_hours, 2)
                                                 .decimal("vacation_pay", &E::vacation_pay, 2)
                                                 .number("salary2_exempt", &E::salary2_exempt)
                                                 .number("salary3_exempt", &E::salary3_exempt)
                                                 .number("salary4_exempt", &E::salary4_exempt);
    return columns;
}

void EMPLOYEE::reset()
{
    CDBItem::reset();
    // Runs after the base reset, which would otherwise put active back to its column default. A
    // map with fewer than two entries carries no active filter, so a new employee starts as
    // active; with two or more, it takes the state the list is filtered by.
    active = restrictions.size() >= 2 ? short(ht::restrictionInt(restrictions, QStringLiteral("isactive"))) : 1;
    companyid = ht::restrictionInt(restrictions, QStringLiteral("companyid"));
    last_payment = ht::nullDate();
    cpp_calc = ei_calc = 0.0;
    last_tax_year = 0;
    // Sums the year to date up to now unless a caller sets another date before the select is
    // built. highlightYear is not touched here, so a list's highlighting outlasts a reset.
    ytdDate = COleDateTime::GetCurrentTime();
}

void EMPLOYEE::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    // An empty map leaves companyid as it was, yet still replaces the kept restrictions below. A
    // list limited to company 3 thus stays limited to it, while the active filter, which depends
    // on the size of the map, is dropped.
    if (!restrictionMap.empty())
        companyid = ht::restrictionInt(restrictionMap, QStringLiteral("companyid"));
    // With only a company in the map, active keeps its value and GetRestrictionsString ignores it,
    // so current and former employees are both listed.
    if (restrictionMap.size() >= 2)
        active = short(ht::restrictionInt(restrictionMap, QStringLiteral("isactive")));
    restrictions = restrictionMap;
}

void EMPLOYEE::Copy(const CDBItem* other)
{
    // These members are either custom columns or not in Columns at all, so they are copied by
    // hand. Without ytdDate, a copy that is loaded again would sum CPP and EI up to a different
    // day. A source that is not an employee skips this block and gets the base copy alone.
    if (const auto* e = dynamic_cast<const EMPLOYEE*>(other)) {
        companyid = e->companyid;
        last_payment = e->last_payment;
        cpp_calc = e->cpp_calc;
        ei_calc = e->ei_calc;
        last_tax_year = e->last_tax_year;
        ytdDate = e->ytdDate;
        highlightYear = e->highlightYear;
    }
    CDBItem::Copy(other);
}

COLORREF EMPLOYEE::GetColor()
{
    // With highlightYear 2023, a latest slip of 2023 or 2024 gives red and one of 2022 does not.
    // The test against 0 is needed because any last_tax_year, even the 0 of an employee without
    // slips, would otherwise count as reached.
    if (active == 0 || (highlightYear != 0 && last_tax_year >= highlightYear))
        return RGB(255, 0, 0);
    return 0;
}

QString EMPLOYEE::GetColumnText(int column)
{
    switch (column) {
    case 0: return name + QStringLiteral(", ") + first_name;
    case 1: return toProperPhone(telephone1);
    case 2: return address1;
    default: return INVALID_COLUMN_TEXT;
    }
}

ht::SqlFragment EMPLOYEE::GetSelectString()
{
    // One date feeds both sums, as the year and as the last day counted: 30 June 2024 takes the
    // entries whose end_date runs from 1 January to 30 June 2024. Changing ytdDate after loading
    // leaves cpp_calc and ei_calc as they are until the next select.
    const ht::SqlDate ytd = ht::date(ytdDate);
    // Each figure is a subquery on the employee's id rather than a join, so an employee without
    // pay entries or slips is still listed, and one with many appears once. The last placeholder
    // touches the table name, so the where clause has to bring its own leading space.
    return ht::sql("SELECT ?, (SELECT MAX(end_date) FROM payroll_entry pe WHERE pe.employee_id = employees.id) AS "
                   "last_payment, (SELECT SUM(cpp) FROM payroll_entry WHERE YEAR(end_date) = YEAR(?) AND "
                   "end_date <= ? AND employee_id = employees.id) AS cpp_calc, (SELECT SUM(ei) FROM "
                   "payroll_entry WHERE YEAR(end_date) = YEAR(?) AND end_date <= ? AND employee_id = "
                   "employees.id) AS ei_calc, (SELECT MAX(year) FROM t4_slips WHERE t4_slips.employee_id = "
                   "employees.id) AS last_tax_year FROM employees? ORDER BY employees.name",
                   Columns().selectList(), ytd, ytd, ytd, ytd, ht::whereClause(GetRestrictionsString()));
}

bool EMPLOYEE::MakeFromRow(CRow& row)
{
    // When the base cannot read the row, the computed members keep their old values. The names
    // read below must match the aliases in GetSelectString.
    if (!CDBItem::MakeFromRow(row))
        return false;
    last_payment = ht::dateFromValue(row("last_payment"));
    cpp_calc = row("cpp_calc").doubleVal();
    ei_calc = row("ei_calc").doubleVal();
    last_tax_year = row("last_tax_year").longVal();
    return true;
}

ht::SqlFragment EMPLOYEE::GetRestrictionsString()
{
    ht::SqlFragment where;
    // Company 3 gives "CompanyID IN (3, 0)": its own employees and the shared ones. A companyid of
    // 0 adds no condition, so the employees of every company are listed.
    AppendCondition(where, companyid > 0, ht::sql("CompanyID IN (?, 0)", companyid));
    // The value compared is the member, not the map's entry; the map's size only decides whether
    // the condition applies. Changing active on the record used for listing therefore changes the
    // list.
    AppendCondition(where, restrictions.size() >= 2, ht::sql("active = ?", active));
    return where;
}

bool EMPLOYEE::DeleteItem()
{
    // Answers whether the employee may go, and deletes nothing itself: one pay entry is enough to
    // refuse, since the payroll history refers to the employee by this id. The session is
    // dereferenced, so db must be set.
    return ht::nothingCounted(*db, ht::sql("SELECT COUNT(*) AS count FROM payroll_entry WHERE employee_id = ?", ID));
}
