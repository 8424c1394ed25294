/*
 * Loads, saves and retires a person of the People table together with the unit, the rental
 * application and the bank account that go with them. The filter bits steer both directions:
 * GetSelectString picks its unit join and conditions by them, and GetWriteData decides by them
 * which value goes into TenantID. MakeFromRow fills the unit from the joined columns, while the
 * bank account is read separately, on demand, by GetBankInformation. AfterSave writes the
 * application and bank rows under the person's ID, so that ID must be set before it runs.
 */
#include "core/people/people_info.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/property_sql.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

HT_IMPLEMENT_RECORD_WITHOUT_CLASS(PEOPLEINFO)

namespace {

// Every failure goes through the query road's reconnect and report.
constexpr int kPeopleReportEveryError = 1;

// The street number, the street and the unit, joined with single blanks
// whether or not each is there.
QString peopleStreetLine(const SevenStringRecord& address)
{
    return address.number + QLatin1Char(' ') + address.street + QLatin1Char(' ') + address.unit;
}

// A never-set date of the application is day zero, written as such; a null
// one as the zero date.
ht::SqlDate peopleApplicationDate(const COleDateTime& date) { return ht::date(date, ht::NullDate::AsEmpty); }

// The applicant's columns; the texts in DBPERM::RetEscapeString's form, the
// monthly income as the text its column holds.
ht::SqlFragment peopleApplication(const PEOPLEINFO& p)
{
    using ht::sqlLiteral;
    // The values below are bound by position, so a column added or moved in the text needs the
    // same change in the argument list. current_address2 is a fixed empty text and takes no
    // argument. The same list serves the INSERT and the UPDATE in AfterSave, as both use the SET
    // form.
    const PeopleInfoData& a = p.applicant;
    return ht::sql("personid = ?, source = ?, maritalstatus = ?, rent = ?, showdate = ?, applydate = ?, closedate = ?, "
                   "current_address1 = ?, current_city = ?, current_zip = ?, current_address2 = '', current_state = ?, "
                   "telephone1 = ?, monthlyinc = ?, prior_state = ?, prior_city = ?, prior_zip = ?, "
                   "prior_address1 = ?, prior_tel = ?, driverslic = ?, spouse_lastname = ?, spouse_firstname = ?, "
                   "occupation = ?, spouse_sin = ?, spouse_dob = ?, move_in = ?",
                   p.ID, sqlLiteral(a.source), sqlLiteral(a.maritalStatus), ht::money(a.rent),
                   peopleApplicationDate(a.showDate), peopleApplicationDate(a.applyDate),
                   peopleApplicationDate(a.closeDate), sqlLiteral(peopleStreetLine(a.current)),
                   sqlLiteral(a.current.city), sqlLiteral(a.current.zip), sqlLiteral(a.current.state),
                   sqlLiteral(a.current.telephone), ht::sqlNumber(a.monthlyIncome, 2).toString(),
                   sqlLiteral(a.prior.state), sqlLiteral(a.prior.city), sqlLiteral(a.prior.zip),
                   sqlLiteral(peopleStreetLine(a.prior)), sqlLiteral(a.prior.telephone), sqlLiteral(a.driversLicence),
                   sqlLiteral(a.spouseLastName), sqlLiteral(a.spouseFirstName), sqlLiteral(a.occupation),
                   sqlLiteral(a.spouseSin), peopleApplicationDate(a.spouseBirthDate), peopleApplicationDate(a.moveIn));
}

}  // namespace

const ht::RecordColumns& PEOPLEINFO::Columns() const
{
    static const ht::RecordColumns columns = [] {
        using P = PEOPLEINFO;
        ht::PropertyColumns<P> c;
        c.literal("LastName", &P::LastName);
        c.literal("FirstName", &P::FirstName);
        c.literal("SIN", &P::SIN);
        c.decimal("Charge", &P::Charge, 2);
        c.literal("PhoneNumber", &P::PhoneNumber);
        c.literal("HomePhone2", &P::HomePhone2);
        c.literal("WorkPhone", &P::WorkPhone);
        c.literal("MobilePhone", &P::MobilePhone);
        c.literal("FaxPhone", &P::FaxPhone);
        c.literal("DriverLicense", &P::DriverLicense);
        c.literal("Type", &P::Type);
        c.literal("Email", &P::Email);
        c.validDate("DOB", &P::DOB).number("onLease", &P::onLease);
        // Read with the row; written (or not) as the filter says.
        c.custom("TenantID", nullptr, [](P& p, const CRow& row) { p.TenantID = row("tenantid").longVal(); });
        // Balance is a sum over TenantHistory computed by the select, not a column that can be
        // assigned, so it must stay out of the write list.
        c.decimal("Balance", &P::Balance, 2).readOnly();
        return c;
    }();
    return columns;
}

