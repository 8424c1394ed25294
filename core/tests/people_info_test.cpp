/*
 * Checks how a person record chooses its list from filter bits, builds its texts, and saves itself
 * together with a rental application and a bank account. The filter also decides what the key in
 * TenantID means and which tenancy a save writes, so most tests begin with the person helper,
 * which sets both. SetUp refills the tables with six people in different states, and the tests
 * name them by ID. The save tests read the rows back, after success, after a refused insert and
 * after a rollback by the caller. Deleting is shown to detach a person and keep the row.
 */
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/people/people_info.h"
#include "core/records/record_factory.h"
#include "core/tests/people_lists.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// No constructor is brought over, since the tests build a person empty and then set its filter and
// key as fields.
class PEOPLEINFO_PROBE : public PEOPLEINFO {
public:
    using PEOPLEINFO::GetSelectString;
    using PEOPLEINFO::GetWriteData;
};

// Unit 10 of property 3 is let to tenancy 50 (Jane and John Doe); 49 (Rick
// Roe) was its tenancy before, 48 (Max Moe) has not moved in. Pat Poe is
// pending for unit 11, Zoe Zed inactive.
class PeopleInfoTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // A pending person has no tenancy yet: TenantID holds the wanted unit's ID negated, so
        // Pat's -11 means unit 11. John's zero date and the NULLs of others are the two stored
        // forms of a missing date of birth. The units carry the current tenancy, which is what
        // tells tenancy 50 from the earlier 49, as both have moved in to unit 10.
        db().execAll({
            QStringLiteral("DELETE FROM apts"),
            QStringLiteral("DELETE FROM tenantinfo"),
            QStringLiteral("DELETE FROM tenant_unit"),
            QStringLiteral("DELETE FROM people"),
            QStringLiteral("DELETE FROM tenanthistory"),
            QStringLiteral("DELETE FROM applicants"),
            QStringLiteral("DELETE FROM bank_information"),
            QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID) VALUES (10, '1', 3, 50), "
                           "(11, '2', 3, NULL)"),
            QStringLiteral("INSERT INTO tenantinfo (ID, AptID, MovedIn, MoveOut, Balance) VALUES (50, 10, 1, "
                           "'2031-01-31', 12.5), (49, 10, 1, '2020-06-30', 0), (48, 10, 0, NULL, 0)"),
            QStringLiteral(
                "INSERT INTO people (ID, LastName, FirstName, Type, TenantID, DOB, Charge, onLease) VALUES "
                "(1, 'Doe', 'Jane', 'Primary', 50, '1980-02-03', 450.5, 1), "
                "(2, 'Doe', 'John', 'Occupant', 50, '0000-00-00', 0, 0), "
                "(3, 'Roe', 'Rick', 'Primary', 49, NULL, 0, 1), (4, 'Poe', 'Pat', 'Pending', -11, NULL, 0, 0), "
                "(5, 'Moe', 'Max', 'Primary', 48, NULL, 0, 1), (6, 'Zed', 'Zoe', 'Inactive', 0, NULL, 0, 0)"),
            // Jane's charges, in her tenancy's ledger.
            QStringLiteral("INSERT INTO tenanthistory (TenantID, OccupantID, `Date`, Code, Amount) VALUES (50, 1, "
                           "'2024-03-01', 2, 10), (50, 1, '2024-03-05', 2, 2.5)"),
        });
    }

    // The key goes into TenantID whatever it stands for: a tenancy with 0x1, a unit with 0x4, 0x8
    // or 0x10, a property with 0x20.
    PEOPLEINFO person(unsigned filter, int key)
    {
        PEOPLEINFO p;
        p.filter = filter;
        p.TenantID = key;
        return p;
    }

    // The IDs come in the order of the list, so the comparisons check sorting as well as
    // membership.
    QStringList ids(const PEOPLEINFO& prototype)
    {
        return ht::test::listed(session, prototype, [](PEOPLEINFO& p) { return QString::number(p.ID); });
    }

    // CONCAT_WS skips NULL together with its separator but keeps empty strings. Two bars in a row
    // in an expected text therefore mean a stored empty string, and a NULL would shorten the row.
    QString applicantRow(int personId)
    {
        return db().value(
            QStringLiteral("SELECT CONCAT_WS('|', source, maritalstatus, rent, showdate, applydate, closedate, "
                           "current_address1, current_city, current_zip, current_address2, current_state, telephone1, "
                           "monthlyinc, prior_state, prior_city, prior_zip, prior_address1, prior_tel, driverslic, "
                           "spouse_lastname, spouse_firstname, occupation, spouse_sin, spouse_dob, move_in) FROM "
                           "applicants WHERE personid = %1")
                .arg(personId));
    }
};

