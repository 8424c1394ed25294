// The commercial "Charges" tab inside the tenant file, as the office works it:
// the CAM charge worked out through the "CAM Calculator" link, the CAM lines
// saved with the tenant and loaded back, no rent discount, and saves whose
// statement fails.

#include "controls/parsed_edit.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "modules/Mirolda/leases/cam_calculator_dlg.h"
#include "modules/Mirolda/leases/cam_grid.h"
#include "modules/Mirolda/tenant_file/commercial_page.h"
#include "modules/Mirolda/tenant_file/commercial_rent_tab.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Replaces the text as typing it does.
void commercialTypeInto(QLineEdit* edit, const QString& text)
{
    // Real key events make the edit send textEdited, which setText() does not, so whatever reacts
    // to the user's typing runs here as well. Deleting first keeps old digits out of the new
    // number.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Clicks the calculator's grid row of charge `charge`.
void commercialSelectCharge(CCamCalculatorDlg& calculator, int charge)
{
    CCamGrid& grid = *calculator.m_grid;
    // Row 0 is the header. A row is not an index into m_lines, so LineOf() translates it.
    for (int row = 1; row < grid.GetRowCount(); ++row)
        if (grid.m_lines[size_t(grid.LineOf(row))].recordid == charge) {
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(row, 1).center());
            return;
        }
    // This records the failure but does not stop the test; the caller goes on with whatever row
    // was selected before.
    ADD_FAILURE() << "no row for charge " << charge;
}

// The tests go the whole way from form to database: open() brings up the tenant file, calculate()
// works the CAM lines out in the modal calculator, and the finish button saves. tenantValue() and
// storedLines() then read the tables directly, so the form is never checked against itself.
class CommercialRentTabTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        // Runs first, since the session and the helpers for SQL and tenants belong to the base
        // fixture.
        MiroldaSessionTest::SetUp();
        for (const char* table : {"cam_information", "cam_charges", "chargelist", "chargetenant", "expenseentry"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        property = addProperty(QStringLiteral("Harbour Plaza"));
        unit = addUnit(property, QStringLiteral("A1"), 1);
        const int other = addUnit(property, QStringLiteral("B2"), 1);
        // With 3600 for the other unit the property has 4800, so this tenant's share is 1200 /
        // 4800 = 25 percent. The amounts expected below rest on it.
        sql(QStringLiteral("UPDATE apts SET Area = 1200 WHERE ID = %1").arg(unit));
        sql(QStringLiteral("UPDATE apts SET Area = 3600 WHERE ID = %1").arg(other));
        tenant = moveIn(unit, QStringLiteral("Lantern Books"), QString(), 2000);
        sql(QStringLiteral("INSERT INTO cam_charges (id, name) VALUES (1, 'Snow O''Hara'), (2, 'Éclairage')"));
    }

    // Null covers both a file that did not open and one whose page is not the commercial one. The
    // helpers below rely on a sheet from here and do not check again.
    CTenantSheet* open()
    {
        CTenantSheet* sheet = openTenantFile(property, unit);
        return sheet && rent(sheet) ? sheet : nullptr;
    }
    static CCommercialRentTab* rent(CTenantSheet* sheet)
    {
        auto* info = qobject_cast<CCommercialInfo1*>(sheet->informationPage());
        // qobject_cast gives null for a page or tab of another type, so a residential file ends as
        // null and not as a wrong cast.
        return info ? qobject_cast<CCommercialRentTab*>(info->rentTab()) : nullptr;
    }
    static CParsedEdit* camCharge(CTenantSheet* sheet)
    {
        return rent(sheet)->findChild<CParsedEdit*>(QStringLiteral("otherCharge"));
    }
    // Clicks "CAM Calculator"; `work` is done in the calculator, which then closes with OK.
    static void calculate(CTenantSheet* sheet, std::function<void(CCamCalculatorDlg&)> work)
    {
        // The click below opens a modal dialog and returns only when it closes, so the work is
        // queued first and runs in the dialog's event loop. The lambda holds its own copy of the
        // work.
        QTimer::singleShot(0, [work] {
            auto* calculator = qobject_cast<CCamCalculatorDlg*>(QApplication::activeModalWidget());
            // A failing ASSERT leaves only this lambda, not the test that called calculate().
            ASSERT_NE(calculator, nullptr);
            work(*calculator);
            calculator->okButton->click();
        });
        rent(sheet)->camLink()->click();
    }
    // The tenant already uses snow removal with a typed yearly base, its charge a quarter of it.
    void storeSnow(double yearlyBase)
    {
        // A quarter of the yearly base over twelve months is base / 48: 14400 gives 300 and 24000
        // gives 500 a month.
        sql(QStringLiteral("INSERT INTO cam_information (recordtype, prop_area, unit_area, area_percent, calc_type, "
                           "calc_amount, amount, recordid, tenantid, start, end) VALUES (0, 4800, 1200, 25, 2, %1, "
                           "%2, 1, %3, '2000-01-01', '2030-01-01')")
                .arg(yearlyBase)
                .arg(yearlyBase / 48)
                .arg(tenant));
        // The tenant's total is kept apart from the lines, so it is set as well; otherwise form
        // and lines would start out disagreeing.
        sql(QStringLiteral("UPDATE tenantinfo SET ExtraCharge = %1 WHERE ID = %2").arg(yearlyBase / 48).arg(tenant));
    }
    QString tenantValue(const QString& column)
    {
        return value(QStringLiteral("SELECT %1 FROM tenantinfo WHERE ID = %2").arg(column).arg(tenant));
    }
    // Every recordtype is read, so the tests also see whether a save touched rows that are not CAM
    // lines.
    std::vector<QStringList> storedLines()
    {
        return rows(QStringLiteral("SELECT recordtype, recordid, calc_type, calc_amount, area_percent, amount, "
                                   "IFNULL(start, '-'), IFNULL(end, '-') FROM cam_information WHERE tenantid = %1 "
                                   "ORDER BY recordtype, recordid")
                        .arg(tenant));
    }

    int property = 0;
    int unit = 0;
    int tenant = 0;
};

