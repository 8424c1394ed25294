// The batch owner invoicing of a period: the batch list of every active
// owner's figures, and the run that invoices, pays and disburses them.

#include "core/accounting/lookups.h"
#include "core/accounting/owner.h"
#include "core/accounting/owner_billing_dates.h"
#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/property/batch.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <QDate>
#include <QStringList>
#include <map>
#include <vector>

namespace {

// Folds one query row per owner's building or unit into a map of owner figures, then takes that
// map back to bill the selected owners. The run takes the number lock, reads the next number, and
// checks each selected owner's stored last invoice date against the listed one before making an
// invoice. One payment then clears the new invoices, and the optional disbursements read that
// payment's lines, so they must follow it. The next number is stored inside the same transaction
// attempt, so it stands or falls with the invoices.
constexpr int kBatchInvoices = 5;
// Long enough for another office's run to finish.
constexpr int kBatchRunLockSeconds = 60;

// NextInvoiceNumber spells this name out in its own SQL; the two must stay equal, or the number
// stored here is not the one read next time.
const QString kNextInvoiceOption = QStringLiteral("next_mgr_invoice");

// Only the first ten characters count, so "2024-03-31 00:00:00" gives 31 March 2024. Empty or
// unparsable text gives an invalid date, which the batch list takes as never invoiced.
COleDateTime batchListDate(const QString& text)
{
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    COleDateTime date;
    if (day.isValid())
        date.SetDate(day.year(), day.month(), day.day());
    else
        date.SetStatus(COleDateTime::invalid);
    return date;
}

// The owner's last invoice date as stored now, read for update as the batch
// list reads it; false when the read failed.
bool storedLastInvoice(ht::TransactionScope& scope, int ownerId, COleDateTime& date)
{
    // The locking read sees the latest committed date and holds the owner's row until the
    // transaction ends. IFNULL matches the list query, so a NULL date compares alike on both
    // sides.
    CResultSet stored = scope.select(ht::sql("SELECT IFNULL(lastinvoice,'') FROM owners WHERE id=? FOR UPDATE", ownerId));
    const CRow row = stored ? stored.GetNextRow() : CRow();
    date = batchListDate(row ? row(0).str() : QString());
    // A missing row also yields an invalid date, so a failed read shows only in the scope.
    return scope.ok();
}

// The ledger amounts flagged for owner invoicing of the row's building (or
// unit) and the building's company, of the accounts `accounts` (a fixed
// condition) and the dates `in` (ht::billingPeriodCondition).
ht::SqlFragment flaggedSum(const ht::SqlFragment& accounts, const ht::SqlFragment& in)
{
    // A correlated subquery: it works only inside a query that aliases owner_building as ob and
    // buildings as b. A unit id above 0 narrows the sum to that unit, otherwise the whole building
    // counts. The second condition brings its own operator, hence no "=" after `date`.
    return ht::sql("(SELECT sum(amount) FROM expenseentry,chartofaccounts WHERE expenseentry.invoice_owner=1 AND "
                   "expenseentry.chartid=chartofaccounts.id and ? and expenseentry.buildingid in (building_id) AND "
                   "IF(ob.unit_id>0,expenseentry.unitid=ob.unit_id,1) and `date`? and "
                   "b.companyid=expenseentry.companyid)",
                   accounts, in);
}

}  // namespace

