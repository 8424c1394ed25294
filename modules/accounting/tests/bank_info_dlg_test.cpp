// The bank-information dialog as the chart of accounts opens it: what a blank
// and a stored value show, a country change, the cheque number's digits,
// Cancel leaving the opener's value alone, and the test cheque it prints.

#include "controls/country_list.h"
#include "controls/parsed_edit.h"
#include "controls/province.h"
#include "core/db/dbperm.h"
#include "tests/support/qt_printers.h"
#include "modules/accounting/chart/bank_info_dlg.h"
#include "tests/support/books_check.h"
#include "tests/support/recording_stand_in.h"
#include "tests/support/screenshot.h"
#include "tests/support/sql_session_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Drives CBankInfoDlg through its widgets and compares what it shows with the BANKINFO it leaves
// in `m_bankInfo`. SetUp fills the country and province tables whose ids stored() refers to, and
// run() hands a value to the dialog, queues the test's actions and blocks in DoModal until they
// end it. Checks inside the lambda therefore see the open dialog, and checks after run() see the
// value the opener would get back. The last test also swaps in a recording Reports module and
// counts the accounting rows left behind.
class BankInfoDlgTest : public ht::test::SqlSessionTest {
protected:
    void SetUp() override
    {
        SqlSessionTest::SetUp();
        // Both tables are emptied so that the list positions and texts the tests expect come from
        // the rows below alone.
        sql(QStringLiteral("DELETE FROM countries"));
        sql(QStringLiteral("DELETE FROM provinces"));
        sql(QStringLiteral("INSERT INTO countries (ID, Name) VALUES (1, 'Canada'), (2, 'United States')"));
        // Two provinces for Canada and one for the United States: enough to show sorting within a
        // country and a list that changes with the country.
        sql(QStringLiteral("INSERT INTO provinces (ID, Name, ShortForm, CountryID) VALUES (5, 'Ontario', 'ON', 1), "
                           "(6, 'Quebec', 'QC', 1), (7, 'New York', 'NY', 2)"));
    }

    // Builds a fresh value on every call, so a test can call it again after the dialog has run and
    // compare against an untouched copy. Province 5 (Ontario) belongs to country 1 (Canada),
    // matching the rows of SetUp.
    static BANKINFO stored()
    {
        BANKINFO bank;
        bank.name = QStringLiteral("First Bank");
        bank.address = QStringLiteral("1 King St");
        bank.city = QStringLiteral("Ottawa");
        bank.postal = QStringLiteral("K1A0B1");
        bank.province = 5;
        bank.country = 1;
        bank.institution = QStringLiteral("001");
        bank.branch = QStringLiteral("00011");
        bank.account = QStringLiteral("1234567");
        bank.account_desc_cheque = QStringLiteral("IN TRUST");
        bank.reserve = 250.5;
        bank.current_cheque = 1044;
        bank.id = 17;
        bank.companyid = 3;
        return bank;
    }

    // Runs the dialog on `bank` while `work` acts in it; the dialog's result.
    int run(CBankInfoDlg& dialog, const BANKINFO& bank, const std::function<void(CBankInfoDlg&)>& work)
    {
        dialog.m_bankInfo = bank;
        // Queued before DoModal because that call blocks; the zero timer fires once the dialog's
        // own event loop runs. `work` has to end with accept() or reject(), or DoModal does not
        // return and the test hangs.
        QTimer::singleShot(0, [&dialog, work] { work(dialog); });
        return dialog.DoModal();
    }
};

TEST_F(BankInfoDlgTest, ABlankValueOpensWithZerosAndNoPlace)
{
    CBankInfoDlg dialog(&session);
    const int result = run(dialog, BANKINFO{}, [](CBankInfoDlg& d) {
        EXPECT_EQ(QStringLiteral("0"), d.chequeEdit->text());
        EXPECT_EQ(QStringLiteral("0.00"), d.reserveEdit->text());
        EXPECT_EQ(-1, d.countryList->currentIndex());
        EXPECT_EQ(-1, d.provinceList->currentIndex());
        // No country is not Canada: digits only.
        EXPECT_EQ(unsigned(CParsedEdit::TenChars), d.postalEdit->GetType());
        d.accept();
    });
    EXPECT_EQ(ht::Dialog::IDOK, result);
    // A list without a selection comes back as -1, not as 0 and not as the id of the first row.
    EXPECT_EQ(-1, dialog.m_bankInfo.country);
    EXPECT_EQ(-1, dialog.m_bankInfo.province);
    EXPECT_EQ(0, dialog.m_bankInfo.current_cheque);
    EXPECT_EQ(QString(), dialog.m_bankInfo.postal);
}

