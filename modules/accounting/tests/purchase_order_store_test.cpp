// Purchase orders on the test server: the header, its lines and their
// balancing lines in one transaction; the number taken under the series'
// lock, also by two clients at once; a duplicate number or a failed
// statement stores nothing; a re-save keeps the lines' ids and closed flags.

#include "core/db/conflict_retry.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "modules/accounting/payables/purchase_order_store.h"
#include "tests/support/books_check.h"
#include "tests/support/conflict_injection.h"
#include "tests/support/other_client.h"
#include "tests/support/sql_session_test.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace purchase_order_store_test {

using accounting::PurchaseOrder;
using accounting::PurchaseOrderStore;

// Environment variable that carries the database name from the two-client test to the process it
// starts. The disabled test at the end reads it back and skips itself when it is empty, so both
// sides must use this one constant.
constexpr char kOtherClientDatabase[] = "HT_TEST_PO_OTHER_DB";
constexpr int kVendor = 7;
constexpr int kAp = 20;

// Sets only account, amount and description; the other fields keep their defaults. Called as (0,
// 0.0) it still carries a description, so what marks that line as blank for the save is its
// account and amount.
EXPENSEENTRY orderLine(int account, double amount)
{
    EXPENSEENTRY l;
    l.chartid = account;
    l.amount = amount;
    l.description = QStringLiteral("Paint");
    return l;
}

// Every test starts from empty order and line tables and talks to the store through the session of
// the base fixture. Most results are read back with plain SQL rather than through the store, so an
// error shared by save and load would still show.
class PurchaseOrderStoreTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the statements below already run on its session.
        SqlSessionTest::SetUp();
        // Several checks below read a whole table without a WHERE clause, and the next number
        // depends on the orders present, so rows left by an earlier test would change the results.
        for (const char* table : {"purchaseorders", "extraexpenseentry", "expenseentry", "chartofaccounts"})
            sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (11, '5100', 'Paint', 19, 1, 3), (12, '5200', 'Brushes', 19, 1, 3), (20, '2000', "
                           "'Payables', 11, 1, 3)"));
    }

    // An order not yet stored: its id stays 0 until a save succeeds, and nextNumber asks the store
    // to pick the number. The apostrophe in the name and the line break in the address must come
    // back unchanged, so they also exercise the quoting of the values.
    static PurchaseOrder newOrder(int vendor = kVendor)
    {
        PurchaseOrder o;
        o.vendorId = vendor;
        o.address = QStringLiteral("12 King St.\r\nToronto");
        o.date = COleDateTime(2015, 3, 18, 0, 0, 0);
        o.goodThru = COleDateTime(2015, 4, 30, 0, 0, 0);
        o.buildingId = 4;
        o.unitId = -1;
        o.apChartId = kAp;
        o.name = QStringLiteral("O'Brien Supply");
        o.shipVia = QStringLiteral("Courier");
        o.shipTo = QStringLiteral("Site office");
        o.companyId = 3;
        o.nextNumber = true;
        // Two real lines and a blank one. The blank one is dropped, and each real one gets a
        // balancing line, so saving this order adds 2 + 2 = 4 rows to extraexpenseentry; the
        // counts below rest on that.
        o.lines = {orderLine(11, 100.0), orderLine(12, 50.25), orderLine(0, 0.0)};
        return o;
    }

    // Gives "orders|lines" as one string, so a single comparison covers both tables. Balancing
    // lines are counted too: one saved newOrder() alone reads "1|4".
    QString counts()
    {
        return value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM purchaseorders), '|', (SELECT COUNT(*) FROM "
                                    "extraexpenseentry))"));
    }
};

