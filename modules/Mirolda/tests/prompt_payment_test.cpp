// The prompt-payment discount dialog on the test server with the real posting
// module: which discounted tenants it lists for a month and what it shows for
// them, the reversal (a credit posting per ticked tenant that gives back
// exactly the discount, and the month marked, in one transaction), and a
// reversal that fails leaving the database and the ticks as they were.

#include "controls/date_edit.h"
#include "controls/gridkit/grid_cell_check.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/wnd_hyperlink.h"
#include "core/modules/module_loader.h"
#include "modules/Mirolda/moves/prompt_payment_dlg.h"
#include "modules/Mirolda/tests/grid_texts.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_modules.h"

#include <QDateEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kMonth = QStringLiteral("2026-03-01");

class PromptPaymentTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        sql(QStringLiteral("DELETE FROM tenanthistory"));
        sql(QStringLiteral("DELETE FROM chargetenant"));
        sql(QStringLiteral("DELETE FROM tax_types"));
        property = addProperty(QStringLiteral("Elm Court"));
    }

    void TearDown() override
    {
        dialog.reset();
        sql(QStringLiteral("DROP TRIGGER IF EXISTS prompt_payment_fail_month"));
        MiroldaSessionTest::TearDown();
    }

    // A tenant of a new unit on the discount: rent 1000 of which 95% is due when paid on the first;
    // `owed` is charged in February.
    int discounted(const QString& unitName, double owed = 0)
    {
        const int tenant = moveIn(addUnit(property, unitName), unitName, QStringLiteral("T"), 1000);
        sql(QStringLiteral("UPDATE tenantinfo SET discountuse = 1, discountrent = 0.95, Balance = 0 WHERE ID = %1")
                .arg(tenant));
        if (owed != 0)
            ledger(tenant, QStringLiteral("2026-02-01"), owed, 4);
        return tenant;
    }
    // A ledger row (signed as stored) with the balance it moves.
    void ledger(int tenant, const QString& date, double amount, int code = 1)
    {
        sql(QStringLiteral("INSERT INTO tenanthistory (TenantID, Code, Amount, `Date`, DepositID) VALUES (%1, %2, %3, "
                           "'%4', 0)")
                .arg(tenant)
                .arg(code)
                .arg(amount, 0, 'f', 2)
                .arg(date));
        sql(QStringLiteral("UPDATE tenantinfo SET Balance = Balance + %1 WHERE ID = %2")
                .arg(amount, 0, 'f', 2)
                .arg(tenant));
    }
    // Ticks the tenant's row and reverses it, answering Yes.
    void reverse(int tenant)
    {
        dialog->grid->SetCheck(rowOf(tenant), 0, true);
        prompts.answerNext(ht::IDYES);
        dialog->reverseButton->click();
    }

    // The dialog on the property and March 2026, as the user opens it and picks both.
    CPromptPaymentDlg& open()
    {
        dialog = std::make_unique<CPromptPaymentDlg>(&session, nullptr);
        dialog->show();
        dialog->monthPicker->setDate(QDate(2026, 3, 2));
        reload();
        return *dialog;
    }
    void reload()
    {
        dialog->propertyBox->SetCurSelData(property, 0);
        emit dialog->propertyBox->activated(dialog->propertyBox->currentIndex());
    }
    // The listed rows' texts, header excluded.
    std::vector<QStringList> listed() const { return mirolda::test::gridRowTexts(*dialog->grid); }
    int rowOf(int tenant) const { return mirolda::test::gridRowOf(*dialog->grid, tenant); }
    bool checkable(int row) const { return dialog->grid->GetCell(row, 0)->type == CGridCellCheck::Class(); }
    // What a reversal may change: the ledger, the balances and the marked months.
    std::vector<QStringList> state()
    {
        std::vector<QStringList> all = rows(QStringLiteral(
            "SELECT ID, Balance, lastdiscountmonth FROM tenantinfo ORDER BY ID"));
        for (const QStringList& row : rows(QStringLiteral(
                 "SELECT TenantID, Code, Amount, `Date`, Notes FROM tenanthistory ORDER BY ID")))
            all.push_back(row);
        return all;
    }

    int property = 0;
    std::unique_ptr<CPromptPaymentDlg> dialog;
};

TEST_F(PromptPaymentTest, OpensOnTheCurrentMonthWithNoPropertyAndTheSevenColumns)
{
    discounted(QStringLiteral("101"));
    CPromptPaymentDlg opened(&session, nullptr);
    opened.show();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(QDate(today.year(), today.month(), 2), opened.monthPicker->date());
    // The picker shows the whole date the reversal is posted on, the day too.
    EXPECT_EQ(QDate(today.year(), today.month(), 2), ht::DateEdit::readDate(opened.monthPicker->text()));
    EXPECT_EQ(-1, opened.propertyBox->currentIndex());
    EXPECT_EQ(1, opened.grid->GetRowCount());
    QStringList headings;
    for (int column = 0; column < opened.grid->GetColumnCount(); ++column)
        headings << opened.grid->GetItemText(0, column);
    EXPECT_EQ(QStringList({"Property", "Unit", "Total Charge", "Discount", "1st Payment", "Payment Amt",
                           "Cur Balance"}),
              headings);
}