// A companyId of 0 or less takes all companies, and an ID of 0 or less all active owners. No
// database, a failed query and no matching owners all give the same empty list.
OwnerBatchList OWNER::GetBatchList(int companyId, COleDateTime periodStart, COleDateTime periodEnd)
{
    OwnerBatchList list;
    if (!db)
        return list;
    const ht::SqlFragment in = ht::billingPeriodCondition(periodStart, periodEnd);
    // Income sums are negated to come out positive. Prepaid adds only negative tenant balances and
    // flips the sign: balances of -200 and 50 give 200. Plain fee_min is the owner's minimum,
    // while building_min is the row's own.
    CResultSet result = db->MakeResultSet(ht::sql(
        "SELECT ? as expense, ?*-1 as income, ?*-1 as income_for_fee, 0 as income_building, o.name, ob.fee_fixed as "
        "fee_fixed,o.id,ob.percent AS owned_percent, o.fee_min,ob.building_id,ob.fee_percent,ob.unit_id,ob.fee_min "
        "as building_min, ob.fee_fixed as building_fixed, ob.fee_percent AS building_percent, "
        "IFNULL(o.lastinvoice,'') as lastinvoice, IFNULL((SELECT sum(balance) FROM tenantinfo t, apts u "
        "where t.aptid=u.id and u.buildingid=b.id and t.balance<0 AND if(ob.unit_id>0,t.aptid="
        "ob.unit_id,1) AND b.prepaidrentid > 0 AND b.prepaidrentid != b.rentincomeid and "
        "b.post_prepaid=1 ),0)*-1 as prepaid FROM owner_building ob, owners o,buildings b WHERE "
        "o.id=owner_id and o.isactive=1 and b.id=ob.building_id and IF(?>0,b.companyid=?,1) AND IF(?>0, o.id=?, 1) "
        "ORDER BY name",
        flaggedSum(ht::trustedSql("accounttype in(4,7,14)"), in),
        flaggedSum(ht::trustedSql("chartofaccounts.accounttype in (9,15)"), in),
        flaggedSum(ht::trustedSql("chartofaccounts.management_fee=1"), in), companyId, companyId, ID, ID));
    if (!result)
        return list;
    for (CRow row = result.GetNextRow(); row; row = result.GetNextRow()) {
        OWNER_BUILDING b;
        b.building_id = row("building_id").longVal();
        b.unit_id = row("unit_id").longVal();
        b.owner_id = row("id").longVal();
        b.income = row("income").doubleVal() + row("income_building").doubleVal();
        b.expense = row("expense").doubleVal();
        b.fee_min = row("fee_min").doubleVal();
        b.fee_fixed = row("fee_fixed").doubleVal();
        // A stored 8 becomes 0.08 here, the form GetBuildingUnitData multiplies by;
        // building_percent keeps the 8 and is divided where the fee is computed below.
        b.fee_percent = row("fee_percent").doubleVal() / 100;
        b.building_percent = row("building_percent").doubleVal();
        b.owned_percent = row("owned_percent").doubleVal() / 100;
        b.building_fixed = row("building_fixed").doubleVal();
        b.building_min = row("building_min").doubleVal();
        b.prepaid = row("prepaid").doubleVal();
        b.name = row("name").str();
        b.lastinvoice = batchListDate(row("lastinvoice").str());
        b.income_for_fee = row("income_for_fee").doubleVal();

        // The owner's first row creates the entry and sets the owner-level fields; later rows only
        // add to the totals.
        auto [entry, isNew] = list.try_emplace(b.owner_id);
        OWNER_INCOME& o = entry->second;
        if (isNew) {
            o.owner_id = b.owner_id;
            o.fee_min = b.fee_min;
            o.name = b.name;
            o.lastinvoice = b.lastinvoice;
        }
        o.buildings.push_back(b);
        // Must equal the number of rows in buildings: GetBuildingUnitData divides the owner's
        // minimum fee by it, so 300 over 3 rows is 100 each.
        ++o.count;
        o.income += b.income * b.owned_percent;
        o.expense += b.expense * b.owned_percent;
        o.prepaid += b.prepaid;
        // With 10000 of fee income, 500 prepaid, a 0.5 share, 8 percent and 20 fixed, the fee is
        // 9500 * 0.5 * 8 / 100 + 20 = 400.
        double fee = (b.income_for_fee - b.prepaid) * b.owned_percent * b.building_percent / 100 + b.building_fixed;
        // The minimum applies per row, before summing, so a high fee on one building cannot make
        // up for a low one on another. The owner's own minimum is left to GetBuildingUnitData.
        if (fee < b.building_min)
            fee = b.building_min;
        o.fee += fee;
    }
    return list;
}

