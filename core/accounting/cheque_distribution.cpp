/*
 * Loads, saves and deletes rows of the sales table, along with their links to tenant payments
 * (sales_tenanthistory) and the ledger lines in expenseentry. For a new number, GetNextSequence
 * proposes it, BeforeSave settles it, and the row is then written through Columns. AfterSave
 * carries the date, month and account over to the ledger lines of the payments linked by then, so
 * links made later are reached only by another save. WriteTenantHistory needs the row's ID and so
 * comes after a first save.
 */
#include "core/accounting/cheque_distribution.h"

#include "core/accounting/accounting_month.h"
#include "core/accounting/document_restrictions.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"

#include <vector>

HT_IMPLEMENT_RECORD(distribute_cheque, CDBItem)

const ht::RecordColumns& distribute_cheque::Columns() const
{
    using ht::NullDate;
    // Unit and building IDs sit inside the nested unit, out of reach of a plain member pointer,
    // hence the custom pairs. The period column writes the result of writtenPeriod, so the stored
    // month can be set while the field is still unset. The user in changedby is written but not
    // read back.
    static const ht::RecordColumns columns =
        ht::ColumnsOf<distribute_cheque>()
            .custom(
                "Name",
                [](const distribute_cheque& c) {
                    // A name that is exactly the text NULL is stored as SQL NULL; any other name
                    // goes in as quoted text.
                    return c.name == QLatin1String("NULL") ? ht::trustedSql("NULL") : ht::sqlText(c.name);
                },
                [](distribute_cheque& c, const CRow& row) { c.PutName(row("Name").str()); })
            .text("ItemNumber", &distribute_cheque::itemnumber)
            .date("date", &distribute_cheque::date, NullDate::AsNull)
            .text("memo", &distribute_cheque::memo)
            .custom(
                "BuildingID", [](const distribute_cheque& c) { return ht::sqlNumber(c.unit.building.ID); },
                [](distribute_cheque& c, const CRow& row) { c.unit.building.ID = row("BuildingID").longVal(); })
            .custom(
                "UnitID", [](const distribute_cheque& c) { return ht::sqlNumber(c.unit.ID); },
                [](distribute_cheque& c, const CRow& row) { c.unit.ID = row("UnitID").longVal(); })
            .number("companyid", &distribute_cheque::companyid)
            .custom(
                "period",
                [](const distribute_cheque& c) { return ht::sqlDate(c.writtenPeriod(), NullDate::AsEmpty); },
                [](distribute_cheque& c, const CRow& row) { c.period = ht::dateFromValue(row("period")); })
            .custom(
                "changedby", [](const distribute_cheque& c) { return ht::sqlText(c.db ? c.db->GetUser() : QString()); },
                nullptr)
            .number("customerid", &distribute_cheque::customerid)
            .number("archartid", &distribute_cheque::archartid)
            .number("sales_type", &distribute_cheque::sales_type);
    return columns;
}

void distribute_cheque::reset()
{
    // Unit, customer and sales type are the page's to set; reset leaves them.
    const APT keptUnit = unit;
    const int keptCustomer = customerid;
    const int keptType = sales_type;
    // Customer and sales type are bound columns, which the base reset sets to their defaults, so
    // they are saved before this call and put back after it.
    CDBItem::reset();
    unit = keptUnit;
    customerid = keptCustomer;
    sales_type = keptType;
    amount = 0.0;
    period = ht::nullDate();
    // Comes last so that the company, date and ID named by the restrictions are not wiped by the
    // base reset.
    ht::DocumentRestrictions{companyid, date, ID}.takePresent(restrictions);
}

void distribute_cheque::SetRestrictions(std::map<QString, QString>& restrictionMap)
{
    ht::DocumentRestrictions{companyid, date, ID}.takeInOrder(restrictionMap);
    // The caller may pass the record's own map, in which case there is nothing to copy.
    if (&restrictionMap != &restrictions)
        restrictions = restrictionMap;
}

void distribute_cheque::Copy(const CDBItem* other)
{
    const APT keptUnit = unit;
    const int keptCustomer = customerid;
    const int keptType = sales_type;
    // The amount is not among the bound columns, so it is copied by hand. A null or different kind
    // of record fails the cast and skips this step.
    if (const auto* c = dynamic_cast<const distribute_cheque*>(other)) {
        amount = c->amount;
        period = c->period;
    }
    // The base copy may overwrite the unit, customer and sales type, so the target's own values
    // are restored after it.
    CDBItem::Copy(other);
    unit = keptUnit;
    customerid = keptCustomer;
    sales_type = keptType;
}

