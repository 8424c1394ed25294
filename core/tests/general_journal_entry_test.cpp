#include "core/accounting/general_journal_entry.h"
#include "core/db/dbperm.h"
#include "core/db/next_number.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_values.h"
#include "tests/support/another_client.h"
#include "tests/support/record_round_trip.h"
#include "tests/support/session_test.h"

#include <QProcess>

#include <cstdio>
#include <map>
#include <type_traits>

using ht::test::SessionTest;

namespace {

// An entry is made new or copied, never from a restriction map.
static_assert(!std::is_constructible_v<general_journal, std::map<QString, QString>&>);

// Names the database of the test that runs the other client.
constexpr char kOtherClientDatabase[] = "HT_TEST_OTHER_CLIENT_DATABASE";

class JOURNAL_PROBE : public general_journal {
public:
    using general_journal::GetRestrictionsString;
};

class GeneralJournalTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db().execAll(
            {QStringLiteral("DELETE FROM generalledger"), QStringLiteral("DELETE FROM generalledger_recur"),
             QStringLiteral("DELETE FROM futureitems"), QStringLiteral("DELETE FROM futureitems_generalledger"),
             QStringLiteral("DELETE FROM expenseentry"), QStringLiteral("DELETE FROM extraexpenseentry"),
             QStringLiteral("DELETE FROM deleted_header"), QStringLiteral("DELETE FROM deleted_expenseentry"),
             // The accounts the entries' lines name, in company 3's chart.
             QStringLiteral("DELETE FROM chartofaccounts WHERE ID IN (1, 2)"),
             QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (1, '5100', "
                            "'Repairs', 3), (2, '1000', 'Bank', 3)")});
        session.options[QStringLiteral("end_of_month")] = QString();
    }

    QStringList rows(const QString& sql)
    {
        QStringList list;
        for (const QStringList& r : db().rows(sql))
            list << r.join(QLatin1Char('|'));
        return list;
    }

    general_journal entry(const QString& item, const COleDateTime& date, int company = 3)
    {
        general_journal g;
        g.SetDB(&session);
        g.PutID(-1);
        g.itemnumber = item;
        g.date = date;
        g.company.ID = company;
        g.memo = QStringLiteral("O'Hara's rent");
        return g;
    }
};

TEST(GeneralJournalClass, AnEntryIsNotMadeByClassName)
{
    EXPECT_FALSE(ht::RecordFactory::isRegistered(QStringLiteral("general_journal")));
    EXPECT_EQ(CDBItem::GetThisClass(), general_journal().GetRuntimeClass());
}

TEST_F(GeneralJournalTest, WritesItsColumns)
{
    general_journal prototype;
    prototype.SetDB(&session);
    EXPECT_TRUE(ht::test::recordRoundTrip(prototype, [] { return std::make_unique<general_journal>(); }));
}

TEST_F(GeneralJournalTest, PeriodFollowsTheEndOfMonthSetting)
{
    const struct {
        const char* setting;
        COleDateTime date;
        const char* period;
    } cases[] = {
        {"25", COleDateTime(2015, 1, 28, 0, 0, 0), "2015-02-25"},
        {"25", COleDateTime(2016, 1, 28, 0, 0, 0), "2016-02-26"},
        {"25", COleDateTime(2015, 12, 28, 0, 0, 0), "2016-01-28"},
        {"25", COleDateTime(2015, 3, 25, 0, 0, 0), "2015-03-25"},
        {"", COleDateTime(2015, 1, 28, 0, 0, 0), "2015-01-28"},
        // Day 1 is after day 0: 31 days of March later.
        {"0", COleDateTime(2015, 2, 1, 0, 0, 0), "2015-03-04"},
        {"x", COleDateTime(2015, 2, 10, 0, 0, 0), "2015-03-13"},
    };
    for (const auto& c : cases) {
        session.options[QStringLiteral("end_of_month")] = QString::fromLatin1(c.setting);
        general_journal g = entry(QStringLiteral("1"), c.date);
        ASSERT_TRUE(g.WriteData()) << c.setting;
        EXPECT_EQ(QString::fromLatin1(c.period),
                  db().value(QStringLiteral("SELECT period FROM generalledger WHERE ID = %1").arg(g.ID)))
            << c.setting << " " << c.date.Format(QStringLiteral("%Y-%m-%d")).toStdString();
    }

    // A month chosen for the entry moves on past the cut-off only when it is
    // the date's own month of the date's own year.
    session.options[QStringLiteral("end_of_month")] = QStringLiteral("25");
    const struct {
        COleDateTime chosen;
        const char* period;
    } chosenCases[] = {
        {COleDateTime(2015, 1, 1, 0, 0, 0), "2015-02-01"},
        {COleDateTime(2014, 1, 1, 0, 0, 0), "2014-01-01"},
        {COleDateTime(2015, 3, 1, 0, 0, 0), "2015-03-01"},
    };
    for (const auto& c : chosenCases) {
        general_journal g = entry(QStringLiteral("1"), COleDateTime(2015, 1, 28, 0, 0, 0));
        g.period = c.chosen;
        ASSERT_TRUE(g.WriteData()) << c.period;
        EXPECT_EQ(QString::fromLatin1(c.period),
                  db().value(QStringLiteral("SELECT period FROM generalledger WHERE ID = %1").arg(g.ID)));
    }
}

