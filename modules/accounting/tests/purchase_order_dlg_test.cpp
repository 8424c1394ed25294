// The Purchase Orders view on the test server, as the frame opens it and a
// user works it: an order typed and saved, opened again, re-saved and
// deleted; the checks that refuse a save; the export and ribbon entry that
// open the view.

#include "controls/date_edit.h"
#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "controls/tests/entry_grid_support.h"
#include "core/accounting/accounting_exports.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "modules/accounting/frame/accounting_ribbon.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/items/open_item_query.h"
#include "modules/accounting/payables/purchase_order_dlg.h"
#include "modules/accounting/tests/open_item_pick.h"
#include "platform/ribbon_bar.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/books_check.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/sql_session_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Drives a real CPurchaseOrderDlg over a freshly seeded test database and judges it by its
// widgets, by the rows it leaves in purchaseorders and extraexpenseentry, and by the prompts and
// frame calls that were recorded. Most tests follow one path: open() builds a view and hands it
// the request and the session, typeOrder() fills the form, a save or menu command runs, and SQL
// reads back the result. The view, the session and the recorders are shared through the fixture,
// so an answer to a prompt has to be queued before the command that asks, and a second open()
// replaces the first view.
HT_MODULE_EXPORT void PurchaseOrderDlg(DBPERM* session, QWidget* parent, int building, int record);

