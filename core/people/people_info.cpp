#include "core/people/people_info.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/property_sql.h"

HT_IMPLEMENT_RECORD(PEOPLEINFO, CDBItem)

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
ht::SqlFragment peopleApplicationDate(const COleDateTime& date) { return ht::sqlDate(date, ht::NullDate::AsEmpty); }

ht::SqlFragment peopleApplication(const PEOPLEINFO& p)
{
    using ht::sqlLiteral;
    using ht::trustedSql;
    const PeopleInfoData& a = p.applicant;
    return trustedSql("personid = ") + ht::sqlNumber(p.ID) + trustedSql(", source = ") + sqlLiteral(a.source)
        + trustedSql(", maritalstatus = ") + sqlLiteral(a.maritalStatus) + trustedSql(", rent = ")
        + ht::sqlNumber(a.rent, 2) + trustedSql(", showdate = ") + peopleApplicationDate(a.showDate)
        + trustedSql(", applydate = ") + peopleApplicationDate(a.applyDate) + trustedSql(", closedate = ")
        + peopleApplicationDate(a.closeDate) + trustedSql(", current_address1 = ")
        + sqlLiteral(peopleStreetLine(a.current)) + trustedSql(", current_city = ") + sqlLiteral(a.current.city)
        + trustedSql(", current_zip = ") + sqlLiteral(a.current.zip)
        + trustedSql(", current_address2 = '', current_state = ") + sqlLiteral(a.current.state)
        + trustedSql(", telephone1 = ") + sqlLiteral(a.current.telephone) + trustedSql(", monthlyinc = ")
        + ht::sqlText(ht::sqlNumber(a.monthlyIncome, 2)) + trustedSql(", prior_state = ") + sqlLiteral(a.prior.state)
        + trustedSql(", prior_city = ") + sqlLiteral(a.prior.city) + trustedSql(", prior_zip = ")
        + sqlLiteral(a.prior.zip) + trustedSql(", prior_address1 = ") + sqlLiteral(peopleStreetLine(a.prior))
        + trustedSql(", prior_tel = ") + sqlLiteral(a.prior.telephone) + trustedSql(", driverslic = ")
        + sqlLiteral(a.driversLicence) + trustedSql(", spouse_lastname = ") + sqlLiteral(a.spouseLastName)
        + trustedSql(", spouse_firstname = ") + sqlLiteral(a.spouseFirstName) + trustedSql(", occupation = ")
        + sqlLiteral(a.occupation) + trustedSql(", spouse_sin = ") + sqlLiteral(a.spouseSin)
        + trustedSql(", spouse_dob = ") + peopleApplicationDate(a.spouseBirthDate) + trustedSql(", move_in = ")
        + peopleApplicationDate(a.moveIn);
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
        c.date("DOB", &P::DOB).number("onLease", &P::onLease);
        // Read with the row; written (or not) as the filter says.
        c.custom("TenantID", nullptr, [](P& p, const CRow& row) { p.TenantID = row("tenantid").longVal(); });
        c.decimal("Balance", &P::Balance, 2).readOnly();
        return c;
    }();
    return columns;
}

void PEOPLEINFO::reset()
{
    CDBItem::reset();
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
    // Not loaded: id -1.
    bank = BANKINFO();
}