TEST_F(CommercialRentTabTest, CamLinesWorkedOutThroughTheLinkAreSavedWithTheTenantAndLoadedBack)
{
    // A row of another record type of the tenant's is left alone by the save.
    sql(QStringLiteral("INSERT INTO cam_information (recordtype, recordid, tenantid, amount) VALUES (1, 1, %1, 77)")
            .arg(tenant));
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    // The field only shows the sum of the lines; it changes through the calculator, not by typing.
    EXPECT_TRUE(camCharge(sheet)->isReadOnly());
    EXPECT_EQ(QStringLiteral("0.00"), camCharge(sheet)->text());
    calculate(sheet, [](CCamCalculatorDlg& calculator) {
        // Snow: a typed yearly base, a quarter of it the tenant's.
        commercialSelectCharge(calculator, 1);
        calculator.useCharge->click();
        calculator.manualRadio->click();
        commercialTypeInto(calculator.baseEdit, QStringLiteral("24000"));
        // 24000 * 25 percent / 12 months = 500.
        EXPECT_EQ(calculator.monthlyEdit->text(), QStringLiteral("500.00"));
        // Lighting: a rate per area times the unit's area.
        commercialSelectCharge(calculator, 2);
        calculator.useCharge->click();
        calculator.rateRadio->click();
        calculator.copyButton->click();
        commercialTypeInto(calculator.rateEdit, QStringLiteral("12.00"));
        // A rate counts for the unit's own area, so the 25 percent share plays no part: 12.00 *
        // 1200 / 12 months = 1200.
        EXPECT_EQ(calculator.monthlyEdit->text(), QStringLiteral("1200.00"));
    });
    // The sum of the two lines, 500 + 1200, shown in the form before anything is saved.
    EXPECT_EQ(QStringLiteral("1700.00"), camCharge(sheet)->text());
    // Emptied so that the check after the save sees only prompts raised by the save itself.
    prompts.clear();
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());

    EXPECT_EQ(QStringLiteral("1700.00"), tenantValue(QStringLiteral("ExtraCharge")));
    // calc_amount means what calc_type says: the yearly base for type 2, the rate for type 0. The
    // 77.00 row of recordtype 1 is neither changed nor counted in the total.
    EXPECT_EQ((std::vector<QStringList>{
                  {"0", "1", "2", "24000.00", "25.0000", "500.00", "2000-01-01", "2030-01-01"},
                  {"0", "2", "0", "12.00", "25.0000", "1200.00", "2000-01-01", "2030-01-01"},
                  {"1", "1", "0", "0.00", "0.0000", "77.00", "-", "-"},
              }),
              storedLines());

    CTenantSheet* reopened = open();
    ASSERT_NE(nullptr, reopened);
    EXPECT_EQ(QStringLiteral("1700.00"), camCharge(reopened)->text());
    const CamLines& lines = rent(reopened)->camLines();
    // Both charges have a line of the tenant's for the one period, so nothing merely offered is
    // left over, and the row of recordtype 1 is not loaded.
    ASSERT_EQ(2u, lines.size());
    EXPECT_TRUE(lines[0].used && lines[0].current);
    EXPECT_EQ(500.0, lines[0].amount);
    EXPECT_EQ(QStringLiteral("Éclairage"), lines[1].name);
    EXPECT_EQ(1200.0, lines[1].amount);
    EXPECT_EQ(0, lines[1].calc_type);

    // Dropping a charge in the calculator takes it out of the charge and of the stored lines.
    calculate(reopened, [](CCamCalculatorDlg& calculator) {
        commercialSelectCharge(calculator, 1);
        // The charge is in use already, so this click switches it off.
        calculator.useCharge->click();
    });
    EXPECT_EQ(QStringLiteral("1200.00"), camCharge(reopened)->text());
    reopened->finishButton()->click();
    EXPECT_EQ(QStringLiteral("1200.00"), tenantValue(QStringLiteral("ExtraCharge")));
    EXPECT_EQ((std::vector<QStringList>{
                  {"0", "2", "0", "12.00", "25.0000", "1200.00", "2000-01-01", "2030-01-01"},
                  {"1", "1", "0", "0.00", "0.0000", "77.00", "-", "-"},
              }),
              storedLines());
}