TEST(PeopleInfoClass, APersonIsNotMadeByClassName)
{
    EXPECT_FALSE(ht::RecordFactory::isRegistered(QStringLiteral("PEOPLEINFO")));
    // The runtime class is that of CDBItem, so code cannot tell a person from a plain item by it.
    EXPECT_EQ(CDBItem::GetThisClass(), PEOPLEINFO().GetRuntimeClass());
}

TEST_F(PeopleInfoTest, FilterBitsChooseTheList)
{
    // Unit 10 shows the tenancy rules: 50 is current, 49 moved in earlier and 48 has not moved in,
    // so 0x4 finds Rick (3) and 0x10 finds Max (5). For pending people 0x8 looks for the negated
    // key, 11 as -11, while key 0 means all of them. With 0x20 the key is a property, reached
    // through the unit, and -1 stands for every property.
    const struct {
        const char* name;
        unsigned filter;
        int key;
        int unitId;
        QStringList ids;
    } cases[] = {
        {"0x1 the tenancy's people", 0x1, 50, 0, {"1", "2"}},
        {"0x2 every pending person", 0x2, 0, 0, {"4"}},
        {"0x8 with key 0: every pending person", 0x8, 0, 0, {"4"}},
        {"0x8 pending people of unit 11", 0x8, 11, 0, {"4"}},
        {"0x8 pending people of unit 10", 0x8, 10, 0, {}},
        {"0x4 earlier moved-in tenancies of unit 10", 0x4, 10, 0, {"3"}},
        {"0x40000000 the same, primary only", 0x40000000, 10, 0, {"3"}},
        {"0x10 tenancies of unit 10 not moved in", 0x10, 10, 0, {"5"}},
        {"0x20 pending people of property 3", 0x20, 3, 0, {"4"}},
        {"0x20 pending people of every property", 0x20, -1, 0, {"4"}},
        {"0x20 pending people of property 4", 0x20, 4, 0, {}},
        {"0x400 people of current tenancies", 0x400, 0, 0, {"1", "2"}},
        {"no bit, key 10: primary people of unit 10's tenancies", 0, 10, 0, {"1", "3", "5"}},
        {"no bit, key 0: everybody", 0, 0, 0, {"1", "2", "3", "4", "5", "6"}},
        {"0x20000000 narrows to the unit's ID as tenancy", 0x20000000, 0, 49, {"3"}},
    };
    for (const auto& c : cases) {
        PEOPLEINFO prototype = person(c.filter, c.key);
        // The unit's ID is 0 except in the last case, where 49 is matched against the tenancy and
        // leaves Rick.
        prototype.unit.PutID(c.unitId);
        EXPECT_EQ(c.ids, ids(prototype)) << c.name;
    }
}