TEST_F(GeneralJournalTest, NextNumberAndSelection)
{
    general_journal numbered;
    numbered.SetDB(&session);
    numbered.company.ID = 3;
    ASSERT_TRUE(numbered.GetNextSequence());
    EXPECT_EQ(QStringLiteral("1"), numbered.itemnumber);
    db().exec(QStringLiteral("INSERT INTO generalledger (ID, ItemNumber, `date`, companyid) VALUES (12, '7', "
                             "'2015-03-03', 3), (13, '12', '2015-03-17', 3), (14, '40', '2015-03-10', 4), "
                             "(15, '8', '2015-03-18', 3)"));
    // The session gives a statement repeated at once its earlier result: another comes first.
    numbered.company.ID = 0;
    ASSERT_TRUE(numbered.GetNextSequence());
    EXPECT_EQ(QStringLiteral("41"), numbered.itemnumber);
    numbered.company.ID = 3;
    ASSERT_TRUE(numbered.GetNextSequence());
    EXPECT_EQ(QStringLiteral("13"), numbered.itemnumber);

    const auto selected = [this](int id, const COleDateTime& date = COleDateTime(2015, 3, 10, 0, 0, 0)) {
        JOURNAL_PROBE g;
        g.SetDB(&session);
        g.company.ID = 3;
        g.date = date;
        g.PutID(id);
        QStringList ids;
        for (const QStringList& r :
             db().rows(QStringLiteral("SELECT ID FROM generalledger WHERE ") + g.GetRestrictionsString()))
            ids << r.front();
        ids.sort();
        return ids;
    };
    EXPECT_EQ((QStringList{"12", "13"}), selected(0));
    EXPECT_EQ(QStringList{"12"}, selected(12));
    // An entry read has no name: the select delivers none.
    general_journal read;
    read.SetDB(&session);
    read.PutName(QStringLiteral("left over"));
    read.PutID(13);
    ASSERT_TRUE(CDBItem::GetItem(&read));
    EXPECT_EQ(QStringLiteral("12"), read.itemnumber);
    EXPECT_EQ(QString(), read.name);
    // A date that is not null but no day matches no date: only the ID could.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(QStringList{}, selected(0, invalid));
    EXPECT_EQ(QStringList{"15"}, selected(15, invalid));
    EXPECT_EQ((QStringList{"12", "13", "15"}), selected(0, ht::nullDate()));
    general_journal noSession;
    EXPECT_FALSE(noSession.GetNextSequence());
}