void PEOPLEINFO::reset()
{
    CDBItem::reset();
    // Set after the base reset so that -1 stands. The ID > 0 tests in GetSelectString and
    // GetBankInformation then see no person.
    ID = -1;
    MoveOut = ht::nullDate();
    unit.reset();
    readOnly = false;
    reserved = 0;
    present = true;
    modified = false;
    isPrimary = 0;
    filter = 0;
    applicant = PeopleInfoData();
    notes.clear();
    // The account's texts go and it reads as not loaded (id -1); its numbers stay.
    for (QString* text : {&bank.address, &bank.city, &bank.postal, &bank.extra, &bank.name, &bank.institution,
                          &bank.branch, &bank.account, &bank.account_desc_cheque})
        text->clear();
    // This makes GetBankInformation query again and, being negative, keeps AfterSave away from the
    // stored bank row.
    bank.id = -1;
}

void PEOPLEINFO::Copy(const CDBItem* other)
{
    // A full person is copied with unit, application, bank and notes; any other record gives only
    // what the base class copies.
    if (const auto* person = dynamic_cast<const PEOPLEINFO*>(other))
        Copy(*person);
    else
        CDBItem::Copy(other);
}

void PEOPLEINFO::Copy(const PEOPLEINFO& other)
{
    if (&other == this)
        return;
    CDBItem::Copy(&other);
    MoveOut = other.MoveOut;
    unit.Copy(&other.unit);
    TenantID = other.TenantID;
    readOnly = other.readOnly;
    reserved = other.reserved;
    present = other.present;
    modified = other.modified;
    isPrimary = other.isPrimary;
    filter = other.filter;
    applicant = other.applicant;
    bank = other.bank;
    notes = other.notes;
}

