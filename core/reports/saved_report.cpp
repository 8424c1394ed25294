/*
 * Record of a saved report: how its columns map to members, the query that lists reports, and the
 * loading of one report's file. GetSelectString picks the table from reportSource and stores it in
 * the record, and GetReport later reads from the table stored there. The listing leaves out the
 * file itself, so GetReport fetches it separately by ID.
 */
#include "core/reports/saved_report.h"

#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

HT_IMPLEMENT_RECORD(REPORT, CDBItem)

namespace {

// The table the report's rows are read from: the custom reports' or the standard ones'.
ht::SqlFragment reportTable(const QString& table)
{
    // A QString handed to ht::sql would be written as a quoted text, not a table name, so the name
    // is mapped to a fixed fragment. Any name but reports_custom reads from reports.
    return table == QLatin1String("reports_custom") ? ht::trustedSql("reports_custom") : ht::trustedSql("reports");
}

}  // namespace

const ht::RecordColumns& REPORT::Columns() const
{
    // Built once, on the first call, and shared by all records; the reader therefore gets its
    // record as a parameter.
    static const ht::RecordColumns columns = [] {
        using P = REPORT;
        ht::ColumnsOf<P> c;
        // Only the name is written here; report files come with report packages.
        c.text("Name", &P::name).number("individualrecord", &P::individualrecord).readOnly();
        c.custom("lastupdate", nullptr, [](P& p, const CRow& row) {
            // The date part alone; a missing value is 0 and invalid.
            const COleDateTime read = ht::dateFromValue(row(QStringLiteral("lastupdate")));
            if (read.GetStatus() == COleDateTime::valid) {
                // Drops the time of day: 3 May 14:20 becomes 3 May 00:00.
                p.lastupdate = COleDateTime(read.GetYear(), read.GetMonth(), read.GetDay(), 0, 0, 0);
            } else {
                p.lastupdate = COleDateTime();
                p.lastupdate.SetStatus(COleDateTime::invalid);
            }
        });
        return c;
    }();
    return columns;
}

void REPORT::reset()
{
    CDBItem::reset();
    reportfile.clear();
    individualrecord = 0;
    // An empty list lifts the type condition in GetSelectString.
    reportTypes.clear();
    reportSource = kStandard;
}

void REPORT::SetRestrictions(std::map<QString, QString>& restrictionMap) { restrictions = restrictionMap; }

void REPORT::Copy(const CDBItem* other)
{
    // The base part is copied before the type check, so a record of another type still passes on
    // what CDBItem copies.
    CDBItem::Copy(other);
    const auto* source = dynamic_cast<const REPORT*>(other);
    if (!source || source == this)
        return;
    reportfile = source->reportfile;
    individualrecord = source->individualrecord;
    lastupdate = source->lastupdate;
    reportTypes = source->reportTypes;
    reportSource = source->reportSource;
}

ht::SqlFragment REPORT::GetSelectString()
{
    // Any other source leaves the table as it was set before.
    if (reportSource == kCustom)
        table = ht::trustedSql("reports_custom");
    else if (reportSource == kStandard)
        table = ht::trustedSql("reports");
    ht::SqlConditions more;
    // Without a connection there are no permissions to consult, and no ID condition is added.
    if (db && db->listPerms[kReportsList].all == 0)
        more.add(ht::sql("reports.ID IN (?)", ht::permittedIds(db->listPerms[kReportsList])));
    if (!reportTypes.empty())
        more.add(ht::sql("individualrecord IN (?)", ht::idList(reportTypes)));
    if (!name.isEmpty())
        // The name is a search pattern: its own % and _ stay wildcards.
        more.add(ht::sql("reports.name LIKE ?", QLatin1Char('%') + name + QLatin1Char('%')));
    // The second "reports" is an alias, so the columns and conditions naming reports also work
    // when the table is reports_custom. 1=1 gives the optional conditions, which start with AND,
    // something to follow.
    return ht::sql("Select DISTINCT reports.Name, reports.ID, reports.individualrecord, reports.lastupdate FROM ? "
                   "reports WHERE 1=1? ORDER BY Name",
                   table, more.andEach());
}

// Needs ID to be set; when no row matches, reportfile keeps its previous content.
void REPORT::GetReport()
{
    if (!db)
        return;
    CResultSet result = db->MakeResultSet(ht::sql("Select reportfile FROM ? WHERE ID = ?", reportTable(table), ID));
    const CRow row = result.GetNextRow();
    if (!row.IsEmpty())
        reportfile = row.GetMBS(0);
    result.Reset();
}
