// "Tenant Bonuses" on the test server with the posting stand-in: which
// scheduled items it lists for a tenancy, a bonus entered through the
// transaction editor and read back, the ticked items deleted together (and
// none of them when one delete fails), and the export that runs it.

#include "controls/gridkit/grid_cell_check.h"
#include "controls/scheduled/future_list.h"
#include "core/accounting/transaction_descriptor.h"
#include "core/accounting/transactions_exports.h"
#include "core/db/function_rights.h"
#include "modules/Mirolda/tenant_file/bonus_dlg.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_files.h"
#include "tests/support/test_modules.h"
#include "tests/support/transaction_sheet.h"

#include <QApplication>
#include <QDate>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

// Declared by hand with C linkage, so the linker matches it by name and would not notice a changed
// parameter list. It takes property before unit, while the CBonusDlg constructor takes unit before
// property; all are plain ints, so the compiler accepts them swapped.
extern "C" void BonusDlg(DBPERM* session, QWidget* parent, int propertyId, int unitId, int tenantId);

namespace {

// Tests write rows with schedule(), build the dialog on them with open(), and work its buttons.
// They then compare what the grid shows, through listed(), with what the tables hold, through
// scheduled() or a query. Rows are normally scheduled before open(), because the dialog does not
// pick up later ones by itself.
class BonusDlgTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first: the lines below already use the session and the helpers it
        // provides.
        MiroldaSessionTest::SetUp();
        // A user limited to work orders would see none of the scheduled changes.
        session.rights[size_t(ht::Right::WorkOrdersOnly)] = 0;
        // The delete test counts this table without a tenant filter, so links left by an earlier
        // test would spoil the count.
        sql(QStringLiteral("DELETE FROM bonuses_tenant"));
        // The editor test expects no row at all here, which also requires that the moveIn() below
        // leaves none.
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        property = addProperty(QStringLiteral("Elm Court"));
        unit = addUnit(property, QStringLiteral("101"));
        tenant = moveIn(unit, QStringLiteral("Ames"), QStringLiteral("Ida"), 1000);
    }

    void TearDown() override
    {
        // The dialog was given the address of the session, so it is destroyed before the base
        // takes its set-up down.
        dialog.reset();
        // A trigger outlives the test that made it. If that test stopped early, it would go on
        // refusing deletes in later tests, hence the drop here; IF EXISTS covers the tests that
        // never create it.
        sql(QStringLiteral("DROP TRIGGER IF EXISTS bonus_dlg_fail_item"));
        MiroldaSessionTest::TearDown();
    }

    // A scheduled item `days` from today of `type` in `itemUnit`, linked to
    // `linkedTenant` when that is not 0; its id.
    int schedule(int days, const QString& description, int linkedTenant, int type = 5, int itemUnit = 0)
    {
        // ISO text compares directly with the dates written below and with inDays().
        const QString date = QDate::currentDate().addDays(days).toString(Qt::ISODate);
        // Date and DueDate both take %2, so they are equal. The description goes in unescaped: an
        // apostrophe would end the SQL literal, and a %4 or %5 in it would be taken for a
        // placeholder by the later arg() calls.
        sql(QStringLiteral("INSERT INTO futureitems (Type, `SQL`, `Date`, DueDate, Description, BuildingID, AptID, "
                           "Done) VALUES (%1, 'scheduled', '%2', '%2', '%3', %4, %5, 0)")
                .arg(type)
                .arg(date, description)
                .arg(property)
                .arg(itemUnit ? itemUnit : unit));
        // The highest ID is the new row as long as IDs ascend and nothing else inserts between the
        // two statements.
        const int id = value(QStringLiteral("SELECT MAX(ID) FROM futureitems")).toInt();
        // With 0 the item exists without a row in bonuses_tenant, which is how a test makes an
        // item that belongs to no tenancy.
        if (linkedTenant)
            sql(QStringLiteral("INSERT INTO bonuses_tenant (tenantid, futureitem_id) VALUES (%1, %2)")
                    .arg(linkedTenant)
                    .arg(id));
        return id;
    }

    // Shown without a modal loop, so the test keeps control and can click the buttons itself. Must
    // be called before listed() or tick(), which dereference the dialog.
    CBonusDlg& open()
    {
        dialog = std::make_unique<CBonusDlg>(unit, property, tenant, &session, nullptr);
        dialog->show();
        return *dialog;
    }
    // The listed items: id, date and description.
    std::vector<QStringList> listed() const
    {
        std::vector<QStringList> shown;
        // Column 1 is read as a time and formatted here, so the comparison does not depend on how
        // the grid displays dates.
        CFutureList& list = *dialog->list;
        // The fixed rows are headings, so reading starts after them; an empty list gives an empty
        // vector.
        for (int row = list.GetFixedRowCount(); row < list.GetRowCount(); ++row)
            shown.push_back({list.GetItemText(row, 0), list.GetTime(row, 1).Format(QStringLiteral("%Y-%m-%d")),
                             list.GetItemText(row, 2)});
        return shown;
    }
    // Finds the row by the id in column 0. A failed assertion leaves this helper and marks the
    // test failed, but the calling test runs on.
    void tick(int id)
    {
        CFutureList& list = *dialog->list;
        for (int row = list.GetFixedRowCount(); row < list.GetRowCount(); ++row)
            if (list.GetItemText(row, 0) == QString::number(id)) {
                // Makes sure the cell really is a check cell before it is ticked.
                ASSERT_EQ(CGridCellCheck::Class(), list.GetCell(row, 0)->type);
                list.SetCheck(row, 0, true);
                return;
            }
        FAIL() << "item " << id << " is not listed";
    }
    // What a delete may change.
    std::vector<QStringList> scheduled()
    {
        // Items come first as three-column rows, then links as two-column rows, so two linked
        // items give four entries. Both queries are ordered, which lets two snapshots be compared
        // directly.
        std::vector<QStringList> all = rows(QStringLiteral("SELECT ID, Type, Description FROM futureitems ORDER BY ID"));
        for (const QStringList& link :
             rows(QStringLiteral("SELECT tenantid, futureitem_id FROM bonuses_tenant ORDER BY futureitem_id")))
            all.push_back(link);
        return all;
    }
    static QString inDays(int days) { return QDate::currentDate().addDays(days).toString(Qt::ISODate); }

    int property = 0;
    int unit = 0;
    int tenant = 0;
    // Empty until open() is called; a second open() replaces the earlier dialog.
    std::unique_ptr<CBonusDlg> dialog;
};

