// The payment page's paying account: its balance on the "$" button, and the
// coloured panels of the page (payment_page_fixture.h). Bank account 102
// took 500.00 on 1 March 2014 and 70.00 on 2 April, and paid 40.00 on 12
// March (payment 61); company 4 put 1000.00 in it too, from its own bank
// 401: the account is in the shared chart here, each company's lines its own.

#include "modules/accounting/posting/coloured_panel.h"
#include "modules/accounting/tests/payment_page_fixture.h"
#include "tests/support/books_check.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {

class PaymentBankPanelTest : public paymenttest::PaymentPageTest {
protected:
    void SetUp() override
    {
        PaymentPageTest::SetUp();
        sql(QStringLiteral("UPDATE chartofaccounts SET CompanyID = 0 WHERE ID = 102"));
        sql(QStringLiteral("INSERT INTO expenseentry (RecordType, RecordID, RecordID2, ChartID, Amount, companyid, "
                           "`date`) VALUES (5, 900, 0, 102, 500, 3, '2014-03-01'), (5, 900, -1, 101, -500, 3, "
                           "'2014-03-01'), (5, 901, 0, 102, 70, 3, '2014-04-02'), (5, 901, -1, 101, -70, 3, "
                           "'2014-04-02'), (5, 902, 0, 102, 1000, 4, '2014-03-01'), (5, 902, -1, 401, -1000, 4, "
                           "'2014-03-01')"));
    }
};

TEST_F(PaymentBankPanelTest, TheBalanceButtonShowsThePayingAccountUpToTheDate)
{
    CPayment& page = open(0, 0);
    // Shown as the page opens: the account on the first day of the company's period.
    EXPECT_EQ(QDate(2014, 3, 1), page.dateEdit->date());
    EXPECT_EQ(QStringLiteral("500.00"), page.bankBalanceLabel->text());
    // A new date waits for the button.
    page.dateEdit->setDate(QDate(2014, 3, 31));
    EXPECT_EQ(QStringLiteral("500.00"), page.bankBalanceLabel->text());
    page.bankBalanceButton->click();
    EXPECT_EQ(QStringLiteral("460.00"), page.bankBalanceLabel->text());
    page.dateEdit->setDate(QDate(2014, 4, 30));
    page.bankBalanceButton->click();
    EXPECT_EQ(QStringLiteral("530.00"), page.bankBalanceLabel->text());
    // An account without lines; no account leaves the figure.
    page.accountCombo->SetCurSelData(105, 0);
    page.bankBalanceButton->click();
    EXPECT_EQ(QStringLiteral("0.00"), page.bankBalanceLabel->text());
    page.accountCombo->setCurrentIndex(-1);
    page.bankBalanceButton->click();
    EXPECT_EQ(QStringLiteral("0.00"), page.bankBalanceLabel->text());
    // Another company: its own paying account and lines.
    page.companyCombo->SetCurSelData(4, 0);
    page.OnCompanyChanged();
    EXPECT_EQ(QStringLiteral("-1000.00"), page.bankBalanceLabel->text());
}

TEST_F(PaymentBankPanelTest, ThePanelsAreFramedInTheirColours)
{
    CPayment& page = open(0, 0);
    const struct {
        ColouredPanel* panel;
        QColor colour;
    } panels[] = {{page.chequePanel, QColor(255, 255, 230)},
                  {page.payeeBox, QColor(230, 255, 255)},
                  {page.accountPanel, QColor(255, 230, 255)}};
    const QImage shown = page.grab().toImage();
    for (const auto& p : panels) {
        SCOPED_TRACE(p.panel->objectName().toStdString());
        const QPoint corner = p.panel->mapTo(&page, QPoint(0, 0));
        EXPECT_EQ(QColor(Qt::black), shown.pixelColor(corner));
        EXPECT_EQ(p.colour, shown.pixelColor(corner + QPoint(2, 2)));
    }
    // Labels show their panel's colour.
    const QPoint label = page.bankBalanceLabel->mapTo(&page, QPoint(page.bankBalanceLabel->width() - 1, 0));
    EXPECT_EQ(QColor(255, 230, 255), shown.pixelColor(label));
    // The cheque panel stretches with the page in width only.
    const QSize before = page.chequePanel->size();
    page.resize(1200, 900);
    QApplication::processEvents();
    EXPECT_EQ(before.width() + 200, page.chequePanel->width());
    EXPECT_EQ(before.height(), page.chequePanel->height());
    ht::test::saveScreenshot(&page, QStringLiteral("payment_page_panels"));
}

}  // namespace
