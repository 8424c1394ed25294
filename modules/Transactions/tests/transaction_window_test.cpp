// The transaction window as the office works it: opened from its ribbon entry
// on the frame's property, a tenant picked in the list pane with its figures,
// occupants and ledger, a transaction entered through the editor and read
// back, the tenant note kept when the user moves on, and the export that asks
// the frame for the window.

#include "modules/Transactions/tests/transactions_test_support.h"

#include "controls/ledger/tenant_history.h"
#include "controls/people/tenant_people.h"
#include "controls/transaction_button.h"
#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/Transactions/posting/transaction_editor.h"
#include "modules/Transactions/views/transaction_window.h"
#include "modules/Transactions/transactions_ribbon.h"
#include "platform/ribbon_bar.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/loaded_module.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Drives a real CTransactionMain against a seeded database, in the way a frame would. The fixture
// adds a second unit and tenant. A window is then created from a command entry, given OpenedHint
// and after it SessionHint, and worked through OnListPane, its buttons and a modal editor. Results
// are read in three places: the window's own fields, the rows left in the database, and the calls
// and requests that the recording frame collects. The fixture owns the window and destroys it
// before the base fixture is torn down.
extern "C" void TransactionWindow(DBPERM* session, QWidget* frame, int buildingId, int recordId);

namespace transactions::test {
namespace {

// The fixture's tenant in unit 101 and a second one, Bo Lee, in unit 102.
class TransactionWindowTest : public TransactionsTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the updates below change rows it must already have
        // inserted, such as unit 7 and tenant 5. An UPDATE that matches no row would change
        // nothing and raise no error.
        TransactionsTest::SetUp();
        sql("UPDATE apts SET TenantID = 5 WHERE ID = 7");
        // The charges differ from each other so that a mixed-up field shows in figures(). Balance
        // 120 agrees with the single ledger row inserted below.
        sql("UPDATE tenantinfo SET RentCharge = 900, ParkingCharge = 40, ExtraCharge = 10, RentIncreaseMonth = 4, "
            "StartDate = '2025-05-01', lmrcredit = 900, Balance = 120 WHERE ID = 5");
        sql("INSERT INTO apts (ID, Name, BuildingID, province, unit_name, address, city, postal) VALUES (8, '102', 3, "
            "1, '102', '1 Birch St', 'Ottawa', 'K1A 0A1')");
        // Only the rent is set here, so the total shown for this tenant is the rent alone, 700.00.
        sql("INSERT INTO tenantinfo (ID, AptID, Balance, RentCharge) VALUES (6, 8, 0, 700)");
        sql("UPDATE apts SET TenantID = 6 WHERE ID = 8");
        // The Type value 'Primary' is what makes occupant 42 the one reported by
        // primaryOccupantId(); a later test changes it and expects 0.
        sql("INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (42, 6, 'Lee', 'Bo', "
            "'Primary', 1)");
        // Two spots, so that the joining of names is covered. Tenant 6 gets none, which has to
        // leave the spots label empty.
        sql("INSERT INTO parking (Name, BuildingID, TenantID, Price) VALUES ('P1', 3, 5, 20), ('P2', 3, 5, 20)");
        // The fixed ID 500 lets tests pick out newly posted rows with ID != 500.
        sql("INSERT INTO tenanthistory (ID, TenantID, Code, Amount, `Date`, Notes, Type, OccupantID) VALUES (500, 5, 4, "
            "120, '2026-03-01', 'March rent', 'Cash', 41)");
        // This right decides both whether the ribbon entry exists and whether the export sends a
        // request. The list permissions are all granted, so the right is the only permission the
        // tests vary.
        session.rights[int(ht::Right::PromptPayment)] = 1;
        for (LISTACCESS& list : session.listPerms)
            list.all = 1;
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order of declaration, so without this reset the frame
        // would go before the window. The reset also comes ahead of the base teardown, while what
        // the base set up is still there.
        view.reset();
        TransactionsTest::TearDown();
    }