namespace purchase_order_dlg_test {

class PurchaseOrderDlgTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        // The tests count and select rows without a WHERE clause, so rows left in these tables
        // would change their results.
        for (const char* table : {"companies", "accperiods", "chartofaccounts", "buildings", "apts", "vendors",
                                  "vendor_gl", "purchaseorders", "extraexpenseentry", "provinces"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // The company row supplies two defaults: period 33, against which the order's date is
        // checked, and account 210, which becomes the order's A/P account although typeOrder()
        // never picks one.
        sql(QStringLiteral("INSERT INTO companies (ID, Name, current_period, APID, BuildingID) VALUES (3, 'North "
                           "Books', 33, 210, 0)"));
        // The period runs from March 1 to March 31, 2015: the typed March 18 falls inside it, and
        // the April 1 used by later tests is the first day outside.
        sql(QStringLiteral("INSERT INTO accperiods (ID, CompanyID, Start, End, PeriodNo, active) VALUES (33, 3, "
                           "'2015-03-01', '2015-03-31', 3, 1)"));
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                           "VALUES (101, '5100', 'Repairs', 7, 1, 3), (210, '2100', 'Accounts Payable', 2, 1, 3)"));
        sql(QStringLiteral("INSERT INTO provinces (ID, Name, ShortForm, CountryID) VALUES (5, 'Ontario', 'ON', 1)"));
        // The lower-case postal code and the province stored as id 5 are deliberate input: the
        // remit-to box is expected to show "Ontario K1A 0B1".
        sql(QStringLiteral("INSERT INTO vendors (ID, VendorID, Name, Address, City, Province, Postal, AccountID, "
                           "CompanyID, IsActive) VALUES (20, 'PLUMB', 'Ace Plumbing', '4 Pipe Rd', 'Ottawa', 5, "
                           "'k1a 0b1', 101, 3, 1), (21, 'PAINT', 'Best Paint', '', '', 0, '', 101, 3, 1)"));
        sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (71, 'Elm Court', 3, 1)"));
        sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, InDatabase) VALUES (81, 'A1', 71, 1)"));
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        // With warn_on_none blank, an order without a property saves without a question; the
        // refusal test turns the option on for a single case.
        for (const char* key : {"warn_on_none", "reset_building", "hide_buildings", "end_of_month"})
            session.options[QLatin1String(key)] = QString();
        // Tests about a missing right clear it afterwards, so this has to run first.
        grantEverything(session);
    }

    void TearDown() override
    {
        // The view was given a pointer to the session, so it goes before the base class tears its
        // side down.
        view.reset();
        SqlSessionTest::TearDown();
    }

    // As the frame opens it: the request, then the session.
    CPurchaseOrderDlg& open(int order = 0)
    {
        // Assigning destroys the view of an earlier open(), so a reference returned by that call
        // must not be used any more.
        view = std::make_unique<CPurchaseOrderDlg>();
        EXPORTMENU opened;
        opened.parent_icon_id = 3;
        // The request carries the order's id in building_id; 0 opens an empty form.
        opened.building_id = order;
        opened.view_lock = true;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &opened);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        view->resize(900, 640);
        view->show();
        return *view;
    }

    // An order as a user types it: the vendor, the date, a property, two lines.
    void typeOrder(CPurchaseOrderDlg& v)
    {
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with a
        // half-filled form.
        ASSERT_GE(v.vendorBox->SetCurSelData(20, 0), 0);
        // The notification is emitted here explicitly, so the view reacts to the vendor as it
        // would to a user's pick.
        emit v.vendorBox->notification(CDBList::CBN_SELCHANGE);
        v.dateEdit->setDate(QDate(2015, 3, 18));
        // This date lies beyond the accounting period and the order still saves: the period check
        // concerns dateEdit, not the good-through date.
        v.goodThruEdit->setDate(QDate(2015, 4, 30));
        v.shipViaBox->setEditText(QStringLiteral("Courier"));
        v.shipToEdit->setPlainText(QStringLiteral("Site office"));
        CAccountingGrid& g = *v.grid;
        // An entry takes two grid rows, so the first line is typed at row 1 and the second at row
        // 3.
        entrytest::choose(g, 1, g.col(CAccountingGrid::kAccount), QStringLiteral("5100"));
        entrytest::typeInto(g, 1, g.col(CAccountingGrid::kDescription), QStringLiteral("Taps"));
        entrytest::typeInto(g, 1, g.col(CAccountingGrid::kAmount), QStringLiteral("100.00"));
        entrytest::choose(g, 3, g.col(CAccountingGrid::kAccount), QStringLiteral("5100"));
        entrytest::typeInto(g, 3, g.col(CAccountingGrid::kDescription), QStringLiteral("Pipes"));
        // 100.00 + 50.25 gives the 150.25 that the tests expect as the order's total.
        entrytest::typeInto(g, 3, g.col(CAccountingGrid::kAmount), QStringLiteral("50.25"));
    }

    // Nothing passes this frame to the view, yet the view's requests and calls are recorded here.
    // Declared before the view, it also outlives it.
    ht::test::RecordingHostFrame frame;
    std::unique_ptr<CPurchaseOrderDlg> view;
};

