// The bank deposit page as a user works it on the test server: its lists and
// tabs, the payments ticked through changes of filter, the property new lines
// take, posting, numbers, printing the slip, Escape, hiding payments, opening
// and deleting a saved deposit, a receipt's sale opened from the list, and the
// exports that hand the page to the host.

#include "controls/db_cbox.h"
#include "controls/entry/accounting_grid.h"
#include "controls/ledger/tenant_history.h"
#include "controls/tests/entry_grid_support.h"
#include "core/accounting/accounting_exports.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/modules/module_loader.h"
#include "core/property/building.h"
#include "core/tests/plugins/recorded_call.h"
#include "modules/accounting/receivables/deposit_dlg.h"
#include "modules/accounting/receivables/distribute_cheque_dlg.h"
#include "modules/accounting/receivables/page_link.h"
#include "modules/accounting/receivables/pay_sales_grid.h"
#include "modules/accounting/receivables/sales_invoicing.h"
#include "modules/accounting/tests/deposit_fixture.h"
#include "modules/accounting/tests/journal_page_fixture.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/books_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>
#include <memory>

// Works the deposit page through its own widgets and checks the totals it shows against the rows
// it writes. openPage() builds and loads a page, while tick(), chooseType() and enterOtherLine()
// stand for the user's clicks and typing. A payment's state is read from tenanthistory.DepositID:
// 0 while it waits, the deposit's ID once it is deposited, -1 when it is hidden. A sale's state is
// its paid flag, and the deposit's own lines are those of RecordType 6. Answers to questions must
// be queued in prompts before the action that asks them.
extern "C" void Deposits(DBPERM* session, QWidget* parent, int building, int record);
extern "C" void DepositsNonModal(DBPERM* session, QWidget* parent, int building, int record);

namespace {

using deposittest::SalePart;

class DepositPageTest : public deposittest::DepositBooksTest {
protected:
    void TearDown() override
    {
        // The pages were built on the session and loaded on the sheet, so they are destroyed
        // before the base class tears its part down.
        m_pages.clear();
        DepositBooksTest::TearDown();
    }

    // The page as its builder makes it: a new deposit (0) or the deposit `id`, dated 10 March 2014 when new.
    // Opened on `building` when it is above 0, as from a property's window.
    CDepositDlg& openPage(int id = 0, int building = 0)
    {
        auto page = std::make_unique<CDepositDlg>(&session, nullptr, building, 0);
        // Set before loadPage, which loads the entry this ID names.
        page->setItemId(id);
        page->resize(1000, 700);
        page->loadPage(&sheet);
        page->show();
        // A saved deposit keeps its stored date. For a new one the fixed day falls in the
        // company's March 2014 period, so results do not depend on the day the test runs.
        if (id == 0)
            page->m_dateCtrl->setDate(QDate(2014, 3, 10));
        // Bank 102 is selected on saved deposits too, so this helper suits only deposits made on
        // that bank; saving another one after opening it here would move it.
        page->bankCombo->SetCurSelData(102, 0);
        m_pages.push_back(std::move(page));
        return *m_pages.back();
    }

    // Row 0 is the heading, so the search starts at 1. The payment's ID is kept as item data of
    // column 0. The result is -1 when the current filter does not show the payment, which is how
    // tests ask whether it is listed.
    static int paymentRow(CDepositDlg& page, int paymentId)
    {
        for (int row = 1; row < page.tenant_grid->GetRowCount(); ++row)
            if (page.tenant_grid->GetItemData(row, 0) == paymentId)
                return row;
        return -1;
    }

    // Ticks or clears a payment's box as a click does.
    static void tick(CDepositDlg& page, int paymentId, bool on)
    {
        const int row = paymentRow(page, paymentId);
        // A fatal assertion leaves only this helper, and the calling test runs on. The ID is added
        // to the message to tell which payment was not listed.
        ASSERT_GE(row, 1) << paymentId;
        static_cast<CGridCtrl*>(page.tenant_grid)->SetCheck(row, 0, on);
    }

    static void chooseType(CDepositDlg& page, const QString& type)
    {
        page.paymentTypeCombo->setCurrentText(type);
        // Qt emits activated only for a user's choice, not for a change made in code, so the
        // signal is sent by hand to make the page apply the filter.
        emit page.paymentTypeCombo->activated(page.paymentTypeCombo->currentIndex());
    }

    // Fills the first data row of the other-income grid, so a second call on the same page would
    // overwrite the line instead of adding one. The account is given by its number, such as 4100
    // for account 401.
    static void enterOtherLine(CDepositDlg& page, const QString& account, const QString& amount)
    {
        ASSERT_TRUE(page.selectTab(CDepositDlg::kOtherTab));
        entrytest::choose(*page.other_grid, 1, CAccountingGrid::kAccount, account);
        entrytest::typeInto(*page.other_grid, 1, CAccountingGrid::kAmount, amount);
    }

