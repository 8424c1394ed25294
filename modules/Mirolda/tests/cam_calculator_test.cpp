// A commercial tenant's CAM lines and the "CAM Calculator" as the office
// works it: the share of the property, each way of working out a charge,
// using and dropping a charge, choosing the period, and what the rent page
// gets back. The lines' own reading and writing against cam_information.

#include "controls/parsed_edit.h"
#include "core/db/dbperm.h"
#include "core/db/result_set.h"
#include "core/db/row.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/leases/cam_calculator_dlg.h"
#include "modules/Mirolda/leases/cam_grid.h"
#include "modules/Mirolda/leases/cam_lines.h"
#include "modules/Mirolda/leases/date_select_grid.h"
#include "modules/Mirolda/leases/select_date_dlg.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// The date is built from its parts without a time, so it stands at midnight. An invalid QDate has
// no usable parts; camLine() therefore tests for that before calling.
COleDateTime camDay(const QDate& day)
{
    COleDateTime date;
    date.SetDate(day.year(), day.month(), day.day());
    return date;
}

// An invalid QDate becomes a null date, which is how a test asks for a line without a start or an
// end. The areas, the method and its amount are not set here; tests that need them fill them in.
CAM_INFORMATION camLine(const QString& name, int charge, bool used, double amount, QDate start, QDate end)
{
    CAM_INFORMATION line;
    line.name = name;
    line.recordid = charge;
    line.used = used;
    line.amount = amount;
    line.start = start.isValid() ? camDay(start) : ht::nullDate();
    line.end = end.isValid() ? camDay(end) : ht::nullDate();
    // Worked out last because it reads the start and end set just above.
    line.current = mirolda::camLineCurrentOn(line, QDate::currentDate());
    return line;
}

