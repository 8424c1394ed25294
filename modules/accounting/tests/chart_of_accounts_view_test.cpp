// The chart of accounts as the bookkeeper keeps it through the frame's list
// pane, for company 3 (properties 71 and 72, 24 periods from January 2014):
// sub-accounts shown and kept where they are, new accounts, the refusals,
// bank details, budgets per property, the monthly summary and a change of
// company.

#include "controls/gridkit/grid_ctrl.h"
#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/util/month_arithmetic.h"
#include "tests/support/qt_printers.h"
#include "modules/accounting/chart/bank_info_dlg.h"
#include "modules/accounting/chart/chart_of_accounts_view.h"
#include "modules/accounting/chart/monthly_bars.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/screenshot.h"
#include "modules/accounting/tests/accounting_data_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Rebuilds company 3's books for each test, drives a CChartOfAccounts against them and reads the
// outcome both from its widgets and by SQL. The fixture plays the frame's part: open() sends the
// hints, refill() and pick() stand for the list pane, and `host` records what the view asks of the
// frame. Tests that need other rows or options put them in place before open().
class ChartOfAccountsViewTest : public accounting::test::AccountingDataTest {
protected:
    void SetUp() override
    {
        // The call names SqlSessionTest, so a SetUp that AccountingDataTest might have of its own
        // does not run; the rows below are the data these tests count on.
        SqlSessionTest::SetUp();
        // The rows below use fixed IDs and the tests count whole tables, so rows left by an
        // earlier test would clash with them or spoil the counts.
        emptyTables({"chartofaccounts", "bank_information", "budget_account_company", "accperiods", "buildings",
                     "expenseentry", "countries", "provinces"});
        // A sub-account stores its parent's number and name in front of its own, joined by '::'.
        // AccountType is given by its number; the first test shows 3 as Bank, 6 as Equity, 7 as
        // Expense, 9 as Income and 11 as Other Asset. Account 15 belongs to company 4 and must
        // stay out of company 3's list.
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, CompanyID, IsActive) "
                           "VALUES (10, '1000', 'Assets', 11, 3, 1), (11, '1000::1010', 'Assets::Bank', 3, 3, 1), "
                           "(12, '349', 'Opening Balance Equity', 6, 3, 1), (13, '5000', 'Repairs', 7, 3, 1), "
                           "(14, '4000', 'Rent', 9, 3, 1), (15, '6000', 'Other company', 7, 4, 1)"));
        sql(QStringLiteral("INSERT INTO bank_information (person_type, account_id, companyid, name, current_cheque, "
                           "province, country) VALUES (0, 11, 3, 'First Bank', 1044, 5, 1)"));
        sql(QStringLiteral("INSERT INTO buildings (ID, Name, InDatabase, companyid) VALUES (71, 'Elm Court', 1, 3), "
                           "(72, 'Oak Row', 1, 3)"));
        sql(QStringLiteral("INSERT INTO countries (ID, Name) VALUES (1, 'Canada')"));
        sql(QStringLiteral("INSERT INTO provinces (ID, Name, ShortForm, CountryID) VALUES (5, 'Ontario', 'ON', 1)"));
        // Two full years, 2014 and 2015, so that each budget grid has twelve months to show.
        addPeriods(24);
        grantEverything(session);
        // The view takes its company from this option. A test that wants another state overwrites
        // it before open().
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
    }

    // Adds `count` monthly periods for company 3, numbered from 0. The one arg() call fills each
    // %1 in the row: p = 1 gives 2014-02-01 to 2014-02-28 as number 1, and p = 12 is January 2015.
    // A count of 0 would leave an INSERT without values.
    void addPeriods(int count)
    {
        QStringList values;
        for (int p = 0; p < count; ++p)
            values << QStringLiteral("(3, DATE_ADD('2014-01-01', INTERVAL %1 MONTH), LAST_DAY(DATE_ADD('2014-01-01', "
                                     "INTERVAL %1 MONTH)), %1, 1)")
                          .arg(p);
        sql(QStringLiteral("INSERT INTO accperiods (companyid, start, end, periodno, active) VALUES ")
            + values.join(QStringLiteral(", ")));
    }

    // The view as the frame opens it on `account` (0 none).
    void open(int account = 0)
    {
        view = std::make_unique<CChartOfAccounts>();
        // The menu entry's fields are borrowed here: parent_icon_id carries the company and
        // building_id the account.
        EXPORTMENU entry;
        entry.parent_icon_id = 3;
        entry.building_id = account;
        // The account is named first and the session handed over second, so the view already knows
        // which account to show when it is given the session.
        view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
        view->show();
    }

    // The list pane as the frame fills it: its rows, and its selection reported back.
    QStringList refill()
    {
        // A throwaway pane: the view fills it, its rows are copied out as text, and it is gone
        // when the function returns.
        QTreeWidget list;
        view->FillList(&list);
        QStringList rows;
        // Each row becomes "number|name|type", so "<Add New...>", which has only its first column,
        // reads "<Add New...>||".
        for (int r = 0; r < list.topLevelItemCount(); ++r) {
            const QTreeWidgetItem* item = list.topLevelItem(r);
            rows << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2);
        }
        // A tree can have a current item that is not selected, and only a selected one is
        // reported. The item's user data is the account ID, or -1 for "<Add New...>".
        if (QTreeWidgetItem* current = list.currentItem(); current && current->isSelected())
            view->OnListPane(1, current->data(0, Qt::UserRole).toInt());
        return rows;
    }

    // The refill may report the account the view already holds; the second report then moves the
    // form to `id`. Pass -1 for "<Add New...>".
    void pick(int id)
    {
        refill();
        view->OnListPane(1, id);
    }

    // setCurrentIndex() does not send activated(), which Qt keeps for a choice by the user, so it
    // is emitted by hand. An unknown name gives index -1 and leaves the box without a choice.
    void pickType(const QString& name)
    {
        view->typeBox->setCurrentIndex(view->typeBox->findText(name));
        emit view->typeBox->activated(view->typeBox->currentIndex());
    }

    // Sends activated() by hand for the same reason as pickType(). This is the step that swaps the
    // amounts in both budget grids.
    void pickProperty(const QString& name)
    {
        view->propertyBox->setCurrentIndex(view->propertyBox->findText(name));
        emit view->propertyBox->activated(view->propertyBox->currentIndex());
    }

    // Types `text` into the amount cell of `row` and leaves it, as the user does.
    static void editAmount(CGridCtrl* grid, int row, const QString& text)
    {
        // Column 2 holds the amounts, and the grid makes its line edit only while a cell is being
        // edited.
        grid->EditCell(row, 2, 0);
        auto* editor = qobject_cast<QLineEdit*>(grid->GetEditWnd());
        // A failed ASSERT leaves this helper only; the test that called it runs on.
        ASSERT_NE(nullptr, editor);
        editor->setText(text);
        // Ending the edit puts the text into the cell and updates the year's total: "75" typed
        // here shows as "75.00" afterwards.
        grid->EndEditing();
    }

    // Row 0 is the heading, so a full year has 13 rows and gives 12 texts.
    static QStringList amounts(CGridCtrl* grid)
    {
        QStringList texts;
        for (int row = 1; row < grid->GetRowCount(); ++row)
            texts << grid->GetItemText(row, 2);
        return texts;
    }

    // A mouse click goes through the button as the user's would, so a disabled Save does nothing.
    void save() { QTest::mouseClick(view->saveButton, Qt::LeftButton); }

    // Sums up the stored account in one string, such as "5000|Repairs|7|", where the last part is
    // the empty description. AccountType+0 reads the type as its number. An account that is gone
    // gives an empty string, which the delete test relies on.
    QString account(int id)
    {
        return value(QStringLiteral("SELECT CONCAT(AccountNumber, '|', Name, '|', AccountType+0, '|', Description) "
                                    "FROM chartofaccounts WHERE ID = %1")
                         .arg(id));
    }

    // Declared before `view`, so it is destroyed after it and the view has its frame until the
    // end.
    ht::test::RecordingHostFrame host;
    std::unique_ptr<CChartOfAccounts> view;
};

