/*
 * Rebuilds a small, known set of rows before a test and reads back the tenancy query's row for a
 * form. SetUp empties the tables and then fills them, and tenancy queries them through the same
 * session. The rows are tied together by fixed ids: unit 10 names building 1 and tenancy 20,
 * tenancy 20 names unit 10 back, and both people name tenancy 20. A changed id must therefore
 * change in the rows that refer to it and in the header's constants.
 */
#include "modules/Pelmira/tests/legal_form_fixture.h"

#include "modules/Pelmira/forms/legal_form_query.h"

namespace legal_form_test {

void LegalFormFixture::SetUp()
{
    SqlSessionTest::SetUp();
    // Kept in a member so that the locale outlives SetUp and still holds in the test body.
    m_english.emplace(QStringLiteral("en_CA"));
    for (const char* table : {"buildings", "apts", "tenantinfo", "people", "chargetenant", "chargelist", "legalforms",
                              "notes", "custom_fields", "tenanthistory"})
        sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    for (const char* statement : {
             "INSERT INTO buildings (ID, Name, Province, OwnerName, OwnerTitle, OwnerAddress, OwnerCity, "
             "OwnerProvince, OwnerPostal, OwnerPhone, NameOfSigner, fax, email, IncreasePercent, agent) VALUES (1, "
             "'Maple Court', 1, 'Harbour Homes', 'Manager', '12-88 Queen St E', 'Toronto', 1, 'M5C1A1', "
             "'4165551234', 'Mary Ann Smith', '4165559999', 'office@harbour.example', 2.5, 0)",
             "INSERT INTO apts (ID, Name, unit_name, BuildingID, TenantID, Address, City, Province, Postal) VALUES "
             "(10, '12', '12', 1, 20, '345 king st w', 'Toronto', 1, 'M5V2T6')",
             "INSERT INTO tenantinfo (ID, AptID, MaximumRent, RentIncreaseType, RentIncreaseAmount, "
             "ParkingIncreaseType, OtherIncreaseType, RentIncreaseMonth, LMRCredit, StartDate) VALUES (20, 10, "
             "1000, 0, 2.5, 0, 0, 5, 950, '2010-05-01')",
             "INSERT INTO people (TenantID, FirstName, LastName, Type, onLease, WorkPhone, PhoneNumber, FaxPhone, "
             "Email) VALUES (20, 'Jane', 'Doe', 'Primary', 1, '4165550001', '4165550002', '', 'jane@example.com'), "
             "(20, 'John', 'Doe', 'Other', 1, '4165550003', '', '', '')",
             "INSERT INTO legalforms (ID, PDFName, Province, type) VALUES (2, 'N1', 1, -2), (3, 'N4', 1, -1), "
             "(4, 'N3', 1, 0)",
         })
        sql(QString::fromUtf8(statement));
}

CRow LegalFormFixture::tenancy(int form, const COleDateTime& today, int record, bool recordIsTenancy)
{
    session.ForgetLastQuery();
    // Takes just the first row of the result.
    return pelmira::queryTenancy(&session, nullptr, form, record, recordIsTenancy, today).GetNextRow();
}

}  // namespace legal_form_test
