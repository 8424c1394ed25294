// The journal's save and delete on the test server: one transaction for the
// entry, its lines and its reversing entry; a failure leaves nothing behind
// and the entry as it was; a reconciled stored line refuses the delete.

#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "modules/accounting/ledger/journal_save.h"
#include "modules/accounting/tests/accounting_data_test.h"
#include "tests/support/books_check.h"
#include "tests/support/conflict_injection.h"

#include <gtest/gtest.h>

namespace {

COleDateTime journalDay(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

EXPENSEENTRY journalLine(int account, double amount)
{
    EXPENSEENTRY l;
    l.chartid = account;
    l.amount = amount;
    return l;
}

class JournalSaveTest : public accounting::test::AccountingDataTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        emptyTables({"generalledger", "generalledger_recur", "futureitems", "futureitems_generalledger", "expenseentry",
                     "extraexpenseentry", "deleted_header", "deleted_expenseentry", "chartofaccounts"});
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (11, '1200', 'Rent Receivable', 2, 1, 3), (12, '4000', 'Rent Income', 9, 1, 3)"));
        session.options[QStringLiteral("end_of_month")] = QString();
    }

    accounting::JournalEntry newEntry()
    {
        accounting::JournalEntry entry;
        entry.header.SetDB(&session);
        entry.header.PutID(-1);
        entry.header.company.ID = 3;
        entry.header.itemnumber = QStringLiteral("7");
        entry.header.memo = QStringLiteral("Accrued rent");
        entry.header.date = journalDay(2014, 3, 20);
        entry.postingDate = journalDay(2014, 3, 20);
        entry.lines = {journalLine(11, 100.0), journalLine(12, -100.0), journalLine(0, 0.0)};
        return entry;
    }

    // Every entry's lines sum to zero.
    void expectBooksAgree()
    {
        EXPECT_EQ(QString(),
                  value(QStringLiteral("SELECT GROUP_CONCAT(recordid) FROM (SELECT recordid FROM "
                                       "expenseentry GROUP BY recordtype, recordid HAVING "
                                       "ABS(SUM(amount)) > 0.005) unbalanced")));
    }
};

TEST_F(JournalSaveTest, AnEntryWithItsReversingEntry)
{
    sql(QStringLiteral("INSERT INTO generalledger (ID, ItemNumber, `date`, companyid) VALUES (90, '41', '2014-01-01', "
                       "3), (91, '99', '2014-01-01', 4)"));
    accounting::JournalEntry entry = newEntry();
    entry.reverse = true;
    entry.reverseDate = journalDay(2014, 4, 1);
    accounting::JournalSave save(session);
    ASSERT_TRUE(save.save(entry));
    ASSERT_GT(entry.header.ID, 0);
    ASSERT_GT(save.reverseId(), 0);
    EXPECT_EQ((std::vector<QStringList>{{"7", "Accrued rent", "2014-03-20"},
                                        {"42", "Reverse of item #7", "2014-04-01"}}),
              rows(QStringLiteral("SELECT ItemNumber, Memo, `date` FROM generalledger WHERE companyid = 3 AND ID "
                                  "IN (%1, %2) ORDER BY ID")
                       .arg(entry.header.ID)
                       .arg(save.reverseId())));
    // The reversal's lines negate the entry's and keep its period; the blank line posts nothing.
    EXPECT_EQ((std::vector<QStringList>{{"11", "100.00", "2014-03-01"}, {"12", "-100.00", "2014-03-01"}}),
              rows(QStringLiteral("SELECT ChartID, FORMAT(Amount, 2), period FROM expenseentry WHERE recordtype = 4 "
                                  "AND recordid = %1 ORDER BY ChartID")
                       .arg(entry.header.ID)));
    EXPECT_EQ((std::vector<QStringList>{{"11", "-100.00", "2014-03-01"}, {"12", "100.00", "2014-03-01"}}),
              rows(QStringLiteral("SELECT ChartID, FORMAT(Amount, 2), period FROM expenseentry WHERE recordtype = 4 "
                                  "AND recordid = %1 ORDER BY ChartID")
                       .arg(save.reverseId())));
    // The held lines are the user's again.
    EXPECT_DOUBLE_EQ(100.0, entry.lines[0].amount);
    expectBooksAgree();
}

