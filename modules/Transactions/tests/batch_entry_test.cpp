// Posting one transaction to every occupied unit of a property from the
// "Create Multiple Transactions" dialog, as a user does, on the test server.

#include "modules/Transactions/posting/batch_transaction_dlg.h"
#include "modules/Transactions/tests/batch_fixture.h"

#include "controls/parsed_edit.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// Drives the dialog through its own controls and then reads the database back as text to see what
// Perform left behind: ledger rows, accounting lines and tenancy balances, together with the
// messages shown. A posting test goes through open(), enter() and a click on Perform;
// performAfresh() chains the three after wiping earlier results, so that the cases of one table do
// not add up. Other tests cover when Perform is enabled, what is left after a forced database
// error, and the exported command, which is declared here to be called with its C linkage.
extern "C" void BatchAddTransaction(DBPERM* session, QWidget* parent, int buildingId, int recordId);

namespace transactions::test {
namespace {

// Holds the dialog under test and the queries that read its results. The units, tenancies and
// monthly charges that the expected texts rely on come from BatchFixture::SetUp.
class BatchEntryTest : public BatchFixture {
protected:
    // The dialog shown, with a property, a code, the date and the description chosen.
    void open(int property, int code)
    {
        // The new dialog is built before the assignment destroys the previous one, so a pointer to
        // a control must not be kept across two calls.
        dialog = std::make_unique<CBatchTransactionDlg>(&session, nullptr);
        dialog->show();
        // A property or code of 0 leaves that box as the dialog itself set it up, which the tests
        // of the disabled Perform button need.
        if (property > 0)
            dialog->m_property->SetCurSelData(property, 0);
        if (code > 0)
            dialog->m_code->SetCurSelData(code, 0);
        dialog->m_date->setDate(QDate(2026, 4, 1));
        // The apostrophe and the accented letter check that the text reaches the Notes column
        // unchanged: the first would end a quoted SQL string if it were not escaped, the second
        // depends on the character encoding.
        dialog->descriptionEdit->setText(QStringLiteral("Spring fee: O'Hara é"));
    }
    void enter(const char* amount, bool percent)
    {
        // The box is set first and the amount then goes into the edit that belongs to that mode:
        // m_percent when checked, m_amount when not.
        dialog->m_percentOfRent->setChecked(percent);
        (percent ? dialog->m_percent : dialog->m_amount)->setText(QString::fromLatin1(amount));
    }
    // Perform pressed on clean books (no rows, no lines, balances 0) with `amount` entered.
    void performAfresh(int property, int code, const char* amount, bool percent)
    {
        // Rows, lines and balances are reset together, because the expected balances are absolute:
        // a balance left from the case before would be added to this one.
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("DELETE FROM expenseentry"));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = 0"));
        prompts.clear();
        open(property, code);
        enter(amount, percent);
        dialog->performButton->click();
    }
    QStringList ledger()
    {
        // Ordering by tenancy and then by row id keeps the expected lists independent of the order
        // in which the units were posted.
        return rows(QStringLiteral("SELECT TenantID, Code, Amount, Type, `date`, Notes, OccupantID FROM "
                                   "tenanthistory ORDER BY TenantID, ID"));
    }

    // Per ledger row, in tenancy order: `columns` of the row, then account:amount of each of its lines.
    QStringList booked(const QString& columns)
    {
        // The LEFT JOIN keeps a ledger row that has no accounting lines, so missing lines show up
        // as a difference instead of hiding the row. Callers prefix their columns with h, since
        // both tables have an Amount. Sorting by ChartID gives the lines of a row one fixed text.
        return rows(QStringLiteral("SELECT %1, GROUP_CONCAT(CONCAT(e.ChartID, ':', e.Amount) ORDER BY e.ChartID "
                                   "SEPARATOR ' ') FROM tenanthistory h LEFT JOIN expenseentry e ON e.RecordType = 10 "
                                   "AND e.RecordID = h.ID GROUP BY h.ID ORDER BY h.TenantID, h.ID")
                        .arg(columns));
    }

