// The management invoice of one owner: the fee spread over the owner's
// buildings and units, with the sales tax of the company's province on the
// invoice date.

#include "core/accounting/owner.h"
#include "core/accounting/management_invoice_sql.h"
#include "core/accounting/owner_billing_dates.h"
#include "core/db/dbperm.h"
#include "core/db/server_errors.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"

#include <vector>

namespace {

// Past this many numbers in use in a row something else is wrong.
constexpr int kInvoiceNumberTries = 100;
constexpr int kDuplicateEntry = ht::kDuplicateKeyError;

// The values every line of a management invoice carries.
struct FeeLineValues {
    int expenseAccountId;
    int invoiceId;
    ht::SqlFragment day;
    int companyId;
    ht::SqlFragment period;
    QString user;
};

// Where the lines of buildings or of units come from: the property and unit
// columns (fixed) and the rows each of the four lines reads.
struct FeeLineSource {
    ht::SqlFragment property;
    ht::SqlFragment unit;
    ht::SqlFragment fee;
    ht::SqlFragment payables;
    ht::SqlFragment tax;
    ht::SqlFragment taxPayables;
};

// The buildings of `ids`, with the invoice company `companyId` for payables.
FeeLineSource buildingSource(const ht::SqlFragment& ids, int companyId)
{
    const ht::SqlFragment payables =
        ht::sql("buildings,companies where buildings.id in (0,?) and companies.id=?", ids, companyId);
    return {ht::trustedSql("buildings.id"), ht::trustedSql("0"), ht::sql("buildings where buildings.id in (0,?)", ids),
            payables,
            ht::sql("buildings,companies where companies.id=buildings.companyid and buildings.id in (0,?)", ids),
            payables};
}

// The units of `ids`, each on its building.
FeeLineSource unitSource(const ht::SqlFragment& ids, int companyId)
{
    return {ht::trustedSql("apts.buildingid"), ht::trustedSql("apts.id"),
            ht::sql("apts where apts.id in (0,?)", ids),
            ht::sql("apts,companies,buildings where apts.buildingid=buildings.id AND apts.id in (0,?) and "
                    "companies.id=?",
                    ids, companyId),
            ht::sql("apts,buildings,companies where companies.id = buildings.companyid AND buildings.id=apts.buildingid "
                    "AND apts.id in (0,?)",
                    ids),
            ht::sql("buildings,companies,apts where buildings.id=apts.buildingid AND apts.id in (0,?) and "
                    "companies.id=?",
                    ids, companyId)};
}

// Per row of `from`: the fee on the expense account, its payables line, the
// tax on the tax-paid account of the building's company and the tax's
// payables line; both payables lines on the invoice company's account. The
// tax is rounded to the cent half away from zero here: the amount columns
// would otherwise round the half cent through a binary double, down as often as up.
void appendFeeLines(std::vector<ht::SqlFragment>& parts, const FeeLineSource& from, const ht::SqlFragment& fee,
                    const FeeLineValues& v)
{
    parts.push_back(ht::sql("SELECT 'Management invoice', ?, ?, ?, 3,0,?,?,?,?,?,?,@gst_id,ROUND(?*@gst,2) FROM ?",
                            v.expenseAccountId, fee, v.invoiceId, from.property, v.day, v.companyId, v.period, v.user,
                            from.unit, fee, from.fee));
    parts.push_back(ht::sql("SELECT 'Management invoice', companies.apid, -1*?, ?, 3,-1,?,?,?,?,?,?,0,0 FROM ?", fee,
                            v.invoiceId, from.property, v.day, v.companyId, v.period, v.user, from.unit,
                            from.payables));
    parts.push_back(ht::sql("SELECT concat('Management invoice ',@gst_text), companies.gst_paid, ROUND(?*@gst,2), ?, "
                            "3,-2,?,?,?,?,?,?,0,0 FROM ?",
                            fee, v.invoiceId, from.property, v.day, v.companyId, v.period, v.user, from.unit,
                            from.tax));
    parts.push_back(ht::sql("SELECT concat('Management invoice ',@gst_text), companies.apid, -1*ROUND(?*@gst,2), ?, "
                            "3,-1,?,?,?,?,?,?,0,0 FROM ?",
                            fee, v.invoiceId, from.property, v.day, v.companyId, v.period, v.user, from.unit,
                            from.taxPayables));
}

}  // namespace

