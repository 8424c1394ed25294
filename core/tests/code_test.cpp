/*
 * Checks how a code is selected, read, written and numbered, against the codes table of the test
 * database. Four known rows go in before each fixture test; the record then works through the
 * fixture's session while db() prepares and checks rows in plain SQL. Two derived records open
 * CODE up: one makes its inner steps callable, the other switches the save hook off. The hook
 * matters most here, since it is a second write after the insert and decides whether the insert
 * stands.
 */
#include "core/accounting/code.h"
#include "core/db/dbperm.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

using ht::test::SessionTest;

namespace {

// Re-exposes these members as public, so a test can run the hook without a save around it.
class CODE_PROBE : public CODE {
public:
    using CODE::AfterSave;
    using CODE::GetSelectString;
    using CODE::MakeFromRow;
};

// The columns alone: the save hook would give a system number of 0 the row's ID.
class CODE_COLUMNS : public CODE {
    HT_RECORD(CODE_COLUMNS, "codes")
protected:
    // Reports success and writes nothing, so a system_id of 0 is still 0 when the row is read
    // back.
    bool AfterSave(bool) override { return true; }
};

HT_IMPLEMENT_RECORD(CODE_COLUMNS, CODE)

class CodeTest : public SessionTest {
protected:
    // Codes of two charge types besides what the database holds.
    void SetUp() override
    {
        SessionTest::SetUp();
        // Clears charge types 12 and 13 whole, because the list expected for 12 is exact, and the
        // 'Test %' names, because idOf() needs one row per name.
        db().exec(QStringLiteral("DELETE FROM codes WHERE ledger_id IN (12, 13) OR Name LIKE 'Test %'"));
        for (const char* row :
             {"('Zeta Paid', -1, 12)", "('Alpha Charge', 1, 12)", "('Mid Credit', -1, 12)", "('Other Charge', 1, 13)"})
            db().exec(QStringLiteral("INSERT INTO codes (Name, plusminus, ledger_id) VALUES ") + QLatin1String(row));
    }

    int idOf(const QString& name)
    {
        // Quoted through sqlText, since one of the names asked for holds an apostrophe.
        return db().value(QStringLiteral("SELECT ID FROM codes WHERE Name = ") + QString(ht::sqlText(name))).toInt();
    }

    QStringList names(const QString& sql)
    {
        QStringList list;
        for (const QStringList& r : db().rows(sql))
            list << r.front();
        return list;
    }

    // The names the prototype's select lists, each row read into a code.
    QStringList listed(CODE_PROBE& prototype)
    {
        QStringList list;
        CResultSet result = session.MakeResultSet(prototype.GetSelectString());
        while (CRow row = result.GetNextRow()) {
            // A new code for each row, so no value can carry over from the row before.
            CODE_PROBE code;
            EXPECT_TRUE(code.MakeFromRow(row));
            list << code.GetName();
        }
        return list;
    }
};

TEST_F(CodeTest, SelectsEveryCodeOrTheCodesOfOneChargeTypeByName)
{
    // Sorted by the server like the select under test, so both lists follow the same collation.
    const QStringList all = names(QStringLiteral("SELECT Name FROM codes ORDER BY Name"));
    const QStringList chargeType12{QStringLiteral("Alpha Charge"), QStringLiteral("Mid Credit"),
                                   QStringLiteral("Zeta Paid")};
    // An ID other than 0 wins over the charge type: 'Other Charge' has ledger_id 13 and is still
    // found with 0 asked for. Without an ID, a charge type above 0 filters and 0 or -1 does not.
    const struct {
        const char* name;
        int id;
        int ledger;
        QStringList expected;
    } cases[] = {
        {"charge type 12", 0, 12, chargeType12},
        {"charge type 0: every code", 0, 0, all},
        {"charge type below 0: every code", 0, -1, all},
        {"its own row", idOf(QStringLiteral("Mid Credit")), 12, {QStringLiteral("Mid Credit")}},
        {"its own row, whatever the charge type",
         idOf(QStringLiteral("Other Charge")),
         0,
         {QStringLiteral("Other Charge")}},
    };
    // Two empty lists would compare equal, so the four rows of SetUp must be there.
    ASSERT_GE(all.size(), 4);
    for (const auto& c : cases) {
        CODE_PROBE prototype;
        prototype.PutID(c.id);
        prototype.ledger_id = c.ledger;
        EXPECT_EQ(c.expected, listed(prototype)) << c.name;
    }
}

TEST_F(CodeTest, ReadsEveryColumnOfARow)
{
    // The eight numbers differ from each other and from a fresh code's defaults, so a swapped or
    // unread column shows.
    db().exec(QStringLiteral("INSERT INTO codes (Name, plusminus, include_late, deposit, credit_type, debit_type, "
                             "ledger_id, is_income, system_id) VALUES ('Test O''Neil', 0, -1, 3, 39, 7, 13, 1, 77)"));
    CODE code;
    code.SetDB(&session);
    code.PutID(idOf(QStringLiteral("Test O'Neil")));
    ASSERT_TRUE(CDBItem::GetItem(&code));
    EXPECT_EQ(QStringLiteral("Test O'Neil"), code.GetName());
    EXPECT_EQ((std::vector<int>{0, -1, 3, 39, 7, 13, 1, 77}),
              (std::vector<int>{code.plusminus, code.include_late, code.deposit, code.credit_type, code.debit_type,
                                code.ledger_id, code.is_income, code.system_id}));

    CODE fresh;
    EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0}),
              (std::vector<int>{fresh.plusminus, fresh.include_late, fresh.deposit, fresh.credit_type, fresh.debit_type,
                                fresh.ledger_id, fresh.is_income, fresh.system_id}));
    EXPECT_EQ(QStringLiteral("codes"), fresh.table);
}

