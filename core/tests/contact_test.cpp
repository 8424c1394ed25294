/*
 * Runs CONTACT against a real contacts table that is emptied and given two rows before each test.
 * The tests cover the listing order and text, a load followed by a save, and the write and read of
 * the record's columns. The listing goes through a prototype record, whose restrictions are kept
 * but do not narrow the result.
 */
#include "core/people/contact.h"
#include "core/tests/people_lists.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// Its own row by ID: the list is never narrowed.
class CONTACT_BY_ID : public CONTACT {
    HT_RECORD(CONTACT_BY_ID, "CONTACTs")
protected:
    ht::SqlFragment GetRestrictionsString() override { return whereId(); }
};

HT_IMPLEMENT_RECORD(CONTACT_BY_ID, CONTACT)

class ContactTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().exec(QStringLiteral("DELETE FROM contacts"));
        db().exec(QStringLiteral("INSERT INTO contacts (LastName, FirstName, Type) VALUES ('Young', 'Al', 'Plumber'), "
                                 "('O''Hara', '', 'Lawyer')"));
    }
};

QString contactListText(CONTACT& c) { return c.GetColumnText(0) + QLatin1Char('|') + c.type; }

TEST_F(ContactTest, ListsEveryContactByLastNameWhateverTheRestrictions)
{
    // Young is inserted first, so this order comes from sorting. O'Hara has an empty first name,
    // which leaves the comma and space in place.
    const QStringList expected{QStringLiteral("O'Hara, |Lawyer"), QStringLiteral("Young, Al|Plumber")};
    for (const std::map<QString, QString>& restrictions :
         {std::map<QString, QString>{},
          std::map<QString, QString>{{QStringLiteral("companyid"), QStringLiteral("3")}}}) {
        // The loop's map is const, so the constructor gets a copy and the original stays for the
        // comparison.
        std::map<QString, QString> map = restrictions;
        CONTACT prototype(map);
        EXPECT_EQ(restrictions, prototype.restrictions);
        EXPECT_EQ(expected, ht::test::listed(session, prototype, contactListText));
    }
    EXPECT_EQ(INVALID_COLUMN_TEXT, CONTACT().GetColumnText(1));
}

TEST_F(ContactTest, KeepsItsTypeWhenLoadedAndSavedAgain)
{
    std::vector<CONTACT> contacts = CDBItemList<CONTACT>(&session).GetAll();
    ASSERT_EQ(2u, contacts.size());
    // Young sorts after O'Hara, hence the last element.
    CONTACT& young = contacts.back();
    young.city = QStringLiteral("Ottawa");
    ASSERT_TRUE(young.WriteData());
    EXPECT_EQ(QStringLiteral("Plumber|Ottawa"),
              db().value(QStringLiteral("SELECT CONCAT_WS('|', Type, City) FROM contacts WHERE LastName = 'Young'")));
}

TEST_F(ContactTest, WritesItsColumns)
{
    CONTACT_BY_ID prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

}  // namespace