TEST_F(CommercialRentTabTest, CancelLeavesTheChargeAndTheLinesAsTheyWere)
{
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    // calculate() always ends with OK, so this test queues its own work and ends with the cancel
    // button.
    QTimer::singleShot(0, [] {
        auto* calculator = qobject_cast<CCamCalculatorDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(calculator, nullptr);
        commercialSelectCharge(*calculator, 1);
        calculator->useCharge->click();
        commercialTypeInto(calculator->baseEdit, QStringLiteral("24000"));
        calculator->cancelButton->click();
    });
    rent(sheet)->camLink()->click();
    EXPECT_EQ(QStringLiteral("0.00"), camCharge(sheet)->text());
    // The charges are still offered, so the list need not be empty; what counts is that none of
    // its lines is used.
    for (const CAM_INFORMATION& line : rent(sheet)->camLines())
        EXPECT_FALSE(line.used);
    // Saving after the cancelled calculation shows that the typed base did not survive anywhere in
    // the form.
    sheet->finishButton()->click();
    EXPECT_EQ(std::vector<QStringList>(), storedLines());
}

TEST_F(CommercialRentTabTest, TheDiscountIsWrittenAsNoneAndItsUseAsLoaded)
{
    const struct {
        const char* discountRent;
        int discountUse;
    } cases[] = {{"0.9800000", 1}, {"0.0000000", 0}, {"0", 1}, {"0.9800000", 0}};
    // The flag is combined with and without a stored discount, because the save clears the
    // discount but has to hand the flag back as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.discountRent);
        sql(QStringLiteral("UPDATE tenantinfo SET DiscountRent = %1, discountuse = %2 WHERE ID = %3")
                .arg(QLatin1String(c.discountRent))
                .arg(c.discountUse)
                .arg(tenant));
        CTenantSheet* sheet = open();
        ASSERT_NE(nullptr, sheet);
        // isHidden() asks whether the widget itself was hidden, so it holds whether or not the tab
        // around it is on screen.
        EXPECT_TRUE(rent(sheet)->findChild<QCheckBox*>(QStringLiteral("discountRent"))->isHidden());
        EXPECT_TRUE(rent(sheet)->findChild<CParsedEdit*>(QStringLiteral("discountedAmount"))->isHidden());
        EXPECT_FALSE(rent(sheet)->discountsRent());
        prompts.clear();
        sheet->finishButton()->click();
        EXPECT_EQ(QStringList(), prompts.texts());
        // The database does the comparison with zero and answers 1, so the column's number of
        // decimals does not matter. The rent stays at the 2000 agreed when the tenant moved in.
        EXPECT_EQ((std::vector<QStringList>{{"1", QString::number(c.discountUse), "2000.00"}}),
                  rows(QStringLiteral("SELECT DiscountRent = 0, discountuse, RentCharge FROM tenantinfo WHERE ID = %1")
                           .arg(tenant)));
    }
}

