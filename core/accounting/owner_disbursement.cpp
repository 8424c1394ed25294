// An owner's monthly disbursement: what remains of each building's or unit's
// net income after the management fee and its tax, paid to the owner from the
// company's payable bank account, by electronic transfer when the owner has
// bank details.

#include "core/accounting/owner.h"
#include "core/accounting/owner_billing_dates.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"

#include <QStringList>

bool OWNER::MakeChequeToOwner(ht::TransactionScope& scope, const COleDateTime& invoiceDate, const OWNER_INCOME& owner,
                              int paymentId, const QString& invoiceIds, int companyId, int disbursementAccountId)
{
    const BuildingUnitData d = GetBuildingUnitData(owner.buildings, owner);
    const ht::SqlFragment day = ht::billingDay(invoiceDate);
    const ht::SqlFragment company = ht::sqlNumber(companyId);
    const ht::SqlFragment ownerId = ht::sqlNumber(owner.owner_id);

    // An owner with a named bank record is paid by transfer ("EFT"), any other by cheque.
    if (!scope.run(
            QStringLiteral(
                "INSERT INTO payments (VendorID, address, BuildingID, unitid,itemnumber,unique_cheque,date,"
                "chartid,companyid,name,period,printed,changedby,payment_type) SELECT o.id,concat(o.address, "
                "',\\r\\n', IF(o.address2!='',concat(o.address2, ',\\r\\n'),''), IF(o.city != '', "
                "concat(o.city, ', '), ''), IF(provinces.id is not null, concat(provinces.shortform, "
                "'\\r\\n'), ''), o.postal, IF(countries.id is not null, concat('\\r\\n', countries.name), "
                "'')),0,0,IF(b.id IS NULL,NULL,'EFT'),IF(b.id IS NULL,1,NULL),")
            + day + QStringLiteral(",c.bank_ap,c.id,IF(o.legalname!='',o.legalname,o.name),")
            + ht::billingPeriod(invoiceDate) + QStringLiteral(",0,") + ht::sqlText(db->GetUser())
            + QStringLiteral(",3 FROM (owners o,companies c) LEFT JOIN provinces ON provinces.id=o.province LEFT JOIN "
                             "countries ON countries.id=o.country LEFT JOIN bank_information b ON b.person_type=4 and "
                             "b.account_id=o.id and b.name != '' WHERE o.id=")
            + ownerId + QStringLiteral(" and c.id=") + company))
        return false;
    // Its id only from its own insert: no owner or company, no payment.
    if (db->GetAffectedRows() != 1) {
        scope.fail();
        return false;
    }
    const ht::SqlFragment payment = ht::sqlNumber(db->LastInsertID());

    // Per building and unit that the management payment paid for: the
    // disbursement and the bank's side, where it is above 0.
    const auto parts = [&](const QString& net, const QString& fee, const QString& ids, bool unit) {
        const QString amount = net + QStringLiteral("-") + fee + QStringLiteral("*(1+@gst)");
        const QString column = unit ? QStringLiteral("unitid") : QStringLiteral("buildingid");
        const QString from = QStringLiteral(" FROM payments p,expenseentry e,invoices i,")
            + (unit ? QStringLiteral("apts") : QStringLiteral("buildings")) + QStringLiteral(" where p.id=")
            + ht::sqlNumber(paymentId)
            + QStringLiteral(" and e.recordtype=1 and e.recordid2=i.id and e.recordid=p.id and i.id in(0,") + invoiceIds
            + QStringLiteral(") AND e.") + column + QStringLiteral(" in (") + ids + QStringLiteral(") and ")
            + (unit ? QStringLiteral("apts.id=e.unitid") : QStringLiteral("buildings.id=e.buildingid"))
            + QStringLiteral(" group by e.") + column + QStringLiteral(" having ");
        const auto rest = [&](const char* recordId2) {
            return QStringLiteral(", ") + payment + QStringLiteral(", 1,") + QLatin1String(recordId2)
                + QStringLiteral(",e.buildingid,p.date,p.companyid,p.period,p.changedby,")
                + (unit ? QStringLiteral("e.unitid") : QStringLiteral("0"));
        };
        return QStringLiteral("SELECT 'Monthly Disbursement', ") + ht::sqlNumber(disbursementAccountId)
            + QStringLiteral(", ") + amount + QStringLiteral(" as a") + rest("0") + from
            + QStringLiteral("a > 0 UNION ALL SELECT 'Monthly Disbursement', p.chartid, -1*(") + amount
            + QStringLiteral(") as a") + rest("-1") + from + QStringLiteral("a*-1 > 0");
    };
    QStringList selects;
    if (!d.buildingIds.isEmpty())
        selects << parts(d.buildingNet, d.buildingFee, d.buildingIds, false);
    if (!d.unitIds.isEmpty())
        selects << parts(d.unitNet, d.unitFee, d.unitIds, true);
    if (!selects.isEmpty()
        && !scope.run(QStringLiteral("INSERT INTO expenseentry (description,chartid,amount,recordid,recordtype,"
                                     "recordid2,buildingid,date,companyid,period,changedby,unitid) ")
                      + selects.join(QStringLiteral(" UNION ALL "))))
        return false;
    // Nothing to pay out: no empty payment remains.
    if (selects.isEmpty() || db->GetAffectedRows() == 0)
        return scope.run(QStringLiteral("DELETE FROM payments where id=") + payment);

    // An owner with bank details is queued for the transfer.
    return scope.run(
        QStringLiteral("INSERT INTO direct_banking (recordtype,recordid,amount,post_date,cust_institution,cust_branch,"
                       "cust_account,sundry,name,ref_id,institution,branch,account,company_id) SELECT 1, owners.ID, "
                       "-1*(SELECT sum(amount) FROM expenseentry where recordtype=1 and recordid=")
        + payment + QStringLiteral(" and recordid2>=0), ") + day
        + QStringLiteral(", b.institution,b.branch,b.account,LEFT(companies.name,15),b.name, ") + payment
        + QStringLiteral(
            ", bo.institution,bo.branch,bo.account,companies.id FROM (owners,bank_information b,companies) "
            "LEFT JOIN bank_information bo ON bo.person_type=0 AND bo.account_id=companies.bank_ap and "
            "bo.companyid=")
        + company + QStringLiteral(" WHERE owners.ID=") + ownerId
        + QStringLiteral(" AND b.person_type=4 AND b.account_id=owners.id AND companies.id=") + company
        + QStringLiteral(" and b.name != ''"));
}