// Opens directly on sub-account 11 and checks how the stored path is taken apart for the form,
// then that an unchanged save puts it together again.
TEST_F(ChartOfAccountsViewTest, TheListAndASubAccount)
{
    open(11);
    EXPECT_EQ((QStringList{QStringLiteral("<Add New...>||"), QStringLiteral("1000|Assets|Other Asset"),
                           QStringLiteral("1000::1010|Assets::Bank|Bank"),
                           QStringLiteral("349|Opening Balance Equity|Equity"), QStringLiteral("4000|Rent|Income"),
                           QStringLiteral("5000|Repairs|Expense")}),
              refill());
    // The number box shows 1010 out of the stored 1000::1010 and the name box Bank out of
    // Assets::Bank. The front part appears as the choice in the parent box.
    EXPECT_EQ(QStringLiteral("1010"), view->numberEdit->text());
    EXPECT_EQ(QStringLiteral("Bank"), view->nameEdit->text());
    EXPECT_TRUE(view->childCheck->isChecked());
    EXPECT_TRUE(view->parentBox->isEnabled());
    EXPECT_EQ(QStringLiteral("1000"), view->parentBox->currentText());
    // isVisibleTo() asks whether the button would show if the view did, so the result does not
    // depend on the window being on screen.
    EXPECT_TRUE(view->bankButton->isVisibleTo(view.get()));
    EXPECT_EQ(QStringLiteral("First Bank"), view->bankInfo().name);
    EXPECT_EQ(QStringLiteral("[None]"), view->camBox->currentText());
    // The view only asks the frame to fill the pane; in these tests refill() does the filling.
    EXPECT_TRUE(host.calls.contains(QStringLiteral("fillListPane 0")));

    // Saved unchanged, it stays under its parent.
    save();
    EXPECT_EQ(QStringLiteral("1000::1010|Assets::Bank|3|"), account(11));
    EXPECT_EQ(QStringLiteral("First Bank|1044"),
              value(QStringLiteral("SELECT CONCAT(name, '|', current_cheque) FROM bank_information")));
}

