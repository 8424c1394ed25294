#include "modules/Transactions/payments/tenant_invoice_store.h"

#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/property/batch.h"
#include "core/property/unit_order.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

#include <cmath>

namespace tenant_invoicing {
namespace {

using ht::trustedSql;

// Invoice numbers begin here in a database that has none yet.
constexpr int kFirstInvoiceNumber = 1001;

COleDateTime invoiceStoreDate(const QString& iso)
{
    COleDateTime date;
    date.ParseDateTime(iso);
    return date;
}

// The charge marker: the charge list of the code, else the rent or parking
// charge whose note the row carries.
ht::SqlFragment invoiceMarkerColumn()
{
    return trustedSql("CASE WHEN cl.id IS NOT NULL THEN cl.id WHEN t.notes=ti.rentcharge_note THEN -1 "
                      "WHEN t.notes=ti.parkingcharge_note THEN -2 END AS cl");
}

// Untaxed charges, no payments.
ht::SqlFragment invoiceChargeFilter()
{
    return trustedSql(
        "c.id=t.code AND c.name NOT LIKE '%paid%' AND (cl.id IS NULL OR (cl.tax_amount=0 AND cl.prov_tax=0)) AND "
        "t.tenantid=a.tenantid AND ti.id=t.tenantid");
}

// A tenant of the set from its row: id, unit, balance, the name shown
// (lastname), print_invoice and the unit style's type.
InvoiceTenant invoiceTenantOf(const CRow& row, int displayOrder)
{
    InvoiceTenant tenant;
    tenant.tenant = row("id").intVal();
    tenant.unit = row("unit").str();
    tenant.balance = row("balance").doubleVal();
    tenant.name = row("lastname").str();
    tenant.print = row("print_invoice").intVal() != 0;
    tenant.taxed = row("type").intVal() != 0;
    tenant.displayOrder = displayOrder;
    return tenant;
}

void addInvoiceLines(TenantSet& set, CResultSet& result)
{
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        InvoiceLine line;
        line.ledgerId = row("id").intVal();
        line.tenant = row("tenantid").intVal();
        line.code = row("code").str();
        line.amount = row("amount").doubleVal();
        line.date = invoiceStoreDate(row("date").str());
        line.description = row("description").str();
        line.marker = row("cl").intVal();
        line.itemId = row("item_id").intVal();
        const auto tenant = set.find(line.tenant);
        if (tenant != set.end())
            tenant->second.lines[line.ledgerId] = line;
    }
}

// Remembers a line's description where the next charge of its kind takes its note from.
bool rememberDescription(ht::TransactionScope& scope, const InvoiceLine& line)
{
    if (line.marker > 0)
        return scope.run(ht::sql("UPDATE chargetenant ct SET ct.note=? WHERE ct.chargeid=? AND ct.tenantid=?",
                                 line.description, line.marker, line.tenant));
    if (line.marker == -1)
        return scope.run(ht::sql("UPDATE tenantinfo SET rentcharge_note=? WHERE id=?", line.description, line.tenant));
    if (line.marker == -2)
        return scope.run(
            ht::sql("UPDATE tenantinfo SET parkingcharge_note=? WHERE id=?", line.description, line.tenant));
    return true;
}

// A new invoice of the tenant numbered `number`, billed to its billing person
// (the applicant's address) or its primary occupant (the unit's address):
// its ID, 0 when none was written.
int insertInvoiceHeader(ht::TransactionScope& scope, const InvoiceTenant& tenant, int number, const COleDateTime& date,
                        const COleDateTime& due)
{
    const bool primary = tenant.addressType == QLatin1String("Primary");
    const ht::SqlFragment address = primary
        ? trustedSql("concat(u.unit_name, '-', u.address,'\\n',u.city,', ', pr.shortform,'\\n',u.postal)")
        : trustedSql("concat(ap.current_address1, '\\n',ap.current_city,', ', "
                     "ap.current_state,'\\n',ap.current_zip)");
    const ht::SqlFragment tax = tenant.taxed
        ? trustedSql("(SELECT percent FROM tax_types tt WHERE tt.province=u.province AND default_type=1)")
        : trustedSql("0");
    if (!scope.run(ht::sql("INSERT INTO tenant_invoices (name,address,tax_amount,itemnumber,companyid,`date`,"
                           "tenantid,due_date) SELECT concat(p.lastname, IF(p.sin='COMMERCIAL','', concat(', ', "
                           "p.firstname))),?,?,?,b.companyid,?,t.id,? FROM apts u,buildings b,tenantinfo t, provinces "
                           "pr, people p LEFT JOIN applicants ap ON ap.personid=p.id WHERE t.id=? AND t.aptid=u.id AND "
                           "u.buildingid=b.id AND pr.id=u.province AND p.tenantid=t.id AND p.type=? LIMIT 1",
                           address, tax, QString::number(number), ht::date(date), ht::date(due), tenant.tenant,
                           primary ? QStringLiteral("Primary") : QStringLiteral("Billing"))))
        return 0;
    // The number is new under the series' lock: it finds this row alone.
    CResultSet written =
        scope.select(ht::sql("SELECT id FROM tenant_invoices WHERE itemnumber=?", QString::number(number)));
    const CRow row = written.GetNextRow();
    return row ? row(0).intVal() : 0;
}

// The invoices of one attempt, their ids in `printed` as they are to be printed.
bool writeInvoices(ht::TransactionScope& scope, const TenantSet& set, int current, const COleDateTime& date,
                   const COleDateTime& due, std::vector<int>& printed)
{
    DBPERM& session = scope.session();
    int number = 0;
    // One row of the items' insert per line kept.
    std::vector<ht::SqlFragment> tuples;
    for (const auto& [id, tenant] : set) {
        if (!tenant.use || tenant.lines.empty())
            continue;
        int invoice = current;
        if (current <= 0) {
            if (number == 0) {
                // The lock on the series is held until the transaction ends,
                // so the numbers after the first are this run's too.
                number = ht::nextNumber(scope, ht::NumberSeries::TenantInvoices);
                if (number == 0)
                    return false;
                if (number == 1)
                    number = kFirstInvoiceNumber;
            } else
                ++number;
            invoice = insertInvoiceHeader(scope, tenant, number, date, due);
            if (invoice <= 0) {
                scope.fail();
                return false;
            }
        }
        if (tenant.print)
            printed.push_back(invoice);
        std::vector<int> kept;
        for (const auto& [ledgerId, line] : tenant.lines) {
            if (!line.use)
                continue;
            tuples.push_back(ht::sql("(?, ?, ?, ?, ?)", invoice, ht::money(line.amount), line.description,
                                     ht::date(line.date), ledgerId));
            kept.push_back(ledgerId);
            if (!line.description.isEmpty() && !rememberDescription(scope, line))
                return false;
        }
        if (current > 0) {
            if (!scope.run(ht::sql("UPDATE tenant_invoices SET `date`=?, due_date=? WHERE id=?", ht::date(date),
                                   ht::date(due), current)))
                return false;
            if (!kept.empty()
                && !scope.run(ht::sql("DELETE FROM tenant_invoice_items WHERE recordid=? AND recordid2 NOT IN (?)",
                                      current, ht::idList(kept))))
                return false;
        }
    }
    // A ledger row stands on one invoice: a line of this invoice is updated,
    // a charge another client put on its invoice meanwhile stays there.
    if (!tuples.empty()
        && !scope.run(ht::sql("INSERT INTO tenant_invoice_items (recordid,amount,description,`date`,recordid2) "
                              "VALUES ? ON DUPLICATE KEY UPDATE amount=IF(recordid=VALUES(recordid), VALUES(amount), "
                              "amount), description=IF(recordid=VALUES(recordid), VALUES(description), "
                              "description), `date`=IF(recordid=VALUES(recordid), VALUES(`date`), `date`)",
                              ht::joined(tuples, ", "))))
        return false;
    return printed.empty() || batch::CreateBatches(&session, printed, kBatchType);
}

}  // namespace

