// "GST/HST Calculation" as a user works it, on the fixture of gst_fixture.h
// with company 3 as the session's accounting company.

#include "controls/date_edit.h"
#include "core/accounting/accounting_exports.h"
#include "core/modules/module_loader.h"
#include "modules/accounting/tax/gst_calc_dlg.h"
#include "modules/accounting/tests/gst_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace gst_test;

// Works the GST/HST dialog through its own widgets on a test database. SetUp prepares rights and
// options on the session, open builds the dialog on it, showFebruary fills the dates, and the
// tests read back the widgets, the recorded prompts and the invoices table. showFebruary and
// propertyRows dereference the dialog, so open has to come first. Entries posted after the total
// was shown do not count in it until the dialog calculates again.
class GstCalcDlgTest : public GstFixture {
protected:
    void SetUp() override
    {
        GstFixture::SetUp();
        grantEverything(session);
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("3");
        // With "0" the property list also holds other companies' buildings; the first test needs
        // this to find Cedar House before it switches to "1".
        session.options[QStringLiteral("hide_buildings")] = QStringLiteral("0");
    }

    CGSTCalcDlg& open()
    {
        // The dialog works on the fixture's own session, so an option changed there after opening
        // takes effect at the next reload.
        dialog = std::make_unique<CGSTCalcDlg>(&session);
        dialog->show();
        return *dialog;
    }

    // February 2024, the invoice on its last day.
    void showFebruary()
    {
        // The tests expect the new total right after these calls, without calling Recalculate:
        // changing a date has to recalculate by itself.
        dialog->fromEdit->setDate(QDate(2024, 2, 1));
        dialog->toEdit->setDate(QDate(2024, 2, 29));
        dialog->invoiceDateEdit->setDate(QDate(2024, 2, 29));
        dialog->dueDateEdit->setDate(QDate(2024, 3, 31));
    }

    QStringList propertyRows()
    {
        QStringList rows;
        for (int row = 0; row < dialog->propertyBox->count(); ++row)
            rows << dialog->propertyBox->itemText(row);
        return rows;
    }

    QString invoices() { return value(QStringLiteral("SELECT COUNT(*) FROM invoices")); }

    // Declared before the dialog and so destroyed after it; the prompts are still there while the
    // dialog closes.
    ht::test::ScriptedPrompts prompts;
    std::unique_ptr<CGSTCalcDlg> dialog;
};

TEST_F(GstCalcDlgTest, OpensOnTheCurrentCompanyWithBothSpecialRowsOnce)
{
    // A second company with a building of its own gives the property list a row that
    // hide_buildings can take away.
    sql(QStringLiteral("INSERT INTO companies (ID, Name, apid) VALUES (4, 'Cedar', 0)"));
    sql(QStringLiteral("INSERT INTO buildings (ID, Name, companyid) VALUES (5, 'Cedar House', 4)"));
    CGSTCalcDlg& d = open();
    EXPECT_EQ(3, d.companyBox->GetData());
    EXPECT_EQ(QStringLiteral("[All Company Properties]"), d.propertyBox->currentText());
    EXPECT_EQ(QStringLiteral("[None]"), d.propertyBox->itemText(1));
    EXPECT_TRUE(propertyRows().contains(QStringLiteral("Cedar House")));
    EXPECT_EQ(QStringLiteral("0.00"), d.totalEdit->text());
    EXPECT_TRUE(d.assignCheck->isChecked());
    EXPECT_FALSE(d.numberEdit->isEnabled());

    // Hidden properties: the session company's only, the special rows still once.
    session.options[QStringLiteral("hide_buildings")] = QStringLiteral("1");
    // Called twice, because a reload that failed to clear the list would show the special rows a
    // second time.
    d.OnCompanyChanged();
    d.OnCompanyChanged();
    EXPECT_EQ((QStringList{"[All Company Properties]", "[None]", "12 Elm St", "Pine Court"}), propertyRows());
}

TEST_F(GstCalcDlgTest, ShowsTheNetAndNumbersTheInvoiceFromTheChoices)
{
    // Credits are negative in the ledger. Account 41 gives 100.00 - 30.00 = 70.00 on property 1,
    // account 43 gives 7.25 on property 2, together 77.25.
    entry(41, "-100.00");
    entry(41, "30.00");
    entry(43, "-7.25", 2);
    CGSTCalcDlg& d = open();
    showFebruary();
    EXPECT_EQ(QStringLiteral("77.25"), d.totalEdit->text());
    // Year and month, then the company name without spaces, cut after ten letters: "North Star
    // Holdings" gives NorthStarH.
    EXPECT_EQ(QStringLiteral("2402NorthStarH"), d.numberEdit->text());

    // Property 1 leaves out the 7.25 booked on property 2, and its name without spaces joins the
    // number.
    d.propertyBox->SetCurSelData(1, 0);
    d.Recalculate();
    EXPECT_EQ(QStringLiteral("70.00"), d.totalEdit->text());
    EXPECT_EQ(QStringLiteral("2402NorthStarH12ElmSt"), d.numberEdit->text());

    // Typed by hand, the number stays.
    d.assignCheck->click();
    EXPECT_TRUE(d.numberEdit->isEnabled());
    d.numberEdit->setText(QStringLiteral("Q1"));
    // A date change recalculates, which would renumber the invoice if the box were still checked.
    d.toEdit->setDate(QDate(2024, 3, 31));
    EXPECT_EQ(QStringLiteral("Q1"), d.numberEdit->text());
    ht::test::saveScreenshot(&d, QStringLiteral("gst_calculation"));
}