// The list keeps the text order of the stored numbers, which carry their
// parents' numbers in front: sub-accounts come after their parent, 349 after
// 2310, and ':' after the digits (10000 before 1000::1010).
TEST_F(ChartOfAccountsViewTest, AccountsAreListedInTheTextOrderOfTheirStoredNumbers)
{
    // "Suspense" is a number without digits, and letters sort after digits, so it comes last.
    // Account 21 adds a third level, which sorts directly behind its parent 1000::1010.
    sql(QStringLiteral(
        "INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, CompanyID, IsActive) "
        "VALUES (16, '2310', 'Loans', 10, 3, 1), (17, '4000::4002', 'Rent::Parking', 9, 3, 1), "
        "(18, '4000::10', 'Rent::Storage', 9, 3, 1), (19, '10000', 'Capital', 6, 3, 1), "
        "(20, 'Suspense', 'Suspense', 17, 3, 1), (21, '1000::1010::2', 'Assets::Bank::Petty', 3, 3, 1)"));
    open();
    QStringList numbers;
    // Only the part before the first bar is kept, as the order of the numbers is all that is
    // compared.
    for (const QString& row : refill())
        numbers << row.section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ((QStringList{QStringLiteral("<Add New...>"), QStringLiteral("1000"), QStringLiteral("10000"),
                           QStringLiteral("1000::1010"), QStringLiteral("1000::1010::2"), QStringLiteral("2310"),
                           QStringLiteral("349"), QStringLiteral("4000"), QStringLiteral("4000::10"),
                           QStringLiteral("4000::4002"), QStringLiteral("5000"), QStringLiteral("Suspense")}),
              numbers);
}

// Follows a new sub-account from the blank form to the stored row, and checks that the form is
// blank again afterwards.
TEST_F(ChartOfAccountsViewTest, ANewAccountFromAddNew)
{
    open();
    // Opened on no account, the form has nothing to save; choosing "<Add New...>" is what enables
    // the button.
    EXPECT_FALSE(view->saveButton->isEnabled());
    pick(-1);
    EXPECT_EQ(QString(), view->numberEdit->text());
    EXPECT_EQ(QStringLiteral("None"), view->typeBox->currentText());
    EXPECT_FALSE(view->deleteButton->isEnabled());
    EXPECT_TRUE(view->saveButton->isEnabled());
    // One row is the heading alone: an account not yet chosen by type or saved has no budget
    // months to show.
    EXPECT_EQ(1, view->thisYearGrid->GetRowCount());
    EXPECT_TRUE(view->chart->bars().empty());

    view->numberEdit->setText(QStringLiteral("1020"));
    view->nameEdit->setText(QStringLiteral("Petty Cash"));
    pickType(QStringLiteral("Bank"));
    // click() toggles the box and also sends clicked(), which setChecked() would not, so the
    // parent box reacts as it does for the user.
    view->childCheck->click();
    view->parentBox->setCurrentIndex(view->parentBox->findText(QStringLiteral("1000")));
    save();
    // 1020 and Petty Cash were typed bare. The save put the parent's 1000 and Assets in front,
    // each with '::'.
    EXPECT_EQ(QStringLiteral("1000::1020|Assets::Petty Cash|3|"),
              value(QStringLiteral("SELECT CONCAT(AccountNumber, '|', Name, '|', AccountType+0, '|', Description) "
                                   "FROM chartofaccounts WHERE CompanyID = 3 AND AccountNumber = '1000::1020'")));
    // The form is ready for the next account, and the refill selects "<Add New...>".
    EXPECT_EQ(-1, view->account().ID);
    EXPECT_EQ(QString(), view->nameEdit->text());
    EXPECT_TRUE(refill().contains(QStringLiteral("1000::1020|Assets::Petty Cash|Bank")));
    EXPECT_EQ(-1, view->account().ID);
}

// Account 12, number 349, can be shown but not altered: the number, name, type and parent choice
// are locked along with Save and Delete.
TEST_F(ChartOfAccountsViewTest, TheBeginningBalanceAccountCannotBeChanged)
{
    open();
    pick(12);
    EXPECT_EQ(QStringLiteral("349"), view->numberEdit->text());
    // The element type is spelled out because the widgets are of different classes, and a plain
    // braced list would have no common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{view->numberEdit, view->nameEdit, view->typeBox, view->saveButton,
                                                      view->deleteButton, view->childCheck})
        EXPECT_FALSE(w->isEnabled());
}