int OWNER::CreateBatchInvoices(const COleDateTime& invoiceDate, const OwnerBatchList& batchList, int vendorId,
                               int expenseAccountId, int companyId, const COleDateTime& periodStart,
                               const COleDateTime& periodEnd, bool writeDisbursements, int disbursementAccountId,
                               Progress progress, std::intptr_t cookie, BatchRunReport* report)
{
    BatchRunReport done;
    // Cleared before the first exit, so a run that returns -1 leaves an empty report.
    if (report)
        *report = done;
    if (!db)
        return -1;
    int firstNumber = 0;
    std::vector<int> invoiceIds;
    // The counter row is what two nodes of a cluster clash on: an attempt that
    // lost to another client's commit of the same numbers is run again whole,
    // from the same list.
    const bool made = ht::retryingConflicts(*db, [&](ht::TransactionScope& scope) {
        // Results kept outside the lambda survive a failed attempt, so each attempt starts by
        // emptying them; otherwise names and invoice ids of the abandoned attempt would be counted
        // again.
        carriedBuildings.clear();
        done = BatchRunReport();
        // One run at a time takes management-invoice numbers: another office's
        // run waits until this one has stored its next number and ended.
        if (!ht::holdNumberLock(scope, ht::NumberSeries::ManagementInvoices, kBatchRunLockSeconds))
            return false;
        // Read only once the lock is held, or two runs could start from the same number. A missing
        // option row gives 1, and so does a failed read, which is why the scope is checked next.
        int number = NextInvoiceNumber();
        if (!scope.ok())
            return false;
        firstNumber = number;
        bool anyInvoice = false;

        std::vector<int> owners;
        invoiceIds.clear();
        std::map<int, std::vector<int>> invoicesOf;
        // The map is ordered by owner id, so invoice numbers follow ids, not names.
        for (const auto& [ownerId, owner] : batchList) {
            if (!owner.selected)
                continue;
            // Billed by another run since the list was read: not billed twice.
            COleDateTime storedDate;
            if (!storedLastInvoice(scope, ownerId, storedDate))
                return false;
            // Dates are compared only when both are valid. Invalid in the list but 31 May stored
            // means the owner was invoiced meanwhile: the name is reported and the run goes on.
            if (storedDate.GetStatus() != owner.lastinvoice.GetStatus()
                || (storedDate.GetStatus() == COleDateTime::valid && storedDate != owner.lastinvoice)) {
                done.ownersLeftOut << owner.name;
                continue;
            }
            if (progress) {
                QString text = QStringLiteral("Creating invoice for ") + owner.name;
                progress(cookie, text);
            }
            // Added before the result is known, so an owner with nothing to bill also gets the new
            // last invoice date if the run makes at least one invoice.
            owners.push_back(ownerId);
            // Takes number by reference and leaves it one past the number used. The result is the
            // invoice id, 0 when there is nothing to bill, or negative on failure, which abandons
            // the whole run.
            const int invoice = MakeNextInvoice(scope, number, owner, invoiceDate, companyId, vendorId,
                                                expenseAccountId, periodStart, periodEnd, false);
            if (invoice < 0 || !scope.ok())
                return false;
            if (invoice > 0) {
                // Numbers in use are skipped, so the first one used may differ from the counter:
                // starting at 100 with 100 and 101 taken, the invoice gets 102, number becomes
                // 103, and 102 is kept.
                if (!anyInvoice)
                    firstNumber = number - 1;
                anyInvoice = true;
                invoicesOf[ownerId].push_back(invoice);
                invoiceIds.push_back(invoice);
            }
        }

        if (!owners.empty() && anyInvoice) {
            const ht::SqlFragment day = ht::billingDay(invoiceDate);
            if (!scope.run(ht::sql("UPDATE owners set lastinvoice=? where id in (?)", day, ht::idList(owners))))
                return false;
            // One payment to the management company pays every invoice of the run.
            if (!scope.run(ht::sql(
                    "INSERT INTO payments (VendorID, address, BuildingID, unitid,itemnumber,`date`,chartid,"
                    "companyid,name,period,printed,changedby) SELECT vendors.id, concat(vendors.address, "
                    "',\\n', IF(vendors.address2!='',concat(vendors.address2, ',\\n'),''), IF(vendors.city "
                    "!= '', concat(vendors.city, ', '), ''), IF(provinces.id is not null, "
                    "concat(provinces.shortform, '\\r\\n'), ''), vendors.postal, IF(countries.id is not "
                    "null, concat('\\r\\n', countries.name), '')),0,0,NULL,?,c.bank_ap,c.id,vendors.cheque_name,?,0,? "
                    "FROM (companies c,vendors) LEFT JOIN provinces ON provinces.id=vendors.province LEFT JOIN "
                    "countries ON countries.id=vendors.country  WHERE c.id=? and vendors.id=?",
                    day, ht::billingPeriod(invoiceDate), db->GetUser(), companyId, vendorId)))
                return false;
            // An INSERT ... SELECT that finds no such vendor or company succeeds with no rows, and
            // the id read next would not belong to this payment.
            if (db->GetAffectedRows() != 1)
                return false;
            const int paymentId = db->LastInsertID();
            // Payables rows are negative: a fee of 100 with tax of 5 gives -100 and -5, cleared by
            // +100 and +5 and matched by -100 and -5 on the bank account. The clearing rows carry
            // the invoice id in recordid2, which MakeChequeToOwner joins on.
            const ht::SqlFragment invoiceList = ht::idList(invoiceIds);
            // Every payable row of the invoices cleared by a debit naming its
            // invoice, against the bank account.
            if (!scope.run(ht::sql("INSERT INTO expenseentry (description,chartid,amount,recordid,recordtype,"
                                   "recordid2,buildingid,`date`,companyid,period,changedby,unitid) SELECT '', "
                                   "e.chartid,e.amount*-1,p.id,1,e.recordid,e.buildingid,p.`date`,e.companyid,"
                                   "p.period,p.changedby,e.unitid FROM expenseentry e,payments p WHERE e.recordid2=-1 "
                                   "and e.recordid IN(?) and e.recordtype=3 AND p.id=? UNION ALL SELECT '', "
                                   "p.chartid,e.amount,p.id,1,-1,e.buildingid,p.`date`,e.companyid,p.period,"
                                   "p.changedby,e.unitid FROM expenseentry e,payments p WHERE e.recordid2=-1 and "
                                   "e.recordid IN(?) and e.recordtype=3 AND p.id=?",
                                   invoiceList, paymentId, invoiceList, paymentId)))
                return false;
            if (writeDisbursements)
                for (const auto& [ownerId, owner] : batchList) {
                    // Owners left out or with nothing to bill have no entry here and get no
                    // disbursement.
                    const auto found = invoicesOf.find(ownerId);
                    if (!owner.selected || found == invoicesOf.end())
                        continue;
                    if (!MakeChequeToOwner(scope, invoiceDate, owner, paymentId, ht::idList(found->second), companyId,
                                           disbursementAccountId))
                        return false;
                }
        }

        // The next number is stored even when no invoice was made; batches are created last, and
        // only for a run that made some.
        return UpdateDefaults(db, {{kNextInvoiceOption, QString::number(number)}}) && scope.ok()
            && (!anyInvoice || batch::CreateBatches(db, invoiceIds, kBatchInvoices));
    });
    if (!made)
        return -1;
    done.invoicesMade = int(invoiceIds.size());
    if (report)
        *report = done;
    // When no invoice was made, this is the unused next number, so callers must look at
    // invoicesMade to tell the cases apart.
    return firstNumber;
}