// Both the row's period column and the ledger lines in AfterSave take their month from here, which
// keeps the two in agreement.
COleDateTime distribute_cheque::writtenPeriod() const
{
    // A posting month the saver gave stands; else the date's, by the end-of-month rule.
    const bool given = period.GetStatus() == COleDateTime::valid && period.m_dt != 0.0;
    // A default COleDateTime has a valid status with the value 0.0, so the status alone would
    // mistake an unset period for a given one.
    return given ? period : ht::endOfMonthPeriod(db, date);
}

QString distribute_cheque::GetColumnText(int column)
{
    if (column == 0)
        return name + QStringLiteral(" (") + date.Format(GetShortDateFormat(QLatin1Char('/'))) + QStringLiteral(")");
    if (column == 1)
        return ht::moneyText(amount);
    return INVALID_COLUMN_TEXT;
}

bool distribute_cheque::GetCompany()
{
    if (!db || ID < 1)
        return false;
    CResultSet result =
        db->MakeResultSet(ht::sql("SELECT companyid from sales where id = ?", ID));
    const CRow row = result.GetNextRow();
    // Without a row the company held so far stays in place.
    if (!row)
        return false;
    companyid = row(0).longVal();
    return true;
}

bool distribute_cheque::GetNextSequence()
{
    if (!db)
        return false;
    const QString next = ht::proposedNumber(*db, ht::NumberSeries::Sales);
    // An empty proposal starts the series at 1.
    itemnumber = next.isEmpty() ? QStringLiteral("1") : next;
    // The proposal is remembered next to the editable number, so that BeforeSave can pass on both
    // and a number changed in between can be told apart.
    m_proposedNumber = itemnumber;
    return true;
}

bool distribute_cheque::GetTenanthistory(std::vector<tenanthistory_sales>& out)
{
    if (!db || ID <= 0)
        return false;
    // The sign is turned, so payments stored as -500 show as 500. Payments with the same group ID
    // are summed into one row, whose payment ID is then that of just one of them; the left join
    // keeps payments without a group. The other joins drop a payment whose tenant, unit, building
    // or person is not found.
    CResultSet result = db->MakeResultSet(
        ht::sql("SELECT b.name as building_name,b.id as building_id, a.name as unit_name, a.id as unit_id, "
                "t.id,concat(p.firstname, ' ', p.lastname) AS name, sum(t.amount)*-1 as amount FROM "
                "(tenanthistory t,buildings b,apts a, tenantinfo ti,sales_tenanthistory s,people p) LEFT JOIN "
                "tenanthistory_group tg ON tg.tenanthistory_id=t.id  WHERE t.tenantid=ti.id and ti.aptid=a.id "
                "and b.id=a.buildingid and s.tenanthistory_id=t.id AND s.sales_id=? AND p.id=t.occupantid group by "
                "IFNULL(tg.id,t.id)",
                ID));
    // Only a failed query gives false; a cheque without payments succeeds and adds nothing.
    if (!result)
        return false;
    // Rows are appended, so whatever the caller already had in the vector stays.
    while (const CRow row = result.GetNextRow()) {
        tenanthistory_sales item;
        item.unit.ID = row(QStringLiteral("unit_id")).longVal();
        item.unit.PutName(row(QStringLiteral("unit_name")).str());
        item.unit.building.ID = row(QStringLiteral("building_id")).longVal();
        item.unit.building.PutName(row(QStringLiteral("building_name")).str());
        item.unit.tenantName = row(QStringLiteral("name")).str();
        item.amount = row(QStringLiteral("amount")).doubleVal();
        item.tenanthistory_id = row(QStringLiteral("id")).longVal();
        out.push_back(item);
    }
    result.Reset();
    return true;
}

bool distribute_cheque::WriteTenantHistory(std::vector<int>& tenanthistoryIds)
{
    // An empty list must stop here, because VALUES without a row is not valid SQL.
    if (!db || ID <= 0 || tenanthistoryIds.empty())
        return false;
    // Cheque 12 with payments 5 and 6 gives "(12, 5), (12, 6)", stored by one statement. Links
    // already in the table are left as they are.
    std::vector<ht::SqlFragment> values;
    for (int payment : tenanthistoryIds)
        values.push_back(ht::sql("(?, ?)", ID, payment));
    ht::TransactionScope scope(*db);
    scope.run(ht::sql("INSERT INTO sales_tenanthistory (sales_id,tenanthistory_id) VALUES ?", ht::joined(values, ", ")));
    return scope.commit();
}