TEST_F(BankInfoDlgTest, AStoredValueShowsAndComesBackWhole)
{
    CBankInfoDlg dialog(&session);
    run(dialog, stored(), [](CBankInfoDlg& d) {
        EXPECT_EQ(QStringLiteral("First Bank"), d.nameEdit->text());
        EXPECT_EQ(QStringLiteral("Canada"), d.countryList->currentText());
        // Short forms, sorted.
        EXPECT_EQ(QStringLiteral("ON"), d.provinceList->currentText());
        EXPECT_EQ(QStringLiteral("QC"), d.provinceList->itemText(1));
        EXPECT_EQ(unsigned(CParsedEdit::PostalCode), d.postalEdit->GetType());
        EXPECT_EQ(QStringLiteral("K1A0B1"), d.postalEdit->text());
        EXPECT_EQ(QStringLiteral("1044"), d.chequeEdit->text());
        // The reserve 250.5 is shown with two decimals, so on OK it comes back by way of the text
        // "250.50".
        EXPECT_EQ(QStringLiteral("250.50"), d.reserveEdit->text());
        EXPECT_EQ(QStringLiteral("IN TRUST"), d.chequeTextEdit->text());
        ht::test::saveScreenshot(&d, QStringLiteral("bank_information"));
        d.accept();
    });
    const BANKINFO back = dialog.m_bankInfo;
    const BANKINFO before = stored();
    EXPECT_EQ(before.name, back.name);
    EXPECT_EQ(before.address, back.address);
    EXPECT_EQ(before.city, back.city);
    EXPECT_EQ(before.postal, back.postal);
    EXPECT_EQ(before.province, back.province);
    EXPECT_EQ(before.country, back.country);
    EXPECT_EQ(before.institution, back.institution);
    EXPECT_EQ(before.branch, back.branch);
    EXPECT_EQ(before.account, back.account);
    EXPECT_EQ(before.account_desc_cheque, back.account_desc_cheque);
    EXPECT_DOUBLE_EQ(before.reserve, back.reserve);
    EXPECT_EQ(before.current_cheque, back.current_cheque);
    // Fields the dialog does not show pass through.
    EXPECT_EQ(17, back.id);
    EXPECT_EQ(3, back.companyid);
}

TEST_F(BankInfoDlgTest, ACountryChangeClearsThePostalCodeAndTheProvince)
{
    CBankInfoDlg dialog(&session);
    run(dialog, stored(), [](CBankInfoDlg& d) {
        // Ontario, chosen until now, is no province of the new country, so the selection must go
        // as well as the postal code.
        d.countryList->setCurrentIndex(d.countryList->findText(QStringLiteral("United States")));
        EXPECT_EQ(QString(), d.postalEdit->text());
        EXPECT_EQ(-1, d.provinceList->currentIndex());
        EXPECT_EQ(QStringList{QStringLiteral("NY")}, QStringList{d.provinceList->itemText(0)});
        EXPECT_EQ(unsigned(CParsedEdit::TenChars), d.postalEdit->GetType());
        // Outside Canada the postal code takes digits only; back in Canada, its letters again.
        d.postalEdit->setFocus();
        // Typed key by key so the field's own filter sees every character: from "12a-345" the
        // letter and the dash are dropped, leaving "12345".
        QTest::keyClicks(d.postalEdit, QStringLiteral("12a-345"));
        EXPECT_EQ(QStringLiteral("12345"), d.postalEdit->text());
        d.countryList->setCurrentIndex(d.countryList->findText(QStringLiteral("Canada")));
        // Nothing is cleared by hand here. The expected text is exactly "K1A0B1", so this also
        // proves that switching back to Canada removed the "12345" typed before.
        QTest::keyClicks(d.postalEdit, QStringLiteral("K1A0B1"));
        EXPECT_EQ(QStringLiteral("K1A0B1"), d.postalEdit->text());
        d.countryList->setCurrentIndex(d.countryList->findText(QStringLiteral("United States")));
        QTest::keyClicks(d.postalEdit, QStringLiteral("1-2"));
        EXPECT_EQ(QStringLiteral("12"), d.postalEdit->text());
        d.accept();
    });
    EXPECT_EQ(2, dialog.m_bankInfo.country);
    EXPECT_EQ(-1, dialog.m_bankInfo.province);
    EXPECT_EQ(QStringLiteral("12"), dialog.m_bankInfo.postal);
}