TEST_F(BonusDlgTest, ListsTheTenantsScheduledChangesOfTheYearOnly)
{
    // A second tenancy in the same property, to own an item that must stay out of the list.
    const int other = moveIn(addUnit(property, QStringLiteral("102")), QStringLiteral("Bell"), QStringLiteral("Jo"));
    const int inTen = schedule(10, QStringLiteral("Rent charge 100.00"), tenant);
    const int inForty = schedule(40, QStringLiteral("Rent charge 100.00 later"), tenant);
    const int credit = schedule(1, QStringLiteral("Rent credit -50.00"), tenant);
    schedule(5, QStringLiteral("not linked"), 0);
    // This item still lies in the first tenant's unit, since no unit is passed. The link row alone
    // tells it apart, so a filter by unit would wrongly show it.
    schedule(5, QStringLiteral("another tenant"), other);
    // Linked and due in time, but of type 1 instead of the default 5, so the type alone keeps it
    // out.
    schedule(5, QStringLiteral("a task"), tenant, 1);
    schedule(400, QStringLiteral("beyond the year"), tenant);

    open();
    // The order is that of entry, not of date: the credit due tomorrow was scheduled last and
    // comes last.
    EXPECT_EQ((std::vector<QStringList>{{QString::number(inTen), inDays(10), "Rent charge 100.00"},
                                        {QString::number(inForty), inDays(40), "Rent charge 100.00 later"},
                                        {QString::number(credit), inDays(1), "Rent credit -50.00"}}),
              listed());
    CFutureList& list = *dialog->list;
    // Row 0 is the heading; in the rows below it, the same column's text is the item's id.
    EXPECT_EQ("Select", list.GetItemText(0, 0));
    // Columns 3 to 6 exist but have no width, so the user does not see them. The column number is
    // printed on failure.
    for (int column = 3; column <= 6; ++column)
        EXPECT_EQ(0, list.GetColumnWidth(column)) << column;
    // The test takes ownership of the returned menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(list.ContextMenu());
    EXPECT_TRUE(menu->actions().isEmpty());
}

