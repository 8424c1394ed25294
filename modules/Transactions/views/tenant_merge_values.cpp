/*
 * Collects the merge fields of one tenant's letter into a map from field name to text. A single
 * wide query fetches the tenancy, unit, property and people as one row; setTenancyMergeFields
 * handles the shared columns and the rest are read here by position. Custom fields and security
 * deposits come from separate calls on the session. The column enum and the SELECT list depend on
 * each other, so a change to one needs the same change in the other.
 */
#include "modules/Transactions/views/tenant_merge_values.h"

#include "controls/documents/tenancy_merge_fields.h"
#include "core/db/dbperm.h"
#include "core/records/sql_statement.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "core/util/phone.h"

namespace {

// The merge row's own columns after the ones every tenant letter shares, in
// the order the query names them (two are called "RentCharge", so they are
// read by position).
using namespace ht::letter_column;
// The query names twenty columns before MaximumRent, numbered 0 to 19, so kMaximumRent has to be
// 20, kParkingCharge 22 and kIncreaseMonth 26. A column inserted in between shifts all that follow
// it.
enum MergeColumn {
    kMaximumRent = kSharedColumnCount,
    // Holds the place of the second RentCharge column; without it each later column would be read
    // one position off.
    kRentChargeAgain,
    kParkingCharge,
    kExtraCharge,
    kLmrCredit,
    kLastName,
    kIncreaseMonth,
    kSuperPhone,
    kSuperFirstName,
    kSuperLastName,
    kHomePhone2,
    kFaxPhone,
    kWorkPhone,
    kMobilePhone,
    kStartDate,
    kLeaseholders,
    kNonlease,
    kParkNumber,
    kParking,
    kDiscountRent,
    kBuildingEmail,
    kBuildingFax,
    kLeaseStart,
    kLeaseExpire,
    kLastPayment,
    kUsername,
    kDefaultPassword,
};

}  // namespace

namespace transactions {

bool tenantMergeValues(DBPERM& session, int tenant, ht::FieldMap& fields)
{
    // The join through Apts.TenantID accepts only a tenant who holds a unit now. The two LEFT
    // JOINs multiply rows: two people on the lease and three others give six, which GROUP BY folds
    // into one while DISTINCT lists each name once. last_payment sums the rows of one
    // tenanthistory_group, so a payment split into -700 and -500 reads 1200 after the sign change.
    // discountrent is 1 when no discount is used.
    CResultSet merge = session.MakeResultSet(
        ht::sql(
            "SELECT Buildings.Name, Apts.Address, Apts.City, Apts.Province, Apts.Postal, Buildings.OwnerName, "
            "Buildings.OwnerAddress, Buildings.OwnerCity, Buildings.OwnerProvince, Buildings.OwnerPostal, "
            "Buildings.OwnerPhone, Apts.unit_name AS Name, NameOfSigner, Balance, RentCharge, people.FirstName, "
            "people.SIN, people.PhoneNumber, people.DriverLicense, Signature, MaximumRent, RentCharge, "
            "ParkingCharge, ExtraCharge, LMRCredit, people.LastName, TenantInfo.RentIncreaseMonth as IncreaseMonth, "
            "SuperPhone, SuperFirstName, SuperLastName, people.homephone2, people.faxphone, people.workphone, "
            "people.mobilephone, StartDate, group_concat(DISTINCT p2.firstname, ' ', p2.lastname SEPARATOR '\\n') "
            "as leaseholders, group_concat(DISTINCT p1.firstname, ' ', p1.lastname SEPARATOR '\\n') as nonlease, "
            "IFNULL((SELECT count(*) from parking p where p.tenantid=tenantinfo.id),0) as parknumber,(SELECT "
            "group_concat(p.name) from parking p where p.tenantid=tenantinfo.id) as "
            "parking,IF(discountuse,discountrent,1) as discountrent,buildings.email,buildings.fax as "
            "buildingfax,leasestart,leaseexpire, -1*(SELECT sum(amount) from (tenanthistory t, codes c) LEFT JOIN "
            "tenanthistory_group tg ON tg.tenanthistory_id=t.id WHERE t.tenantid=tenantinfo.id AND t.code=c.id AND "
            "((c.plusminus=-1 AND (c.id in(1,6) OR (c.ledger_id > 0 AND c.debit_type=7))) OR (c.plusminus=0 AND "
            "c.deposit>0)) GROUP BY IFNULL(tg.id,t.id) ORDER BY t.date DESC limit 1) as last_payment, "
            "tenantinfo.username, tenantinfo.default_password FROM (Buildings, Apts, TenantInfo, People)  LEFT JOIN "
            "people p1 on p1.tenantid=tenantinfo.id and p1.onlease=0 LEFT JOIN people p2 on "
            "P2.tenantid=tenantinfo.id and p2.onlease=1 WHERE TenantInfo.ID = ? AND Buildings.ID = Apts.BuildingID AND "
            "TenantInfo.ID = Apts.TenantID AND People.TenantID = Apts.TenantID AND People.Type = 'Primary' AND "
            "buildings.indatabase=1 and apts.indatabase=1 GROUP BY tenantinfo.id",
            tenant));
    const CRow row = merge.GetNextRow();
    if (!row)
        return false;
    auto text = [&row](int column) { return row(column).str(); };
    auto amount = [](double value) { return ht::moneyText(value); };

    ht::setTenancyMergeFields(&session, row, fields);
    fields[QStringLiteral("Maximum Rent")] = text(kMaximumRent);
    fields[QStringLiteral("Parking Charge")] = text(kParkingCharge);
    fields[QStringLiteral("Other Charge")] = text(kExtraCharge);
    fields[QStringLiteral("LMR Credit")] = text(kLmrCredit);
    fields[QStringLiteral("Last Name")] = text(kLastName);
    fields[QStringLiteral("License")] = text(kDriverLicense);
    // Stored counting from 0 for January.
    const int increaseMonth = row(kIncreaseMonth).intVal() + 1;
    // Both fields use the month counted from 1: a stored 0 gives 1 and January, a stored 11 gives
    // 12 and December.
    fields[QStringLiteral("Increase Month")] = MonthName(increaseMonth);
    fields[QStringLiteral("Increase Month Number")] = QString::number(increaseMonth);
    // Both amounts below include these charges but start from different rents. With RentCharge
    // 1000, MaximumRent 1050, parking 50 and extra 25, charges is 75, the discount works on 1075
    // and the total is 1125.
    const double charges = row(kExtraCharge).doubleVal() + row(kParkingCharge).doubleVal();
    fields[QStringLiteral("Current Discounted Amount")] =
        ht::discountedAmountText(row(kDiscountRent).doubleVal(), row(kRentCharge).doubleVal() + charges);
    fields[QStringLiteral("Current Total Amount")] = amount(row(kMaximumRent).doubleVal() + charges);
    fields[QStringLiteral("Super First Name")] = text(kSuperFirstName);
    fields[QStringLiteral("Super Last Name")] = text(kSuperLastName);
    fields[QStringLiteral("Super Phone")] = toProperPhone(text(kSuperPhone));
    ht::setTenancyCustomFields(&session, ht::LetterTenancy::Itself, tenant, fields);
    fields[QStringLiteral("Security Deposits")] = ht::securityDepositsText(&session, ht::LetterTenancy::Itself, tenant);
    return true;
}

}  // namespace transactions