TEST_F(PeopleInfoTest, SelectTextAndRowsReadBack)
{
    PEOPLEINFO_PROBE probe;
    probe.filter = 0x1;
    probe.TenantID = 50;
    probe.PutID(2);
    // A set ID is added to the filter's condition, and WHERE 1=1 lets the conditions start with
    // AND. The subquery for MoveOut looks at the stays of the tenancy in the joined unit and sorts
    // those without an end first, then the latest end. An open stay takes the move-out of the
    // tenancy, an ended one its own end date, and IFNULL falls back to the tenancy when no stay is
    // recorded.
    EXPECT_EQ(QStringLiteral(
                  "SELECT people.LastName, people.FirstName, people.SIN, people.PhoneNumber, people.HomePhone2, "
                  "people.WorkPhone, people.MobilePhone, people.FaxPhone, people.DriverLicense, people.Type, "
                  "people.Email, people.DOB, people.onLease, people.tenantid, people.id, apts.id AS unitid, "
                  "apts.buildingid, people.charge, (SELECT SUM(Amount) FROM TenantHistory WHERE "
                  "TenantHistory.OccupantID = People.ID) AS Balance, IFNULL((SELECT IF(s.enddate = '0000-00-00' OR "
                  "s.enddate IS NULL, TenantInfo.MoveOut, s.enddate) FROM tenant_unit s WHERE s.tenantid = "
                  "TenantInfo.ID AND s.unitid = Apts.ID ORDER BY (s.enddate = '0000-00-00' OR s.enddate IS NULL) "
                  "DESC, s.enddate DESC LIMIT 1), TenantInfo.MoveOut) AS MoveOut FROM people LEFT JOIN Tenantinfo ON "
                  "tenantinfo.ID = people.tenantid LEFT JOIN Apts ON Apts.ID = tenantinfo.aptid WHERE 1=1 AND "
                  "People.TenantID = 50 AND people.id = 2 GROUP BY people.id"),
              probe.GetSelectString());

    CDBItemList<PEOPLEINFO> list(&session);
    list.m_Item = person(0x1, 50);
    const std::vector<PEOPLEINFO> people = list.GetAll();
    ASSERT_EQ(2u, people.size());
    const PEOPLEINFO& jane = people[0];
    EXPECT_EQ(QStringLiteral("Doe Jane Primary"), jane.LastName + ' ' + jane.FirstName + ' ' + jane.Type);
    EXPECT_EQ(COleDateTime(1980, 2, 3, 0, 0, 0), jane.DOB);
    // No stays are recorded in tenant_unit here, so the date comes from the tenancy itself.
    EXPECT_EQ(COleDateTime(2031, 1, 31, 0, 0, 0), jane.MoveOut);
    EXPECT_EQ(50, jane.TenantID);
    EXPECT_EQ(10, jane.unit.ID);
    EXPECT_EQ(3, jane.unit.building.ID);
    EXPECT_DOUBLE_EQ(450.5, jane.Charge);
    // The sum of Jane's two ledger rows, 10 and 2.5, which are matched by OccupantID.
    EXPECT_DOUBLE_EQ(12.5, jane.Balance);
    EXPECT_EQ(1, jane.onLease);
    EXPECT_EQ(COleDateTime::null, people[1].DOB.GetStatus()) << "the zero date reads as null";
}

