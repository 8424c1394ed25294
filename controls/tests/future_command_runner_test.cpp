/*
 * Checks how the command text of a scheduled item is split and what running each kind of command
 * writes. A command is one kind character and a payload: 1 runs a statement, 2 and 4 call a
 * module, and 5, 6 and 7 copy a recurring payment, journal entry or sale. The split tests work on
 * text alone. The others store rows, hand a command string to the fixture's run and read the
 * tables, the recorded calls or the prompts afterwards.
 */
#include "controls/scheduled/future_command_runner.h"
#include "controls/tests/scheduled_fixture.h"
#include "core/accounting/transaction_descriptor.h"
#include "core/db/next_number.h"
#include "core/records/sql_values.h"
#include "tests/support/admin_connection.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

// In commands an empty kind stands for the null kind character that an empty command gets.
struct SplitCase {
    const char* text;
    std::vector<std::pair<QString, QString>> commands;  // kind, payload
};

TEST(FutureCommandSplit, CommandsEndAtEverySemicolon)
{
    // In the third text the cuts give "1A", nothing and "2M,F,1,2". The first character becomes
    // the kind and the rest the payload with its commas, and the semicolon at the very end starts
    // no fourth command.
    const SplitCase cases[] = {
        {"", {}},
        {"1A;1B", {{"1", "A"}, {"1", "B"}}},                          // the last ";" may be missing
        {"1A;;2M,F,1,2;", {{"1", "A"}, {"", ""}, {"2", "M,F,1,2"}}},  // an empty command between
        {"1A; 1B;", {{"1", "A"}, {" ", "1B"}}},                       // a blank becomes the kind
        {"5;", {{"5", ""}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::pair<QString, QString>> got;
        // A QString made from a null QChar has length 1 and would not equal the expected empty
        // kind, so a null kind is turned into an empty string first.
        for (const FutureCommand& command : splitFutureCommands(QString::fromLatin1(c.text)))
            got.emplace_back(command.kind.isNull() ? QString() : QString(command.kind), command.payload);
        EXPECT_EQ(c.commands, got);
    }
}

// A stored list of statements reads back as the same statements, in order.
TEST(FutureCommandSplit, StatementListsSplitBackIntoTheirStatements)
{
    const std::vector<ht::SqlFragment> statements = {
        ht::trustedSql("UPDATE Apts SET TenantID = NULL WHERE ID = ") + ht::sqlNumber(7),
        ht::trustedSql("UPDATE TenantInfo SET MoveOut = ") + ht::sqlDate(COleDateTime(2026, 5, 31, 0, 0, 0)),
    };
    // Each statement gets the kind 1 in front and a semicolon behind, which is what lets the split
    // below find it again.
    const QString list = futureStatementCommands(statements);
    EXPECT_EQ(QStringLiteral("1UPDATE Apts SET TenantID = NULL WHERE ID = 7;"
                             "1UPDATE TenantInfo SET MoveOut = '2026-05-31';"),
              list);
    const std::vector<FutureCommand> split = splitFutureCommands(list);
    // Stops here on a difference, since the loop indexes both lists with the same i.
    ASSERT_EQ(statements.size(), split.size());
    for (size_t i = 0; i < split.size(); ++i) {
        EXPECT_EQ(QLatin1Char('1'), split[i].kind);
        EXPECT_EQ(statements[i].toString(), split[i].payload);
    }
    EXPECT_EQ(QString(), futureStatementCommands({}));
}

class FutureCommandRunnerTest : public ht::test::ScheduledGridTest {
protected:
    void SetUp() override
    {
        // The base class sets up first. The tables are emptied after it because tests count whole
        // tables and derive the next number from the rows present, so a row left behind would
        // change their results.
        ScheduledGridTest::SetUp();
        db().execAll({
            QStringLiteral("DELETE FROM payments"),
            QStringLiteral("DELETE FROM payments_recur"),
            QStringLiteral("DELETE FROM generalledger"),
            QStringLiteral("DELETE FROM generalledger_recur"),
            QStringLiteral("DELETE FROM sales"),
            QStringLiteral("DELETE FROM sales_recur"),
            QStringLiteral("DELETE FROM expenseentry"),
            QStringLiteral("DELETE FROM extraexpenseentry"),
            QStringLiteral("DELETE FROM expenseentry_tax"),
            QStringLiteral("DELETE FROM extraexpenseentry_tax"),
            QStringLiteral("DELETE FROM direct_banking"),
            QStringLiteral("DELETE FROM futureitems"),
        });
        addRecurringAccounts();
    }

    // Makes a new runner for each call, so no runner state passes from one run to the next. The
    // date is the scheduled item's: copies are dated with it, and their period is the first of its
    // month, 2015-03-01 for the default.
    void run(const QString& commands, const COleDateTime& date = COleDateTime(2015, 3, 17, 0, 0, 0))
    {
        FutureCommandRunner(&session, nullptr).run(commands, date);
    }
};

TEST_F(FutureCommandRunnerTest, ModuleCommandsCallTheirFunctionWithTheirNumbers)
{
    // Five commands make three calls. In the second, "x" and the empty field both become 0.
    // "Calls," and "Calls,Remind,9" have too few fields and are passed over without a prompt. Kind
    // 4 hands over the field after its two numbers as text.
    run(QStringLiteral("2Calls,Remind,5,7;2Calls,Remind,x,;4Calls,PrintNote,3,4,1;2Calls,;2Calls,Remind,9;"));
    const std::vector<RecordedCall>& calls = moduleCalls();
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ((QStringList{calls[0].function, QString::number(calls[0].mode), QString::number(calls[0].recordId)}),
              (QStringList{"Remind", "5", "7"}));
    EXPECT_EQ((QStringList{calls[1].function, QString::number(calls[1].mode), QString::number(calls[1].recordId)}),
              (QStringList{"Remind", "0", "0"}));
    EXPECT_EQ((QStringList{calls[2].function, QString::number(calls[2].mode), QString::number(calls[2].recordId),
                           calls[2].texts.value(0)}),
              (QStringList{"PrintNote", "3", "4", "1"}));
    EXPECT_EQ(&session, calls[0].session);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// A command with all its fields but an empty module or function name is bound
// like any other: the missing module or export is told, and the run goes on.
TEST_F(FutureCommandRunnerTest, EmptyModuleOrFunctionNamesAreToldMissing)
{
    // The first command lacks the module and the second the function, so two different messages
    // come, in that order; the second ends in a blank because the name it would show is empty. The
    // complete third command still runs.
    run(QStringLiteral("4,PrintNote,1,2,3;2Calls,,1,2;2Calls,Remind,5,7;"));
    EXPECT_EQ((QStringList{QStringLiteral("Invalid handle to DLL. Cannot load PrintNote"),
                           QStringLiteral("Cannot load function ")}),
              prompts.texts());
    ASSERT_EQ(1u, moduleCalls().size());
    EXPECT_EQ(QStringLiteral("Remind"), moduleCalls()[0].function);
}

TEST_F(FutureCommandRunnerTest, SemicolonInATransactionsNoteStaysInTheNote)
{
    // Item 900 is the witness: it disappears if the note's text is ever run as a command.
    db().exec(QStringLiteral("INSERT INTO futureitems (ID, Description) VALUES (900, 'keep me')"));
    tenancyToPostTo(4);
    TRANSACTION t;
    t.TenantID = 4;
    t.Code = 2;
    t.Amount = 120;
    t.Type = QStringLiteral("Cheque");
    t.date = COleDateTime(2015, 3, 17, 0, 0, 0);
    // The note holds a semicolon followed by a complete kind 1 command, so a split at that
    // semicolon would run the DELETE.
    t.Notes = QStringLiteral("March; 1DELETE FROM futureitems");
    // The two lines, 120 and -120, add up to zero.
    t.items.resize(2);
    t.items[0].amount = 120;
    t.items[1].amount = -120;
    // No separator is added between the two commands, so the text from MakeTransaction has to end
    // its own. The UPDATE behind it shows that the run goes on at the right place after the note.
    run(MakeTransaction(t) + QStringLiteral("1UPDATE futureitems SET Done=1 WHERE ID=900;"));
    // Posted whole: the charge of 120.00 with its note, for the owner's invoice.
    EXPECT_EQ((std::vector<QStringList>{{"2", "120.00", "March; 1DELETE FROM futureitems", "1", "2015-03-17"}}),
              db().rows(QStringLiteral("SELECT Code, Amount, Notes, invoice_owner, `Date` FROM tenanthistory WHERE "
                                       "TenantID = 4")));
    EXPECT_EQ(QStringLiteral("120.00"), balanceOf(4));
    // The item is still there, so the DELETE stayed text, and Done is 1, so the command after the
    // transaction ran.
    EXPECT_EQ((std::vector<QStringList>{{"900", "1"}}), db().rows(QStringLiteral("SELECT ID, Done FROM futureitems")));
}

TEST_F(FutureCommandRunnerTest, RecurringPaymentCopiesItsLinesAndTheTaxesOfThoseLines)
{
    // The template's lines add up to zero: 50 + 30 + 20 - 100. The bank's line is the one with -1
    // in recordid2.
    db().execAll({
        QStringLiteral("INSERT INTO payments_recur (id, vendorid, memo, itemnumber, companyid, payment_type) VALUES "
                       "(31, 5, 'Cleaning', '100', 1, 0)"),
        // Three lines and the bank's.
        QStringLiteral("INSERT INTO extraexpenseentry (description, chartid, amount, recordid, recordtype, tax_type, "
                       "tax_amount, recordid2, `date`) VALUES ('a', 10, 50, 31, 1, 1, 2.5, 0, '2015-02-17'), "
                       "('b', 11, 30, 31, 1, 0, 0, 0, '2015-02-17'), ('c', 12, 20, 31, 1, 2, 1, 0, '2015-02-17'), "
                       "('bank', 13, -100, 31, 1, 0, 0, -1, '2015-02-17')"),
        // Lines of another document inserted earlier: not this payment's.
        QStringLiteral("INSERT INTO expenseentry (description, chartid, amount, recordid, recordtype, tax_type, "
                       "`date`) VALUES ('other', 10, 9, 77, 4, 3, '2015-03-01'), ('other', 13, -9, 77, 4, 0, "
                       "'2015-03-01')"),
    });
    // Kind 5 with payload 31 copies payment 31.
    run(QStringLiteral("531;"));
    const QString payment = db().value(QStringLiteral("SELECT id FROM payments"));
    ASSERT_FALSE(payment.isNull());
    EXPECT_EQ((std::vector<QStringList>{{"2015-03-17", "2015-03-01", "Cleaning"}}),
              db().rows(QStringLiteral("SELECT `date`, period, memo FROM payments")));
    EXPECT_EQ(QStringLiteral("4"), count(QStringLiteral("expenseentry WHERE recordtype=1 AND recordid=") + payment));
    // Of the four copied lines only 'a' and 'c' have a tax type other than 0, so tax 1 comes with
    // total 50 and tax 2 with total 20.
    EXPECT_EQ((std::vector<QStringList>{{"50", "1"}, {"20", "2"}}),
              db().rows(QStringLiteral("SELECT ROUND(t.total_amount), t.tax_id FROM expenseentry_tax t JOIN "
                                       "expenseentry e ON e.id=t.id WHERE e.recordid=")
                        + payment + QStringLiteral(" AND e.recordtype=1 ORDER BY t.tax_id")));
    // Counted over the whole table, because the line of document 77 has tax type 3 and must not
    // gain a tax row from this copy.
    EXPECT_EQ(QStringLiteral("2"), count(QStringLiteral("expenseentry_tax")));
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("direct_banking")));
}

TEST_F(FutureCommandRunnerTest, IdsThatAreNoNumberRunNothing)
{
    db().execAll({
        QStringLiteral("INSERT INTO payments_recur (id, memo) VALUES (31, 'Cleaning')"),
        QStringLiteral("INSERT INTO generalledger_recur (id, memo, companyid) VALUES (31, 'Accrual', 1)"),
    });
    // Row 31 exists in both recurring tables, so reading only the leading digits of "31 OR 1=1"
    // would copy it. The other payloads are a letter, nothing and a negative number.
    run(QStringLiteral("531 OR 1=1;6x;7;5-31;"));
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("payments")));
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("generalledger")));
    // Kinds 5 to 7 need the item's date: a deleted item's commands run none.
    run(QStringLiteral("531;"), ht::nullDate());
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("payments")));
}

