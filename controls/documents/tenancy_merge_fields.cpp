/*
 * Turns database rows into the named texts that tenant letters insert. setTenancyMergeFields()
 * works on a row the caller has already fetched, while the custom fields and the deposits run
 * queries of their own, for a tenancy named by its unit or by itself. Both queries get that choice
 * from tenancyCondition(). The last two functions touch no database and only format amounts.
 */
#include "controls/documents/tenancy_merge_fields.h"

#include "controls/documents/merge_fields.h"
#include "core/accounting/lookups.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/records/sql_statement.h"
#include "core/records/sql_values.h"
#include "core/text/number.h"
#include "core/util/evaluator.h"
#include "core/util/phone.h"

#include <QStringList>

#include <cmath>

namespace ht {

using namespace letter_column;

namespace {

// "<unit column>=<id>" or "<tenancy column>=<id>": the unit's or the tenancy's rows.
SqlFragment tenancyCondition(LetterTenancy by, const SqlFragment& unitColumn, const SqlFragment& tenancyColumn, int id)
{
    // The first "?" takes the column and the second the id. Each caller passes the column names of
    // its own query, so unit 12 is matched on a.id for the custom fields and on apts.id for the
    // deposits.
    return ht::sql("?=?", by == LetterTenancy::OfUnit ? unitColumn : tenancyColumn, id);
}

}  // namespace

void setTenancyMergeFields(DBPERM* session, const CRow& row, FieldMap& fields)
{
    // Three ways to read a column: by position for the shared leading ones, by name for the rest,
    // and by name with phone formatting.
    auto text = [&row](int column) { return row(column).str(); };
    auto named = [&row](const char* column) { return row(column).str(); };
    auto phone = [&row](const char* column) { return toProperPhone(row(column).str()); };
    fields[QStringLiteral("Building Name")] = text(kBuildingName);
    fields[QStringLiteral("Building Address")] = text(kUnitAddress);
    fields[QStringLiteral("Building City")] = text(kUnitCity);
    fields[QStringLiteral("Building Province")] = GetProvince2(session, row(kUnitProvince).intVal());
    fields[QStringLiteral("Building Postal Code")] = regroupPostal(text(kUnitPostal));
    fields[QStringLiteral("Manager Name")] = text(kOwnerName);
    fields[QStringLiteral("Manager Address")] = text(kOwnerAddress);
    fields[QStringLiteral("Manager City")] = text(kOwnerCity);
    fields[QStringLiteral("Manager Province")] = GetProvince2(session, row(kOwnerProvince).intVal());
    fields[QStringLiteral("Manager Postal Code")] = regroupPostal(text(kOwnerPostal));
    fields[QStringLiteral("Manager Phone Number")] = toProperPhone(text(kOwnerPhone));
    fields[QStringLiteral("Manager Email")] = named("email");
    fields[QStringLiteral("Manager Fax")] = named("buildingfax");
    fields[QStringLiteral("Unit Name")] = text(kUnitName);
    fields[QStringLiteral("Signer Name")] = text(kSignerName);
    fields[QStringLiteral("Balance")] = text(kBalance);
    fields[QStringLiteral("Rent Charge")] = text(kRentCharge);
    fields[QStringLiteral("First Name")] = text(kFirstName);
    fields[QStringLiteral("SIN")] = text(kSin);
    fields[QStringLiteral("Phone Number")] = toProperPhone(text(kPhoneNumber));
    // Some values go in under two names, here the same column as "Phone Number"; the lease start
    // and the lease end are doubled too. A change to one of a pair belongs in both.
    fields[QStringLiteral("Home Number")] = toProperPhone(text(kPhoneNumber));
    fields[QStringLiteral("Home Number 2")] = phone("homephone2");
    fields[QStringLiteral("Work Number")] = phone("workphone");
    fields[QStringLiteral("Mobile Number")] = phone("mobilephone");
    fields[QStringLiteral("Fax Number")] = phone("faxphone");
    const QString leaseholders = named("leaseholders");
    const QString nonlease = named("nonlease");
    fields[QStringLiteral("Leaseholders")] = leaseholders;
    fields[QStringLiteral("Nonlease occupants")] = nonlease;
    // replace() changes the string it is called on, so it works on a copy and the field with one
    // name a line keeps its breaks: "Ann\nBob" becomes "Ann, Bob" here only.
    fields[QStringLiteral("Leaseholders comma")] = QString(leaseholders).replace(QLatin1Char('\n'), QStringLiteral(", "));
    fields[QStringLiteral("Nonlease occupants comma")] = QString(nonlease).replace(QLatin1Char('\n'), QStringLiteral(", "));
    fields[QStringLiteral("Username")] = named("username");
    fields[QStringLiteral("Tenant Password")] = named("default_password");
    fields[QStringLiteral("Lease Start")] = named("leasestart");
    fields[QStringLiteral("Lease Start Date")] = named("leasestart");
    fields[QStringLiteral("Lease Expire")] = named("leaseexpire");
    fields[QStringLiteral("Lease End Date")] = named("leaseexpire");
    fields[QStringLiteral("Parking")] = named("parking");
    fields[QStringLiteral("Number Parking")] = named("parknumber");
    fields[QStringLiteral("Start Date")] = named("StartDate");
    // The signature is at position 19, behind the driver license, which no field here takes. A
    // query must still select that column, or the signature is read from the wrong place.
    fields[QStringLiteral("Picture Signature")] = SignaturePictureFile(row.GetMBS(kSignature));
    fields[QStringLiteral("Last Payment")] = named("last_payment");
}

// Adds to the map and clears nothing, so fields set before stay unless a key is the same. Without
// a session the map is left alone.
void setTenancyCustomFields(DBPERM* session, LetterTenancy by, int id, FieldMap& fields)
{
    if (!session)
        return;
    // Each kind of record matches its own id: the tenancy's, its primary occupant's, its unit's, its property's.
    CResultSet result = session->MakeResultSet(
        ht::sql("SELECT c.value,c.recordid,l.label,c.recordtype FROM custom_fields c,labels l, buildings b, "
                "apts a,tenantinfo t, people o where c.recordid=l.recordid and l.recordtype=c.recordtype and "
                "l.label != '' and ((c.recordtype=2 and c.recordid2=t.id) or (c.recordtype=3 and "
                "c.recordid2=o.id) or (c.recordtype=4 and c.recordid2=a.id) or (c.recordtype=7 and "
                "c.recordid2=b.id)) and ? and a.tenantid=t.id and b.id=a.buildingid and o.tenantid=t.id and "
                "o.type='Primary'",
                tenancyCondition(by, trustedSql("a.id"), trustedSql("t.id"), id)));
    // The key is built from the record type and the field's id, not from its label: field 3 of a
    // unit is "Unit_Custom 3". Renaming a label therefore leaves letters working, but an empty
    // label drops the field from the query. The joins also need a unit that points to the tenancy
    // and a primary occupant; if either is lacking, no custom field comes back, not even the
    // property's.
    while (const CRow field = result.GetNextRow())
        fields[customFieldOwner(field(3).intVal()) + QStringLiteral("_Custom ") + field(1).str()] = field(0).str();
}

std::optional<QString> readSecurityDeposits(DBPERM* session, LetterTenancy by, int id)
{
    if (!session)
        return std::nullopt;
    // For each kind of deposit, history entries whose code credits the deposit's account count as
    // plus and those that debit it as minus, whatever sign the amount is stored with: 500 credited
    // and 200 debited leave 300. The sum is a subquery and not a join, so a kind without entries
    // still gets its line.
    CResultSet deposits = session->MakeResultSet(
        ht::sql("SELECT security_deposit.name, (SELECT SUM(CASE WHEN codes.credit_type=deposit_into THEN "
                "abs(amount) WHEN codes.debit_type=deposit_into THEN -1*abs(amount) ELSE 0 END) FROM "
                "tenanthistory,codes,apts WHERE tenanthistory.tenantid=apts.tenantid and ? AND "
                "tenanthistory.code=codes.id AND codes.deposit=security_deposit.id) AS amount from security_deposit ",
                tenancyCondition(by, trustedSql("apts.id"), trustedSql("apts.tenantid"), id)));
    if (!deposits)
        return std::nullopt;
    QStringList lines;
    while (const CRow deposit = deposits.GetNextRow())
        lines << deposit(0).str() + QStringLiteral(":\t") + deposit(1).str();
    return lines.join(QLatin1Char('\n'));
}

QString securityDepositsText(DBPERM* session, LetterTenancy by, int id)
{
    // A failed read and a property without kinds of deposit look alike here; a caller that must
    // tell them apart uses readSecurityDeposits().
    return readSecurityDeposits(session, by, id).value_or(QString());
}

QString discountedAmountText(double share, double total)
{
    // A share of 0.98 on 1000 gives 980, while 0, 1 or 1.2 leaves the full 1000.
    return moneyText((share > 0 && share < 1 ? share : 1) * total);
}

QString percentIncreaseText(double newTotal, double currentTotal)
{
    // No percentage of nothing.
    const QString current = moneyText(currentTotal);
    double percent = 0;
    // Amounts under half a cent would be written as zero and then divided by, so they are turned
    // away before evaluate() runs. The division uses the amounts as money texts, thus rounded as a
    // letter shows them: 1050 over 1000 gives 5. evaluate() answers 0 on success; any other answer
    // also leads to an empty text.
    const bool hasPercent =
        std::abs(currentTotal) >= 0.005
        && evaluate(QStringLiteral("((") + moneyText(newTotal) + QLatin1Char('/') + current + QStringLiteral(")-1)*100"),
                    &percent)
               == 0;
    return hasPercent ? moneyText(percent) : QString();
}

}  // namespace ht