TEST_F(PurchaseOrderDlgTest, AnOrderIsTypedSavedOpenedAgainAndDeleted)
{
    CPurchaseOrderDlg& v = open();
    EXPECT_EQ(QStringLiteral("Company Name: North Books"), v.companyLabel->text());
    // Saving stays disabled on an empty form and is enabled once the order has been typed.
    EXPECT_FALSE(v.saveNewButton->isEnabled());
    EXPECT_TRUE(v.nextNumberCheck->isChecked());
    // While the next-number tick is on, the view assigns the number itself and the box takes no
    // typing; the saved order gets number 1.
    EXPECT_FALSE(v.numberEdit->isEnabled());
    typeOrder(v);
    EXPECT_EQ(QStringLiteral("Ace Plumbing"), v.nameLabel->text());
    EXPECT_EQ(QStringLiteral("4 Pipe Rd\nOttawa, Ontario K1A 0B1"), v.remitToEdit->toPlainText());
    EXPECT_EQ(QStringLiteral("PLUMB"), v.vendorNumberEdit->text());
    EXPECT_EQ(QStringLiteral("150.25"), v.totalLabel->text());
    EXPECT_TRUE(v.saveNewButton->isEnabled());
    ht::test::saveScreenshot(&v, QStringLiteral("purchase_order"));

    v.saveNewButton->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    // No property was chosen, so building and unit are stored as 0; 210 comes from the company's
    // default and the name from the vendor.
    EXPECT_EQ((std::vector<QStringList>{{"20", "1", "2015-03-18", "0", "0", "210", "Courier", "Ace Plumbing",
                                         "Site office", "2015-04-30", "3"}}),
              rows(QStringLiteral("SELECT VendorID, ItemNumber, `date`, BuildingID, UnitID, APChartID, ShipVia, Name, "
                                  "ShipTo, GoodThru, companyid FROM purchaseorders")));
    // The order's lines balance: the two expense lines, marked 0 in RecordID2, sum to 150.25, and
    // the A/P line, marked -1, holds -150.25.
    EXPECT_EQ((std::vector<QStringList>{{"-1", "210", "-150.25"}, {"0", "101", "150.25"}}),
              rows(QStringLiteral("SELECT RecordID2, ChartID, FORMAT(SUM(Amount), 2) FROM extraexpenseentry GROUP BY "
                                  "RecordID2, ChartID ORDER BY RecordID2")));
    // Saved and new: the form is empty again.
    EXPECT_EQ(0, v.currentOrder());
    EXPECT_EQ(-1, v.vendorBox->currentIndex());
    EXPECT_EQ(QStringLiteral("0.00"), v.totalLabel->text());

    const int id = value(QStringLiteral("SELECT ID FROM purchaseorders")).toInt();
    // The line ids are kept to compare after the second save.
    const QString lineIds = value(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM extraexpenseentry WHERE "
                                                 "RecordID2 = 0"));
    v.LoadPurchaseOrder(id);
    // Stored without a property: none is chosen.
    EXPECT_EQ(-1, v.propertyBox->currentIndex());
    EXPECT_EQ(QStringLiteral("1"), v.numberEdit->text());
    // A stored order keeps its own number, so loading it turns the next-number tick off.
    EXPECT_FALSE(v.nextNumberCheck->isChecked());
    EXPECT_EQ(QStringLiteral("150.25"), v.totalLabel->text());
    EXPECT_EQ(QStringLiteral("Courier"), v.shipViaBox->currentText());
    v.closeCheck->setChecked(true);
    v.saveNewButton->click();
    // The property box has index -1 here, but building and unit must still be written as 0.
    EXPECT_EQ(QStringLiteral("1|0|0"), value(QStringLiteral("SELECT CONCAT(IsClosed, '|', BuildingID, '|', UnitID) "
                                                          "FROM purchaseorders")));
    // The same ids show that saving again updates the lines in place. Invoice lines refer to an
    // order line by its id, so deleting and inserting the lines anew would cut that link.
    EXPECT_EQ(lineIds,
              value(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM extraexpenseentry WHERE "
                                   "RecordID2 = 0")));

    v.LoadPurchaseOrder(id);
    // Print asks to save first, Yes its default; a deletion defaults to No.
    prompts.clear();
    // Both questions are answered No, which is why the order is still counted once after the two
    // commands.
    prompts.answerNext(ht::IDNO);
    v.OnCommand(CPurchaseOrderDlg::kPrintItem);
    prompts.answerNext(ht::IDNO);
    v.OnCommand(CPurchaseOrderDlg::kDeleteItem);
    ASSERT_EQ(2u, prompts.shown().size());
    EXPECT_EQ(0, prompts.shown()[0].defaultAnswer);
    EXPECT_EQ(ht::IDNO, prompts.shown()[1].defaultAnswer);
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM purchaseorders")));
    prompts.answerNext(ht::IDYES);
    v.OnCommand(CPurchaseOrderDlg::kDeleteItem);
    // Deleting the order takes its expense lines and its A/P line along; neither table keeps a
    // row.
    EXPECT_EQ(QStringLiteral("0|0"),
              value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM purchaseorders), '|', "
                                   "(SELECT COUNT(*) FROM extraexpenseentry))")));
    EXPECT_EQ(0, v.currentOrder());
    EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db()));
}

