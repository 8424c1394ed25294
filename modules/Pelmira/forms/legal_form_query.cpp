/*
 * Runs one SELECT that gathers a tenancy, its unit, its property and its ledger balance into a
 * single row. Two parts of the statement vary and are put in as SQL fragments: the three legal
 * form columns, which formColumns picks by the sign of the form, and the column that the record id
 * is compared with. The order of the arguments must follow the order of the question marks in the
 * text.
 */
#include "modules/Pelmira/forms/legal_form_query.h"

#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"

namespace pelmira {

namespace {

ht::SqlFragment formColumns(int form)
{
    // The id is passed through as given: for an id that legalforms does not hold, legal_id still
    // shows it while legal_type and legal_name are NULL.
    if (form >= 0)
        return ht::sql("? as legal_id, (SELECT type from legalforms where legalforms.id=?) as legal_type, "
                       "(SELECT pdfname from legalforms where legalforms.id=?) as legal_name",
                       form, form, form);
    // Here the type is the given value and the id is looked up: -2 in a property of province 1
    // finds the row with province 1 and type -2. The subqueries read buildings.province, so they
    // work only inside a query that has buildings in its FROM.
    return ht::sql("(SELECT ID from legalforms where legalforms.province = buildings.province and legalforms.type=?) "
                   "as legal_id, ? as legal_type, (SELECT pdfname from legalforms where legalforms.province = "
                   "buildings.province and legalforms.type=?) as legal_name",
                   form, form, form);
}

}  // namespace

CResultSet queryTenancy(DBPERM* session, QWidget* parent, int form, int record, bool recordIsTenancy,
                        const COleDateTime& today)
{
    // Each fragment ends in a bare column, so "? = ?" becomes for instance
    // "Apts.Tenantid=tenantinfo.id and Apts.ID = 17". The first half is the only join between
    // tenancy and unit. It goes by the tenancy's own aptid in one case and by the unit's Tenantid
    // in the other, so a tenancy can be read even when its unit now names another.
    const ht::SqlFragment recordColumn = recordIsTenancy ? ht::trustedSql("tenantinfo.aptid=apts.id AND TenantInfo.ID")
                                                         : ht::trustedSql("Apts.Tenantid=tenantinfo.id and Apts.ID");
    // The date test stands in the ON and not in the WHERE, so a tenancy without ledger lines up to
    // today keeps its row, with a Balance of 0. Lines whose code has a plusminus of 0 are left out
    // of the sum: 900, -850 and 40, the last with such a code, give 50.
    return session->MakeResultSet(
        ht::sql(
            "SELECT 0, 0, Apts.Address, Apts.unit_name AS Name, Apts.City, Apts.Province, Apts.Postal, "
            "Buildings.OwnerName, Buildings.OwnerAddress, Buildings.OwnerCity, Buildings.OwnerProvince, "
            "Buildings.OwnerPostal, Buildings.NameOfSigner, Buildings.OwnerTitle, Buildings.OwnerPhone, "
            "TenantInfo.RentIncreaseMonth, TenantInfo.RentCharge, TenantInfo.ParkingCharge, TenantInfo.ExtraCharge, "
            "IFNULL(SUM(IF(codes.plusminus!=0,th.amount,0)),0) as Balance, TenantInfo.ID, "
            "TenantInfo.RentIncreaseType, TenantInfo.RentIncreaseAmount, TenantInfo.RentRoundHow, "
            "TenantInfo.RentIncreaseRound, TenantInfo.ParkingIncreaseType, TenantInfo.ParkingIncreaseAmount, "
            "TenantInfo.ParkingRoundHow, TenantInfo.ParkingIncreaseRound, TenantInfo.OtherIncreaseType, "
            "TenantInfo.OtherIncreaseAmount, TenantInfo.OtherRoundHow, TenantInfo.OtherIncreaseRound, "
            "Buildings.IncreasePercent, Buildings.IncreaseRoundHow, Buildings.IncreaseRound, "
            "TenantInfo.ID as TenantID, Buildings.ID, TenantInfo.MaximumRent, LMRCredit, "
            "Buildings.Name AS BuildingName, buildings.agent, buildings.fax, tenantinfo.startdate, "
            "tenantinfo.lastincreasedate, ?, "
            "IFNULL((SELECT shortform from provinces WHERE provinces.id=buildings.ownerprovince),'ON') "
            "as ShortOwnerProvince, "
            "(SELECT value from custom_fields WHERE recordtype=7 and recordid2=buildings.id and recordid=0) "
            "as building_custom1, "
            "(SELECT value from custom_fields WHERE recordtype=7 and recordid2=buildings.id and recordid=1) "
            "as building_custom2, buildings.email "
            "FROM (Buildings, TenantInfo, Apts, People) "
            "LEFT JOIN tenanthistory th ON th.tenantid=tenantinfo.id AND th.`date` <= ? "
            "LEFT JOIN codes ON th.code=codes.id "
            "WHERE ? = ? AND Apts.BuildingID = Buildings.ID AND People.TenantID = TenantInfo.ID "
            "AND People.Type = 'Primary' GROUP BY TenantInfo.ID",
            formColumns(form), ht::dateTime(today), recordColumn, record),
        parent);
}

}  // namespace pelmira