double InvoiceTenant::total() const
{
    double sum = 0.0;
    for (const auto& [id, line] : lines)
        if (line.use)
            sum += line.amount;
    return sum;
}

TenantSet loadCandidates(DBPERM& session, int property)
{
    TenantSet set;
    // A tenant is named, and addressed, after its billing person when it has
    // one, else after its primary occupant.
    CResultSet tenants = session.MakeResultSet(
        ht::sql("SELECT t.id, Apts.name AS unit, t.balance, substring_index(group_concat(concat(p.lastname, "
                "IF(p.sin='COMMERCIAL','', concat(', ', p.firstname))) ORDER BY p.type), ',', 1) AS lastname, "
                "t.print_invoice, us.type, substring_index(group_concat(p.type ORDER BY p.type), ',', 1) AS "
                "address_type FROM tenantinfo t, Apts, people p, unit_style us WHERE Apts.buildingid=? AND "
                "t.id=Apts.tenantid AND p.tenantid=t.id AND p.type IN ('Primary','Billing') AND us.id=Apts.bedroom "
                "GROUP BY t.id ORDER BY ?",
                property, ht::unitOrder(&session)));
    int order = 0;
    for (CRow row = tenants.GetNextRow(); row; row = tenants.GetNextRow()) {
        InvoiceTenant tenant = invoiceTenantOf(row, ++order);
        tenant.addressType = row("address_type").str();
        set[tenant.tenant] = tenant;
    }
    CResultSet lines = session.MakeResultSet(
        ht::sql("SELECT c.name AS code, t.amount, t.`date` AS date, t.notes AS description, t.id, t.tenantid, 0 AS "
                "item_id, ? FROM (tenanthistory t,codes c,apts a,tenantinfo ti) LEFT JOIN tenant_invoice_items tii ON "
                "t.id=tii.recordid2 LEFT JOIN chargelist cl ON c.ledger_id=cl.id WHERE tii.id IS NULL AND ? AND "
                "a.buildingid=? ORDER BY t.tenantid, t.id",
                invoiceMarkerColumn(), invoiceChargeFilter(), property));
    addInvoiceLines(set, lines);
    return set;
}

