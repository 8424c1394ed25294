// The split of a tenant payment over the tenant's outstanding charges: the
// automatic split line by line, and the dialog in which the user keeps it
// automatic or sets each line's amount.

#include "controls/gridkit/grid_ctrl.h"
#include "modules/Transactions/payments/pay_charges.h"
#include "modules/Transactions/payments/split_payment_dlg.h"
#include "modules/Transactions/tests/transactions_test_support.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using transactions::test::kRent;
using transactions::test::kTax;
using transactions::test::TransactionsTest;

// Codes the tests charge the tenant with. A split line carries the code of the payment instead, so
// a charge under 30 comes back as 31 and one under 2 as 6.
constexpr int kParking = 30;
constexpr int kMisc = 2;

// Charges are put in the tenant's ledger first, then split either directly through autoSplit() or
// through the dialog that open() shows. Results are compared as text: shown() reads the split
// lines themselves, rowsShown() what the grid displays, and the two can differ while amounts are
// being edited. A ledger change made after open() is not what the dialog was opened on, so the
// tests charge before opening.
class SplitPaymentTest : public TransactionsTest {
protected:
    void SetUp() override
    {
        TransactionsTest::SetUp();
        addParking();
        // The cases change the ledger round the session, which would otherwise
        // answer the same split query again with its last result.
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        sql("INSERT INTO codes (ID, Name, PlusMinus, include_late, system_id) VALUES (2, 'Miscellaneous Charge', 1, "
            "0, 2)");
    }
    // Each line as "name|owing|paid|payment code".
    static QStringList shown(const std::list<SPLITLINE>& lines)
    {
        // Amounts are rounded to cents here, so a paid amount of 100.004 reads as 100.00.
        QStringList texts;
        for (const SPLITLINE& line : lines)
            texts << QStringLiteral("%1|%2|%3|%4")
                         .arg(line.name)
                         .arg(line.owed, 0, 'f', 2)
                         .arg(line.paid, 0, 'f', 2)
                         .arg(line.code);
        return texts;
    }
    static const COleDateTime& paymentDate()
    {
        // Static because a reference to it is returned; the direct split and the dialog both use
        // this one date.
        static const COleDateTime date(2026, 3, 2, 0, 0, 0);
        return date;
    }
    // The dialog gets its input through its fields, which are filled before show(). An empty
    // `given` opens it splitting automatically, while lines handed in open it with the grid
    // visible for editing.
    void open(double total, std::list<SPLITLINE> given = {})
    {
        dialog = std::make_unique<CSplitPaymentDlg>(&session, nullptr);
        dialog->lines = std::move(given);
        dialog->tenantId = transactions::test::kTenant;
        dialog->date = paymentDate();
        dialog->paymentTotal = total;
        dialog->show();
    }
    // The grid's rows below the header as "charge|owing|paid".
    QStringList rowsShown() const
    {
        QStringList texts;
        for (int row = 1; row < dialog->grid->GetRowCount(); ++row)
            texts << QStringLiteral("%1|%2|%3")
                         .arg(dialog->grid->GetItemText(row, 0), dialog->grid->GetItemText(row, 1),
                              dialog->grid->GetItemText(row, 2));
        return texts;
    }
    // Types `text` into the "Paid" cell of the row showing `charge`.
    void typePaid(const QString& charge, const QString& text)
    {
        // The row is found by its charge name, not by a fixed position, so this also works after
        // the grid was sorted. Of two rows with the same name the first is taken.
        int row = 1;
        while (row < dialog->grid->GetRowCount() && dialog->grid->GetItemText(row, 0) != charge)
            ++row;
        // A failed ASSERT only leaves this helper; the calling test runs on.
        ASSERT_LT(row, dialog->grid->GetRowCount()) << charge.toStdString();
        dialog->grid->EditCell(row, 2, gridkit::VK_RETURN);
        auto* edit = qobject_cast<QLineEdit*>(dialog->grid->GetEditWnd());
        ASSERT_NE(nullptr, edit);
        edit->setText(text);
        // setText() changes only the editor's text; Return ends the edit and hands the amount to
        // the grid.
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Returns the lines and puts what could not be assigned in `remaining`. No separate tax line
    // is passed, so the tax appears among the returned lines.
    std::list<SPLITLINE> autoSplit(double amount, double* remaining)
    {
        std::list<SPLITLINE> lines;
        *remaining = AutoSplitPayment(&session, transactions::test::kTenant, paymentDate(), amount, nullptr, &lines);
        return lines;
    }

    // Owned by the fixture so that result() and the lines can still be read after OK has closed
    // the dialog.
    std::unique_ptr<CSplitPaymentDlg> dialog;
};

TEST_F(SplitPaymentTest, TheAutomaticSplitPaysTheChargesInOrderAndKeepsTaxInProportion)
{
    // In each case the paid amounts add up to the payment. With tax, 56.50 against 100 rent and 13
    // tax is 56.50 / 1.13 = 50 rent plus 6.50 tax. With a credit, the 30 paid and the 40 credited
    // give 70 to spend: 50 on Parking and the other 20 on Rent, though no rent is owed.
    const struct {
        const char* name;
        std::vector<std::pair<int, double>> charges;
        double amount;
        QStringList lines;
    } cases[] = {
        {"exactly what is owed pays every line",
         {{kRent, 800}, {kParking, 50}},
         850.0,
         {"Parking|50.00|50.00|31", "Rent|800.00|800.00|1"}},
        {"an overpayment goes on a Rent line that owed nothing",
         {{kParking, 50}},
         80.0,
         {"Parking|50.00|50.00|31", "Rent|0.00|30.00|1"}},
        {"an underpayment: the deposit first, the rest where the money runs out, nothing after",
         {{kRent, 800}, {kParking, 50}, {kMisc, 100}},
         500.0,
         {"Parking|50.00|50.00|31", "Rent|800.00|450.00|1", "Misc|100.00|0.00|6"}},
        {"no transactions: one Rent line takes the whole payment", {}, 120.0, {"Rent|0.00|120.00|1"}},
        {"tax kept at the rate on the rent paid",
         {{kRent, 100}, {kTax, 13}},
         56.50,
         {"Rent|100.00|50.00|1", "HST|13.00|6.50|91"}},
        {"a credit taken in full tops up the lines before it",
         {{kParking, 50}, {kMisc, -40}},
         30.0,
         {"Parking|50.00|50.00|31", "Rent|0.00|20.00|1", "Misc|-40.00|-40.00|6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the charges and the balance of the case before must go
        // or they would be split again.
        sql("DELETE FROM tenanthistory");
        sql("UPDATE tenantinfo SET Balance = 0");
        for (const auto& [code, amount] : c.charges)
            charge(code, amount);
        // Starts away from zero so that the check below cannot pass on the initial value.
        double remaining = -1.0;
        EXPECT_EQ(c.lines, shown(autoSplit(c.amount, &remaining)));
        EXPECT_NEAR(0.0, remaining, 0.005);
    }
}

TEST_F(SplitPaymentTest, TheAutomaticSplitLeavesGivenLinesAloneAndFillsTheTaxLine)
{
    charge(kRent, 100);
    charge(kTax, 13);
    // Only 10.00 of the 56.50 is assigned, yet a list that is not empty is neither completed nor
    // changed, and 0 is returned as remaining.
    std::list<SPLITLINE> given(1);
    given.front().name = QStringLiteral("Rent");
    given.front().paid = 10.0;
    SPLITLINE tax;
    EXPECT_EQ(0.0, AutoSplitPayment(&session, transactions::test::kTenant, paymentDate(), 56.50, &tax, &given));
    EXPECT_EQ(QStringList({"Rent|0.00|10.00|0"}), shown(given));
    EXPECT_EQ(0, tax.prov_tax);

    // With an empty list the same call does split, and the tax share goes into the line passed for
    // it.
    std::list<SPLITLINE> lines;
    AutoSplitPayment(&session, transactions::test::kTenant, paymentDate(), 56.50, &tax, &lines);
    EXPECT_EQ(QStringList({"HST|13.00|6.50|91"}), shown({tax}));
    EXPECT_NEAR(13.0, tax.tax, 0.0001);
}

TEST_F(SplitPaymentTest, APaymentWithoutLinesOpensSplitAutomaticallyAndOkKeepsItAutomatic)
{
    charge(kRent, 100);
    charge(kTax, 13);
    open(56.50);
    EXPECT_TRUE(dialog->splitAutomatically->isChecked());
    EXPECT_FALSE(dialog->grid->isVisible());
    EXPECT_EQ(QStringLiteral("56.50"), dialog->totalEdit->text());
    EXPECT_EQ(QStringLiteral("0.00"), dialog->remainingEdit->text());
    // The grid is filled even while hidden, so the automatic amounts can be read from it.
    EXPECT_EQ(QStringList({"Rent|100.00|50.00", "HST|13.00|6.50"}), rowsShown());
    QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
    // Empty lines stand for "automatic" in both directions: they open the dialog that way and are
    // what OK leaves behind.
    EXPECT_TRUE(dialog->lines.empty()) << "the caller works the split out again";
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(SplitPaymentTest, AmountsSetByHandMustAddUpToThePayment)
{
    charge(kRent, 800);
    charge(kParking, 50);
    open(500.0);
    // Unticking keeps the automatic amounts, 50 and 450, as the starting point for editing. Rent
    // at 400 then makes 450 assigned and 50 remaining.
    dialog->splitAutomatically->click();
    EXPECT_TRUE(dialog->grid->isVisible());
    EXPECT_TRUE(dialog->grid->IsCellEditable(1, 2));
    EXPECT_FALSE(dialog->grid->IsCellEditable(1, 1));
    typePaid("Rent", "400.00");
    EXPECT_EQ(QStringLiteral("50.00"), dialog->remainingEdit->text());
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("split_payment"));

    QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    EXPECT_EQ(QStringList({"The amount to be split on the payment is 500.00, and the total assigned is 450.00. "
                           "Please correct this, or select 'Split Automatically' to continue."}),
              prompts.texts());
    EXPECT_TRUE(dialog->isVisible());
    // Typed amounts reach the lines only when OK accepts them, so Rent is still 450 here although
    // the grid holds 400.
    EXPECT_EQ(QStringList({"Parking|50.00|50.00|31", "Rent|800.00|450.00|1"}), shown(dialog->lines))
        << "the lines stay as they were";

    // 100.004 + 400 is 500.004, which is 0.004 off the payment.
    typePaid("Parking", "100.004");
    QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    // The prompts pile up over the test, so a count of one is the earlier refusal and no new
    // message.
    EXPECT_EQ(1, prompts.texts().size()) << "within half a cent is accepted";
    EXPECT_EQ(ht::Dialog::IDOK, dialog->result());
    EXPECT_EQ(QStringList({"Parking|50.00|100.00|31", "Rent|800.00|400.00|1"}), shown(dialog->lines));
}

TEST_F(SplitPaymentTest, GivenLinesShowAsTheyAreAndSortedRowsKeepTheirLines)
{
    // This test charges nothing itself: the rows come from these lines, whose 20 + 80 match the
    // payment of 100.
    std::list<SPLITLINE> given(2);
    given.front().name = QStringLiteral("Parking");
    given.front().code = 31;
    given.front().owed = 50.0;
    given.front().paid = 20.0;
    given.back().name = QStringLiteral("Rent");
    given.back().code = 1;
    given.back().owed = 800.0;
    given.back().paid = 80.0;
    open(100.0, given);
    EXPECT_FALSE(dialog->splitAutomatically->isChecked());
    EXPECT_TRUE(dialog->grid->isVisible());
    EXPECT_EQ(QStringList({"Parking|50.00|20.00", "Rent|800.00|80.00"}), rowsShown());

    // Sorts by charge name, descending, which puts Rent above Parking and so reverses the rows
    // against the list.
    ASSERT_TRUE(dialog->grid->SortItems(0, false));
    EXPECT_EQ(QStringList({"Rent|800.00|80.00", "Parking|50.00|20.00"}), rowsShown());
    typePaid("Rent", "70");
    typePaid("Parking", "30");
    QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    EXPECT_TRUE(prompts.texts().isEmpty());
    // Each amount returns to its own line and the list keeps its order. Matching by row position
    // would have put Rent's 70 on Parking.
    EXPECT_EQ(QStringList({"Parking|50.00|30.00|31", "Rent|800.00|70.00|1"}), shown(dialog->lines));
}

}  // namespace