void OWNER::GetBuildingUnitData(ht::SqlFragment& buildingIds, ht::SqlFragment& unitIds, ht::SqlFragment& buildingNet,
                                ht::SqlFragment& unitNet, ht::SqlFragment& buildingFee, ht::SqlFragment& unitFee,
                                const std::vector<OWNER_BUILDING>& rows, const OWNER_INCOME& owner)
{
    const ht::SqlFragment building = ht::trustedSql("buildings.id"), unit = ht::trustedSql("apts.id");
    ht::FeeCase buildingFees(building), buildingNets(building), unitFees(unit), unitNets(unit);
    for (const OWNER_BUILDING& row : rows) {
        if (row.owner_id != owner.owner_id)
            continue;
        double fee = owner.fee > owner.fee_min
            ? row.owned_percent * row.fee_percent * row.income_for_fee + row.fee_fixed
            : owner.fee_min / owner.count;
        if (row.building_min > fee)
            fee = row.building_min;
        const double net = (row.income - row.expense) * row.owned_percent;
        const bool byUnit = row.unit_id > 0;
        const int id = byUnit ? row.unit_id : row.building_id;
        (byUnit ? unitFees : buildingFees).add(id, fee);
        (byUnit ? unitNets : buildingNets).add(id, net);
    }
    buildingIds = buildingFees.ids();
    unitIds = unitFees.ids();
    buildingNet = buildingNets.caseText();
    unitNet = unitNets.caseText();
    buildingFee = buildingFees.caseText();
    unitFee = unitFees.caseText();
}

int OWNER::NextInvoiceNumber()
{
    if (!db)
        return 1;
    // A locking read: inside the batch run it sees what other runs committed.
    CResultSet result =
        db->MakeResultSet(ht::sql("SELECT value from options where name='next_mgr_invoice' FOR UPDATE"));
    const CRow row = result ? result.GetNextRow() : CRow();
    return row ? CNumber::parseInt(row(0).str()) : 1;
}

