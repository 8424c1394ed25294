#include "modules/Transactions/views/tenant_merge_values.h"

#include "controls/documents/merge_fields.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "core/util/phone.h"

#include <QStringList>

namespace {

// The merge row's columns, in the order the query names them (two are called
// "Name" and two "RentCharge", so they are read by position).
enum MergeColumn {
    kBuildingName,
    kUnitAddress,
    kUnitCity,
    kUnitProvince,
    kUnitPostal,
    kOwnerName,
    kOwnerAddress,
    kOwnerCity,
    kOwnerProvince,
    kOwnerPostal,
    kOwnerPhone,
    kUnitName,
    kSignerName,
    kBalance,
    kRentCharge,
    kFirstName,
    kSin,
    kPhoneNumber,
    kDriverLicense,
    kSignature,
    kMaximumRent,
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
    CResultSet merge = session.MakeResultSet(
        ht::trustedSql(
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
            "parking,IF(discountuse,1-discountrent,1) as discountrent,buildings.email,buildings.fax as "
            "buildingfax,leasestart,leaseexpire, -1*(SELECT sum(amount) from (tenanthistory t, codes c) LEFT JOIN "
            "tenanthistory_group tg ON tg.tenanthistory_id=t.id WHERE t.tenantid=tenantinfo.id AND t.code=c.id AND "
            "((c.plusminus=-1 AND (c.id in(1,6) OR (c.ledger_id > 0 AND c.debit_type=7))) OR (c.plusminus=0 AND "
            "c.deposit>0)) GROUP BY IFNULL(tg.id,t.id) ORDER BY t.date DESC limit 1) as last_payment, "
            "tenantinfo.username, tenantinfo.default_password FROM (Buildings, Apts, TenantInfo, People)  LEFT JOIN "
            "people p1 on p1.tenantid=tenantinfo.id and p1.onlease=0 LEFT JOIN people p2 on "
            "P2.tenantid=tenantinfo.id and p2.onlease=1 WHERE TenantInfo.ID = ")
        + ht::sqlNumber(tenant)
        + ht::trustedSql(" AND Buildings.ID = Apts.BuildingID AND TenantInfo.ID = Apts.TenantID AND People.TenantID = "
                         "Apts.TenantID AND People.Type = 'Primary' AND buildings.indatabase=1 and apts.indatabase=1 "
                         "GROUP BY tenantinfo.id"));
    const CRow row = merge.GetNextRow();
    if (!row)
        return false;
    auto text = [&row](int column) { return row(column).str(); };
    auto phone = [&row](int column) { return toProperPhone(row(column).str()); };
    auto amount = [](double value) { return ht::moneyText(value); };

