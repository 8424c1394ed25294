/*
 * Runs the email address record against a test database, where each address has a row in
 * email_addresses and a link row in email_addr_bean_rel that ties it to a party by bean_module and
 * bean_id. The fixture empties both tables before each test. saved() writes through the record,
 * which fills in ID and rel_id, and links() reads the link rows back as text to compare. The tests
 * cover which filters narrow a list, that a second write updates the same link, and that a refused
 * link also undoes its address.
 */
#include "core/people/email_address.h"
#include "core/tests/people_lists.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

#include <QUuid>

using ht::test::SessionTest;

namespace {

// Its own address by ID: the select narrows by party or link, not by ID.
class EMAIL_BY_ID : public email_address {
    HT_RECORD(EMAIL_BY_ID, "email_addresses")
protected:
    // The first placeholder takes the parent's whole restriction and the second the ID, so a row
    // has to match the party or link as well as the ID.
    ht::SqlFragment GetRestrictionsString() override
    {
        return ht::sql("? AND email_addresses.id = ?", email_address::GetRestrictionsString(), ID);
    }
};

HT_IMPLEMENT_RECORD(EMAIL_BY_ID, email_address)

const QString kEmailHostileParty = QStringLiteral("O'Neil \\' é");

class EmailAddressTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Both tables start empty because the cases without a filter expect exactly the addresses
        // of their own test.
        db().exec(QStringLiteral("DELETE FROM email_addresses"));
        db().exec(QStringLiteral("DELETE FROM email_addr_bean_rel"));
    }

    // The returned copy carries the ID and rel_id that WriteData filled in. The check is an EXPECT
    // because a gtest ASSERT can only be used in a function returning void.
    email_address saved(const QString& module, const QString& party, const QString& address)
    {
        email_address e;
        e.SetDB(&session);
        e.bean_module = module;
        e.bean_id = party;
        e.address = address;
        EXPECT_TRUE(e.WriteData()) << address.toStdString();
        return e;
    }

    // One line per link, such as "<uuid>|12|7|Owners|1", ordered by address ID and so in the order
    // of saving. CONCAT_WS skips NULL, so a NULL column would shorten the line and fail the
    // comparison.
    QStringList links()
    {
        QStringList rows;
        for (const QStringList& r : db().rows(
                 QStringLiteral("SELECT CONCAT_WS('|', id, email_address_id, bean_id, bean_module, primary_address) "
                                "FROM email_addr_bean_rel ORDER BY email_address_id")))
            rows << r.front();
        return rows;
    }
};

QString emailAddressOf(email_address& e) { return e.address; }

// The map given to the constructor is not kept: restrictions stays empty, and the record is new
// (ID -1) and primary.
TEST(EmailAddressClass, MadeFromAMapItIsADefaultRecord)
{
    std::map<QString, QString> restrictions{{QStringLiteral("bean_id"), QStringLiteral("7")}};
    const email_address e(restrictions);
    EXPECT_TRUE(e.restrictions.empty());
    EXPECT_EQ(-1, e.ID);
    EXPECT_TRUE(e.primary_address);
}

TEST_F(EmailAddressTest, ListsTheAddressesOfOneParty)
{
    // Party 7 exists both as Owners and as Vendors. A filter on bean_id alone would find three
    // addresses for owner 7 instead of two.
    saved(QStringLiteral("Owners"), QStringLiteral("7"), QStringLiteral("a@seven.ca"));
    saved(QStringLiteral("Owners"), QStringLiteral("8"), QStringLiteral("b@eight.ca"));
    saved(QStringLiteral("Owners"), QStringLiteral("7"), QStringLiteral("c@seven.ca"));
    saved(QStringLiteral("Vendors"), QStringLiteral("7"), QStringLiteral("d@vendor.ca"));
    const email_address hostile = saved(kEmailHostileParty, kEmailHostileParty, QStringLiteral("e'f@g.ca"));

    const QStringList all{QStringLiteral("a@seven.ca"), QStringLiteral("b@eight.ca"), QStringLiteral("c@seven.ca"),
                          QStringLiteral("d@vendor.ca"), QStringLiteral("e'f@g.ca")};
    // Only a party id or a link narrows the list. Owners with an empty id still lists all five
    // addresses, while the quoted link text has to be compared as plain text and so matches
    // nothing.
    const struct {
        const char* name;
        QString module;
        QString party;
        QString link;
        QStringList expected;
    } cases[] = {
        {"owner 7", QStringLiteral("Owners"), QStringLiteral("7"), {}, {all[0], all[2]}},
        {"vendor 7", QStringLiteral("Vendors"), QStringLiteral("7"), {}, {all[3]}},
        {"a party named with quotes", kEmailHostileParty, kEmailHostileParty, {}, {all[4]}},
        {"a kind without an id: every address", QStringLiteral("Owners"), {}, {}, all},
        {"nothing set: every address", {}, {}, {}, all},
        {"one link", {}, {}, hostile.rel_id, {all[4]}},
        {"a link with a quote: none", {}, {}, QStringLiteral("x' OR '1'='1"), {}},
    };
    for (const auto& c : cases) {
        email_address prototype;
        prototype.bean_module = c.module;
        prototype.bean_id = c.party;
        prototype.rel_id = c.link;
        QStringList got = ht::test::listed(session, prototype, emailAddressOf);
        // Sorting makes the comparison independent of the order of the list, so the expected
        // addresses must be written in alphabetical order.
        got.sort();
        EXPECT_EQ(c.expected, got) << c.name;
    }
}

