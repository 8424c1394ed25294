// The customers view on the test server, as a user works it: opened on a
// customer or on none, "<Add New...>", Save with what it writes, a save with
// nothing picked, the list pane of the current company and the shared
// customers, a company change, and Delete refused while a sale names the
// customer.

#include "controls/country_list.h"
#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "modules/accounting/customers/customer_dlg.h"
#include "modules/accounting/frame/accounting_tables.h"
#include "modules/accounting/tests/books_setup_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

// Drives the customers view against real database rows and checks both what its controls show and
// what the tables hold afterwards. The fixture refills three tables for each test, then open()
// brings a view up through the same two hints, the entry first and the session last. Tests act on
// the view's public controls or handlers, read the pane through paneRows() and read stored rows
// through customer() or value(). Message boxes are answered and recorded by prompts, so an answer
// has to be queued before the click that asks. Requests and calls to the host are read back from
// frame.
extern "C" void Customers(DBPERM* session, QWidget* parent, int first, int second);

namespace {

class CustomerDlgTest : public accounting::test::BooksSetupTest {
protected:
    // Company 9101 has Acme Supply (9401, account 9501) and Birch Cafe (9402);
    // company 9102 has Cedar Shop (9403); Delta Shared (9404) belongs to no
    // company. Accounts 9501 and 9502 are 9101's, 9601 is 9102's.
    void SetUp() override
    {
        BooksSetupTest::SetUp();
        makeCurrent(9101);
        // The pane tests compare whole lists and one test compares row counts, so customers left
        // over from elsewhere would break them.
        for (const char* table : {"customers", "sales", "chartofaccounts"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (9501, '4000', 'Sales', 9101), "
            "(9502, '4100', 'Service', 9101), (9601, '4000', 'Cedar Sales', 9102)");
        // Birch Cafe is inactive and has account 0, yet the pane is expected to list it. Delta
        // Shared has CompanyID 0, which makes it show up under 9101 as well as 9102. Acme's
        // MobilePhone is filled so that a save can be seen to leave it alone.
        sql("INSERT INTO customers (ID, Name, strID, CompanyID, AccountID, PhoneNumber1, MobilePhone, City, Country, "
            "IsActive) VALUES (9401, 'Acme Supply', 'AC1', 9101, 9501, '5195550101', '5195550999', 'Guelph', 1, 1), "
            "(9402, 'Birch Cafe', 'BC1', 9101, 0, '', '', '', 1, 0), (9403, 'Cedar Shop', 'CS1', 9102, 9601, '', "
            "'', '', 1, 1), (9404, 'Delta Shared', 'DS1', 0, 0, '', '', '', 1, 1)");
    }

    // The company travels in parent_icon_id and the customer in building_id; customer 0 opens on
    // none, and company -1 stands for no company chosen. The entry is a local, so it lives only as
    // long as this helper runs.
    std::unique_ptr<CCustomerDlg> open(int company, int customer)
    {
        auto view = std::make_unique<CCustomerDlg>();
        EXPORTMENU entry;
        entry.parent_icon_id = company;
        entry.building_id = customer;
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->show();
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        QApplication::processEvents();
        return view;
    }
    // Returns the first column of the top-level rows in order, with "*" before the current one, as
    // in "*Acme Supply". The pane is cleared first because several views, or several fills of one
    // view, share it within a test.
    QStringList paneRows(CCustomerDlg& view)
    {
        pane.clear();
        view.FillList(&pane);
        QStringList texts;
        for (int i = 0; i < pane.topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = pane.topLevelItem(i);
            texts << (item == pane.currentItem() ? QStringLiteral("*") : QString()) + item->text(0);
        }
        return texts;
    }
    // CONCAT_WS skips NULL values, so a column stored as NULL makes the result one item shorter
    // instead of leaving an empty place. The column list goes into the query as it is given.
    QString customer(int id, const char* columns)
    {
        return value(QStringLiteral("SELECT CONCAT_WS(',', %1) FROM customers WHERE ID = %2")
                         .arg(QLatin1String(columns))
                         .arg(id));
    }

    // Stands in for the host's list. As a member it outlives the views, which are locals of the
    // test bodies.
    QTreeWidget pane;
    ht::test::ScriptedPrompts prompts;
};

TEST_F(CustomerDlgTest, OpenedOnACustomerTheFormShowsIt)
{
    const auto view = open(9101, 9401);
    EXPECT_EQ(QStringLiteral("Acme Supply"), view->nameEdit->text());
    EXPECT_EQ(QStringLiteral("AC1"), view->codeEdit->text());
    EXPECT_EQ(QStringLiteral("Guelph"), view->cityEdit->text());
    EXPECT_TRUE(view->activeCheck->isChecked());
    // The box answers with the account's ID, 9501, and not with its number, 4000.
    EXPECT_EQ(9501, view->accountBox->GetData());
    EXPECT_TRUE(view->nameEdit->isEnabled());
    EXPECT_TRUE(view->deleteButton->isEnabled());
    // The pane: the current company's customers and the shared ones, "<Add New...>" first.
    EXPECT_EQ((QStringList{"<Add New...>", "*Acme Supply", "Birch Cafe", "Delta Shared"}), paneRows(*view));
    // Only the presence of the call is checked here; the company change test clears the calls
    // first and compares the whole list.
    EXPECT_TRUE(frame.calls.contains(QStringLiteral("fillListPane 0")));
    view->resize(560, 620);
    ht::test::saveScreenshot(view.get(), QStringLiteral("customers"));

    // Opened on none, the form waits for a pick.
    const auto none = open(9101, 0);
    EXPECT_FALSE(none->nameEdit->isEnabled());
    // The first view is still open and has filled the same pane. No row carries the star now,
    // since this view has no customer.
    EXPECT_EQ((QStringList{"<Add New...>", "Acme Supply", "Birch Cafe", "Delta Shared"}), paneRows(*none));
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(CustomerDlgTest, WithoutACompanyTheViewTellsAndCloses)
{
    const auto view = open(-1, 0);
    EXPECT_EQ(QStringList{QStringLiteral("You must select an accounting company first.")}, prompts.texts());
    // Events are run once more so that a close left waiting in the queue is carried out before the
    // visibility is read.
    QApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(CustomerDlgTest, SaveKeepsWhatHasNoControlAndStoresAnEmptyAccountAsZero)
{
    const auto view = open(9101, 9401);
    view->nameEdit->setText(QStringLiteral("Acme Supply Ltd."));
    // Typed with punctuation, stored as digits: "(519) 555-0123" becomes 5195550123.
    view->phone2Edit->setText(QStringLiteral("(519) 555-0123"));
    // Index -1 leaves the box with no account. The row must then hold 0, neither the former 9501
    // nor NULL, which would drop out of the joined string below.
    view->accountBox->setCurrentIndex(-1);
    view->saveButton->click();
    EXPECT_EQ(QStringLiteral("Acme Supply Ltd.,5195550123,5195550999,0,9101"),
              customer(9401, "Name, PhoneNumber2, MobilePhone, AccountID, CompanyID"));
    // A save leaves the form disabled until the next pick, as when it is opened on no customer.
    EXPECT_FALSE(view->nameEdit->isEnabled());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(CustomerDlgTest, AddNewInsertsACustomerOfTheViewsCompany)
{
    const auto view = open(9101, 0);
    // This call picks "<Add New...>": the form is enabled but empty, there is nothing to delete,
    // and the pane stars its first row.
    view->OnListPane(1, -1);
    EXPECT_TRUE(view->nameEdit->isEnabled());
    EXPECT_TRUE(view->nameEdit->text().isEmpty());
    EXPECT_FALSE(view->deleteButton->isEnabled());
    EXPECT_EQ(QStringLiteral("*<Add New...>"), paneRows(*view).front());
    view->nameEdit->setText(QStringLiteral("Elm Books"));
    view->accountBox->SetCurSelData(9502, 0);
    view->saveButton->click();
    // The test sets neither company nor active flag. 9101 comes from the view and 1 is the state a
    // new customer starts in.
    EXPECT_EQ(QStringLiteral("9101,9502,1"),
              value("SELECT CONCAT_WS(',', CompanyID, AccountID, IsActive) FROM customers WHERE Name = 'Elm Books'"));
}

TEST_F(CustomerDlgTest, SaveWithNothingPickedWritesNothing)
{
    const auto view = open(9101, 0);
    const QString before = value("SELECT COUNT(*) FROM customers");
    // setText works on a disabled edit too, so the form does hold a name when Save is clicked.
    view->nameEdit->setText(QStringLiteral("Ghost"));
    view->saveButton->click();
    EXPECT_EQ(before, value("SELECT COUNT(*) FROM customers"));
    EXPECT_FALSE(view->nameEdit->isEnabled());
}

TEST_F(CustomerDlgTest, ACompanyChangeReloadsTheCustomersAndAccounts)
{
    const auto view = open(9101, 9401);
    // SetCurSelData selects by record ID and returns -1 when the list has no such record, so it
    // doubles as a test of what is listed. Since it is a selection and not a mere lookup, the
    // customer is picked again afterwards.
    EXPECT_EQ(-1, view->customerCombo->SetCurSelData(9403, 0));
    view->customerCombo->SetCurSelData(9401, 0);
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("9102");
    frame.calls.clear();
    // The session's option has already changed, but the combos keep the old company's records
    // until the view receives the company hint.
    EXPECT_EQ(-1, view->accountBox->SetCurSelData(9601, 0));
    EXPECT_EQ(-1, view->customerCombo->SetCurSelData(9403, 0));
    view->customerCombo->SetCurSelData(9401, 0);
    EXPORTMENU entry;
    entry.parent_icon_id = 9102;
    // With icon_id 1 the view asks the frame to refill the pane; further down the same hint with 0
    // reloads the combos but makes no call.
    entry.icon_id = 1;
    view->OnUpdate(ht::ViewInterface::CompanyHint, nullptr, &entry);
    EXPECT_EQ(QStringLiteral("9102"), view->companyRestrictions().at(QStringLiteral("companyid")));
    EXPECT_GE(view->customerCombo->SetCurSelData(9403, 0), 0);
    EXPECT_EQ(-1, view->customerCombo->SetCurSelData(9401, 0));
    EXPECT_GE(view->accountBox->SetCurSelData(9601, 0), 0);
    // The calls were cleared before the hint, so this proves exactly one refill for one change.
    EXPECT_EQ(QStringList{QStringLiteral("fillListPane 0")}, frame.calls);
    EXPECT_EQ((QStringList{"<Add New...>", "Cedar Shop", "Delta Shared"}), paneRows(*view));

    // The same company again changes nothing; a view of another document is not asked for its pane.
    frame.calls.clear();
    view->OnUpdate(ht::ViewInterface::CompanyHint, nullptr, &entry);
    entry.parent_icon_id = 9101;
    entry.icon_id = 0;
    view->OnUpdate(ht::ViewInterface::CompanyHint, nullptr, &entry);
    EXPECT_TRUE(frame.calls.isEmpty());
    EXPECT_GE(view->customerCombo->SetCurSelData(9401, 0), 0);

    // With company 0 current the pane lists every customer: company 0 restricts nothing.
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("0");
    // The view's own company is 9101 again by now, so Cedar Shop can appear only because the pane
    // follows the session's option. Acme Supply is starred because the check just above selected
    // it.
    EXPECT_EQ((QStringList{"<Add New...>", "*Acme Supply", "Birch Cafe", "Cedar Shop", "Delta Shared"}),
              paneRows(*view));
}

TEST_F(CustomerDlgTest, DeleteIsRefusedWhileASaleNamesTheCustomer)
{
    sql("INSERT INTO sales (CustomerID) VALUES (9401)");
    const auto view = open(9101, 9401);
    prompts.answerNext(ht::IDYES);
    view->deleteButton->click();
    // Two texts are expected, the question and then the refusal. The assertion is fatal because
    // the next check reads the second one by index.
    ASSERT_EQ(2, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("There was an error deleting the selected item. You may have items associated with it."),
              prompts.texts()[1]);
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM customers WHERE ID = 9401"));
    EXPECT_GE(view->customerCombo->SetCurSelData(9401, 0), 0);

    // Without sales it goes.
    prompts.clear();
    view->customerCombo->SetCurSelData(9402, 0);
    // Selecting in the combo from code is followed by the handler a user's pick would run, so that
    // Delete acts on 9402 and not on 9401.
    view->OnCustomerSelect();
    prompts.answerNext(ht::IDYES);
    view->deleteButton->click();
    // One text means the question alone, with no error after it.
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM customers WHERE ID = 9402"));
    EXPECT_EQ(-1, view->customerCombo->SetCurSelData(9402, 0));
}

TEST_F(CustomerDlgTest, TheExportAsksTheFrameForTheViewOnTheCustomer)
{
    // The third argument reaches the request as building_id, the same field open() uses for the
    // customer. The last check needs the name in the request to be one under which a view is
    // registered.
    Customers(&session, nullptr, 9401, 0);
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(QStringLiteral("Customers"), frame.requests[0].view_name);
    EXPECT_EQ(9401, frame.requests[0].building_id);
    EXPECT_NE(nullptr, accounting::menuView(QStringLiteral("Customers")));
}

}  // namespace