    // Records what the page asks of its container; a save and close appears in its calls as "OK".
    journaltest::RecordingSheet sheet;

private:
    // Holding the pages by pointer keeps the references from openPage() valid while the vector
    // grows, so a test can work with several pages at once.
    std::vector<std::unique_ptr<CDepositDlg>> m_pages;
};

TEST_F(DepositPageTest, ANewPageShowsTheSalesOwingAndThePaymentsWaiting)
{
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}});
    addPayment(701, 91, 500.0);
    addPayment(702, 92, 250.0, QStringLiteral("Cash"));
    CDepositDlg& page = openPage();
    // The company is the user's to change: every company is offered, the page's chosen.
    ASSERT_NE(nullptr, page.m_companyCombo);
    EXPECT_TRUE(page.m_companyCombo->isVisible());
    EXPECT_TRUE(page.companyLabel->isHidden());
    // The fixture has two companies, 3 and 4.
    EXPECT_EQ(2, page.m_companyCombo->count());
    EXPECT_EQ(3, page.m_companyCombo->GetData());
    EXPECT_EQ(QStringLiteral("[All Company Properties]"), page.m_propertyCombo->currentText());
    EXPECT_EQ(QStringLiteral("[All Building Groups]"), page.groupCombo->currentText());
    EXPECT_EQ(QStringLiteral("All"), page.paymentTypeCombo->currentText());
    EXPECT_EQ(14, page.paymentTypeCombo->count());
    EXPECT_TRUE(page.m_unitCombo->isHidden());
    // The ticked box means the deposit gets its number when it is posted, which is why the number
    // edit is disabled.
    EXPECT_TRUE(page.m_advanceCheck->isChecked());
    EXPECT_FALSE(page.m_entryNumberEdit->isEnabled());
    EXPECT_EQ(CDepositDlg::kReceiptsTab, page.tabs->currentIndex());
    EXPECT_EQ(page.receipt_grid, page.gridPlace->currentWidget());
    EXPECT_EQ(1, page.receipt_grid->dataRows());
    // The row count includes the heading, hence the subtraction here and in the tests below.
    EXPECT_EQ(2, page.tenant_grid->GetRowCount() - 1);
    EXPECT_TRUE(page.IsEmpty());
    EXPECT_EQ(QStringLiteral("0.00"), page.totalLabel->text());
    ht::test::saveScreenshot(&page, QStringLiteral("deposit_page_receipts"));

    tick(page, 701, true);
    page.receipt_grid->SetCheck(1, CPaySales::kPaid, true);
    // 500.00 of payment 701 and 100.00 of the sale; the line of 40 entered next brings the total
    // to 640.00.
    EXPECT_EQ(QStringLiteral("600.00"), page.totalLabel->text());
    EXPECT_FALSE(page.IsEmpty());
    enterOtherLine(page, QStringLiteral("4100"), QStringLiteral("40"));
    // Choosing a tab also changes which grid the stacked widget shows.
    EXPECT_EQ(page.other_grid, page.gridPlace->currentWidget());
    EXPECT_EQ(QStringLiteral("640.00"), page.totalLabel->text());
    ht::test::saveScreenshot(&page, QStringLiteral("deposit_page_deposits"));
}

// The user changes the page's company: asked first, since the work on the
// page is lost; No keeps everything; Yes shows the other company's payments,
// bank accounts and account lines, and the deposit is posted in its books.
TEST_F(DepositPageTest, AnotherCompanyChosenListsItsPaymentsAndAccounts)
{
    // Account 402 deliberately has the number 4100, which company 3 uses for its account 401. The
    // posting at the end can then show that a typed number is looked up in the chosen company.
    sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) "
                       "VALUES (402, '4100', 'South Income', 15, 1, 4), (122, '1200', 'South Receivables', 2, 1, 4)"));
    // This is the bank the page is expected to select by itself after the change.
    sql(QStringLiteral("UPDATE companies SET bankid = 104 WHERE ID = 4"));
    sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase, rentrecid, bankid) VALUES (74, "
                       "'Harbour Row', 4, 1, 122, 104)"));
    sql(QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, InDatabase) VALUES (83, 'H1', 74, 1)"));
    sql(QStringLiteral("INSERT INTO tenantinfo (ID, AptID, Balance) VALUES (93, 83, 0)"));
    sql(QStringLiteral("INSERT INTO people (ID, TenantID, FirstName, LastName) VALUES (97, 93, 'Cy', 'Moss')"));
    addPayment(701, 91, 500.0);
    addPayment(703, 93, 80.0);
    // Collects the record IDs a box offers, sorted, so that the check does not depend on the order
    // of display.
    const auto ids = [](auto& box) {
        std::vector<int> shown;
        for (const auto& record : box.m_Items)
            shown.push_back(record.GetID());
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    // Selecting from code does not emit activated, so the signal follows by hand; the page's
    // question and reload hang on it.
    const auto chooseCompany = [](CDepositDlg& page, int company) {
        ASSERT_GE(page.m_companyCombo->SetCurSelData(company, 0), 0);
        emit page.m_companyCombo->activated(page.m_companyCombo->currentIndex());
    };
    CDepositDlg& page = openPage();
    ASSERT_NE(nullptr, page.m_companyCombo);
    ASSERT_EQ(1, page.tenant_grid->GetRowCount() - 1);
    // Payment 703 is waiting too, but its property belongs to company 4, so it is not listed yet.
    EXPECT_EQ(701, page.tenant_grid->GetItemData(1, 0));
    tick(page, 701, true);

    prompts.answerNext(ht::IDNO);
    chooseCompany(page, 4);
    EXPECT_EQ(QStringList{"Are you sure you want to change companies? You will lose all work done on this screen."},
              prompts.texts());
    // The combo had already moved to 4 when the question came, so No has to set it back as well as
    // keep the tick and the bank.
    EXPECT_EQ(3, page.m_companyCombo->GetData());
    EXPECT_EQ(3, page.companyId());
    EXPECT_EQ(1u, page.checkedPayments().count(701));
    EXPECT_EQ(102, page.bankCombo->GetData());

    prompts.clear();
    prompts.answerNext(ht::IDYES);
    chooseCompany(page, 4);
    EXPECT_EQ(1, prompts.texts().size());
    EXPECT_EQ(4, page.companyId());
    EXPECT_TRUE(page.IsEmpty());
    ASSERT_EQ(1, page.tenant_grid->GetRowCount() - 1);
    EXPECT_EQ(703, page.tenant_grid->GetItemData(1, 0));
    // The box offers all three accounts of company 4, receivable and income included, and none of
    // company 3's.
    EXPECT_EQ(std::vector<int>({104, 122, 402}), ids(*page.bankCombo));
    EXPECT_EQ(104, page.bankCombo->GetData());
    // No single property is chosen: -1 is also what the posted lines below carry as their
    // property.
    EXPECT_EQ(-1, page.m_propertyCombo->GetData());

    // Posted in the chosen company's books, the line on its own account numbered 4100.
    prompts.clear();
    enterOtherLine(page, QStringLiteral("4100"), QStringLiteral("25"));
    page.saveNewButton->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    const QString id = value(QStringLiteral("SELECT ID FROM deposits"));
    EXPECT_EQ(QStringLiteral("104|4"), value(QStringLiteral("SELECT CONCAT(depositid, '|', companyid) FROM deposits")));
    // The fields are account, amount, RecordID2, property and unit. The income line of -25.00 and
    // the bank line of 25.00 cancel out, and RecordID2 -1 marks the bank side.
    EXPECT_EQ((QStringList{QStringLiteral("402|-25.00|0|-1|0"), QStringLiteral("104|25.00|-1|-1|0")}),
              depositLines(id.toInt()));
    // The tick made before the change was dropped with the rest of the work, so 701 is still
    // waiting.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = 701")));
}