TEST_F(CommercialRentTabTest, AStatementFailingInTheSaveLeavesTheDatabaseAsItWas)
{
    const struct {
        const char* table;
        const char* event;
        bool linesStatement;
    } failures[] = {{"cam_information", "DELETE", true},
                    {"cam_information", "INSERT", true},
                    {"tenantinfo", "UPDATE", false}};
    for (const auto& f : failures) {
        SCOPED_TRACE(std::string(f.table) + " " + f.event);
        // Each pass ends with a successful save, so the next one has to start again from a single
        // stored line.
        sql(QStringLiteral("DELETE FROM cam_information"));
        storeSnow(14400);
        CTenantSheet* sheet = open();
        ASSERT_NE(nullptr, sheet);
        // 14400 / 48, from the stored line.
        EXPECT_EQ(QStringLiteral("300.00"), camCharge(sheet)->text());
        calculate(sheet, [](CCamCalculatorDlg& calculator) {
            commercialSelectCharge(calculator, 1);
            commercialTypeInto(calculator.baseEdit, QStringLiteral("24000"));
        });
        EXPECT_EQ(QStringLiteral("500.00"), camCharge(sheet)->text());
        // Taken after the calculation, yet it still shows the base of 14400: closing the
        // calculator changes only the form.
        const std::vector<QStringList> before = storedLines();
        failOn(QString::fromLatin1(f.table), QString::fromLatin1(f.event));
        // The tenantinfo case is left out because AfterSave() writes only the CAM lines and would
        // not meet that failure.
        if (f.linesStatement) {
            // The tab's own step tells the save that it failed.
            ht::TransactionScope scope(session);
            // The scope is never committed, so this trial call leaves nothing in the tables for
            // the real save below.
            EXPECT_FALSE(rent(sheet)->AfterSave());
        }
        prompts.clear();
        sheet->finishButton()->click();
        EXPECT_EQ(QStringList{QStringLiteral("The tenant information could not be saved.")}, prompts.texts());
        // The total and the lines must both keep their old values; a total of 500 beside a line of
        // 300 would be a half-done save.
        EXPECT_EQ(QStringLiteral("300.00"), tenantValue(QStringLiteral("ExtraCharge")));
        EXPECT_EQ(before, storedLines());
        // The sheet keeps the form, and a retry writes the lines once.
        EXPECT_EQ(1, sheet->tabs()->currentIndex());
        EXPECT_EQ(QStringLiteral("500.00"), camCharge(sheet)->text());
        clearFailures();
        prompts.clear();
        sheet->finishButton()->click();
        EXPECT_EQ(QStringList(), prompts.texts());
        EXPECT_EQ(QStringLiteral("500.00"), tenantValue(QStringLiteral("ExtraCharge")));
        // Exactly one row: the failed attempts left no line behind that the retry would double.
        EXPECT_EQ((std::vector<QStringList>{
                      {"0", "1", "2", "24000.00", "25.0000", "500.00", "2000-01-01", "2030-01-01"}}),
                  storedLines());
    }
}

TEST_F(CommercialRentTabTest, LinesThatCouldNotBeReadHoldTheSaveBackAndTheStoredLinesStay)
{
    storeSnow(14400);
    const std::vector<QStringList> before = storedLines();
    recordProblemReports();
    // The table is gone only while the file is opened. With it back, a later save would find every
    // table, so only the remembered failed read can hold the save back.
    sql(QStringLiteral("RENAME TABLE cam_charges TO cam_charges_away"));
    CTenantSheet* sheet = open();
    sql(QStringLiteral("RENAME TABLE cam_charges_away TO cam_charges"));
    ASSERT_NE(nullptr, sheet);
    const QString unread = QStringLiteral("The tenant's CAM lines could not be read; the tenant information cannot be "
                                          "saved until the tenant file is opened again.");
    EXPECT_EQ(QStringList{unread}, prompts.texts());

    // The calculator does not open on lines that are not there.
    prompts.clear();
    // Looks for a calculator that should not be there. Should one open, it is reported and closed,
    // since the click below would otherwise wait for it without end.
    QTimer::singleShot(0, [] {
        if (auto* calculator = qobject_cast<CCamCalculatorDlg*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the calculator opened";
            calculator->reject();
        }
    });
    rent(sheet)->camLink()->click();
    EXPECT_EQ(QStringList{unread}, prompts.texts());

    prompts.clear();
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList{QStringLiteral("The tenant information could not be saved.")}, prompts.texts());
    // Saving the empty form would have removed the tenant's stored line, which is why the save is
    // refused as a whole.
    EXPECT_EQ(before, storedLines());
}

TEST_F(CommercialRentTabTest, Screenshot)
{
    storeSnow(24000);
    CTenantSheet* sheet = open();
    ASSERT_NE(nullptr, sheet);
    // Enlarged before the picture is taken so that the whole tab fits into it.
    host.resize(1000, 760);
    ht::test::saveScreenshot(&host, QStringLiteral("tenant_commercial_charges"));
    EXPECT_TRUE(rent(sheet)->isVisible());
    EXPECT_TRUE(rent(sheet)->camLink()->isVisible());
    // 24000 / 48, so the picture shows a charge worked out from a stored line.
    EXPECT_EQ(QStringLiteral("500.00"), camCharge(sheet)->text());
}

}  // namespace
