/*
 * Binds a period record to its accperiods row and builds the select that finds periods by example.
 * GetSelectString takes its conditions from GetRestrictionsString, which reads the record's own
 * fields, so a field that should not narrow the selection must hold its neutral value: 0 for the
 * IDs and the current period, below 0 for the period number, false for active.
 */
#include "core/accounting/accounting_period.h"

HT_IMPLEMENT_RECORD(ACCOUNTING_PERIOD, CDBItem)

const ht::RecordColumns& ACCOUNTING_PERIOD::Columns() const
{
    using ht::NullDate;
    static const ht::RecordColumns columns = ht::ColumnsOf<ACCOUNTING_PERIOD>()
                                                 .custom(
                                                     "CompanyID",
                                                     [](const ACCOUNTING_PERIOD& period) {
                                                         return ht::sqlNumber(period.company.ID);
                                                     },
                                                     [](ACCOUNTING_PERIOD& period, const CRow& row) {
                                                         period.company.ID = row("CompanyID").longVal();
                                                     })
                                                 .dateOrInvalid("Start", &ACCOUNTING_PERIOD::start, NullDate::AsEmpty)
                                                 .dateOrInvalid("End", &ACCOUNTING_PERIOD::end, NullDate::AsEmpty)
                                                 .number("PeriodNo", &ACCOUNTING_PERIOD::periodno, -1)
                                                 .number("active", &ACCOUNTING_PERIOD::active, true)
                                                 .dateOrInvalid("year_start", &ACCOUNTING_PERIOD::year_start, NullDate::AsEmpty);
    return columns;
}

void ACCOUNTING_PERIOD::reset()
{
    CDBItem::reset();
    company = COMPANY();
    // The dates take no part in the selection, so the current time in them narrows nothing.
    start = end = year_start = COleDateTime::GetCurrentTime();
}

void ACCOUNTING_PERIOD::Copy(const CDBItem* other)
{
    if (const auto* period = dynamic_cast<const CAccountingPeriodItem*>(other))
        company.Copy(&period->company);
    CDBItem::Copy(other);
}

void ACCOUNTING_PERIOD::SetRestrictions(std::map<QString, QString>& restrictionMap) { restrictions = restrictionMap; }

ht::SqlFragment ACCOUNTING_PERIOD::GetSelectString()
{
    // The left join keeps a period whose company row is missing; 0=0 lets the conditions follow
    // with AND.
    ht::SqlFragment select = ht::trustedSql(
        "Select DISTINCT accperiods.ID,accperiods.active,accperiods.companyid,accperiods.end,accperiods.periodno,"
        "accperiods.start, accperiods.year_start FROM accperiods LEFT JOIN companies ON companies.id=companyid "
        "WHERE 0=0");
    const ht::SqlFragment conditions = GetRestrictionsString();
    if (!conditions.isEmpty())
        select += ht::sql(" AND ?", conditions);
    return select;
}

ht::SqlFragment ACCOUNTING_PERIOD::GetRestrictionsString()
{
    // On an otherwise default record, company ID 3 and period number 0 give active=1, companyid=3
    // and periodno = 0; 0 is a real period number, hence the test for >= 0.
    ht::SqlFragment where;
    AppendCondition(where, ID > 0, ht::sql("accperiods.id=?", ID));
    AppendCondition(where, active, ht::trustedSql("active=1"));
    AppendCondition(where, company.ID > 0, ht::sql("companyid=?", company.ID));
    // The field is just a switch: its value is not compared, the joined companies row supplies the
    // ID.
    AppendCondition(where, company.current_period != 0, ht::trustedSql("accperiods.id = companies.current_period"));
    AppendCondition(where, periodno >= 0, ht::sql("accperiods.periodno = ?", periodno));
    return where;
}