TEST_F(DepositPageTest, WithoutSalesOwingTheSalesTabCannotBeChosen)
{
    CDepositDlg& page = openPage();
    // With no sale to list, the page starts on the other tab.
    EXPECT_EQ(CDepositDlg::kOtherTab, page.tabs->currentIndex());
    // Both ways in are tried: selectTab() reports the refusal, and a tab set directly on the bar
    // jumps back.
    EXPECT_FALSE(page.selectTab(CDepositDlg::kReceiptsTab));
    page.tabs->setCurrentIndex(CDepositDlg::kReceiptsTab);
    EXPECT_EQ(CDepositDlg::kOtherTab, page.tabs->currentIndex());
    EXPECT_EQ(page.other_grid, page.gridPlace->currentWidget());

    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}});
    // The sale was added behind the page's back, so the grid is reloaded by hand. Once it has a
    // row, the tab can be chosen.
    page.receipt_grid->SetData(-1);
    page.tabs->setCurrentIndex(CDepositDlg::kReceiptsTab);
    EXPECT_EQ(CDepositDlg::kReceiptsTab, page.tabs->currentIndex());
    EXPECT_EQ(page.receipt_grid, page.gridPlace->currentWidget());
}

TEST_F(DepositPageTest, TicksOutliveAChangeOfFilter)
{
    addPayment(701, 91, 500.0);
    addPayment(702, 92, 250.0, QStringLiteral("Cash"));
    CDepositDlg& page = openPage();
    tick(page, 701, true);
    // Payment 701 is a cheque, the default type of addPayment(), so the Cash filter takes its row
    // away while it is ticked.
    chooseType(page, QStringLiteral("Cash"));
    ASSERT_EQ(1, page.tenant_grid->GetRowCount() - 1);
    EXPECT_EQ(-1, paymentRow(page, 701));
    // The payment out of sight still counts.
    EXPECT_EQ(QStringLiteral("500.00"), page.totalLabel->text());
    // Ticking and then clearing puts 702 in the set of unchecked payments, which is more than
    // being absent from the checked ones. Both sets have to survive the next change of filter.
    tick(page, 702, true);
    tick(page, 702, false);
    chooseType(page, QStringLiteral("All"));
    EXPECT_TRUE(page.tenant_grid->GetCheck(paymentRow(page, 701)));
    EXPECT_FALSE(page.tenant_grid->GetCheck(paymentRow(page, 702)));
    EXPECT_EQ(1u, page.checkedPayments().count(701));
    EXPECT_EQ(1u, page.uncheckedPayments().count(702));
    EXPECT_EQ(QStringLiteral("500.00"), page.totalLabel->text());

    // With the filter back on All, both payments are in the list: 500.00 and 250.00 make 750.00.
    page.selectAllLink->click();
    EXPECT_EQ(QStringLiteral("750.00"), page.totalLabel->text());
    page.selectNoneLink->click();
    EXPECT_EQ(QStringLiteral("0.00"), page.totalLabel->text());
    EXPECT_TRUE(page.checkedPayments().empty());
}