ht::SqlFragment PEOPLEINFO::GetSelectString()
{
    // What the key means depends on the filter: a tenancy id for kTenancyPeople, a property id for
    // kPendingOfProperty, and a unit id for kPendingOfUnit, kEarlierTenancies, kPrimaryOnly,
    // kNotMovedIn and no filter at all. Callers must put the matching id into TenantID before the
    // select.
    const int key = TenantID;
    // True when at least one of the given bits is set, not only when all are.
    const auto has = [this](unsigned bits) { return (filter & bits) != 0; };
    // The unit: the one the tenancy lives in now, the one a pending person
    // waits for (the negated tenancy), the one of an earlier stay, or the
    // tenancy's own.
    ht::SqlFragment unitJoin;
    // The first matching branch wins when several bits are set. The INNER joins drop people
    // without a matching unit, the LEFT joins keep them with empty unit columns. For a pending
    // person TenantID holds the negated unit id, so -42 joins unit 42. For earlier stays the
    // tenant_unit rows decide when the tenancy has some, and TenantInfo.AptID only when it has
    // none.
    if (has(kCurrentTenancies))
        unitJoin = ht::trustedSql("INNER JOIN Apts ON Apts.TenantID = People.TenantID");
    else if (has(kPendingOfProperty))
        unitJoin = ht::trustedSql("LEFT JOIN Apts ON (People.TenantID * -1 = Apts.ID)");
    else if (has(kEarlierTenancies | kPrimaryOnly))
        unitJoin = ht::trustedSql("INNER JOIN Apts ON IF(EXISTS (SELECT 1 FROM tenant_unit s WHERE s.tenantid = "
                                  "TenantInfo.ID), EXISTS (SELECT 1 FROM tenant_unit s WHERE s.tenantid = "
                                  "TenantInfo.ID AND s.unitid = Apts.ID), Apts.ID = TenantInfo.AptID)");
    else
        unitJoin = ht::trustedSql("LEFT JOIN Apts ON Apts.ID = tenantinfo.aptid");

    // Again only the first matching branch adds its conditions, in an order of its own, so a
    // combination of bits can take its join from one bit and its conditions from another. With no
    // filter and a key below 1 no branch applies, and unless an ID is set below, the select is not
    // narrowed to any person or unit.
    ht::SqlConditions conditions;
    if (has(kTenancyPeople))
        conditions.add(ht::sql("People.TenantID = ?", key));
    else if (has(kAllPending) || (has(kPendingOfUnit) && key == 0))
        conditions.add(ht::trustedSql("People.Type = 'Pending'"));
    else if (has(kEarlierTenancies | kPrimaryOnly))
        conditions.add(ht::sql("tenantinfo.id = people.tenantid AND (Apts.TenantID != TenantInfo.ID OR "
                               "Apts.TenantID IS NULL) AND apts.id = ? AND TenantInfo.MovedIn = 1",
                               key));
    else if (has(kPendingOfUnit))
        conditions.add(ht::sql("People.Type = 'Pending' AND People.TenantID = ?", -qint64(key)));
    else if (has(kPendingOfProperty)) {
        conditions.add(ht::trustedSql("People.Type = 'Pending'"));
        // A key of -1 stands for all properties and leaves only the test for pending people.
        if (key != -1)
            conditions.add(ht::sql("Apts.BuildingID = ?", key));
    } else if (has(kNotMovedIn))
        conditions.add(ht::sql("(People.TenantID = TenantInfo.ID) AND (Apts.ID = TenantInfo.AptID) AND "
                               "(Apts.TenantID != TenantInfo.ID OR Apts.TenantID IS NULL) AND People.Type = "
                               "'Primary' AND TenantInfo.AptID = ? AND TenantInfo.MovedIn IN (0, 2)",
                               key));
    else if (filter == 0 && key >= 1)
        conditions.add(ht::sql("(People.TenantID = TenantInfo.ID) AND (Apts.ID = TenantInfo.AptID) AND "
                               "People.Type = 'Primary' AND TenantInfo.AptID = ?",
                               key));

    // Apts.TenantID is joined too: the person's own column is named by its table.
    if (has(kWriteTenancy))
        conditions.add(ht::sql("People.TenantID = ?", unit.ID));
    // kPrimaryOnly shares the join of kEarlierTenancies above; this extra condition is what
    // narrows the list to the primary tenants.
    if (has(kPrimaryOnly))
        conditions.add(ht::trustedSql("Type = 'Primary'"));
    // Added on top of the filter's conditions, so a person who does not meet them is not found
    // even by ID.
    if (ID > 0)
        conditions.add(ht::sql("people.id = ?", ID));
    // The move-out is the end of the tenancy's stay in the unit listed (its
    // latest there, an ongoing one first), or the tenancy's own while that
    // stay goes on or was never recorded; a tenancy that moved keeps the
    // end of its stay in its old unit away from its present one.
    return ht::sql(
        "SELECT people.LastName, people.FirstName, people.SIN, people.PhoneNumber, people.HomePhone2, "
        "people.WorkPhone, people.MobilePhone, people.FaxPhone, people.DriverLicense, people.Type, people.Email, "
        "people.DOB, people.onLease, people.tenantid, people.id, apts.id AS unitid, apts.buildingid, people.charge, "
        "(SELECT SUM(Amount) FROM TenantHistory WHERE TenantHistory.OccupantID = People.ID) AS Balance, "
        "IFNULL((SELECT IF(s.enddate = '0000-00-00' OR s.enddate IS NULL, TenantInfo.MoveOut, s.enddate) FROM "
        "tenant_unit s WHERE s.tenantid = TenantInfo.ID AND s.unitid = Apts.ID ORDER BY (s.enddate = '0000-00-00' OR "
        "s.enddate IS NULL) DESC, s.enddate DESC LIMIT 1), TenantInfo.MoveOut) AS MoveOut "
        "FROM people LEFT JOIN Tenantinfo ON tenantinfo.ID = people.tenantid ? WHERE 1=1? GROUP BY people.id",
        unitJoin, conditions.andEach());
}

bool PEOPLEINFO::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    // The unit and its building get only their ids here. They come from the joined Apts row, not
    // from the person's own columns.
    unit.PutID(row("unitid").longVal());
    unit.building.PutID(row("buildingid").longVal());
    // A NULL move-out leaves the member untouched, so an object used for several rows needs
    // reset() in between to lose the earlier date.
    if (!row("MoveOut").isNull())
        MoveOut = ht::validDateFromValue(row("MoveOut"));
    return true;
}