    // The window as the frame opens it from the ribbon while it shows the fixture's property.
    CTransactionMain* openFromRibbon()
    {
        ht::RibbonBar ribbon;
        CommandMap commands;
        transactions::addMenuItems(&session, &ribbon, &commands, 300, nullptr);
        const EXPORTMENU* entry = nullptr;
        for (const auto& [id, e] : commands)
            if (e.label == QLatin1String("Transactions"))
                entry = &e;
        EXPECT_NE(nullptr, entry);
        // EXPECT_NE records a failure but carries on, and gtest's ASSERT macros cannot be used in
        // a function that returns a value. The explicit check keeps the code below from
        // dereferencing null; callers then stop on the null result.
        if (!entry || !entry->view_class)
            return nullptr;
        // The entry must take the command id handed to addMenuItems, here 300. Call type 6 and
        // order 40 must also match the request made by the TransactionWindow export, which the
        // export test checks.
        EXPECT_EQ(300, entry->command_id);
        EXPECT_EQ(6, entry->call_type);
        EXPECT_EQ(QStringLiteral("TransactionWindow"), entry->view_name);
        EXPECT_EQ(QString(), entry->function);
        EXPECT_EQ(QStringLiteral("Receivables"), entry->category);
        EXPECT_EQ(QStringLiteral("Receipts"), entry->panel);
        EXPECT_EQ(40, entry->order);
        EXPECT_EQ(23029, entry->icon_id);
        EXPECT_FALSE(entry->large_button);
        // The entry is reached through a const pointer into the local map, so the property is set
        // on a copy.
        EXPORTMENU opened = *entry;
        opened.context_building_id = kProperty;
        // Resetting also destroys a window left from an earlier call, so a pointer returned before
        // becomes invalid when this is called again in the same test.
        view.reset(dynamic_cast<CTransactionMain*>(entry->view_class->create(nullptr)));
        if (!view)
            return nullptr;
        // OpenedHint carries the request with the property, and SessionHint follows it; the export
        // test keeps the same order.
        view->OnUpdate(ht::ViewInterface::OpenedHint, &session, &opened);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        view->resize(900, 640);
        view->show();
        return view.get();
    }

    // Lets the window fill a throwaway tree and flattens each row to its three column texts plus
    // the id stored under Qt::UserRole, for example "101|Park, Ann|120.00|7". That last number is
    // the unit id that OnListPane takes as its second argument.
    QStringList paneRows()
    {
        QTreeWidget pane;
        view->FillList(&pane);
        QStringList texts;
        for (int row = 0; row < pane.topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = pane.topLevelItem(row);
            texts << QStringLiteral("%1|%2|%3|%4")
                         .arg(item->text(0), item->text(1), item->text(2))
                         .arg(item->data(0, Qt::UserRole).toInt());
        }
        return texts;
    }

    // Returns the nine label texts in a fixed order, from the balance to the parking spots.
    // Expected lists have to follow the same order.
    QStringList figures() const
    {
        QStringList texts;
        for (QLabel* field : {view->balanceField, view->extraField, view->parkingField, view->rentField,
                              view->increaseField, view->startField, view->creditField, view->totalField,
                              view->spotsField})
            texts << field->text();
        return texts;
    }