TEST_F(DepositPageTest, PostsWithoutAPropertyAndWithoutAQuestion)
{
    // The option is turned on and no property is chosen, yet the post must go through without a
    // prompt.
    session.options[QStringLiteral("warn_on_none")] = QStringLiteral("1");
    addPayment(701, 91, 500.0);
    CDepositDlg& page = openPage();
    tick(page, 701, true);
    page.memoEdit->setText(QStringLiteral("Friday's run"));
    page.saveNewButton->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    // The fixture emptied the deposits table, so the first number given is 1.
    EXPECT_EQ(QStringList{QStringLiteral("1|2014-03-10|102|3|Friday's run")},
              joined(QStringLiteral("SELECT itemnumber, `date`, depositid, companyid, memo FROM deposits")));
    const QString id = value(QStringLiteral("SELECT ID FROM deposits"));
    EXPECT_EQ(id, value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = 701")));
    // Cleared for the next deposit, which takes its number when it is posted; the number given stays in sight.
    EXPECT_EQ(-1, page.itemId());
    EXPECT_TRUE(page.m_advanceCheck->isChecked());
    EXPECT_FALSE(page.m_entryNumberEdit->isEnabled());
    EXPECT_EQ(QStringLiteral("1"), page.m_entryNumberEdit->text());
    // The deposited payment has left the waiting list, so nothing remains to be ticked.
    EXPECT_EQ(0, page.tenant_grid->GetRowCount() - 1);
    EXPECT_TRUE(page.IsEmpty());
    expectBooksAgree();
}

// A line added to a saved deposit takes the property the page's lists
// choose: the company's when they list it, else the one the page was opened
// on, else none.
TEST_F(DepositPageTest, NewLinesTakeThePropertyTheListsChoose)
{
    // InDatabase -1 keeps this property out of the page's lists although its row still exists.
    sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES (74, 'Ash Lane', 3, -1)"));
    // The company's property wins when it is listed, so 73 is expected. With 0 there, the property
    // the page was opened on, 71, is used. Property 74 is set but not listed and the page was
    // opened on none, which leaves -1.
    const struct {
        const char* name;
        int companyProperty;
        int openedOn;
        int expected;
    } cases[] = {
        {"the company's property", 73, 0, 73},
        {"opened on a property, the company naming none", 0, 71, 71},
        {"the company's property removed from the lists", 74, 0, -1},
    };
    int payment = 701;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addPayment(payment, 91, 100.0);
        CDepositDlg& first = openPage();
        // The counter moves on after each tick, since the payment just used is in a deposit and
        // the next case needs a waiting one.
        tick(first, payment++, true);
        first.saveNewButton->click();
        // Deposits of the earlier cases are still stored, so the newest is found by its ID.
        const QString id = value(QStringLiteral("SELECT MAX(ID) FROM deposits"));
        // Changed only after the first save, so the setting can act on the line added next and not
        // on the deposit as it was made.
        sql(QStringLiteral("UPDATE companies SET buildingid = %1 WHERE ID = 3").arg(c.companyProperty));

        CDepositDlg& page = openPage(id.toInt(), c.openedOn);
        enterOtherLine(page, QStringLiteral("4100"), QStringLiteral("40"));
        page.saveCloseButton->click();
        EXPECT_EQ(QStringList(), prompts.texts());
        // Account 401 is the one numbered 4100, so this picks out the added line.
        EXPECT_EQ(QString::number(c.expected),
                  value(QStringLiteral("SELECT buildingid FROM expenseentry WHERE RecordType = 6 AND RecordID = %1 "
                                       "AND ChartID = 401")
                            .arg(id)));
    }
    expectBooksAgree();
}

TEST_F(DepositPageTest, ATypedNumberTakenInTheAccountIsRefusedAndTold)
{
    // Number 12 is already in use on bank 102, the account openPage() selects.
    sql(QStringLiteral("INSERT INTO deposits (ID, itemnumber, `date`, period, depositid, companyid) VALUES (5, '12', "
                       "'2014-03-01', '2014-03-01', 102, 3)"));
    addPayment(701, 91, 500.0);
    CDepositDlg& page = openPage();
    tick(page, 701, true);
    // Clearing the box turns automatic numbering off and opens the edit for a typed number.
    page.m_advanceCheck->click();
    ASSERT_TRUE(page.m_entryNumberEdit->isEnabled());
    page.m_entryNumberEdit->setText(QStringLiteral("12"));
    page.saveNewButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("A deposit from the chosen account already exists with the specified "
                                         "number. Please try again.")},
              prompts.texts());
    // The refusal must leave everything as it was: no second deposit, the payment still waiting
    // and its tick still on the page.
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM deposits")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = 701")));
    EXPECT_TRUE(page.tenant_grid->GetCheck(paymentRow(page, 701)));
    EXPECT_EQ(-1, page.itemId());

    // Numbers have to be unique within one bank account only, so the same 12 is accepted on 103.
    page.bankCombo->SetCurSelData(103, 0);
    prompts.clear();
    page.saveCloseButton->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(QStringList{QStringLiteral("12|103")},
              joined(QStringLiteral("SELECT itemnumber, depositid FROM deposits WHERE ID <> 5")));
    EXPECT_EQ(QStringList{QStringLiteral("OK")}, sheet.calls);
    expectBooksAgree();
}

TEST_F(DepositPageTest, ASavedDepositOpensWithItsPaymentsTicked)
{
    // The deposit made here has one item of each kind, 500.00 of payment, 100.00 of sale and 40.00
    // of other income, so reopening must restore all three lists and the total of 640.00.
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}});
    addPayment(701, 91, 500.0);
    addPayment(702, 92, 250.0);
    CDepositDlg& first = openPage();
    tick(first, 701, true);
    first.receipt_grid->SetCheck(1, CPaySales::kPaid, true);
    enterOtherLine(first, QStringLiteral("4100"), QStringLiteral("40"));
    first.saveNewButton->click();
    const int id = value(QStringLiteral("SELECT ID FROM deposits")).toInt();
    ASSERT_GT(id, 0);

    CDepositDlg& page = openPage(id);
    EXPECT_EQ(id, page.itemId());
    // A saved deposit offers no save-and-new; the test saves it with save-and-close.
    EXPECT_FALSE(page.saveNewButton->isEnabled());
    EXPECT_FALSE(page.m_advanceCheck->isChecked());
    EXPECT_EQ(QStringLiteral("1"), page.m_entryNumberEdit->text());
    EXPECT_EQ(QStringLiteral("640.00"), page.totalLabel->text());
    EXPECT_TRUE(page.tenant_grid->GetCheck(paymentRow(page, 701)));
    // Payment 702 is still waiting, so it is offered beside the deposit's own payment, but
    // unticked.
    EXPECT_FALSE(page.tenant_grid->GetCheck(paymentRow(page, 702)));
    EXPECT_EQ(CDepositDlg::kReceiptsTab, page.tabs->currentIndex());
    EXPECT_EQ(QStringLiteral("100.00"), page.receipt_grid->GetItemText(1, CPaySales::kAmount));
    EXPECT_EQ(QStringLiteral("40.00"), page.other_grid->GetItemText(1, page.other_grid->col(CAccountingGrid::kAmount)));

    // Taking the payment out and saving again gives it back to the waiting list.
    tick(page, 701, false);
    page.saveCloseButton->click();
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = 701")));
    // The deposit's own bank line holds the sale and the other income, 100.00 + 40.00. A tenant
    // payment has its bank line under RecordType 10, which this sum does not read.
    EXPECT_EQ(QStringLiteral("140.00"),
              value(QStringLiteral("SELECT SUM(Amount) FROM expenseentry WHERE RecordType = 6 "
                                   "AND RecordID2 = -1")));
    expectBooksAgree();
}