// Tenancy 50 lived in unit 11 until it moved to unit 10, where it stays: its
// people's move-out is the tenancy's in its present unit, and the end of the
// stay in unit 11 among that unit's earlier tenancies.
TEST_F(PeopleInfoTest, MoveOutIsTheEndOfTheStayInTheUnitListed)
{
    // Two ended stays in unit 11 and an open one in unit 10, so the result depends both on the
    // unit listed and on which stay in it counts.
    db().exec(QStringLiteral("INSERT INTO tenant_unit (tenantid, unitid, buildingid, startdate, enddate) VALUES "
                             "(50, 11, 3, '2023-01-01', '2024-06-30'), (50, 11, 3, '2024-09-01', '2025-03-31'), "
                             "(50, 10, 3, '2025-04-01', NULL)"));
    // With 0x1 and 0x400 the unit is 10, whose open stay yields the tenancy's 2031-01-31. With 0x4
    // and key 11 the same people appear under unit 11, where the later of the ends 2024-06-30 and
    // 2025-03-31 is taken.
    const struct {
        const char* name;
        unsigned filter;
        int key;
        int unit;
        COleDateTime moveOut;
    } cases[] = {
        {"the tenancy's people", 0x1, 50, 10, COleDateTime(2031, 1, 31, 0, 0, 0)},
        {"the people of current tenancies", 0x400, 0, 10, COleDateTime(2031, 1, 31, 0, 0, 0)},
        {"earlier tenancies of unit 11, its last stay there", 0x4, 11, 11, COleDateTime(2025, 3, 31, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        CDBItemList<PEOPLEINFO> list(&session);
        list.m_Item = person(c.filter, c.key);
        const std::vector<PEOPLEINFO> people = list.GetAll();
        // Jane and John are listed in all three cases, once each: the two stays in unit 11 must
        // not double them.
        ASSERT_EQ(2u, people.size()) << c.name;
        for (const PEOPLEINFO& p : people) {
            EXPECT_EQ(c.unit, p.unit.ID) << c.name;
            EXPECT_EQ(c.moveOut, p.MoveOut)
                << c.name << ": " << p.MoveOut.Format(QStringLiteral("%Y-%m-%d")).toStdString();
        }
    }
}

// The select text leaves the filter as it was: a second select of the same
// prototype gives the same list.
TEST_F(PeopleInfoTest, SelectingPendingPeopleOfAPropertyKeepsTheFilter)
{
    CDBItemList<PEOPLEINFO> list(&session);
    list.m_Item = person(0x20, 3);
    ASSERT_EQ(1u, list.GetAll().size());
    EXPECT_EQ(0x20u, list.m_Item.filter);
    // Still one row and not two, so a second read replaces the rows of the first and does not add
    // to them.
    ASSERT_EQ(1u, list.GetAll().size());
    EXPECT_EQ(4, list.m_Items.front().ID);
}

TEST_F(PeopleInfoTest, WritesTenancyAsTheFilterSays)
{
    // The name with É is written as the hex of its UTF-8 bytes, c389 for the letter and 6d696c65
    // for 'mile', while O'Hara stays readable with its quote escaped. A date of birth that was not
    // set is written as NULL.
    const QString columns = QStringLiteral(
        "SET `LastName` = 'O\\'Hara', `FirstName` = X'c3896d696c65', `SIN` = '', `Charge` = 10.50, "
        "`PhoneNumber` = '', `HomePhone2` = '', `WorkPhone` = '', `MobilePhone` = '', `FaxPhone` = '', "
        "`DriverLicense` = '', `Type` = 'Pending', `Email` = '', `DOB` = NULL, `onLease` = 1");
    // The tenancy is left out of the text unless one of two bits asks for it, so an ordinary save
    // cannot move a person. 0x10000000 writes the unit's ID, here -11, and 0x20000000 writes the
    // TenantID field, here 50; with both set the unit's ID wins. When listing, 0x20000000 has
    // another role: there it narrows by the unit's ID.
    const struct {
        unsigned filter;
        QString tail;
    } cases[] = {
        {0, QString()},
        {0x1, QString()},
        {0x10000000, QStringLiteral(", TenantID = -11")},
        {0x20000000, QStringLiteral(", TenantID = 50")},
        {0x30000000, QStringLiteral(", TenantID = -11")},
    };
    for (const auto& c : cases) {
        PEOPLEINFO_PROBE p;
        p.LastName = QStringLiteral("O'Hara");
        p.FirstName = QStringLiteral("Émile");
        p.Type = QStringLiteral("Pending");
        p.Charge = 10.5;
        p.onLease = 1;
        p.TenantID = 50;
        p.unit.PutID(-11);
        p.filter = c.filter;
        EXPECT_EQ(columns + c.tail, p.GetWriteData()) << c.filter;
    }
}

// Only a real date counts: a stored date that is none (a month of 00) reads
// as no date, and a date that is not valid is saved as NULL, never as ''.
TEST_F(PeopleInfoTest, ADateOfBirthThatIsNoDateIsNone)
{
    db().execAll({QStringLiteral("UPDATE people SET DOB = '1980-00-15' WHERE ID = 1"),
                  QStringLiteral("UPDATE tenantinfo SET MoveOut = '2031-00-00' WHERE ID = 50")});
    CDBItemList<PEOPLEINFO> list(&session);
    list.m_Item = person(0x1, 50);
    const std::vector<PEOPLEINFO> people = list.GetAll();
    ASSERT_EQ(2u, people.size());
    EXPECT_EQ(COleDateTime::null, people[0].DOB.GetStatus());
    EXPECT_EQ(COleDateTime::null, people[0].MoveOut.GetStatus());

    PEOPLEINFO_PROBE p;
    // Invalid is a different status from null, so a check for null alone would let this date
    // through to the text.
    p.DOB.SetStatus(COleDateTime::invalid);
    EXPECT_TRUE(p.GetWriteData().toString().contains(QStringLiteral("`DOB` = NULL")))
        << p.GetWriteData().toString().toStdString();
}

TEST_F(PeopleInfoTest, SavesThePersonWithApplicationAndBankAccount)
{
    // With this bit the save writes the key as it stands, so -11 files the new person as pending
    // for unit 11.
    PEOPLEINFO p = person(0x20000000, -11);
    p.SetDB(&session);
    EXPECT_EQ(-1, p.ID);
    p.LastName = QStringLiteral("New");
    p.Type = QStringLiteral("Pending");
    // Mode 1 inserts a new application row for the person, under the ID that the person's own
    // insert has just produced.
    p.applicant.saveMode = 1;
    p.applicant.source = QStringLiteral("Web");
    p.applicant.rent = 950;
    p.applicant.monthlyIncome = 3200.5;
    // The values are filled in by position. The number, the street and the empty last part end up
    // in one column joined by spaces, which is why the expected row has '12 Main St ' with a space
    // at its end.
    p.applicant.current = {QStringLiteral("12"),
                           QStringLiteral("Main St"),
                           QStringLiteral("Halifax"),
                           QStringLiteral("NS"),
                           QStringLiteral("B3H"),
                           QStringLiteral("555-1234"),
                           QString()};
    p.applicant.applyDate = COleDateTime(2024, 5, 6, 0, 0, 0);
    p.applicant.showDate = ht::nullDate();
    // With id 0 the account is written and the record takes the new row's ID.
    p.bank.id = 0;
    // The quote and the backslash must come back unchanged; the word enciphered is just part of
    // the text.
    p.bank.name = QStringLiteral("O'Hara \\ enciphered");
    p.bank.institution = QStringLiteral("001");
    p.bank.branch = QStringLiteral("12345");
    p.bank.account = QStringLiteral("98'76");
    ASSERT_TRUE(p.WriteData());
    // The rows of SetUp use IDs 1 to 6, so a larger one proves an insert.
    ASSERT_GT(p.ID, 6);
    EXPECT_EQ(QStringLiteral("-11|New|Pending"),
              db().value(QStringLiteral("SELECT CONCAT_WS('|', TenantID, LastName, Type) FROM people WHERE ID = %1")
                             .arg(p.ID)));
    // Dates are stored in two empty forms: showDate was set to the null date and reads 0000-00-00,
    // while dates left alone keep 1899-12-30, the zero day of COleDateTime. The prior address was
    // not entered and is two spaces, three empty parts joined like the current one.
    EXPECT_EQ(QStringLiteral("Web||950|0000-00-00|2024-05-06|1899-12-30|12 Main St |Halifax|B3H||NS|555-1234|3200.50|||"
                             "|  |||||||1899-12-30|1899-12-30"),
              applicantRow(p.ID));
    EXPECT_GT(p.bank.id, 0);
    // The account is tied to the person by account_id together with person_type 5, which the save
    // supplied: the test did not set it.
    EXPECT_EQ(QStringLiteral("%1|5|%2|O'Hara \\ enciphered|001|12345|98'76").arg(p.bank.id).arg(p.ID),
              db().value(QStringLiteral("SELECT CONCAT_WS('|', id, person_type, account_id, name, institution, branch, "
                                        "account) FROM bank_information")));

    // Mode 2 updates the application; the account is replaced by a new row.
    const int firstBankRow = p.bank.id;
    p.applicant.saveMode = 2;
    p.applicant.source = QStringLiteral("Sign");
    ASSERT_TRUE(p.WriteData());
    EXPECT_TRUE(applicantRow(p.ID).startsWith(QStringLiteral("Sign|")));
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM applicants")));
    // The account's ID changes with a save even if its data does not, so an ID noted before the
    // save no longer names a row afterwards.
    EXPECT_GT(p.bank.id, firstBankRow);
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));

    // Loaded back once; a person without an account on file is marked -2.
    PEOPLEINFO loaded;
    // The person's ID is enough to find the account; the other fields of the person are not loaded
    // here.
    loaded.SetDB(&session);
    loaded.PutID(p.ID);
    ASSERT_TRUE(loaded.GetBankInformation());
    EXPECT_EQ(p.bank.id, loaded.bank.id);
    EXPECT_EQ(QStringLiteral("98'76"), loaded.bank.account);
    EXPECT_EQ(5, loaded.bank.person_type);
    PEOPLEINFO none;
    none.SetDB(&session);
    none.PutID(3);
    // The call also returns true when there is no account, so a caller has to look at the id for
    // -2 and not at the result.
    ASSERT_TRUE(none.GetBankInformation());
    EXPECT_EQ(-2, none.bank.id);
    // Not on file and not entered: nothing is written.
    none.LastName = QStringLiteral("Roe");
    ASSERT_TRUE(none.WriteData());
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM bank_information")));
}