    // Destroyed before the base fixture's members, so the scripted prompts outlive the dialog that
    // uses them.
    std::unique_ptr<CBatchTransactionDlg> dialog;
};

// With 10 percent, tenancy 5 pays on 800 + 50 + 25.50 = 875.50, which gives 87.55; tenancy 6 on
// 1000.10 gives 100.01; tenancy 10 on 333.33 gives 33.333, stored as 33.33. Tenancy 9 has charges
// too, but its unit has InDatabase -1 and gets no row, while units with 0 and with 1 are both
// charged.
TEST_F(BatchEntryTest, PerformPostsOneRowPerOccupiedUnitWithItsBalanceAndLines)
{
    const struct {
        const char* name;
        int property;
        int code;
        const char* amount;
        bool percent;
        QStringList ledger;
        // Lists every tenancy, also those of the other property, so a posting to a unit that was
        // not chosen is noticed. The payment of 40.00, for example, must move tenancy 8 to -40.00
        // and leave the rest at 0.00.
        const char* balances;
    } cases[] = {
        {"a fixed amount on the three occupied units, none on the vacant one or the one out of the database", kProperty,
         kRent, "25.00", false,
         {"5|4|25.00|None|2026-04-01|Spring fee: O'Hara é|41", "6|4|25.00|None|2026-04-01|Spring fee: O'Hara é|42",
          "10|4|25.00|None|2026-04-01|Spring fee: O'Hara é|44"},
         "5:25.00,6:25.00,8:0.00,9:0.00,10:25.00"},
        {"% of Rent: the share of rent, parking and extra, to the cent", kProperty, kRent, "10", true,
         {"5|4|87.55|None|2026-04-01|Spring fee: O'Hara é|41", "6|4|100.01|None|2026-04-01|Spring fee: O'Hara é|42",
          "10|4|33.33|None|2026-04-01|Spring fee: O'Hara é|44"},
         "5:87.55,6:100.01,8:0.00,9:0.00,10:33.33"},
        {"a payment code stores its sign", kSecondProperty, kPayment, "40.00", false,
         {"8|1|-40.00|None|2026-04-01|Spring fee: O'Hara é|45"}, "5:0.00,6:0.00,8:-40.00,9:0.00,10:0.00"},
        {"a negative fixed amount is posted as entered", kSecondProperty, kRent, "-15.00", false,
         {"8|4|-15.00|None|2026-04-01|Spring fee: O'Hara é|45"}, "5:0.00,6:0.00,8:-15.00,9:0.00,10:0.00"},
        {"an amount of zero posts nothing", kProperty, kRent, "0.00", false, {}, "5:0.00,6:0.00,8:0.00,9:0.00,10:0.00"},
        {"a percentage of zero posts nothing", kProperty, kRent, "0", true, {}, "5:0.00,6:0.00,8:0.00,9:0.00,10:0.00"},
    };
    integrateAccounting();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        performAfresh(c.property, c.code, c.amount, c.percent);
        // The whole list of messages is compared, so a second prompt would fail as well. The same
        // message is expected when the amount is zero and no row is written.
        EXPECT_EQ(QStringList{QStringLiteral("Transactions successfully added.")}, prompts.texts());
        EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(c.ledger, ledger());
        // Balances are stored apart from the ledger rows, so correct rows alone do not prove that
        // the balances followed them.
        EXPECT_EQ(QLatin1String(c.balances), balances());
        // Each posted row has its two accounting lines.
        EXPECT_EQ(QString::number(2 * c.ledger.size()),
                  value(QStringLiteral("SELECT COUNT(*) FROM expenseentry WHERE recordtype = 10 AND recordid IN "
                                       "(SELECT ID FROM tenanthistory)")));
    }
}

// Each tenancy's posting stands on its own: its amount, its own accounting
// lines of that amount on the code's accounts, and no deposit mark, however
// many were posted before it in the batch.
TEST_F(BatchEntryTest, EachTenancyGetsTheLinesOfItsOwnAmountAndStaysOpenForADeposit)
{
    // The two amounts of a row cancel out: a charge of 87.55 puts 87.55 on account 101 and -87.55
    // on 104. A payment is stored as -87.55, which lowers 101 by that amount and raises bank
    // account 106.
    const struct {
        const char* name;
        int code;
        QStringList booked;  // tenant, amount, deposit, account:amount of each line
    } cases[] = {
        {"a charge: receivable 101 and rent income 104",
         kRent,
         {"5|87.55|0|101:87.55 104:-87.55", "6|100.01|0|101:100.01 104:-100.01", "10|33.33|0|101:33.33 104:-33.33"}},
        {"a payment: bank 106 and receivable 101",
         kPayment,
         {"5|-87.55|0|101:-87.55 106:87.55", "6|-100.01|0|101:-100.01 106:100.01",
          "10|-33.33|0|101:-33.33 106:33.33"}},
    };
    integrateAccounting();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A percentage is used because it gives each tenancy a different amount; with a fixed
        // amount, lines carried over from the tenancy before would look correct.
        performAfresh(kProperty, c.code, "10", true);
        EXPECT_EQ(QStringList{QStringLiteral("Transactions successfully added.")}, prompts.texts());
        EXPECT_EQ(c.booked, booked(QStringLiteral("h.TenantID, h.Amount, h.DepositID")));
    }
}