// A deposit opened, or saved, has nothing to save: closing asks nothing
// until the user changes it.
TEST_F(DepositPageTest, ClosingAsksToSaveOnlyWhatTheUserChanged)
{
    addPayment(701, 91, 500.0);
    addPayment(702, 92, 250.0);
    CDepositDlg& first = openPage();
    tick(first, 701, true);
    prompts.clear();
    first.saveNewButton->click();
    // queryClose() returns 0 when the page may close and 1 when it must stay, as the cancelled
    // question below shows.
    EXPECT_EQ(0, first.queryClose());
    EXPECT_EQ(QStringList(), prompts.texts());
    const int id = value(QStringLiteral("SELECT ID FROM deposits")).toInt();
    ASSERT_GT(id, 0);

    CDepositDlg& opened = openPage(id);
    EXPECT_EQ(0, opened.queryClose());
    EXPECT_EQ(QStringList(), prompts.texts());

    // A fresh page on the same deposit, so the one tick is its only change.
    CDepositDlg& changed = openPage(id);
    tick(changed, 702, true);
    prompts.answerNext(ht::IDCANCEL);
    EXPECT_EQ(1, changed.queryClose());
    EXPECT_EQ(QStringList{"Would you like to save the current item?"}, prompts.texts());
    EXPECT_EQ(id, changed.itemId());
}

// A deposit opens listing the payments of every property, whatever property
// the company defaults to, and shows the amount it stored.
// A deposit whose bank took more than its payments came to: the tests that
// forge the lines to show the page holds what was posted to the bank.
class DepositPageForgedLinesTest : public DepositPageTest {};
// The rule is switched off for this class alone, so the other deposit page tests still have their
// books checked by it.
HT_BOOKS_RULE_OFF(DepositPageForgedLinesTest, BothSides,
                  "payment 701 is given a third line by hand, 10.00 of other income beside 510.00 at the bank");

TEST_F(DepositPageForgedLinesTest, ASavedDepositOpensWithEveryPropertyAndItsStoredAmount)
{
    addPayment(701, 91, 500.0);
    CDepositDlg& first = openPage();
    tick(first, 701, true);
    first.saveNewButton->click();
    const int id = value(QStringLiteral("SELECT ID FROM deposits")).toInt();
    ASSERT_GT(id, 0);
    // Payment 701 belongs to property 71. If the page opened filtered on the company's property
    // 73, the payment would be missing from the list.
    sql(QStringLiteral("UPDATE companies SET buildingid = 73 WHERE ID = 3"));
    // The bank took 510.00 for the payment, the 10.00 over it booked as other income: the deposit holds what was
    // posted to the bank.
    sql(QStringLiteral("UPDATE expenseentry SET Amount = 510 WHERE RecordType = 10 AND RecordID = 701 AND ChartID = "
                       "102"));
    // The payment's lines still cancel out: -500.00 of rent receivable, -10.00 of other income and
    // 510.00 at the bank.
    addLine(10, 701, 0, 401, -10, 71, 81, 3);

    CDepositDlg& page = openPage(id);
    // Index 0 is the entry for all properties.
    EXPECT_EQ(0, page.m_propertyCombo->currentIndex());
    ASSERT_GE(paymentRow(page, 701), 1);
    EXPECT_TRUE(page.tenant_grid->GetCheck(paymentRow(page, 701)));
    // The tenant's history still says 500.00; the total must come from the bank line, which says
    // 510.00.
    EXPECT_EQ(QStringLiteral("510.00"), page.totalLabel->text());
}

