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
                                                 .date("Start", &ACCOUNTING_PERIOD::start, NullDate::AsEmpty)
                                                 .date("End", &ACCOUNTING_PERIOD::end, NullDate::AsEmpty)
                                                 .number("PeriodNo", &ACCOUNTING_PERIOD::periodno, -1)
                                                 .number("active", &ACCOUNTING_PERIOD::active, true)
                                                 .date("year_start", &ACCOUNTING_PERIOD::year_start, NullDate::AsEmpty);
    return columns;
}

void ACCOUNTING_PERIOD::reset()
{
    CDBItem::reset();
    company = COMPANY();
    start = end = year_start = COleDateTime::GetCurrentTime();
}

void ACCOUNTING_PERIOD::Copy(const CDBItem* other)
{
    if (const auto* period = dynamic_cast<const CAccountingPeriodItem*>(other))
        company.Copy(&period->company);
    CDBItem::Copy(other);
}

ht::SqlFragment ACCOUNTING_PERIOD::GetRestrictionsString()
{
    ht::SqlFragment where;
    AppendCondition(where, ID > 0, whereId());
    AppendCondition(where, active, ht::trustedSql("active = 1"));
    AppendCondition(where, company.ID > 0, ht::sql("CompanyID = ?", company.ID));
    // The company's current period, without joining companies: a join would
    // make the bare column names of the select ambiguous.
    AppendCondition(where, company.current_period != 0,
                    ht::trustedSql("ID = (SELECT current_period FROM companies WHERE companies.ID = "
                                   "accperiods.CompanyID)"));
    AppendCondition(where, periodno >= 0, ht::sql("PeriodNo = ?", periodno));
    return where;
}
