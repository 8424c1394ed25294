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

// A period stored as no date (written without one: the column's zero
// default) shows as none and, shown, stays so when the date changes.
TEST_F(PaymentPageLoadTest, TheStoredPeriodAndTheDate)
{
    sql(QStringLiteral("INSERT INTO payments (ID, VendorID, payment_type, companyid, Name, ItemNumber, `date`, period, "
                       "ChartID) VALUES (69, 22, 0, 3, 'Birch', '307', '2014-03-13', '0000-00-00', 102)"));
    const struct {
        const char* name;
        int payment;
        const char* stored;
    } payments[] = {{"a stored period", 68, "02/2014"}, {"a period that is no date", 69, ""}};
    // The period is shown only for the setting's text "1", as the settings write it.
    const struct {
        const char* setting;
        bool periods;
    } cases[] = {{"1", true}, {"", false}, {"01", false}};
    for (const auto& p : payments) {
        for (const auto& [setting, periods] : cases) {
            SCOPED_TRACE(QStringLiteral("%1, posting_period \"%2\"").arg(p.name, setting).toStdString());
            session.options[QStringLiteral("posting_period")] = QString::fromLatin1(setting);
            CPayment& page = open(0, p.payment);
            EXPECT_EQ(periods, !page.periodEdit->isHidden());
            EXPECT_EQ(QString::fromLatin1(p.stored), page.periodEdit->text());
            // A shown period is the payment's own; a hidden one follows the date.
            page.dateEdit->setDate(QDate(2014, 5, 5));
            EXPECT_EQ(periods ? QString::fromLatin1(p.stored) : QStringLiteral("05/2014"), page.periodEdit->text());
        }
    }
    // No stored date is left at zero for the books check.
    sql(QStringLiteral("DELETE FROM payments WHERE ID = 69"));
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
