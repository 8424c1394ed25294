// Deleting every ledger row of one code and day from the "Delete Multiple
// Transactions" dialog, as a user does, on the test server: the worker's
// deletes are one transaction, and the dialog hears of them queued.

#include "modules/Transactions/posting/delete_mul_dlg.h"
#include "modules/Transactions/tests/batch_fixture.h"

#include "tests/support/screenshot.h"

#include <QApplication>
#include <QDateEdit>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// Runs the dialog's background delete to its end and compares ledger, archive and balances with
// what should remain. SetUp() posts six rows and keeps their ids under short keys, open() chooses
// property, code and day, and perform() confirms the question and waits in an event loop for the
// worker. The tests then name the rows by key, through idsOf(), and compare them with left() and
// archived(). Forced database errors, a refused question and a missing right must each leave the
// data as it was.
extern "C" void DeleteTransactions(DBPERM* session, QWidget* parent, int buildingId, int recordId);

namespace transactions::test {
namespace {

namespace tx = ht::transactions;

// Adds to the batch fixture a ledger in which three rows match the chosen code and day, and three
// differ from them in one respect each.
class BulkDeleteTest : public BatchFixture {
protected:
    void SetUp() override
    {
        BatchFixture::SetUp();
        // The rent of 2026-03-02 of tenancies 5, 6 (the fixture's property)
        // and 8 (the second); what must stay: another day, another code, and
        // a tenancy that has left its unit (12).
        sql(QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (12, 9, 0)"));
        sql(QStringLiteral("INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (46, 12, "
                           "'Vale', 'Fy', 'Primary', 1)"));
        // The rows go through the posting engine and not plain SQL, so the balances move with
        // them: tenancy 5 starts at 200, tenancy 6 at 100 - 100 = 0, tenancies 8 and 12 at 100.
        for (const auto& [key, tenant, code, day] :
             {std::tuple{"5", 5, kRent, 2}, std::tuple{"6", 6, kRent, 2}, std::tuple{"8", 8, kRent, 2},
              std::tuple{"day", 5, kRent, 3}, std::tuple{"code", 6, kPayment, 2}, std::tuple{"left", 12, kRent, 2}}) {
            TRANSACTION t = transaction(code, 100.0);
            t.TenantID = tenant;
            t.date = COleDateTime(2026, 3, day, 0, 0, 0);
            ASSERT_EQ(1, ExecuteTransaction(&session, nullptr, &t));
            ids[key] = t.ID;
        }
    }

    // A property of -1 stands for "All Properties", which is picked by its position as the last
    // row of the list.
    void open(int property, int code)
    {
        dialog = std::make_unique<CDeleteMulDlg>(&session, nullptr);
        dialog->show();
        if (property == -1)
            dialog->m_property->setCurrentIndex(dialog->m_property->count() - 1);
        else
            dialog->m_property->SetCurSelData(property, 0);
        dialog->m_code->SetCurSelData(code, 0);
        dialog->m_date->setDate(QDate(2026, 3, 2));
    }

    // Confirms "&Perform" and waits for the worker's end; false when it never ended.
    bool perform()
    {
        bool finished = false;
        // The connection uses the loop as its context, so it ends with this call and a later
        // signal cannot reach the local variables captured here.
        QEventLoop loop;
        QObject::connect(dialog.get(), &CDeleteMulDlg::runFinished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        // Ends the wait after 20 seconds, so a worker that never reports makes perform() return
        // false instead of hanging the test.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        // The answer has to be queued before the click, because the question is asked while the
        // click is being handled.
        prompts.answerNext(ht::IDYES);
        dialog->performButton->click();
        // Working: both buttons off, and the dialog will not close.
        wasRunning = dialog->running() && !dialog->performButton->isEnabled() && !dialog->closeButton->isEnabled();
        // Tries to close the dialog in the middle of the run. The worker's end arrives as a queued
        // event, so until the loop below runs the dialog still counts as working, however fast the
        // deletes were.
        dialog->reject();
        wasRunning = wasRunning && dialog->isVisible();
        // If the signal had already come, its quit() would have had no loop to end, and exec()
        // would wait for the full time limit.
        if (!finished)
            loop.exec();
        return finished;
    }

    QString left() { return value(QStringLiteral("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM tenanthistory")); }
    QString archived() { return value(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM deleted_header")); }
    // Turns keys into the same comma-separated text that left() and archived() return. The ids are
    // sorted as numbers, as ORDER BY does, so the order of the keys does not matter. An unknown
    // key throws from at().
    QString idsOf(std::initializer_list<const char*> keys)
    {
        std::vector<int> found;
        for (const char* key : keys)
            found.push_back(ids.at(key));
        std::sort(found.begin(), found.end());
        QStringList texts;
        for (int id : found)
            texts << QString::number(id);
        return texts.join(QLatin1Char(','));
    }

    std::map<std::string, int> ids;
    std::unique_ptr<CDeleteMulDlg> dialog;
    bool wasRunning = false;
};

TEST_F(BulkDeleteTest, TheRowsOfTheCodeAndDayGoWithTheirBalanceAndArchiveLockedRowsStay)
{
    // For all properties, the balances follow from the start values less the removed rent: 200 -
    // 100 = 100 for tenancy 5, 0 - 100 = -100 for tenancy 6 and 100 - 100 = 0 for tenancy 8.
    // Tenancy 12 keeps its 100, since it no longer occupies a unit.
    const struct {
        const char* name;
        int property;
        int code;
        const char* locked;
        std::initializer_list<const char*> removed;
        std::initializer_list<const char*> kept;
        // Counts the rows handled, not those deleted: with one locked row it still reads "Removed
        // 3 of 3" although only two rows are archived.
        const char* progress;
        const char* message;
        const char* balances;
    } cases[] = {
        {"all properties",
         -1,
         kRent,
         nullptr,
         {"5", "6", "8"},
         {"day", "code", "left"},
         "Removed 3 of 3",
         "Transactions successfully removed.",
         "5:100.00,6:-100.00,8:0.00,9:0.00,10:0.00,12:100.00"},
        {"one property",
         kProperty,
         kRent,
         nullptr,
         {"5", "6"},
         {"8", "day", "code", "left"},
         "Removed 2 of 2",
         "Transactions successfully removed.",
         "5:100.00,6:-100.00,8:100.00,9:0.00,10:0.00,12:100.00"},
        {"the other property",
         kSecondProperty,
         kRent,
         nullptr,
         {"8"},
         {"5", "6", "day", "code", "left"},
         "Removed 1 of 1",
         "Transactions successfully removed.",
         "5:200.00,6:0.00,8:0.00,9:0.00,10:0.00,12:100.00"},
        {"a locked row is kept and counted",
         -1,
         kRent,
         "6",
         {"5", "8"},
         {"6", "day", "code", "left"},
         "Removed 3 of 3",
         "Transactions successfully removed.\n\n1 locked transaction was kept.",
         "5:100.00,6:0.00,8:0.00,9:0.00,10:0.00,12:100.00"},
        {"no row of the code on the day",
         -1,
         kHeld,
         nullptr,
         {},
         {"5", "6", "8", "day", "code", "left"},
         "",
         "Transactions successfully removed.",
         "5:200.00,6:0.00,8:100.00,9:0.00,10:0.00,12:100.00"},
    };
    // Each case starts from the rows SetUp made.
    const QString start = snapshot();
    // The cases delete rows for good, so ledger and balances are copied once and put back before
    // each case. Temporary tables belong to one database connection and disappear with it.
    sql(QStringLiteral("CREATE TEMPORARY TABLE saved_ledger SELECT * FROM tenanthistory"));
    sql(QStringLiteral("CREATE TEMPORARY TABLE saved_balances SELECT ID, Balance FROM tenantinfo"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        // Copying all columns also restores the row ids, so the keys kept in ids stay valid in
        // every case.
        sql(QStringLiteral("INSERT INTO tenanthistory SELECT * FROM saved_ledger"));
        sql(QStringLiteral("UPDATE tenantinfo t, saved_balances s SET t.Balance = s.Balance WHERE t.ID = s.ID"));
        sql(QStringLiteral("DELETE FROM deleted_header"));
        // Proves that the restore is complete before the case starts. The lock is set only
        // afterwards, because it would make the ledger differ from the start state.
        ASSERT_EQ(start, snapshot());
        if (c.locked)
            sql(QStringLiteral("UPDATE tenanthistory SET locked_edit = 1 WHERE ID = %1").arg(ids.at(c.locked)));
        prompts.clear();
        open(c.property, c.code);
        ASSERT_TRUE(perform());
        EXPECT_TRUE(wasRunning);
        // The question comes first and the outcome second; a run without matching rows asks and
        // reports in the same way.
        EXPECT_EQ((QStringList{QStringLiteral("Are you sure you would like to delete all of the specified "
                                              "transactions? This is a permanent deletion, and cannot be undone!"),
                               QString::fromUtf8(c.message)}),
                  prompts.texts());
        EXPECT_EQ(QLatin1String(c.progress), dialog->progressText->text());
        EXPECT_EQ(idsOf(c.kept), left());
        EXPECT_EQ(idsOf(c.removed), archived());
        EXPECT_EQ(QLatin1String(c.balances), balances());
        // The dialog stays open after a successful run and has to be usable again, which the next
        // test relies on when it performs twice.
        EXPECT_TRUE(dialog->performButton->isEnabled());
        EXPECT_TRUE(dialog->closeButton->isEnabled());
        EXPECT_TRUE(dialog->isVisible());
    }
    // Idle again, "&Close" closes.
    dialog->closeButton->click();
    EXPECT_FALSE(dialog->isVisible());
}

// Both runs use the same dialog. The second has nothing to count, so the text of the first stays
// and is not replaced by a count of zero.
TEST_F(BulkDeleteTest, ARunThatFindsNoRowsLeavesThePreviousProgress)
{
    open(-1, kRent);
    ASSERT_TRUE(perform());
    EXPECT_EQ(QStringLiteral("Removed 3 of 3"), dialog->progressText->text());
    // The same day and code again: nothing is left to remove.
    ASSERT_TRUE(perform());
    EXPECT_EQ(idsOf({"day", "code", "left"}), left());
    EXPECT_EQ(QStringLiteral("Removed 3 of 3"), dialog->progressText->text());
}

TEST_F(BulkDeleteTest, AFailedDeleteUndoesTheWholeSetAndIsNeverToldAsSuccess)
{
    // The row of tenancy 8 was posted last of the three that match. Failing on it lets the rows of
    // tenancies 5 and 6 go first, so an unchanged snapshot shows that their deletion was undone
    // too.
    const FailurePoint cases[] = {
        {"the archive of the last row", "deleted_header", "INSERT", "NEW.id = @bulk_last"},
        {"the delete of the last row", "tenanthistory", "DELETE", "OLD.ID = @bulk_last"},
        {"a balance", "tenantinfo", "UPDATE", "NEW.ID = 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = snapshot();
        // The row's id is known only at run time, so it replaces the marker in the condition. The
        // balance case has no marker, since its 8 is the id of the tenancy itself.
        failOn(QLatin1String(c.table), QLatin1String(c.event),
               QString::fromLatin1(c.when).replace(QStringLiteral("@bulk_last"), QString::number(ids.at("8"))));
        prompts.clear();
        open(-1, kRent);
        ASSERT_TRUE(perform());
        EXPECT_EQ(before, snapshot());
        // Asserted, because at(1) below needs the second message to exist.
        ASSERT_EQ(2, int(prompts.texts().size()));
        EXPECT_EQ(QStringLiteral("The transactions could not be removed; nothing was deleted."), prompts.texts().at(1));
        // Each case has a new dialog, so text here could only come from the failed run, which must
        // not claim any removed rows.
        EXPECT_EQ(QString(), dialog->progressText->text());
        EXPECT_TRUE(dialog->closeButton->isEnabled());
        clearFailures();
    }
}

TEST_F(BulkDeleteTest, NoToTheQuestionOrNoCodeDeletesNothing)
{
    const QString before = snapshot();
    open(-1, kRent);
    // The button is clicked directly and not through perform(), which would wait for the end of a
    // run that never starts.
    prompts.answerNext(ht::IDNO);
    dialog->performButton->click();
    EXPECT_FALSE(dialog->running());
    EXPECT_EQ(1, int(prompts.texts().size()));
    // No is the default answer, so a hasty Enter does not start a permanent deletion.
    EXPECT_EQ(ht::IDNO, prompts.shown().at(0).defaultAnswer);
    EXPECT_EQ(QStringLiteral("Confirm Deletion"), prompts.shown().at(0).caption);

    dialog->m_code->setCurrentIndex(-1);
    dialog->performButton->click();
    // Still one message in all: without a code, the dialog does not even ask its question.
    EXPECT_EQ(1, int(prompts.texts().size()));
    EXPECT_FALSE(dialog->running());
    EXPECT_EQ(before, snapshot());
    // "All Properties" is the last row of the property list.
    EXPECT_EQ(QStringLiteral("All Properties"), dialog->m_property->itemText(dialog->m_property->count() - 1));
}

TEST_F(BulkDeleteTest, TheExportRunsTheDialogOnlyWithTheRightToEditTheLedger)
{
    const struct {
        const char* name;
        int right;
        const char* shown;
    } cases[] = {{"with right 69", 1, "Delete Multiple Transactions"},
                 {"without it: nothing opens, nothing said", 0, ""}};
    // The ledger is not empty in this fixture, so the whole state is compared and not a row count
    // of zero.
    const QString before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.rights[69] = c.right;
        prompts.clear();
        EXPECT_EQ(QLatin1String(c.shown), modalRunTitle<CDeleteMulDlg>(&DeleteTransactions));
        EXPECT_TRUE(prompts.texts().isEmpty());
        EXPECT_EQ(before, snapshot());
    }
}

TEST_F(BulkDeleteTest, Screenshot)
{
    open(kProperty, kRent);
    // The picture is taken after a finished run, so that it includes the progress text.
    ASSERT_TRUE(perform());
    EXPECT_EQ(QStringLiteral("Removed 2 of 2"), dialog->progressText->text());
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("Delete Multiple Transactions"));
}

}  // namespace
}  // namespace transactions::test