TEST_F(ChartOfAccountsViewTest, TheSummaryMonths)
{
    // Thirteen entries, so that a month's number from 1 to 12 is its index; entry 0 stays unused.
    auto totals = [](std::initializer_list<std::pair<int, double>> months) {
        std::vector<double> t(13, 0.0);
        for (const auto& [m, v] : months)
            t[size_t(m)] = v;
        return t;
    };
    using Months = std::vector<std::pair<int, double>>;
    // The window is the given month and the three before it, going back over the new year: for
    // January it is 10, 11, 12 and 1. Months before the first with a total are dropped, but a zero
    // after it is kept, as in {12, 7}, {1, 0}. Amounts lose their sign, so -50 is shown as 50. For
    // month 10 the window begins at 7, which leaves out the 3 of month 6.
    const struct {
        const char* name;
        std::vector<double> totals;
        int month;
        Months shown;
    } cases[] = {
        {"January: October to January", totals({{10, -50}, {11, 20}, {12, 0}, {1, 5}}), 1,
         Months{{10, 50}, {11, 20}, {12, 0}, {1, 5}}},
        {"from the first month with a total", totals({{12, 7}}), 1, Months{{12, 7}, {1, 0}}},
        {"an older month is left out", totals({{9, 7}, {6, 3}}), 10, Months{{9, 7}, {10, 0}}},
        {"nothing", totals({}), 5, Months{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shown, accounting::summaryMonths(c.totals, c.month));
    }
}

// Takes the same rule through stored entries to the bars, with a window that begins in 2014 and
// ends in 2015.
TEST_F(ChartOfAccountsViewTest, JanuaryShowsBarsFromOctober)
{
    // Three balanced entries, each with one line on bank account 11 and the opposite amount on 13.
    // December 2014 has none on purpose.
    sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, ChartID, Amount, companyid, `date`, period) "
                       "VALUES (4, 1, 11, -50, 3, '2014-10-05', '2014-10-01'), (4, 1, 13, 50, 3, '2014-10-05', "
                       "'2014-10-01'), (4, 2, 11, 20, 3, '2014-11-05', '2014-11-01'), (4, 2, 13, -20, 3, "
                       "'2014-11-05', '2014-11-01'), (4, 3, 11, 30, 3, '2015-01-05', '2015-01-01'), (4, 3, 13, "
                       "-30, 3, '2015-01-05', '2015-01-01')"));
    open();
    // The date is pinned before the account is picked, so the bars are worked out for January 2015
    // and not for the day the test runs.
    view->setToday(COleDateTime(2015, 1, 15, 0, 0, 0));
    pick(11);
    const std::vector<accounting::MonthlyBars::Bar> bars = view->chart->bars();
    // An ASSERT, because the lines below index all four bars.
    ASSERT_EQ(4u, bars.size());
    EXPECT_EQ(MonthName(10), bars[0].label);
    // October's total is -50; the bar shows its size without the sign.
    EXPECT_DOUBLE_EQ(50.0, bars[0].value);
    EXPECT_DOUBLE_EQ(20.0, bars[1].value);
    // December has no entries but still gets a bar, since it comes after the first month with a
    // total.
    EXPECT_DOUBLE_EQ(0.0, bars[2].value);
    EXPECT_EQ(MonthName(1), bars[3].label);
    EXPECT_DOUBLE_EQ(30.0, bars[3].value);

    // A bank account with its bars and budgets, for people to look at.
    view->thisYearAmount->setText(QStringLiteral("2400.00"));
    view->thisYearAllocate->click();
    // The copy adds this to each month: 2400.00 over twelve months is 200.00, so next year gets
    // 205.00 a month. These steps only dress the picture; nothing after them is checked.
    view->addEdit->setText(QStringLiteral("5.00"));
    view->copyButton->click();
    view->resize(900, 700);
    ht::test::saveScreenshot(view.get(), QStringLiteral("chart_of_accounts"));
}

