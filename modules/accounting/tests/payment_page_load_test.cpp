// A saved payment or template as the payment page opens it
// (payment_page_fixture.h): its printed and voided states, its period and
// its recurrence. Payment 68 was voided without a void date and never printed.

#include "modules/accounting/tests/payment_page_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

namespace {

class PaymentPageLoadTest : public paymenttest::PaymentPageTest {
protected:
    void SetUp() override
    {
        PaymentPageTest::SetUp();
        sql(QStringLiteral(
            "INSERT INTO payments (ID, VendorID, payment_type, companyid, Name, Address, Memo, ItemNumber, `date`, "
            "period, BuildingID, UnitID, ChartID, voided, void_date, printed, reconciled, tax_id) VALUES (68, 22, 0, "
            "3, 'Birch', '', '', '306', '2014-03-13', '2014-02-01', 0, 0, 102, 1, NULL, 0, 0, 0)"));
    }
};

TEST_F(PaymentPageLoadTest, PrintedAndVoidedAsStored)
{
    const struct {
        const char* name;
        int payment;
        const char* printed;
        QDate voidDate;
    } cases[] = {
        {"printed, voided on its date", 61, "This cheque has been printed.", QDate(2014, 3, 20)},
        // The picker keeps the day it had.
        {"never printed, voided without a date", 68, "This cheque has not been printed.", QDate::currentDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPayment& page = open(0, c.payment);
        EXPECT_EQ(QString::fromLatin1(c.printed), page.printedLabel->text());
        EXPECT_TRUE(page.voidedCheck->isChecked());
        EXPECT_FALSE(page.voidedStamp->isHidden());
        EXPECT_FALSE(page.voidDateEdit->isHidden());
        EXPECT_EQ(c.voidDate, page.voidDateEdit->date());
    }
}

TEST_F(PaymentPageLoadTest, TheStoredPeriodAndTheDate)
{
    for (const bool periods : {true, false}) {
        SCOPED_TRACE(periods ? "posting periods on" : "posting periods off");
        session.options[QStringLiteral("posting_period")] = periods ? QStringLiteral("1") : QString();
        CPayment& page = open(0, 68);
        EXPECT_EQ(periods, !page.periodEdit->isHidden());
        EXPECT_EQ(QStringLiteral("02/2014"), page.periodEdit->text());
        // A shown period is the payment's own; a hidden one follows the date.
        page.dateEdit->setDate(QDate(2014, 5, 5));
        EXPECT_EQ(periods ? QStringLiteral("02/2014") : QStringLiteral("05/2014"), page.periodEdit->text());
    }
}

TEST_F(PaymentPageLoadTest, ATemplateOpensRecurringOnItsExpenseLines)
{
    CPayment& page = open(-5, 62);
    EXPECT_TRUE(page.recurCheck->isChecked());
    EXPECT_FALSE(page.recurCheck->isEnabled());
    EXPECT_EQ(CPayment::kExpensesTab, page.tabs->currentIndex());
    EXPECT_FALSE(page.tabs->isEnabled());
    EXPECT_FALSE(page.periodEdit->isEnabled());
    EXPECT_FALSE(page.advanceCheck->isEnabled());
}

}  // namespace
