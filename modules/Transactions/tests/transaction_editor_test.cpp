// The transaction editor as the user meets it through ViewTransaction: in the
// real recurrence sheet, loading for each kind of request, the checks on
// apply, what a confirmed sheet writes, the receipt, and what a cancel, a
// missing module or a failed statement leave behind.

#include "modules/Transactions/tests/transactions_test_support.h"

#include "controls/entry/gen_journal_grid.h"
#include "controls/tests/entry_grid_support.h"
#include "core/accounting/code.h"
#include "core/db/function_rights.h"
#include "core/tests/plugins/recorded_call.h"
#include "core/util/month_arithmetic.h"
#include "modules/Transactions/posting/transaction_editor.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

extern "C" int ViewTransaction(DBPERM* session, QWidget* parent, TRANSACTION* transaction);

namespace transactions::test {
namespace {

namespace tx = ht::transactions;

// What a test sees of the open sheet.
struct OpenSheet {
    QDialog* dialog = nullptr;
    // The page object inside the dialog. Its fields are reached directly, while the buttons around
    // it belong to the dialog and are looked up by object name.
    CNewTransaction* page = nullptr;
    // Searches all descendants of the dialog for the object name. The name must exist in the
    // sheet, because callers use the result without testing it for null.
    QPushButton* button(const char* name) const { return dialog->findChild<QPushButton*>(QLatin1String(name)); }
    // QPushButton::click() does nothing on a disabled button, so a test that expects a posting
    // also depends on the button being enabled at that moment.
    void click(const char* name) const { button(name)->click(); }
};

class TransactionEditorTest : public TransactionsTest {
protected:
    void SetUp() override
    {
        TransactionsTest::SetUp();
        sql("UPDATE apts SET TenantID = 5 WHERE ID = 7");
        // Opens the whole code list to the user, so that tests can pick codes freely. The test of
        // the code list itself replaces this entry with narrower ones.
        session.listPerms[CODE::kCodesList].all = 1;
        ASSERT_TRUE(m_printer);
        // Tests compare the number of receipts with a fixed count, so the recording has to start
        // from empty.
        receipts()->clear();
    }
    // One test points the recurrence module at a name that does not exist. Undoing that here, and
    // not at the end of that test, also covers the case where a fatal assertion leaves the test
    // body early.
    void TearDown() override
    {
        ht::test::setModuleStandIn(QStringLiteral("recurrence"), QString());
        TransactionsTest::TearDown();
    }

    // A live pointer into the recorder, not a copy: a test that asks again after a second posting
    // sees the receipts added since.
    std::vector<RecordedCall>* receipts() { return &m_printer.calls(); }

    // Runs ViewTransaction for the caller's window `parent` with `act` working
    // the sheet as the user would; a sheet `act` leaves open is cancelled.
    int view(TRANSACTION& t, const std::function<void(OpenSheet&)>& act, QWidget* parent = nullptr)
    {
        // Turns true only if a modal dialog came up and the editor page was found in it. It is
        // passed on as m_reached, which a test should check when its lambda fills in the values to
        // compare; otherwise a sheet that did not open leaves those at their starting values.
        bool reached = false;
        // A sheet that never opened leaves no timer behind.
        QObject guard;
        // Has to be queued before ViewTransaction is called, because that call does not return
        // until the sheet closes. The timer fires on the sheet's own event loop. Capturing locals
        // by reference works because view() is still on the stack then, and `guard` as the context
        // object drops the timer when view() ends.
        QTimer::singleShot(0, &guard, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The page is found by its object name and then cast. A missing widget and a widget of
            // another class both give a null page, which is reported as not reached instead of
            // being handed to the test.
            OpenSheet sheet{dialog,
                            dynamic_cast<CNewTransaction*>(
                                dialog->findChild<QWidget*>(QStringLiteral("transactionEditor")))};
            reached = sheet.page != nullptr;
            if (reached)
                act(sheet);
            // A sheet that accepted OK is hidden by now. One that refused, or that the lambda did
            // not close, is still visible and would block ViewTransaction for good, so it is
            // rejected here. That is why a refused posting comes back from view() as 0, the same
            // as a cancel.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Blocks until the sheet is closed. The caller's `t` is passed by address, so after this
        // line it holds what the sheet handed back.
        const int result = ViewTransaction(&session, parent, &t);
        m_reached = reached;
        return result;
    }

    // A stored row of the tenant: `amount` as entered, signed by its code.
    int storeRow(int code, double amount, int locked = 0)
    {
        // The sign comes from the code's own row in `codes`: 100 entered for rent is stored as
        // 100.00, and 100 entered for a payment as -100.00. A code missing from that table selects
        // no row, and nothing is inserted. The id is fixed at 500, so a test can store one such
        // row at a time.
        sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, Code, Amount, `Date`, Notes, Type, OccupantID, "
                           "locked_edit) SELECT 500, 5, %1, %2 * plusminus, '2026-03-02', 'March rent', 'Cash', 41, %3 "
                           "FROM codes WHERE id = %1")
                .arg(code)
                .arg(amount)
                .arg(locked));
        // Keeps the tenant's balance equal to the sum of the ledger rows, so that a test can tell
        // what the posting under test added to it.
        sql(QStringLiteral(
            "UPDATE tenantinfo SET Balance = (SELECT SUM(Amount) FROM tenanthistory WHERE TenantID = 5)"));
        return 500;
    }

    // The company's current period is March 2026 in a year that began in January.
    void openPeriod()
    {
        sql(QStringLiteral("DELETE FROM accperiods"));
        // These two rows supply both limits that the date checks quote. Row 31 is March, made
        // current below, and gives the period 1 to 31 March; row 29 is January, numbered 0, and
        // gives 1 January as the start of the year.
        sql(QStringLiteral("INSERT INTO accperiods (ID, companyid, start, end, periodno, active) VALUES (29, 1, "
                           "'2026-01-01', '2026-01-31', 0, 1), (31, 1, '2026-03-01', '2026-03-31', 2, 1)"));
        sql(QStringLiteral("UPDATE companies SET current_period = 31 WHERE ID = 1"));
    }

    // Integrated accounting with the company's chart: the property's default
    // accounts, an account kept for memos (type 16) and a closed one.
    void ledgerAccounts()
    {
        // Replaces the chart, so the account ids below are the ones the tests rely on. Tests type
        // account numbers, but posted lines carry ids: 1100 is 101, 1150 is 102, 4000 is 104 and
        // 1000 is 106. Accounts 9000 and 1010 exist to be refused, one for its type and one for
        // being inactive.
        integrateAccounting();
        sql("DELETE FROM chartofaccounts");
        sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) VALUES (101, "
            "'1100', 'Rent Receivable', 1, 1, 1), (102, '1150', 'Other Receivable', 1, 1, 1), (104, '4000', 'Rent "
            "Income', 10, 1, 1), (105, '4100', 'Other Income', 10, 1, 1), (106, '1000', 'Bank', 1, 1, 1), (120, "
            "'9000', 'Memo Only', 16, 1, 1), (121, '1010', 'Closed Bank', 1, 0, 1)");
    }

    // The lines of the posted row, "account:amount" in the order written.
    QString postedLines(int id)
    {
        // Joins the lines into one string, so that a single comparison checks accounts, signed
        // amounts, number of lines and order together. A payment of 250 split over two bank lines
        // reads "101:-250.00,106:200.00,106:50.00". Debits are positive and credits negative.
        return value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(chartid, ':', amount) ORDER BY id) FROM expenseentry "
                                    "WHERE recordtype = 10 AND recordid = %1")
                         .arg(id));
    }

    bool m_reached = false;
    // Held open, so the stand-in keeps what it recorded between calls.
    const ht::test::RecordingStandIn m_printer{QStringLiteral("receipt_printer"),
                                               QStringLiteral("ht_test_receipt_printer")};
};

// A deposit's row in the list: its number and its date in the user's short format.
QString depositRow(const char* number, const QDate& day)
{
    // Built with the user's short date format when the test runs, so the expected text follows the
    // date settings of the machine instead of assuming one layout.
    return QLatin1String(number) + QStringLiteral(" (")
        + COleDateTime(day.startOfDay()).Format(GetShortDateFormat(QLatin1Char('/'))) + QStringLiteral(")");
}

// Returns the rows in list order, so comparing the result checks which deposits are offered, how
// many, and how they are sorted.
QStringList depositRows(const CNewTransaction& page)
{
    QStringList texts;
    for (int i = 0; i < page.depositList->count(); ++i)
        texts << page.depositList->itemText(i);
    return texts;
}

// Drops the deposit list and picks the row that reads `row` with Enter, as a user does.
void pickDeposit(CNewTransaction& page, const QString& row)
{
    QComboBox* list = page.depositList;
    const int index = list->findText(row);
    // A fatal assertion in a helper leaves the helper but not the test that called it: after a
    // missing row the caller goes on with nothing picked.
    ASSERT_GE(index, 0) << row.toStdString();
    // The popup has to be open before Enter is sent, as it is the open popup that turns the key
    // into a choice. Going through it makes the combo box report a choice by the user, which
    // calling setCurrentIndex on the box does not.
    list->showPopup();
    QAbstractItemView* view = list->view();
    view->setCurrentIndex(view->model()->index(index, list->modelColumn(), view->rootIndex()));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(index, list->currentIndex());
}

// Types a line as the user does: its account, then its debit (positive) or credit (negative).
void typeLine(CGenJournalGrid& grid, int line, const QString& account, double amount)
{
    const int row = 2 * line + 1;
    entrytest::choose(grid, row, CGenJournalGrid::kAccount, account);
    // The sign picks the column and the typed figure has none: -250 is typed as "250.00" under
    // credit, 200 as "200.00" under debit.
    entrytest::typeInto(grid, row, amount < 0 ? CGenJournalGrid::kCredit : CGenJournalGrid::kDebit,
                        QString::number(std::fabs(amount), 'f', 2));
}