// A tenancy whose file charges the provincial tax (its HST charge) gets the
// tax row after its charge, on the tax code's accounts, with the balance of
// both; the others, and a charge whose type is kept out of the tax, get none.
TEST_F(BatchEntryTest, ATenancyWhoseFileChargesTheTaxGetsItsTaxRow)
{
    // Only tenancy 5 gets this row, so tenancies 6 and 10 show in the same run that the tax is not
    // added for everyone.
    sql(QStringLiteral("INSERT INTO chargetenant (TenantID, ChargeID, Amount) VALUES (5, 9, 104)"));
    sql(QStringLiteral("INSERT INTO chargelist (ID, Name, exclude_from_prov) VALUES (12, 'Storage', 1)"));
    // Code 82 has ledger_id 12, the id of the charge type made just above with exclude_from_prov
    // set to 1.
    sql(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, include_late, credit_type, debit_type, ledger_id, "
                       "system_id) VALUES (82, 'Storage', 1, 1, 2, 3, 12, 0)"));
    // For the rent charge, tenancy 5 gets 100.00 under code 4 and 13.00 under code 90, so its
    // balance is 113.00. The excluded code leaves the same tenancy at 100.00 with a single row.
    const struct {
        const char* name;
        int code;
        QStringList booked;  // tenant, code, amount, account:amount of each line
        const char* balances;
    } cases[] = {
        {"a rent charge",
         kRent,
         {"5|4|100.00|101:100.00 104:-100.00", "5|90|13.00|102:13.00 105:-13.00", "6|4|100.00|101:100.00 104:-100.00",
          "10|4|100.00|101:100.00 104:-100.00"},
         "5:113.00,6:100.00,8:0.00,9:0.00,10:100.00"},
        {"a charge kept out of the tax",
         82,
         {"5|82|100.00|102:100.00 105:-100.00", "6|82|100.00|102:100.00 105:-100.00",
          "10|82|100.00|102:100.00 105:-100.00"},
         "5:100.00,6:100.00,8:0.00,9:0.00,10:100.00"},
    };
    integrateAccounting();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        performAfresh(kProperty, c.code, "100.00", false);
        EXPECT_EQ(QStringList{QStringLiteral("Transactions successfully added.")}, prompts.texts());
        EXPECT_EQ(c.booked, booked(QStringLiteral("h.TenantID, h.Code, h.Amount")));
        EXPECT_EQ(QLatin1String(c.balances), balances());
    }
    // The suite's other tests charge no tax.
    sql(QStringLiteral("DELETE FROM chargetenant"));
}

TEST_F(BatchEntryTest, AFailedPostingPostsNothingSaysSoAndARetryChargesEachTenancyOnce)
{
    // The first failure comes when tenancy 5 may already have its row, the second when the other
    // tenancies may be complete. Each therefore needs the earlier work of the batch to be undone,
    // not just the failing statement.
    const FailurePoint cases[] = {
        {"the second tenancy's row", "tenanthistory", "INSERT", "NEW.TenantID = 6"},
        {"the last tenancy's balance", "tenantinfo", "UPDATE", "NEW.ID = 10"},
        {"an accounting line", "expenseentry", "INSERT", ""},
    };
    integrateAccounting();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        // Taken before the dialog opens and the failure is set, so it holds the state that a
        // failed run has to return to.
        const QString before = snapshot();
        open(kProperty, kRent);
        enter("25.00", false);
        failOn(c);
        dialog->performButton->click();
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ(QStringList{QStringLiteral("The transactions could not be added; nothing was posted.")},
                  prompts.texts());
        // The dialog stays, so the user can try again.
        EXPECT_TRUE(dialog->isVisible());
        // The failure has to be lifted here, or it would also hit the next case and the retry
        // after the loop.
        clearFailures();
    }
    // The retry uses the dialog left open by the last failed case, with its entries untouched.
    // Three failed runs came before it, so a balance of 25.00 and one row per tenancy show that
    // none of them left anything behind.
    prompts.clear();
    dialog->performButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("Transactions successfully added.")}, prompts.texts());
    EXPECT_EQ((QStringList{QStringLiteral("5|4|25.00|None|2026-04-01|Spring fee: O'Hara é|41"),
                           QStringLiteral("6|4|25.00|None|2026-04-01|Spring fee: O'Hara é|42"),
                           QStringLiteral("10|4|25.00|None|2026-04-01|Spring fee: O'Hara é|44")}),
              ledger());
    EXPECT_EQ(QStringLiteral("5:25.00,6:25.00,8:0.00,9:0.00,10:25.00"), balances());
}