TEST_F(PurchaseOrderStoreTest, NumbersCountByValueOverEveryVendor)
{
    // With 9 and 10 stored, a comparison as text would put "9" last and give 10 again; by value
    // the highest is 10 and the next is 11. "A7" has no leading digits, counts as nothing, and the
    // series starts at 1.
    const struct {
        const char* name;
        QStringList existing;
        const char* next;
    } cases[] = {{"first ever", {}, "1"}, {"9 and 10", {"9", "10"}, "11"}, {"no leading digits", {"A7"}, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own series. The lines of the previous case's order may stay, because
        // only the headers are looked at here.
        sql(QStringLiteral("DELETE FROM purchaseorders"));
        // The stored orders go to vendors 101 and 102 and to company 9, while the new one is for
        // vendor 7 and company 3. The expected number therefore comes out only if neither vendor
        // nor company narrows the search.
        int vendor = 100;
        for (const QString& number : c.existing)
            sql(QStringLiteral("INSERT INTO purchaseorders (VendorID, ItemNumber, Name, companyid) VALUES (%1, '%2', "
                               "'', 9)")
                    .arg(++vendor)
                    .arg(number));
        PurchaseOrder order = newOrder();
        order.itemNumber = QStringLiteral("5");  // ticked "Next Entry No." wins over the typed text
        ASSERT_EQ(PurchaseOrderStore::Saved::Saved, PurchaseOrderStore(session).save(order));
        // The number is checked twice: the save must write it back into the caller's order, and
        // the stored row must hold the same one.
        EXPECT_EQ(QString::fromLatin1(c.next), order.itemNumber);
        EXPECT_EQ(QString::fromLatin1(c.next),
                  value(QStringLiteral("SELECT ItemNumber FROM purchaseorders WHERE ID = %1").arg(order.id)));
    }
}

TEST_F(PurchaseOrderStoreTest, AnOrderWithItsLinesAndBalancingLines)
{
    PurchaseOrder order = newOrder();
    ASSERT_EQ(PurchaseOrderStore::Saved::Saved, PurchaseOrderStore(session).save(order));
    ASSERT_GT(order.id, 0);
    // The whole header in one row. The number is "1" because the table was empty, the unit of -1
    // is stored as it is, and a new order is open (IsClosed 0).
    EXPECT_EQ((std::vector<QStringList>{{"7", "12 King St.\r\nToronto", "2015-03-18", "4", "-1", "20", "1", "Courier",
                                         "O'Brien Supply", "0", "Site office", "2015-04-30", "3"}}),
              rows(QStringLiteral(
                  "SELECT VendorID, Address, `date`, BuildingID, UnitID, APChartID, ItemNumber, ShipVia, "
                  "Name, IsClosed, ShipTo, GoodThru, companyid FROM purchaseorders")));
    // The blank line writes nothing; each typed line has its negated twin on the A/P account.
    EXPECT_EQ((std::vector<QStringList>{{"-1", "20", "-100.00", "2015-03-01", "3"},
                                        {"-1", "20", "-50.25", "2015-03-01", "3"},
                                        {"0", "11", "100.00", "2015-03-01", "3"},
                                        {"0", "12", "50.25", "2015-03-01", "3"}}),
              rows(
                  QStringLiteral("SELECT RecordID2, ChartID, FORMAT(Amount, 2), period, companyid FROM "
                                 "extraexpenseentry WHERE RecordType = 3 AND RecordID = %1 ORDER BY RecordID2, ChartID")
                      .arg(order.id)));

    // Reading back gives two lines although four rows are stored: the balancing rows, marked by
    // RecordID2 = -1, are not handed out as order lines, and the blank line was never written. The
    // count is asserted first because lines[1] is read right after it.
    PurchaseOrder loaded;
    ASSERT_TRUE(PurchaseOrderStore(session).load(order.id, loaded));
    EXPECT_EQ(order.name, loaded.name);
    EXPECT_EQ(order.goodThru, loaded.goodThru);
    ASSERT_EQ(2u, loaded.lines.size());
    EXPECT_DOUBLE_EQ(50.25, loaded.lines[1].amount);
    // No order has the next id, so load has to return false for an unknown order.
    EXPECT_FALSE(PurchaseOrderStore(session).load(order.id + 1, loaded));
}

// An invoice has billed the first line and closed it: saving the order again
// keeps that line's id and flag, so the invoice's link still finds it.
TEST_F(PurchaseOrderStoreTest, AReSaveKeepsLineIdsAndClosedFlags)
{
    PurchaseOrder order = newOrder();
    ASSERT_EQ(PurchaseOrderStore::Saved::Saved, PurchaseOrderStore(session).save(order));
    // Account 11 belongs to the first line alone, since the balancing lines sit on account 20. One
    // row is closed this way, and the checks below can tell it from the open ones.
    sql(QStringLiteral("UPDATE extraexpenseentry SET reconciled = 1 WHERE ChartID = 11"));
    // Remembers the ids of the typed lines (RecordID2 = 0) only. The balancing lines are left out,
    // so nothing is demanded here about their ids.
    const QString ids =
        value(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM extraexpenseentry WHERE RecordID2 = 0"));

    // Loaded after the flag was set in the database, so the lines saved below come from the stored
    // rows and not from the order object of the first save.
    PurchaseOrder loaded;
    ASSERT_TRUE(PurchaseOrderStore(session).load(order.id, loaded));
    // Changes the second line from 50.25 to 60.00. Its balancing line must follow to -60.00, while
    // the closed first line keeps 100.00.
    loaded.lines[1].amount = 60.0;
    loaded.closed = true;
    ASSERT_EQ(PurchaseOrderStore::Saved::Saved, PurchaseOrderStore(session).save(loaded));
    EXPECT_EQ(order.id, loaded.id);
    // Saving a loaded order keeps its number; taking a new one would have given 2.
    EXPECT_EQ(QStringLiteral("1"), loaded.itemNumber);
    EXPECT_EQ(ids,
              value(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM extraexpenseentry WHERE RecordID2 = 0")));
    // Only the 100.00 line still carries the closed flag. Its balancing line and the edited line
    // stay at 0, so the flag neither gets lost nor spreads.
    EXPECT_EQ((std::vector<QStringList>{
                  {"-1", "-100.00", "0"}, {"-1", "-60.00", "0"}, {"0", "60.00", "0"}, {"0", "100.00", "1"}}),
              rows(QStringLiteral("SELECT RecordID2, FORMAT(Amount, 2), reconciled FROM extraexpenseentry ORDER BY "
                                  "RecordID2, Amount")));
    // One header with IsClosed 1: the save updated the row instead of adding a second one, and the
    // closed state of the order itself was stored.
    EXPECT_EQ(QStringLiteral("1|1"),
              value(QStringLiteral("SELECT CONCAT(COUNT(*), '|', SUM(IsClosed)) FROM purchaseorders")));
}

TEST_F(PurchaseOrderStoreTest, ADuplicateNumberOfTheVendorStoresNothing)
{
    // This header has no lines, so after the refused save "1|0" means that neither a second header
    // nor any line was written.
    sql(QStringLiteral("INSERT INTO purchaseorders (VendorID, ItemNumber, Name) VALUES (7, 'B-12', '')"));
    PurchaseOrder order = newOrder();
    // With nextNumber off the typed number is used as it stands, which is the way to run into a
    // duplicate; a number from the series would avoid it.
    order.nextNumber = false;
    order.itemNumber = QStringLiteral("B-12");
    EXPECT_EQ(PurchaseOrderStore::Saved::Duplicate, PurchaseOrderStore(session).save(order));
    EXPECT_EQ(0, order.id);
    EXPECT_EQ(QStringLiteral("1|0"), counts());
    // Another vendor may use the number.
    PurchaseOrder other = newOrder(8);
    other.nextNumber = false;
    other.itemNumber = QStringLiteral("B-12");
    EXPECT_EQ(PurchaseOrderStore::Saved::Saved, PurchaseOrderStore(session).save(other));
    // The duplicate rule looks at vendor and number together. Vendor 8 stores the same "B-12",
    // which adds one header and its four lines.
    EXPECT_EQ(QStringLiteral("2|4"), counts());
}

TEST_F(PurchaseOrderStoreTest, AFailedStatementLeavesTheDatabaseAndTheOrderAsTheyWere)
{
    PurchaseOrder stored = newOrder(9);
    ASSERT_EQ(PurchaseOrderStore::Saved::Saved, PurchaseOrderStore(session).save(stored));
    // Ids are part of this snapshot, so lines that were deleted and written again under new ids
    // would be noticed even with equal amounts.
    const QString before = value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(',', id, RecordID2, Amount) ORDER BY "
                                                "id) FROM extraexpenseentry"));
    // Each case breaks a different statement of the save, so the rollback is tried with more or
    // less work already done. For an existing order these are the update of the header, the
    // removal of old lines and the writing of new ones.
    const struct {
        const char* name;
        bool existing;
        const char* table;
        const char* event;
    } cases[] = {{"new: header", false, "purchaseorders", "INSERT"},
                 {"new: lines", false, "extraexpenseentry", "INSERT"},
                 {"existing: header", true, "purchaseorders", "UPDATE"},
                 {"existing: old lines", true, "extraexpenseentry", "DELETE"},
                 {"existing: lines", true, "extraexpenseentry", "INSERT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy: `stored` has to stay as it was saved, because later cases start from it
        // again.
        PurchaseOrder order = c.existing ? stored : newOrder();
        // The extra line makes the order differ from what is stored. Without it a partly written
        // save of the existing order could look the same as no save.
        order.lines.push_back(orderLine(13, 7.5));
        const PurchaseOrder held = order;
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        EXPECT_EQ(PurchaseOrderStore::Saved::Failed, PurchaseOrderStore(session).save(order));
        // Lifted before the checks, so the next case fails only at its own statement.
        clearFailures();
        // A new order must still have id 0 and an existing one its stored id. A caller can then
        // correct the cause and save the same object again without it pointing to a row that was
        // rolled back.
        EXPECT_EQ(held.id, order.id);
        EXPECT_EQ(held.itemNumber, order.itemNumber);
        EXPECT_EQ(held.nextNumber, order.nextNumber);
        EXPECT_EQ(QStringLiteral("1|4"), counts());
        EXPECT_EQ(before,
                  value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(',', id, RecordID2, Amount) ORDER BY "
                                       "id) FROM extraexpenseentry")));
    }
}

// A commit refused as a cluster refuses the one that lost to another
// node's: the whole save runs again and the order holds the stored row and
// its number; refused every time, nothing stands, the order is as it was and
// saving again writes it once.
TEST_F(PurchaseOrderStoreTest, ARefusedCommitRunsTheWholeSaveAgain)
{
    using ht::test::ConflictInjection;
    // The cases build on each other, as no table is emptied in between: the stored 7 leads to 8 in
    // the first case, and that 8 leads to 9 in the second. Changing their order would change the
    // numbers.
    const struct {
        const char* what;
        int refused;
        bool saved;
        const char* number;
    } cases[] = {
        {"the first commit refused", 1, true, "8"},
        {"every commit refused", ConflictInjection::kEvery, false, "9"},
    };
    // Records problem reports from here on, so the test can require that a refused commit produces
    // none, whether the retry succeeds or gives up.
    recordProblemReports();
    sql(QStringLiteral("INSERT INTO purchaseorders (VendorID, ItemNumber, `date`, companyid) VALUES (9, '7', "
                       "'2015-03-01', 4)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = counts();
        PurchaseOrder order = newOrder();
        PurchaseOrderStore::Saved saved = PurchaseOrderStore::Saved::Failed;
        {
            // The injection is limited to this block. Its commit count has to be read inside, and
            // the second save further down needs a connection that commits normally.
            ConflictInjection conflicts(session);
            conflicts.failCommits(c.refused);
            saved = PurchaseOrderStore(session).save(order);
            // One refusal means two commits, the refused one and the one that stands. Refused each
            // time, the save stops after kConflictAttempts tries instead of looping on.
            EXPECT_EQ(c.saved ? 2 : ht::kConflictAttempts, conflicts.commits());
        }
        EXPECT_EQ(QStringList(), problemReports());
        // After giving up, id, number and nextNumber are as before the call. The flag matters
        // most: it is still set, so the repeated save takes a fresh number from the series.
        if (!c.saved) {
            EXPECT_EQ(PurchaseOrderStore::Saved::Failed, saved);
            EXPECT_EQ(before, counts());
            EXPECT_EQ(0, order.id);
            EXPECT_EQ(QString(), order.itemNumber);
            EXPECT_TRUE(order.nextNumber);
            saved = PurchaseOrderStore(session).save(order);
        }
        ASSERT_EQ(PurchaseOrderStore::Saved::Saved, saved);
        EXPECT_EQ(QString::fromLatin1(c.number), order.itemNumber);
        // GROUP_CONCAT would list two ids if a refused run had left its header behind, so this
        // proves both that the row is the order's and that it is single.
        EXPECT_EQ(
            QString::number(order.id),
            value(QStringLiteral("SELECT GROUP_CONCAT(ID) FROM purchaseorders WHERE ItemNumber = '%1'").arg(c.number)));
        // Two lines and their two balancing lines, once.
        EXPECT_EQ(QStringLiteral("4|0.00"),
                  value(QStringLiteral("SELECT CONCAT(COUNT(*), '|', FORMAT(SUM(Amount), 2)) "
                                       "FROM extraexpenseentry WHERE RecordID = %1")
                            .arg(order.id)));
    }
}

TEST_F(PurchaseOrderStoreTest, DeleteTakesTheOrderWithAllItsLines)
{
    PurchaseOrder kept = newOrder(8);
    PurchaseOrder gone = newOrder();
    ASSERT_EQ(PurchaseOrderStore::Saved::Saved, PurchaseOrderStore(session).save(kept));
    ASSERT_EQ(PurchaseOrderStore::Saved::Saved, PurchaseOrderStore(session).save(gone));
    // An invoice line billing the order stays.
    sql(QStringLiteral("INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, `date`, period, "
                       "companyid) VALUES (50, 3, %1, 11, 100, '2015-03-20', '2015-03-01', 3), (50, 3, -1, 20, -100, "
                       "'2015-03-20', '2015-03-01', 3)")
            .arg(gone.id));
    EXPECT_TRUE(PurchaseOrderStore(session).remove(gone.id));
    EXPECT_EQ(QStringLiteral("1|4"), counts());
    // The four rows left must all belong to the kept order; the count alone would not show whose
    // lines were removed.
    EXPECT_EQ(QString::number(kept.id),
              value(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT RecordID) FROM extraexpenseentry")));
    EXPECT_EQ(QStringLiteral("2"), value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")));
    // Now the header's DELETE fails. remove has to report it and leave "1|4", so the lines may not
    // be gone while their header remains.
    failOn(QStringLiteral("purchaseorders"), QStringLiteral("DELETE"));
    EXPECT_FALSE(PurchaseOrderStore(session).remove(kept.id));
    EXPECT_EQ(QStringLiteral("1|4"), counts());
}

// The other client takes its number while this one's save still holds the
// series; it waits and takes the next.
TEST_F(PurchaseOrderStoreTest, TwoClientsNumberingAtOnceGetTheirOwnNumbers)
{
    // Number 41 is the highest, so this client takes 42 and the other one, once it may go on, 43.
    sql(QStringLiteral("INSERT INTO purchaseorders (VendorID, ItemNumber, Name) VALUES (50, '41', '')"));
    QProcess other;
    startOtherClient(other, QStringLiteral("PurchaseOrderStoreTest.DISABLED_OtherClientSavesAnOrder"),
                     QString::fromLatin1(kOtherClientDatabase));
    // The other client reports ready once it is connected and its order is built, so only its save
    // remains to be done. The output is kept to be shown if something fails later.
    QByteArray output = ht::test::waitUntilReady(other);
    ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();

    PurchaseOrder order = newOrder();
    {
        // The outer scope keeps the transaction open after save returns, and with it the lock on
        // the series. Without it the save would commit at once and the other client would have
        // nothing to wait for.
        ht::TransactionScope scope(session);
        ASSERT_EQ(PurchaseOrderStore::Saved::Saved, PurchaseOrderStore(session).save(order));
        // Sent only now that 42 is taken but not committed; sent earlier, the other client could
        // win the number and the expected rows would be swapped.
        other.write("go\n");
        // Polls until the server shows a client waiting for a lock. The callback returns false as
        // soon as the other process has ended, so a client that saved without waiting ends the
        // loop early instead of using up the whole time.
        EXPECT_TRUE(waitForALockWaiter(60000, [&] { return !other.waitForFinished(5); }))
            << "the other client did not wait for the number";
        EXPECT_EQ(QProcess::Running, other.state()) << "the other client saved while number 42 was taken";
        EXPECT_TRUE(scope.commit());
    }
    // The return value is not used, because waitForFinished also gives false for a process that
    // has already ended. The state check below decides.
    other.waitForFinished(60000);
    ASSERT_EQ(QProcess::NotRunning, other.state());
    output += other.readAllStandardOutput();
    EXPECT_EQ(0, other.exitCode()) << output.toStdString();
    // ItemNumber is text, so +0 sorts it by value. Vendor 7 with 42 and vendor 8 with 43 show that
    // the second client read the series after the first commit.
    EXPECT_EQ((std::vector<QStringList>{{"41", "50"}, {"42", "7"}, {"43", "8"}}),
              rows(QStringLiteral("SELECT ItemNumber, VendorID FROM purchaseorders ORDER BY ItemNumber+0")));
}

// The other client of the test above, run only by it.
TEST_F(PurchaseOrderStoreTest, DISABLED_OtherClientSavesAnOrder)
{
    const QString database = qEnvironmentVariable(kOtherClientDatabase);
    if (database.isEmpty())
        GTEST_SKIP() << "run by TwoClientsNumberingAtOnceGetTheirOwnNumbers";
    // The unique_ptr owns the connection and the session below only borrows it. That is why the
    // session is ended first and its pointer cleared afterwards, before the connection is
    // destroyed.
    auto otherConnection = newConnection();
    DBPERM other;
    other.connection = otherConnection.get();
    ASSERT_EQ(0, connectAsAdmin(other, database)) << other.LastErrorMessage().toStdString();
    PurchaseOrder order = newOrder(8);
    // Blocks until the first client has taken its number and says go. Connecting and building the
    // order happen before this point, so the save is the next thing to reach the server.
    ht::test::sayReadyAndWaitForGo();
    // Waits inside the save for the first client's commit. A wrong result here makes this process
    // exit with a failure, which the test above sees in the exit code.
    EXPECT_EQ(PurchaseOrderStore::Saved::Saved, PurchaseOrderStore(other).save(order));
    other.EndSession();
    other.connection = nullptr;
}

}  // namespace purchase_order_store_test
