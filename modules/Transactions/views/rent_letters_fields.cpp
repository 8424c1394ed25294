#include "modules/Transactions/views/rent_letters_fields.h"

#include "controls/documents/merge_fields.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/month_arithmetic.h"
#include "core/util/phone.h"
#include "core/util/rounding.h"
#include "modules/Transactions/views/rent_letters_run.h"

#include <array>

using ht::trustedSql;

namespace {

// The increase defaults of a property; none found: no increase, no rounding, a
// percentage decrease of 0.
struct DecreaseLetterDefaults {
    double increase = 0.0;
    double round = 0.0;
    int roundHow = 0;
    double decrease = 0.0;
    int decreaseType = 0;
};

DecreaseLetterDefaults decreaseLetterDefaults(DBPERM& session, int property, QWidget* owner)
{
    ht::SqlConditions shown;
    if (property > 0)
        shown.add(ht::sql("ID = ?", property));
    // The properties the user may see.
    shown.add(trustedSql("(0 IN (SELECT recordid from listperms WHERE tableid=0 AND Username = "
                         "SUBSTRING_INDEX(SYSTEM_USER(),'@',1)) OR buildings.id IN (SELECT recordid FROM listperms "
                         "where tableid=0 AND Username = SUBSTRING_INDEX(SYSTEM_USER(),'@',1))) AND "
                         "buildings.indatabase>=0"));
    DecreaseLetterDefaults defaults;
    CResultSet found = session.MakeResultSet(
        ht::sql(
            "SELECT IncreasePercent, IncreaseRound, IncreaseRoundHow, DecreasePercent, DecreaseType, LMRIncreaseType, "
            "LMRChequeLetter, LMRCreditLetter, LMRIncreaseAmount, LMRIncreaseLetter, LMRChequeAction, LMRCreditAction, "
            "LMRIncreaseAction, ID FROM Buildings?",
            shown.where()),
        owner);
    // The last row read is the one used.
    while (const CRow row = found.GetNextRow()) {
        defaults.increase = row(0).doubleVal();
        defaults.round = row(1).doubleVal();
        defaults.roundHow = row(2).intVal();
        defaults.decrease = row(3).doubleVal();
        defaults.decreaseType = row(4).intVal();
    }
    return defaults;
}

// The columns whose text a letter takes as it stands.
struct DecreaseLetterColumn {
    const char* key;
    const char* column;
};
constexpr DecreaseLetterColumn kDecreaseLetterTexts[] = {
    {"Building Name", "BuildingName"},   {"Building Address", "Address"},
    {"Building City", "City"},           {"Manager Name", "OwnerName"},
    {"Manager Address", "OwnerAddress"}, {"Manager City", "OwnerCity"},
    {"Manager Email", "email"},          {"Manager Fax", "buildingfax"},
    {"Unit Name", "Name"},               {"Signer Name", "NameOfSigner"},
    {"Balance", "Balance"},              {"LMR Credit", "LMRCredit"},
    {"Rent Charge", "RentCharge"},       {"Last Name", "LastName"},
    {"First Name", "FirstName"},         {"SIN", "SIN"},
    {"Leaseholders", "leaseholders"},    {"Nonlease occupants", "nonlease"},
    {"Username", "username"},            {"Tenant Password", "default_password"},
    {"Parking", "parking"},              {"Number Parking", "parknumber"},
    {"Lease Start", "leasestart"},       {"Lease Expire", "leaseexpire"},
    {"Lease Start Date", "leasestart"},  {"Lease End Date", "leaseexpire"},
    {"Start Date", "StartDate"},         {"Current Total Amount", "totalcharge"},
    {"Last Payment", "last_payment"},
};
constexpr DecreaseLetterColumn kDecreaseLetterPhones[] = {
    {"Manager Phone Number", "OwnerPhone"}, {"Phone Number", "PhoneNumber"}, {"Home Number", "PhoneNumber"},
    {"Home Number 2", "homephone2"},        {"Work Number", "workphone"},    {"Mobile Number", "mobilephone"},
    {"Fax Number", "faxphone"},
};

}  // namespace