// With the month closing on the 25th: the entry's header and lines post to
// the month chosen for it (its first day kept), or to the next when the date
// is after the 25th of it; its reversal posts where the entry did.
TEST_F(JournalSaveTest, TheReversalPostsToTheMonthOfTheEntry)
{
    session.options[QStringLiteral("end_of_month")] = QStringLiteral("25");
    const struct {
        const char* what;
        COleDateTime date;
        COleDateTime postingDate;
        const char* entry;     // header period | lines' period
        const char* reversal;  // of the reversal dated 5 April
    } cases[] = {
        {"dated after the 25th", journalDay(2014, 3, 27), journalDay(2014, 3, 27), "2014-04-26|2014-04-01",
         "2014-04-26|2014-04-01"},
        {"March chosen, after the 25th", journalDay(2014, 3, 27), journalDay(2014, 3, 1), "2014-04-01|2014-04-01",
         "2014-04-01|2014-04-01"},
        {"March chosen", journalDay(2014, 3, 20), journalDay(2014, 3, 1), "2014-03-01|2014-03-01",
         "2014-03-01|2014-03-01"},
    };
    const QString posted = QStringLiteral(
        "SELECT CONCAT(g.period, '|', GROUP_CONCAT(DISTINCT e.period)) FROM generalledger g JOIN expenseentry e ON "
        "e.recordtype = 4 AND e.recordid = g.ID WHERE g.ID = %1 GROUP BY g.ID");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        accounting::JournalEntry entry = newEntry();
        entry.header.date = c.date;
        entry.postingDate = c.postingDate;
        entry.reverse = true;
        entry.reverseDate = journalDay(2014, 4, 5);
        accounting::JournalSave save(session);
        ASSERT_TRUE(save.save(entry));
        EXPECT_EQ(QString::fromLatin1(c.entry), value(posted.arg(entry.header.ID)));
        EXPECT_EQ(QString::fromLatin1(c.reversal), value(posted.arg(save.reverseId())));
    }
    expectBooksAgree();
}

TEST_F(JournalSaveTest, AFailedStatementLeavesNothingAndARetryWritesOnce)
{
    const struct {
        const char* name;
        const char* table;
    } cases[] = {{"the lines", "expenseentry"}, {"the header", "generalledger"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        accounting::JournalEntry entry = newEntry();
        entry.reverse = true;
        entry.reverseDate = journalDay(2014, 4, 1);
        accounting::JournalSave save(session);
        failOn(QString::fromLatin1(c.table), QStringLiteral("INSERT"));
        EXPECT_FALSE(save.save(entry));
        EXPECT_EQ(-1, entry.header.ID);
        EXPECT_EQ(QStringLiteral("0|0"),
                  value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), "
                                       "'|', (SELECT COUNT(*) FROM expenseentry))")));
        clearFailures();
        ASSERT_TRUE(save.save(entry));
        EXPECT_EQ(QStringLiteral("2|4"),
                  value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), "
                                       "'|', (SELECT COUNT(*) FROM expenseentry))")));
        expectBooksAgree();
        sql(QStringLiteral("DELETE FROM generalledger"));
        sql(QStringLiteral("DELETE FROM expenseentry"));
    }
}