// With the posting period shown, a deposit dated after the end-of-month day
// in its period's month posts to the next month, also with the day set to 0;
// opened and saved again, it keeps the month it was given.
TEST_F(DepositPageTest, ASavedDepositKeepsItsPostingMonthAfterTheEndOfMonthDay)
{
    session.options[QStringLiteral("posting_period")] = QStringLiteral("1");
    // Day 28 is past 25, so March becomes April. Day 10 is past 0, so March becomes April again,
    // but a period typed as April already lies after the date and stays. Day 20 is not past 25, so
    // March stays.
    const struct {
        const char* endOfMonth;
        QDate date;
        const char* typed;  // the period the user types
        const char* month;
    } cases[] = {
        {"25", {2014, 3, 28}, "03/2014", "2014-04-01"},
        {"0", {2014, 3, 10}, "03/2014", "2014-04-01"},
        {"0", {2014, 3, 10}, "04/2014", "2014-04-01"},
        {"25", {2014, 3, 20}, "03/2014", "2014-03-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.endOfMonth) + " " + c.date.toString(Qt::ISODate).toStdString());
        session.options[QStringLiteral("end_of_month")] = QLatin1String(c.endOfMonth);
        CDepositDlg& page = openPage();
        page.m_dateCtrl->setDate(c.date);
        page.m_periodEdit->setText(QLatin1String(c.typed));
        // Qt emits textEdited only for typing, so it is sent by hand to make the page take the
        // period as the user's own.
        emit page.m_periodEdit->textEdited(page.m_periodEdit->text());
        enterOtherLine(page, QStringLiteral("4100"), QStringLiteral("40"));
        prompts.answerNext(ht::IDYES);
        ASSERT_TRUE(page.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        const int id = page.itemId();
        // Joins the header's period with the distinct periods of its lines. If the lines
        // disagreed, the second part would hold two dates and the comparison would fail.
        const QString stored = QStringLiteral("SELECT CONCAT(d.period, '|', GROUP_CONCAT(DISTINCT e.period)) FROM "
                                              "deposits d JOIN expenseentry e ON e.RecordType = 6 AND e.RecordID = "
                                              "d.ID WHERE d.ID = %1")
                                   .arg(id);
        const QString month = QLatin1String(c.month);
        EXPECT_EQ(month + QLatin1Char('|') + month, value(stored));
        // Saved twice more because a shift applied again on each save would push April to May,
        // then to June.
        for (int again = 0; again < 2; ++again) {
            CDepositDlg& loaded = openPage(id);
            prompts.answerNext(ht::IDYES);
            ASSERT_TRUE(loaded.SaveEntry()) << prompts.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(month + QLatin1Char('|') + month, value(stored)) << "saved again " << again + 1;
        }
    }
    expectBooksAgree();
}

TEST_F(DepositPageTest, AReopenedChequeCountsItsTenantPaymentsOnce)
{
    // A distributed cheque of 100.00 of which 25.00 paid a tenant.
    addSale(503, QStringLiteral("C-1"), {{71, 0, 75.0}}, 1);
    // The cheque's own part is 75.00, and with this 25.00 its row in the list comes to the full
    // 100.00.
    addPayment(701, 91, 25.0);
    sql(QStringLiteral("UPDATE tenanthistory SET DepositID = -5 WHERE ID = 701"));
    // This row ties the payment to the cheque, so the page can count it inside the cheque's row
    // instead of offering it separately.
    sql(QStringLiteral("INSERT INTO sales_tenanthistory (sales_id, tenanthistory_id) VALUES (503, 701)"));
    CDepositDlg& first = openPage();
    EXPECT_EQ(-1, paymentRow(first, 701));
    first.receipt_grid->SetCheck(1, CPaySales::kPaid, true);
    EXPECT_EQ(QStringLiteral("100.00"), first.totalLabel->text());
    first.saveNewButton->click();
    const int id = value(QStringLiteral("SELECT ID FROM deposits")).toInt();
    ASSERT_GT(id, 0);
    // Depositing the cheque also marks the tenant payment inside it with the deposit's ID.
    EXPECT_EQ(QString::number(id), value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = 701")));
    expectBooksAgree();

    // The payment is inside the cheque's row: it is not offered again on its own.
    CDepositDlg& page = openPage(id);
    EXPECT_EQ(-1, paymentRow(page, 701));
    EXPECT_EQ(QStringLiteral("100.00"), page.receipt_grid->GetItemText(1, CPaySales::kAmount));
    // Counted a second time, the payment would make this 125.00.
    EXPECT_EQ(QStringLiteral("100.00"), page.totalLabel->text());
    page.saveCloseButton->click();
    EXPECT_EQ(QString::number(id), value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = 701")));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT paid FROM sales WHERE ID = 503")));
    // Bank money of a deposit is looked for in two places: its own line, with RecordID2 -1, and
    // payment lines of type 10 that carry the deposit's ID in RecordID2. Together they must still
    // come to 100.00 after the second save.
    EXPECT_EQ(QStringLiteral("100.00"),
              value(QStringLiteral("SELECT SUM(Amount) FROM expenseentry WHERE (RecordType = 6 AND RecordID = %1 "
                                   "AND RecordID2 = -1) OR (RecordType = 10 AND RecordID2 = %1)")
                        .arg(id)));
    expectBooksAgree();
}

TEST_F(DepositPageTest, PrintingSavesFirstAndNamesTheDepositTwice)
{
    // The Reports module is replaced by a test module that records its calls, so the test can read
    // the parameters the page passes.
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    HMODULE reports = nullptr;
    LoadDll(reports, QStringLiteral("ht_test_reports"));
    ASSERT_NE(nullptr, reports);
    auto& calls = *ht::resolveExport(reports, ht::test::kHtTestRecordedCalls)();
    calls.clear();
    // Makes the deposit's ID 12 while its number would be 1, so the parameters checked below can
    // only be carrying the ID.
    sql(QStringLiteral("ALTER TABLE deposits AUTO_INCREMENT = 12"));
    addPayment(701, 91, 500.0);
    CDepositDlg& page = openPage();
    tick(page, 701, true);
    prompts.answerNext(ht::IDNO);
    page.printSlipLink->click();
    // Answering No stores nothing; the single recorded call further down shows that it printed
    // nothing either.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM deposits")));
    prompts.answerNext(ht::IDYES);
    // The second attempt goes through the command instead of the link, and both ask the same
    // question.
    page.OnCommand(CAccountingParentDlg::kPrintItem);
    EXPECT_EQ((QStringList{"You must first save this item before printing. Would you like to save?",
                           "You must first save this item before printing. Would you like to save?"}),
              prompts.texts());
    EXPECT_EQ(QStringLiteral("12"), value(QStringLiteral("SELECT ID FROM deposits")));
    ASSERT_EQ(1u, calls.size());
    // The ID appears under two names, HT_DepositID and Item ID.
    EXPECT_EQ(QStringList{QStringLiteral("Report Name=Account Bank Slip;HT_DepositID=12;Item ID=12")}, calls[0].texts);
    // The list belongs to the module, so it is emptied while the module is still loaded and is not
    // used after the release.
    calls.clear();
    FreeDll(reports);

    // Without the reports module the deposit is still saved; nothing is printed.
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_no_such_module"));
    addPayment(702, 92, 250.0);
    // After printing, the page still holds deposit 12. This call moves it on to a new entry, which
    // is then stored as 13.
    page.PrepareNextEntry();
    tick(page, 702, true);
    prompts.answerNext(ht::IDYES);
    page.printSlipLink->click();
    EXPECT_EQ(QStringLiteral("13"), value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = 702")));
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());
    expectBooksAgree();
}

TEST_F(DepositPageTest, AfterPrintingThePageHoldsTheDepositAsStored)
{
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}});
    addPayment(701, 91, 500.0);
    CDepositDlg& page = openPage();
    tick(page, 701, true);
    page.receipt_grid->SetCheck(1, CPaySales::kPaid, true);
    prompts.answerNext(ht::IDYES);
    page.printSlipLink->click();
    const int id = value(QStringLiteral("SELECT ID FROM deposits")).toInt();
    ASSERT_GT(id, 0);
    // Printing saves but does not clear the page, unlike save-and-new, which leaves it on -1.
    EXPECT_EQ(id, page.itemId());
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT paid FROM sales WHERE ID = 501")));

    // Taken back out after printing, the sale is open again once the deposit is saved.
    page.receipt_grid->SetCheck(1, CPaySales::kPaid, false);
    page.saveCloseButton->click();
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT paid FROM sales WHERE ID = 501")));
    // Only the payment is left, and its money is on its own lines of type 10, so the deposit has
    // no lines of type 6 any more.
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE RecordType = 6")));
    EXPECT_EQ(QString::number(id), value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = 701")));
    ht::test::setModuleStandIn(QStringLiteral("Reports"), QString());
    expectBooksAgree();
}