TEST_F(PromptPaymentTest, ListsTheDiscountedTenantsWhoDidNotEarnTheDiscount)
{
    struct Case {
        const char* unit;
        std::vector<std::pair<const char*, double>> payments;  // date, amount (negative)
        bool listed;
        const char* firstPayment;
        const char* paid;
    };
    const Case cases[] = {
        {"1", {{"2026-03-01", -950}}, false, "", ""},                       // paid the discounted rent on the 1st
        {"2", {{"2026-03-02", -950}}, true, "2026-03-02", "950.00"},         // a day late
        {"3", {{"2026-03-01", -950.01}}, true, "2026-03-01", "950.01"},      // a cent over
        {"4", {{"2026-03-01", -949.99}}, true, "2026-03-01", "949.99"},      // a cent short
        {"5", {{"2026-03-01", -500}, {"2026-03-01", -450}}, false, "", ""},  // in two payments on the 1st
        {"6", {}, true, "None", "0.00"},                                     // nothing paid
        {"7", {{"2026-02-27", -1000}}, true, "Prepaid", "1000.00"},          // paid ahead, no debt before
        {"8", {{"2026-02-27", -900}}, true, "None", "900.00"},               // a credit short of the month
        {"9", {{"2026-02-01", 300}}, true, "None", "0.00"},                  // owed before the month
    };
    for (const Case& c : cases) {
        const int tenant = discounted(QString::fromLatin1(c.unit));
        for (const auto& [date, amount] : c.payments)
            ledger(tenant, QString::fromLatin1(date), amount);
    }
    // Not on the discount, or its month already reversed.
    const int plain = moveIn(addUnit(property, QStringLiteral("10")), QStringLiteral("P"), QStringLiteral("T"), 1000);
    sql(QStringLiteral("UPDATE tenantinfo SET discountrent = 0.95 WHERE ID = %1").arg(plain));
    const int reversed = discounted(QStringLiteral("11"));
    sql(QStringLiteral("UPDATE tenantinfo SET lastdiscountmonth = '%1' WHERE ID = %2").arg(kMonth).arg(reversed));

    open();
    std::vector<QStringList> expected;
    for (const Case& c : cases) {
        double balance = 0;
        for (const auto& payment : c.payments)
            balance += payment.second;
        if (c.listed)
            expected.push_back(
                {"Elm Court", c.unit, "1000.00", "50.00", c.firstPayment, c.paid, QString::number(balance, 'f', 2)});
    }
    EXPECT_EQ(expected, listed());
    for (int row = 1; row < dialog->grid->GetRowCount(); ++row)
        EXPECT_TRUE(checkable(row)) << row;
}