    // Picks code `code` on the New Transaction button; `act` works the editor's sheet, which is cancelled if left open.
    bool newTransaction(int code, const std::function<void(CNewTransaction*, QDialog*)>& act)
    {
        // The editor is modal, so OnNewTransaction does not return while it is open. The callback
        // is therefore queued beforehand and runs inside the dialog's own event loop. The result
        // tells whether the editor page was found.
        bool reached = false;
        // Context object for the timer. If no dialog opens, no event loop runs during the call and
        // the callback is still pending on return; destroying guard cancels it, so it cannot run
        // later with references to dead locals.
        QObject guard;
        QTimer::singleShot(0, &guard, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* page = dynamic_cast<CNewTransaction*>(dialog->findChild<QWidget*>(QStringLiteral("transactionEditor")));
            reached = page != nullptr;
            if (page)
                act(page, dialog);
            // If act has accepted the dialog it is already hidden. Otherwise it must be rejected
            // here, or the modal loop would never end and the test would hang.
            if (dialog->isVisible())
                dialog->reject();
        });
        view->OnNewTransaction(code);
        return reached;
    }

    // Owned by the fixture, except where a test releases it to a QMdiSubWindow; the reset in
    // TearDown then has nothing to do.
    std::unique_ptr<CTransactionMain> view;
    // Keeps calls as text, such as "fillListPane 0", and window requests as EXPORTMENU entries.
    // Tests clear calls before a step when they need to see only what that step caused.
    ht::test::RecordingHostFrame frame;
};

TEST_F(TransactionWindowTest, TheRibbonEntryOpensOnTheFramesPropertyAndAPickedUnitShowsItsTenant)
{
    {
        // Without right 11 there is no entry.
        session.rights[int(ht::Right::PromptPayment)] = 0;
        ht::RibbonBar ribbon;
        CommandMap commands;
        transactions::addMenuItems(&session, &ribbon, &commands, 300, nullptr);
        for (const auto& [id, e] : commands)
            EXPECT_NE(QStringLiteral("Transactions"), e.label);
        // openFromRibbon needs the entry, so the right is given back before the window is opened.
        session.rights[int(ht::Right::PromptPayment)] = 1;
    }
    CTransactionMain* window = openFromRibbon();
    ASSERT_NE(nullptr, window);
    // Nothing picked yet: the property of the frame, no unit, no New Transaction.
    EXPECT_EQ(kProperty, window->propertyBox->GetData());
    EXPECT_EQ(-1, window->unitBox->currentIndex());
    EXPECT_FALSE(window->newButton->isEnabled());
    EXPECT_FALSE(window->noteEdit->isEnabled());
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
    EXPECT_EQ((QStringList{"101|Park, Ann|120.00|7", "102|Lee, Bo|0.00|8"}), paneRows());

    window->OnListPane(1, kUnit);
    EXPECT_EQ(kTenant, window->tenantId());
    EXPECT_EQ(kPrimary, window->primaryOccupantId());
    EXPECT_TRUE(window->newButton->isEnabled());
    // The month is counted from zero, so the stored 4 reads May. The total is 900 rent + 40
    // parking + 10 extra = 950.00; neither the balance nor the credit is part of it.
    EXPECT_EQ((QStringList{"120.00", "10.00", "40.00", "900.00", "May", "2025-05-01", "900.00", "950.00",
                           "Parking spots: P1,P2"}),
              figures());
    // An ASSERT, because the next check indexes the first row.
    ASSERT_EQ(1u, window->ledger->Rows().size());
    EXPECT_EQ(500, window->ledger->Rows()[0].ID);
    EXPECT_EQ(1, window->occupants->topLevelItemCount());
    ht::test::saveScreenshot(window, "transaction_window_ledger");

    // The other tenant: no parking spots, an empty ledger.
    window->OnListPane(1, 8);
    EXPECT_EQ(6, window->tenantId());
    EXPECT_EQ(42, window->primaryOccupantId());
    EXPECT_EQ(QString(), window->spotsField->text());
    EXPECT_EQ("700.00", window->totalField->text());
    EXPECT_TRUE(window->ledger->Rows().empty());
}