TEST_F(BonusDlgTest, ABonusEnteredInTheEditorIsFiledAndListed)
{
    open();
    ASSERT_TRUE(listed().empty());
    {
        // A bonus is money to the tenant: the editor offers its receipt, which the user does not keep.
        ht::test::ScriptedFiles files;
        // Filed for later: the sheet offers "Apply Later" only.
        const ht::test::TransactionSheetAnswer answer(
            ht::test::TransactionSheetAnswer::enter(QStringLiteral("75.00"), "applyButton"));
        dialog->addButton->click();
        // The editor opened on the tenant's unit with the bonus code.
        ASSERT_EQ(1, answer.opened());
        EXPECT_TRUE(answer.shown()[0].startsWith(QStringLiteral("Elm Court|101|"))) << answer.shown()[0].toStdString();
        EXPECT_EQ(1u, files.asked().size());
    }
    // A bonus is a charge change filed for later, never posted now.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
    EXPECT_EQ(QStringLiteral("0.00"), value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(tenant)));
    // The first character of the stored text is cut off before it is parsed. The query has no
    // WHERE, so it relies on this bonus being the one scheduled item.
    const TRANSACTION filed = GetTransaction(value(QStringLiteral("SELECT `SQL` FROM futureitems")).mid(1));
    // The amount is compared as text with two decimals, which avoids comparing doubles; 8 is the
    // transaction code expected for a bonus.
    EXPECT_EQ((QStringList{QString::number(tenant), "8", "75.00"}),
              (QStringList{QString::number(filed.TenantID), QString::number(filed.Code),
                           QString::number(filed.Amount, 'f', 2)}));

    // The inner join proves the link too: an item filed without its bonuses_tenant row would give
    // no row here.
    const std::vector<QStringList> stored = rows(QStringLiteral(
        "SELECT f.ID, f.Type, f.AptID, f.BuildingID, b.tenantid FROM futureitems f JOIN bonuses_tenant b ON "
        "b.futureitem_id = f.ID"));
    ASSERT_EQ(1u, stored.size());
    // The new id cannot be known beforehand, so it stands on both sides; type, unit, property and
    // tenant are what is compared.
    EXPECT_EQ((QStringList{stored[0][0], "5", QString::number(unit), QString::number(property),
                           QString::number(tenant)}),
              stored[0]);
    // The same dialog shows the new item without being reopened.
    ASSERT_EQ(1u, listed().size());
    EXPECT_EQ(stored[0][0], listed()[0][0]);
}

TEST_F(BonusDlgTest, ACancelledEditorLeavesTheListAsItWas)
{
    open();
    // Added after the dialog has read its items, as a marker: if a cancelled editor reloaded the
    // list, this item would appear.
    schedule(3, QStringLiteral("entered elsewhere"), tenant);
    {
        const ht::test::TransactionSheetAnswer answer(ht::test::TransactionSheetAnswer::cancel());
        dialog->addButton->click();
        EXPECT_EQ(1, answer.opened());
    }
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM futureitems")));

    // Without the module the loader tells the user and nothing is called.
    ht::test::setModuleStandIn(QStringLiteral("Transactions"), QStringLiteral("ht_no_such_module"));
    // Earlier prompts are cleared so that the count below belongs to the next click alone.
    prompts.clear();
    {
        const ht::test::TransactionSheetAnswer answer(ht::test::TransactionSheetAnswer::cancel());
        dialog->addButton->click();
        // A cancel was prepared in case an editor did open; zero shows that none did.
        EXPECT_EQ(0, answer.opened());
    }
    EXPECT_EQ(1u, prompts.texts().size());
    EXPECT_TRUE(listed().empty());
}

TEST_F(BonusDlgTest, DeletesTheTickedItemsAfterTheQuestion)
{
    const int first = schedule(10, QStringLiteral("first"), tenant);
    const int second = schedule(20, QStringLiteral("second"), tenant);
    const int kept = schedule(30, QStringLiteral("kept"), tenant);
    open();
    tick(first);
    tick(second);

    // The first round answers No: the question is asked, and both the list and the table keep
    // their three items.
    prompts.answerNext(ht::IDNO);
    dialog->deleteButton->click();
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ("Question!", prompts.shown()[0].caption);
    EXPECT_EQ("Are you sure you would like to delete the selected bonuses? This action cannot be undone!",
              prompts.shown()[0].text);
    // No is the default answer, so a hasty confirmation deletes nothing.
    EXPECT_EQ(ht::IDNO, prompts.shown()[0].defaultAnswer);
    EXPECT_EQ(ht::PromptIcon::None, prompts.shown()[0].icon);
    EXPECT_EQ(3u, listed().size());
    EXPECT_EQ("3", value(QStringLiteral("SELECT COUNT(*) FROM futureitems")));

    // Nothing is ticked again, so this also shows that the ticks survive a refusal.
    prompts.answerNext(ht::IDYES);
    dialog->deleteButton->click();
    EXPECT_EQ((std::vector<QStringList>{{QString::number(kept), inDays(30), "kept"}}), listed());
    EXPECT_EQ((std::vector<QStringList>{{QString::number(kept), "5", "kept"}}),
              rows(QStringLiteral("SELECT ID, Type, Description FROM futureitems")));
    // The list deletes the items and runs their own delete commands; a tie
    // whose item is gone is never listed again.
    EXPECT_EQ("3", value(QStringLiteral("SELECT COUNT(*) FROM bonuses_tenant")));
}