// Changes the type again and again on one open form, so each choice must also undo what the one
// before it set.
TEST_F(ChartOfAccountsViewTest, TheTypeSetsTheBankButtonAndTheFlags)
{
    open();
    // Shown, every account may be used for the management fee; a change of type restricts it.
    pick(13);
    EXPECT_TRUE(view->feeCheck->isEnabled());
    pick(14);
    // The bank button goes with Bank alone, the fee box is enabled for the two income types, and
    // the zero box is ticked for income and expense types. Equity comes last to show that the tick
    // is taken away again. Expense disables the fee box here, although account 13, also an
    // Expense, was shown with it enabled.
    const struct {
        const char* type;
        bool bank;
        bool fee;
        bool zero;
    } cases[] = {
        {"Bank", true, false, false},    {"Income", false, true, true},         {"Other Income", false, true, true},
        {"Expense", false, false, true}, {"Other Expense", false, false, true}, {"Equity", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        pickType(QString::fromLatin1(c.type));
        EXPECT_EQ(c.bank, view->bankButton->isVisibleTo(view.get()));
        EXPECT_EQ(c.fee, view->feeCheck->isEnabled());
        EXPECT_EQ(c.zero, view->zeroCheck->isChecked());
    }
}

// Each case types one bad value, saves, and expects exactly one message, an unchanged row and the
// typed text still on the form for the user to correct.
TEST_F(ChartOfAccountsViewTest, RefusalsLeaveTheAccountAsStored)
{
    open();
    // Account 10 under 1010 would close a loop, because 1010 is account 11 and already sits below
    // 10. The number 5000 belongs to account 13. A null parent leaves the "Child of" box alone.
    const struct {
        const char* name;
        int account;
        QString number;
        QString accountName;
        const char* parent;  // chosen under "Child of:"
        QString message;
    } cases[] = {
        {"a ':' in the name", 14, QStringLiteral("4000"), QStringLiteral("Rent:Residential"), nullptr,
         QStringLiteral("The Account Name cannot contain ':'.")},
        {"a ':' in the number", 14, QStringLiteral("40:00"), QStringLiteral("Rent"), nullptr,
         QStringLiteral("The Account Number cannot contain ':'.")},
        {"under its own sub-account", 10, QStringLiteral("1000"), QStringLiteral("Assets"), "1010",
         QStringLiteral("This item cannot be a child of itself.")},
        {"under itself", 10, QStringLiteral("1000"), QStringLiteral("Assets"), "1000",
         QStringLiteral("This item cannot be a child of itself.")},
        {"a number another account has", 14, QStringLiteral("5000"), QStringLiteral("Rent"), nullptr,
         QStringLiteral("An account already exists with the specified number. Please try again.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before anything is typed, so that the comparison after the save is with the stored
        // row.
        const QString before = account(c.account);
        pick(c.account);
        view->numberEdit->setText(c.number);
        view->nameEdit->setText(c.accountName);
        if (c.parent) {
            // setChecked() cannot untick a box that is already ticked, as click() would, but it
            // does not send clicked(); hence the direct call to OnChildOf().
            view->childCheck->setChecked(true);
            view->OnChildOf();
            // The parent box lists the last part of a number, so 1000::1010 is found as "1010".
            view->parentBox->setCurrentIndex(view->parentBox->findText(QString::fromLatin1(c.parent)));
        }
        prompts.clear();
        save();
        EXPECT_EQ(QStringList{c.message}, prompts.texts());
        EXPECT_EQ(before, account(c.account));
        EXPECT_EQ(c.accountName, view->nameEdit->text());
    }
}

// A statement made to fail inside the save's transaction leaves the account,
// its bank row and its budgets as they were; saving again writes them once.
TEST_F(ChartOfAccountsViewTest, AFailedSaveLeavesEverythingAndARetryWritesOnce)
{
    // Each case breaks a different one of the save's three writes, so whatever was written before
    // the broken one has to be undone. The bank row is broken on INSERT although account 11
    // already has one.
    const struct {
        const char* name;
        const char* table;
        const char* event;
    } cases[] = {{"the account", "chartofaccounts", "UPDATE"},
                 {"the bank row", "bank_information", "INSERT"},
                 {"the budgets", "budget_account_company", "INSERT"}};
    // Everything the save writes in one string: name, description, bank name and cheque number,
    // count of budget rows and their sum. A second bank row would show up as a further name after
    // a comma. IFNULL is needed because the sum of no rows is NULL, which would make the whole
    // string NULL.
    const QString state = QStringLiteral(
        "SELECT CONCAT((SELECT CONCAT(Name, '|', Description) FROM chartofaccounts WHERE ID = 11), '|', (SELECT "
        "GROUP_CONCAT(CONCAT(name, ':', current_cheque)) FROM bank_information), '|', (SELECT COUNT(*) FROM "
        "budget_account_company), '|', (SELECT CAST(IFNULL(SUM(amount), 0) AS DECIMAL(12, 2)) FROM "
        "budget_account_company))");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Description and budgets go back to empty for each case. The bank row does not: after the
        // first case its cheque number is already 2001, which is why `before` is read anew each
        // time.
        sql(QStringLiteral("UPDATE chartofaccounts SET Description = '' WHERE ID = 11"));
        sql(QStringLiteral("DELETE FROM budget_account_company"));
        const QString before = value(state);
        open();
        pick(11);
        view->descriptionEdit->setText(QStringLiteral("Operating account"));
        view->thisYearAmount->setText(QStringLiteral("1200.00"));
        view->thisYearAllocate->click();
        // The dialog is modal and click() below does not return until it closes, so the answer is
        // queued first and runs inside the dialog's own event loop.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<CBankInfoDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, dialog);
            dialog->chequeEdit->setText(QStringLiteral("2001"));
            dialog->accept();
        });
        view->bankButton->click();
        // Set only now, after all three parts of the form have changes waiting, so that it is the
        // save that meets the failure.
        failOn(QString::fromLatin1(c.table), QString::fromLatin1(c.event));
        prompts.clear();
        save();
        // After the session's own report of the failed statement.
        ASSERT_FALSE(prompts.texts().isEmpty());
        EXPECT_EQ(QStringLiteral("The account could not be saved. Your changes are still shown."),
                  prompts.texts().back());
        EXPECT_EQ(before, value(state));
        EXPECT_EQ(QStringLiteral("Operating account"), view->descriptionEdit->text());
        clearFailures();
        save();
        // 72 budget rows are 24 periods for each of the company, Elm Court and Oak Row; zero
        // amounts are stored too. The sum is 1200.00 because only the company's 2014 was
        // allocated. Twice that count or sum would mean the retry had written again.
        EXPECT_EQ(QStringLiteral("Assets::Bank|Operating account|First Bank:2001|72|1200.00"), value(state));
    }
}

