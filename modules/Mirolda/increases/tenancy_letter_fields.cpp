/*
 * Reads one tenancy's data in a single query and turns it into the merge fields of a letter.
 * tenancyLetterRow finds the tenancy by unit or by tenant, and setTenancyLetterFields takes such a
 * row and fills the field map.
 */
#include "modules/Mirolda/increases/tenancy_letter_fields.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"

namespace mirolda {

CRow tenancyLetterRow(DBPERM* session, LetterTenancy by, int id)
{
    if (!session)
        return CRow();
    const ht::SqlFragment which = by == LetterTenancy::OfUnit ? ht::sql("Apts.ID = ?", id)
                                                              : ht::sql("TenantInfo.ID = ?", id);
    // The two joins to people multiply rows: two leaseholders and three others give six, so
    // DISTINCT lists each name once and the last GROUP BY folds them into one row. last_payment
    // sums postings that share a group before taking the latest: -800 and -200 in one group become
    // 1000.
    CResultSet result = session->MakeResultSet(ht::sql(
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
        "tenantinfo.default_password FROM (Buildings, Apts, TenantInfo, People) LEFT JOIN "
        "people p1 on p1.tenantid=tenantinfo.id and p1.onlease=0 LEFT JOIN people p2 on "
        "P2.tenantid=tenantinfo.id and p2.onlease=1 WHERE ? AND Buildings.ID = Apts.BuildingID AND "
        "TenantInfo.ID = Apts.TenantID AND People.TenantID = Apts.TenantID AND People.Type = 'Primary' GROUP BY "
        "tenantinfo.id",
        which));
    // A unit without a tenant, or a tenancy without a primary person, fails the WHERE clause and
    // gives no row.
    return result.GetNextRow();
}

void setTenancyLetterFields(DBPERM* session, const CRow& row, const QString& lastName, ht::FieldMap& fields)
{
    ht::setTenancyMergeFields(session, row, fields);
    // Set after the merge fields so that this value stands. The query selects the primary person's
    // first name but not the last name, which the caller supplies.
    fields[QStringLiteral("Last Name")] = lastName;
}

}  // namespace mirolda
