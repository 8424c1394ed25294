// "Canada Revenue Agency Remittance" as a user works it, on the company and
// pay runs of remittance_fixture.h, and the module's ribbon row and export.

#include "controls/date_edit.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/people/payroll_exports.h"
#include "modules/Payroll/remittance/remittance_invoice.h"
#include "modules/Payroll/remittance/revenue_canada_dlg.h"
#include "modules/Payroll/tests/payroll_ribbon_entry.h"
#include "modules/Payroll/tests/remittance_fixture.h"
#include "platform/ribbon_bar.h"
#include "tests/support/loaded_module.h"
#include "tests/support/screenshot.h"
#include "tests/support/scripted_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Drives the remittance dialog against a test database: which accounts it needs before opening,
// the amounts it shows, and the invoice and expense rows a save leaves behind. The dialog tests go
// through open(), then set fields and call Recalculate() themselves, except the one that waits for
// the timer. Results are read from three places: the widgets, the prompts caught in place of
// message boxes, and SQL on the tables. Two further tests load the payroll module itself, one for
// its ribbon row and one for calling its exported dialog function.
class RevenueCanadaDlgTest : public payroll::test::RemittanceFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the rights are granted on the session it prepares.
        RemittanceFixture::SetUp();
        grantEverything(session);
    }

    // Builds the dialog in the fixture's pointer, checks the company and only then shows it. The
    // check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value,
    // so a failed check is reported and the test carries on.
    CRevenueCanadaDlg& open()
    {
        dialog = std::make_unique<CRevenueCanadaDlg>(&session);
        EXPECT_TRUE(dialog->CheckCompany());
        dialog->show();
        return *dialog;
    }

    // The ASSERT leaves only this helper, not the test that called it. A missing name is therefore
    // reported with its text, and the test goes on with the old selection.
    void choose(CDBCBox<BUILDING>* box, const QString& name)
    {
        const int row = box->findText(name);
        ASSERT_GE(row, 0) << name.toStdString();
        box->setCurrentIndex(row);
    }

    // Reads the seven amounts in a fixed order that the expected lists must follow: CPP collected,
    // EI collected, total CPP, total EI, federal, provincial, total owed.
    QStringList shownAmounts()
    {
        QStringList texts;
        for (QLineEdit* edit : {dialog->cppCollectedEdit, dialog->eiCollectedEdit, dialog->totalCppEdit,
                                dialog->totalEiEdit, dialog->federalEdit, dialog->provincialEdit,
                                dialog->totalOwedEdit})
            texts << edit->text();
        return texts;
    }

    ht::test::ScriptedPrompts prompts;
    // Declared after the prompts, so it is destroyed before them and the dialog never outlives the
    // object that answers its messages.
    std::unique_ptr<CRevenueCanadaDlg> dialog;
};