TEST_F(FutureCommandRunnerTest, MissingRecurringRowWritesNoLinesUnderAnEarlierInsert)
{
    db().execAll({
        QStringLiteral("INSERT INTO generalledger_recur (id, memo, companyid) VALUES (41, 'Accrual', 1)"),
        QStringLiteral("INSERT INTO extraexpenseentry (description, chartid, amount, recordid, recordtype, `date`) "
                       "VALUES ('dr', 10, 75, 41, 4, '2015-02-17'), ('cr', 11, -75, 41, 4, '2015-02-17'), ('orphan', "
                       "12, 5, 42, 4, '2015-02-17'), ('orphan', 13, -5, 42, 4, '2015-02-17')"),
        QStringLiteral("INSERT INTO generalledger (itemnumber, `date`, companyid) VALUES ('7', '2015-02-01', 1), "
                       "('x9', '2015-02-01', 2)"),
    });
    // 42 has lines but no recurring row: its lines must not land under entry 41's copy.
    run(QStringLiteral("641;642;641;"));
    // The highest number of company 1 is 7, so the copies take 8 and 9. Company 2's 'x9' has no
    // part in it, and the failed 642 in between uses up no number.
    EXPECT_EQ((std::vector<QStringList>{{"8", "Accrual", "2015-03-01"}, {"9", "Accrual", "2015-03-01"}}),
              db().rows(QStringLiteral("SELECT itemnumber, memo, period FROM generalledger WHERE companyid=1 AND "
                                       "memo='Accrual' ORDER BY id")));
    // Two copies of entry 41 with two lines each.
    EXPECT_EQ(QStringLiteral("4"), count(QStringLiteral("expenseentry WHERE recordtype=4")));
    EXPECT_EQ(QStringLiteral("0"), count(QStringLiteral("expenseentry WHERE description='orphan'")));
}

