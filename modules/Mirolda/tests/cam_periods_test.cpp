// "Select Date" as the CAM calculator runs it: the periods of the tenant's
// CAM lines, the default dates of a new period, removing, adding, changing
// and choosing a period with the links, and what the lines look like after.

#include "modules/Mirolda/leases/date_select_grid.h"
#include "modules/Mirolda/leases/select_date_dlg.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

COleDateTime periodDay(int year, int month, int day)
{
    COleDateTime date;
    date.SetDate(year, month, day);
    return date;
}

// The amount decides the use: a line made without one is merely offered, any other amount than
// zero makes it a used line.
CAM_INFORMATION periodLine(const QString& name, int charge, COleDateTime start, COleDateTime end, bool current,
                           double amount = 0.0)
{
    CAM_INFORMATION line;
    line.name = name;
    line.recordid = charge;
    line.start = start;
    line.end = end;
    line.current = current;
    line.used = amount != 0.0;
    line.amount = amount;
    return line;
}

QString dayText(const COleDateTime& date)
{
    // Both a null date and one whose status is invalid print as "-", so telling the two apart
    // takes the grid's rows, not this text.
    return date.GetStatus() == COleDateTime::valid ? date.Format(QStringLiteral("%Y-%m-%d")) : QStringLiteral("-");
}

// Each test hands lines to the dialog's grid, works the grid as a user would and then looks at two
// things: periods() reads the rows shown, described() the lines that the grid holds.
class SelectDateTest : public ::testing::Test {
protected:
    // Three periods of two charges each; the middle one current.
    static CamLines threePeriods()
    {
        // The periods begin at line indexes 0, 2 and 4, which the tests on the rows' item data
        // rely on. Only the middle period has both of its charges used, at 20 and 30.
        return {periodLine("Snow", 1, periodDay(2023, 2, 1), periodDay(2024, 1, 31), false, 10),
                periodLine("Lights", 2, periodDay(2023, 2, 1), periodDay(2024, 1, 31), false),
                periodLine("Snow", 1, periodDay(2024, 2, 1), periodDay(2025, 1, 31), true, 20),
                periodLine("Lights", 2, periodDay(2024, 2, 1), periodDay(2025, 1, 31), true, 30),
                periodLine("Snow", 1, periodDay(2025, 2, 1), periodDay(2026, 1, 31), false),
                periodLine("Lights", 2, periodDay(2025, 2, 1), periodDay(2026, 1, 31), false)};
    }

    void open(const CamLines& lines)
    {
        // The lines go in before the dialog is shown, since the rows are made from them; the
        // events are then processed so that clicks find a laid-out grid.
        dialog.m_grid->lines = lines;
        dialog.show();
        QApplication::processEvents();
    }

    CDateSelectGrid& grid() { return *dialog.m_grid; }

    // Clicks the link of `row` in `column` (2 "Remove", 3 "Select") as the user does.
    void clickLink(int row, int column)
    {
        // The click goes to the viewport, which receives the mouse events of a scroll area, and
        // lands near the cell's left edge, where even a short link text is hit.
        const QRect rect = grid().CellRect(row, column);
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(8, rect.height() / 2));
    }

    // "start..end" of every period row, the "Add new..." row left out.
    QStringList periods()
    {
        QStringList texts;
        // Row 0 is the header and the last row is the one for adding. With three periods the row
        // count is 5 and rows 1 to 3 are read.
        for (int row = 1; row < grid().GetRowCount() - 1; ++row)
            texts << dayText(grid().GetTime(row, 0)) + QStringLiteral("..") + dayText(grid().GetTime(row, 1));
        return texts;
    }

    // "name start..end *" of every line, * when current.
    static QStringList described(const CamLines& lines)
    {
        QStringList texts;
        for (const CAM_INFORMATION& line : lines)
            texts << line.name + QLatin1Char(' ') + dayText(line.start) + QStringLiteral("..") + dayText(line.end)
                         + (line.current ? QStringLiteral(" *") : QString());
        return texts;
    }

    CSelectDateDlg dialog;
};