TenantSet loadInvoice(DBPERM& session, int invoice, int* property)
{
    TenantSet set;
    if (property)
        *property = 0;
    CResultSet header = session.MakeResultSet(
        ht::sql("SELECT t.id, Apts.name AS unit, t.balance, ti.name AS lastname, t.print_invoice, Apts.buildingid, "
                "us.type FROM tenantinfo t, Apts, tenant_invoices ti, unit_style us WHERE ti.tenantid=t.id AND "
                "t.aptid=Apts.id AND us.id=Apts.bedroom AND ti.id=?",
                invoice));
    if (const CRow row = header.GetNextRow()) {
        const InvoiceTenant tenant = invoiceTenantOf(row, 1);
        set[tenant.tenant] = tenant;
        if (property)
            *property = row("buildingid").intVal();
    }
    CResultSet lines = session.MakeResultSet(
        ht::sql("SELECT c.name AS code, tii.amount, t.`date` AS date, tii.description, t.id, t.tenantid, tii.id "
                "AS item_id, ? FROM (tenanthistory t,codes c,apts a,tenantinfo ti) INNER JOIN tenant_invoice_items "
                "tii ON t.id=tii.recordid2 LEFT JOIN chargelist cl ON c.ledger_id=cl.id WHERE tii.recordid=? AND ? "
                "ORDER BY t.id",
                invoiceMarkerColumn(), invoice, invoiceChargeFilter()));
    addInvoiceLines(set, lines);
    return set;
}

std::optional<std::vector<int>> saveInvoices(DBPERM& session, const TenantSet& set, int current,
                                             const COleDateTime& date, const COleDateTime& due)
{
    std::vector<int> printed;
    // Run whole again when its commit lost to another client's (the series'
    // row); the window tells when it could not be saved.
    if (!ht::retryingConflicts(session, [&](ht::TransactionScope& scope) {
            printed.clear();
            return writeInvoices(scope, set, current, date, due, printed);
        }))
        return std::nullopt;
    return printed;
}

bool deleteInvoice(DBPERM& session, int invoice)
{
    ht::TransactionScope scope(session);
    // The header goes with its lines, and also when it has none.
    scope.run(ht::sql("DELETE ti, tii FROM tenant_invoices ti LEFT JOIN tenant_invoice_items tii ON "
                      "tii.recordid=ti.id WHERE ti.id=?",
                      invoice));
    return scope.commit();
}

QString batchInvoices(DBPERM& session, int invoice)
{
    // Its batch of this program, else one that an earlier run filed under the older type.
    CResultSet found = session.MakeResultSet(
        ht::sql("SELECT b.recordtype, b.batch_id FROM batches b WHERE b.recordid=? AND b.recordtype IN (?, ?) ORDER "
                "BY b.recordtype DESC LIMIT 1",
                invoice, kBatchType, kOlderBatchType));
    const CRow batch = found.GetNextRow();
    if (!batch)
        return QString();
    CResultSet members =
        session.MakeResultSet(ht::sql("SELECT group_concat(recordid ORDER BY recordid) FROM batches WHERE "
                                      "batch_id=? AND recordtype=?",
                                      batch(1).intVal(), batch(0).intVal()));
    const CRow ids = members.GetNextRow();
    return ids ? ids(0).str() : QString();
}

QString reportParameters(const QString& ids)
{
    return QStringLiteral("Report Name=%1;ID= %2;").arg(QString::fromLatin1(kReportName), ids);
}

bool setPrintInvoice(DBPERM& session, int tenant, bool print)
{
    ht::TransactionScope scope(session);
    scope.run(ht::sql("UPDATE tenantinfo SET print_invoice=? WHERE id=?", print ? 1 : 0, tenant));
    return scope.commit();
}

}  // namespace tenant_invoicing