// Covers both ways out of the bank dialog: Cancel drops what was typed, while OK hands it to the
// form, which stores it at the next save.
TEST_F(ChartOfAccountsViewTest, BankDetailsAreWrittenOnSaveOnlyAfterOk)
{
    open();
    pick(11);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CBankInfoDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        dialog->nameEdit->setText(QStringLiteral("Other Bank"));
        // The name was changed before the dialog was rejected, so the check below proves that the
        // change was thrown away.
        dialog->reject();
    });
    view->bankButton->click();
    EXPECT_EQ(QStringLiteral("First Bank"), view->bankInfo().name);

    // A new bank account starts blank, for the company; its details are written with it.
    pick(-1);
    view->numberEdit->setText(QStringLiteral("1030"));
    view->nameEdit->setText(QStringLiteral("Savings"));
    pickType(QStringLiteral("Bank"));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CBankInfoDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(QString(), dialog->nameEdit->text());
        dialog->nameEdit->setText(QStringLiteral("Credit Union"));
        // The cheque number is stored as a number, so the leading zeros are lost and 000123 comes
        // back as 123.
        dialog->chequeEdit->setText(QStringLiteral("000123"));
        dialog->accept();
    });
    view->bankButton->click();
    save();
    // The new account's ID is not known to the test, so the bank row is found through the
    // account's number. The join also proves that the row points at the account just saved.
    EXPECT_EQ(QStringLiteral("Credit Union|123|3"),
              value(QStringLiteral("SELECT CONCAT(b.name, '|', b.current_cheque, '|', b.companyid) FROM "
                                   "bank_information b JOIN chartofaccounts a ON a.ID = b.account_id WHERE "
                                   "a.AccountNumber = '1030'")));
    EXPECT_EQ(QStringLiteral("First Bank"),
              value(QStringLiteral("SELECT name FROM bank_information WHERE account_id = 11")));
}

// Takes delete through its four outcomes: refused because of entries, declined by the user, failed
// in the database, and done.
TEST_F(ChartOfAccountsViewTest, DeleteRefusedSilentlyWithLinesAndTheFormEmptiesAfterADelete)
{
    // A balanced entry on accounts 13 and 12, which leaves account 14 without lines and free to be
    // deleted later.
    sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, ChartID, Amount, companyid, `date`, period) "
                       "VALUES (4, 1, 13, 10, 3, '2014-03-05', '2014-03-01'), (4, 1, 12, -10, 3, '2014-03-05', "
                       "'2014-03-01')"));
    open();
    pick(13);
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    prompts.answerNext(ht::IDYES);
    QTest::mouseClick(view->deleteButton, Qt::LeftButton);
    // Refused without a message; the account stays on the form.
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(QStringLiteral("Are you sure?"), prompts.shown()[0].caption);
    // No is the default, so a stray Enter does not delete.
    EXPECT_EQ(ht::IDNO, prompts.shown()[0].defaultAnswer);
    EXPECT_EQ(QStringLiteral("5000|Repairs|7|"), account(13));
    EXPECT_EQ(13, view->account().ID);
    EXPECT_EQ(QStringLiteral("Repairs"), view->nameEdit->text());

    // No: nothing happens.
    pick(14);
    prompts.clear();
    prompts.answerNext(ht::IDNO);
    QTest::mouseClick(view->deleteButton, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("4000|Rent|9|"), account(14));

    // A delete that fails leaves the account; a retry deletes it.
    failOn(QStringLiteral("chartofaccounts"), QStringLiteral("DELETE"));
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    QTest::mouseClick(view->deleteButton, Qt::LeftButton);
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("The account could not be deleted."), prompts.texts().back());
    EXPECT_EQ(QStringLiteral("4000|Rent|9|"), account(14));
    EXPECT_EQ(14, view->account().ID);
    clearFailures();

    prompts.answerNext(ht::IDYES);
    QTest::mouseClick(view->deleteButton, Qt::LeftButton);
    EXPECT_EQ(QString(), account(14));
    // 0 means that no account is shown, as when the view is opened without one. It differs from
    // -1, the blank form for a new account, and so Save is disabled.
    EXPECT_EQ(0, view->account().ID);
    EXPECT_EQ(QString(), view->nameEdit->text());
    EXPECT_FALSE(view->saveButton->isEnabled());
    EXPECT_FALSE(refill().contains(QStringLiteral("4000|Rent|Income")));
}