TEST_F(TransactionWindowTest, AUnitLeftWithoutItsTenantTakesNoTransaction)
{
    CTransactionMain* window = openFromRibbon();
    ASSERT_NE(nullptr, window);
    // A unit with a tenant is picked first, so the checks below show that the old tenant and the
    // enabled button are cleared and not merely absent from the start.
    window->OnListPane(1, kUnit);
    ASSERT_TRUE(window->newButton->isEnabled());
    // Another client moved the tenant of unit 102 out while the list still offers it.
    sql("UPDATE apts SET TenantID = NULL WHERE ID = 8");
    window->OnListPane(1, 8);
    EXPECT_EQ(0, window->tenantId());
    EXPECT_FALSE(window->newButton->isEnabled());
    // The helper calls OnNewTransaction directly, past the disabled button, so the handler itself
    // has to refuse when there is no tenant.
    EXPECT_FALSE(newTransaction(kRent, [](CNewTransaction*, QDialog*) {})) << "no editor for a unit without tenant";
    // The one row left is the fixture's own.
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
}

TEST_F(TransactionWindowTest, ATransactionEnteredInTheEditorIsPostedShownAndTheWindowAdvances)
{
    CTransactionMain* window = openFromRibbon();
    ASSERT_NE(nullptr, window);
    window->OnListPane(1, kUnit);
    // With this box checked the window moves to the next unit after a posting. The cancelled
    // editor below must not trigger that move.
    window->advanceCheck->setChecked(true);
    frame.calls.clear();
    // Cancelled: nothing changes.
    EXPECT_TRUE(newTransaction(kRent, [](CNewTransaction* page, QDialog*) { page->amountEdit->setText("40.00"); }));
    EXPECT_EQ(kTenant, window->tenantId());
    EXPECT_EQ("1", value("SELECT COUNT(*) FROM tenanthistory"));

    EXPECT_FALSE(frame.calls.contains(QStringLiteral("fillListPane 0")));

    frame.calls.clear();
    EXPECT_TRUE(newTransaction(kRent, [](CNewTransaction* page, QDialog* dialog) {
        page->amountEdit->setText("40.00");
        page->notesEdit->setText("Key copy");
        dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    }));
    // The frame's list pane is filled again, with the new balance.
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
    // The posted 40.00 raises the first tenant's balance from 120.00 to 160.00, while the other
    // row stays as it was.
    EXPECT_EQ((QStringList{"101|Park, Ann|160.00|7", "102|Lee, Bo|0.00|8"}), paneRows());
    // The test enters only the amount and the notes; the tenant and occupant 41 come from the unit
    // picked in the window.
    EXPECT_EQ((QStringList{"5|4|40.00|Key copy|41"}),
              rows("SELECT TenantID, Code, Amount, Notes, OccupantID FROM tenanthistory WHERE ID != 500"));
    EXPECT_EQ("160.00", value("SELECT Balance FROM tenantinfo WHERE ID = 5"));
    // Moved on to the next unit, whose tenant is shown.
    EXPECT_EQ(8, window->unitBox->GetData());
    EXPECT_EQ(6, window->tenantId());

    // On the last unit the window stays, showing the new balance from the ledger.
    EXPECT_TRUE(newTransaction(kRent, [](CNewTransaction* page, QDialog* dialog) {
        page->amountEdit->setText("25.50");
        dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    }));
    EXPECT_EQ(8, window->unitBox->GetData());
    ASSERT_EQ(1u, window->ledger->Rows().size());
    // This tenant started at 0 with no ledger rows, so one posting of 25.50 is both the whole
    // ledger and the whole balance.
    EXPECT_EQ("25.50", window->balanceField->text());

    // Back on the first tenant, its ledger holds both rows.
    window->OnListPane(1, kUnit);
    EXPECT_EQ(2u, window->ledger->Rows().size());
    EXPECT_EQ("160.00", window->balanceField->text());
}