TEST_F(BatchEntryTest, PerformWaitsForBothChoicesAndPercentOfRentSwapsTheEdits)
{
    // Neither box is chosen, so the button can be followed through no choice, one choice and both.
    open(0, 0);
    EXPECT_FALSE(dialog->performButton->isEnabled());
    dialog->m_property->SetCurSelData(kProperty, 0);
    EXPECT_FALSE(dialog->performButton->isEnabled());
    dialog->m_code->SetCurSelData(kRent, 0);
    EXPECT_TRUE(dialog->performButton->isEnabled());

    EXPECT_EQ(QStringLiteral("0.00"), dialog->m_amount->text());
    EXPECT_EQ(QStringLiteral("0.00"), dialog->m_percent->text());
    EXPECT_TRUE(dialog->m_amount->isEnabled());
    EXPECT_FALSE(dialog->m_percent->isEnabled());
    // Both edits start at 0.00 and only their enabled state is swapped; the second click checks
    // that the swap can be undone.
    dialog->m_percentOfRent->click();
    EXPECT_FALSE(dialog->m_amount->isEnabled());
    EXPECT_TRUE(dialog->m_percent->isEnabled());
    dialog->m_percentOfRent->click();
    EXPECT_TRUE(dialog->m_amount->isEnabled());
    EXPECT_FALSE(dialog->m_percent->isEnabled());

    // Perform reached without a choice (Enter) does nothing.
    dialog->m_code->setCurrentIndex(-1);
    // Called directly, because a click on the disabled button would not reach the handler.
    dialog->OnOK();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
}

TEST_F(BatchEntryTest, PerformWaitsForTheUsersChoiceWhereEachBoxHoldsOneRecord)
{
    // The records are deleted before open(), so that the dialog's boxes have just one row each to
    // load.
    sql(QStringLiteral("DELETE FROM buildings WHERE ID <> %1").arg(kProperty));
    sql(QStringLiteral("DELETE FROM codes WHERE ID <> %1").arg(kRent));
    open(0, 0);
    // Both boxes already return their only record although nobody picked it. The button therefore
    // cannot depend on GetData() alone, or a batch could be posted to a property the user never
    // chose.
    ASSERT_EQ(dialog->m_property->GetData(), kProperty);
    ASSERT_EQ(dialog->m_code->GetData(), kRent);
    EXPECT_FALSE(dialog->performButton->isEnabled());
}

TEST_F(BatchEntryTest, APropertyWithNoOccupiedUnitPostsNothingAndSaysItIsDone)
{
    // Empties the one unit of the second property, so the batch has no tenancy to post to; this
    // still ends with the success message and no error.
    sql(QStringLiteral("UPDATE apts SET TenantID = NULL WHERE BuildingID = 4"));
    open(kSecondProperty, kRent);
    enter("25.00", false);
    dialog->performButton->click();
    EXPECT_EQ(QStringList{QStringLiteral("Transactions successfully added.")}, prompts.texts());
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
}

TEST_F(BatchEntryTest, TheExportRunsTheDialogOnlyWithTheRightToAddTransactions)
{
    const struct {
        const char* name;
        int right;
        const char* shown;
    } cases[] = {{"with right 36", 1, "Create Multiple Transactions"}, {"without it: nothing opens, nothing said", 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.rights[36] = c.right;
        prompts.clear();
        // modalRunTitle() closes the dialog as soon as it is up, so no posting is made in either
        // case and the ledger must stay empty.
        EXPECT_EQ(QLatin1String(c.shown), modalRunTitle<CBatchTransactionDlg>(&BatchAddTransaction));
        EXPECT_TRUE(prompts.texts().isEmpty());
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory")));
    }
}

TEST_F(BatchEntryTest, Screenshot)
{
    open(kProperty, kRent);
    // Only entered, not performed: the picture shows the percent mode with Perform ready to be
    // pressed.
    enter("5", true);
    EXPECT_FALSE(dialog->m_amount->isEnabled());
    EXPECT_TRUE(dialog->performButton->isEnabled());
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("Create Multiple Transactions"));
}

}  // namespace
}  // namespace transactions::test