TEST_F(RevenueCanadaDlgTest, ACompanyWithoutItsAccountsDoesNotOpen)
{
    // The cases run in order on one database, and each UPDATE stays in force for the next. The
    // last row therefore sets ei_expense back to 50: with the 0 of the row before it, the EI
    // message would come again and the CPP check would not be reached.
    const struct {
        const char* company;
        const char* change;
        const char* message;
    } cases[] = {
        {"-1", nullptr, "You must select an accounting company first."},
        // No such company: no accounts, the first one missing is named.
        {"", nullptr, "You must set the default EI Expense account."},
        {"77", nullptr, "You must set the default EI Expense account."},
        {"2", "UPDATE companies SET ei_expense = 0", "You must set the default EI Expense account."},
        {"2", "UPDATE companies SET ei_expense = 50, cpp_expense = 0", "You must set the default CPP Expense account."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Without this the messages of earlier cases would still be in the list compared below.
        prompts.clear();
        session.options[QStringLiteral("AccountingCompany")] = QString::fromUtf8(c.company);
        if (c.change)
            sql(QString::fromUtf8(c.change));
        // Built here and not through open(), which expects the company check to succeed.
        CRevenueCanadaDlg d(&session);
        EXPECT_FALSE(d.CheckCompany());
        EXPECT_EQ(prompts.texts(), QStringList{QString::fromUtf8(c.message)});
    }
}

TEST_F(RevenueCanadaDlgTest, ShowsWhatIsOwedAndRecordsTheInvoice)
{
    CRevenueCanadaDlg& d = open();
    EXPECT_EQ(d.companyLabel->text(), QStringLiteral("Company Name: North Rentals"));
    EXPECT_EQ(d.propertyBox->itemText(0), QStringLiteral("[All Company Properties]"));
    EXPECT_EQ(d.propertyBox->currentIndex(), 0);
    // With no from date ticked, the amounts below have no lower date limit.
    EXPECT_FALSE(d.fromCheck->isChecked());
    EXPECT_GE(d.vendorBox->findText(QStringLiteral("O'Brien Collections")), 0);

    // Until the end of March, building 12.
    d.untilEdit->setDate(QDate(2014, 3, 31));
    choose(d.propertyBox, QStringLiteral("Maple Court East Wing"));
    // Called directly so the amounts are there at once, without waiting for the delay timer.
    d.Recalculate();
    // The totals are larger than what was collected: CPP goes from 200 to 400, EI from 100 to 240,
    // which is 2.4 times. With nothing under federal and provincial, 400 + 240 gives the 640 owed.
    EXPECT_EQ(shownAmounts(), (QStringList{"200.00", "100.00", "400.00", "240.00", "0.00", "0.00", "640.00"}));
    // Ticking this makes the dialog fill in the number and locks the field. The 1403 is the year
    // and month of the until date, March 2014; the invoice date is set only afterwards. The
    // building's name follows without its spaces and without "East Wing".
    d.assignCheck->click();
    EXPECT_TRUE(d.assignCheck->isChecked());
    EXPECT_FALSE(d.numberEdit->isEnabled());
    EXPECT_EQ(d.numberEdit->text(), QStringLiteral("1403MapleCourt"));
    d.invoiceDateEdit->setDate(QDate(2014, 3, 31));
    d.resize(620, 420);
    ht::test::saveScreenshot(&d, QStringLiteral("revenue_canada_remittance"));

    // No vendor: told, nothing written.
    d.vendorBox->setCurrentIndex(-1);
    EXPECT_FALSE(d.OnSaveAndNew());
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("You must select a vendor.")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM invoices")), QStringLiteral("0"));

    prompts.clear();
    d.vendorBox->setCurrentIndex(d.vendorBox->findText(QStringLiteral("O'Brien Collections")));
    // Saving for a new invoice reports success with a message and leaves the dialog open, unlike
    // the closing save further down.
    EXPECT_TRUE(d.OnSaveAndNew());
    EXPECT_EQ(prompts.texts(), QStringList{payroll::RemittanceInvoice::savedMessage()});
    EXPECT_TRUE(d.isVisible());
    // The apostrophe in the vendor's name has to reach the table unchanged, and the invoice
    // carries the chosen building, 12.
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemNumber, Name, buildingid FROM invoices")),
              (std::vector<QStringList>{{"1403MapleCourt", "O'Brien Collections", "12"}}));
    // The Amount limit picks the large negative posting, which is the 640.00 owed with its sign
    // turned.
    EXPECT_EQ(value(QStringLiteral("SELECT Amount FROM expenseentry WHERE RecordType = 3 AND RecordID2 = -1 AND "
                                   "ChartID = 20 AND buildingid = 12 AND Amount < -100")),
              QStringLiteral("-640.00"));

    // The same number again: told, and the dialog stays.
    prompts.clear();
    // The number is still the one just saved, since neither it nor the tick was touched after the
    // first save.
    EXPECT_FALSE(d.OnSaveAndClose());
    EXPECT_EQ(prompts.texts(), QStringList{payroll::RemittanceInvoice::duplicateMessage()});
    EXPECT_TRUE(d.isVisible());

    // Another number closes it.
    d.assignCheck->click();
    EXPECT_TRUE(d.numberEdit->isEnabled());
    d.numberEdit->setText(QStringLiteral("1403-2"));
    EXPECT_TRUE(d.OnSaveAndClose());
    EXPECT_FALSE(d.isVisible());
    // One invoice from each successful save; the refused duplicate added none.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM invoices")), QStringLiteral("2"));
}