TEST_F(TransactionWindowTest, TheTenantNoteIsSavedWhenTheUserLeavesTheUnitOrClosesTheWindow)
{
    CTransactionMain* window = openFromRibbon();
    ASSERT_NE(nullptr, window);
    window->OnListPane(1, kUnit);
    ASSERT_TRUE(window->noteEdit->isEnabled());
    // The apostrophe checks that the text survives being put into SQL, and the accented letters
    // that it survives encoding and compression.
    const QString note = QStringLiteral("Pays on the 5th, l'été");
    window->noteEdit->setPlainText(note);
    // Picking another unit is what triggers the save; no save button is involved.
    window->OnListPane(1, 8);
    // The note is stored compressed, and uncompress yields bytes, hence the conversion to utf8mb4.
    // Its recordid is the tenant id 5, not the unit id 7.
    EXPECT_EQ((QStringList{"Tenant Notes|" + note}),
              rows("SELECT description, CONVERT(uncompress(note) USING utf8mb4) FROM notes WHERE tableid = 27 AND "
                   "recordid = 5"));
    window->OnListPane(1, kUnit);
    EXPECT_EQ(note, window->noteEdit->toPlainText());

    // A refused write keeps the stored note: the removal and the insert stand or fall together.
    failOn("notes", "INSERT");
    window->noteEdit->setPlainText("Lost?");
    window->OnListPane(1, 8);
    // There is no recordid filter here, so the check also shows that the refused write left no row
    // under another tenant.
    EXPECT_EQ((QStringList{note}), rows("SELECT CONVERT(uncompress(note) USING utf8mb4) FROM notes WHERE tableid = 27"));
    // The failure has to be lifted before the next save, which would otherwise be refused as well.
    clearFailures();

    // Closing saves the note of the tenant shown.
    window->noteEdit->setPlainText("Second tenant");
    window->close();
    EXPECT_EQ("Second tenant", value("SELECT CONVERT(uncompress(note) USING utf8mb4) FROM notes WHERE recordid = 6"));
}

TEST_F(TransactionWindowTest, TheTenantNoteIsSavedWhenTheUserPicksAnotherProperty)
{
    // The new building has no units, so after the change no tenant is left to show, yet the note
    // must still reach the tenant who was shown before.
    sql("INSERT INTO buildings (ID, Name, CompanyID) VALUES (4, 'Cedar Court', 1)");
    // Picked in the window's own property list, or in the frame.
    const std::pair<const char*, std::function<void(CTransactionMain*)>> ways[] = {
        {"the window's list",
         [](CTransactionMain* window) {
             window->propertyBox->SetCurSelData(4, 0);
             // The signal is emitted by hand to stand for the user's pick, after the selection
             // itself has been set.
             emit window->propertyBox->notification(CDBList::CBN_SELCHANGE);
         }},
        {"the frame",
         [this](CTransactionMain* window) {
             EXPORTMENU picked;
             picked.context_building_id = 4;
             window->OnUpdate(ht::ViewInterface::PropertyHint, &session, &picked);
         }},
    };
    for (const auto& [name, pick] : ways) {
        SCOPED_TRACE(name);
        // Without this, the note saved by the first way would let the second one pass without
        // saving anything.
        sql("DELETE FROM notes WHERE tableid = 27");
        CTransactionMain* window = openFromRibbon();
        ASSERT_NE(nullptr, window);
        window->OnListPane(1, kUnit);
        ASSERT_TRUE(window->noteEdit->isEnabled());
        window->noteEdit->setPlainText(QStringLiteral("Keys with the super"));
        pick(window);
        EXPECT_EQ(4, window->propertyBox->GetData());
        // The property box already stands on 4, but the note must be filed under tenant 5, so it
        // has to be saved before the window lets go of that tenant.
        EXPECT_EQ("Keys with the super",
                  value("SELECT CONVERT(uncompress(note) USING utf8mb4) FROM notes WHERE tableid = 27 AND recordid = 5"));
    }
}