TEST_F(EmailAddressTest, SavesItsLinkUnderAFreshUuidAndUpdatesIt)
{
    email_address fresh;
    EXPECT_EQ(-1, fresh.ID);
    EXPECT_TRUE(fresh.primary_address);

    email_address first = saved(QStringLiteral("Owners"), QStringLiteral("7"), QStringLiteral("a@seven.ca"));
    const email_address second = saved(QStringLiteral("Owners"), QStringLiteral("7"), QStringLiteral("b@seven.ca"));
    ASSERT_GT(first.ID, 0);
    // A UUID without braces has 32 hex digits and 4 hyphens, 36 characters in all. fromString
    // gives a null UUID for text it cannot parse.
    EXPECT_EQ(36, first.rel_id.size());
    EXPECT_FALSE(QUuid::fromString(first.rel_id).isNull());
    EXPECT_NE(first.rel_id, second.rel_id);
    // Kept before the second write, to show that the update reuses the link instead of making a
    // new one.
    const QString firstLink = first.rel_id;

    first.address = QStringLiteral("new@seven.ca");
    first.primary_address = false;
    ASSERT_TRUE(first.WriteData());
    EXPECT_EQ(firstLink, first.rel_id);
    // Still two rows after three writes: the first link keeps its id and only its primary flag
    // went from 1 to 0, while the second is untouched.
    EXPECT_EQ((QStringList{QStringLiteral("%1|%2|7|Owners|0").arg(firstLink).arg(first.ID),
                           QStringLiteral("%1|%2|7|Owners|1").arg(second.rel_id).arg(second.ID)}),
              links());
    EXPECT_EQ(QStringLiteral("new@seven.ca"),
              db().value(QStringLiteral("SELECT email_address FROM email_addresses WHERE id = %1").arg(first.ID)));
}

TEST_F(EmailAddressTest, AddressAndLinkStandOrFallTogether)
{
    recordProblemReports();
    // The trigger lets the address row in and refuses only the link, so the write fails halfway
    // through.
    db().exec(QStringLiteral("CREATE TRIGGER email_link_refused BEFORE INSERT ON email_addr_bean_rel FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no link'"));
    email_address e;
    e.SetDB(&session);
    e.bean_module = QStringLiteral("Owners");
    e.bean_id = QStringLiteral("7");
    e.address = QStringLiteral("a@seven.ca");
    EXPECT_FALSE(e.WriteData());
    EXPECT_EQ(1, problemReports().size());
    // No address may be left without its link. The record has to go back to ID -1 as well, or the
    // next write would try to update a row that is gone.
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM email_addresses")));
    EXPECT_EQ(-1, e.ID) << "the address is still new";
    EXPECT_TRUE(e.rel_id.isEmpty());

    db().exec(QStringLiteral("DROP TRIGGER email_link_refused"));
    // The same object is written again once the trigger is gone, and now stores one address with
    // one link.
    ASSERT_TRUE(e.WriteData());
    EXPECT_EQ(QStringList{QStringLiteral("%1|%2|7|Owners|1").arg(e.rel_id).arg(e.ID)}, links());
}

TEST_F(EmailAddressTest, WritesItsColumns)
{
    // The party filter alone could match other rows of the same party, so the record that also
    // filters by ID is used.
    EMAIL_BY_ID prototype;
    prototype.SetDB(&session);
    prototype.bean_module = kEmailHostileParty;
    prototype.bean_id = QStringLiteral("7");
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

}  // namespace
