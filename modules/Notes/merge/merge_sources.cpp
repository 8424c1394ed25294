/*
 * Fills the named values of a mail-merge letter, either for the tenant of a unit or for an owner.
 * Both fill functions run one main query, return 0 before touching the map when there is no
 * session or no row, and otherwise copy columns into the map and return 1. The tenant side also
 * works out figures: it adds up the current charges, hands the total to the LMR calculation, and
 * compares it with the charges after the next increase. The reads depend on the column names, and
 * in two places the column positions, of the query above them, so both must change together.
 */
#include "modules/Notes/merge/merge_sources.h"

#include "controls/documents/merge_fields.h"
#include "controls/documents/tenancy_merge_fields.h"
#include "core/accounting/lmr_interest.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "core/util/rounding.h"
#include "platform/ole_date_time.h"

namespace notes {

namespace {

// Rent, parking and other charge after the tenant's next increase, without
// its decreases: a line that follows the property takes the property's
// percentage and rounding.
double nextChargeAmount(const CRow& row, const char* line, double old)
{
    // The line is a column prefix: "Rent" reads RentIncreaseType, RentIncreaseAmount,
    // RentIncreaseRound and RentRoundHow. Another line would need four columns of that pattern in
    // the tenant query.
    const QString prefix = QString::fromLatin1(line);
    short kind = short(row(prefix + QStringLiteral("IncreaseType")).intVal());
    double increase = row(prefix + QStringLiteral("IncreaseAmount")).doubleVal();
    double step = row(prefix + QStringLiteral("IncreaseRound")).doubleVal();
    int direction = row(prefix + QStringLiteral("RoundHow")).intVal();
    // Type 2 means the line follows the property. It is turned into type 0 with the property's
    // figures before GetAmount runs, so the tenant's own amount and rounding are ignored. With a
    // property percentage of 2.5, for example, the call gets kind 0 and increase 2.5.
    if (kind == 2) {
        kind = 0;
        increase = row("IncreasePercent").doubleVal();
        step = row("PropertyRound").doubleVal();
        direction = row("PropertyRoundHow").intVal();
    }
    return GetAmount(old, kind, increase, step, direction, 2, 0);
}

}  // namespace

int FillTenantMergeFields(DBPERM* session, ht::FieldMap& fields, int unitId)
{
    if (!session)
        return 0;
    // The two LEFT JOINs on people multiply rows: two leaseholders and three other occupants give
    // six. GROUP BY folds them into one row, and DISTINCT keeps the names from repeating in the
    // lists. The join on a Primary person means that a unit without one yields no row. IFNULL
    // turns the sum of no extra charges into 0, as adding NULL would make ExtraCharge NULL. New
    // columns belong after RentCharge at position 14, since Province and RentCharge are read by
    // position below.
    CResultSet found = session->MakeResultSet(ht::sql(
        "SELECT Buildings.Name, Apts.Address, Apts.City, Apts.Province, Apts.Postal, Buildings.OwnerName, "
        "Buildings.OwnerAddress, Buildings.OwnerCity, Buildings.OwnerProvince, Buildings.OwnerPostal, "
        "Buildings.OwnerPhone, Apts.unit_name AS Name, NameOfSigner, Balance, RentCharge, people.FirstName, "
        "people.SIN, people.PhoneNumber, people.DriverLicense, Signature, TenantInfo.MaximumRent, "
        "TenantInfo.RentCharge, TenantInfo.ParkingCharge, TenantInfo.ExtraCharge+IFNULL((SELECT sum(amount) from "
        "chargetenant ct where ct.tenantid=tenantinfo.id),0) as ExtraCharge, TenantInfo.RentIncreaseMonth, "
        "TenantInfo.LMRCredit, Buildings.IncreasePercent, People.LastName, people.homephone2, people.mobilephone, "
        "people.faxphone, people.workphone, startdate,tenantinfo.lmrincreaseamount,superfirstname,superlastname,"
        "superphone,(SELECT group_concat(p.name) from parking p where p.tenantid=tenantinfo.id) as parking, "
        "group_concat(DISTINCT p2.firstname, ' ', p2.lastname SEPARATOR '\\n') as leaseholders, "
        "group_concat(DISTINCT p1.firstname, ' ', p1.lastname SEPARATOR '\\n') as nonlease, IFNULL((SELECT "
        "count(*) from parking p where p.tenantid=tenantinfo.id),0) as parknumber,lastlmrdate,"
        "IF(discountuse,discountrent,1) as discountrent,buildings.email,buildings.fax as buildingfax,leasestart,"
        "leaseexpire, -1*(SELECT sum(amount) from (tenanthistory t, codes c) LEFT JOIN tenanthistory_group tg ON "
        "tg.tenanthistory_id=t.id WHERE t.tenantid=tenantinfo.id AND t.code=c.id AND ((c.plusminus=-1 AND (c.id "
        "in(1,6) OR (c.ledger_id > 0 AND c.debit_type=7))) OR (c.plusminus=0 AND c.deposit>0)) GROUP BY "
        "IFNULL(tg.id,t.id) ORDER BY t.date DESC limit 1) as last_payment, tenantinfo.username,"
        "tenantinfo.default_password, TenantInfo.RentIncreaseType, TenantInfo.RentIncreaseAmount, "
        "TenantInfo.RentIncreaseRound, TenantInfo.RentRoundHow, TenantInfo.ParkingIncreaseType, "
        "TenantInfo.ParkingIncreaseAmount, TenantInfo.ParkingIncreaseRound, TenantInfo.ParkingRoundHow, "
        "TenantInfo.OtherIncreaseType, TenantInfo.OtherIncreaseAmount, TenantInfo.OtherIncreaseRound, "
        "TenantInfo.OtherRoundHow, Buildings.IncreaseRound AS PropertyRound, Buildings.IncreaseRoundHow AS "
        "PropertyRoundHow FROM (Buildings, Apts, TenantInfo, People) LEFT JOIN people p1 on "
        "p1.tenantid=tenantinfo.id and p1.onlease=0 LEFT JOIN people p2 on P2.tenantid=tenantinfo.id and "
        "p2.onlease=1 WHERE Apts.ID = ? AND Buildings.ID = Apts.BuildingID AND TenantInfo.ID = Apts.TenantID AND "
        "People.TenantID = Apts.TenantID AND People.Type = 'Primary' GROUP BY tenantinfo.id",
        unitId));
    const CRow row = found.GetNextRow();
    if (!row)
        return 0;
    auto text = [&row](const char* column) { return row(column).str(); };

    // Runs first, so that the assignments below win where both write the same field name.
    ht::setTenancyMergeFields(session, row, fields);
    fields[QStringLiteral("Super First Name")] = text("superfirstname");
    fields[QStringLiteral("Super Last Name")] = text("superlastname");
    fields[QStringLiteral("Super Phone Number")] = text("superphone");
    fields[QStringLiteral("Super Phone")] = text("superphone");
    fields[QStringLiteral("Building Increase Percent")] = text("IncreasePercent");
    fields[QStringLiteral("Maximum Rent")] = text("MaximumRent");
    fields[QStringLiteral("Parking Charge")] = text("ParkingCharge");
    fields[QStringLiteral("Other Charge")] = text("ExtraCharge");
    fields[QStringLiteral("LMR Credit")] = text("LMRCredit");
    fields[QStringLiteral("Last Name")] = text("LastName");
    fields[QStringLiteral("License")] = text("DriverLicense");
    // Stored counting from 0 for January.
    const int month = row("RentIncreaseMonth").intVal() + 1;
    fields[QStringLiteral("Increase Month")] = MonthName(month);
    fields[QStringLiteral("Increase Month Number")] = CNumber::toString(month, 0);

    const double maximum = row("MaximumRent").doubleVal();
    const double parking = row("ParkingCharge").doubleVal();
    const double other = row("ExtraCharge").doubleVal();
    // Position 14, counting from 0, is the first RentCharge. The query selects a second column of
    // that name further on, so a column inserted before this one would silently shift the read.
    const double rent = row(14).doubleVal();
    fields[QStringLiteral("Current Discounted Amount")] =
        ht::discountedAmountText(row("discountrent").doubleVal(), rent + parking + other);
    // This total starts from MaximumRent, while the discounted amount above starts from
    // RentCharge. With a maximum of 1000, a rent charge of 950, parking of 50 and no other charge,
    // the total is 1050, and discountedAmountText was given 1000.
    const QString currentTotal = ht::moneyText(maximum + parking + other);
    fields[QStringLiteral("Current Total Amount")] = currentTotal;

    LMRINFO lmr;
    // Position 3 is Apts.Province, the province of the unit and not of the building's owner, read
    // as a number.
    lmr.province = row(3).intVal();
    lmr.lmr_credit = row("LMRCredit").doubleVal();
    // Parsed back from the printed text, so the calculation works from the same figure that the
    // letter shows.
    lmr.total_rent = CNumber::parseDouble(currentTotal);
    // Interest runs from the last LMR date. When that does not parse as a date, the start date of
    // the tenancy takes its place.
    if (!lmr.interest_from.ParseDateTime(text("lastlmrdate")))
        lmr.interest_from.ParseDateTime(text("startdate"));
    // Interest runs up to the present moment, so the same letter filled on a later day can carry
    // other figures.
    lmr.interest_to = COleDateTime::GetCurrentTime();
    lmr.transfer = QStringLiteral("0");
    lmr.action = 2;
    const NEWLMR figures = CCalculations::LMRCalculation(lmr);
    fields[QStringLiteral("New LMR Credit")] = CNumber::doubleToString(figures.new_lmr);
    fields[QStringLiteral("Cheque Amount")] = CNumber::doubleToString(figures.cheque_amount);
    fields[QStringLiteral("LMR Interest")] = CNumber::doubleToString(figures.interest);

    // The same three amounts that make up the current total are each raised by their own rule, so
    // the percentage compares like with like. If rent goes from 1000 to 1025 and parking stays at
    // 50, next is 1075 against a current total of 1050.
    const double next = nextChargeAmount(row, "Rent", maximum) + nextChargeAmount(row, "Parking", parking)
                        + nextChargeAmount(row, "Other", other);
    fields[QStringLiteral("Percent Increase")] = ht::percentIncreaseText(next, CNumber::parseDouble(currentTotal));

    ht::setTenancyCustomFields(session, ht::LetterTenancy::OfUnit, unitId, fields);
    fields[QStringLiteral("Security Deposits")] = ht::securityDepositsText(session, ht::LetterTenancy::OfUnit, unitId);
    return 1;
}

int FillOwnerMergeFields(DBPERM* session, ht::FieldMap& fields, int ownerId)
{
    if (!session)
        return 0;
    // The LEFT JOINs keep an owner who has no building, province or country on record; those
    // values are then NULL. In properties, a row with a unit puts the unit's name before the
    // building's: unit 12 in Elm Court gives "12-Elm Court", while a whole building gives "Elm
    // Court".
    CResultSet found = session->MakeResultSet(ht::sql(
        "SELECT o.name,o.address, o.city, prov.shortform as province, o.legalname, o.postal, o.phone,o.fax,o.email,"
        "o.website,o.percent,o.fix_fee,o.username, countries.name as country, o.phone2, o.phone3, o.fee_min, "
        "o.address2, o.lastinvoice, GROUP_CONCAT(CONCAT(IF(ob.unit_id > 0,CONCAT(u.name, '-'),''), b.name) "
        "SEPARATOR ', ') as properties FROM owners o LEFT JOIN owner_building ob ON ob.owner_id=o.id LEFT JOIN "
        "buildings b ON b.id=ob.building_id LEFT JOIN apts u ON u.id=ob.unit_id LEFT JOIN provinces prov on "
        "prov.id=o.province LEFT JOIN countries ON o.country = countries.id WHERE isactive=1 AND o.id=? GROUP BY "
        "o.id",
        ownerId));
    const CRow row = found.GetNextRow();
    if (!row)
        return 0;
    // Pairs a letter field with a column of the query above. A column named here must appear in
    // the SELECT list under that name or alias, as province and properties do.
    static const struct {
        const char* key;
        const char* column;
    } kOwnerFields[] = {
        {"Owner Name", "name"},         {"Owner Address", "address"},     {"Owner Address 2", "address2"},
        {"Owner City", "city"},         {"Owner Province", "province"},   {"Owner Country", "country"},
        {"Owner Phone 1", "phone"},     {"Owner Phone 2", "phone2"},      {"Owner Phone 3", "phone3"},
        {"Owner Fax", "fax"},           {"Owner Email", "email"},         {"Owner Website", "website"},
        {"Owner Fee Percent", "percent"}, {"Owner Fee Fixed", "fix_fee"}, {"Owner Fee Min", "fee_min"},
        {"Owner Username", "username"}, {"Owner Last Invoice", "lastinvoice"}, {"Owner Properties", "properties"},
    };
    for (const auto& field : kOwnerFields)
        fields[QString::fromLatin1(field.key)] = row(field.column).str();
    // Kept out of the table because the postal code is regrouped before it is stored, while the
    // table's values are copied as they are.
    fields[QStringLiteral("Owner Postal")] = ht::regroupPostal(row("postal").str());
    return 1;
}

}  // namespace notes