// Open shows "Open an existing item" on the view's company's orders and loads
// the one picked. The view opens it under its own right: a bookkeeper without
// the right to open items from other modules (68) opens orders too.
TEST_F(PurchaseOrderDlgTest, OpenLoadsThePickedOrder)
{
    typeOrder(open());
    ASSERT_TRUE(view->SavePurchaseOrder());
    const int id = value(QStringLiteral("SELECT ID FROM purchaseorders")).toInt();
    // The right is cleared before the second view is opened, so that view never has a session that
    // grants it.
    session.rights[68] = 0;
    CPurchaseOrderDlg& v = open();
    prompts.clear();
    // The pick has to be arranged before the command runs, because the checks right after
    // OnCommand already expect the order to be loaded.
    const auto seen = accounting::test::pickWhenOpen(id);
    v.OnCommand(CPurchaseOrderDlg::kOpenItem);
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(int(accounting::kPurchaseOrderItems), seen->kind);
    EXPECT_EQ(3, seen->company);
    EXPECT_EQ(id, v.currentOrder());
    EXPECT_EQ(QStringLiteral("1"), v.numberEdit->text());
    EXPECT_EQ(QStringLiteral("150.25"), v.totalLabel->text());
}

// Opened for an order (another module's road: the export names it), the
// view shows that order; saved again after another user deleted it, it is
// refused and told, and no line is written under the vanished id.
TEST_F(PurchaseOrderDlgTest, OpenedForAnOrderItShowsItAndARemovedOneIsNotSavedAgain)
{
    typeOrder(open());
    ASSERT_TRUE(view->SavePurchaseOrder());
    const int id = value(QStringLiteral("SELECT ID FROM purchaseorders")).toInt();
    ASSERT_GT(id, 0);
    CPurchaseOrderDlg& v = open(id);
    EXPECT_EQ(id, v.currentOrder());
    EXPECT_EQ(QStringLiteral("Ace Plumbing"), v.nameLabel->text());
    EXPECT_EQ(QStringLiteral("1"), v.numberEdit->text());
    EXPECT_EQ(QStringLiteral("150.25"), v.totalLabel->text());

    // The LEFT JOIN, with the record type tested in its ON clause, removes an order even if it has
    // no lines. The open view still holds the deleted id.
    sql(QStringLiteral("DELETE purchaseorders, extraexpenseentry FROM purchaseorders LEFT JOIN extraexpenseentry ON "
                       "extraexpenseentry.RecordID = purchaseorders.id AND extraexpenseentry.recordtype = 3"));
    prompts.clear();
    EXPECT_FALSE(v.SavePurchaseOrder());
    EXPECT_EQ(QStringList{"This purchase order was deleted by another user meanwhile; nothing was saved."},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("0|0"), value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM purchaseorders), "
                                                         "'|', (SELECT COUNT(*) FROM extraexpenseentry))")));
    // The form keeps what was typed.
    EXPECT_EQ(QStringLiteral("150.25"), v.totalLabel->text());
}