// Replaces the text as typing it does.
void typeInto(QLineEdit* edit, const QString& text)
{
    // Keys are sent because setText() would not emit textEdited. The field passes through empty
    // and each partial value, so typing 12.00 also goes through 1 and 12 before the final text.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Puts two questions to the same dates: whether the line is current, and whether its amount is
// charged. They agree while both dates are set and part when one is missing: such a line is not
// current, yet its amount is counted.
TEST(CamLinesTest, ALineIsCurrentFromItsStartDayToItsEndDayBothIncluded)
{
    // Read once, so the dates in the table and the day passed to both functions agree.
    const QDate today = QDate::currentDate();
    struct Case {
        const char* what;
        QDate start;
        QDate end;
        bool current;
        // Whether camChargeOn() adds the line's 500.00 on that day.
        bool counted;
    };
    const Case cases[] = {
        {"ends today", today.addYears(-1), today, true, true},
        {"ended yesterday", today.addYears(-1), today.addDays(-1), false, false},
        {"starts today", today, today.addYears(1), true, true},
        {"starts tomorrow", today.addDays(1), today.addYears(1), false, false},
        {"no start", QDate(), today.addYears(1), false, true},
        {"no end", today.addYears(-1), QDate(), false, true},
    };
    for (const Case& c : cases) {
        // Used in every case, so the dates alone decide whether the amount counts.
        CAM_INFORMATION line = camLine("Snow", 1, true, 500.0, c.start, c.end);
        // Dates are held at midnight: a line ending today still counts later in the day.
        EXPECT_EQ(mirolda::camLineCurrentOn(line, today), c.current) << c.what;
        // The whole amount or nothing: a line that started a year ago and ends today gives 500.00,
        // one that ended yesterday gives 0.00.
        EXPECT_DOUBLE_EQ(mirolda::camChargeOn({line}, today), c.counted ? 500.0 : 0.0) << c.what;
    }
}

TEST(CamLinesTest, DatesAreReadFromTheirIsoText)
{
    // A leap day, so the calendar check has to accept 29 February in 2024.
    EXPECT_EQ(mirolda::camDateFromText(QStringLiteral("2024-02-29"), false).Format(QStringLiteral("%Y-%m-%d")),
              QStringLiteral("2024-02-29"));
    // Empty text with the second argument true gives a null date, a state distinct from the
    // invalid one below.
    EXPECT_EQ(mirolda::camDateFromText(QString(), true).GetStatus(), COleDateTime::null);
    // Text in another order of day and year is reported as invalid; it is neither guessed at nor
    // turned into null.
    EXPECT_EQ(mirolda::camDateFromText(QStringLiteral("29/02/2024"), false).GetStatus(), COleDateTime::invalid);
}

TEST(CamLinesTest, TheTupleWritesAmountsWithTwoDecimalsAndAMissingDateAsNull)
{
    // The name is not part of the tuple; charge 7 is, and the name is found again through it.
    CAM_INFORMATION line = camLine("Snow", 7, true, 500.0, QDate(2024, 2, 1), QDate(2025, 1, 31));
    line.prop_area = 4800;
    line.unit_area = 1200;
    line.area_percent = 25;
    line.calc_type = 1;
    // Half a cent, to show the rounding: 24000.005 is written as 24000.01.
    line.calc_amount = 24000.005;
    // The order of the values must match the column list that goes before them in an insert. Near
    // the end, 7 is the charge and 12 the tenant passed in.
    EXPECT_EQ(mirolda::camLineTuple(line, 12).toString(),
              QStringLiteral("(0, 4800.00, 1200.00, 25.00, 1, 24000.01, 500.00, 7, 12, '2024-02-01', '2025-01-31')"));
    // One date is null and the other invalid; both must come out as an unquoted NULL.
    line.start = ht::nullDate();
    line.end.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(mirolda::camLineTuple(line, 12).toString(),
              QStringLiteral("(0, 4800.00, 1200.00, 25.00, 1, 24000.01, 500.00, 7, 12, NULL, NULL)"));
}

// SetUp() gives the property two units, so the tenant's share is known. currentLines() builds
// lines in memory, open() hands them to the dialog, and selectCharge() picks one. Tests then work
// the controls and read the result both from the fields and, through lineOf(), from the lines
// behind the grid.
class CamCalculatorTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        MiroldaSessionTest::SetUp();
        // The rows below use fixed ids, which could clash with leftovers, and old expenses would
        // enter the sums that "Go" works out.
        for (const char* table : {"cam_information", "cam_charges", "expenseentry", "chartofaccounts"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        property = addProperty(QStringLiteral("Harbour Plaza"));
        unit = addUnit(property, QStringLiteral("A1"), 1);
        const int other = addUnit(property, QStringLiteral("B2"), 1);
        // With the 3600 of the other unit the property has 4800, so this unit's share is 1200 /
        // 4800 = 25 percent.
        sql(QStringLiteral("UPDATE apts SET Area = 1200 WHERE ID = %1").arg(unit));
        sql(QStringLiteral("UPDATE apts SET Area = 3600 WHERE ID = %1").arg(other));
        // The dialog is given the unit alone and has to find this tenancy from it.
        tenant = moveIn(unit, QStringLiteral("Lantern Books"), QString());
        // A doubled apostrophe and an accented letter, so that both have to survive the way
        // through the database.
        sql(QStringLiteral("INSERT INTO cam_charges (id, name) VALUES (1, 'Snow O''Hara'), (2, 'Éclairage')"));
        // The accounts the property's bills are on, in the chart every company shares.
        sql(QStringLiteral("INSERT INTO chartofaccounts (ID, AccountNumber, Name, CompanyID) VALUES (%1, '5100', "
                           "'Common Area Costs', 0), (%2, '2000', 'Accounts Payable', 0)")
                .arg(kExpense)
                .arg(kPayable));
    }

    // The expense account of a bill; kPayable is the account of its balancing line. The bills in
    // the method test refer to both.
    static constexpr int kExpense = 951;
    static constexpr int kPayable = 952;

    // The lines of the period now: snow used at 500.00, lighting not used.
    static CamLines currentLines()
    {
        // The order is part of the contract: tests reach the ended line as 0, snow as 1 and
        // lighting as 2.
        const QDate today = QDate::currentDate();
        CAM_INFORMATION snow = camLine("Snow O'Hara", 1, true, 500.0, today.addMonths(-2), today.addMonths(10));
        snow.prop_area = 4800;
        snow.unit_area = 1200;
        snow.area_percent = 25;
        // Type 2 is the typed base. The figures agree with each other: 25 percent of 24000 is 6000
        // a year, a twelfth of which is the 500.00 of the line.
        snow.calc_type = 2;
        snow.calc_amount = 24000;
        CAM_INFORMATION lights = camLine("Éclairage", 2, false, 0.0, today.addMonths(-2), today.addMonths(10));
        // Ends the day before the current period starts, so the two periods touch without
        // overlapping and one of them alone is current.
        CAM_INFORMATION old = camLine("Snow O'Hara", 1, true, 300.0, today.addMonths(-14), today.addMonths(-2).addDays(-1));
        return {old, snow, lights};
    }

    void open(const CamLines& lines, const QString& total = QStringLiteral("500.00"))
    {
        // Total and lines are set before show(), so the dialog has them when it first appears.
        // Processing the events afterwards lets the grid be laid out before a test clicks into it.
        dialog = std::make_unique<CCamCalculatorDlg>(&session, unit, &host);
        dialog->m_sTotal = total;
        dialog->m_grid->m_lines = lines;
        dialog->show();
        QApplication::processEvents();
    }

    // Selects the grid row of the line with `charge`, as a click does.
    void selectCharge(int charge)
    {
        CCamGrid& grid = *dialog->m_grid;
        // Row 0 is the heading. LineOf() turns a row into an index into the lines, since the grid
        // lists one period and the lines hold all of them.
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.m_lines[size_t(grid.LineOf(row))].recordid == charge) {
                const QRect rect = grid.CellRect(row, 1);
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        ADD_FAILURE() << "no row for charge " << charge;
    }

    // Snow has one line in each period, so the charge alone is ambiguous and `current` decides.
    // The result refers into the grid's own lines and shows their state at the time it is read.
    const CAM_INFORMATION& lineOf(int charge, bool current = true)
    {
        for (const CAM_INFORMATION& line : dialog->m_grid->m_lines)
            if (line.recordid == charge && line.current == current)
                return line;
        // A failure has to return a reference to something that outlives the call; the test goes
        // on with this empty line.
        static const CAM_INFORMATION none;
        ADD_FAILURE() << "no line for charge " << charge;
        return none;
    }

    int property = 0;
    int unit = 0;
    int tenant = 0;
    std::unique_ptr<CCamCalculatorDlg> dialog;
};

TEST_F(CamCalculatorTest, TheShareOfThePropertyComesFromTheUnitsAreas)
{
    open(currentLines());
    EXPECT_EQ(dialog->propArea->text(), QStringLiteral("4800.00"));
    EXPECT_EQ(dialog->unitArea->text(), QStringLiteral("1200.00"));
    EXPECT_EQ(dialog->areaPercent->text(), QStringLiteral("25.0000"));
    // The share stands twice: once for the unit as stored, once as the field the calculation uses,
    // which a test can type into.
    EXPECT_EQ(dialog->areaPercentCalc->text(), QStringLiteral("25.0000"));
    EXPECT_EQ(dialog->m_nTenant, tenant);
    EXPECT_EQ(dialog->totalEdit->text(), QStringLiteral("500.00"));
    // Only the period now is listed, the used charge in bold; nothing edits before a line is chosen.
    ASSERT_EQ(dialog->m_grid->GetRowCount(), 3);
    EXPECT_EQ(dialog->m_grid->GetItemText(1, 0), QStringLiteral("Snow O'Hara"));
    EXPECT_EQ(dialog->m_grid->GetItemText(1, 1), QStringLiteral("500.00"));
    EXPECT_TRUE(dialog->m_grid->IsNameBold(1));
    EXPECT_EQ(dialog->m_grid->GetItemText(2, 0), QStringLiteral("Éclairage"));
    EXPECT_FALSE(dialog->m_grid->IsNameBold(2));
    // Locked until a line is chosen, since there is nothing yet for an edit to go to.
    EXPECT_FALSE(dialog->rateEdit->isEnabled());
    EXPECT_FALSE(dialog->useCharge->isEnabled());
    const QString format = GetShortDateFormat(QLatin1Char('/'));
    const CAM_INFORMATION snow = currentLines()[1];
    EXPECT_EQ(dialog->dateRangeLabel->text(), snow.start.Format(format) + " to " + snow.end.Format(format));
    // Choosing the line fills the calculation fields from it: type 2 ticks the manual method, and
    // 25 percent of 24000.00 gives 6000.00 a year.
    selectCharge(1);
    EXPECT_TRUE(dialog->useCharge->isChecked());
    EXPECT_TRUE(dialog->manualRadio->isChecked());
    EXPECT_EQ(dialog->baseEdit->text(), QStringLiteral("24000.00"));
    EXPECT_EQ(dialog->yearlyEdit->text(), QStringLiteral("6000.00"));
    ht::test::saveScreenshot(dialog.get(), QStringLiteral("cam_calculator"));
}

TEST_F(CamCalculatorTest, APropertyWithoutAreaLeavesThePercentEmpty)
{
    // Every unit of the property gets area 0, so the share would be a division by zero.
    sql(QStringLiteral("UPDATE apts SET Area = 0 WHERE BuildingID = %1").arg(property));
    open(currentLines());
    EXPECT_EQ(dialog->areaPercent->text(), QString());
    EXPECT_EQ(dialog->areaPercentCalc->text(), QString());
    selectCharge(2);
    dialog->useCharge->click();
    dialog->calculateRadio->click();
    // Without a share, a base of 1000 still has to give a clean 0.00.
    typeInto(dialog->baseEdit, QStringLiteral("1000"));
    EXPECT_EQ(dialog->monthlyEdit->text(), QStringLiteral("0.00"));
}

TEST_F(CamCalculatorTest, EachMethodWorksOutTheYearlyAndMonthlyAmount)
{
    // Each expense is a bill of its own: the expense line under its charge, the payable's line under none.
    sql(QStringLiteral("INSERT INTO expenseentry (recordid, amount, buildingid, `date`, cam, chartid) VALUES "
                       "(1, 20000, %1, '2025-03-01', 2, %3), (1, -20000, %1, '2025-03-01', 0, %4), "
                       "(2, 4000, %1, '2025-12-31', 2, %3), (2, -4000, %1, '2025-12-31', 0, %4), "
                       "(3, 999, %1, '2026-01-01', 2, %3), (3, -999, %1, '2026-01-01', 0, %4), "
                       "(4, 777, %1, '2025-06-01', 1, %3), (4, -777, %1, '2025-06-01', 0, %4), "
                       "(5, 555, %2, '2025-06-01', 2, %3), (5, -555, %2, '2025-06-01', 0, %4)")
            .arg(property)
            .arg(property + 1)
            .arg(kExpense)
            .arg(kPayable));
    open(currentLines());
    selectCharge(2);
    EXPECT_FALSE(dialog->useCharge->isChecked());
    // Lighting comes in unused; ticking it is what unlocks its fields.
    dialog->useCharge->click();
    EXPECT_TRUE(dialog->rateEdit->isEnabled());

    // A base from the property's expenses booked to the charge in the range.
    dialog->calculateRadio->click();
    // "Go" belongs to this method and the rate to another, so choosing the method enables one and
    // locks the other.
    EXPECT_TRUE(dialog->goButton->isEnabled());
    EXPECT_FALSE(dialog->rateEdit->isEnabled());
    dialog->startPicker->setDate(QDate(2025, 1, 1));
    dialog->endPicker->setDate(QDate(2025, 12, 31));
    // Two bills count: 20000 + 4000 = 24000, the second dated on the last day of the range. The
    // others each fail one condition: 999 is a day late, 777 is booked to another charge and 555
    // to another property. The negative lines carry no charge; if they counted, each bill would
    // cancel itself out.
    dialog->goButton->click();
    EXPECT_EQ(dialog->baseEdit->GetWindowTextNum(), 24000.0);
    EXPECT_TRUE(dialog->calculatedLabel->isVisibleTo(dialog.get()));
    // 24000 x 25 percent = 6000 a year, 500 a month. With the 500.00 of snow the total becomes
    // 1000.00.
    EXPECT_EQ(dialog->yearlyEdit->text(), QStringLiteral("6000.00"));
    EXPECT_EQ(dialog->monthlyEdit->text(), QStringLiteral("500.00"));
    EXPECT_EQ(dialog->totalEdit->text(), QStringLiteral("1000.00"));
    // The line behind the grid is updated at once, without waiting for OK.
    EXPECT_EQ(lineOf(2).amount, 500.0);
    EXPECT_EQ(lineOf(2).calc_type, 1);
    EXPECT_EQ(lineOf(2).calc_amount, 24000.0);
    EXPECT_EQ(dialog->m_grid->GetItemText(2, 1), QStringLiteral("500.00"));
    EXPECT_TRUE(dialog->m_grid->IsNameBold(2));

    // A rate per area times the unit's area.
    dialog->rateRadio->click();
    // The typed area replaces the unit's stored 1200 for this line: 12.00 x 1000 = 12000 a year
    // and 1000 a month, or 1500.00 together with snow.
    typeInto(dialog->unitAreaCalc, QStringLiteral("1000"));
    typeInto(dialog->rateEdit, QStringLiteral("12.00"));
    EXPECT_EQ(dialog->yearlyEdit->text(), QStringLiteral("12000.00"));
    EXPECT_EQ(dialog->monthlyEdit->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(lineOf(2).calc_type, 0);
    // The same field held the base of 24000 a moment ago; what it means depends on calc_type.
    EXPECT_EQ(lineOf(2).calc_amount, 12.0);
    EXPECT_EQ(lineOf(2).unit_area, 1000.0);
    EXPECT_EQ(dialog->totalEdit->text(), QStringLiteral("1500.00"));

    // A typed base hides "Calculated"; "Go" shows it again.
    dialog->manualRadio->click();
    typeInto(dialog->baseEdit, QStringLiteral("4800"));
    EXPECT_FALSE(dialog->calculatedLabel->isVisibleTo(dialog.get()));
    // The share follows the area typed earlier: 1000 / 4800 = 20.8333 percent. Applied to the base
    // of 4800, that is 1000 a year and 83.33 a month.
    EXPECT_EQ(dialog->areaPercentCalc->text(), QStringLiteral("20.8333"));
    EXPECT_EQ(dialog->yearlyEdit->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(dialog->monthlyEdit->text(), QStringLiteral("83.33"));
    dialog->calculateRadio->click();
    dialog->goButton->click();
    EXPECT_TRUE(dialog->calculatedLabel->isVisibleTo(dialog.get()));
}

TEST_F(CamCalculatorTest, UntickingAChargeDropsItsAmountFromTheTotal)
{
    open(currentLines());
    selectCharge(1);
    EXPECT_EQ(dialog->monthlyEdit->text(), QStringLiteral("500.00"));
    dialog->useCharge->click();
    // Dropping the charge clears its amount as well as its flag, so the total falls from 500.00 to
    // 0.00.
    EXPECT_EQ(lineOf(1).amount, 0.0);
    EXPECT_FALSE(lineOf(1).used);
    EXPECT_EQ(dialog->totalEdit->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(dialog->m_grid->IsNameBold(1));
    EXPECT_EQ(dialog->m_grid->GetItemText(1, 1), QStringLiteral("0.00"));
    EXPECT_FALSE(dialog->baseEdit->isEnabled());
    // The line of the earlier period is left as it was.
    EXPECT_EQ(lineOf(1, false).amount, 300.0);
}

TEST_F(CamCalculatorTest, ChoosingAUsedLineShowsTheTotalOfTheUsedLines)
{
    // The page's charge as it came in, not yet the lines' sum.
    open(currentLines(), QStringLiteral("480.00"));
    EXPECT_EQ(dialog->totalEdit->text(), QStringLiteral("480.00"));
    // An unused line leaves the incoming total alone.
    selectCharge(2);
    EXPECT_EQ(dialog->totalEdit->text(), QStringLiteral("480.00"));
    // A used line brings the sum: 500.00 of snow, without the ended line's 300.00 and the unused
    // lighting.
    selectCharge(1);
    EXPECT_EQ(dialog->totalEdit->text(), QStringLiteral("500.00"));
    // The line is stored as it was loaded.
    const CAM_INFORMATION& snow = lineOf(1);
    EXPECT_TRUE(snow.used);
    EXPECT_EQ(snow.amount, 500.0);
    EXPECT_EQ(snow.calc_type, 2);
    EXPECT_EQ(snow.calc_amount, 24000.0);
    EXPECT_EQ(snow.prop_area, 4800.0);
    EXPECT_EQ(snow.unit_area, 1200.0);
    EXPECT_EQ(snow.area_percent, 25.0);
}

TEST_F(CamCalculatorTest, ALineWithoutAMethodHasNoYearlyAmount)
{
    CamLines lines = currentLines();
    // 7 matches none of the three methods, which are stored as 0, 1 and 2, so no radio button is
    // ticked.
    lines[1].calc_type = 7;
    open(lines);
    selectCharge(1);
    EXPECT_FALSE(dialog->rateRadio->isChecked());
    EXPECT_FALSE(dialog->calculateRadio->isChecked());
    EXPECT_FALSE(dialog->manualRadio->isChecked());
    // Typing sets off the calculation. 30 percent of the line's 24000 would be 7200, but with no
    // method chosen the result stays 0.00.
    typeInto(dialog->areaPercentCalc, QStringLiteral("30"));
    EXPECT_EQ(dialog->yearlyEdit->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dialog->monthlyEdit->text(), QStringLiteral("0.00"));
}

TEST_F(CamCalculatorTest, ChangeShowsThePeriodChosenInSelectDate)
{
    open(currentLines());
    selectCharge(1);
    // "Select" on the earlier period in the dialog that opens.
    QTimer::singleShot(0, [] {
        // Runs inside the modal loop that the click on "Change" starts, which is why the timer is
        // queued before that click.
        auto* select = qobject_cast<CSelectDateDlg*>(QApplication::activeModalWidget());
        // Leaves just this lambda; the checks after the click would still run.
        ASSERT_NE(select, nullptr);
        ht::test::saveScreenshot(select, QStringLiteral("select_date_from_calculator"));
        CDateSelectGrid& grid = *select->m_grid;
        ASSERT_EQ(grid.GetRowCount(), 4);
        // Row 1 is the earlier period and column 3 its "Select".
        const QRect rect = grid.CellRect(1, 3);
        // The click lands near the left edge of the cell, halfway down, and not at its centre.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(8, rect.height() / 2));
    });
    dialog->changeButton->click();
    // The heading and the one line of the earlier period; lighting has no line there.
    ASSERT_EQ(dialog->m_grid->GetRowCount(), 2);
    EXPECT_EQ(dialog->m_grid->GetItemText(1, 1), QStringLiteral("300.00"));
    const CAM_INFORMATION old = currentLines()[0];
    const QString format = GetShortDateFormat(QLatin1Char('/'));
    EXPECT_EQ(dialog->dateRangeLabel->text(), old.start.Format(format) + " to " + old.end.Format(format));
}

TEST_F(CamCalculatorTest, ThePageGetsTheLinesAndTheChargeOnOkOnly)
{
    CamLines lines = currentLines();
    QString charge = QStringLiteral("500.00");
    QTimer::singleShot(0, [] {
        auto* calculator = qobject_cast<CCamCalculatorDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(calculator, nullptr);
        // Cancel ends the modal call; without a click it would never return.
        calculator->cancelButton->click();
    });
    // The return value tells the page whether to take anything over. After Cancel, both the charge
    // and the lines passed by reference must be as they were.
    EXPECT_FALSE(RunCamCalculator(&session, unit, &host, charge, lines));
    EXPECT_EQ(charge, QStringLiteral("500.00"));
    EXPECT_TRUE(lines[1].used);

    QTimer::singleShot(0, [] {
        auto* calculator = qobject_cast<CCamCalculatorDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(calculator, nullptr);
        // Row 2 is lighting, the unused charge of the current period.
        const QRect rect = calculator->m_grid->CellRect(2, 1);
        QTest::mouseClick(calculator->m_grid->viewport(), Qt::LeftButton, {}, rect.center());
        // The charge is ticked before the rate is typed, because the rate field stays locked for
        // an unused charge.
        calculator->useCharge->click();
        calculator->rateRadio->click();
        typeInto(calculator->rateEdit, QStringLiteral("12.00"));
        calculator->okButton->click();
    });
    EXPECT_TRUE(RunCamCalculator(&session, unit, &host, charge, lines));
    // 500.00 of snow and a twelfth of 12.00 x 1200.00 for lighting; the ended line is not counted.
    EXPECT_EQ(charge, QStringLiteral("1700.00"));
    // All the lines come back, the ended one included, not just those the grid listed.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[2].used);
    EXPECT_EQ(lines[2].amount, 1200.0);
}

TEST_F(CamCalculatorTest, StoredLinesComeBackWithTheirNamesAndDates)
{
    CamLines lines = currentLines();
    lines[2].used = true;
    // A line without a start, to follow a missing date through NULL and back.
    lines[2].start = ht::nullDate();
    QStringList tuples;
    for (const CAM_INFORMATION& line : lines)
        tuples << mirolda::camLineTuple(line, tenant).toString();
    // The column list and the tuples come from the same module and must keep the same order.
    sql(QStringLiteral("INSERT INTO cam_information ") + mirolda::camInsertColumns().toString()
        + QStringLiteral(" VALUES ") + tuples.join(QStringLiteral(", ")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM cam_information WHERE start IS NULL")), QStringLiteral("1"));

    // Names come from cam_charges through the charge id, as the tuples do not carry them. Ordering
    // by start changes the sequence: the NULL start sorts first, so the lines return as lighting,
    // ended snow, current snow.
    CResultSet result = session.MakeResultSet(
        QStringLiteral("SELECT name, prop_area, unit_area, area_percent, calc_type, calc_amount, amount, "
                       "cam_charges.id as recordid, (SELECT count(*) FROM chartofaccounts where cam=cam_charges.id) "
                       "as count, start,end FROM cam_charges INNER JOIN cam_information ON "
                       "cam_information.recordid=cam_charges.id and cam_information.recordtype=0 and "
                       "cam_information.tenantid = %1 ORDER BY Start, recordid")
            .arg(tenant));
    CamLines read;
    // The loop ends when the fetched row tests false; each row is judged against today as it is
    // read.
    while (CRow row = result.GetNextRow())
        read.push_back(mirolda::camLineFromRow(row, QDate::currentDate()));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].name, QStringLiteral("Éclairage"));
    EXPECT_EQ(read[0].start.GetStatus(), COleDateTime::null);
    // A line without a start is not current, even though its end is still ahead.
    EXPECT_FALSE(read[0].current);
    EXPECT_EQ(read[1].name, QStringLiteral("Snow O'Hara"));
    EXPECT_FALSE(read[1].current);
    EXPECT_EQ(read[2].name, QStringLiteral("Snow O'Hara"));
    EXPECT_TRUE(read[2].current);
    EXPECT_EQ(read[2].area_percent, 25.0);
    EXPECT_EQ(read[2].calc_type, 2);
    EXPECT_EQ(read[2].amount, 500.0);
    // Compared as day text, so the check is on the calendar day alone.
    EXPECT_EQ(read[2].start.Format(QStringLiteral("%Y-%m-%d")), lines[1].start.Format(QStringLiteral("%Y-%m-%d")));
    // The query selects no such column, so the flag is set while the row is read.
    EXPECT_TRUE(read[2].used);
}

}  // namespace