// A template keeps one scheduled item; deleting it takes its lines, item and link.
TEST_F(GeneralJournalTest, RecurringTemplateKeepsItsScheduledItem)
{
    general_journal t = entry(QStringLiteral("5"), COleDateTime(2024, 5, 1, 0, 0, 0));
    t.SetRecur(true, QStringLiteral("every month's 1st, O'Neil"));
    t.building.ID = 21;
    t.unit.ID = 22;
    ASSERT_TRUE(t.WriteData());
    EXPECT_EQ(0, db().value(QStringLiteral("SELECT COUNT(*) FROM generalledger")).toInt());
    db().exec(QStringLiteral("INSERT INTO extraexpenseentry (RecordID, RecordType, Amount, ChartID, companyid) VALUES "
                             "(%1, 4, 10, 1, 3), (%1, 4, -10, 2, 3)")
                  .arg(t.ID));
    const QString item = QStringLiteral(
        "SELECT CONCAT_WS('|', f.`date`, f.`sql`, f.description, f.duedate, f.buildingid, f.aptid, f.type, "
        "f.recurrence, f.persontype, f.deletesql) FROM futureitems f, futureitems_generalledger l WHERE "
        "f.id = l.future_id AND l.journal_id = %1");
    const QString expected =
        QStringLiteral(
            "2024-05-01|6%1;|Recurring GJ Entry:O'Hara's rent|2024-05-01|21|22|7|every month's 1st, O'Neil|1|"
            "1DELETE FROM generalledger_recur WHERE id=%1;1DELETE FROM extraexpenseentry WHERE recordtype=4 and "
            "recordid=%1;1delete from futureitems_generalledger where journal_id=%1")
            .arg(t.ID);
    EXPECT_EQ(expected, db().value(item.arg(t.ID)));
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM futureitems")));

    // Saved again: the same item is updated, no second link.
    t.date = COleDateTime(2024, 6, 1, 0, 0, 0);
    ASSERT_TRUE(t.WriteData());
    EXPECT_EQ(QStringLiteral("1|1"),
              rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM futureitems), "
                                  "(SELECT COUNT(*) FROM futureitems_generalledger)"))
                  .front());
    EXPECT_EQ(QStringLiteral("2024-06-01"), db().value(QStringLiteral("SELECT duedate FROM futureitems")));

    // A real entry writes no scheduled item.
    general_journal real = entry(QStringLiteral("6"), COleDateTime(2024, 5, 1, 0, 0, 0));
    ASSERT_TRUE(real.WriteData());
    EXPECT_EQ(QStringLiteral("1"), db().value(QStringLiteral("SELECT COUNT(*) FROM futureitems")));

    ASSERT_TRUE(t.Delete());
    EXPECT_EQ(QStringLiteral("0|0|0|0|0|0"),
              rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM futureitems), (SELECT COUNT(*) FROM "
                                  "futureitems_generalledger), (SELECT COUNT(*) FROM extraexpenseentry), (SELECT "
                                  "COUNT(*) FROM generalledger_recur), (SELECT COUNT(*) FROM deleted_header), "
                                  "(SELECT COUNT(*) FROM deleted_expenseentry)"))
                  .front());
}

TEST_F(GeneralJournalTest, DeletingAnEntryArchivesItAndItsLines)
{
    general_journal g = entry(QStringLiteral("9"), COleDateTime(2024, 5, 3, 0, 0, 0));
    g.building.ID = 4;
    ASSERT_TRUE(g.WriteData());
    // The entry's lines, and an invoice of the same number whose lines stay.
    db().exec(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, Amount, ChartID, `date`, companyid) "
                             "VALUES (%1, 4, 10, 1, '2024-05-03', 3), (%1, 4, -10, 2, '2024-05-03', 3), (%1, 3, 99, "
                             "1, '2024-05-03', 3), (%1, 3, -99, 2, '2024-05-03', 3)")
                  .arg(g.ID));
    ASSERT_TRUE(g.Delete());
    EXPECT_EQ(QStringList{QStringLiteral("4|9|2024-05-03|4|3|2024-05-03")},
              rows(QStringLiteral("SELECT RecordType, ItemNumber, `date`, BuildingID, CompanyID, period FROM "
                                  "deleted_header WHERE ID = %1")
                       .arg(g.ID)));
    EXPECT_EQ((QStringList{"-10.00", "10.00"}),
              rows(QStringLiteral("SELECT Amount FROM deleted_expenseentry ORDER BY Amount")));
    EXPECT_EQ((QStringList{"3|99.00", "3|-99.00"}),
              rows(QStringLiteral("SELECT RecordType, Amount FROM expenseentry ORDER BY id")));
    EXPECT_EQ(QStringLiteral("0"), db().value(QStringLiteral("SELECT COUNT(*) FROM generalledger")));
}

TEST_F(GeneralJournalTest, AFailureMidwayWritesNothing)
{
    recordProblemReports();
    general_journal g = entry(QStringLiteral("9"), COleDateTime(2024, 5, 3, 0, 0, 0));
    ASSERT_TRUE(g.WriteData());
    db().exec(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, Amount, ChartID, `date`, companyid) "
                             "VALUES (%1, 4, 10, 1, '2024-05-03', 3), (%1, 4, -10, 2, '2024-05-03', 3)")
                  .arg(g.ID));
    // The lines are archived, then their deletion is refused.
    db().exec(QStringLiteral("CREATE TRIGGER journal_refuse BEFORE DELETE ON expenseentry FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    EXPECT_FALSE(g.Delete());
    // The template's scheduled item is refused: the template is not saved either.
    db().exec(QStringLiteral("CREATE TRIGGER journal_refuse_item BEFORE INSERT ON futureitems_generalledger FOR EACH "
                             "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    general_journal t = entry(QStringLiteral("10"), COleDateTime(2024, 5, 3, 0, 0, 0));
    t.SetRecur(true, QString());
    EXPECT_FALSE(t.WriteData());
    EXPECT_EQ(-1, t.ID);
    db().exec(QStringLiteral("DROP TRIGGER journal_refuse"));
    db().exec(QStringLiteral("DROP TRIGGER journal_refuse_item"));
    EXPECT_EQ(QStringLiteral("1|2|0|0|0|0"),
              rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM generalledger), (SELECT COUNT(*) FROM expenseentry), "
                                  "(SELECT COUNT(*) FROM deleted_header), (SELECT COUNT(*) FROM deleted_expenseentry), "
                                  "(SELECT COUNT(*) FROM generalledger_recur), (SELECT COUNT(*) FROM futureitems)"))
                  .front());
    EXPECT_FALSE(problemReports().isEmpty());
}