TEST_F(TransactionWindowTest, CloseShutsTheWindowsTabAndKeepsTheNote)
{
    CTransactionMain* window = openFromRibbon();
    ASSERT_NE(nullptr, window);
    // Hosted as the frame hosts it: a document window of its own beside another.
    QMdiArea documents;
    // The sub-window takes over ownership, so the fixture must release the view or it would be
    // deleted twice. The raw window pointer stays usable until the close button is clicked.
    QPointer<QMdiSubWindow> tab = documents.addSubWindow(view.release());
    // Closing then deletes the sub-window instead of hiding it, which is what turns the QPointer
    // null.
    tab->setAttribute(Qt::WA_DeleteOnClose);
    // A second document shows that the button closes only its own tab and not the whole area.
    QPointer<QMdiSubWindow> other = documents.addSubWindow(new QWidget);
    documents.show();
    tab->show();
    other->show();
    window->OnListPane(1, kUnit);
    window->noteEdit->setPlainText(QStringLiteral("Cheques on the 1st"));

    window->closeButton->click();
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are not handled by a plain sendPostedEvents() outside a running event
    // loop, so they are asked for by type. From here on window may no longer be used, and the note
    // is read from the database.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tab.isNull()) << "the tab stays open";
    ASSERT_FALSE(other.isNull());
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ("Cheques on the 1st",
              value("SELECT CONVERT(uncompress(note) USING utf8mb4) FROM notes WHERE tableid = 27 AND recordid = 5"));
}

TEST_F(TransactionWindowTest, AnotherPropertyPickedInTheFrameReloadsTheUnitsAndTheSameOneChangesNothing)
{
    sql("INSERT INTO buildings (ID, Name, CompanyID) VALUES (4, 'Cedar Court', 1)");
    CTransactionMain* window = openFromRibbon();
    ASSERT_NE(nullptr, window);
    window->OnListPane(1, kUnit);
    frame.calls.clear();

    EXPORTMENU picked;
    picked.context_building_id = kProperty;
    // The request names another unit on purpose: with the property unchanged, the window must
    // ignore it and stay on kUnit.
    picked.context_record_id = 8;
    // In this hint the field tells whether the view is the active one, 1 for active and 0 for
    // inactive.
    picked.icon_id = 1;
    window->OnUpdate(ht::ViewInterface::PropertyHint, &session, &picked);
    EXPECT_EQ(kUnit, window->unitBox->GetData());
    EXPECT_TRUE(frame.calls.isEmpty());

    // A property without occupied units: nothing to pick, no New Transaction; the active view asks for the pane.
    picked.context_building_id = 4;
    picked.context_record_id = 0;
    window->OnUpdate(ht::ViewInterface::PropertyHint, &session, &picked);
    EXPECT_EQ(4, window->propertyBox->GetData());
    EXPECT_EQ(0, window->unitBox->count());
    EXPECT_FALSE(window->newButton->isEnabled());
    EXPECT_FALSE(window->noteEdit->isEnabled());
    // Only checks that the request was made, not how often; the inactive case below compares the
    // whole list.
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
    EXPECT_TRUE(paneRows().isEmpty());

    // Back to the first property with its second unit; an inactive view leaves the pane alone.
    frame.calls.clear();
    picked.context_building_id = kProperty;
    picked.context_record_id = 8;
    picked.icon_id = 0;
    window->OnUpdate(ht::ViewInterface::PropertyHint, &session, &picked);
    // Now the property really changes, so the unit named in the request is taken up, and its
    // tenant with it.
    EXPECT_EQ(8, window->unitBox->GetData());
    EXPECT_EQ(6, window->tenantId());
    EXPECT_EQ((QStringList{"fillListPane 0"}), frame.calls);  // from the property change itself
}