TEST_F(GstCalcDlgTest, AmountsCancellingOutShowZeroWithoutASign)
{
    // In binary floating point 0.10 + 0.20 - 0.30 leaves about 5.6e-17. Negated as collected tax,
    // that would print as "-0.00".
    entry(43, "0.10");
    entry(43, "0.20");
    entry(43, "-0.30");
    open();
    showFebruary();
    EXPECT_EQ(QStringLiteral("0.00"), dialog->totalEdit->text());
}

TEST_F(GstCalcDlgTest, CreatePaymentWritesTheRemittanceOrSaysWhyNot)
{
    entry(43, "-20.00");
    CGSTCalcDlg& d = open();
    showFebruary();
    d.vendorBox->setCurrentIndex(-1);
    d.createButton->click();
    EXPECT_EQ(QStringList{"You must select a valid vendor."}, prompts.texts());
    EXPECT_EQ(QStringLiteral("0"), invoices());

    // Entries posted since the total was shown: refused, and the total shown anew.
    prompts.clear();
    d.vendorBox->SetCurSelData(9, 0);
    // Posted behind the open dialog: it still shows 20.00 while the ledger now owes 25.00.
    entry(43, "-5.00");
    d.createButton->click();
    ASSERT_EQ(1, prompts.texts().size());
    EXPECT_TRUE(prompts.texts().at(0).contains(QStringLiteral("25.00"))) << prompts.texts().at(0).toStdString();
    EXPECT_EQ(QStringLiteral("0"), invoices());
    EXPECT_EQ(QStringLiteral("25.00"), d.totalEdit->text());

    prompts.clear();
    // The refusal refreshed the total, so a second click with nothing else changed goes through.
    d.createButton->click();
    EXPECT_EQ(QStringList{"Invoice created successfully."}, prompts.texts());
    EXPECT_EQ(QStringLiteral("1"), invoices());
    EXPECT_EQ(QStringLiteral("2402NorthStarH"), value(QStringLiteral("SELECT ItemNumber FROM invoices")));
    // The dialog stays; the same number again is a duplicate (the total shown
    // is still the one calculated before the remittance).
    prompts.clear();
    // The remittance's lines are dated February 29 and change the period's net. Without a new
    // calculation the click would be refused for the changed total before the duplicate number
    // could show.
    d.Recalculate();
    d.createButton->click();
    EXPECT_EQ(QStringList{"An invoice for this vendor already exists for the selected invoice number. Please try a "
                          "different number."},
              prompts.texts());
    EXPECT_EQ(QStringLiteral("1"), invoices());
}

// The connection made anew while the dialog is open: the invoice still gets
// its lines.
TEST_F(GstCalcDlgTest, AReconnectBeforeCreatePaymentKeepsTheLines)
{
    entry(43, "-20.00");
    CGSTCalcDlg& d = open();
    showFebruary();
    d.vendorBox->SetCurSelData(9, 0);
    const QString connectionId = session.MakeResultSet(QStringLiteral("SELECT CONNECTION_ID()")).GetNextRow()(0).str();
    // Ends the session's own connection, so the click below has to work over a new one.
    sql(QStringLiteral("KILL ") + connectionId);
    d.createButton->click();
    // The session tells of the reconnect itself first.
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_EQ(QStringLiteral("Invoice created successfully."), prompts.texts().last());
    EXPECT_EQ(QStringLiteral("43:20.00"),
              value(QStringLiteral("SELECT GROUP_CONCAT(ChartID, ':', FORMAT(Amount, 2)) FROM expenseentry WHERE "
                                   "RecordType = 3 AND RecordID2 = 0")));
}

TEST_F(GstCalcDlgTest, TheCommandOpensTheDialogOnlyWithTheInvoicesRight)
{
    HMODULE module = nullptr;
    LoadDll(module, QStringLiteral("Accounting"));
    ASSERT_NE(nullptr, module);
    const auto command = ht::resolveExport(module, ht::accounting::kGSTCalcDlg);
    ASSERT_NE(nullptr, command);
    for (const int right : {0, 1}) {
        QString opened;
        // Queued before the command runs, because a modal dialog blocks the call. The timer fires
        // inside the dialog's event loop, notes its name and rejects it, which lets the command
        // return.
        QTimer::singleShot(0, [&opened] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = modal->objectName();
                modal->reject();
            }
        });
        // Every other right is zero, so the Invoices right alone decides.
        session.rights.assign(600, 0);
        session.rights[size_t(ht::Right::Invoices)] = right;
        command(&session, nullptr, 0, 0);
        EXPECT_EQ(right ? QStringLiteral("CGSTCalcDlg") : QString(), opened);
        // Without the right no modal loop ran and the timer is still pending. It has to fire here,
        // while `opened`, which it holds by reference, still exists.
        QApplication::processEvents();
    }
    FreeDll(module);
}

}  // namespace