TEST_F(BankInfoDlgTest, TheChequeNumberTakesNineDigitsOnlyAndDropsLeadingZeros)
{
    // `shown` is the field's text while the dialog is open, `stored` the number after OK. Leading
    // zeros stay visible and go only in the conversion ("000123" gives 123); the tenth digit of
    // "1234567890" is refused while typing; an empty field gives 0.
    const struct {
        const char* typed;
        QString shown;
        int stored;
    } cases[] = {
        {"000123", QStringLiteral("000123"), 123},
        {"1234567890", QStringLiteral("123456789"), 123456789},
        {"", QString(), 0},
        {"A10#4-4", QStringLiteral("1044"), 1044},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CBankInfoDlg dialog(&session);
        run(dialog, stored(), [&c](CBankInfoDlg& d) {
            // The dialog opens with 1044 in this field. Without the clear, the typed digits would
            // mix with it, and the empty case would not test an empty field.
            d.chequeEdit->clear();
            d.chequeEdit->setFocus();
            QTest::keyClicks(d.chequeEdit, QString::fromLatin1(c.typed));
            EXPECT_EQ(c.shown, d.chequeEdit->text());
            d.accept();
        });
        EXPECT_EQ(c.stored, dialog.m_bankInfo.current_cheque);
    }
}

TEST_F(BankInfoDlgTest, CancelLeavesTheValueAsItWas)
{
    CBankInfoDlg dialog(&session);
    const int result = run(dialog, stored(), [](CBankInfoDlg& d) {
        d.nameEdit->setText(QStringLiteral("Other Bank"));
        // This also empties the postal code and province on screen, so the checks below show that
        // such side effects stay in the widgets until OK.
        d.countryList->setCurrentIndex(d.countryList->findText(QStringLiteral("United States")));
        d.reject();
    });
    EXPECT_EQ(ht::Dialog::IDCANCEL, result);
    EXPECT_EQ(QStringLiteral("First Bank"), dialog.m_bankInfo.name);
    EXPECT_EQ(1, dialog.m_bankInfo.country);
    EXPECT_EQ(QStringLiteral("K1A0B1"), dialog.m_bankInfo.postal);
}

// "Print Void" prints a test cheque in the office's stored cheque style, not in
// anything typed here, and leaves nothing of it in the books.
TEST_F(BankInfoDlgTest, PrintVoidPrintsInTheStoredChequeStyle)
{
    sql(QStringLiteral("DELETE FROM payments"));
    sql(QStringLiteral("DELETE FROM expenseentry"));
    sql(QStringLiteral("DELETE FROM companies"));
    // Company 3 is the one the AccountingCompany option names below and the one stored() carries.
    sql(QStringLiteral("INSERT INTO companies (ID, Name, bankid) VALUES (3, 'North Office', 1010)"));
    grantEverything(session);
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
    const ht::test::RecordingStandIn reports(QStringLiteral("Reports"), QStringLiteral("ht_test_reports"));
    ASSERT_TRUE(reports);
    for (const char* style : {"preprinted cheque", "Laser CHEQUE"}) {
        SCOPED_TRACE(style);
        // Set before the dialog is built, so the style is in the session whenever the dialog reads
        // it.
        session.options[QStringLiteral("cheque_style_name")] = QString::fromLatin1(style);
        reports.calls().clear();
        CBankInfoDlg dialog(&session);
        run(dialog, stored(), [](CBankInfoDlg& d) {
            // Typed but not saved: the print must not depend on it, and after reject() the value
            // still holds "IN TRUST".
            d.chequeTextEdit->setText(QStringLiteral("Not yet stored"));
            d.printVoidButton->click();
            d.reject();
        });
        // An ASSERT, because the next check reads the first call and would run past the end of an
        // empty list.
        ASSERT_EQ(1u, reports.calls().size());
        EXPECT_EQ(QStringList{QStringLiteral("Report Name=%1;Item ID=-1;Item Type=Payment").arg(QLatin1String(style))},
                  reports.calls()[0].texts);
        // The payments and expenseentry tables were emptied before the loop, so a count of 0 means
        // the print left no row in either.
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM payments")));
        EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM expenseentry")));
        EXPECT_EQ(QStringList(), ht::test::suiteBooksFaults(db()));
        EXPECT_EQ(QStringLiteral("IN TRUST"), dialog.m_bankInfo.account_desc_cheque);
    }
}

}  // namespace
