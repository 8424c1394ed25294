/*
 * Checks that a security deposit type and its three rows in codes are saved and deleted together.
 * The first save adds the codes, a later one updates them, and a delete removes those without
 * history. Each code points back to its type through the deposit column, which the tests compare
 * with the type's ID. When a statement is refused midway, neither table may keep a partial change,
 * which triggers on the server bring about.
 */
#include "core/accounting/security_deposit_type.h"
#include "core/db/dbperm.h"
#include "core/records/db_item_list.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

#include <map>
#include <type_traits>

using ht::test::SessionTest;

namespace {

// A type is made new or copied, never from a restriction map.
static_assert(!std::is_constructible_v<SECURITYDEPOSIT, std::map<QString, QString>&>);

// The columns alone, without the type's codes.
class SECURITYDEPOSIT_COLUMNS : public SECURITYDEPOSIT {
    HT_RECORD(SECURITYDEPOSIT_COLUMNS, "security_deposit")
protected:
    // Reports success without writing codes, so the round trip meets only the record's own
    // columns.
    bool AfterSave(bool) override { return true; }
};

HT_IMPLEMENT_RECORD(SECURITYDEPOSIT_COLUMNS, SECURITYDEPOSIT)

class SecurityDepositTypeTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().execAll({QStringLiteral("DELETE FROM security_deposit"), QStringLiteral("DELETE FROM codes WHERE ID > 8"),
                      QStringLiteral("DELETE FROM tenanthistory"), QStringLiteral("DELETE FROM tenantinfo")});
    }

    // Gives each code above ID 8, the same bound SetUp deletes by, as one line of text. The last
    // part is 1 when system_id equals the code's own ID. CONCAT_WS skips NULL, so a column left
    // NULL would shorten the line and fail the comparison.
    QStringList codes()
    {
        QStringList list;
        for (const QStringList& r : db().rows(QStringLiteral(
                 "SELECT CONCAT_WS('|', Name, PlusMinus, include_late, debit_type, credit_type, deposit, "
                 "system_id = ID) FROM codes WHERE ID > 8 ORDER BY Name")))
            list << r.front();
        return list;
    }
};

TEST_F(SecurityDepositTypeTest, WritesItsColumns)
{
    SECURITYDEPOSIT_COLUMNS prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

TEST_F(SecurityDepositTypeTest, KeepsItsThreeCodes)
{
    SECURITYDEPOSIT type;
    type.SetDB(&session);
    type.PutID(-1);
    // The apostrophe also tests the quoting of the name in the type's row and in the names of its
    // codes.
    type.PutName(QStringLiteral("Key's deposit"));
    type.deposit_into = 4;
    ASSERT_TRUE(type.WriteData());
    // The save replaces the -1 of a new record with the ID of its row, so this can be read only
    // afterwards.
    const QString id = QString::number(type.ID);
    EXPECT_EQ((QStringList{"From Key's deposit|-1|0|4|1|" + id + "|1", "Key's deposit Paid|0|0|7|4|" + id + "|1",
                           "To Key's deposit|1|0|1|4|" + id + "|1"}),
              codes());

    type.deposit_into = 10;
    // Renaming the type leaves its codes' names as they were; only the changed deposit_into, 4 to
    // 10, reaches them. There are still three, so they were updated and not added again.
    type.PutName(QStringLiteral("Keys"));
    ASSERT_TRUE(type.WriteData());
    EXPECT_EQ((QStringList{"From Key's deposit|-1|0|10|1|" + id + "|1", "Key's deposit Paid|0|0|7|10|" + id + "|1",
                           "To Key's deposit|1|0|1|10|" + id + "|1"}),
              codes());

    // The charge code in use stays, detached; the others go. Two tenancies owe a charge under it.
    db().exec(QStringLiteral("INSERT INTO tenantinfo (ID, Balance) VALUES (1, 10), (2, 10)"));
    db().exec(QStringLiteral("INSERT INTO tenanthistory (TenantID, Code, Amount) SELECT 1, ID, 10 FROM codes WHERE "
                             "Name = 'To Key''s deposit' UNION ALL SELECT 2, ID, 10 FROM codes WHERE Name = 'To Key''s "
                             "deposit'"));
    ASSERT_TRUE(type.Delete());
    // The deposit column is now 0 in place of the type's ID, while the name, the other columns and
    // system_id are unchanged.
    EXPECT_EQ(QStringList{"To Key's deposit|1|0|1|10|0|1"}, codes());
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM security_deposit")));
}

TEST_F(SecurityDepositTypeTest, SelectsOneTypeOrAllByName)
{
    db().exec(QStringLiteral("INSERT INTO security_deposit (id, name, deposit_into) VALUES (12, 'Pet', 4), "
                             "(13, 'Key', 4)"));
    // Without an ID both types come back by name, Key before Pet, although their IDs run the other
    // way.
    const struct {
        const char* id;
        QStringList names;
    } cases[] = {{"12", {"Pet"}}, {nullptr, {"Key", "Pet"}}};
    for (const auto& c : cases) {
        CDBItemList<SECURITYDEPOSIT> list(&session);
        if (c.id)
            list.m_Item.restrictions[QStringLiteral("id")] = QLatin1String(c.id);
        QStringList names;
        for (SECURITYDEPOSIT& t : list.GetAll())
            names << t.GetName();
        EXPECT_EQ(c.names, names);
    }
}

TEST_F(SecurityDepositTypeTest, AFailureMidwayWritesNothing)
{
    recordProblemReports();
    db().exec(QStringLiteral("CREATE TRIGGER deposit_type_refuse BEFORE UPDATE ON codes FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    SECURITYDEPOSIT type;
    type.SetDB(&session);
    type.PutID(-1);
    type.PutName(QStringLiteral("Key"));
    EXPECT_FALSE(type.WriteData());
    // The ID returns to -1, so the same object can be saved again as new, as it is below.
    EXPECT_EQ(-1, type.ID);
    // DROP TRIGGER commits an open transaction on MySQL and MariaDB, so rows the failed save had
    // left pending would show in the counts that follow.
    db().exec(QStringLiteral("DROP TRIGGER deposit_type_refuse"));
    EXPECT_TRUE(codes().isEmpty());
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM security_deposit")));

    ASSERT_TRUE(type.WriteData());
    db().exec(QStringLiteral("CREATE TRIGGER deposit_type_refuse BEFORE DELETE ON security_deposit FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    EXPECT_FALSE(type.Delete());
    db().exec(QStringLiteral("DROP TRIGGER deposit_type_refuse"));
    // With the type's row still in place, its three codes must be there too.
    EXPECT_EQ(3, codes().size());
    EXPECT_FALSE(problemReports().isEmpty());
}

}  // namespace