TEST_F(PromptPaymentTest, ReversalPostsTheDiscountAndMarksTheMonthInOneGo)
{
    const int first = discounted(QStringLiteral("101"), 1000);
    const int second = discounted(QStringLiteral("102"), 200);
    const int kept = discounted(QStringLiteral("103"), 1000);
    ledger(second, QStringLiteral("2026-03-05"), -950);
    open();
    ASSERT_EQ(3u, listed().size());

    // No answer but Yes, or nothing ticked, posts nothing.
    dialog->selectAllLink->notifyParent(0);
    prompts.answerNext(ht::IDNO);
    dialog->reverseButton->click();
    dialog->selectNoneLink->notifyParent(0);
    prompts.answerNext(ht::IDYES);
    dialog->reverseButton->click();
    EXPECT_EQ(2u, prompts.texts().size());
    EXPECT_EQ(0, value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE Code = 3")).toInt());

    prompts.clear();
    dialog->grid->SetCheck(rowOf(first), 0, true);
    dialog->grid->SetCheck(rowOf(second), 0, true);
    prompts.answerNext(ht::IDYES);
    dialog->reverseButton->click();
    ASSERT_EQ(2u, prompts.shown().size());
    EXPECT_EQ("Are you sure?", prompts.shown()[0].caption);
    EXPECT_EQ(ht::IDNO, prompts.shown()[0].defaultAnswer);
    EXPECT_EQ(ht::PromptIcon::None, prompts.shown()[0].icon);
    EXPECT_EQ("Are you sure you would like to remove the prompt payment discount for the selected tenants for the "
              "selected month?",
              prompts.shown()[0].text);
    EXPECT_EQ("Discounts successfully reversed.", prompts.shown()[1].text);

    // Each reversal raises the balance by the discount through a credit-code row.
    EXPECT_EQ((std::vector<QStringList>{{QString::number(first), "3", "50.00", "2026-03-02", "Prompt Payment reversal"},
                                        {QString::number(second), "3", "50.00", "2026-03-02",
                                         "Prompt Payment reversal"}}),
              rows(QStringLiteral("SELECT TenantID, Code, Amount, `Date`, Notes FROM tenanthistory WHERE Code = 3 "
                                  "ORDER BY ID")));
    EXPECT_EQ((std::vector<QStringList>{{QString::number(first), "1050.00", kMonth},
                                        {QString::number(second), "-700.00", kMonth},
                                        {QString::number(kept), "1000.00", "1901-01-01"}}),
              rows(QStringLiteral("SELECT ID, Balance, lastdiscountmonth FROM tenantinfo ORDER BY ID")));

    // The reversed rows lose their boxes; "Select All" ticks only the one left.
    EXPECT_FALSE(checkable(rowOf(first)));
    EXPECT_FALSE(checkable(rowOf(second)));
    dialog->selectAllLink->notifyParent(0);
    EXPECT_FALSE(dialog->grid->GetCheck(rowOf(first), 0));
    EXPECT_TRUE(dialog->grid->GetCheck(rowOf(kept), 0));
    reload();
    ASSERT_EQ(1u, listed().size());
    EXPECT_EQ(kept, dialog->grid->GetItemData(1, 0));
}

TEST_F(PromptPaymentTest, AFailedReversalLeavesTheDatabaseAndTheTicksAsTheyWere)
{
    enum Fault { PostingRefused, MonthNotMarked, NoTransactions };
    const std::pair<Fault, const char*> cases[] = {
        {PostingRefused, "posting refused"}, {MonthNotMarked, "month not marked"}, {NoTransactions, "no Transactions"}};
    const int first = discounted(QStringLiteral("101"), 1000);
    const int second = discounted(QStringLiteral("102"), 200);
    for (const auto& [fault, name] : cases) {
        SCOPED_TRACE(name);
        open();
        const std::vector<QStringList> before = state();
        if (fault == PostingRefused)
            failOn(QStringLiteral("tenanthistory"), QStringLiteral("INSERT"));
        if (fault == MonthNotMarked)
            sql(QStringLiteral("CREATE TRIGGER prompt_payment_fail_month BEFORE UPDATE ON tenantinfo FOR EACH ROW IF "
                               "NEW.lastdiscountmonth <> OLD.lastdiscountmonth THEN SIGNAL SQLSTATE '45000' SET "
                               "MESSAGE_TEXT = 'refused by the test'; END IF"));
        if (fault == NoTransactions)
            ht::test::setModuleStandIn(QStringLiteral("Transactions"), QStringLiteral("ht_no_such_module"));
        dialog->selectAllLink->notifyParent(0);
        prompts.clear();
        prompts.answerNext(ht::IDYES);
        dialog->reverseButton->click();

        EXPECT_EQ(before, state());
        ASSERT_EQ(2u, prompts.texts().size());
        EXPECT_NE("Discounts successfully reversed.", prompts.texts()[1]);
        for (const int tenant : {first, second}) {
            EXPECT_TRUE(checkable(rowOf(tenant)));
            EXPECT_TRUE(dialog->grid->GetCheck(rowOf(tenant), 0));
        }
        clearFailures();
        sql(QStringLiteral("DROP TRIGGER IF EXISTS prompt_payment_fail_month"));
        ht::test::setModuleStandIn(QStringLiteral("Transactions"), QString());
    }
    // With the fault gone the same ticks go through.
    prompts.clear();
    prompts.answerNext(ht::IDYES);
    dialog->reverseButton->click();
    EXPECT_EQ("Discounts successfully reversed.", prompts.texts().value(1));
    EXPECT_EQ(2, value(QStringLiteral("SELECT COUNT(*) FROM tenanthistory WHERE Code = 3")).toInt());
}

TEST_F(PromptPaymentTest, AReversalGivesBackExactlyTheDiscountWithOrWithoutATax)
{
    // The discount is posted untaxed, so its reversal is too, tax set up or not.
    for (const bool taxed : {false, true}) {
        SCOPED_TRACE(taxed ? "a provincial tax set up" : "no tax set up");
        const int tenant = discounted(QString::fromLatin1(taxed ? "202" : "201"), 1000);
        if (taxed)
            provincialTax(property);
        open();
        prompts.clear();
        reverse(tenant);
        EXPECT_EQ("Discounts successfully reversed.", prompts.texts().value(1));
        EXPECT_EQ(
            (std::vector<QStringList>{{"4", "1000.00"}, {"3", "50.00"}}),
            rows(QStringLiteral("SELECT Code, Amount FROM tenanthistory WHERE TenantID = %1 ORDER BY ID").arg(tenant)));
        EXPECT_EQ("1050.00", value(QStringLiteral("SELECT Balance FROM tenantinfo WHERE ID = %1").arg(tenant)));
    }
}

TEST_F(PromptPaymentTest, Screenshot)
{
    const int late = discounted(QStringLiteral("101"), 1900);
    ledger(late, QStringLiteral("2026-03-04"), -950);
    discounted(QStringLiteral("102"), 1000);
    const int prepaid = discounted(QStringLiteral("103"));
    ledger(prepaid, QStringLiteral("2026-02-20"), -1000);
    open();
    dialog->grid->SetCheck(rowOf(late), 0, true);
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("prompt_payment_discount"));
    EXPECT_EQ(3u, listed().size());
}

}  // namespace