// Another client has taken the company's first journal number and not
// written it yet: the runner's copy waits for it, as every writer of journal
// numbers does, and numbers after it. (With no row yet, only the series'
// lock holds the copy up: the server's row locks would not.)
TEST_F(FutureCommandRunnerTest, RecurringEntryWaitsForAJournalNumberTakenElsewhere)
{
    db().execAll({
        QStringLiteral("INSERT INTO generalledger_recur (id, memo, companyid) VALUES (41, 'Accrual', 1)"),
        QStringLiteral("INSERT INTO extraexpenseentry (description, chartid, amount, recordid, recordtype, `date`) "
                       "VALUES ('dr', 10, 75, 41, 4, '2015-02-17'), ('cr', 11, -75, 41, 4, '2015-02-17')"),
    });
    // A connection of its own, because named locks and transactions belong to the connection that
    // takes them.
    ht::test::AdminConnection other(databaseName());
    other.exec(QStringLiteral("START TRANSACTION"));
    const QString lock = ht::sqlText(ht::numberLockName(databaseName(), ht::NumberSeries::Journal));
    // GET_LOCK answers 1 once the lock is held, after at most 5 seconds. The lock is not tied to
    // the transaction: COMMIT leaves it in place until RELEASE_LOCK.
    ASSERT_EQ(QStringLiteral("1"), other.value(QStringLiteral("SELECT GET_LOCK(%1, 5)").arg(lock)));
    ASSERT_EQ(QStringLiteral("1"),
              other.value(QStringLiteral("SELECT COALESCE(MAX(itemnumber+0), 0) + 1 FROM "
                                         "generalledger WHERE companyid = 1 FOR UPDATE")));

    // The run blocks until the lock is free, so it needs its own thread while this one plays the
    // other client.
    std::thread mine([&] { run(QStringLiteral("641;")); });
    // Kept for a check after the join. A fatal assertion here would leave the test with the thread
    // still joinable, and its destructor would then end the whole program.
    const bool waiting = waitForALockWaiter();
    // An exception must not skip the release and the join below: the runner would go on waiting,
    // and the thread would be destroyed unjoined.
    try {
        other.exec(QStringLiteral("INSERT INTO generalledger (itemnumber, `date`, memo, companyid) VALUES ('1', "
                                  "'2015-03-17', 'Other', 1)"));
        // Committed before the lock is released, so that the runner, once it gets the lock, sees
        // number 1 and takes 2.
        other.exec(QStringLiteral("COMMIT"));
    } catch (const std::runtime_error& e) {
        ADD_FAILURE() << e.what();
    }
    other.value(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(lock));
    mine.join();

    EXPECT_TRUE(waiting) << "the runner did not wait for the other client's number";
    // itemnumber is sorted as a number through +0; as text, "10" would come before "2".
    EXPECT_EQ((std::vector<QStringList>{{"1", "Other"}, {"2", "Accrual"}}),
              db().rows(QStringLiteral("SELECT itemnumber, memo FROM generalledger ORDER BY itemnumber+0")));
}