// The other client of the test below: a program of its own, as on another
// machine, saving an entry with the number it was proposed. Run only by that
// test, which names its database.
TEST_F(GeneralJournalTest, DISABLED_OtherClientSavesAnEntry)
{
    const QString database = qEnvironmentVariable(kOtherClientDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "run by OtherClientWaitsForATakenNumberAndNumbersAfterIt";
    ht::test::AnotherClient client(database);
    DBPERM& other = client.session();
    ASSERT_EQ(0, client.connectResult()) << other.LastErrorMessage().toStdString();
    general_journal theirs = entry(QString(), COleDateTime(2024, 2, 1, 0, 0, 0));
    theirs.SetDB(&other);
    ASSERT_TRUE(theirs.GetNextSequence());
    const QString proposed = theirs.itemnumber;
    const bool saved = theirs.WriteData();
    std::printf("proposed %s, saved %s\n", qPrintable(proposed), saved ? qPrintable(theirs.itemnumber) : "nothing");
    std::fflush(stdout);
}

// This client has taken the company's first journal number and not written
// it yet; another client, on a connection and in a program of its own, saves
// an entry with the same number proposed. It waits for the number until this
// transaction ends and then takes the next one. (With no row yet, only the
// series' lock holds it up: the server's row locks would not.)
TEST_F(GeneralJournalTest, OtherClientWaitsForATakenNumberAndNumbersAfterIt)
{
    ht::TransactionScope scope(session);
    const int mine = ht::nextNumber(scope, ht::NumberSeries::Journal, ht::trustedSql("companyid = 3"));
    ASSERT_EQ(1, mine);

    QProcess other;
    startOtherClient(other, QStringLiteral("GeneralJournalTest.DISABLED_OtherClientSavesAnEntry"),
                     QString::fromLatin1(kOtherClientDatabase));
    ASSERT_TRUE(other.waitForStarted());

    // Until it waits for the number's lock, or has ended without.
    const bool waiting = waitForALockWaiter(60000, [&] { return !other.waitForFinished(5); });
    EXPECT_TRUE(waiting) << "the other client did not wait for the number";
    EXPECT_EQ(QProcess::Running, other.state()) << "the other client saved while number 1 was taken";

    const bool written = scope.run(QStringLiteral("INSERT INTO generalledger (ItemNumber, `date`, companyid) VALUES (")
                                   + ht::sqlText(QString::number(mine)) + QStringLiteral(", '2024-02-01', 3)"))
        && scope.commit();
    ASSERT_TRUE(other.waitForFinished(60000));
    const QString output = QString::fromUtf8(other.readAllStandardOutput());
    EXPECT_EQ(0, other.exitCode()) << output.toStdString();
    EXPECT_TRUE(written);
    EXPECT_TRUE(output.contains(QStringLiteral("proposed 1, saved 2\n"))) << output.toStdString();
    EXPECT_EQ((QStringList{"1", "2"}),
              rows(QStringLiteral("SELECT ItemNumber FROM generalledger ORDER BY ItemNumber+0")));
}

// A number the user typed is kept, even when another entry has it.
TEST_F(GeneralJournalTest, ANumberTheUserTypedIsKept)
{
    db().exec(
        QStringLiteral("INSERT INTO generalledger (ItemNumber, `date`, companyid) VALUES ('6', '2024-01-01', 3)"));
    general_journal typed = entry(QStringLiteral("6"), COleDateTime(2024, 2, 1, 0, 0, 0));
    ASSERT_TRUE(typed.WriteData());
    EXPECT_EQ(QStringLiteral("6"), typed.itemnumber);
    EXPECT_EQ(QStringLiteral("2"),
              db().value(QStringLiteral("SELECT COUNT(*) FROM generalledger WHERE ItemNumber='6'")));
}

}  // namespace