// Each case starts from an order that would save, spoils one thing, and expects a single message,
// a refused save and no new rows.
TEST_F(PurchaseOrderDlgTest, ChecksRefuseASaveWithTheirMessage)
{
    const QString duplicate = QStringLiteral("An purchase order from the chosen vendor already exists with the "
                                             "specified number. Please try again.");
    // This order has a header and no lines, so "1|0" in the loop below means that nothing was
    // added.
    sql(QStringLiteral("INSERT INTO purchaseorders (VendorID, ItemNumber, Name, companyid) VALUES (20, '7', '', 3)"));
    const struct {
        const char* name;
        std::function<void(CPurchaseOrderDlg&)> change;
        QString message;
    } cases[] = {
        {"no A/P account", [](CPurchaseOrderDlg& v) { v.apBox->setCurrentIndex(-1); },
         QStringLiteral("You must select an A/P Account.")},
        {"outside the period", [](CPurchaseOrderDlg& v) { v.dateEdit->setDate(QDate(2015, 4, 1)); },
         QStringLiteral("This transaction is outside of the current accounting period.\nThe current accounting "
                        "period is from March 01, 2015 to March 31, 2015.")},
        {"the vendor's number again",
         [](CPurchaseOrderDlg& v) {
             v.nextNumberCheck->setChecked(false);
             v.numberEdit->setText(QStringLiteral("7"));
         },
         duplicate},
        {"no property, warned",
         [this](CPurchaseOrderDlg&) {
             // The option is set after the view has been opened, so the test also relies on the
             // view reading it when it saves.
             session.options[QStringLiteral("warn_on_none")] = QStringLiteral("1");
             prompts.answerNext(ht::IDNO);
         },
         QStringLiteral("You have not selected a property. Are you sure you want to continue?")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPurchaseOrderDlg& v = open();
        typeOrder(v);
        prompts.clear();
        // This runs after prompts.clear(), so the clearing cannot touch the answer that the last
        // case queues.
        c.change(v);
        EXPECT_FALSE(v.SavePurchaseOrder());
        EXPECT_EQ(QStringList{c.message}, prompts.texts());
        EXPECT_EQ(QStringLiteral("1|0"),
                  value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM purchaseorders), "
                                       "'|', (SELECT COUNT(*) FROM extraexpenseentry))")));
        // The form keeps the order.
        EXPECT_EQ(QStringLiteral("150.25"), v.totalLabel->text());
        // Without this reset, a case added after the property warning would be asked about the
        // property as well.
        session.options[QStringLiteral("warn_on_none")] = QString();
    }
}

// A current period no longer marked active holds an order's date to nothing.
TEST_F(PurchaseOrderDlgTest, AnInactiveCurrentPeriodChecksNoDate)
{
    // The company still points to period 33; only its active flag changes. April 1, refused in the
    // test above, is now accepted.
    sql(QStringLiteral("UPDATE accperiods SET active = 0"));
    CPurchaseOrderDlg& v = open();
    typeOrder(v);
    v.dateEdit->setDate(QDate(2015, 4, 1));
    prompts.clear();
    EXPECT_TRUE(v.SavePurchaseOrder());
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringLiteral("2015-04-01"), value(QStringLiteral("SELECT `date` FROM purchaseorders")));
}

// Given the session, the view asks the frame for the list pane, fills no list
// and shows the "Accounting" context in its place: the one where Open is.
TEST_F(PurchaseOrderDlgTest, TheViewShowsTheAccountingContextOnceItHasTheSession)
{
    CPurchaseOrderDlg& v = open();
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
    // Calls made while opening are dropped, so the comparison below sees what FillList alone asks
    // of the frame.
    frame.calls.clear();
    QTreeWidget list;
    EXPECT_EQ(0, v.FillList(&list));
    EXPECT_EQ(QStringList{QStringLiteral("showContextCategory 35002")}, frame.calls);
    EXPECT_EQ(0, list.topLevelItemCount());
}

// A double-click on the vendor or the A/P account opens that record's editor.
TEST_F(PurchaseOrderDlgTest, DoubleClickingTheVendorOrTheAccountOpensItsEditor)
{
    ht::test::RecordingStandIn accounting(QStringLiteral("accounting"), QStringLiteral("ht_test_accounting"));
    ASSERT_TRUE(accounting);
    CPurchaseOrderDlg& v = open();
    ASSERT_GE(v.vendorBox->SetCurSelData(20, 0), 0);
    accounting.calls().clear();
    QTest::mouseDClick(v.vendorBox->lineEdit(), Qt::LeftButton);
    // Account 210 was never picked in this test; it is the company's default A/P account.
    QTest::mouseDClick(v.apBox->lineEdit(), Qt::LeftButton);
    QStringList opened;
    for (const RecordedCall& call : accounting.calls())
        opened << call.function + QLatin1Char(' ') + QString::number(call.mode);
    EXPECT_EQ((QStringList{QStringLiteral("Vendors 20"), QStringLiteral("ChartOfAccounts 210")}), opened);
}

