#pragma once
// The merge fields that every letter to a tenant shares, whichever window
// writes it (late-payment notices, increase and LMR letters, the mail merge):
// the property and its manager, the unit, the primary occupant and the other
// occupants, the web login, parking, lease dates, the latest payment, the
// property's signature, the custom fields and the security deposits. Each
// letter adds its own amounts to them.

#include "controls/documents/merge_data_source.h"

#include <optional>

class CRow;
class DBPERM;

namespace ht {

// The columns every tenant letter query begins with, by position (two are
// called "Name" in some of the queries); a query's own columns follow from
// `kSharedColumnCount`.
namespace letter_column {
enum Column {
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
    kSharedColumnCount,
};
}  // namespace letter_column

// Sets the shared fields from a row of a tenant letter query. Its first
// twenty columns are, in this order: Buildings.Name, Apts.Address, Apts.City,
// Apts.Province, Apts.Postal, Buildings.OwnerName, OwnerAddress, OwnerCity,
// OwnerProvince, OwnerPostal, OwnerPhone, Apts.unit_name, NameOfSigner,
// Balance, RentCharge, people.FirstName, SIN, PhoneNumber, DriverLicense,
// Signature; the others are read by their names: homephone2, faxphone,
// workphone, mobilephone, StartDate, leaseholders, nonlease (one name a
// line), parknumber, parking, email and buildingfax (the property's),
// leasestart, leaseexpire, last_payment, username, default_password.
void setTenancyMergeFields(DBPERM* session, const CRow& row, FieldMap& fields);

// How the tenancy a letter is about is named: by its unit (the unit's current
// tenancy) or by the tenancy itself.
enum class LetterTenancy { OfUnit, Itself };

// The custom fields of the tenancy, its primary occupant, its unit and its
// property, each under its owner's word ("Tenant_Custom 7", "Unit_Custom 3").
void setTenancyCustomFields(DBPERM* session, LetterTenancy by, int id, FieldMap& fields);

// "Security Deposits": each kind of deposit on a line, its name, ":", a tab
// and what the tenancy holds of it; nothing when the deposits could not be
// read (an empty text is no kinds of deposit at all).
std::optional<QString> readSecurityDeposits(DBPERM* session, LetterTenancy by, int id);
// The same, empty when the deposits could not be read.
QString securityDepositsText(DBPERM* session, LetterTenancy by, int id);

// "Current Discounted Amount": the total times the share of it the tenant
// pays (as stored, 0.98 for 2 % off; 1 when the discount is not in use); a
// share outside (0, 1) is no discount.
QString discountedAmountText(double share, double total);

// "Percent Increase": how much larger `newTotal` is than `currentTotal`, in
// percent with two decimals; empty when the current total is 0.
QString percentIncreaseText(double newTotal, double currentTotal);

}  // namespace ht