ht::SqlFragment distribute_cheque::GetRestrictionsString()
{
    return ht::DocumentRestrictions{companyid, date, ID}.condition();
}

ht::SqlFragment distribute_cheque::GetSelectString()
{
    // The amount is not a column of sales but the sum of the row's type 7 ledger lines with
    // recordid2 -1; without such lines SUM gives NULL, which IFNULL turns into 0.
    return ht::sql(
        "SELECT ?, IFNULL((SELECT sum(amount) from expenseentry where recordtype = 7 and recordid = sales.id "
        "and recordid2 = -1),0) as amount FROM sales? order by sales.`date`, amount",
        Columns().selectList(), ht::whereClause(GetRestrictionsString()));
}

bool distribute_cheque::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    // Read by hand from the select's computed column, since Columns does not list it.
    amount = row(QStringLiteral("amount")).doubleVal();
    return true;
}

bool distribute_cheque::BeforeSave()
{
    if (!db)
        return false;
    // The number has to be settled before the row is written, because the row stores itemnumber. A
    // false result stops short of the commit.
    ht::TransactionScope scope(*db);
    return ht::keepProposedNumber(scope, ht::NumberSeries::Sales, ht::SqlFragment(), ID, m_proposedNumber, itemnumber)
        && scope.commit();
}

bool distribute_cheque::AfterSave(bool)
{
    if (ID <= 0 || !db)
        return false;
    // The payments' lines post to the cheque's own month.
    const COleDateTime written = writtenPeriod();
    // Ledger lines carry the first of the month as their period: 20 March becomes 1 March. An
    // invalid month is passed on unchanged and written as an empty date.
    const COleDateTime first = written.GetStatus() == COleDateTime::valid ? ht::firstOfMonth(written) : written;
    // Only the lines of payments linked to this cheque: a deposit may have the same ID.
    ht::TransactionScope scope(*db);
    // Each line gets the cheque's full date but only the month start as its period.
    scope.run(ht::sql("UPDATE expenseentry,tenanthistory,sales_tenanthistory s SET expenseentry.`date`=?, "
                      "expenseentry.period=? where expenseentry.recordtype=10 and recordid=tenanthistory.id and "
                      "depositid=? and s.tenanthistory_id=tenanthistory.id and s.sales_id=?",
                      ht::date(date, ht::NullDate::AsEmpty), ht::date(first, ht::NullDate::AsEmpty), ID, ID));
    // Moves the same payments' lines to the cheque's present account, so a changed archartid
    // reaches lines posted earlier. Here recordid is matched to the link directly, without going
    // through tenanthistory.
    scope.run(ht::sql("UPDATE expenseentry,sales_tenanthistory s SET chartid=? where expenseentry.recordtype=10 and "
                      "recordid2=? and s.tenanthistory_id=expenseentry.recordid and s.sales_id=?",
                      archartid, ID, ID));
    return scope.commit();
}

bool distribute_cheque::DeleteItem()
{
    // A record that was never saved has nothing to remove, so this counts as done.
    if (!db || ID <= 0)
        return true;
    ht::TransactionScope scope(*db);
    // The header and the ledger lines are archived before the delete, since both copies read the
    // rows that are about to go. REPLACE lets an archived header with the same key be overwritten.
    scope.run(ht::sql("REPLACE INTO deleted_header  (id,recordtype,address,memo,itemnumber,date,buildingid,unitid,"
                      "companyid,name,period,changedby) SELECT id,7,address,'',itemnumber,`date`,buildingid,"
                      "unitid,companyid,name,period,? FROM sales WHERE id=?",
                      db->GetUser(), ID));
    // SELECT * fits columns by position, so deleted_expenseentry must keep the same columns in the
    // same order as expenseentry.
    scope.run(ht::sql("INSERT INTO deleted_expenseentry SELECT * from expenseentry where recordtype=7 and recordid=?",
                      ID));
    // The left joins let a cheque with only links, or only ledger lines, be cleared too. The sales
    // row is not among the delete's targets, and the payments in tenanthistory remain.
    scope.run(ht::sql("DELETE s, expenseentry from sales d left join expenseentry on expenseentry.RecordID = d.id AND "
                      "expenseentry.recordtype=7 LEFT JOIN sales_tenanthistory s ON s.sales_id=d.id where d.id = ?",
                      ID));
    return scope.commit();
}