TEST_F(SelectDateTest, WithoutLinesOnlyTheNewPeriodShowsFromThisMonthForAYear)
{
    open({});
    // The header and the row for a new period.
    ASSERT_EQ(grid().GetRowCount(), 2);
    const QDate today = QDate::currentDate();
    // On 10 February 2024, for example, the proposed period is 2024-02-01..2025-01-31: a year from
    // the first of the month, less a day.
    const QDate first(today.year(), today.month(), 1);
    EXPECT_EQ(dayText(grid().GetTime(1, 0)), first.toString(Qt::ISODate));
    EXPECT_EQ(dayText(grid().GetTime(1, 1)), first.addYears(1).addDays(-1).toString(Qt::ISODate));
    // A period row's item data is the index of its first line; -1 marks a row with no line behind
    // it.
    EXPECT_EQ(grid().GetItemData(1, 0), -1);
    // The placeholder colour tells the proposed dates from a period that is really there.
    EXPECT_EQ(grid().GetCell(1, 0)->textColor(), CAddBottomGrid::PlaceholderColour());
    EXPECT_TRUE(grid().GetItemText(1, 2).isEmpty());
}

TEST_F(SelectDateTest, ANewPeriodStartsTheDayAfterTheLastAndRunsTwelveMonths)
{
    struct Case {
        COleDateTime lastEnd;
        const char* start;
        const char* end;
    };
    // The period ending 2024-02-28 is the special one: the new start is 29 February, which the
    // next year lacks. Adding a year gives 2025-02-28, and taking a day off as usual would give
    // the 27th, but the expected end is the 28th.
    const Case cases[] = {
        {periodDay(2024, 1, 31), "2024-02-01", "2025-01-31"},
        {periodDay(2023, 12, 31), "2024-01-01", "2024-12-31"},
        {periodDay(2024, 2, 28), "2024-02-29", "2025-02-28"},
        {periodDay(2022, 6, 14), "2022-06-15", "2023-06-14"},
    };
    for (const Case& c : cases) {
        // The grid is used without its dialog here, so Attach() has to be called once the lines
        // are set.
        CDateSelectGrid periodsGrid;
        periodsGrid.lines = {periodLine("Snow", 1, periodDay(2020, 1, 1), c.lastEnd, false)};
        periodsGrid.Attach();
        // Header, the one stored period and the new period, whose proposed dates are read from row
        // 2 below.
        ASSERT_EQ(periodsGrid.GetRowCount(), 3) << c.start;
        EXPECT_EQ(dayText(periodsGrid.GetTime(2, 0)), QLatin1String(c.start));
        EXPECT_EQ(dayText(periodsGrid.GetTime(2, 1)), QLatin1String(c.end));
        EXPECT_EQ(periodsGrid.GetItemText(1, 2), QStringLiteral("Remove"));
        EXPECT_EQ(periodsGrid.GetItemText(1, 3), QStringLiteral("Select"));
    }
}

TEST_F(SelectDateTest, OneRowPerPeriodTheCurrentOneBold)
{
    CamLines lines = threePeriods();
    // Less than half a second later: still the same period.
    lines.push_back(periodLine("Water", 3, periodDay(2024, 2, 1) + COleDateTimeSpan(0.4 / 86400.0),
                               periodDay(2025, 1, 31), true));
    open(lines);
    EXPECT_EQ(periods(), (QStringList{"2023-02-01..2024-01-31", "2024-02-01..2025-01-31", "2025-02-01..2026-01-31"}));
    // Rows point to the first line of their period. The water line at index 6 joins row 2 and
    // leaves that row's index at 2.
    EXPECT_EQ(grid().GetItemData(1, 0), 0);
    EXPECT_EQ(grid().GetItemData(2, 0), 2);
    EXPECT_EQ(grid().GetItemData(3, 0), 4);
    for (int row = 1; row <= 3; ++row) {
        // Bold is a cell type of its own here, not a font flag, and both date cells of the current
        // row must have it.
        const bool bold = grid().GetCell(row, 0)->type == CDateSelectGrid::BoldDateType();
        EXPECT_EQ(bold, row == 2) << row;
        EXPECT_EQ(grid().GetCell(row, 1)->type == CDateSelectGrid::BoldDateType(), row == 2) << row;
    }
    ht::test::saveScreenshot(&dialog, QStringLiteral("select_date"));
}