int OWNER::MakeNextInvoice(ht::TransactionScope& scope, int& invoiceNumber, const OWNER_INCOME& owner,
                           const COleDateTime& invoiceDate, int companyId, int vendorId, int expenseAccountId,
                           const COleDateTime& periodStart, const COleDateTime& periodEnd, bool force)
{
    if (!AdjustPrepaidRents(scope, invoiceDate, owner.owner_id))
        return -1;
    ht::SqlFragment buildingIds, unitIds, buildingNet, unitNet, buildingFee, unitFee;
    GetBuildingUnitData(buildingIds, unitIds, buildingNet, unitNet, buildingFee, unitFee, owner.buildings, owner);
    if (!force && owner.fee <= 0.005 && owner.fee_min <= 0.005)
        return 0;
    // No row to bill.
    if (buildingIds.isEmpty() && unitIds.isEmpty())
        return 0;

    const ht::SqlFragment day = ht::billingDay(invoiceDate);
    const ht::SqlFragment period = ht::billingPeriod(invoiceDate);
    const QString user = db->GetUser();

    // No rate for the company (none such, say) must not leave an earlier one in place.
    if (!scope.run(ht::sql("SET @gst=NULL, @gst_text=NULL, @gst_id=NULL"))
        || !scope.run(ht::invoiceTaxQuery(day, companyId)))
        return -1;
    CResultSet rate = scope.select(ht::sql("SELECT @gst IS NOT NULL AND @gst_text IS NOT NULL"));
    const CRow rateRow = rate ? rate.GetNextRow() : CRow();
    if (!rateRow || rateRow(0).longVal() != 1) {
        scope.fail();
        return -1;
    }

    // A number in use (by another invoice of the vendor in the company) is skipped.
    bool written = false;
    for (int tries = 0; tries < kInvoiceNumberTries && !written; ++tries) {
        db->PerformQuery(
            ht::sql("INSERT INTO invoices (vendorid,address,`date`,buildingid,unitid,apchartid,itemnumber,"
                    "companyid,name,paid,due_date,period,changedby,tax_id) SELECT ?, concat(vendors.address, ',\\n', "
                    "IF(vendors.address2!='',concat(vendors.address2, ',\\n'),''), IF(vendors.city != '', "
                    "concat(vendors.city, ', '), ''), IF(provinces.id is not null, concat(provinces.shortform, "
                    "'\\r\\n'), ''), vendors.postal, IF(countries.id is not null, concat('\\r\\n', countries.name), "
                    "'')), ?, 0, 0, companies.apid, ?, companies.id, vendors.cheque_name,1,?, ?, ?,@gst_id FROM "
                    "(vendors, companies) LEFT JOIN provinces ON provinces.id=vendors.province LEFT JOIN countries ON "
                    "countries.id=vendors.country WHERE vendors.id=? and companies.id=?",
                    vendorId, day, invoiceNumber, day, period, user, vendorId, companyId),
            nullptr, kDuplicateEntry);
        // Any other failure fails the transaction.
        if (!scope.ok())
            return -1;
        if (db->LastError() == kDuplicateEntry) {
            ++invoiceNumber;
            continue;
        }
        // No vendor or company to bill: the invoice cannot be made.
        if (db->GetAffectedRows() != 1) {
            scope.fail();
            return -1;
        }
        written = true;
    }
    if (!written) {
        scope.fail();
        return -1;
    }
    const int invoiceId = db->LastInsertID();

    const FeeLineValues v{expenseAccountId, invoiceId, day, companyId, period, user};
    std::vector<ht::SqlFragment> parts;
    if (!buildingIds.isEmpty())
        appendFeeLines(parts, buildingSource(buildingIds, companyId), buildingFee, v);
    if (!unitIds.isEmpty())
        appendFeeLines(parts, unitSource(unitIds, companyId), unitFee, v);
    if (!scope.run(ht::sql("INSERT INTO expenseentry (description,chartid,amount,recordid,recordtype,recordid2,"
                           "buildingid,`date`,companyid,period,changedby,unitid,tax_type,tax_amount) ?",
                           ht::joined(parts, " UNION ALL "))))
        return -1;
    // Exactly this invoice's taxed rows.
    if (!scope.run(ht::sql("INSERT INTO expenseentry_tax (id,recordid,recordtype,total_amount,tax_id,tax_amount) "
                           "SELECT id,recordid,recordtype,amount,tax_type,tax_amount FROM expenseentry WHERE "
                           "tax_type>0 AND recordtype=3 AND recordid=?",
                           invoiceId)))
        return -1;
    ++invoiceNumber;

    // The period's income and expense entries of the owner's properties belong to the invoice.
    if (!scope.run(ht::sql("REPLACE INTO expenseentry_invoices (expenseentry_id, invoice_ID) SELECT e.id,? from "
                           "chartofaccounts c,expenseentry e, buildings b, owners o, owner_building ob WHERE e.`date`? "
                           "AND e.buildingid=ob.building_id and IF(ob.unit_id>0,e.unitid=ob.unit_id,1) and "
                           "b.companyid=e.companyid AND (c.accounttype in (4,7,14) or c.management_fee = 1) and "
                           "o.id=ob.owner_id AND o.id=? and e.chartid=c.id and ob.building_id=b.id",
                           invoiceId, ht::billingPeriodCondition(periodStart, periodEnd), owner.owner_id)))
        return -1;
    return invoiceId;
}
