/*
 * Stores jobs whose place in the hierarchy is part of their name, with no parent id. The parent's
 * name is put in front when the row is written, and GetColumnText and DeleteItem cut the stored
 * name at its colons again. Ledger lines refer to a job by ID: GetBalance sums them, and
 * DeleteItem moves or counts them.
 */
#include "core/accounting/job.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/restriction_value.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/util/month_arithmetic.h"

HT_IMPLEMENT_RECORD(JOBS, CDBItem)

const ht::RecordColumns& JOBS::Columns() const
{
    using ht::NullDate;
    static const ht::RecordColumns columns =
        ht::ColumnsOf<JOBS>()
            .custom(
                "Name",
                [](const JOBS& job) {
                    // With extra_text "Renovation" and name "Kitchen" this stores
                    // "Renovation::Kitchen". A job read back holds the full name, so extra_text
                    // must be empty then or the parent would be added twice.
                    return ht::sqlText(job.extra_text.isEmpty() ? job.name
                                                                : job.extra_text + QStringLiteral("::") + job.name);
                },
                [](JOBS& job, const CRow& row) { job.name = row("Name").str(); })
            .number("IsActive", &JOBS::active, true)
            .text("Description", &JOBS::description)
            .number("CompanyID", &JOBS::companyid)
            .text("Supervisor", &JOBS::supervisor)
            .number("BuildingID", &JOBS::buildingid)
            .number("AptID", &JOBS::aptid)
            .date("StartDate", &JOBS::startdate, NullDate::AsEmpty)
            .date("EndDate", &JOBS::enddate, NullDate::AsEmpty)
            .decimal("Expenses", &JOBS::expenses, 2)
            .decimal("Revenues", &JOBS::revenues, 2);
    return columns;
}

void JOBS::reset()
{
    CDBItem::reset();
    spare = 0;
    extra_number = 0;
    if (!restrictions.empty())
        companyid = ht::restrictionInt(restrictions[QStringLiteral("companyid")]);
}

// An empty map leaves the company as it is. The lookup adds the key to the caller's map when it is
// missing.
void JOBS::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    if (!restrictionMap.empty())
        companyid = ht::restrictionInt(restrictionMap[QStringLiteral("companyid")]);
    if (&restrictionMap != &restrictions)
        restrictions = restrictionMap;
}

void JOBS::Copy(const CDBItem* other)
{
    if (const auto* job = dynamic_cast<const JOBS*>(other)) {
        spare = job->spare;
        extra_number = job->extra_number;
    }
    CDBItem::Copy(other);
}

QString JOBS::GetColumnText(int column)
{
    switch (column) {
    case 0: {
        const qsizetype first = name.indexOf(QLatin1Char(':'));
        // "Renovation::Kitchen" has two colons and shows as two spaces and "Kitchen", so each "::"
        // indents by two. A name without a colon, or starting with one, is shown whole.
        if (first <= 0)
            return name;
        return QString(name.count(QLatin1Char(':')), QLatin1Char(' '))
            + name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    }
    case 1: return description;
    case 2:
        return enddate.GetStatus() == COleDateTime::valid ? enddate.Format(GetShortDateFormat(QLatin1Char('/')))
                                                          : QString();
    default: return INVALID_COLUMN_TEXT;
    }
}

double JOBS::GetBalance()
{
    if (!db || ID <= 0)
        return 0.0;
    CResultSet result = db->MakeResultSet(ht::sql("SELECT sum(amount) from expenseentry where jobid=?", ID));
    double balance = 0.0;
    while (const CRow row = result.GetNextRow())
        balance = row(0).doubleVal();
    return balance;
}

ht::SqlFragment JOBS::GetRestrictionsString()
{
    ht::SqlFragment where;
    // Company 7 lists CompanyID IN(7,0); company 0 adds no condition and lists the jobs of all
    // companies.
    AppendCondition(where, companyid != 0, ht::sql("CompanyID IN(?,0)", companyid));
    return where;
}

// Ordering by the full name puts a parent ahead of its sub-jobs, which the indented list relies
// on.
ht::SqlFragment JOBS::GetSelectString() { return ht::sql("? order by Jobs.Name", CDBItem::GetSelectString()); }

ht::SqlFragment JOBS::GetNewLocation() { return {}; }

bool JOBS::DeleteItem()
{
    if (!db || ID <= 0)
        return true;
    ht::TransactionScope scope(*db);
    // In "Renovation::Kitchen" the last colon is at 11, so left(10) below gives "Renovation". For
    // "A::B::C" the lines go one level up, to "A::B".
    const qsizetype last = name.lastIndexOf(QLatin1Char(':'));
    if (name.indexOf(QLatin1Char(':'), 1) > 0) {
        // A sub-job: its lines go to the parent job.
        scope.run(
            ht::sql("UPDATE ExpenseEntry, Jobs SET JobID = Jobs.ID WHERE Jobs.Name = ? AND ExpenseEntry.JobID = ?",
                    name.left(last - 1), ID));
        return scope.commit();
    }
    CResultSet result = scope.select(ht::sql("SELECT count(*) as count from expenseentry where JobID = ?", ID));
    const CRow row = result.GetNextRow();
    // A top-level job has no parent to take its lines, so a single remaining line makes the result
    // false.
    const bool unused = row && row(QStringLiteral("count")).longVal() <= 0;
    result.Reset();
    return scope.commit() && unused;
}