TEST_F(SelectDateTest, RemovingAPeriodHandsItsStartToTheNext)
{
    open(threePeriods());
    // Row 3 takes over the start of the removed row 2, so 2025-02-01 becomes 2024-02-01 and no gap
    // is left between the periods.
    clickLink(2, 2);
    EXPECT_EQ(periods(), (QStringList{"2023-02-01..2024-01-31", "2024-02-01..2026-01-31"}));
    // The first period's removal leaves the next one's start alone.
    clickLink(1, 2);
    // There is no earlier period to leave a gap after, so 2024-02-01 stays instead of becoming
    // 2023-02-01.
    EXPECT_EQ(periods(), (QStringList{"2024-02-01..2026-01-31"}));
    // "Remove" leaves the dialog open, unlike "Select".
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SelectDateTest, SelectingAPeriodRebuildsTheLinesAndClosesWithOk)
{
    open(threePeriods());
    clickLink(3, 3);
    EXPECT_EQ(dialog.result(), ht::Dialog::IDOK);
    EXPECT_FALSE(dialog.isVisible());
    // The star moves from the middle period to the chosen one; order, dates and the amounts of the
    // other lines stay.
    EXPECT_EQ(described(grid().lines),
              (QStringList{"Snow 2023-02-01..2024-01-31", "Lights 2023-02-01..2024-01-31",
                           "Snow 2024-02-01..2025-01-31", "Lights 2024-02-01..2025-01-31",
                           "Snow 2025-02-01..2026-01-31 *", "Lights 2025-02-01..2026-01-31 *"}));
    EXPECT_DOUBLE_EQ(grid().lines[0].amount, 10.0);
    EXPECT_DOUBLE_EQ(grid().lines[2].amount, 20.0);
}

TEST_F(SelectDateTest, APeriodAddedInTheGridGetsCopiesOfTheCurrentLines)
{
    open(threePeriods());
    // The "Add new..." row becomes a period once edited; it keeps its default dates.
    const int added = grid().GetRowCount() - 1;
    // Starting and ending an edit is enough to turn the row into a period, without a date being
    // typed.
    grid().EditCell(added, 1, gridkit::VK_RETURN);
    grid().EndEditing();
    QApplication::processEvents();
    // One more than before: the edited row is now a period and a fresh row for adding follows it.
    ASSERT_EQ(grid().GetRowCount(), 6);
    // The same dates that the row proposes after 2026-01-31, set outright so that the expected
    // lines do not depend on the rule for defaults.
    grid().SetTime(added, 0, periodDay(2026, 2, 1));
    grid().SetTime(added, 1, periodDay(2027, 1, 31));
    clickLink(added, 3);
    EXPECT_EQ(dialog.result(), ht::Dialog::IDOK);
    const QStringList lines = described(grid().lines);
    // The two lines that were current are copied for the new period, behind the six that stay.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.mid(6), (QStringList{"Snow 2026-02-01..2027-01-31 *", "Lights 2026-02-01..2027-01-31 *"}));
    // The amount comes along from the middle period's snow line.
    EXPECT_EQ(grid().lines[6].amount, 20.0);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(grid().lines[size_t(i)].current) << i;
}

TEST_F(SelectDateTest, AChangedPeriodKeepsItsLinesWithTheNewDates)
{
    open(threePeriods());
    // Both sides of the boundary are moved, so the periods still meet: one ends on 31 March, the
    // next starts on 1 April.
    grid().SetTime(2, 1, periodDay(2025, 3, 31));
    grid().SetTime(3, 0, periodDay(2025, 4, 1));
    // Choosing another row than the changed ones shows that the rebuild carries every row's dates
    // into its lines, not just those of the chosen row.
    clickLink(1, 3);
    EXPECT_EQ(described(grid().lines),
              (QStringList{"Snow 2023-02-01..2024-01-31 *", "Lights 2023-02-01..2024-01-31 *",
                           "Snow 2024-02-01..2025-03-31", "Lights 2024-02-01..2025-03-31",
                           "Snow 2025-04-01..2026-01-31", "Lights 2025-04-01..2026-01-31"}));
}