// Amounts for several properties are held by the form at once: changing the property only changes
// what the grids show, and a single save writes them all.
TEST_F(ChartOfAccountsViewTest, BudgetsAllocatedCopiedKeptAcrossPropertiesAndSaved)
{
    open();
    pick(14);
    EXPECT_EQ(QStringLiteral("[Company Budget]"), view->propertyBox->currentText());
    ASSERT_EQ(13, view->thisYearGrid->GetRowCount());
    ASSERT_EQ(13, view->nextYearGrid->GetRowCount());
    EXPECT_EQ(QStringLiteral("0.00"), view->thisYearGrid->GetItemText(1, 2));

    view->thisYearAmount->setText(QStringLiteral("1200.00"));
    view->thisYearAllocate->click();
    // 1200.00 over twelve months is 100.00 each. The copy then adds 10.00 to each, and 12 times
    // 110.00 gives next year's 1320.00.
    EXPECT_EQ(QStringList(12, QStringLiteral("100.00")), amounts(view->thisYearGrid));
    view->addEdit->setText(QStringLiteral("10.00"));
    view->copyButton->click();
    EXPECT_EQ(QStringList(12, QStringLiteral("110.00")), amounts(view->nextYearGrid));
    EXPECT_EQ(QStringLiteral("1320.00"), view->nextYearAmount->text());

    pickProperty(QStringLiteral("Oak Row"));
    EXPECT_EQ(QStringList(12, QStringLiteral("0.00")), amounts(view->thisYearGrid));
    // Row 1 is January, so row 2 of next year's grid is February 2015.
    editAmount(view->nextYearGrid, 2, QStringLiteral("75"));
    EXPECT_EQ(QStringLiteral("75.00"), view->nextYearAmount->text());

    // Going away and back must lose neither the company's amounts nor Oak Row's, though nothing
    // has been saved yet.
    pickProperty(QStringLiteral("[Company Budget]"));
    EXPECT_EQ(QStringList(12, QStringLiteral("100.00")), amounts(view->thisYearGrid));
    pickProperty(QStringLiteral("Oak Row"));
    EXPECT_EQ(QStringLiteral("75.00"), view->nextYearGrid->GetItemText(2, 2));

    save();
    // The company's own budget is stored with a NULL property. Summing a comparison counts the
    // rows for which it holds, which gives twelve rows for each year.
    EXPECT_EQ(QStringLiteral("12|1200.00|12|1320.00"),
              value(QStringLiteral("SELECT CONCAT(SUM(start_date < '2015-01-01'), '|', CAST(SUM(IF(start_date < "
                                   "'2015-01-01', amount, 0)) AS DECIMAL(12, 2)), '|', SUM(start_date >= "
                                   "'2015-01-01'), '|', CAST(SUM(IF(start_date >= '2015-01-01', amount, 0)) AS "
                                   "DECIMAL(12, 2))) FROM budget_account_company WHERE chartid = 14 AND property_id IS "
                                   "NULL")));
    // Zero amounts are stored as well, so they are filtered out; what remains must be the one
    // edited cell, February 2015 for property 72.
    EXPECT_EQ((std::vector<QStringList>{{"72", "2015-02-01", "75.00"}}),
              rows(QStringLiteral("SELECT property_id, start_date, FORMAT(amount, 2) FROM budget_account_company "
                                  "WHERE chartid = 14 AND amount != 0 AND property_id IS NOT NULL")));
}

// Blocks of another size than 24 (a company whose next year has one period so
// far): an edit still lands on its property's period.
TEST_F(ChartOfAccountsViewTest, AnEditedBudgetFindsItsPropertyAndPeriod)
{
    // Thirteen periods run from January 2014 to January 2015, so next year's grid has its heading
    // and a single month.
    sql(QStringLiteral("DELETE FROM accperiods"));
    addPeriods(13);
    open();
    pick(14);
    pickProperty(QStringLiteral("Oak Row"));
    ASSERT_EQ(2, view->nextYearGrid->GetRowCount());
    // Row 1 here is the thirteenth period, January 2015; row 3 of this year's grid below is March
    // 2014. Next year is edited first, so the two edits do not arrive in date order.
    editAmount(view->nextYearGrid, 1, QStringLiteral("40"));
    editAmount(view->thisYearGrid, 3, QStringLiteral("15"));
    save();
    // IFNULL turns the company's own budget into 0, so an edit that landed there by mistake would
    // show in the result.
    EXPECT_EQ((std::vector<QStringList>{{"72", "2014-03-01", "15.00"}, {"72", "2015-01-01", "40.00"}}),
              rows(QStringLiteral("SELECT IFNULL(property_id, 0), start_date, FORMAT(amount, 2) FROM "
                                  "budget_account_company WHERE amount != 0 ORDER BY start_date")));
}