namespace transactions {

int decreaseLetterFields(DBPERM& session, const DecreaseLetterInput& input, ht::FieldMap& fields)
{
    const DecreaseLetterDefaults defaults = decreaseLetterDefaults(session, input.property, input.owner);
    CResultSet found = session.MakeResultSet(
        ht::sql(
            "SELECT Buildings.Name AS BuildingName, Apts.Address, Apts.City, Apts.Province, Apts.Postal, "
            "Buildings.OwnerName, Buildings.OwnerAddress, Buildings.OwnerCity, Buildings.OwnerProvince, "
            "Buildings.OwnerPostal, Buildings.OwnerPhone, Apts.unit_name AS Name, NameOfSigner, Balance, RentCharge, "
            "people.FirstName, people.SIN, people.PhoneNumber, people.DriverLicense, Signature, people.homephone2, "
            "people.faxphone, people.workphone, people.mobilephone, StartDate, LMRCredit, People.LastName, "
            "ParkingCharge, ExtraCharge, RentCharge+ParkingCharge+ExtraCharge AS totalcharge, group_concat(DISTINCT "
            "p2.firstname, ' ', p2.lastname SEPARATOR '\\n') as leaseholders, group_concat(DISTINCT p1.firstname, ' ', "
            "p1.lastname SEPARATOR '\\n') as nonlease, IFNULL((SELECT count(*) from parking p where "
            "p.tenantid=tenantinfo.id),0) as parknumber,(SELECT group_concat(p.name) from parking p where "
            "p.tenantid=tenantinfo.id) as parking, RentIncreaseType, ParkingIncreaseType, OtherIncreaseType, "
            "RentIncreaseAmount, ParkingIncreaseAmount, OtherIncreaseAmount, RentIncreaseRound, ParkingIncreaseRound, "
            "OtherIncreaseRound, RentRoundHow, ParkingRoundHow, OtherRoundHow, rentincreasemonth, buildings.email, "
            "buildings.fax as buildingfax, leasestart, leaseexpire, -1*(SELECT sum(amount) from (tenanthistory t, "
            "codes c) LEFT JOIN tenanthistory_group tg ON tg.tenanthistory_id=t.id WHERE t.tenantid=tenantinfo.id AND "
            "t.code=c.id AND ((c.plusminus=-1 AND (c.id in(1,6) OR (c.ledger_id > 0 AND c.debit_type=7))) OR "
            "(c.plusminus=0 AND c.deposit>0)) GROUP BY IFNULL(tg.id,t.id) ORDER BY t.date DESC limit 1) as "
            "last_payment, tenantinfo.username, tenantinfo.default_password FROM (Buildings, Apts, TenantInfo, "
            "People) LEFT JOIN people p1 on p1.tenantid=tenantinfo.id and p1.onlease=0 LEFT JOIN people p2 on "
            "P2.tenantid=tenantinfo.id and p2.onlease=1 WHERE TenantInfo.ID = ? AND Buildings.ID = Apts.BuildingID AND "
            "TenantInfo.ID = Apts.TenantID AND People.TenantID = Apts.TenantID AND People.Type = 'Primary' GROUP BY "
            "tenantinfo.id",
            input.tenant),
        input.owner);
    const CRow row = found.GetNextRow();
    if (!row)
        return 0;

    for (const DecreaseLetterColumn& text : kDecreaseLetterTexts)
        fields[QString::fromLatin1(text.key)] = row(text.column).str();
    for (const DecreaseLetterColumn& phone : kDecreaseLetterPhones)
        fields[QString::fromLatin1(phone.key)] = toProperPhone(row(phone.column).str());
    fields[QStringLiteral("Building Province")] = GetProvince2(&session, row("Province").intVal());
    fields[QStringLiteral("Manager Province")] = GetProvince2(&session, row("OwnerProvince").intVal());
    fields[QStringLiteral("Building Postal Code")] = ht::regroupPostal(row("Postal").str());
    fields[QStringLiteral("Manager Postal Code")] = ht::regroupPostal(row("OwnerPostal").str());
    for (const char* list : {"Leaseholders", "Nonlease occupants"}) {
        const QString key = QString::fromLatin1(list);
        fields[key + QStringLiteral(" comma")] = QString(fields[key]).replace(QLatin1Char('\n'), QStringLiteral(", "));
    }
    const int month = row("rentincreasemonth").intVal() + 1;
    fields[QStringLiteral("Increase Month")] = MonthName(month);
    fields[QStringLiteral("Increase Month Number")] = CNumber::toString(month, 0);
    fields[QStringLiteral("Picture Signature")] = ht::SignaturePictureFile(row.GetMBS(QStringLiteral("Signature")));

    const std::array<double, 3> old = {row("RentCharge").doubleVal(), row("ParkingCharge").doubleVal(),
                                       row("ExtraCharge").doubleVal()};
    const DecreasedCharges decreased = decreasedCharges(old[0], old[1], old[2], input.percent, input.roundTo);
    fields[QStringLiteral("Decrease Percent")] = QString::asprintf("%.4f", input.percent);
    fields[QStringLiteral("Decrease Amount")] = ht::moneyText(decreased.total);

    // After the coming increase: type 2 follows the property's defaults, and only
    // there does the property's decrease make the two totals differ.
    const char* lines[] = {"Rent", "Parking", "Other"};
    double withDecrease = 0.0;
    double withoutDecrease = 0.0;
    for (size_t k = 0; k < old.size(); ++k) {
        const QString line = QString::fromLatin1(lines[k]);
        const int type = CNumber::parseInt(row(line + QStringLiteral("IncreaseType")).str());
        if (type == 2) {
            withDecrease += GetAmount(old[k], 0, defaults.increase, defaults.round, defaults.roundHow,
                                      short(defaults.decreaseType), defaults.decrease);
            withoutDecrease +=
                GetAmount(old[k], 0, defaults.increase, defaults.round, defaults.roundHow, 1, 0);
        } else {
            const double amount = GetAmount(old[k], short(type), row(line + QStringLiteral("IncreaseAmount")).doubleVal(),
                                            row(line + QStringLiteral("IncreaseRound")).doubleVal(),
                                            row(line + QStringLiteral("RoundHow")).intVal(), 1, 0);
            withDecrease += amount;
            withoutDecrease += amount;
        }
    }
    fields[QStringLiteral("New Discounted Amount")] = ht::moneyText(withDecrease);
    fields[QStringLiteral("New Total Amount")] = ht::moneyText(withoutDecrease);
    return 1;
}

}  // namespace transactions
