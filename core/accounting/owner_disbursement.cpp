// An owner's monthly disbursement: what remains of each building's or unit's
// net income after the management fee and its tax, paid to the owner from the
// company's payable bank account, by electronic transfer when the owner has
// bank details.

#include "core/accounting/owner.h"
#include "core/accounting/owner_billing_dates.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

#include <vector>

namespace {

// The fixed names by which the disbursement reads the rows of buildings or of units.
struct DisbursedRows {
    ht::SqlFragment table;   // the table of the ids
    ht::SqlFragment column;  // the entry's column that holds them
    ht::SqlFragment join;    // the entry on its row
    ht::SqlFragment unit;    // the unit written with the line
};

DisbursedRows buildingRows()
{
    return {ht::trustedSql("buildings"), ht::trustedSql("e.buildingid"), ht::trustedSql("buildings.id=e.buildingid"),
            ht::trustedSql("0")};
}

DisbursedRows unitRows()
{
    return {ht::trustedSql("apts"), ht::trustedSql("e.unitid"), ht::trustedSql("apts.id=e.unitid"),
            ht::trustedSql("e.unitid")};
}

}  // namespace

bool OWNER::MakeChequeToOwner(ht::TransactionScope& scope, const COleDateTime& invoiceDate, const OWNER_INCOME& owner,
                              int paymentId, const ht::SqlFragment& invoiceIds, int companyId, int disbursementAccountId)
{
    ht::SqlFragment buildingIds, unitIds, buildingNet, unitNet, buildingFee, unitFee;
    GetBuildingUnitData(buildingIds, unitIds, buildingNet, unitNet, buildingFee, unitFee, owner.buildings, owner);
    const ht::SqlFragment day = ht::billingDay(invoiceDate);

    // An owner with a named bank record is paid by transfer ("EFT"), any other by cheque.
    if (!scope.run(ht::sql(
            "INSERT INTO payments (VendorID, address, BuildingID, unitid,itemnumber,unique_cheque,date,"
            "chartid,companyid,name,period,printed,changedby,payment_type) SELECT o.id,concat(o.address, "
            "',\\r\\n', IF(o.address2!='',concat(o.address2, ',\\r\\n'),''), IF(o.city != '', "
            "concat(o.city, ', '), ''), IF(provinces.id is not null, concat(provinces.shortform, "
            "'\\r\\n'), ''), o.postal, IF(countries.id is not null, concat('\\r\\n', countries.name), "
            "'')),0,0,IF(b.id IS NULL,NULL,'EFT'),IF(b.id IS NULL,1,NULL),?,c.bank_ap,c.id,"
            "IF(o.legalname!='',o.legalname,o.name),?,0,?,3 FROM (owners o,companies c) LEFT JOIN provinces ON "
            "provinces.id=o.province LEFT JOIN countries ON countries.id=o.country LEFT JOIN bank_information b ON "
            "b.person_type=4 and b.account_id=o.id and b.name != '' WHERE o.id=? and c.id=?",
            day, ht::billingPeriod(invoiceDate), db->GetUser(), owner.owner_id, companyId)))
        return false;
    // Its id only from its own insert: no owner or company, no payment.
    if (db->GetAffectedRows() != 1) {
        scope.fail();
        return false;
    }
    const int payment = db->LastInsertID();

    // Per building and unit that the management payment paid for: the
    // disbursement and the bank's side, where it is above 0.
    const auto parts = [&](const ht::SqlFragment& net, const ht::SqlFragment& fee, const ht::SqlFragment& ids,
                           const DisbursedRows& rows) {
        const ht::SqlFragment from = ht::sql(
            "FROM payments p,expenseentry e,invoices i,? where p.id=? and e.recordtype=1 and e.recordid2=i.id and "
            "e.recordid=p.id and i.id in(0,?) AND ? in (?) and ? group by ?",
            rows.table, paymentId, invoiceIds, rows.column, ids, rows.join, rows.column);
        // What is left after the fee and its tax, the tax rounded as the
        // management invoice rounds it: with the manager's payment this pays
        // out the owner's net exactly.
        const ht::SqlFragment left = ht::sql("?-?-ROUND(?*@gst,2)", net, fee, fee);
        return ht::sql("SELECT 'Monthly Disbursement', ?, ? as a, ?, 1,0,e.buildingid,p.date,p.companyid,"
                       "p.period,p.changedby,? ? having a > 0 UNION ALL SELECT 'Monthly Disbursement', p.chartid, "
                       "-1*(?) as a, ?, 1,-1,e.buildingid,p.date,p.companyid,p.period,p.changedby,? ? "
                       "having a*-1 > 0",
                       disbursementAccountId, left, payment, rows.unit, from, left, payment, rows.unit, from);
    };
    std::vector<ht::SqlFragment> selects;
    if (!buildingIds.isEmpty())
        selects.push_back(parts(buildingNet, buildingFee, buildingIds, buildingRows()));
    if (!unitIds.isEmpty())
        selects.push_back(parts(unitNet, unitFee, unitIds, unitRows()));
    if (!selects.empty()
        && !scope.run(ht::sql("INSERT INTO expenseentry (description,chartid,amount,recordid,recordtype,"
                              "recordid2,buildingid,date,companyid,period,changedby,unitid) ?",
                              ht::joined(selects, " UNION ALL "))))
        return false;
    // Nothing to pay out: no empty payment remains.
    if (selects.empty() || db->GetAffectedRows() == 0)
        return scope.run(ht::sql("DELETE FROM payments where id=?", payment));

    // An owner with bank details is queued for the transfer.
    return scope.run(ht::sql(
        "INSERT INTO direct_banking (recordtype,recordid,amount,post_date,cust_institution,cust_branch,"
        "cust_account,sundry,name,ref_id,institution,branch,account,company_id) SELECT 1, owners.ID, "
        "-1*(SELECT sum(amount) FROM expenseentry where recordtype=1 and recordid=? and recordid2>=0), ?, "
        "b.institution,b.branch,b.account,LEFT(companies.name,15),b.name, ?, bo.institution,bo.branch,bo.account,"
        "companies.id FROM (owners,bank_information b,companies) LEFT JOIN bank_information bo ON bo.person_type=0 "
        "AND bo.account_id=companies.bank_ap and bo.companyid=? WHERE owners.ID=? AND b.person_type=4 AND "
        "b.account_id=owners.id AND companies.id=? and b.name != ''",
        payment, day, payment, companyId, owner.owner_id, companyId));
}