void PEOPLEINFO::Copy(const CDBItem* other)
{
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

QString PEOPLEINFO::GetSelectString()
{
    const int key = TenantID;
    const auto has = [this](unsigned bits) { return (filter & bits) != 0; };
    QString select = QStringLiteral(
        "SELECT people.LastName, people.FirstName, people.SIN, people.PhoneNumber, people.HomePhone2, "
        "people.WorkPhone, people.MobilePhone, people.FaxPhone, people.DriverLicense, people.Type, people.Email, "
        "people.DOB, people.onLease, people.tenantid, people.id, apts.id AS unitid, apts.buildingid, people.charge, "
        "(SELECT SUM(Amount) FROM TenantHistory WHERE TenantHistory.OccupantID = People.ID) AS Balance, "
        "IF(tu.enddate = '0000-00-00' OR tu.enddate IS NULL, TenantInfo.MoveOut, tu.enddate) AS MoveOut "
        "FROM people LEFT JOIN Tenantinfo ON tenantinfo.ID = people.tenantid "
        "LEFT JOIN tenant_unit tu ON tu.tenantid = tenantinfo.id");
    if (has(kCurrentTenancies))
        select += QStringLiteral(" INNER JOIN Apts ON Apts.TenantID = People.TenantID");
    else if (has(kPendingOfProperty))
        select += QStringLiteral(" LEFT JOIN Apts ON (People.TenantID * -1 = Apts.ID)");
    else if (has(kEarlierTenancies | kPrimaryOnly))
        select += QStringLiteral(
            " INNER JOIN Apts ON IF(tu.unitid IS NULL, (Apts.ID = TenantInfo.AptID), tu.unitid = apts.id)");
    else
        select += QStringLiteral(" LEFT JOIN Apts ON Apts.ID = tenantinfo.aptid");

    ht::SqlFragment where = ht::trustedSql(" WHERE 1=1");
    if (has(kTenancyPeople))
        where += ht::trustedSql(" AND People.TenantID = ") + ht::sqlNumber(key);
    else if (has(kAllPending) || (has(kPendingOfUnit) && key == 0))
        where += ht::trustedSql(" AND People.Type = 'Pending'");
    else if (has(kEarlierTenancies | kPrimaryOnly))
        where += ht::trustedSql(" AND tenantinfo.id = people.tenantid AND (Apts.TenantID != TenantInfo.ID OR "
                                "Apts.TenantID IS NULL) AND apts.id = ")
            + ht::sqlNumber(key) + ht::trustedSql(" AND TenantInfo.MovedIn = 1");
    else if (has(kPendingOfUnit))
        where += ht::trustedSql(" AND People.Type = 'Pending' AND People.TenantID = ") + ht::sqlNumber(-qint64(key));
    else if (has(kPendingOfProperty)) {
        where += ht::trustedSql(" AND People.Type = 'Pending'");
        if (key != -1)
            where += ht::trustedSql(" AND Apts.BuildingID = ") + ht::sqlNumber(key);
    } else if (has(kNotMovedIn))
        where += ht::trustedSql(" AND (People.TenantID = TenantInfo.ID) AND (Apts.ID = TenantInfo.AptID) AND "
                                "(Apts.TenantID != TenantInfo.ID OR Apts.TenantID IS NULL) AND People.Type = "
                                "'Primary' AND TenantInfo.AptID = ")
            + ht::sqlNumber(key) + ht::trustedSql(" AND TenantInfo.MovedIn IN (0, 2)");
    else if (filter == 0 && key >= 1)
        where += ht::trustedSql(" AND (People.TenantID = TenantInfo.ID) AND (Apts.ID = TenantInfo.AptID) AND "
                                "People.Type = 'Primary' AND TenantInfo.AptID = ")
            + ht::sqlNumber(key);

    if (has(kWriteTenancy))
        where += ht::trustedSql(" AND People.TenantID = ") + ht::sqlNumber(unit.ID);
    if (has(kPrimaryOnly))
        where += ht::trustedSql(" AND People.Type = 'Primary'");
    if (ID > 0)
        where += ht::trustedSql(" AND people.id = ") + ht::sqlNumber(ID);
    return select + where.toString() + QStringLiteral(" GROUP BY people.id");
}

bool PEOPLEINFO::MakeFromRow(CRow& row)
{
    if (!CDBItem::MakeFromRow(row))
        return false;
    unit.PutID(row("unitid").longVal());
    unit.building.PutID(row("buildingid").longVal());
    if (!row("MoveOut").isNull())
        MoveOut = ht::dateFromValue(row("MoveOut"));
    return true;
}

QString PEOPLEINFO::GetWriteData()
{
    QString set = CDBItem::GetWriteData();
    if (filter & kWriteUnitAsTenancy)
        set += (ht::trustedSql(", TenantID = ") + ht::sqlNumber(unit.ID)).toString();
    else if (filter & kWriteTenancy)
        set += (ht::trustedSql(", TenantID = ") + ht::sqlNumber(TenantID)).toString();
    return set;
}

bool PEOPLEINFO::AfterSave(bool)
{
    if (!db)
        return false;
    ht::TransactionScope scope(*db);
    if (applicant.saveMode == 1 || applicant.saveMode == 2) {
        ht::SqlFragment statement = (applicant.saveMode == 1 ? ht::trustedSql("INSERT INTO applicants SET ")
                                                             : ht::trustedSql("UPDATE applicants SET "))
            + peopleApplication(*this);
        if (applicant.saveMode == 2)
            statement += ht::trustedSql(" WHERE personid = ") + ht::sqlNumber(ID);
        if (!scope.run(statement))
            return false;
    }
    if (bank.id >= 0) {
        // The bank texts are stored as given: callers may hand them enciphered.
        if (!scope.run(ht::trustedSql("DELETE FROM bank_information WHERE account_id = ") + ht::sqlNumber(ID)
                       + ht::trustedSql(" AND person_type = 5"))
            || !scope.run(ht::trustedSql("INSERT INTO bank_information SET person_type = 5, account_id = ")
                          + ht::sqlNumber(ID) + ht::trustedSql(", name = ") + ht::sqlText(bank.name)
                          + ht::trustedSql(", institution = ") + ht::sqlText(bank.institution)
                          + ht::trustedSql(", branch = ") + ht::sqlText(bank.branch) + ht::trustedSql(", account = ")
                          + ht::sqlText(bank.account)))
            return false;
        // The bank row's id follows the outermost commit: a rolled-back save
        // leaves it as it was.
        scope.onCommit([this, id = db->LastInsertID()] { bank.id = id; });
    }
    return scope.commit();
}

bool PEOPLEINFO::DeleteItem()
{
    if (!db)
        return false;
    if (ID != 0 && unit.ID > 0 && (filter & ~kWriteUnitAsTenancy) != 0) {
        db->PerformQuery(ht::trustedSql("UPDATE People SET TenantID = 0, Type = 'Inactive' WHERE ID = ")
                             + ht::sqlNumber(ID),
                         nullptr, kPeopleReportEveryError);
        return false;
    }
    return true;
}

bool PEOPLEINFO::Delete()
{
    if (!db || !DeleteItem())
        return false;
    ht::TransactionScope scope(*db);
    return scope.run(ht::trustedSql("UPDATE people SET tenantid = 0, type = 'Inactive' WHERE ID = ")
                     + ht::sqlNumber(ID))
        && scope.commit();
}

bool PEOPLEINFO::GetBankInformation()
{
    if (!db || ID <= 0)
        return false;
    if (bank.id == -1) {
        CResultSet result = db->MakeResultSet(
            ht::trustedSql("SELECT id, name, institution, branch, account FROM bank_information WHERE account_id = ")
            + ht::sqlNumber(ID) + ht::trustedSql(" AND person_type = 5"));
        const CRow row = result.GetNextRow();
        if (row.IsEmpty()) {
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
        bank.companyid = 0;
        bank.person_type = kPersonBankType;
    }
    return true;
}