TEST_F(BonusDlgTest, DeleteWithNothingListedOnlyAsks)
{
    open();
    // Yes is given, yet there is nothing to delete. A single prompt means that no second message
    // follows the question.
    prompts.answerNext(ht::IDYES);
    dialog->deleteButton->click();
    EXPECT_EQ(1u, prompts.texts().size());
    EXPECT_TRUE(listed().empty());
}

TEST_F(BonusDlgTest, ADeleteThatFailsLeavesEveryItem)
{
    const int first = schedule(10, QStringLiteral("first"), tenant);
    const int second = schedule(20, QStringLiteral("second"), tenant);
    open();
    // Snapshots of tables and grid before the attempt. listed() reads the id text and not the
    // tick, so ticking afterwards does not alter the comparison.
    const std::vector<QStringList> before = scheduled();
    const std::vector<QStringList> shown = listed();
    tick(first);
    tick(second);
    // The trigger refuses the second item alone. If the first were deleted and stayed deleted, the
    // snapshots would differ, so this checks that the deletes stand or fall together.
    sql(QStringLiteral("CREATE TRIGGER bonus_dlg_fail_item BEFORE DELETE ON futureitems FOR EACH ROW IF OLD.ID = %1 "
                       "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the test'; END IF")
            .arg(second));
    prompts.answerNext(ht::IDYES);
    dialog->deleteButton->click();
    EXPECT_EQ(before, scheduled());
    EXPECT_EQ(shown, listed());

    // With the trigger gone the same steps succeed, which shows that the trigger was what stopped
    // them.
    sql(QStringLiteral("DROP TRIGGER bonus_dlg_fail_item"));
    tick(first);
    tick(second);
    prompts.answerNext(ht::IDYES);
    dialog->deleteButton->click();
    EXPECT_EQ("0", value(QStringLiteral("SELECT COUNT(*) FROM futureitems")));
    EXPECT_TRUE(listed().empty());
}

TEST_F(BonusDlgTest, TheExportRunsTheDialogOnThePropertyUnitAndTenancy)
{
    const int item = schedule(10, QStringLiteral("Rent charge 100.00"), tenant);
    QString title;
    std::vector<QStringList> shown;
    // Queued before the call because BonusDlg() blocks in its own event loop; the timer fires
    // there. Capturing locals by reference works since the call returns within their lifetime.
    QTimer::singleShot(0, [&] {
        auto* running = qobject_cast<CBonusDlg*>(QApplication::activeModalWidget());
        // Without the expected dialog the title and rows stay empty, and the checks after the call
        // fail.
        if (!running)
            return;
        title = running->windowTitle();
        CFutureList& list = *running->list;
        for (int row = list.GetFixedRowCount(); row < list.GetRowCount(); ++row)
            shown.push_back({list.GetItemText(row, 0), list.GetItemText(row, 2)});
        // Ends the modal loop so the call can return; the title and rows are collected before it.
        running->closeButton->click();
    });
    BonusDlg(&session, nullptr, property, unit, tenant);
    EXPECT_EQ("Tenant Bonuses", title);
    EXPECT_EQ((std::vector<QStringList>{{QString::number(item), "Rent charge 100.00"}}), shown);
}

TEST_F(BonusDlgTest, Screenshot)
{
    const int first = schedule(10, QStringLiteral("Rent charge 100.00"), tenant);
    schedule(40, QStringLiteral("Parking charge 55.00"), tenant);
    schedule(1, QStringLiteral("Move-in bonus -50.00"), tenant);
    open();
    // One ticked row among three, so the picture shows both states of the check cell.
    tick(first);
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("tenant_bonuses"));
    EXPECT_EQ(3u, listed().size());
}

}  // namespace