// Enter is OK, the dialog's "Save and Close": it saves first, and closes
// only once the invoice is written.
TEST_F(RevenueCanadaDlgTest, EnterSavesTheInvoiceAndCloses)
{
    CRevenueCanadaDlg& d = open();
    d.untilEdit->setDate(QDate(2014, 3, 31));
    d.Recalculate();
    // The number is typed and the vendor cleared, so the missing vendor is the one thing that
    // holds back the first Return.
    d.numberEdit->setText(QStringLiteral("1403-E"));
    d.vendorBox->setCurrentIndex(-1);
    prompts.clear();
    // The key goes to the number field, as when the user is still typing there; the dialog has to
    // treat it as its OK button.
    QTest::keyClick(d.numberEdit, Qt::Key_Return);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("You must select a vendor.")});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM invoices")), QStringLiteral("0"));

    prompts.clear();
    d.vendorBox->setCurrentIndex(d.vendorBox->findText(QStringLiteral("Canada Revenue Agency")));
    QTest::keyClick(d.numberEdit, Qt::Key_Return);
    // A save that closes says nothing. Any text that does turn up is printed with the failure.
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), int(ht::Dialog::IDOK));
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemNumber, VendorID FROM invoices")),
              (std::vector<QStringList>{{"1403-E", "30"}}));
    // No property was chosen, so this covers all company properties: 690.00, which is 50.00 more
    // than building 12 alone owes for the same end date.
    EXPECT_EQ(value(QStringLiteral("SELECT Amount FROM expenseentry WHERE RecordType = 3 AND RecordID2 = -1 AND "
                                   "ChartID = 20 AND Amount < -100")),
              QStringLiteral("-690.00"));
}

// Sums that cannot be read are told and show empty; Save writes no invoice
// of zeros. Once they can be read again the amounts come back.
TEST_F(RevenueCanadaDlgTest, SumsThatCannotBeReadAreToldAndNothingIsSaved)
{
    CRevenueCanadaDlg& d = open();
    d.untilEdit->setDate(QDate(2014, 3, 31));
    choose(d.propertyBox, QStringLiteral("Maple Court East Wing"));
    // A vendor is chosen beforehand, so the refusal below can only come from the unread sums and
    // not from the vendor check.
    d.vendorBox->setCurrentIndex(d.vendorBox->findText(QStringLiteral("O'Brien Collections")));
    prompts.clear();
    // Renaming the table makes the reading of the sums fail while its rows stay intact. It is
    // renamed back right after, so the later save is refused even though the table can be read
    // again: the dialog has to remember that its last calculation failed.
    sql(QStringLiteral("RENAME TABLE expenseentry TO expenseentry_away"));
    d.Recalculate();
    sql(QStringLiteral("RENAME TABLE expenseentry_away TO expenseentry"));
    // The failed statement goes to the problem report first; then the remittance says what it means here.
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_EQ(prompts.texts().last(), CRevenueCanadaDlg::unreadTotalsMessage());
    // Empty text in all seven fields marks sums that are unknown; "0.00" is what a sum that was
    // read and came to nothing shows.
    EXPECT_EQ(shownAmounts(), QStringList(7, QString()));
    prompts.clear();
    EXPECT_FALSE(d.OnSaveAndClose());
    EXPECT_EQ(prompts.texts(), QStringList{CRevenueCanadaDlg::unreadTotalsMessage()});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM invoices")), QStringLiteral("0"));

    prompts.clear();
    // A fresh calculation is what clears the failed state, and it brings back the same amounts as
    // in the test above.
    d.Recalculate();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(shownAmounts(), (QStringList{"200.00", "100.00", "400.00", "240.00", "0.00", "0.00", "640.00"}));
}