TEST_F(DepositPageTest, EscapeOffersToSaveAndClearsButNeverCloses)
{
    addPayment(701, 91, 500.0);
    CDepositDlg& page = openPage();
    // sendEvent delivers at once and does not take ownership, so one event on the stack serves all
    // three presses.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);

    tick(page, 701, true);
    prompts.answerNext(ht::IDCANCEL);
    QCoreApplication::sendEvent(&page, &escape);
    // Cancel leaves the tick and the page as they were.
    EXPECT_TRUE(page.tenant_grid->GetCheck(paymentRow(page, 701)));
    EXPECT_FALSE(page.IsEmpty());

    prompts.answerNext(ht::IDNO);
    QCoreApplication::sendEvent(&page, &escape);
    // No clears the page without storing a deposit, and the payment is listed again unticked.
    EXPECT_TRUE(page.IsEmpty());
    EXPECT_FALSE(page.tenant_grid->GetCheck(paymentRow(page, 701)));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM deposits")));

    tick(page, 701, true);
    prompts.answerNext(ht::IDYES);
    QCoreApplication::sendEvent(&page, &escape);
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM deposits")));
    EXPECT_TRUE(page.IsEmpty());
    // Each press asked exactly once, whatever the answer to the one before.
    EXPECT_EQ(QStringList(3, QStringLiteral("Would you like to save the current item?")), prompts.texts());
    // No call to the container and a page still visible show that Escape did not close it, even
    // after the save.
    EXPECT_TRUE(sheet.calls.isEmpty());
    EXPECT_TRUE(page.isVisible());
    expectBooksAgree();
}

TEST_F(DepositPageTest, HidingPaymentsWantsANewDeposit)
{
    addPayment(701, 91, 500.0);
    addPayment(702, 92, 250.0);
    CDepositDlg& page = openPage();
    tick(page, 701, true);
    prompts.answerNext(ht::IDNO);
    page.hideButton->click();
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = 701")));
    prompts.answerNext(ht::IDYES);
    page.hideButton->click();
    // A hidden payment gets DepositID -1, which takes it off the waiting list without naming a
    // deposit. Payment 702 was not ticked, so it stays at 0.
    EXPECT_EQ((QStringList{"701|-1", "702|0"}),
              joined(QStringLiteral("SELECT ID, DepositID FROM tenanthistory ORDER BY ID")));
    EXPECT_EQ(1, page.tenant_grid->GetRowCount() - 1);
    EXPECT_TRUE(page.IsEmpty());

    tick(page, 702, true);
    page.saveNewButton->click();
    const int id = value(QStringLiteral("SELECT ID FROM deposits")).toInt();
    CDepositDlg& saved = openPage(id);
    // Cleared so that the comparison below proves the refusal is the only message, with no
    // question before it.
    prompts.clear();
    saved.hideButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("You cannot clear transactions while an existing deposit is open. Push "
                                         "'New' on the toolbar to close this deposit.")},
              prompts.texts());
    EXPECT_EQ(QString::number(id), value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = 702")));
}