TEST_F(CodeTest, WritesItsColumns)
{
    CODE_COLUMNS prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
}

TEST_F(CodeTest, NewCodeWithoutSystemNumberTakesItsId)
{
    // A system_id of 0 is stored as the new row's ID; 4 is stored as 4.
    const struct {
        const char* name;
        int systemId;
        bool idExpected;
    } cases[] = {{"Test no number", 0, true}, {"Test number 4", 4, false}};
    for (const auto& c : cases) {
        CODE code;
        code.SetDB(&session);
        // An ID of -1 makes WriteData insert a row; code.ID then holds the ID it got.
        code.PutID(-1);
        code.PutName(QString::fromLatin1(c.name));
        code.system_id = c.systemId;
        ASSERT_TRUE(code.WriteData()) << c.name;
        const int stored =
            db().value(QStringLiteral("SELECT system_id FROM codes WHERE ID = ") + QString::number(code.ID)).toInt();
        EXPECT_EQ(c.idExpected ? code.ID : c.systemId, stored) << c.name;
        EXPECT_EQ(c.systemId, code.system_id) << c.name << ": the record keeps its own";
    }

    // Without a row or a session the hook fails.
    CODE_PROBE noRow;
    // Each of the two codes lacks one thing: this one has a session and no ID, the next an ID and
    // no session.
    noRow.SetDB(&session);
    EXPECT_FALSE(noRow.AfterSave(true));
    CODE_PROBE noSession;
    noSession.PutID(idOf(QStringLiteral("Test no number")));
    EXPECT_FALSE(noSession.AfterSave(false));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// The postings match codes by system_id: a code whose number was refused is
// not saved at all.
TEST_F(CodeTest, RefusedSystemNumberFailsTheSave)
{
    recordProblemReports();
    // Refuses updates but not inserts, so the row goes in and the later write of its number fails.
    // That the row is gone afterwards shows that both share one transaction.
    db().exec(QStringLiteral("CREATE TRIGGER code_refuse BEFORE UPDATE ON codes FOR EACH ROW SIGNAL SQLSTATE '45000' "
                             "SET MESSAGE_TEXT = 'refused'"));
    CODE code;
    code.SetDB(&session);
    code.PutID(-1);
    code.PutName(QStringLiteral("Test refused number"));
    const bool written = code.WriteData();
    db().exec(QStringLiteral("DROP TRIGGER code_refuse"));
    EXPECT_FALSE(written);
    // The record counts as new again, as before the save.
    EXPECT_EQ(-1, code.ID);
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM codes WHERE Name = 'Test refused "
                                                             "number'")));
    EXPECT_EQ(1, problemReports().size());
}

// The built-in codes that the postings name by number, as a new installation
// holds them after its start-up upgrade.
TEST_F(CodeTest, NewInstallationHoldsTheBuiltInCodes)
{
    const QStringList expected{
        QStringLiteral("1|Payment|-1|-1|0|1|7|0|1|1"),    QStringLiteral("2|Miscellaneous Charge|1|0|0|2|3|0|0|2"),
        QStringLiteral("3|Credit|-1|-1|0|1|6|0|1|3"),     QStringLiteral("4|Rent|1|1|0|0|1|0|0|4"),
        QStringLiteral("5|NSF Charge|1|0|0|39|3|0|0|5"),  QStringLiteral("6|Miscellaneous Payment|-1|0|0|3|7|0|1|6"),
        QStringLiteral("7|NSF Payment|1|-1|0|7|1|0|1|7"), QStringLiteral("8|Bonus|-1|-1|0|1|6|0|1|8"),
    };
    // CONCAT_WS skips NULL, so a column left NULL shortens its line and fails the comparison.
    EXPECT_EQ(expected,
              names(QStringLiteral("SELECT CONCAT_WS('|', ID, Name, plusminus, include_late, deposit, "
                                   "credit_type, debit_type, ledger_id, is_income, system_id) FROM codes "
                                   "WHERE ID < 10 ORDER BY ID")));
}

}  // namespace

// A code built from a restriction map keeps a copy of it.
TEST(CodeRestrictions, KeepsACopyOfTheMap)
{
    std::map<QString, QString> map{{QStringLiteral("ledger_id"), QStringLiteral("4")}};
    const CODE code(map);
    EXPECT_EQ(map, code.restrictions);
}