ht::SqlFragment PEOPLEINFO::GetWriteData()
{
    std::vector<ht::SqlFragment> set = Columns().assignmentList(*this);
    // With both bits set the unit's ID wins. With neither, TenantID is left out of the statement
    // and the stored row keeps the tenancy it has.
    if (filter & kWriteUnitAsTenancy)
        set.push_back(ht::sql("TenantID = ?", unit.ID));
    else if (filter & kWriteTenancy)
        set.push_back(ht::sql("TenantID = ?", TenantID));
    return ht::RecordColumns::setClause(set);
}

bool PEOPLEINFO::AfterSave(bool)
{
    if (!db)
        return false;
    ht::TransactionScope scope(*db);
    // Mode 1 inserts the application and mode 2 updates the one already stored for this person;
    // any other value leaves the applicants table alone.
    if (applicant.saveMode == 1 || applicant.saveMode == 2) {
        const ht::SqlFragment statement = applicant.saveMode == 1
            ? ht::sql("INSERT INTO applicants SET ?", peopleApplication(*this))
            : ht::sql("UPDATE applicants SET ? WHERE personid = ?", peopleApplication(*this), ID);
        if (!scope.run(statement))
            return false;
    }
    // Both negative ids, -1 for not loaded and -2 for no account found, write nothing, so a caller
    // adding a first account must set the id to 0 or more. The row is replaced rather than updated
    // and so gets a new id with each save. That id is read right after the INSERT, not at commit
    // time, when later inserts could have changed it.
    if (bank.id >= 0) {
        // The bank texts are stored as given: callers may hand them enciphered.
        if (!scope.run(ht::sql("DELETE FROM bank_information WHERE account_id = ? AND person_type = 5", ID))
            || !scope.run(ht::sql("INSERT INTO bank_information SET person_type = 5, account_id = ?, name = ?, "
                                  "institution = ?, branch = ?, account = ?",
                                  ID, bank.name, bank.institution, bank.branch, bank.account)))
            return false;
        // The bank row's id follows the outermost commit: a rolled-back save
        // leaves it as it was.
        scope.onCommit([this, id = db->LastInsertID()] { bank.id = id; });
    }
    return scope.commit();
}

// Tells the caller whether to go on with the deletion; true has changed nothing yet.
bool PEOPLEINFO::DeleteItem()
{
    if (!db)
        return false;
    // Applies to a person with a unit when some filter bit other than kWriteUnitAsTenancy is set.
    // The person is detached and made inactive right here, and false then keeps the caller from
    // going further, whatever the query's outcome.
    if (ID != 0 && unit.ID > 0 && (filter & ~kWriteUnitAsTenancy) != 0) {
        db->PerformQuery(ht::sql("UPDATE People SET TenantID = 0, Type = 'Inactive' WHERE ID = ?", ID), nullptr,
                         kPeopleReportEveryError);
        return false;
    }
    return true;
}

// The row is never removed: the person loses the tenancy and becomes inactive. When DeleteItem
// returns false, this returns false as well without running its own update.
bool PEOPLEINFO::Delete()
{
    if (!db || !DeleteItem())
        return false;
    ht::TransactionScope scope(*db);
    return scope.run(ht::sql("UPDATE people SET tenantid = 0, type = 'Inactive' WHERE ID = ?", ID)) && scope.commit();
}

bool PEOPLEINFO::GetBankInformation()
{
    if (!db || ID <= 0)
        return false;
    // The account is queried once per person: afterwards the id is no longer -1, and further calls
    // return at once with what is held, including edits not yet saved.
    if (bank.id == -1) {
        CResultSet result = db->MakeResultSet(ht::sql("SELECT id, name, institution, branch, account FROM "
                                                      "bank_information WHERE account_id = ? AND person_type = 5",
                                                      ID));
        const CRow row = result.GetNextRow();
        if (row.IsEmpty()) {
            // Remembers that the search found nothing, so it is not repeated. The method still
            // returns true, and callers must look at the id to learn whether there is an account.
            bank.id = -2;
            bank.account.clear();
            bank.name.clear();
            bank.branch.clear();
            bank.institution.clear();
        } else {
            bank.account = row("account").str();
            bank.name = row("name").str();
            bank.branch = row("branch").str();
            bank.id = row("id").longVal();
            bank.institution = row("institution").str();
        }
        result.Reset();
        // Set for both outcomes, because the query does not fetch these two fields.
        bank.companyid = 0;
        bank.person_type = kPersonBankType;
    }
    return true;
}