TEST_F(FutureCommandRunnerTest, RecurringSaleTakesTheNextNumberAndItsSavedTaxes)
{
    db().execAll({
        QStringLiteral("INSERT INTO sales_recur (id, name, companyid, itemnumber) VALUES (51, 'Laundry', 1, '1')"),
        QStringLiteral("INSERT INTO sales (itemnumber, companyid) VALUES ('12', 1)"),
        // Two lines and the bank's.
        QStringLiteral("INSERT INTO extraexpenseentry (id, description, chartid, amount, recordid, recordtype, "
                       "tax_type, recordid2, `date`) VALUES (601, 'wash', 10, 40, 51, 7, 1, 0, '2015-02-17'), (602, "
                       "'dry', 11, 10, 51, 7, 0, 0, '2015-02-17'), (603, 'bank', 13, -50, 51, 7, 0, -1, "
                       "'2015-02-17')"),
        QStringLiteral("INSERT INTO extraexpenseentry_tax (id, recordid, recordtype, total_amount, tax_id, tax_amount) "
                       "VALUES (601, 51, 7, 40, 1, 2)"),
    });
    run(QStringLiteral("751;"));
    // Found by name, since the table also holds sale 12.
    const QString sale = db().value(QStringLiteral("SELECT id FROM sales WHERE name='Laundry'"));
    ASSERT_FALSE(sale.isNull());
    // 12 + 1, not the template's own number.
    EXPECT_EQ(QStringLiteral("13"), db().value(QStringLiteral("SELECT itemnumber FROM sales WHERE id=") + sale));
    // The join on id finds a row only if the saved tax was stored under the id of the copied line.
    // 'dry' and the bank's line have no saved tax and get none.
    EXPECT_EQ((std::vector<QStringList>{{"wash", "1"}}),
              db().rows(QStringLiteral("SELECT e.description, t.tax_id FROM expenseentry_tax t JOIN expenseentry e ON "
                                       "e.id=t.id WHERE e.recordtype=7 AND e.recordid=")
                        + sale));
}

}  // namespace