// A commit refused as a cluster refuses the one that lost to another
// node's: the whole save runs again and the entry takes what the last attempt
// stored; refused every time, nothing stands, the entry is as it was and the
// user's retry writes it once. Never a problem report: the page tells.
TEST_F(JournalSaveTest, ARefusedCommitRunsTheWholeSaveAgain)
{
    using ht::test::ConflictInjection;
    const struct {
        const char* what;
        int refused;
        bool saved;
        int commits;
    } cases[] = {
        {"the first commit refused", 1, true, 2},
        {"every commit refused", ConflictInjection::kEvery, false, ht::kConflictAttempts},
    };
    recordProblemReports();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("DELETE FROM generalledger"));
        sql(QStringLiteral("DELETE FROM expenseentry"));
        sql(QStringLiteral("INSERT INTO generalledger (ItemNumber, `date`, companyid) VALUES ('41', '2014-01-01', 3)"));
        accounting::JournalEntry entry = newEntry();
        entry.nextNumber = true;
        entry.reverse = true;
        entry.reverseDate = journalDay(2014, 4, 1);
        accounting::JournalSave save(session);
        bool saved = false;
        {
            ConflictInjection conflicts(session);
            conflicts.failCommits(c.refused);
            saved = save.save(entry);
            EXPECT_EQ(c.commits, conflicts.commits());
        }
        EXPECT_EQ(c.saved, saved);
        EXPECT_EQ(QStringList(), problemReports());
        const QString stored = QStringLiteral(
            "SELECT GROUP_CONCAT(CONCAT(ID, ':', ItemNumber) ORDER BY ID) FROM generalledger WHERE ItemNumber <> '41'");
        if (!saved) {
            EXPECT_EQ(-1, entry.header.ID);
            EXPECT_EQ(QStringLiteral("7"), entry.header.itemnumber);
            EXPECT_EQ(0, save.reverseId());
            EXPECT_EQ(QString(), value(stored));
            EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")));
            ASSERT_TRUE(save.save(entry));
        }
        // One entry and one reversal, numbered apart after the stored one; the
        // ids held are the stored rows', not a refused attempt's.
        EXPECT_EQ(QStringLiteral("%1:42,%2:43").arg(entry.header.ID).arg(save.reverseId()), value(stored));
        EXPECT_EQ(QStringLiteral("42"), entry.header.itemnumber);
        EXPECT_EQ(QStringLiteral("4"), value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")));
        expectBooksAgree();
    }
}

TEST_F(JournalSaveTest, RecurOnALoadedEntryKeepsItsTable)
{
    sql(QStringLiteral("INSERT INTO generalledger_recur (ID, ItemNumber, `date`, companyid) VALUES (12, '1', "
                       "'2014-01-01', 3)"));
    sql(QStringLiteral(
        "INSERT INTO generalledger (ID, ItemNumber, `date`, companyid) VALUES (12, '5', '2014-03-02', 3)"));
    accounting::JournalEntry entry = newEntry();
    entry.header.PutID(12);
    entry.recur = true;
    entry.recurrence = QStringLiteral("EVERY 1 MONTH");
    accounting::JournalSave save(session);
    ASSERT_TRUE(save.save(entry));
    EXPECT_EQ(QStringLiteral("7|Accrued rent"),
              value(QStringLiteral("SELECT CONCAT(ItemNumber, '|', Memo) FROM generalledger WHERE ID = 12")));
    // The template 12 is another one and stays as it was, with no scheduled item.
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT ItemNumber FROM generalledger_recur WHERE ID = 12")));
    EXPECT_EQ(QStringLiteral("0|0"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM futureitems), '|', "
                                   "(SELECT COUNT(*) FROM extraexpenseentry))")));
}

// A stored entry another user deleted meanwhile is not saved again: nothing
// is written under its id, and the save says it did not stand.
TEST_F(JournalSaveTest, AnEntryDeletedMeanwhileIsNotWrittenAgain)
{
    sql(QStringLiteral(
        "INSERT INTO generalledger (ID, ItemNumber, `date`, companyid) VALUES (12, '5', '2014-03-02', 3)"));
    accounting::JournalEntry entry = newEntry();
    entry.header.PutID(12);
    sql(QStringLiteral("DELETE FROM generalledger WHERE ID = 12"));
    accounting::JournalSave save(session);
    EXPECT_FALSE(save.save(entry));
    EXPECT_EQ(QStringLiteral("0|0"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), '|', "
                                   "(SELECT COUNT(*) FROM expenseentry))")));
    EXPECT_EQ(12, entry.header.ID);
}

