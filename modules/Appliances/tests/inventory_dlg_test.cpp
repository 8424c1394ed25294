// The inventory view as a user works it: the list of a company, new items
// refused under a name in use, the account of shared items, stock changes
// booked with the item in one transaction, and deletes refused while the
// ledger uses the item.

#include "controls/parsed_edit.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "modules/Appliances/inventory_add.h"
#include "modules/Appliances/inventory_dlg.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/sql_session_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Item 12 is seeded as these fifty letters and a 'Y', so names built from this constant can agree
// with it up to a chosen character.
const QString kFifty = QString(50, QLatin1Char('A'));

// Every test gets its own view, already shown and holding the session, over freshly written rows.
// The helpers work the view through its widgets and its list pane calls, and the tests then read
// the tables to see what was really stored.
class InventoryDlgTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        grantEverything(session);
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // Company 3 is the one the view is expected to open on; company 2 supplies the rows that
        // must stay out of its list.
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
        // Filter belongs to company 3, Paint and the fifty-letter name to company 2, and Bulb,
        // with company 0, to all of them. The entry for ten filters hangs on invoice 900 through
        // recordid with recordtype 3. The item row itself says quantity 1, so a test can tell
        // which of the two figures the view shows.
        for (const char* statement : {
                 "DELETE FROM inventories",
                 "DELETE FROM expenseentry",
                 "DELETE FROM invoices",
                 "DELETE FROM companies",
                 "DELETE FROM chartofaccounts",
                 "INSERT INTO companies (ID, Name, apid) VALUES (2, 'North', 50), (3, 'South', 60)",
                 "INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID, Description) VALUES "
                 "(50, '2000', 'Payables North', 2, ''), (60, '2000', 'Payables South', 3, ''), "
                 "(61, '5100', 'Supplies South', 3, '')",
                 "INSERT INTO inventories (id, name, company_id, chartid, quantity, unit_price) VALUES "
                 "(9, 'Filter', 3, 61, 1, 2.5), (10, 'Bulb', 0, 0, 1, 1), (11, 'Paint', 2, 50, 1, 9), "
                 "(12, CONCAT(REPEAT('A', 50), 'Y'), 2, 0, 1, 1)",
                 // The filter was bought on an invoice: ten of them.
                 "INSERT INTO invoices (ID, vendorid, address, date, companyid, name, paid, period) VALUES "
                 "(900, 0, '', '2024-01-05', 3, 'Filters', 1, '2024-01-01')",
                 "INSERT INTO expenseentry (itemid, quantity, recordtype, recordid, recordid2, chartid, amount, date, "
                 "companyid, period, description) VALUES (9, 10, 3, 900, 0, 60, 0, '2024-01-05', 3, '2024-01-01', "
                 "'Filters')",
             })
            sql(QString::fromLatin1(statement));
        view.resize(480, 420);
        view.show();
        // The session is handed over last, when the options and rows the tests rely on are in
        // place.
        view.OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    }

    // The list pane as the frame fills it: its rows' texts and ids.
    std::vector<std::pair<QString, int>> pane()
    {
        // A new tree for each call, so rows from an earlier fill cannot slip into the comparison.
        QTreeWidget list;
        view.FillList(&list);
        std::vector<std::pair<QString, int>> rows;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            rows.emplace_back(list.topLevelItem(i)->text(0), list.topLevelItem(i)->data(0, Qt::UserRole).toInt());
        return rows;
    }

    void pick(int id)
    {
        // The pane is filled before the choice is reported, the order a user would cause; id -1 is
        // the "<Add New...>" row.
        pane();
        view.OnListPane(1, id);
    }

    // A new item of that name, for all companies or the view's.
    void newItem(const QString& name, bool allCompanies)
    {
        pick(-1);
        view.nameEdit->setText(name);
        // Clicked rather than set, so that the view's own click handling runs, and only when the
        // state differs, since a click toggles the box.
        if (view.allCompaniesCheck->isChecked() != allCompanies)
            view.allCompaniesCheck->click();
    }

    // "Add/Remove" answered with `number` items of company `company` (-1 none chosen).
    void addRemove(int number, bool remove, int company)
    {
        // The click at the end is not expected to return until the dialog is closed, so the
        // answers are given from a timer that fires inside the dialog's event loop. The timer is
        // local, which keeps the variables captured by reference alive as long as it can fire.
        QTimer script;
        script.setInterval(5);
        QObject::connect(&script, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<CInventoryAdd*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped first, so that a later timeout cannot fill in the same dialog again.
            script.stop();
            // Kept in the fixture because the test can look at it only after the dialog has gone.
            title = dialog->windowTitle();
            dialog->numberEdit->setText(QString::number(number));
            (remove ? dialog->removeRadio : dialog->addRadio)->setChecked(true);
            dialog->dateEdit->setDate(QDate(2024, 3, 15));
            dialog->companyCombo.SetCurSelData(company, 0);
            // Index -1 leaves the combo box with no choice, whatever it showed when the dialog
            // opened.
            if (company < 0)
                dialog->companyCombo.setCurrentIndex(-1);
            ht::test::saveScreenshot(dialog, QStringLiteral("inventory_add"));
            dialog->accept();
        });
        script.start();
        view.addRemoveButton->click();
    }

    int count(const QString& query) { return value(query).toInt(); }

    // Declared before the view, so it is built earlier and destroyed later than the view whose
    // prompts it answers.
    ht::test::ScriptedPrompts prompts;
    CInventoryDlg view;
    QString title;
};