TEST_F(TransactionEditorTest, TheEditorLoadsForEachKindOfRequest)
{
    // Gives the two cases that open a record by its id something to load. They set nothing but the
    // id and the action, so the code, amount and type they expect come from this row.
    storeRow(kRent, 100);
    struct Case {
        const char* name;
        TRANSACTION t;
        QString code;
        bool codeEnabled;
        QString amount;
        QString type;
        QString okText;
        bool okShown;
        bool applyShown;
        QString applyText;
        QString cancelText;
        bool amountEnabled;
    };
    // The 55 given here is not what the sheet shows: a new transaction opens at 0.00. The supplied
    // record further down does keep its 75.
    TRANSACTION newCharge = transaction(kRent, 55, tx::ACTION_ADD);
    // With code 0 the sheet shows "Paid - Auto Assign" and locks the code list, while the amount
    // can still be entered.
    TRANSACTION newAuto = transaction(0, 0, tx::ACTION_ADD);
    TRANSACTION edit;
    edit.ID = 500;
    edit.action = tx::ACTION_EDIT;
    TRANSACTION supplied = transaction(kPayment, 75, tx::ACTION_VIEW);
    supplied.Type = QStringLiteral("Cheque");
    TRANSACTION readOnly = edit;
    // The same stored row with one more action bit. The case expects the code and the amount to be
    // disabled, no OK or Apply button, and "Close" in place of "Cancel".
    readOnly.action = tx::ACTION_EDIT | 0x40;
    const Case cases[] = {
        {"new charge", newCharge, "Rent", true, "0.00", "Charge", "&Apply Now", true, true, "Apply &Later", "Cancel",
         true},
        {"new without code", newAuto, "Paid - Auto Assign", false, "0.00", "None", "&Apply Now", true, true,
         "Apply &Later", "Cancel", true},
        {"edit by id", edit, "Rent", true, "100.00", "Cash", "&Apply", true, false, "", "Cancel", true},
        // Supplied for viewing: the sheet's Apply stays, and a cheque posts dated.
        {"supplied", supplied, "Payment", true, "75.00", "Cheque", "OK", true, true, "Post dated", "Cancel", true},
        {"read-only", readOnly, "Rent", false, "100.00", "Cash", "&Apply", false, false, "", "Close", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet writes into the record it is given, so each case works on a copy and leaves
        // the table untouched.
        TRANSACTION t = c.t;
        QStringList seen;
        bool codeEnabled = false;
        bool okShown = false;
        bool applyShown = false;
        bool amountEnabled = false;
        bool defaultsEnabled = false;
        QString okText;
        QString applyText;
        QString cancelText;
        const int result = view(t, [&](OpenSheet& sheet) {
            seen << sheet.page->codeList->currentText() << sheet.page->amountEdit->text()
                 << sheet.page->paymentTypeList->currentText() << sheet.page->occupantList->currentText()
                 << sheet.page->unitLabel->text() << sheet.page->propertyLabel->text();
            codeEnabled = sheet.page->codeList->isEnabled();
            amountEnabled = sheet.page->amountEdit->isEnabled();
            defaultsEnabled = sheet.page->useDefaultsBox->isEnabled();
            okText = sheet.button("okButton")->text();
            // isVisibleTo() asks whether the button would show whenever the dialog does, so the
            // answer depends on the button's own state and that of its containers, not on the
            // dialog being on screen.
            okShown = sheet.button("okButton")->isVisibleTo(sheet.dialog);
            applyShown = sheet.button("applyButton")->isVisibleTo(sheet.dialog);
            applyText = sheet.button("applyButton")->text();
            cancelText = sheet.button("cancelButton")->text();
            // The read-only case is the one that disables the amount, so this takes a single
            // picture in the whole loop.
            if (!amountEnabled)
                ht::test::saveScreenshot(sheet.dialog, "transaction_editor_read_only");
            sheet.click("cancelButton");
        });
        ASSERT_TRUE(m_reached);
        EXPECT_EQ(0, result);
        // Occupant, unit and property are the same for every kind of request, whether the record
        // came complete from the caller or was loaded by its id.
        EXPECT_EQ((QStringList{c.code, c.amount, c.type, "Park, Ann", "101", "Birch Hall"}), seen);
        EXPECT_EQ(c.codeEnabled, codeEnabled);
        EXPECT_EQ(c.amountEnabled, amountEnabled);
        // Read-only holds the record's own fields; the accounting choice stays as it is.
        EXPECT_TRUE(defaultsEnabled);
        EXPECT_EQ(c.okShown, okShown);
        // A hidden button may carry any caption, so the text is compared only when the user could
        // see it. The same goes for the Apply button below.
        if (c.okShown) {
            EXPECT_EQ(c.okText, okText);
        }
        EXPECT_EQ(c.applyShown, applyShown);
        if (c.applyShown) {
            EXPECT_EQ(c.applyText, applyText);
        }
        EXPECT_EQ(c.cancelText, cancelText);
    }
}

// A row is shown as stored: no date is the calendar's day zero, a row in a
// deposit offers that deposit alone (one of another company none), and the
// property's accounts are kept; a vacant unit lists one empty occupant.
TEST_F(TransactionEditorTest, TheLoadTakesWhatTheRowsHold)
{
    storeRow(kPayment, 100);
    sql("INSERT INTO companies (ID, Name) VALUES (2, 'Cedar Homes')");
    // Each date is chosen to rule out an easy match. D-73 is a day away from day zero, yet it is
    // offered because the row belongs to it; D-75 falls exactly on the row's date in the same
    // company, yet it is not offered; D-74 has the right date but belongs to company 2.
    sql("INSERT INTO deposits (ID, itemnumber, `date`, companyid) VALUES (73, 'D-73', '1899-12-31', 1), (74, 'D-74', "
        "'1899-12-30', 2), (75, 'D-75', '1899-12-30', 1)");
    TRANSACTION stored;
    stored.ID = 500;
    stored.action = tx::ACTION_EDIT;
    QDate shown;
    QStringList deposits;
    QString chosen;
    CNewTransaction::PropertyAccounts accounts;
    for (const int deposit : {73, 74}) {
        // Removing the date and moving the row to the next deposit are done in one statement, so
        // both passes test the row without a date.
        sql(QStringLiteral("UPDATE tenanthistory SET `Date` = NULL, DepositID = %1 WHERE ID = 500").arg(deposit));
        deposits.clear();
        view(stored, [&](OpenSheet& sheet) {
            shown = sheet.page->dateEdit->date();
            deposits = depositRows(*sheet.page);
            chosen = sheet.page->depositList->currentText();
            accounts = sheet.page->accounts;
            sheet.click("cancelButton");
        });
        ASSERT_TRUE(m_reached);
        const QStringList listed = deposit == 73 ? QStringList{depositRow("D-73", QDate(1899, 12, 31))} : QStringList{};
        EXPECT_EQ(listed, deposits) << deposit;
        // For deposit 74 the list is empty, and QStringList::value(0) then gives an empty string:
        // nothing may be preselected.
        EXPECT_EQ(listed.value(0), chosen) << deposit;
    }
    // Checked after the loop, so this and the accounts below hold what the second pass loaded, the
    // one with the other company's deposit.
    EXPECT_EQ(QDate(1899, 12, 30), shown);
    // The two lists must name the accounts in the same order. The six ids differ from each other,
    // so two accounts loaded into each other's place would show up here.
    EXPECT_EQ((std::vector<int>{106, 103, 104, 101, 105, 102}),
              (std::vector<int>{accounts.bank, accounts.lastMonthsRent, accounts.rentIncome, accounts.rentReceivable,
                                accounts.otherIncome, accounts.otherReceivable}));

    sql("INSERT INTO apts (ID, Name, BuildingID) VALUES (8, '102', 3)");
    TRANSACTION vacant = transaction(kRent, 0, tx::ACTION_ADD);
    vacant.TenantID = 0;
    // With no tenant to go by, the unit is given through the context record id. Unit 8 was
    // inserted above without a tenant.
    vacant.context_record_id() = 8;
    QStringList occupants;
    view(vacant, [&](OpenSheet& sheet) {
        for (int i = 0; i < sheet.page->occupantList->count(); ++i)
            occupants << sheet.page->occupantList->itemText(i) + "=" + sheet.page->occupantList->itemData(i).toString();
        sheet.click("cancelButton");
    });
    ASSERT_TRUE(m_reached);
    // Text and data are joined with "=", so "=0" stands for one entry with an empty name and
    // occupant id 0. A list with no entries at all would fail.
    EXPECT_EQ(QStringList{"=0"}, occupants);
}

TEST_F(TransactionEditorTest, ANewTransactionOpensOnTheFirstOfItsMonthAndALockedRowReadOnly)
{
    // Whatever date the caller's record held: a payment and a charge alike.
    for (const int code : {0, kPayment, kRent}) {
        SCOPED_TRACE(code);
        TRANSACTION t = transaction(code, 10, tx::ACTION_ADD);
        QDate shown;
        // The lambda closes nothing, so view() cancels the sheet once the date has been read.
        view(t, [&](OpenSheet& sheet) { shown = sheet.page->dateEdit->date(); });
        const QDate today = QDate::currentDate();
        EXPECT_EQ(QDate(today.year(), today.month(), 1), shown);
    }

    // The last argument sets locked_edit. The record below asks for a plain edit, without the
    // extra bit used for the read-only case above, so it is the stored lock alone that hides OK.
    storeRow(kRent, 100, 1);
    TRANSACTION locked;
    locked.ID = 500;
    locked.action = tx::ACTION_EDIT;
    // Starts on the opposite of the expected value, so a sheet that did not open fails the check
    // instead of passing it by accident.
    bool okShown = true;
    QString cancelText;
    view(locked, [&](OpenSheet& sheet) {
        okShown = sheet.button("okButton")->isVisibleTo(sheet.dialog);
        cancelText = sheet.button("cancelButton")->text();
    });
    EXPECT_FALSE(okShown);
    EXPECT_EQ("Close", cancelText);
}

// Under limited posting a new transaction is posted now only with right 36
// and held for later only with right 37: without it "Apply Later" is not
// offered at all.
TEST_F(TransactionEditorTest, LimitedPostingOffersOnlyThePostingsItsRightsAllow)
{
    // The first case has neither posting right and still gets both buttons: the two rights matter
    // only once posting is limited. The two denials also look different, as OK stays in place but
    // disabled, while Apply Later disappears.
    const struct {
        const char* name;
        bool limited;
        bool now;
        bool later;
        bool okEnabled;
        bool applyShown;
    } cases[] = {
        {"not limited", false, false, false, true, true},
        {"limited, both rights", true, true, true, true, true},
        {"limited, later only", true, false, true, false, true},
        {"limited, now only", true, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three rights are set in every case because the session outlives the case, and a
        // right left from the previous one would change the outcome.
        session.rights[size_t(ht::Right::LimitedPosting)] = c.limited ? 1 : 0;
        session.rights[size_t(ht::Right::AddTransaction)] = c.now ? 1 : 0;
        session.rights[size_t(ht::Right::AddTransactionLater)] = c.later ? 1 : 0;
        TRANSACTION t = transaction(kRent, 10, tx::ACTION_ADD);
        bool okEnabled = false;
        bool applyShown = false;
        bool applyEnabled = false;
        view(t, [&](OpenSheet& sheet) {
            okEnabled = sheet.button("okButton")->isEnabled();
            applyShown = sheet.button("applyButton")->isVisibleTo(sheet.dialog);
            applyEnabled = sheet.button("applyButton")->isEnabled();
            sheet.click("cancelButton");
        });
        ASSERT_TRUE(m_reached);
        EXPECT_EQ(c.okEnabled, okEnabled);
        // Offered means shown and enabled together, so a button that is visible but greyed out
        // counts as not offered.
        EXPECT_EQ(c.applyShown, applyShown && applyEnabled);
    }
}

TEST_F(TransactionEditorTest, RecurIsTickedOnlyForAStoredRule)
{
    storeRow(kPayment, 100);
    // A ledger row as the tenant's ledger hands it on: its added date in the rule's field.
    TRANSACTION fromLedger;
    fromLedger.ID = 500;
    fromLedger.action = tx::ACTION_EDIT;
    // The rule field is not empty here but holds a date. Ticking Recur for any text in that field
    // would wrongly mark ordinary ledger rows as recurring, which is what this case guards
    // against.
    fromLedger.recurrence() = QStringLiteral("2026-03-02");
    TRANSACTION scheduled = transaction(kPayment, 75, tx::ACTION_VIEW | tx::ACTION_FUTURE);
    scheduled.recurrence() = QStringLiteral("EVERY 1 MONTH");
    const struct {
        const char* name;
        TRANSACTION t;
        bool recurs;
    } cases[] = {{"a ledger row", fromLedger, false}, {"a scheduled payment with its rule", scheduled, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRANSACTION t = c.t;
        // Begins as the opposite of what the case expects, so the comparison can succeed only if
        // the lambda really read the box.
        bool recurs = !c.recurs;
        view(t, [&](OpenSheet& sheet) { recurs = sheet.page->recurBox->isChecked(); });
        ASSERT_TRUE(m_reached);
        EXPECT_EQ(c.recurs, recurs);
    }
}

// The rule repeats from the date shown: one picked before Recur is ticked,
// and one picked after.
TEST_F(TransactionEditorTest, RecurStartsFromTheDateShown)
{
    TRANSACTION t = transaction(kRent, 55, tx::ACTION_ADD);
    QStringList starts;
    view(t, [&](OpenSheet& sheet) {
        auto* start = sheet.dialog->findChild<QLabel*>(QStringLiteral("repeatStart"));
        // Inside a lambda, ASSERT_NE returns from the lambda and not from the test. view() then
        // cancels the sheet, and `starts` stays empty, so the comparison at the end fails as well.
        ASSERT_NE(nullptr, start);
        sheet.page->dateEdit->setDate(QDate(2026, 3, 15));
        // The first date is set before this click and the second after it, so the label has to
        // take the date when Recur is ticked and also follow later changes.
        sheet.page->recurBox->click();
        starts << start->text();
        sheet.page->dateEdit->setDate(QDate(2026, 3, 20));
        starts << start->text();
        sheet.click("cancelButton");
    });
    ASSERT_TRUE(m_reached);
    EXPECT_EQ((QStringList{"starting " + ht::shortDateText(QDate(2026, 3, 15)),
                           "starting " + ht::shortDateText(QDate(2026, 3, 20))}),
              starts);
}

TEST_F(TransactionEditorTest, ApplyRefusesWhatThePageRefuses)
{
    openPeriod();
    // Formats the dates in the messages with the user's short pattern, so the expected texts fit
    // whatever date format the machine uses.
    const auto shown = [](int month, int day) {
        return QDate(2026, month, day).toString(ht::shortDatePattern(QLatin1Char('/')));
    };
    const QString period = "The selected date is not within the current period of " + shown(3, 1) + " to "
        + shown(3, 31) + ".";
    const QString year = "The selected date is from a previous accounting year. The current accounting year started "
                         "on "
        + shown(1, 1) + ".";
    const QString asked = "\nAre you sure you would like to post this transaction?";
    struct Case {
        const char* name;
        QString notes;
        QDate date;
        // Numbers of the rights taken away for the case. By the cases below, 56 governs dates
        // before the period, 71 dates after it and 55 dates before the accounting year.
        std::vector<int> missingRights;
        int answer;  // to a question, 0 when none is expected
        QString message;
        bool posted;
    };
    // The dates sit right at the limits: 28 February and 1 April are the days next to the March
    // period, and 31 December is the last day before the year. That last date is also outside the
    // period, and the expected text is the one about the year, so the year's message takes
    // precedence. The notes cases use a date inside the period, so nothing but the notes can stop
    // them.
    const Case cases[] = {
        {"ampersand",
         "rent & keys",
         QDate(2026, 3, 10),
         {},
         0,
         "You cannot use &, ' or < in the Notes field. Please remove them.",
         false},
        {"less-than",
         "a<b",
         QDate(2026, 3, 10),
         {},
         0,
         "You cannot use &, ' or < in the Notes field. Please remove them.",
         false},
        {"apostrophe",
         "Ann's",
         QDate(2026, 3, 10),
         {},
         0,
         "You cannot use &, ' or < in the Notes field. Please remove them.",
         false},
        {"inside the period", "rent and keys", QDate(2026, 3, 10), {}, 0, QString(), true},
        {"before the period without 56", "x", QDate(2026, 2, 28), {56}, 0, period, false},
        {"before the period, declined", "x", QDate(2026, 2, 28), {}, ht::IDNO, period + asked, false},
        {"before the period, confirmed", "x", QDate(2026, 2, 28), {}, ht::IDYES, period + asked, true},
        {"after the period without 71", "x", QDate(2026, 4, 1), {71}, 0, period, false},
        {"before the year without 55", "x", QDate(2025, 12, 31), {55}, 0, year, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Grants all rights again before removing the ones of this case, so that a right removed
        // for an earlier case does not stay missing.
        session.rights.assign(600, 1);
        for (int right : c.missingRights)
            session.rights[size_t(right)] = 0;
        sql("DELETE FROM tenanthistory");
        prompts.clear();
        // The answer has to be waiting before the sheet opens, because the question comes up
        // during the click on OK, inside the lambda.
        if (c.answer)
            prompts.answerNext(c.answer);
        TRANSACTION t = transaction(kRent, 0, tx::ACTION_ADD);
        bool keptOpen = false;
        const int result = view(t, [&](OpenSheet& sheet) {
            sheet.page->dateEdit->setDate(c.date);
            sheet.page->amountEdit->setText("20.00");
            sheet.page->notesEdit->setText(c.notes);
            sheet.click("okButton");
            // Read before the lambda ends, since view() closes a sheet that is still open right
            // after it.
            keptOpen = sheet.dialog->isVisible();
        });
        EXPECT_EQ(!c.posted, keptOpen);
        EXPECT_EQ(c.posted ? 1 : 0, result);
        EXPECT_EQ(c.posted ? "1" : "0", value("SELECT COUNT(*) FROM tenanthistory"));
        QStringList expected;
        if (!c.message.isEmpty())
            expected << c.message;
        // The whole list is compared, so a case without a message also shows that nothing was
        // asked, and a case with one that it was asked once.
        EXPECT_EQ(expected, prompts.texts());
    }
}

// The amount box takes only what makes an amount: letters and an exponent
// cannot be typed. An amount of 0.00 is posted like any other.
TEST_F(TransactionEditorTest, TheAmountIsPostedAsTheBoxHoldsIt)
{
    struct Case {
        const char* typed;
        const char* posted;  // the stored amount
    };
    // The minus sign comes from the payment code, not from the typing. In "1e3" the e is dropped
    // and the digits around it join up, so 13 is posted and not 1000. An empty box counts as zero
    // and is posted without a prompt.
    const Case cases[] = {
        {"12.50", "-12.50"}, {"abc12.5", "-12.50"}, {"1e3", "-13.00"}, {"0.00", "0.00"}, {"", "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        sql("DELETE FROM tenanthistory");
        sql("UPDATE tenantinfo SET Balance = 0 WHERE ID = 5");
        prompts.clear();
        TRANSACTION t = transaction(kPayment, 0, tx::ACTION_ADD);
        const int result = view(t, [&](OpenSheet& sheet) {
            sheet.page->amountEdit->clear();
            // Sent key by key so that the box can refuse single characters as it would for a user.
            // Setting the text in one go would not test that.
            QTest::keyClicks(sheet.page->amountEdit, QString::fromLatin1(c.typed));
            sheet.click("okButton");
        });
        EXPECT_EQ(1, result);
        EXPECT_EQ(QStringList{QLatin1String(c.posted)}, rows("SELECT Amount FROM tenanthistory"));
        EXPECT_EQ(QStringList{}, prompts.texts());
    }
}

// "Charge Taxes" on a new charge: the balance shown counts the tax row the
// posting adds, and the caller is handed the balance after both rows.
TEST_F(TransactionEditorTest, TheBalanceShownAndHandedBackCountTheTaxRow)
{
    TRANSACTION t = transaction(kRent, 0, tx::ACTION_ADD);
    QStringList shown;
    const int result = view(t, [&](OpenSheet& sheet) {
        CNewTransaction& page = *sheet.page;
        page.amountEdit->clear();
        QTest::keyClicks(page.amountEdit, QStringLiteral("100.00"));
        // The label already counts a posting that has not happened yet: the tenant starts at 0,
        // and typing 100.00 makes it read 100.00. Ticking the tax box then adds 13.00, which gives
        // 113.00.
        shown << page.balanceLabel->text();
        page.chargeTaxesBox->click();
        shown << page.balanceLabel->text();
        sheet.click("okButton");
    });
    ASSERT_EQ(1, result);
    EXPECT_EQ((QStringList{"100.00", "113.00"}), shown);
    EXPECT_EQ((QStringList{"4|100.00", "90|13.00"}), rows("SELECT Code, Amount FROM tenanthistory ORDER BY ID"));
    // The balance handed back covers both rows, 100.00 for the rent and 13.00 for code 90, and
    // equals the last figure shown in the sheet.
    EXPECT_DOUBLE_EQ(113.0, t.balance);
}

TEST_F(TransactionEditorTest, AConfirmedPaymentIsPostedAndItsReceiptPrinted)
{
    TRANSACTION t = transaction(kPayment, 0, tx::ACTION_ADD);
    const int result = view(t, [&](OpenSheet& sheet) {
        sheet.page->dateEdit->setDate(QDate(2026, 3, 5));
        sheet.page->amountEdit->setText("250.00");
        sheet.page->paymentTypeList->setCurrentText("Cheque");
        sheet.page->chequeNumberEdit->setText("311");
        // The accented letter checks that notes pass from the edit box to the database and back
        // without losing characters.
        sheet.page->notesEdit->setText("March é");
        sheet.click("okButton");
    });
    ASSERT_EQ(1, result);
    // The posted id is taken from the caller's record, so this also checks that the sheet hands
    // back the id of the row it wrote. The 250.00 entered is stored as -250.00.
    EXPECT_EQ((QStringList{QString::number(t.ID) + "|1|-250.00|2026-03-05|March é|Cheque|311|41"}),
              rows("SELECT ID, Code, Amount, `Date`, Notes, Type, chequenum, OccupantID FROM tenanthistory"));
    EXPECT_EQ("-250.00", value("SELECT Balance FROM tenantinfo WHERE ID = 5"));
    ASSERT_EQ(1u, receipts()->size());
    const RecordedCall& receipt = receipts()->front();
    // The receipt names the stored row, so it can be printed only once the posting has given the
    // row its id.
    EXPECT_EQ(t.ID, receipt.recordId);
    EXPECT_EQ(kUnit, receipt.mode);
    // The receipt shows the payment as a positive 250.00 although the ledger holds -250.00, and
    // joins the type and the cheque number into "Cheque #311".
    EXPECT_EQ((QStringList{"0.00", "250.00", "Birch Hall", "101", "Park, Ann", "Cheque #311"}), receipt.texts);

    // A charge has nothing paid: no receipt.
    TRANSACTION charge = transaction(kRent, 0, tx::ACTION_ADD);
    EXPECT_EQ(1, view(charge, [&](OpenSheet& sheet) {
                  sheet.page->amountEdit->setText("40.00");
                  sheet.click("okButton");
              }));
    // Still one receipt, the payment's. The charge did reach the ledger, as the balance moves from
    // -250.00 to -210.00.
    EXPECT_EQ(1u, receipts()->size());
    EXPECT_EQ("-210.00", value("SELECT Balance FROM tenantinfo WHERE ID = 5"));
}

TEST_F(TransactionEditorTest, WithoutAReceiptPrinterAPaymentPostsAndTheMissingPrinterIsTold)
{
    // Points the printer at a module that cannot be loaded. The payment has to stay posted all the
    // same: a missing printer is reported but does not undo the ledger row.
    ht::test::setModuleStandIn(QStringLiteral("receipt_printer"), QStringLiteral("no_such_receipt_printer"));
    TRANSACTION t = transaction(kPayment, 0, tx::ACTION_ADD);
    ASSERT_EQ(1, view(t, [&](OpenSheet& sheet) {
                  sheet.page->amountEdit->setText("250.00");
                  sheet.click("okButton");
              }));
    EXPECT_EQ("-250.00", value("SELECT Balance FROM tenantinfo WHERE ID = 5"));
    EXPECT_EQ(QStringList{"Invalid handle to DLL. Cannot load PrintReceipt"}, prompts.texts());
    EXPECT_TRUE(receipts()->empty());
}

TEST_F(TransactionEditorTest, AnEditAppliesTheChangeAgainstTheStoredRow)
{
    storeRow(kRent, 100);
    TRANSACTION t;
    t.ID = 500;
    t.action = tx::ACTION_EDIT;  // the ledger passes no tenant
    const int result = view(t, [&](OpenSheet& sheet) {
        sheet.page->amountEdit->setText("80.00");
        sheet.page->notesEdit->setText("corrected");
        sheet.click("okButton");
    });
    ASSERT_EQ(1, result);
    EXPECT_EQ((QStringList{"500|4|80.00|corrected"}), rows("SELECT ID, Code, Amount, Notes FROM tenanthistory"));
    // The balance changes by the difference between the stored and the new amount: 100.00 less
    // 20.00 is 80.00. Adding the new amount on top of the old one would give 180.00.
    EXPECT_EQ("80.00", value("SELECT Balance FROM tenantinfo WHERE ID = 5"));
    // The caller passed nothing but the id and the action, so the tenant must have been read from
    // the stored row and handed back.
    EXPECT_EQ(kTenant, t.TenantID);
    EXPECT_EQ(80.0, t.Amount);
    EXPECT_TRUE(receipts()->empty());
}

TEST_F(TransactionEditorTest, AnEditedRowShowsTheLedgersRunningBalanceAtIt)
{
    storeRow(kRent, 100);
    sql(QStringLiteral("INSERT INTO tenanthistory (ID, TenantID, Code, Amount, `Date`, OccupantID) VALUES (501, 5, 4, "
                       "50, '2026-04-01', 41)"));
    // 150 is the sum of both rows, 100 in March and 50 in April. It differs from the 100 that
    // applied when row 500 was entered, so the label shows which of the two balances is used.
    sql(QStringLiteral("UPDATE tenantinfo SET Balance = 150 WHERE ID = 5"));
    TRANSACTION t;
    t.ID = 500;
    t.action = tx::ACTION_EDIT;  // opened by its id alone, as the reconciliation opens it
    QString shown;
    view(t, [&](OpenSheet& sheet) {
        shown = sheet.page->balanceLabel->text();
        sheet.click("cancelButton");
    });
    EXPECT_EQ("100.00", shown) << "the balance after this row, not the tenant's balance of today";
}

TEST_F(TransactionEditorTest, OccupantsAreSortedAndTheChosenCodeDecidesTheDepositListAndTheOwnerFeesBox)
{
    storeRow(kRent, 100);
    // Abbot has the higher id and is added last, so finding this name first shows that the list is
    // sorted by name. Park, Ann stays selected because the stored row names that occupant.
    sql(QStringLiteral("INSERT INTO people (ID, TenantID, LastName, FirstName, Type, onlease) VALUES (42, 5, 'Abbot', "
                       "'Zed', 'Other', 1)"));
    // Integrated accounting is off throughout this test, so the deposit list that appears for a
    // payment below does not depend on that option.
    session.options["IntegratedAccounting"] = QStringLiteral("0");
    TRANSACTION t;
    t.ID = 500;
    t.action = tx::ACTION_EDIT;
    QStringList seen;
    view(t, [&](OpenSheet& sheet) {
        CNewTransaction& page = *sheet.page;
        seen << page.occupantList->itemText(0) << page.occupantList->currentText();
        // Opened, a rent row keeps the owner-fees box; the code's rule runs when the code changes.
        seen << (page.excludeOwnerFeesBox->isVisibleTo(&page) ? "owner fees shown" : "owner fees hidden");
        // Changing the index from code makes the combo box signal a change just as a user's choice
        // does, and that is what runs the rule for the chosen code.
        page.codeList->setCurrentIndex(page.codeList->findText(QStringLiteral("Payment")));
        seen << (page.depositList->isVisibleTo(&page) ? "deposits shown" : "deposits hidden")
             << (page.excludeOwnerFeesBox->isVisibleTo(&page) ? "owner fees shown" : "owner fees hidden");
        sheet.click("cancelButton");
    });
    EXPECT_EQ((QStringList{"Abbot, Zed", "Park, Ann", "owner fees shown", "deposits shown", "owner fees hidden"}),
              seen);
}

TEST_F(TransactionEditorTest, ApplyLaterFilesTheTransactionWithItsRule)
{
    TRANSACTION t = transaction(kRent, 0, tx::ACTION_ADD);
    const int result = view(t, [&](OpenSheet& sheet) {
        sheet.page->dateEdit->setDate(QDate(2026, 4, 1));
        sheet.page->amountEdit->setText("900.00");
        sheet.page->recurBox->click();
        // With Recur ticked the transaction cannot be posted at once, so Apply Later is the one
        // way left to confirm the sheet.
        EXPECT_FALSE(sheet.button("okButton")->isEnabled());
        // The repeat controls belong to the recurrence sheet around the page, so they are looked
        // up from the dialog. A count of 3 adds ";COUNT 3" to the default "EVERY 1 MONTH".
        sheet.dialog->findChild<QSpinBox*>("repeatCount")->setValue(3);
        sheet.click("applyButton");
    });
    ASSERT_EQ(1, result);
    // The caller learns from this added flag, not from the result, that the transaction was filed
    // for later: view() returns 1 for both kinds of posting.
    EXPECT_TRUE(t.action & tx::ACTION_FUTURE);
    EXPECT_EQ("EVERY 1 MONTH;COUNT 3", t.recurrence());
    EXPECT_EQ("0", value("SELECT COUNT(*) FROM tenanthistory"));
    // The date is stored beside the rule, which holds the interval and the count but no starting
    // day.
    EXPECT_EQ("EVERY 1 MONTH;COUNT 3|2026-04-01", value("SELECT CONCAT(recurrence, '|', `date`) FROM futureitems"));
}

// A view, and an addition the caller holds back to post itself later (a
// move-in's, until the tenancy is saved): confirmed, nothing is written and
// the edits come back.
TEST_F(TransactionEditorTest, AViewConfirmedWritesNothingButHandsBackTheEdits)
{
    for (const int action : {tx::ACTION_VIEW, tx::ACTION_ADD | tx::ACTION_NONE}) {
        SCOPED_TRACE(action);
        TRANSACTION t = transaction(kRent, 30, action);
        // Taken anew for each action and compared once the sheet has been confirmed, so any write
        // to what the snapshot covers shows up as a difference.
        const QString before = snapshot();
        prompts.clear();
        EXPECT_EQ(1, view(t, [&](OpenSheet& sheet) {
                      sheet.page->notesEdit->setText("seen");
                      sheet.page->amountEdit->setText("45.00");
                      sheet.click("okButton");
                  }));
        EXPECT_EQ("seen", t.Notes);
        EXPECT_DOUBLE_EQ(45.0, t.Amount);
        // Masks the action down to the three flags under test: the caller must find them as they
        // were passed, as they tell it whether it still has to post. Other bits are left out of
        // the comparison.
        EXPECT_EQ(action, t.action & (tx::ACTION_VIEW | tx::ACTION_ADD | tx::ACTION_NONE));
        EXPECT_EQ(QStringList(), prompts.texts());
        EXPECT_EQ(before, snapshot());
    }
}

// The caller's window owns the sheet: it opens over that window and stays above it.
TEST_F(TransactionEditorTest, TheSheetIsOwnedByTheCallersWindow)
{
    // Has to outlive the call to view(), since the sheet is created as its child.
    QWidget caller;
    caller.show();
    TRANSACTION t = transaction(kRent, 30, tx::ACTION_VIEW);
    QWidget* owner = nullptr;
    bool window = false;
    EXPECT_EQ(1,
              view(
                  t,
                  [&](OpenSheet& sheet) {
                      owner = sheet.dialog->parentWidget();
                      window = sheet.dialog->isWindow();
                      sheet.page->notesEdit->setText("seen");
                      sheet.click("okButton");
                  },
                  &caller));
    EXPECT_TRUE(m_reached);
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(&caller, owner);
    // A widget with a parent is normally drawn inside it. Being a window as well shows that the
    // sheet is a separate top-level dialog that is merely owned by the caller.
    EXPECT_TRUE(window);
}

TEST_F(TransactionEditorTest, CancelAMissingSheetOrAFailedStatementWriteNothing)
{
    session.options["IntegratedAccounting"] = "1";
    const QString before = snapshot();
    const QString deposits = value("SELECT COUNT(*) FROM deposits");
    // Fills in a complete payment with a deposit number that is not in the list, so that the
    // cancel and the failed posting both have a ledger row and a new deposit to leave unwritten.
    const auto enter = [&](OpenSheet& sheet, const char* button) {
        sheet.page->dateEdit->setDate(QDate(2026, 3, 5));
        sheet.page->amountEdit->setText("60.00");
        sheet.page->depositList->setEditText("D-77");
        sheet.click(button);
    };

    TRANSACTION cancelled = transaction(kPayment, 0, tx::ACTION_ADD);
    EXPECT_EQ(0, view(cancelled, [&](OpenSheet& sheet) { enter(sheet, "cancelButton"); }));
    EXPECT_EQ(before, snapshot());

    // Makes inserts into tenanthistory fail, while the deposit goes to another table. The
    // unchanged number of deposits below therefore shows that the deposit does not outlive a
    // posting that failed.
    failOn("tenanthistory", "INSERT");
    TRANSACTION failed = transaction(kPayment, 0, tx::ACTION_ADD);
    prompts.clear();
    EXPECT_EQ(0, view(failed, [&](OpenSheet& sheet) { enter(sheet, "okButton"); }));
    clearFailures();
    EXPECT_EQ(before, snapshot());
    // The typed deposit went with the posting.
    EXPECT_EQ(deposits, value("SELECT COUNT(*) FROM deposits"));
    // The record must not claim an id when no row was kept, since a caller could take it for a
    // posted transaction.
    EXPECT_EQ(0, failed.ID);
    EXPECT_TRUE(prompts.texts().contains("The transaction was not saved."));
    EXPECT_TRUE(receipts()->empty());

    ht::test::setModuleStandIn(QStringLiteral("recurrence"), QStringLiteral("no_such_recurrence_module"));
    prompts.clear();
    TRANSACTION missing = transaction(kPayment, 40, tx::ACTION_ADD);
    // Called directly and not through view(), because no sheet is expected to open and there is
    // nothing to operate.
    EXPECT_EQ(0, ViewTransaction(&session, nullptr, &missing));
    EXPECT_FALSE(prompts.texts().isEmpty());
    EXPECT_EQ(before, snapshot());
}

// A payment held back by its caller (a move-in's) names the typed deposit too
// when it is posted later: the deposit is written at once.
TEST_F(TransactionEditorTest, ATypedDepositIsWrittenWithThePayment)
{
    session.options["IntegratedAccounting"] = "1";
    // Both cases write the deposit, but only the plain addition puts a ledger row in it. For the
    // held-back one the count is 0, and the caller gets the deposit's id to use when it posts the
    // payment itself.
    const struct {
        int action;
        const char* number;
        const char* ledgerRows;  // of the payment, in the deposit
    } cases[] = {{tx::ACTION_ADD, "D-77", "1"}, {tx::ACTION_ADD | tx::ACTION_NONE, "D-78", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        TRANSACTION t = transaction(kPayment, 0, c.action);
        ASSERT_EQ(1, view(t, [&](OpenSheet& sheet) {
                      sheet.page->dateEdit->setDate(QDate(2026, 3, 5));
                      sheet.page->amountEdit->setText("60.00");
                      sheet.page->depositList->setEditText(QString::fromLatin1(c.number));
                      if (c.action == tx::ACTION_ADD)
                          ht::test::saveScreenshot(sheet.dialog, "transaction_editor_new_payment");
                      sheet.click("okButton");
                  }));
        const QString deposit =
            value(QStringLiteral("SELECT ID FROM deposits WHERE itemnumber = '%1' AND companyid = 1").arg(c.number));
        ASSERT_FALSE(deposit.isEmpty());
        EXPECT_EQ(QString::fromLatin1(c.ledgerRows),
                  value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE DepositID = %1").arg(deposit)));
        // The id handed back has to be the one found by number and company, or a later posting by
        // the caller would go into another deposit.
        EXPECT_EQ(deposit.toInt(), t.DepositID);
    }
}

// The deposit list opens with the deposits around the transaction's own
// date, a new one's (the first of its month) or a stored row's: the one picked
// takes the payment, and no second deposit of that number is made.
TEST_F(TransactionEditorTest, TheDepositsListedAtOpenAreThoseOfTheTransactionsDate)
{
    session.options["IntegratedAccounting"] = "1";
    const QDate today = QDate::currentDate();
    const QDate thisMonth(today.year(), today.month(), 4);
    // One deposit lies near each transaction's date. A new payment opens on the first of this
    // month and D-71 is on the 4th; the stored row is dated 2 March 2026 and D-72 is on 4 March.
    sql(QStringLiteral("INSERT INTO deposits (ID, itemnumber, `date`, companyid) VALUES (71, 'D-71', '%1', 1), (72, "
                       "'D-72', '2026-03-04', 1)")
            .arg(thisMonth.toString(Qt::ISODate)));
    const int stored = storeRow(kPayment, 100);
    TRANSACTION added = transaction(kPayment, 0, tx::ACTION_ADD);
    TRANSACTION edited;
    edited.ID = stored;
    edited.action = tx::ACTION_EDIT;
    const struct {
        const char* name;
        // A pointer, because the checks after the sheet closes read the ID and DepositID that the
        // posting put into the caller's record.
        TRANSACTION* t;
        const char* number;
        QDate day;
        int deposit;
    } cases[] = {{"a new payment", &added, "D-71", thisMonth, 71},
                 {"a stored payment", &edited, "D-72", QDate(2026, 3, 4), 72}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList listed;
        EXPECT_EQ(1, view(*c.t, [&](OpenSheet& sheet) {
                      listed = depositRows(*sheet.page);
                      // The stored row has no lines of its own: the defaults make them.
                      if (!sheet.page->useDefaultsBox->isChecked())
                          sheet.page->useDefaultsBox->click();
                      sheet.page->amountEdit->setText("60.00");
                      pickDeposit(*sheet.page, depositRow(c.number, c.day));
                      sheet.click("okButton");
                  }));
        // Compared as a complete list, so the deposit that belongs to the other case must not be
        // offered as well.
        EXPECT_EQ(QStringList{depositRow(c.number, c.day)}, listed);
        EXPECT_EQ(c.deposit, c.t->DepositID);
        EXPECT_EQ(QString::number(c.deposit),
                  value(QStringLiteral("SELECT DepositID FROM tenanthistory WHERE ID = %1").arg(c.t->ID)));
    }
    // Still the two inserted at the start: picking a row joins the payment to that deposit and
    // does not create another with the same number.
    EXPECT_EQ("2", value("SELECT COUNT(*) FROM deposits"));
}

TEST_F(TransactionEditorTest, TheDepositsOfANewDateComeHalfASecondAfterTheLastChange)
{
    session.options["IntegratedAccounting"] = "1";
    sql("INSERT INTO deposits (ID, itemnumber, `date`, companyid) VALUES (70, 'June-1', '2026-06-10', 1)");
    TRANSACTION t = transaction(kPayment, 0, tx::ACTION_ADD);
    // Runs an event loop for the given time. A plain sleep would stop the page's own timer from
    // firing, and the list would not change however long the test waited.
    const auto wait = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // Measured from the second change rather than slept for: a busy machine
    // can only make the list come later, never sooner.
    bool listedAtOnce = true;
    // Stays at -1 if the deposit is not listed within the ten seconds allowed below, which then
    // fails the final check.
    qint64 listedAfter = -1;
    qint64 secondChange = 0;
    view(t, [&](OpenSheet& sheet) {
        QComboBox* deposits = sheet.page->depositList;
        // Looks for the start of the row's text, so the check does not depend on how the date
        // after the number is formatted.
        const auto listed = [&] { return deposits->findText("June-1 (", Qt::MatchStartsWith) >= 0; };
        QElapsedTimer clock;
        clock.start();
        sheet.page->dateEdit->setDate(QDate(2026, 6, 8));
        listedAtOnce = listed();
        // Lets about half of the delay pass before the second change. If that change did not
        // restart the delay, the list would come some 500 ms after the first change, only about
        // 250 ms after the second. With a restart it takes about 500 ms from the second, so a
        // limit of 450 tells the two apart.
        while (clock.elapsed() < 250)
            wait(10);
        secondChange = clock.elapsed();
        sheet.page->dateEdit->setDate(QDate(2026, 6, 9));
        // Waits in short steps and gives up after ten seconds, so a list that does not arrive ends
        // in a failure and not in a hang.
        while (!listed() && clock.elapsed() - secondChange < 10000)
            wait(10);
        if (listed())
            listedAfter = clock.elapsed() - secondChange;
    });
    EXPECT_FALSE(listedAtOnce);
    // A machine so busy that the first change's half second ran out before
    // the second change was made cannot show the restart.
    if (secondChange >= 450)
        GTEST_SKIP() << "the second change came " << secondChange << " ms after the first";
    // The second change started the half second afresh (a timer may fire a
    // little early, hence 450).
    EXPECT_GE(listedAfter, 450);
}

}  // namespace
}  // namespace transactions::test

namespace transactions::test {
namespace {

// The user types a transaction's own ledger lines: a payment put in the bank
// in two lines against the code's receivable.
class TransactionEditorOwnLinesTest : public TransactionEditorTest {};

TEST_F(TransactionEditorOwnLinesTest, TypedLedgerLinesArePostedAndComeBackWithTheRow)
{
    ledgerAccounts();
    TRANSACTION t = transaction(kPayment, 0, tx::ACTION_ADD);
    bool hiddenAtFirst = false;
    ASSERT_EQ(1, view(t, [&](OpenSheet& sheet) {
                  CNewTransaction& page = *sheet.page;
                  // Read before anything is touched: the grid starts hidden and appears when Use
                  // Accounting Defaults is cleared below.
                  hiddenAtFirst = page.linesGrid->isHidden();
                  page.dateEdit->setDate(QDate(2026, 3, 5));
                  page.amountEdit->setText("250.00");
                  page.useDefaultsBox->click();
                  ASSERT_TRUE(page.linesGrid->isVisible());
                  // The three lines balance and match the amount: 250 credited to 1100 against 200
                  // and 50 debited to 1000. Using the bank account twice checks that lines on one
                  // account are kept apart and not added together.
                  typeLine(*page.linesGrid, 0, "1100", -250);
                  typeLine(*page.linesGrid, 1, "1000", 200);
                  typeLine(*page.linesGrid, 2, "1000", 50);
                  ht::test::saveScreenshot(sheet.dialog, "transaction_editor_ledger_lines");
                  sheet.click("okButton");
              }));
    EXPECT_TRUE(hiddenAtFirst);
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ("101:-250.00,106:200.00,106:50.00", postedLines(t.ID));

    // Opened again from the ledger, the row shows its lines; a new amount moves the lines that carried the old one.
    TRANSACTION edit;
    edit.ID = t.ID;
    edit.action = tx::ACTION_EDIT;
    QStringList shown;
    ASSERT_EQ(1, view(edit, [&](OpenSheet& sheet) {
                  CNewTransaction& page = *sheet.page;
                  shown << (page.useDefaultsBox->isChecked() ? "defaults" : "own lines")
                        << (page.linesGrid->isVisible() ? "grid shown" : "grid hidden");
                  // Steps by two because each line takes two rows, and leaves out the last two
                  // rows of the grid. The three stored lines are at rows 1, 3 and 5. A line reads
                  // account, debit, slash, credit, so "1100 /250.00" has an empty debit.
                  for (int row = 1; row < page.linesGrid->GetRowCount() - 2; row += 2)
                      shown << page.linesGrid->GetItemText(row, CGenJournalGrid::kAccount).trimmed() + " "
                              + page.linesGrid->GetItemText(row, CGenJournalGrid::kDebit) + "/"
                              + page.linesGrid->GetItemText(row, CGenJournalGrid::kCredit);
                  // Selecting everything first makes the typed digits replace the old 250.00
                  // instead of being added to it.
                  page.amountEdit->selectAll();
                  QTest::keyClicks(page.amountEdit, "300.00");
                  // The credit in row 1 was 250.00, the old amount, so it follows to 300.00. The
                  // debit of 50.00 in row 5 was only part of the amount and stays as it was.
                  shown << page.linesGrid->GetItemText(1, CGenJournalGrid::kCredit)
                        << page.linesGrid->GetItemText(5, CGenJournalGrid::kDebit);
                  // The debits still add up to 250, so the sheet could not be applied yet. Raising
                  // the first bank line from 200 to 250 brings them to 250 + 50 = 300, the new
                  // amount.
                  entrytest::typeInto(*page.linesGrid, 3, CGenJournalGrid::kDebit, "250.00");
                  sheet.click("okButton");
              }));
    EXPECT_EQ((QStringList{"own lines", "grid shown", "1100 /250.00", "1000 200.00/", "1000 50.00/", "300.00",
                           "50.00"}),
              shown);
    // The edit replaces the stored lines. Had it added new ones beside them, all six would be
    // listed here.
    EXPECT_EQ("101:-300.00,106:250.00,106:50.00", postedLines(t.ID));
    EXPECT_EQ("-300.00", value("SELECT Balance FROM tenantinfo WHERE ID = 5"));

    // Locked, the row opens read-only: its lines show, and with no OK nothing
    // typed in them is saved.
    sql(QStringLiteral("UPDATE tenanthistory SET locked_edit = 1 WHERE ID = %1").arg(t.ID));
    TRANSACTION locked;
    locked.ID = t.ID;
    locked.action = tx::ACTION_EDIT;
    bool okShown = true;
    QString debit;
    view(locked, [&](OpenSheet& sheet) {
        CNewTransaction& page = *sheet.page;
        debit = page.linesGrid->GetItemText(3, CGenJournalGrid::kDebit);
        okShown = sheet.button("okButton")->isVisibleTo(sheet.dialog);
        entrytest::typeInto(*page.linesGrid, 3, CGenJournalGrid::kDebit, "9.00");
        sheet.click("cancelButton");
    });
    EXPECT_FALSE(okShown);
    EXPECT_EQ("250.00", debit);
    // Compared with the database and not with the grid: whether or not the cell took the 9.00, the
    // stored line has to keep its 250.00.
    EXPECT_EQ("101:-300.00,106:250.00,106:50.00", postedLines(t.ID));
}

TEST_F(TransactionEditorTest, ApplyRefusesLedgerLinesThatDoNotFitTheTransaction)
{
    ledgerAccounts();
    const QString unbalanced = "The General Ledger entries are not balanced. If you are unsure why you are getting "
                               "this message, click 'Use Accounting Defaults'. The balance is off by ";
    const QString noAccount = "You do not have an account selected for each line in the General Ledger. If you are "
                              "unsure why you are getting this message, click 'Use Accounting Defaults'.";
    // Builds the expected message for a given debit total. The amount in it is fixed at $100.00,
    // which is what every case in this test enters.
    const auto debitOff = [](const char* debit) {
        return QStringLiteral("Your total General Ledger amount does match your transaction amount. Your total GL "
                              "debit is $%1, while your transaction amount is $100.00. If you are unsure why you are "
                              "getting this message, click 'Use Accounting Defaults'.")
            .arg(QLatin1String(debit));
    };
    struct Line {
        const char* account;
        double amount;
    };
    struct Case {
        const char* name;
        std::vector<Line> typed;         // typed into the grid
        std::vector<EXPENSEENTRY> held;  // or put in the grid as held lines (amounts no cell takes)
        bool defaultsAgain;              // "Use Accounting Defaults" ticked again before OK
        QString message;
        QString posted;  // the row's lines, empty when nothing was posted
    };
    // Makes a line to hand straight to the grid. Typed cells go through two decimals, so a value
    // such as 99.996 can be tested only this way.
    const auto held = [](int account, double amount) {
        EXPENSEENTRY line;
        line.chartid = account;
        line.amount = amount;
        line.quantity = 1;
        return line;
    };
    // Each refusal breaks one rule. A debit of 100 with no credit is off by 100.00; the lines on
    // 9000 and 1010 balance, but their account is not usable; 99.99 on each side balances but is a
    // cent short of 100.00. Debits of 99.996 miss by 0.004, less than half a cent, so they are
    // accepted and stored as 100.00. In the matching case the debits are 60 + 40 and the credits
    // 40 + 60.
    const std::vector<Case> cases = {
        {"one side only", {{"1100", 100}}, {}, false, unbalanced + "100.00", QString()},
        {"an account no posting takes", {{"1000", 100}, {"9000", -100}}, {}, false, noAccount, QString()},
        {"a closed account", {{"1010", 100}, {"1100", -100}}, {}, false, noAccount, QString()},
        {"debits below the amount", {{"1000", 99.99}, {"1100", -99.99}}, {}, false, debitOff("99.99"), QString()},
        {"debits within half a cent",
         {},
         {held(106, 99.996), held(101, -99.996)},
         false,
         QString(),
         "106:100.00,101:-100.00"},
        {"balanced and matching",
         {{"1000", 60}, {"1100", -40}, {"1150", -60}, {"1000", 40}},
         {},
         false,
         QString(),
         "106:60.00,101:-40.00,102:-60.00,106:40.00"},
        {"defaults ticked again", {{"1100", 100}}, {}, true, QString(), "101:-100.00,106:100.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM tenanthistory");
        sql("DELETE FROM expenseentry");
        sql("UPDATE tenantinfo SET Balance = 0 WHERE ID = 5");
        prompts.clear();
        TRANSACTION t = transaction(kPayment, 0, tx::ACTION_ADD);
        bool keptOpen = false;
        // Starts on a value that is not a row of the grid, so it cannot pass for the expected row
        // 1 unless the focus was really read.
        int focusRow = -2;
        const int result = view(t, [&](OpenSheet& sheet) {
            CNewTransaction& page = *sheet.page;
            page.dateEdit->setDate(QDate(2026, 3, 5));
            page.amountEdit->setText("100.00");
            page.useDefaultsBox->click();
            for (size_t k = 0; k < c.typed.size(); ++k)
                typeLine(*page.linesGrid, int(k), QLatin1String(c.typed[k].account), c.typed[k].amount);
            if (!c.held.empty())
                page.linesGrid->SetData(c.held);
            // Ticking the box again sets aside the typed line, which would have been refused as
            // unbalanced, and the code's default pair is posted: 100 credited to 101 and debited
            // to 106.
            if (c.defaultsAgain)
                page.useDefaultsBox->click();
            sheet.click("okButton");
            // The sheet's state and the focused cell are both read right after OK, before view()
            // cancels a sheet that stayed open.
            keptOpen = sheet.dialog->isVisible();
            focusRow = page.linesGrid->GetFocusCell().row;
        });
        EXPECT_EQ(c.posted.isEmpty(), keptOpen);
        EXPECT_EQ(c.posted.isEmpty() ? 0 : 1, result);
        QStringList expected;
        if (!c.message.isEmpty())
            expected << c.message;
        EXPECT_EQ(expected, prompts.texts());
        EXPECT_EQ(c.posted.isEmpty() ? "0" : "1", value("SELECT COUNT(*) FROM tenanthistory"));
        if (!c.posted.isEmpty()) {
            EXPECT_EQ(c.posted, postedLines(t.ID));
        }
        if (QLatin1String(c.name) == QLatin1String("a closed account")) {
            EXPECT_EQ(1, focusRow);  // on the line without a usable account
        }
    }
}

TEST_F(TransactionEditorTest, WithoutIntegratedAccountingNoLedgerLinesAreShown)
{
    ledgerAccounts();
    storeRow(kRent, 100);
    // Gives row 500 a balanced pair of its own lines, 100 on account 101 and -100 on 104. In the
    // last case these lines exist and still must not be shown, because integrated accounting is
    // off.
    sql("INSERT INTO expenseentry (recordid, recordtype, chartid, amount, `date`, companyid, buildingid, unitid) "
        "VALUES (500, 10, 101, 100, '2026-03-02', 1, 3, 7), (500, 10, 104, -100, '2026-03-02', 1, 3, 7)");
    struct Case {
        const char* name;
        const char* integrated;
        int action;
        QString shown;
    };
    // The box and the grid follow different rules: the box depends on the option alone, while the
    // grid also needs the row to have lines of its own or the box to be cleared.
    const Case cases[] = {
        {"new, integrated", "1", tx::ACTION_ADD, "defaults box shown, grid hidden"},
        {"new, not integrated", "0", tx::ACTION_ADD, "defaults box hidden, grid hidden"},
        {"stored lines, integrated", "1", tx::ACTION_EDIT, "defaults box shown, grid shown"},
        {"stored lines, not integrated", "0", tx::ACTION_EDIT, "defaults box hidden, grid hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.options["IntegratedAccounting"] = QLatin1String(c.integrated);
        TRANSACTION t = transaction(kRent, 0, c.action);
        if (c.action == tx::ACTION_EDIT)
            t.ID = 500;
        QString shown;
        view(t, [&](OpenSheet& sheet) {
            shown = QStringLiteral("defaults box %1, grid %2")
                        .arg(sheet.page->useDefaultsBox->isVisible() ? "shown" : "hidden",
                             sheet.page->linesGrid->isVisible() ? "shown" : "hidden");
            // Clearing the box shows the lines, ticking it again hides them.
            if (sheet.page->useDefaultsBox->isVisible() && sheet.page->useDefaultsBox->isChecked()) {
                // Reached only for the new transaction with integrated accounting: the stored row
                // opens with the box unticked, and in the other two cases the box is hidden.
                sheet.page->useDefaultsBox->click();
                EXPECT_TRUE(sheet.page->linesGrid->isVisible());
                sheet.page->useDefaultsBox->click();
                EXPECT_FALSE(sheet.page->linesGrid->isVisible());
            }
        });
        ASSERT_TRUE(m_reached);
        EXPECT_EQ(c.shown, shown);
    }
}

// A stored row without lines of its own opens on its lines, none of them
// typed: nothing matches its amount until the user ticks the defaults.
TEST_F(TransactionEditorTest, AStoredRowWithoutLinesOpensOnItsOwnLines)
{
    ledgerAccounts();
    storeRow(kRent, 100);
    TRANSACTION t;
    t.ID = 500;
    t.action = tx::ACTION_EDIT;
    QStringList shown;
    bool keptOpen = false;
    const int result = view(t, [&](OpenSheet& sheet) {
        CNewTransaction& page = *sheet.page;
        shown << (page.useDefaultsBox->isChecked() ? "defaults" : "own lines")
              << (page.linesGrid->isVisible() ? "grid shown" : "grid hidden");
        // The first OK is refused because debits of 0.00 do not match the 100.00 of the row. The
        // sheet stays open, so the same lambda can tick the defaults and confirm again. One prompt
        // in the list means that the second OK passed without a message.
        sheet.click("okButton");
        keptOpen = sheet.dialog->isVisible();
        page.useDefaultsBox->click();
        sheet.click("okButton");
    });
    EXPECT_EQ((QStringList{"own lines", "grid shown"}), shown);
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ((QStringList{"Your total General Ledger amount does match your transaction amount. Your total GL debit "
                           "is $0.00, while your transaction amount is $100.00. If you are unsure why you are getting "
                           "this message, click 'Use Accounting Defaults'."}),
              prompts.texts());
    EXPECT_EQ(1, result);
    // The default pair for rent, with the credit to income first and then the debit to the
    // receivable. Both use the stored amount, as nothing was typed in the amount box.
    EXPECT_EQ("104:-100.00,101:100.00", postedLines(500));
}

// An addition held back by its caller (a move-in's) comes back with the
// default pair of lines, with integrated accounting or without: the caller
// posts those later.
TEST_F(TransactionEditorTest, AHeldBackAdditionCarriesTheDefaultLines)
{
    for (const char* integrated : {"0", "1"}) {
        SCOPED_TRACE(integrated);
        session.options["IntegratedAccounting"] = QLatin1String(integrated);
        TRANSACTION t = transaction(kRent, 30, tx::ACTION_ADD | tx::ACTION_NONE);
        ASSERT_EQ(1,
                  view(t,
                       [&](OpenSheet& sheet) {
                           sheet.page->notesEdit->setText("seen");
                           // Changes the amount from the 30 passed in, so the lines handed back
                           // must be made from the confirmed 45.00 and not from the caller's
                           // figure.
                           sheet.page->amountEdit->setText("45.00");
                           sheet.click("okButton");
                       }))
            << prompts.texts().join(" | ").toStdString();
        QStringList lines;
        for (const EXPENSEENTRY& line : t.items)
            lines << QStringLiteral("%1:%2").arg(line.chartid).arg(line.amount, 0, 'f', 2);
        // One expected result for both passes, as the option must make no difference here. The
        // amounts are written with two decimals so that they can be compared as text.
        EXPECT_EQ((QStringList{"104:-45.00", "101:45.00"}), lines);
    }
}

TEST_F(TransactionEditorTest, TheCodeListHoldsTheCodesTheUserMayUse)
{
    const QString none = "You do not have access to any type of transaction type. Please contact the Administrator.";
    struct Case {
        const char* name;
        int all;
        const char* ids;
        QStringList listed;  // empty: the page does not open
    };
    // With `all` set, the id list plays no part, as the first case shows. In the second case the
    // ids are given as "4, 1" and the rows still come out sorted by name, Payment before Rent.
    const Case cases[] = {
        {"every code",
         1,
         "-1",
         {"Cheque to Tenant", "Deposit Held", "HST", "HST Paid", "Key Fee", "Key Refund", "Misc Paid", "Payment",
          "Rent"}},
        {"two codes", 0, "4, 1", {"Payment", "Rent"}},
        {"one code", 0, "80", {"Key Fee"}},
        {"no code", 0, "-1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.listPerms[CODE::kCodesList] = {QLatin1String(c.ids), c.all};
        prompts.clear();
        TRANSACTION t = transaction(kRent, 0, tx::ACTION_ADD);
        QStringList listed;
        // The result is 0 both for a sheet that view() cancelled and for one that did not open, so
        // m_reached is what tells the two apart.
        EXPECT_EQ(0, view(t, [&](OpenSheet& sheet) {
                      for (int i = 0; i < sheet.page->codeList->count(); ++i)
                          listed << sheet.page->codeList->itemText(i);
                  }));
        EXPECT_EQ(!c.listed.isEmpty(), m_reached);
        EXPECT_EQ(c.listed, listed);
        EXPECT_EQ(c.listed.isEmpty() ? QStringList{none} : QStringList(), prompts.texts());
    }
}

// Two deposits of one company share a number on two bank accounts: each row
// picked takes the payment into its own deposit, whose bank account holds it.
// A bare number the company uses already, listed or not, is refused with the
// sheet kept open, so no second deposit of it is written.
TEST_F(TransactionEditorTest, APaymentGoesIntoTheDepositOfTheRowPicked)
{
    ledgerAccounts();
    sql("INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, IsActive, CompanyID) VALUES (122, '1020', "
        "'Trust Bank', 1, 1, 1)");
    // Within this test, depositid holds the chart account of the deposit's bank: 80 goes to 122
    // and 81 to 106. Deposit 82 is from January, too far from 5 March to be listed, and serves the
    // case of a number in use that the user cannot see.
    sql("INSERT INTO deposits (ID, itemnumber, `date`, companyid, depositid) VALUES (80, 'D-80', '2026-03-06', 1, "
        "122), (81, 'D-80', '2026-03-04', 1, 106), (82, 'D-90', '2026-01-10', 1, 106)");
    // The ids run against the dates: the deposit of 4 March is 81 and that of 6 March is 80. The
    // order checked below is therefore by date, not by id or by insertion.
    const QString first = depositRow("D-80", QDate(2026, 3, 4));
    const QString second = depositRow("D-80", QDate(2026, 3, 6));
    // Opens on the 5th of March, with that week's deposits listed.
    const auto enter = [&](OpenSheet& sheet) {
        CNewTransaction& page = *sheet.page;
        page.dateEdit->setDate(QDate(2026, 3, 5));
        // The list is refreshed only some time after the date changes, so the test runs the event
        // loop until both rows are there, for at most five seconds. Picking earlier would find the
        // list of the month in which the sheet opened.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page.depositList->count() == 2; }, 5000));
        page.amountEdit->setText("60.00");
    };
    const struct {
        const char* name;
        QString row;
        int deposit;
        const char* lines;
    } cases[] = {{"the first", first, 81, "101:-60.00,106:60.00"}, {"the second", second, 80, "101:-60.00,122:60.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM tenanthistory");
        sql("DELETE FROM expenseentry");
        prompts.clear();
        TRANSACTION t = transaction(kPayment, 0, tx::ACTION_ADD);
        QStringList listed;
        ASSERT_EQ(1, view(t, [&](OpenSheet& sheet) {
                      enter(sheet);
                      listed = depositRows(*sheet.page);
                      pickDeposit(*sheet.page, c.row);
                      sheet.click("okButton");
                  }));
        EXPECT_EQ((QStringList{first, second}), listed);
        EXPECT_EQ(c.deposit, t.DepositID);
        EXPECT_EQ(QString::number(c.deposit), value("SELECT DepositID FROM tenanthistory"));
        // The bank line shows which deposit was really used. The two rows share the number D-80,
        // so a lookup by number could not choose between account 106 and account 122.
        EXPECT_EQ(QLatin1String(c.lines), postedLines(t.ID));
        // The positive line is the one on the bank account, and its recordid2 must point at the
        // same deposit as the ledger row does.
        EXPECT_EQ(QString::number(c.deposit),
                  value(QStringLiteral("SELECT recordid2 FROM expenseentry WHERE recordtype = 10 AND recordid = %1 AND "
                                       "amount > 0")
                            .arg(t.ID)));
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(" | ").toStdString();
    }

    sql("DELETE FROM tenanthistory");
    sql("DELETE FROM expenseentry");
    const QString before = snapshot();
    // "D-80" is in the list but typed instead of picked, so it does not say which of the two
    // deposits is meant. "d-90" is not listed and differs in case from the stored D-90, so the
    // check must ignore case and look beyond the list.
    for (const char* typed : {"D-80", "d-90"}) {
        SCOPED_TRACE(typed);
        prompts.clear();
        TRANSACTION t = transaction(kPayment, 0, tx::ACTION_ADD);
        bool keptOpen = false;
        EXPECT_EQ(0, view(t, [&](OpenSheet& sheet) {
                      enter(sheet);
                      sheet.page->depositList->setEditText(QLatin1String(typed));
                      sheet.click("okButton");
                      keptOpen = sheet.dialog->isVisible();
                  }));
        EXPECT_TRUE(keptOpen);
        EXPECT_EQ((QStringList{
                      QStringLiteral("There is already a deposit %1. To add this transaction to it, pick it from "
                                     "the list if it is shown there; otherwise type another number.")
                          .arg(QLatin1String(typed))}),
                  prompts.texts());
        EXPECT_EQ(before, snapshot());
        // Still the three deposits inserted at the start. They are counted separately from the
        // snapshot, so that a new deposit would certainly be noticed.
        EXPECT_EQ("3", value("SELECT COUNT(*) FROM deposits"));
    }
}

// Deletes the line whose account cell is at grid row `row` with the grid's context menu, as a user does.
void deleteLine(CGenJournalGrid& grid, int row)
{
    grid.SetFocusCell(row, CGenJournalGrid::kAccount);
    bool chosen = false;
    // Queued before the event is sent, because the context menu runs its own loop and holds up
    // sendEvent() until it closes. The callback fires while the menu is open and picks the entry
    // from within.
    QTimer::singleShot(0, &grid, [&chosen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("&Delete")) {
                chosen = true;
                // The action is made active and then confirmed with Enter, so the menu itself
                // triggers it and closes, as it does for a user at the keyboard.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        // With no Delete entry the menu is closed by hand. Otherwise sendEvent() would not return,
        // and the check of `chosen` below could not report the failure.
        menu->close();
    });
    QWidget* area = grid.viewport();
    // The cell's centre is in viewport coordinates, which is why the event goes to the viewport.
    // The same point is given again in screen coordinates, which a context menu event also
    // carries.
    const QPoint at = grid.visualRect(grid.model()->index(row, CGenJournalGrid::kAccount)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &event);
    EXPECT_TRUE(chosen);
}

// A general-ledger entry of one line is kept: the line is posted as typed
// (with no description) and the posting balances it on the code's credit
// account, instead of the code's default pair (described by the notes)
// replacing it.
TEST_F(TransactionEditorOwnLinesTest, ALedgerEntryOfOneLineKeepsItsAccount)
{
    ledgerAccounts();
    TRANSACTION t = transaction(kRent, 0, tx::ACTION_ADD);
    ASSERT_EQ(1,
              view(t,
                   [&](OpenSheet& sheet) {
                       CNewTransaction& page = *sheet.page;
                       page.dateEdit->setDate(QDate(2026, 3, 5));
                       page.amountEdit->setText("100.00");
                       page.useDefaultsBox->click();
                       // Two lines typed, then the second taken away again: one line is left.
                       typeLine(*page.linesGrid, 0, "1100", 100);
                       typeLine(*page.linesGrid, 1, "1150", -100);
                       // Row 3 is the second line, the credit of 100 on account 1150. What remains
                       // is the debit of 100 on 1100.
                       deleteLine(*page.linesGrid, 3);
                       sheet.click("okButton");
                   }))
        << prompts.texts().join(" | ").toStdString();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(" | ").toStdString();
    // The typed debit keeps its account, and the posting adds the missing -100.00 on 104, the
    // code's income account. Account 1150 is gone along with the deleted line.
    EXPECT_EQ("101:100.00,104:-100.00", postedLines(t.ID));
    // The descriptions tell the two lines apart: the typed one has none, and the one added by the
    // posting says "Unbalanced fix". A default pair would carry the notes instead.
    EXPECT_EQ((QStringList{"101|100.00|", "104|-100.00|Unbalanced fix"}),
              rows(QStringLiteral("SELECT chartid, amount, description FROM expenseentry WHERE recordtype = 10 AND "
                                  "recordid = %1 ORDER BY id")
                       .arg(t.ID)));
    EXPECT_EQ("100.00", value("SELECT Balance FROM tenantinfo WHERE ID = 5"));
}

}  // namespace
}  // namespace transactions::test