TEST_F(RevenueCanadaDlgTest, ChangesRecalculateOnceHalfASecondAfterTheLast)
{
    CRevenueCanadaDlg& d = open();
    // Opening may calculate by itself, so later counts are compared with this one and not with a
    // fixed number.
    const int opened = d.calculations();
    EXPECT_EQ(d.recalculateTimer.interval(), CRevenueCanadaDlg::kRecalculateDelayMs);
    EXPECT_FALSE(d.recalculateTimer.isActive());

    // Three changes in a row, all made before events are processed, so the timer is running but
    // cannot have fired and the count has not moved.
    d.fromCheck->setChecked(true);
    d.fromEdit->setDate(QDate(2014, 2, 1));
    d.untilEdit->setDate(QDate(2014, 2, 28));
    EXPECT_TRUE(d.recalculateTimer.isActive());
    EXPECT_EQ(d.calculations(), opened);
    // However loaded the machine, the timer fires within a minute.
    const QDeadlineTimer deadline(60000);
    // Lets the event loop run in slices of up to 50 ms until the timer has done its work, or gives
    // up at the deadline.
    while (d.calculations() == opened && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Exactly one calculation for three changes, and the timer is then at rest, so it does not
    // repeat.
    EXPECT_EQ(d.calculations(), opened + 1);
    EXPECT_FALSE(d.recalculateTimer.isActive());
    // February's payroll postings only.
    EXPECT_EQ(shownAmounts(), (QStringList{"0.00", "40.00", "0.00", "96.00", "0.00", "0.00", "96.00"}));
}

TEST(PayrollRibbonTest, TheRemittanceRowComesWithThePayrollRight)
{
    const ht::test::LoadedModule module(QString::fromLatin1(ht::payroll::kModule));
    ASSERT_TRUE(module);
    const auto getMenuItems = module.get(ht::payroll::kGetMenuItems);
    ASSERT_NE(nullptr, getMenuItems);
    // The numbers are fixed here because they are positions in the session's list of rights; a
    // shifted enum would test a different right.
    EXPECT_EQ(41, int(ht::Right::Employees));
    EXPECT_EQ(42, int(ht::Right::Payroll));
    EXPECT_FALSE(payroll::test::payrollRibbonEntry(getMenuItems, false, QStringLiteral("Payroll Remittance")));
    const std::optional<EXPORTMENU> entry =
        payroll::test::payrollRibbonEntry(getMenuItems, true, QStringLiteral("Payroll Remittance"));
    // The entry is optional, so it has to be there before its fields are read.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->function, QStringLiteral("RevenueCanadaDlg"));
    EXPECT_EQ(entry->module, QStringLiteral("Payroll"));
    EXPECT_EQ(entry->call_type, 1);
    EXPECT_EQ(entry->category, QStringLiteral("Payables"));
    EXPECT_EQ(entry->panel, QStringLiteral("Remittances"));
    EXPECT_EQ(entry->order, 30);
    EXPECT_EQ(entry->icon_id, 2008);
    EXPECT_FALSE(entry->large_button);
    EXPECT_EQ(entry->module_handle, module.handle());
    // The row holds the function only by name, so the module is also asked for the export itself.
    EXPECT_NE(module.get(ht::payroll::kRevenueCanadaDlg), nullptr);
}

TEST_F(RevenueCanadaDlgTest, TheExportOpensNothingWithoutTheRightOrACompany)
{
    const ht::test::LoadedModule module(QString::fromLatin1(ht::payroll::kModule));
    ASSERT_TRUE(module);
    const auto remittance = module.get(ht::payroll::kRevenueCanadaDlg);
    ASSERT_NE(nullptr, remittance);
    // Every right is granted and then the payroll one alone taken away, so nothing else can
    // explain the refusal.
    session.rights.assign(600, 1);
    session.rights[size_t(ht::Right::Payroll)] = 0;
    // That the call returns is part of the test: an opened modal dialog would hold it here.
    remittance(&session, nullptr);
    EXPECT_TRUE(prompts.texts().isEmpty());
    prompts.clear();
    // With the right but no company: told, and no dialog waits.
    session.rights[size_t(ht::Right::Payroll)] = 1;
    session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("-1");
    remittance(&session, nullptr);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("You must select an accounting company first.")});
}

}  // namespace