// The export and the ribbon entry ask the frame for the view; the view opens on the given order.
TEST_F(PurchaseOrderDlgTest, TheExportAndTheRibbonOpenTheView)
{
    // No order 42 is stored: the export merely passes the id on in a request and loads nothing
    // itself.
    PurchaseOrderDlg(&session, nullptr, 0, 42);
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("Accounting"), frame.requests[0].module);
    EXPECT_EQ(QStringLiteral("PurchaseOrderDlg"), frame.requests[0].view_name);
    EXPECT_EQ(42, frame.requests[0].building_id);
    EXPECT_EQ(&CPurchaseOrderDlg::kViewClass, accounting::menuView(QStringLiteral("PurchaseOrderDlg")));

    // Without the right the export makes no request, so the count stays at the one from the first
    // call.
    session.rights[size_t(ht::Right::PurchaseOrders)] = 0;
    PurchaseOrderDlg(&session, nullptr, 0, 42);
    EXPECT_EQ(1u, frame.requests.size());

    DBPERM rights;
    // With every right at 0 except one, any menu entry that ignored its right would show up in the
    // labels.
    rights.rights.assign(600, 0);
    rights.rights[size_t(ht::Right::PurchaseOrders)] = 1;
    ht::RibbonBar ribbon;
    CommandMap commands;
    accounting::addMenuItems(&rights, &ribbon, &commands, 300, nullptr);
    QStringList labels;
    for (const auto& [id, entry] : commands)
        labels << entry.label;
    EXPECT_EQ(QStringList{QStringLiteral("Purchase Orders")}, labels);
}

// An order opened or just saved has nothing to save: closing asks nothing
// until the user changes it.
TEST_F(PurchaseOrderDlgTest, ClosingAsksToSaveOnlyWhatTheUserChanged)
{
    CPurchaseOrderDlg& v = open();
    typeOrder(v);
    v.saveNewButton->click();
    const int id = value(QStringLiteral("SELECT ID FROM purchaseorders")).toInt();
    ASSERT_GT(id, 0);
    prompts.clear();

    v.LoadPurchaseOrder(id);
    // Loading fills the widgets from code, which must not count as a user's change. queryClose()
    // returns 0 when the view may close.
    EXPECT_EQ(0, v.queryClose());
    EXPECT_EQ(QStringList(), prompts.texts());

    // Saved for printing, the order stays shown as stored.
    v.LoadPurchaseOrder(id);
    prompts.answerNext(ht::IDYES);
    {
        const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
        v.OnCommand(CPurchaseOrderDlg::kPrintItem);
        EXPECT_EQ(1u, reports.calls().size());
    }
    // Unlike the save-and-new button, saving for a print leaves the order in the form.
    ASSERT_EQ(id, v.currentOrder());
    EXPECT_EQ(0, v.queryClose());
    EXPECT_EQ(QStringList{"You must first save this item before printing. Would you like to save?"}, prompts.texts());

    prompts.clear();
    v.LoadPurchaseOrder(id);
    // click() also emits the clicked signal, as a user's click does; setChecked() would not.
    v.closeCheck->click();
    prompts.answerNext(ht::IDCANCEL);
    // Cancel returns 1: the view stays open with the order still loaded.
    EXPECT_EQ(1, v.queryClose());
    EXPECT_EQ(QStringList{"Would you like to save the current purchase order?"}, prompts.texts());
    EXPECT_EQ(id, v.currentOrder());
}

}  // namespace purchase_order_dlg_test