// The parent was renamed behind the form: no parent is chosen and the
// account keeps its place.
TEST_F(ChartOfAccountsViewTest, ARenamedParentKeepsTheStoredPath)
{
    // Only the parent's own row changes. Account 11 still stores Assets::Bank, so its path no
    // longer matches the name of account 10.
    sql(QStringLiteral("UPDATE chartofaccounts SET Name = 'Holdings' WHERE ID = 10"));
    open();
    pick(14);
    // Leaves a choice in the box on another account's form, to prove that picking account 11
    // clears it and does not carry 5000 over as the parent.
    view->parentBox->setCurrentIndex(view->parentBox->findText(QStringLiteral("5000")));
    pick(11);
    EXPECT_TRUE(view->childCheck->isChecked());
    EXPECT_EQ(-1, view->parentBox->currentIndex());
    view->descriptionEdit->setText(QStringLiteral("Operating account"));
    save();
    // Both stored fronts, 1000 and Assets, are kept; the save neither drops them nor takes up
    // Holdings.
    EXPECT_EQ(QStringLiteral("1000::1010|Assets::Bank|3|Operating account"), account(11));
}

// A change of company refreshes the list pane and leaves the form alone, even though account 14
// belongs to the company just left.
TEST_F(ChartOfAccountsViewTest, AnotherCompanyKeepsTheAccountShown)
{
    open();
    pick(14);
    // Opening already asked for the pane, so the record is emptied to show only what the company
    // hints cause.
    host.calls.clear();
    EXPORTMENU same;
    same.parent_icon_id = 3;
    same.icon_id = 1;
    view->OnUpdate(ht::ViewInterface::CompanyHint, &session, &same);
    EXPECT_EQ(14, view->account().ID);
    EXPECT_TRUE(host.calls.isEmpty());

    EXPORTMENU other;
    other.parent_icon_id = 4;
    other.icon_id = 1;
    view->OnUpdate(ht::ViewInterface::CompanyHint, &session, &other);
    EXPECT_EQ(14, view->account().ID);
    EXPECT_EQ(QStringLiteral("Rent"), view->nameEdit->text());
    // Exactly one request, and no other call to the frame.
    EXPECT_EQ(QStringList{QStringLiteral("fillListPane 0")}, host.calls);
    EXPECT_TRUE(refill().contains(QStringLiteral("6000|Other company|Expense")));

    // The view of a document in the background does not take the pane.
    host.calls.clear();
    // The company changes from 4 back to 3, so this is a real change, and the silence can only
    // come from icon_id being 0.
    other.parent_icon_id = 3;
    other.icon_id = 0;
    view->OnUpdate(ht::ViewInterface::CompanyHint, &session, &other);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(ChartOfAccountsViewTest, WithoutACompanyTheViewCloses)
{
    // -1 stands for no company chosen.
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("-1");
    open();
    EXPECT_EQ(QStringList{QStringLiteral("You must select an accounting company first.")}, prompts.texts());
    // The view is gone only after waiting events have run, so they are processed before looking.
    QApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
}

}  // namespace

// C linkage carries no parameter types, so the linker would not notice a change of signature. This
// declaration must be kept in step with the definition by hand.
extern "C" void ChartOfAccounts(DBPERM* session, QWidget* parent, int account, int);

namespace {

// The account's editor asks the frame for the view on that account, under the user's right.
TEST_F(ChartOfAccountsViewTest, TheExportAsksTheFrameForTheView)
{
    ChartOfAccounts(&session, nullptr, 11, 0);
    ASSERT_EQ(1u, host.requests.size());
    const EXPORTMENU& request = host.requests.front();
    EXPECT_EQ(QStringLiteral("Accounting"), request.module);
    EXPECT_EQ(QStringLiteral("ChartOfAccounts"), request.view_name);
    // The account travels in building_id, the same field that open() fills for the view.
    EXPECT_EQ(11, request.building_id);
    EXPECT_TRUE(request.view_lock);

    // Without the right the call asks for nothing: the count below stays at the one request made
    // before.
    session.rights.at(size_t(ht::Right::ChartOfAccounts)) = 0;
    ChartOfAccounts(&session, nullptr, 11, 0);
    EXPECT_EQ(1u, host.requests.size());
}

}  // namespace