TEST_F(JournalSaveTest, ANewEntryWithRecurBecomesATemplate)
{
    accounting::JournalEntry entry = newEntry();
    entry.recur = true;
    entry.recurrence = QStringLiteral("EVERY 1 MONTH");
    entry.reverse = true;  // not for a template
    entry.reverseDate = journalDay(2014, 4, 1);
    accounting::JournalSave save(session);
    ASSERT_TRUE(save.save(entry));
    EXPECT_EQ(0, save.reverseId());
    EXPECT_EQ(QStringLiteral("0|1|2|1"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), '|', (SELECT COUNT(*) FROM "
                                   "generalledger_recur), '|', (SELECT COUNT(*) FROM extraexpenseentry), '|', "
                                   "(SELECT COUNT(*) FROM futureitems))")));
    // Each command of the scheduled item's delete carries its kind, the link's too.
    const QStringList commands =
        value(QStringLiteral("SELECT deletesql FROM futureitems")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    ASSERT_EQ(3, commands.size());
    for (const QString& command : commands)
        EXPECT_TRUE(command.startsWith(QLatin1Char('1'))) << command.toStdString();
}

// A template is refused by a reconciled line of its own only: the journal
// entry with the same id (a year-end entry here) has lines of its own.
TEST_F(JournalSaveTest, ATemplateIsRefusedOnlyByItsOwnReconciledLines)
{
    sql(QStringLiteral("INSERT INTO generalledger (ID, ItemNumber, `date`, companyid) VALUES (12, '5', '2014-03-31', "
                       "3)"));
    sql(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, ChartID, Amount, companyid, `date`, period, "
                       "reconciled) VALUES (12, 4, 11, 50, 3, '2014-03-31', '2014-03-01', 2), (12, 4, 12, -50, 3, "
                       "'2014-03-31', '2014-03-01', 2)"));
    const struct {
        const char* what;
        int ownReconciled;
        accounting::JournalSave::Removal removal;
        const char* templates;  // left after the delete
    } cases[] = {
        {"the entry's lines reconciled", 0, accounting::JournalSave::Removal::Removed, "0"},
        {"a line of its own reconciled", 1, accounting::JournalSave::Removal::Reconciled, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sql(QStringLiteral("DELETE FROM generalledger_recur"));
        sql(QStringLiteral("DELETE FROM extraexpenseentry"));
        sql(QStringLiteral("INSERT INTO generalledger_recur (ID, ItemNumber, `date`, companyid) VALUES (12, '1', "
                           "'2014-03-01', 3)"));
        sql(QStringLiteral("INSERT INTO extraexpenseentry (RecordID, RecordType, ChartID, Amount, companyid, `date`, "
                           "period, reconciled) VALUES (12, 4, 11, 20, 3, '2014-03-01', '2014-03-01', %1), (12, 4, "
                           "12, -20, 3, '2014-03-01', '2014-03-01', 0)")
                .arg(c.ownReconciled));
        general_journal templ;
        templ.SetDB(&session);
        templ.PutID(12);
        templ.SetRecur(true, QString());
        accounting::JournalSave save(session);
        EXPECT_EQ(c.removal, save.remove(templ));
        EXPECT_EQ(QString::fromLatin1(c.templates), value(QStringLiteral("SELECT COUNT(*) FROM generalledger_recur")));
        EXPECT_EQ(QStringLiteral("1|2"),
                  value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), "
                                       "'|', (SELECT COUNT(*) FROM expenseentry))")));
    }
}

TEST_F(JournalSaveTest, AReconciledStoredLineRefusesTheDelete)
{
    accounting::JournalEntry entry = newEntry();
    accounting::JournalSave save(session);
    ASSERT_TRUE(save.save(entry));
    // Reconciled by another client after this one loaded the entry.
    sql(QStringLiteral("UPDATE expenseentry SET reconciled = 1 WHERE ChartID = 11"));
    general_journal loaded = entry.header;
    EXPECT_EQ(accounting::JournalSave::Removal::Reconciled, save.remove(loaded));
    EXPECT_EQ(QStringLiteral("1|2"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), '|', "
                                   "(SELECT COUNT(*) FROM expenseentry))")));
    // An entry without a reconciled line goes, archived with its lines.
    accounting::JournalEntry open = newEntry();
    ASSERT_TRUE(save.save(open));
    general_journal other = open.header;
    EXPECT_EQ(accounting::JournalSave::Removal::Removed, save.remove(other));
    EXPECT_EQ(QStringLiteral("1|2|2"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM generalledger), '|', (SELECT COUNT(*) FROM "
                                   "expenseentry), '|', (SELECT COUNT(*) FROM deleted_expenseentry))")));
}

}  // namespace