// Checks the list and what the boxes show, first with nothing picked and then with Filter picked.
TEST_F(InventoryDlgTest, TheListOfCompanyThreeWithTheSharedItems)
{
    EXPECT_EQ(3, view.companyCombo.GetData());
    // Company 3's own item and the shared one appear; Paint and the fifty-letter name belong to
    // company 2 and do not.
    EXPECT_EQ((std::vector<std::pair<QString, int>>{{"<Add New...>", -1}, {"Filter", 9}, {"Bulb", 10}}), pane());
    EXPECT_FALSE(view.saveButton->isEnabled());
    EXPECT_FALSE(view.nameEdit->isEnabled());
    pick(9);
    EXPECT_EQ(QStringLiteral("Filter"), view.nameEdit->text());
    EXPECT_EQ(QStringLiteral("2.50"), view.priceEdit->text());
    EXPECT_EQ(61, view.accountCombo.GetData());
    EXPECT_FALSE(view.allCompaniesCheck->isChecked());
    // Ten comes from the expense entry; the quantity of 1 in the item's own row would have given
    // 1.00.
    EXPECT_EQ(QStringLiteral("10.00"), view.onHandEdit->text());
    EXPECT_EQ(QStringLiteral("0.00"), view.onOrderEdit->text());
    EXPECT_TRUE(view.deleteButton->isEnabled());
    EXPECT_TRUE(view.saveButton->isEnabled());
    ht::test::saveScreenshot(&view, QStringLiteral("inventory_view"));
    // An item needs a name: emptying the box is enough to take Save away.
    view.nameEdit->clear();
    EXPECT_FALSE(view.saveButton->isEnabled());
}

// Names are compared across companies and by their first 50 characters only. Each case tries to
// save a new item for company 3 and looks for exactly that name afterwards.
TEST_F(InventoryDlgTest, ANameInUseIsRefusedWhateverTheCompany)
{
    struct Case {
        QString name;
        bool saved;
    };
    // The second name has 51 characters and differs from item 12 only in the last, X against Y, so
    // it counts as taken. The third is 49 letters A and a B: it differs at the 50th character,
    // still inside the compared part, and is saved.
    const Case cases[] = {
        {QStringLiteral("Paint"), false},       // company 2's
        {kFifty + QStringLiteral("X"), false},  // agrees in the first 50 characters
        {kFifty.chopped(1) + QStringLiteral("B"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Without this, the prompt of one refused case would be counted again in the next.
        prompts.clear();
        newItem(c.name, false);
        view.saveButton->click();
        EXPECT_EQ(c.saved ? 1 : 0,
                  count(QStringLiteral("SELECT COUNT(*) FROM inventories WHERE company_id=3 AND name=")
                        + QLatin1Char('\'') + c.name + QLatin1Char('\'')));
        if (c.saved) {
            EXPECT_TRUE(prompts.shown().empty());
            // After a successful save there is nothing left to save, so the button goes grey.
            EXPECT_FALSE(view.saveButton->isEnabled());
        } else {
            ASSERT_EQ(1u, prompts.shown().size());
            EXPECT_EQ(QStringLiteral("That inventory item already exists."), prompts.shown()[0].text);
            EXPECT_TRUE(prompts.shown()[0].caption.isEmpty());
            // The refused name stays in the box, where the user can correct it.
            EXPECT_EQ(c.name, view.nameEdit->text());
        }
    }
}

TEST_F(InventoryDlgTest, EnterSavesTheItem)
{
    newItem(QStringLiteral("Hinge"), false);
    // Only the key is pressed, Save is not clicked: Return in the name box must write the row by
    // itself.
    QTest::keyClick(view.nameEdit, Qt::Key_Return);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(1, count(QStringLiteral("SELECT COUNT(*) FROM inventories WHERE company_id=3 AND name='Hinge'")));
}

// The message about an existing item is kept for names in use. Any other failed insert must show
// the server's own text, here the one the test's failure raises, and leave no row.
TEST_F(InventoryDlgTest, AnyOtherRefusalIsToldInTheServersWords)
{
    failOn(QStringLiteral("inventories"), QStringLiteral("INSERT"));
    newItem(QStringLiteral("Hinge"), false);
    view.saveButton->click();
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_TRUE(prompts.shown()[0].text.contains(QStringLiteral("refused by the test")));
    EXPECT_NE(QStringLiteral("That inventory item already exists."), prompts.shown()[0].text);
    EXPECT_EQ(0, count(QStringLiteral("SELECT COUNT(*) FROM inventories WHERE name='Hinge'")));
}

TEST_F(InventoryDlgTest, ASharedItemKeepsItsAccountOnlyWithSharedAccounts)
{
    // Each round uses a different name, because the first round's item stays in the table and its
    // name would be refused as in use.
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "GlobalAccounting" : "accounts by company");
        session.options[QStringLiteral("GlobalAccounting")] = shared ? QStringLiteral("1") : QStringLiteral("0");
        const QString name = shared ? QStringLiteral("Caulk") : QStringLiteral("Tape");
        newItem(name, false);
        view.accountCombo.SetCurSelData(61, 0);
        // Account 61 belongs to company 3 and is chosen while the item is still that company's;
        // this click then makes the item shared.
        view.allCompaniesCheck->click();
        ASSERT_TRUE(view.allCompaniesCheck->isChecked());
        EXPECT_EQ(shared, view.accountCombo.isEnabled());
        view.saveButton->click();
        // The pair is company and account. Both items are stored for company 0, but the account
        // survives as 61 only with GlobalAccounting on; otherwise it is written as 0.
        EXPECT_EQ(shared ? QStringLiteral("0,61") : QStringLiteral("0,0"),
                  value(QStringLiteral("SELECT CONCAT(company_id, ',', chartid) FROM inventories WHERE name='") + name
                        + QLatin1Char('\'')));
    }
}