TEST_F(SelectDateTest, LinesWithoutAValidStartKeepTheirOwnLines)
{
    // Not the same as ht::nullDate(): this start has the status invalid, and the grid keeps the
    // two apart.
    COleDateTime broken;
    broken.SetStatus(COleDateTime::invalid);
    // The lines without a start are mixed in between the others, so the grid has to gather them
    // from indexes 1 and 3.
    CamLines lines = {periodLine("Snow", 1, periodDay(2024, 2, 1), periodDay(2025, 1, 31), true, 20),
                      periodLine("Roof", 4, ht::nullDate(), ht::nullDate(), false),
                      periodLine("Lights", 2, periodDay(2024, 2, 1), periodDay(2025, 1, 31), true, 30),
                      periodLine("Gate", 5, ht::nullDate(), ht::nullDate(), false),
                      periodLine("Sign", 6, broken, periodDay(2025, 1, 31), false)};
    open(lines);
    // All lines without a start in one row; a start that is no date in a row of its own.
    ASSERT_EQ(grid().GetRowCount(), 5);
    // Roof at index 1 opens the row and Gate at index 3 shares it; Sign at index 4 has the row
    // after.
    EXPECT_EQ(grid().GetItemData(2, 0), 1);
    EXPECT_EQ(grid().GetItemData(3, 0), 4);
    clickLink(2, 3);
    // The rebuilt lines follow the rows, so Lights moves up beside Snow. The chosen row makes both
    // of its lines current although they have no dates.
    EXPECT_EQ(described(grid().lines),
              (QStringList{"Snow 2024-02-01..2025-01-31", "Lights 2024-02-01..2025-01-31", "Roof -..- *",
                           "Gate -..- *", "Sign -..2025-01-31"}));
}

// The dialog has no buttons: Enter in the grid, on a period, is its OK, as
// Escape is its Cancel.
TEST_F(SelectDateTest, EnterInTheGridEndsTheDialogWithOkAndEscapeCancels)
{
    // The result for a key that did not close the dialog; it must differ from every result
    // expected below.
    constexpr int kLeftOpen = 0;
    const struct {
        Qt::Key key;
        int result;
    } cases[] = {
        {Qt::Key_Return, ht::Dialog::IDOK},
        {Qt::Key_Enter, ht::Dialog::IDOK},
        {Qt::Key_Escape, ht::Dialog::IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        CSelectDateDlg modal;
        modal.m_grid->lines = threePeriods();
        // Queued before DoModal(), which does not return until the dialog ends; the timer fires
        // inside the dialog's own event loop.
        QTimer::singleShot(0, &modal, [&modal, &c] {
            modal.m_grid->setFocus();
            // Enter has to fall on a period's row; row 2 is the middle one.
            modal.m_grid->SetFocusCell(2, 0);
            QTest::keyClick(modal.m_grid, c.key);
            // Without this a key that does nothing would leave DoModal() waiting forever instead
            // of failing the comparison.
            if (modal.isVisible())
                modal.EndDialog(kLeftOpen);
        });
        EXPECT_EQ(c.result, modal.DoModal());
    }
}

TEST_F(SelectDateTest, ClosingTheWindowLeavesTheCallersLines)
{
    // The grid works on a copy of this list, as a caller's would be; only a caller that takes the
    // grid's lines back after OK sees a change.
    CamLines lines = threePeriods();
    CSelectDateDlg modal;
    modal.m_grid->lines = lines;
    QTimer::singleShot(0, &modal, [&modal] { modal.reject(); });
    EXPECT_EQ(modal.DoModal(), ht::Dialog::IDCANCEL);
    EXPECT_EQ(described(lines), described(threePeriods()));
}

}  // namespace