// A bank account or application that cannot be written leaves the person, the
// application and the account as they were; the account takes no other row's id.
TEST_F(PeopleInfoTest, AFailedBankOrApplicationRowUndoesTheSave)
{
    // The fixed ID 70 makes the old account row easy to recognise. Both triggers act on inserts,
    // and they reach the account because a save replaces its row with a new one.
    db().execAll({QStringLiteral("INSERT INTO bank_information (id, person_type, account_id, name) VALUES (70, 5, 1, "
                                 "'Jane')"),
                  QStringLiteral("CREATE TRIGGER people_refuse_bank BEFORE INSERT ON bank_information FOR EACH ROW "
                                 "BEGIN IF NEW.name = 'refused' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                 "'refused'; END IF; END"),
                  QStringLiteral("CREATE TRIGGER people_refuse_application BEFORE INSERT ON applicants FOR EACH ROW "
                                 "BEGIN IF NEW.source = 'refused' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                 "'refused'; END IF; END")});
    recordProblemReports();

    PEOPLEINFO jane = person(0, 50);
    jane.SetDB(&session);
    jane.PutID(1);
    ASSERT_TRUE(jane.GetBankInformation());
    ASSERT_EQ(70, jane.bank.id);
    jane.LastName = QStringLiteral("Changed");
    jane.bank.name = QStringLiteral("refused");
    // The person's row is changed before the account is refused, so both the old last name and the
    // old account row have to come back. The record's bank id must also be 70 again, since that
    // row is the one that still exists.
    EXPECT_FALSE(jane.WriteData());
    EXPECT_EQ(70, jane.bank.id);
    EXPECT_EQ(QStringLiteral("Doe"), db().value(QStringLiteral("SELECT LastName FROM people WHERE ID = 1")));
    EXPECT_EQ(QStringLiteral("70|Jane"),
              db().value(QStringLiteral("SELECT CONCAT_WS('|', id, name) FROM "
                                        "bank_information")));
    // Written inside a caller's transaction that fails later: the bank row's id stays.
    jane.bank.name = QStringLiteral("Jane Doe");
    {
        // The inner save succeeds and reports true, but its rows last no longer than the caller's
        // transaction. The block closes the scope before the checks, so they see the state after
        // the rollback.
        ht::TransactionScope outer(session);
        EXPECT_TRUE(jane.WriteData());
        outer.fail();
    }
    EXPECT_EQ(70, jane.bank.id);
    EXPECT_EQ(QStringLiteral("70|Jane"),
              db().value(QStringLiteral("SELECT CONCAT_WS('|', id, name) FROM bank_information")));

    PEOPLEINFO fresh = person(0x20000000, 50);
    fresh.SetDB(&session);
    fresh.LastName = QStringLiteral("Fresh");
    fresh.applicant.saveMode = 1;
    fresh.applicant.source = QStringLiteral("refused");
    // Here the person's insert works and the application fails after it. The new row must vanish
    // and the ID return to -1, so that another try inserts the person again.
    EXPECT_FALSE(fresh.WriteData());
    EXPECT_EQ(-1, fresh.ID);
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM people WHERE LastName = 'Fresh'")));
    // One report for the refused account and one for the refused application; the caller's own
    // rollback adds none.
    EXPECT_EQ(2, problemReports().size());
}

TEST_F(PeopleInfoTest, DeleteMakesInactiveAndKeepsTheRow)
{
    // Attached to a unit and listed by a filter: detached by the delete hook, and false.
    PEOPLEINFO attached = person(0x1, 50);
    attached.SetDB(&session);
    attached.PutID(2);
    attached.unit.PutID(10);
    // The false does not mean that nothing happened: the rows read below show John detached and
    // inactive all the same.
    EXPECT_FALSE(attached.Delete());
    // Only the unit-as-tenancy bit: detached by Delete itself.
    PEOPLEINFO other = person(0x10000000, 50);
    other.SetDB(&session);
    other.PutID(3);
    other.unit.PutID(10);
    EXPECT_TRUE(other.Delete());
    // Jane shares tenancy 50 with John but keeps her row unchanged, so deleting one person leaves
    // the others of the tenancy alone. A deleted person has TenantID 0, which is no tenancy and,
    // not being negative, no pending unit either.
    EXPECT_EQ((std::vector<QStringList>{{"1", "50", "Primary"}, {"2", "0", "Inactive"}, {"3", "0", "Inactive"}}),
              db().rows(QStringLiteral("SELECT ID, TenantID, Type FROM people WHERE ID <= 3 ORDER BY ID")));
    PEOPLEINFO noSession;
    // Without a session there is no database to write to, and the call answers false.
    EXPECT_FALSE(noSession.Delete());
}

TEST_F(PeopleInfoTest, ResetKeepsTheKeyAndCopiesAreWhole)
{
    PEOPLEINFO p = person(0x1, 50);
    p.notes.resize(2);
    p.notes[1].Description = QStringLiteral("second");
    p.applicant.saveMode = 2;
    p.bank.id = 9;
    p.bank.name = QStringLiteral("J. Doe");
    p.bank.account = QStringLiteral("123");
    p.bank.person_type = 5;
    p.bank.province = 2;
    p.unit.PutID(10);
    // The copy is compared before reset runs on the original, and it covers the notes and the
    // nested applicant, account and unit.
    PEOPLEINFO copy(p);
    EXPECT_EQ(QStringLiteral("second"), copy.notes[1].Description);
    EXPECT_EQ(2, copy.applicant.saveMode);
    EXPECT_EQ(9, copy.bank.id);
    EXPECT_EQ(10, copy.unit.ID);
    EXPECT_EQ(0x1u, copy.filter);
    p.reset();
    EXPECT_EQ(-1, p.ID);
    // The key survives while the filter goes back to 0, which changes its meaning: without a bit,
    // a key such as 50 is read as a unit and no longer as a tenancy. Set the filter again before
    // listing with the same record.
    EXPECT_EQ(50, p.TenantID);
    EXPECT_EQ(0u, p.filter);
    EXPECT_TRUE(p.notes.empty());
    // The bank account's texts and id go; its numbers stay.
    EXPECT_EQ(-1, p.bank.id);
    EXPECT_TRUE(p.bank.name.isEmpty());
    EXPECT_TRUE(p.bank.account.isEmpty());
    // A record reused for another person still carries these numbers until they are set anew.
    EXPECT_EQ(5, p.bank.person_type);
    EXPECT_EQ(2, p.bank.province);
    EXPECT_EQ(0, p.applicant.saveMode);
    EXPECT_TRUE(p.present);
}

TEST_F(PeopleInfoTest, RoundTrip)
{
    PEOPLEINFO prototype;
    prototype.SetDB(&session);
    // The class is not registered with the record factory, so the round trip is handed a function
    // that makes an empty person.
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype, [] { return std::make_unique<PEOPLEINFO>(); }));
}

}  // namespace
