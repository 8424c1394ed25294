#include "modules/Mirolda/increases/tenancy_letter_fields.h"

#include "controls/documents/merge_fields.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/records/sql_values.h"
#include "core/util/phone.h"

#include <QStringList>

namespace mirolda {

CRow tenancyLetterRow(DBPERM* session, LetterTenancy by, int id)
{
    if (!session)
        return CRow();
    const ht::SqlFragment which = (by == LetterTenancy::OfUnit ? ht::trustedSql("Apts.ID = ")
                                                               : ht::trustedSql("TenantInfo.ID = "))
                                  + ht::sqlNumber(id);
    CResultSet result = session->MakeResultSet(
        ht::trustedSql(
            "SELECT Buildings.Name, Apts.Address, Apts.City, Apts.Province, Apts.Postal, Buildings.OwnerName, "
            "Buildings.OwnerAddress, Buildings.OwnerCity, Buildings.OwnerProvince, Buildings.OwnerPostal, "
            "Buildings.OwnerPhone, Apts.unit_name AS Name, NameOfSigner, Balance, RentCharge, people.FirstName, "
            "people.SIN, people.PhoneNumber, people.DriverLicense, Signature, people.homephone2, people.faxphone, "
            "people.workphone, people.mobilephone, StartDate,tenantinfo.lmrincreaseamount,buildings.id AS "
            "buildingid, group_concat(DISTINCT p2.firstname, ' ', p2.lastname SEPARATOR '\\n') as leaseholders, "
            "group_concat(DISTINCT p1.firstname, ' ', p1.lastname SEPARATOR '\\n') as nonlease, IFNULL((SELECT "
            "count(*) from parking p where p.tenantid=tenantinfo.id),0) as parknumber,(SELECT group_concat(p.name) "
            "from parking p where p.tenantid=tenantinfo.id) as parking,IF(discountuse,discountrent,1) as "
            "discountrent,buildings.email,buildings.fax as buildingfax,leasestart,leaseexpire, -1*(SELECT "
            "sum(amount) from (tenanthistory t, codes c) LEFT JOIN tenanthistory_group tg ON "
            "tg.tenanthistory_id=t.id WHERE t.tenantid=tenantinfo.id AND t.code=c.id AND ((c.plusminus=-1 AND "
            "(c.id in(1,6) OR (c.ledger_id > 0 AND c.debit_type=7))) OR (c.plusminus=0 AND c.deposit>0)) GROUP BY "
            "IFNULL(tg.id,t.id) ORDER BY t.date DESC limit 1) as last_payment, tenantinfo.username, "
            "tenantinfo.default_password, Apts.ID AS unitid FROM (Buildings, Apts, TenantInfo, People) LEFT JOIN "
            "people p1 on p1.tenantid=tenantinfo.id and p1.onlease=0 LEFT JOIN people p2 on "
            "P2.tenantid=tenantinfo.id and p2.onlease=1 WHERE ")
        + which
        + ht::trustedSql(" AND Buildings.ID = Apts.BuildingID AND TenantInfo.ID = Apts.TenantID AND People.TenantID = "
                         "Apts.TenantID AND People.Type = 'Primary' GROUP BY tenantinfo.id"));
    return result.GetNextRow();
}

void setTenancyLetterFields(DBPERM* session, const CRow& row, const QString& lastName, ht::FieldMap& fields)
{
    auto text = [&row](const char* column) { return row(column).str(); };
    auto phone = [&row](const char* column) { return toProperPhone(row(column).str()); };
    fields[QStringLiteral("Building Name")] = row(0).str();
    fields[QStringLiteral("Building Address")] = row(1).str();
    fields[QStringLiteral("Building City")] = row(2).str();
    fields[QStringLiteral("Building Province")] = GetProvince2(session, row(3).intVal());
    fields[QStringLiteral("Building Postal Code")] = ht::regroupPostal(row(4).str());
    fields[QStringLiteral("Manager Name")] = row(5).str();
    fields[QStringLiteral("Manager Address")] = row(6).str();
    fields[QStringLiteral("Manager City")] = row(7).str();
    fields[QStringLiteral("Manager Province")] = GetProvince2(session, row(8).intVal());
    fields[QStringLiteral("Manager Postal Code")] = ht::regroupPostal(row(9).str());
    fields[QStringLiteral("Manager Phone Number")] = toProperPhone(row(10).str());
    fields[QStringLiteral("Manager Email")] = text("email");
    fields[QStringLiteral("Manager Fax")] = text("buildingfax");
    fields[QStringLiteral("Unit Name")] = text("Name");
    fields[QStringLiteral("Signer Name")] = text("NameOfSigner");
    fields[QStringLiteral("Balance")] = text("Balance");
    fields[QStringLiteral("Rent Charge")] = text("RentCharge");
    fields[QStringLiteral("Last Name")] = lastName;
    fields[QStringLiteral("First Name")] = text("FirstName");
    const QString leaseholders = text("leaseholders");
    const QString nonlease = text("nonlease");
    fields[QStringLiteral("Leaseholders")] = leaseholders;
    fields[QStringLiteral("Nonlease occupants")] = nonlease;
    fields[QStringLiteral("Leaseholders comma")] = QString(leaseholders).replace(QLatin1Char('\n'), QStringLiteral(", "));
    fields[QStringLiteral("Nonlease occupants comma")] = QString(nonlease).replace(QLatin1Char('\n'), QStringLiteral(", "));
    fields[QStringLiteral("Username")] = text("username");
    fields[QStringLiteral("Tenant Password")] = text("default_password");
    fields[QStringLiteral("Lease Start")] = text("leasestart");
    fields[QStringLiteral("Lease Expire")] = text("leaseexpire");
    fields[QStringLiteral("Lease Start Date")] = text("leasestart");
    fields[QStringLiteral("Lease End Date")] = text("leaseexpire");
    fields[QStringLiteral("Parking")] = text("parking");
    fields[QStringLiteral("Number Parking")] = text("parknumber");
    fields[QStringLiteral("SIN")] = text("SIN");
    fields[QStringLiteral("Phone Number")] = phone("PhoneNumber");
    fields[QStringLiteral("Home Number")] = phone("PhoneNumber");
    fields[QStringLiteral("Home Number 2")] = phone("homephone2");
    fields[QStringLiteral("Work Number")] = phone("workphone");
    fields[QStringLiteral("Mobile Number")] = phone("mobilephone");
    fields[QStringLiteral("Fax Number")] = phone("faxphone");
    fields[QStringLiteral("Start Date")] = text("StartDate");
    fields[QStringLiteral("Picture Signature")] = ht::SignaturePictureFile(row.GetMBS(QStringLiteral("Signature")));
    fields[QStringLiteral("Last Payment")] = text("last_payment");
}

void setTenancyCustomFields(DBPERM* session, LetterTenancy by, int id, ht::FieldMap& fields)
{
    if (!session)
        return;
    // Each kind of record matches its own id: the tenancy's, its primary occupant's, its unit's, its property's.
    const ht::SqlFragment which = (by == LetterTenancy::OfUnit ? ht::trustedSql(" and a.id=")
                                                               : ht::trustedSql(" and t.id="))
                                  + ht::sqlNumber(id);
    CResultSet result = session->MakeResultSet(
        ht::trustedSql("SELECT c.value,c.recordid,l.label,c.recordtype FROM custom_fields c,labels l, buildings b, "
                       "apts a,tenantinfo t, people o where c.recordid=l.recordid and l.recordtype=c.recordtype and "
                       "label != '' and ((c.recordtype =4 and recordid2=a.id) or (c.recordtype=7 and recordid2=b.id) "
                       "or (c.recordtype=3 and recordid2=o.id) or (c.recordtype=2 and recordid2=t.id))")
        + which
        + ht::trustedSql(" and b.id=a.buildingid and a.tenantid=t.id and o.tenantid=t.id and o.type='Primary'"));
    // A row of another type keeps the word of the row before it.
    QString prefix;
    while (const CRow field = result.GetNextRow()) {
        const QString owner = ht::customFieldOwner(field(3).intVal());
        if (!owner.isEmpty())
            prefix = owner;
        fields[prefix + QStringLiteral("_Custom ") + field(1).str()] = field(0).str();
    }
}

QString securityDepositsText(DBPERM* session, int unit)
{
    QStringList lines;
    if (!session)
        return QString();
    CResultSet deposits = session->MakeResultSet(
        ht::trustedSql("SELECT security_deposit.name, (SELECT SUM(CASE WHEN codes.credit_type=deposit_into THEN "
                       "abs(amount) WHEN codes.debit_type=deposit_into THEN -1*abs(amount) ELSE 0 END) FROM "
                       "tenanthistory,codes,apts WHERE tenanthistory.tenantid=apts.tenantid and apts.id=")
        + ht::sqlNumber(unit)
        + ht::trustedSql(" AND tenanthistory.code=codes.id AND codes.deposit=security_deposit.id) AS amount from "
                         "security_deposit "));
    while (const CRow deposit = deposits.GetNextRow())
        lines << deposit(0).str() + QStringLiteral(":\t") + deposit(1).str();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace mirolda