    fields[QStringLiteral("Building Name")] = text(kBuildingName);
    fields[QStringLiteral("Building Address")] = text(kUnitAddress);
    fields[QStringLiteral("Building City")] = text(kUnitCity);
    fields[QStringLiteral("Building Province")] = GetProvince2(&session, row(kUnitProvince).intVal());
    fields[QStringLiteral("Building Postal Code")] = ht::regroupPostal(text(kUnitPostal));
    fields[QStringLiteral("Manager Name")] = text(kOwnerName);
    fields[QStringLiteral("Manager Address")] = text(kOwnerAddress);
    fields[QStringLiteral("Manager City")] = text(kOwnerCity);
    fields[QStringLiteral("Manager Province")] = GetProvince2(&session, row(kOwnerProvince).intVal());
    fields[QStringLiteral("Manager Postal Code")] = ht::regroupPostal(text(kOwnerPostal));
    fields[QStringLiteral("Manager Phone Number")] = phone(kOwnerPhone);
    fields[QStringLiteral("Manager Email")] = text(kBuildingEmail);
    fields[QStringLiteral("Manager Fax")] = text(kBuildingFax);
    fields[QStringLiteral("Unit Name")] = text(kUnitName);
    fields[QStringLiteral("Signer Name")] = text(kSignerName);
    fields[QStringLiteral("Maximum Rent")] = text(kMaximumRent);
    fields[QStringLiteral("Parking Charge")] = text(kParkingCharge);
    fields[QStringLiteral("Other Charge")] = text(kExtraCharge);
    fields[QStringLiteral("Balance")] = text(kBalance);
    fields[QStringLiteral("LMR Credit")] = text(kLmrCredit);
    fields[QStringLiteral("Rent Charge")] = text(kRentCharge);
    fields[QStringLiteral("Last Name")] = text(kLastName);
    fields[QStringLiteral("First Name")] = text(kFirstName);
    fields[QStringLiteral("SIN")] = text(kSin);
    fields[QStringLiteral("Phone Number")] = phone(kPhoneNumber);
    fields[QStringLiteral("Home Number")] = phone(kPhoneNumber);
    fields[QStringLiteral("Home Number 2")] = phone(kHomePhone2);
    fields[QStringLiteral("Work Number")] = phone(kWorkPhone);
    fields[QStringLiteral("Mobile Number")] = phone(kMobilePhone);
    fields[QStringLiteral("Fax Number")] = phone(kFaxPhone);
    const QString leaseholders = text(kLeaseholders);
    const QString nonlease = text(kNonlease);
    fields[QStringLiteral("Leaseholders")] = leaseholders;
    fields[QStringLiteral("Nonlease occupants")] = nonlease;
    fields[QStringLiteral("Leaseholders comma")] = QString(leaseholders).replace(QLatin1Char('\n'), QStringLiteral(", "));
    fields[QStringLiteral("Nonlease occupants comma")] =
        QString(nonlease).replace(QLatin1Char('\n'), QStringLiteral(", "));
    fields[QStringLiteral("Parking")] = text(kParking);
    fields[QStringLiteral("Number Parking")] = text(kParkNumber);
    fields[QStringLiteral("Start Date")] = text(kStartDate);
    fields[QStringLiteral("License")] = text(kDriverLicense);
    fields[QStringLiteral("Username")] = text(kUsername);
    fields[QStringLiteral("Tenant Password")] = text(kDefaultPassword);
    fields[QStringLiteral("Lease Start")] = text(kLeaseStart);
    fields[QStringLiteral("Lease Start Date")] = text(kLeaseStart);
    fields[QStringLiteral("Lease Expire")] = text(kLeaseExpire);
    fields[QStringLiteral("Lease End Date")] = text(kLeaseExpire);
    fields[QStringLiteral("Picture Signature")] = ht::SignaturePictureFile(row.GetMBS(kSignature));
    // Stored counting from 0 for January.
    const int increaseMonth = row(kIncreaseMonth).intVal() + 1;
    fields[QStringLiteral("Increase Month")] = MonthName(increaseMonth);
    fields[QStringLiteral("Increase Month Number")] = QString::number(increaseMonth);
    const double charges = row(kExtraCharge).doubleVal() + row(kParkingCharge).doubleVal();
    fields[QStringLiteral("Current Discounted Amount")] =
        amount((row(kRentCharge).doubleVal() + charges) * row(kDiscountRent).doubleVal());
    fields[QStringLiteral("Current Total Amount")] = amount(row(kMaximumRent).doubleVal() + charges);
    fields[QStringLiteral("Last Payment")] = text(kLastPayment);
    fields[QStringLiteral("Super First Name")] = text(kSuperFirstName);
    fields[QStringLiteral("Super Last Name")] = text(kSuperLastName);
    fields[QStringLiteral("Super Phone")] = phone(kSuperPhone);

    // The custom fields of the tenancy, its primary occupant, its unit and its property.
    CResultSet custom = session.MakeResultSet(
        ht::trustedSql("SELECT c.value,c.recordid,l.label,c.recordtype FROM custom_fields c,labels l, buildings b, "
                       "apts a,tenantinfo t, people o where c.recordid=l.recordid and l.recordtype=c.recordtype and "
                       "l.label != '' and ((c.recordtype=2 and c.recordid2=t.id) or (c.recordtype=3 and "
                       "c.recordid2=o.id) or (c.recordtype=4 and c.recordid2=a.id) or (c.recordtype=7 and "
                       "c.recordid2=b.id)) and t.id=")
        + ht::sqlNumber(tenant)
        + ht::trustedSql(" and a.tenantid=t.id and b.id=a.buildingid and o.tenantid=t.id and o.type='Primary'"));
    for (CRow field = custom.GetNextRow(); field; field = custom.GetNextRow())
        fields[ht::customFieldOwner(field(3).intVal()) + QStringLiteral("_Custom ") + field(1).str()] =
            field(0).str();

    QStringList deposits;
    CResultSet held = session.MakeResultSet(
        ht::trustedSql("SELECT security_deposit.name, (SELECT SUM(CASE WHEN codes.credit_type=deposit_into THEN "
                       "abs(amount) WHEN codes.debit_type=deposit_into THEN -1*abs(amount) ELSE 0 END) FROM "
                       "tenanthistory,codes,apts WHERE tenanthistory.tenantid=apts.tenantid and apts.tenantid=")
        + ht::sqlNumber(tenant)
        + ht::trustedSql(" AND tenanthistory.code=codes.id AND codes.deposit=security_deposit.id) AS amount from "
                         "security_deposit "));
    for (CRow deposit = held.GetNextRow(); deposit; deposit = held.GetNextRow())
        deposits << deposit(0).str() + QStringLiteral(":\t") + deposit(1).str();
    fields[QStringLiteral("Security Deposits")] = deposits.join(QLatin1Char('\n'));
    return true;
}

}  // namespace transactions