// A stock change waits in the view until Save, which then books it as an expense entry on a paid
// invoice of the company.
TEST_F(InventoryDlgTest, FiveRemovedAreBookedWithTheItem)
{
    pick(9);
    addRemove(5, true, 3);
    EXPECT_EQ(QStringLiteral("Add/Remove Inventory"), title);
    EXPECT_EQ(-5, view.pendingChange());
    // The box already counts the pending change, 10 - 5 = 5, while the table still has no entry
    // for it.
    EXPECT_EQ(QStringLiteral("5.00"), view.onHandEdit->text());
    EXPECT_EQ(0, count(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE quantity=-5")));
    view.saveButton->click();
    EXPECT_TRUE(prompts.shown().empty());
    // The entry carries account 60, the apid of company 3, and not the item's own 61. Its date is
    // the one given in the dialog, 2024-03-15, and its period the first of that month. The
    // condition on negative quantities keeps the seeded entry of ten out of the result.
    EXPECT_EQ((std::vector<QStringList>{
                  {"-5.00", "9", "60", "2024-03-15", "2024-03-01", "Inventory Adjustment: Filter"}}),
              rows(QStringLiteral("SELECT e.quantity, e.itemid, e.chartid, e.date, e.period, e.description FROM "
                                  "expenseentry e JOIN invoices i ON i.ID = e.recordid AND e.recordtype = 3 WHERE "
                                  "i.companyid = 3 AND i.paid = 1 AND e.itemid = 9 AND e.quantity < 0")));
    // Picked again, the item shows the same 5.00, now added up from the stored entries with
    // nothing pending.
    pick(9);
    EXPECT_EQ(QStringLiteral("5.00"), view.onHandEdit->text());
}

// A pending change belongs to the item on show. Adding four gives 10 + 4 = 14; going to Bulb and
// back drops the four, and the box returns to 10.00.
TEST_F(InventoryDlgTest, APendingChangeGoesWhenAnotherItemIsShown)
{
    pick(9);
    addRemove(4, false, 3);
    EXPECT_EQ(4, view.pendingChange());
    EXPECT_EQ(QStringLiteral("14.00"), view.onHandEdit->text());
    view.OnListPane(1, 10);
    EXPECT_EQ(0, view.pendingChange());
    view.OnListPane(1, 9);
    EXPECT_EQ(QStringLiteral("10.00"), view.onHandEdit->text());
    view.saveButton->click();
    // The one entry is the seeded purchase: saving after the change was dropped books nothing.
    EXPECT_EQ(1, count(QStringLiteral("SELECT COUNT(*) FROM expenseentry")));
}

TEST_F(InventoryDlgTest, AStockChangeWithoutACompanyIsRefused)
{
    newItem(QStringLiteral("Grout"), false);
    addRemove(2, false, -1);
    // The dialog accepts the change without a company; the refusal comes only at Save.
    EXPECT_EQ(2, view.pendingChange());
    view.saveButton->click();
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_TRUE(prompts.shown()[0].text.contains(QStringLiteral("company")));
    // The item is held back along with its stock change, although its name alone could have been
    // saved.
    EXPECT_EQ(0, count(QStringLiteral("SELECT COUNT(*) FROM inventories WHERE name='Grout'")));
    EXPECT_EQ(1, count(QStringLiteral("SELECT COUNT(*) FROM expenseentry")));
}

// The item, the invoice and the expense entry are stored together or not at all. Each round lets
// one of the two later tables refuse its insert and then counts all three.
TEST_F(InventoryDlgTest, AFailedAdjustmentLeavesNoItem)
{
    for (const char* table : {"invoices", "expenseentry"}) {
        SCOPED_TRACE(table);
        prompts.clear();
        failOn(QString::fromLatin1(table), QStringLiteral("INSERT"));
        newItem(QStringLiteral("Grout"), false);
        addRemove(2, false, 3);
        view.saveButton->click();
        ASSERT_EQ(1u, prompts.shown().size());
        EXPECT_TRUE(prompts.shown()[0].text.contains(QStringLiteral("refused by the test")));
        EXPECT_EQ(0, count(QStringLiteral("SELECT COUNT(*) FROM inventories WHERE name='Grout'")));
        // One invoice and one entry are the seeded rows, so nothing of the refused save is left in
        // either table.
        EXPECT_EQ(1, count(QStringLiteral("SELECT COUNT(*) FROM invoices")));
        EXPECT_EQ(1, count(QStringLiteral("SELECT COUNT(*) FROM expenseentry")));
        // Lifted at the end of each round, so that just one table refuses at a time and the save
        // after the loop meets no refusal.
        clearFailures();
    }
    // The same save, once the server takes it: the item and its two items in stock.
    view.saveButton->click();
    // The view still held the name and the two pending items after the last refusal, so a plain
    // second click was enough to store both.
    const QString id = value(QStringLiteral("SELECT id FROM inventories WHERE name='Grout'"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(QStringLiteral("2.00"), value(QStringLiteral("SELECT quantity FROM expenseentry WHERE itemid=") + id));
}

// Deleting asks first, with No as the default. After a Yes, an item with ledger entries is still
// refused with a second message, while an unused one goes.
TEST_F(InventoryDlgTest, AnItemTheLedgerUsesIsNotDeleted)
{
    pick(9);
    prompts.answerNext(ht::IDYES);
    view.deleteButton->click();
    // The question and then the refusal: the expense entry for item 9 is what stops the deletion.
    ASSERT_EQ(2u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Are you sure you want to delete the selected inventory item? You cannot undo this "
                             "action!"),
              prompts.shown()[0].text);
    EXPECT_EQ(QStringLiteral("Are you sure?"), prompts.shown()[0].caption);
    EXPECT_EQ(ht::IDNO, prompts.shown()[0].defaultAnswer);
    EXPECT_EQ(QStringLiteral("Cannot delete the selected inventory item. There have been items already assigned to "
                             "it through the general ledger."),
              prompts.shown()[1].text);
    EXPECT_EQ(1, count(QStringLiteral("SELECT COUNT(*) FROM inventories WHERE id=9")));
    // One nobody used goes; No keeps it.
    pick(10);
    prompts.clear();
    // Bulb has no entries, so here the answer alone decides: No keeps the row, and the Yes further
    // down removes it.
    prompts.answerNext(ht::IDNO);
    view.deleteButton->click();
    EXPECT_EQ(1, count(QStringLiteral("SELECT COUNT(*) FROM inventories WHERE id=10")));
    prompts.answerNext(ht::IDYES);
    view.deleteButton->click();
    EXPECT_EQ(0, count(QStringLiteral("SELECT COUNT(*) FROM inventories WHERE id=10")));
    EXPECT_EQ((std::vector<std::pair<QString, int>>{{"<Add New...>", -1}, {"Filter", 9}}), pane());
}

// A company change in the frame reaches the view as a hint and must move both the company box and
// the list.
TEST_F(InventoryDlgTest, TheViewFollowsTheFramesCompany)
{
    EXPORTMENU change;
    // The two ids differ on purpose: the view has to take the company from parent_icon_id, 2, and
    // not from icon_id, 1.
    change.parent_icon_id = 2;
    change.icon_id = 1;
    view.OnUpdate(ht::ViewInterface::CompanyHint, &session, &change);
    EXPECT_EQ(2, view.companyCombo.GetData());
    // Filter, company 3's item, is gone; the shared Bulb stays, beside the two items of company 2.
    EXPECT_EQ((std::vector<std::pair<QString, int>>{
                  {"<Add New...>", -1}, {"Bulb", 10}, {"Paint", 11}, {kFifty + QStringLiteral("Y"), 12}}),
              pane());
}

}  // namespace