TEST_F(TransactionWindowTest, PrintTenantAccountHistoryAsksTheReportsModuleForTheTenantShown)
{
    // Stands in for the Reports module and records the calls made to it, so no real report runs.
    // It has to outlive the calls pointer taken from it below.
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    ASSERT_TRUE(reports);
    std::vector<RecordedCall>* calls = &reports.calls();
    calls->clear();
    CTransactionMain* window = openFromRibbon();
    ASSERT_NE(nullptr, window);
    const QString expected = QStringLiteral("Report Name=Tenant Account History;HT_BuildingList=%1;HT_TenantID=%2;"
                                            "HT_Date_Start_Date=1990-01-01;HT_Date_End_Date=%3");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // No unit picked yet: tenant 0.
    window->OnPrintHistory();
    window->OnListPane(1, kUnit);
    window->OnPrintHistory();
    ASSERT_EQ(2u, calls->size());
    EXPECT_EQ(expected.arg(kProperty).arg(0).arg(today), (*calls)[0].texts.value(0));
    EXPECT_EQ(expected.arg(kProperty).arg(kTenant).arg(today), (*calls)[1].texts.value(0));
    // The report gets the transaction window itself as its frame.
    EXPECT_EQ(window, (*calls)[1].frame);
}

TEST_F(TransactionWindowTest, TheExportAsksTheFrameForTheWindowOnThePropertyAndUnitWithItsRight)
{
    const ht::test::LoadedModule module(QString::fromLatin1(ht::transactions::kModule));
    // Looks the export up by name in the loaded module, while the calls below go through the
    // declaration at the top.
    EXPECT_NE(nullptr, module.get(ht::transactions::kTransactionWindow));

    session.rights[int(ht::Right::PromptPayment)] = 0;
    // Without the right the export returns without asking the frame for anything.
    TransactionWindow(&session, nullptr, kProperty, 8);
    EXPECT_TRUE(frame.requests.empty());

    session.rights[int(ht::Right::PromptPayment)] = 1;
    TransactionWindow(&session, nullptr, kProperty, 8);
    // An ASSERT, because the first request is taken by index next.
    ASSERT_EQ(1u, frame.requests.size());
    const EXPORTMENU& request = frame.requests[0];
    EXPECT_EQ(QStringLiteral("Transactions"), request.module);
    EXPECT_EQ(QStringLiteral("TransactionWindow"), request.view_name);
    EXPECT_EQ(6, request.call_type);
    EXPECT_EQ(40, request.order);
    EXPECT_EQ(&CTransactionMain::kViewClass, request.view_class);
    // The lock asked for here has to arrive in the opened view, where viewLock() is expected to be
    // 1.
    EXPECT_TRUE(request.view_lock);

    // The frame opens it: the unit of the request is shown at once.
    view.reset(dynamic_cast<CTransactionMain*>(request.view_class->create(nullptr)));
    ASSERT_NE(nullptr, view);
    view->OnUpdate(ht::ViewInterface::OpenedHint, &session, &request);
    view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    EXPECT_EQ(1, view->viewLock());
    // Unlike the ribbon entry, which opens with no unit picked, this request carries unit 8, so
    // tenant and button are ready without a pick in the pane.
    EXPECT_EQ(8, view->unitBox->GetData());
    EXPECT_EQ(6, view->tenantId());
    EXPECT_TRUE(view->newButton->isEnabled());
}

// A tenant whose occupants name no primary one hands the editor no occupant,
// never the primary occupant of the tenant shown before.
TEST_F(TransactionWindowTest, ATenantWithoutAPrimaryOccupantHandsTheEditorNone)
{
    // Occupant 42 is the only one of tenant 6, so this leaves that tenant with no primary occupant
    // at all.
    sql("UPDATE people SET Type = 'Occupant' WHERE ID = 42");
    CTransactionMain* window = openFromRibbon();
    ASSERT_NE(nullptr, window);
    // The tenant with a primary occupant is shown first, so that a leftover id would be there to
    // be caught.
    window->OnListPane(1, kUnit);
    ASSERT_EQ(kPrimary, window->primaryOccupantId());
    window->OnListPane(1, 8);
    EXPECT_EQ(6, window->tenantId());
    // The occupant is still listed, so the 0 below comes from the missing primary type and not
    // from an empty list.
    EXPECT_EQ(1, window->occupants->topLevelItemCount());
    EXPECT_EQ(0, window->primaryOccupantId());
}

}  // namespace
}  // namespace transactions::test