TEST_F(DepositPageTest, DeletingGivesThePaymentsAndSalesBackOrTellsWhyNot)
{
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}});
    addPayment(701, 91, 500.0);
    CDepositDlg& first = openPage();
    tick(first, 701, true);
    first.receipt_grid->SetCheck(1, CPaySales::kPaid, true);
    first.saveNewButton->click();
    const int id = value(QStringLiteral("SELECT ID FROM deposits")).toInt();
    ASSERT_GT(id, 0);

    CDepositDlg& page = openPage(id);
    recordProblemReports();
    // Makes the delete of the deposit's row fail, to see what becomes of the changes that belong
    // with it.
    failOn(QStringLiteral("deposits"), QStringLiteral("DELETE"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    page.OnCommand(CAccountingParentDlg::kDeleteItem);
    EXPECT_EQ((QStringList{"Are you sure you would like to delete the current entry?",
                           "The deposit could not be deleted; it is still stored as it was."}),
              prompts.texts());
    EXPECT_EQ(id, page.itemId());
    // The sale is still paid, so the failed delete did not leave it released from a deposit that
    // is still stored.
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT paid FROM sales WHERE ID = 501")));
    clearFailures();

    // The same page is used again, which shows that the failure left it able to delete.
    prompts.answerNext(ht::IDYES);
    page.OnCommand(CAccountingParentDlg::kDeleteItem);
    EXPECT_EQ(-1, page.itemId());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM deposits")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT paid FROM sales WHERE ID = 501")));
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = 701")));
    // The page lists them again for the next deposit.
    EXPECT_EQ(1, page.receipt_grid->dataRows());
    // A result of 1 or more is a data row, so the payment is back in the list and can be ticked
    // below.
    EXPECT_GE(paymentRow(page, 701), 1);

    // A deposit not yet stored is asked about as well, and Yes only clears the page.
    tick(page, 701, true);
    prompts.clear();
    prompts.answerNext(ht::IDNO);
    page.OnCommand(CAccountingParentDlg::kDeleteItem);
    EXPECT_EQ(QStringList{"Are you sure you would like to delete the current entry?"}, prompts.texts());
    // No keeps the unsaved work on the page.
    EXPECT_TRUE(page.tenant_grid->GetCheck(paymentRow(page, 701)));
    prompts.answerNext(ht::IDYES);
    page.OnCommand(CAccountingParentDlg::kDeleteItem);
    EXPECT_TRUE(page.IsEmpty());
    EXPECT_EQ(-1, page.itemId());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM deposits")));
    expectBooksAgree();
}

TEST_F(DepositPageTest, TheCommandsHandThePageToTheHost)
{
    ht::test::RecordingHostFrame frame;
    // Taking the addresses through this type makes the build fail if either export stops matching
    // the signature the callers use.
    const AccountingEditorFn deposits = &Deposits;
    const AccountingEditorFn nonModal = &DepositsNonModal;

    // Without this right neither export sends a request, not even one for a page that stays empty.
    session.rights[47] = 0;
    nonModal(&session, nullptr, 71, 0);
    deposits(&session, nullptr, 0, 15);
    EXPECT_TRUE(frame.requests.empty());
    session.rights[47] = 1;

    // The last argument means different things to the two exports. For DepositsNonModal, 81 is a
    // unit and arrives as context_record_id with no entry loaded; for Deposits, 15 is the deposit
    // to open and arrives as record_id and as the page's item.
    const struct {
        const char* name;
        AccountingEditorFn fn;
        int building, record;
        bool lock;
        int recordId, contextUnit, entry;
    } cases[] = {
        {"new for a property and unit", nonModal, 71, 81, false, 0, 81, 0},
        {"a deposit to open", deposits, 0, 15, true, 15, 0, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame.requests.clear();
        c.fn(&session, nullptr, c.building, c.record);
        ASSERT_EQ(1u, frame.requests.size());
        const EXPORTMENU& request = frame.requests[0];
        EXPECT_EQ(8, request.call_type);
        EXPECT_EQ(QStringLiteral("Deposits"), request.view_name);
        EXPECT_EQ(QStringLiteral("Receivables - Deposits"), request.panel + " - " + request.label);
        EXPECT_EQ(c.lock, request.view_lock);
        EXPECT_EQ(c.recordId, request.record_id);
        EXPECT_EQ(c.contextUnit, request.context_record_id);
        // The request carries a bare pointer and the recording frame shows no page, so the test
        // takes ownership; the page is then freed even when an assertion ends the test early.
        std::unique_ptr<QWidget> owned(request.icon_object);
        auto* page = qobject_cast<CDepositDlg*>(request.icon_object);
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(c.entry, page->itemId());
    }
}

TEST_F(DepositPageTest, ADoubleClickedReceiptAsksTheHostForItsSaleOrChequePage)
{
    addSale(501, QStringLiteral("S-1"), {{71, 0, 100.0}});
    addSale(503, QStringLiteral("C-1"), {{73, 0, 50.0}}, 1);
    CDepositDlg& page = openPage();
    ASSERT_EQ(2, page.receipt_grid->dataRows());
    ht::test::RecordingHostFrame frame;
    // Finds the row by the sale's ID, which is the item data of the invoice column whichever
    // column is clicked. If no row matches, nothing is sent and the check for a page fails.
    const auto doubleClick = [&](int saleId, int column) {
        for (int row = 1; row < page.receipt_grid->GetRowCount(); ++row)
            if (page.receipt_grid->GetItemData(row, CPaySales::kInvoice) == saleId)
                page.receipt_grid->SendNotify({gridkit::NM_DBLCLK, row, column, QString(), 0});
    };

    doubleClick(501, CPaySales::kInvoice);
    // Sale 501 has sales_type 0, so the sales invoicing page is asked for.
    const std::unique_ptr<CSalesInvoicing> sale =
        journaltest::takePageRequest<CSalesInvoicing>(frame.requests, "SalesInvoicing", "Receivables - Sales Invoicing",
                                                      true);
    ASSERT_NE(nullptr, sale);
    EXPECT_EQ(501, sale->itemId());

    frame.requests.clear();
    // Entry 503 has sales_type 1 and leads to the cheque page. The click lands on the customer
    // column this time, so the column does not decide which page opens.
    doubleClick(503, CPaySales::kCustomer);
    const std::unique_ptr<CDistributeCheque> cheque =
        journaltest::takePageRequest<CDistributeCheque>(frame.requests, "DistributeCheque",
                                                        "Receivables - Distribute Cheque", true);
    ASSERT_NE(nullptr, cheque);
    EXPECT_EQ(503, cheque->itemId());
}

}  // namespace
