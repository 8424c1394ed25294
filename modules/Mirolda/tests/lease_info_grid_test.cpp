// The commercial lease periods as the office enters them: the "Add new..."
// row's defaults, totals worked out from area and rate per month or per
// annum, chained dates, removed rows, the other charges of a period, the
// periods saved with the tenant file and read back (a changed period as a new
// row), a stored date that does not parse, and a save that fails leaving the
// database as it was.

#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "controls/wnd_hyperlink.h"
#include "core/db/dbperm.h"
#include "core/util/month_arithmetic.h"
#include "modules/Mirolda/leases/lease_details_dlg.h"
#include "modules/Mirolda/leases/lease_info_dlg.h"
#include "modules/Mirolda/leases/lease_info_grid.h"
#include "modules/Mirolda/tenant_file/info_page.h"
#include "modules/Mirolda/tenant_file/lease_tab.h"
#include "modules/Mirolda/tenant_file/tenant_sheet.h"
#include "modules/Mirolda/tests/mirolda_test_support.h"
#include "platform/settings_store.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// A cell whose time is not valid gives a null QDate. A check against a real date then fails
// plainly instead of comparing meaningless year, month and day fields.
QDate gridDay(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid ? QDate(date.GetYear(), date.GetMonth(), date.GetDay()) : QDate();
}

// Types into a cell as a user does, ending with Enter.
void typeInto(CGridCtrl* grid, int row, int column, const QString& text)
{
    grid->EditCell(row, column, gridkit::VK_RETURN);
    auto* edit = qobject_cast<QLineEdit*>(grid->GetEditWnd());
    // The assertion leaves only this helper. The calling test carries on with the failure
    // recorded, so its later checks may fail as well.
    ASSERT_NE(nullptr, edit);
    // With everything selected, the typed characters replace the cell's old text instead of being
    // inserted into it: "11.50" typed over "11.00" gives "11.50".
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Like typeInto, but for the date columns, whose editor is a QDateEdit. The date is set in one
// step, without typing day, month and year apart, and Enter then ends the edit.
void pickDate(CLeaseInfoGrid* grid, int row, int column, const QDate& date)
{
    grid->EditCell(row, column, gridkit::VK_RETURN);
    auto* edit = qobject_cast<QDateEdit*>(grid->GetEditWnd());
    ASSERT_NE(nullptr, edit);
    edit->setDate(date);
    QTest::keyClick(edit, Qt::Key_Return);
}

// What a modal dialog does once it runs.
template <class Dialog>
void whenShown(std::function<void(Dialog*)> act)
{
    // The timer fires once an event loop runs, so this must be called before the call that opens
    // the dialog, which blocks until the dialog closes. The act has to close the dialog itself, or
    // that call would not return. It is captured by value because the parameter is gone when the
    // timer fires; whatever the act holds by reference must live until then.
    QTimer::singleShot(0, [act] {
        // If another kind of widget is the active modal one, or none is, the act is skipped
        // without a message, so tests also check what the act should have left behind.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
            act(dialog);
    });
}

// Each test starts from one property with one unit of area 1000, a tenant in it, and no lease
// periods. Some tests drive a bare grid from openGrid; others go through the tenant file with
// openLease. Results are then read from the tables as text, past the grid, with storedPeriods and
// storedCharges.
class LeaseInfoGridTest : public mirolda::test::MiroldaSessionTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the helpers used below, such as sql, addProperty and
        // moveIn, are inherited from it.
        MiroldaSessionTest::SetUp();
        // Emptied so that the fixed charge IDs 7 to 9 cannot collide with rows already there, and
        // so that the counts of charge types in the tests hold.
        for (const char* table : {"lease_information", "lease_information_other", "chargelist", "notes"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        property = addProperty(QStringLiteral("Mill Yard"));
        shop = addUnit(property, QStringLiteral("S1"), 1);
        // The lease dialog shows this figure as its area. A round 1000 keeps the totals easy to
        // follow: a rate of 12.50 gives 12500.00.
        sql(QStringLiteral("UPDATE apts SET area = 1000 WHERE ID = %1").arg(shop));
        tenant = moveIn(shop, QStringLiteral("Kiln"), QStringLiteral("Bakery"), 2500);
        // Types 7 and 8 are active and 9 is not, so a tenant is offered two charges.
        sql(QStringLiteral("INSERT INTO chargelist (ID, Name, active, show_all_buildings, prov_tax) VALUES "
                           "(7, 'Cleaning', 1, 1, 0), (8, 'Signage', 1, 1, 0), (9, 'Old fee', 0, 1, 0)"));
    }

    // The grid on the tenant's periods, as the dialog shows it.
    std::unique_ptr<CLeaseInfoGrid> openGrid(int basis = 0)
    {
        // Basis 0 is per month and 1 per annum. Session, default area, basis and tenant are all
        // set before Attach, and the tests read the rows after it.
        auto grid = std::make_unique<CLeaseInfoGrid>();
        grid->session = &session;
        grid->defaultArea = 1000;
        grid->SetRateType(basis);
        grid->SetTenant(tenant, true);
        grid->resize(760, 300);
        grid->show();
        grid->Attach();
        return grid;
    }
    std::vector<QStringList> storedPeriods()
    {
        // The ID comes first so that a test can drop it with mid(1) when a save is expected to
        // give the row a new one. Ordering by start makes the index of a row its place in time.
        // Values come back as text, amounts with two decimals and rates with four.
        return rows(QStringLiteral("SELECT ID, start, end, amount, area, rate FROM lease_information WHERE tenantid = "
                                   "%1 ORDER BY start")
                        .arg(tenant));
    }
    std::vector<QStringList> storedCharges()
    {
        // A charge row names its tenant and dates but no period ID; it belongs to the period with
        // the same start. Sorting by start and then id gives the lists a fixed order to compare.
        return rows(QStringLiteral("SELECT id, amount, start, end FROM lease_information_other WHERE tenantid = %1 "
                                   "ORDER BY start, id")
                        .arg(tenant));
    }
    void storePeriod(const QString& start, const QString& end, double area, double rate)
    {
        // Written straight to the table, past the grid. The rate is per month and the amount
        // follows from it, as 1000 * 10 = 10000. The dates are plain text so that a test can store
        // one that QDate could not hold.
        sql(QStringLiteral("INSERT INTO lease_information (tenantid, start, end, amount, area, rate) VALUES (%1, "
                           "'%2', '%3', %4, %5, %6)")
                .arg(tenant)
                .arg(start, end)
                .arg(area * rate)
                .arg(area)
                .arg(rate));
    }

    // Each openLease replaces this, so finishButton is pressed on the sheet opened last.
    CTenantSheet* sheet = nullptr;
    // Opens the tenant file of the unit and brings its lease tab to the front. The result is null
    // when the sheet or its information page is not there, or the tab is of another class, so
    // callers assert on it first.
    CCommercialLeaseTab* openLease()
    {
        sheet = openTenantFile(property, shop);
        auto* page = sheet ? dynamic_cast<CTenantInfo1*>(sheet->informationPage()) : nullptr;
        if (!page)
            return nullptr;
        page->findChild<QTabWidget*>(QStringLiteral("subTabs"))->setCurrentWidget(page->leaseTab());
        return dynamic_cast<CCommercialLeaseTab*>(page->leaseTab());
    }

    int property = 0, shop = 0, tenant = 0;
};

TEST_F(LeaseInfoGridTest, AnEmptyTenantShowsTheAddNewRowFromTheFirstOfTheMonthForAYear)
{
    const auto grid = openGrid();
    // Row 0 is the header and row 1 the "Add new..." row; stored periods would stand between them.
    ASSERT_EQ(2, grid->GetRowCount());
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    EXPECT_EQ(first, gridDay(grid->GetTime(1, CLeaseInfoGrid::kStart)));
    // The last day is included in the period. On 17 March 2024 the row would run from 2024-03-01
    // to 2025-02-28, not to 2025-03-01.
    EXPECT_EQ(first.addYears(1).addDays(-1), gridDay(grid->GetTime(1, CLeaseInfoGrid::kEnd)));
    EXPECT_EQ(QStringLiteral("1000.00"), grid->GetItemText(1, CLeaseInfoGrid::kArea));
    // There is no period to remove until the row has been filled in; the "Remove" text appears
    // once it has become one.
    EXPECT_EQ(QString(), grid->GetItemText(1, CLeaseInfoGrid::kRemove));
    // The charge types the tenant may have, each at 0.
    const std::vector<LEASECHARGE> charges = grid->chargesOf(1);
    ASSERT_EQ(2u, charges.size());
    EXPECT_EQ(QStringLiteral("Cleaning"), charges[0].name);
    EXPECT_EQ(8, charges[1].id);
}

TEST_F(LeaseInfoGridTest, TheTotalFollowsAreaAndRatePerMonthOrPerAnnum)
{
    // In each case "period" says whether the typed value turns the "Add new..." row into a real
    // period, which shows as one more row in the grid.
    struct Case {
        const char* name;
        int basis;
        int column;
        const char* typed;
        bool period;
        const char* rate;
        const char* total;
    };
    // The total is per month on either basis: 1000 * 12.50 = 12500, and 1000 * 150 / 12 = 12500.
    // An area of 0.004 shows a total of 0.00 and makes no period. A total typed with an area of 0
    // stands as it is, with a rate of 0.00, as there is no area to divide by.
    for (const Case& c : {Case{"12.50 a month", 0, CLeaseInfoGrid::kRate, "12.50", true, "12.50", "12500.00"},
                          Case{"150 a year", 1, CLeaseInfoGrid::kRate, "150", true, "150.00", "12500.00"},
                          Case{"an area of 0.004", 0, CLeaseInfoGrid::kArea, "0.004", false, "", "0.00"},
                          Case{"a total with no area", 0, CLeaseInfoGrid::kTotal, "500", true, "0.00", "500.00"}}) {
        SCOPED_TRACE(c.name);
        const auto grid = openGrid(c.basis);
        // The row starts with the default area of 1000, so it must be set to 0 before the total is
        // typed.
        if (c.column == CLeaseInfoGrid::kTotal)
            typeInto(grid.get(), 1, CLeaseInfoGrid::kArea, QStringLiteral("0"));
        typeInto(grid.get(), 1, c.column, QString::fromLatin1(c.typed));
        EXPECT_EQ(QString::fromLatin1(c.total), grid->GetItemText(1, CLeaseInfoGrid::kTotal));
        EXPECT_EQ(QString::fromLatin1(c.rate), grid->GetItemText(1, CLeaseInfoGrid::kRate));
        // Three rows are the header, the new period and a fresh "Add new..." row below it.
        ASSERT_EQ(c.period ? 3 : 2, grid->GetRowCount());
        if (!c.period)
            continue;
        EXPECT_EQ(QStringLiteral("Remove"), grid->GetItemText(1, CLeaseInfoGrid::kRemove));
        // The fresh row starts the day after the new period ends, so periods entered one after
        // another leave no gap.
        EXPECT_EQ(gridDay(grid->GetTime(1, CLeaseInfoGrid::kEnd)).addDays(1),
                  gridDay(grid->GetTime(2, CLeaseInfoGrid::kStart)));
        grid->CollectRows();
        ASSERT_EQ(1u, grid->periods().size());
        // An ID of 0 marks a period that has no stored row yet.
        EXPECT_EQ(0, grid->periods()[0].ID);
    }
}

// The grid tells of an edit that changed a period row, not of one that left it as it was.
TEST_F(LeaseInfoGridTest, AnEditThatChangesAPeriodIsTold)
{
    storePeriod(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), 1000, 10);
    const auto grid = openGrid();
    QSignalSpy told(grid.get(), &CLeaseInfoGrid::periodEdited);
    // The cases run on one grid and build on each other: the second changes nothing only because
    // the first has already set the rate to 11.00. The spy is cleared before each, so a count
    // covers one edit.
    const struct {
        const char* what;
        int column;
        const char* typed;
        int notices;
    } cases[] = {
        {"the rate changed", CLeaseInfoGrid::kRate, "11.00", 1},
        {"the same rate typed again", CLeaseInfoGrid::kRate, "11.00", 0},
        {"the total changed", CLeaseInfoGrid::kTotal, "12000.00", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        typeInto(grid.get(), 1, c.column, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.notices, told.count());
    }
}

TEST_F(LeaseInfoGridTest, SwitchingTheRateBasisConvertsTheShownRatesAndStoresThemPerMonth)
{
    const auto grid = openGrid(1);
    typeInto(grid.get(), 1, CLeaseInfoGrid::kRate, QStringLiteral("150"));
    grid->SetRateType(0);
    EXPECT_EQ(QStringLiteral("12.50"), grid->GetItemText(1, CLeaseInfoGrid::kRate));
    grid->SetRateType(1);
    EXPECT_EQ(QStringLiteral("150.00"), grid->GetItemText(1, CLeaseInfoGrid::kRate));
    // The grid is showing per annum here, yet the collected rate is 12.5 and not 150: periods hold
    // the monthly rate whatever basis is shown.
    grid->CollectRows();
    ASSERT_EQ(1u, grid->periods().size());
    EXPECT_DOUBLE_EQ(12.5, grid->periods()[0].rate);
    EXPECT_DOUBLE_EQ(12500.0, grid->periods()[0].amount);
}

TEST_F(LeaseInfoGridTest, DatesChainToTheNeighbouringPeriodsAndRemovedRowsHandOnTheirStart)
{
    storePeriod(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), 1000, 10);
    storePeriod(QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"), 1000, 11);
    storePeriod(QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 1000, 12);
    const auto grid = openGrid();
    // The header, three stored periods and the "Add new..." row.
    ASSERT_EQ(5, grid->GetRowCount());

    // Moving a start pulls the end of the period before it to the previous day. The next step goes
    // the other way: a new end moves the start of the following period to the day after.
    pickDate(grid.get(), 3, CLeaseInfoGrid::kStart, QDate(2026, 2, 1));
    EXPECT_EQ(QDate(2026, 1, 31), gridDay(grid->GetTime(2, CLeaseInfoGrid::kEnd)));
    pickDate(grid.get(), 2, CLeaseInfoGrid::kEnd, QDate(2025, 11, 30));
    EXPECT_EQ(QDate(2025, 12, 1), gridDay(grid->GetTime(3, CLeaseInfoGrid::kStart)));

    // The "Remove" link of row 2: row 3 takes its start.
    grid->SendCellMessage(CLeaseInfoGrid::kRemoveMessage, grid->GetItemData(2, CLeaseInfoGrid::kRemove), 0);
    // The message carries the item data of the clicked "Remove" cell, and one row goes.
    ASSERT_EQ(4, grid->GetRowCount());
    // The former row 3, known by its rate of 12.00, had started on 2025-12-01. It now reaches back
    // to 2025-01-01, so the removed period leaves no gap in the chain.
    EXPECT_EQ(QDate(2025, 1, 1), gridDay(grid->GetTime(2, CLeaseInfoGrid::kStart)));
    EXPECT_EQ(QStringLiteral("12.00"), grid->GetItemText(2, CLeaseInfoGrid::kRate));
    // Row 1's: the next row keeps its own.
    grid->SendCellMessage(CLeaseInfoGrid::kRemoveMessage, grid->GetItemData(1, CLeaseInfoGrid::kRemove), 0);
    ASSERT_EQ(3, grid->GetRowCount());
    // With no period before the removed one there is no gap to close, so the start is not drawn
    // back to 2024-01-01.
    EXPECT_EQ(QDate(2025, 1, 1), gridDay(grid->GetTime(1, CLeaseInfoGrid::kStart)));

    grid->CollectRows();
    ASSERT_EQ(1u, grid->periods().size());
    // A negative ID marks a stored period that has changed, as against 0 for one newly entered.
    EXPECT_LT(grid->periods()[0].ID, 0);  // moved and changed: written again
    ASSERT_TRUE(grid->SaveRows());
    // The new ID cannot be known beforehand, so it is taken from the table itself. A single row
    // also shows that both removed periods are gone from the database.
    EXPECT_EQ((std::vector<QStringList>{
                  {storedPeriods()[0][0], "2025-01-01", "2026-12-31", "12000.00", "1000.00", "12.0000"}}),
              storedPeriods());
}

TEST_F(LeaseInfoGridTest, AChangedPeriodIsWrittenAsANewRowAndAnUntouchedOneInPlace)
{
    storePeriod(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), 1000, 10);
    storePeriod(QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"), 1000, 11);
    // Kept with the IDs, which tell a row left in place from one written anew with the same dates.
    const std::vector<QStringList> before = storedPeriods();
    // The first charge starts with the 2025 period and belongs to it. The second starts in 2023,
    // where the tenant has no period.
    sql(QStringLiteral("INSERT INTO lease_information_other (id, amount, tenantid, start, end) VALUES (7, 40, %1, "
                       "'2025-01-01', '2025-12-31'), (8, 5, %1, '2023-01-01', '2023-12-31')")
            .arg(tenant));
    const auto grid = openGrid();
    ASSERT_EQ(4, grid->GetRowCount());
    // A charge whose start matches no period is not shown.
    ASSERT_EQ(1u, grid->chargesOf(2).size());
    EXPECT_EQ(QStringLiteral("Cleaning"), grid->chargesOf(2)[0].name);

    typeInto(grid.get(), 2, CLeaseInfoGrid::kRate, QStringLiteral("11.50"));
    EXPECT_EQ(QStringLiteral("11500.00"), grid->GetItemText(2, CLeaseInfoGrid::kTotal));
    grid->CollectRows();
    // The save also drops the 2023 charge, which is missing from the charges expected below.
    ASSERT_TRUE(grid->SaveRows());
    const std::vector<QStringList> after = storedPeriods();
    ASSERT_EQ(2u, after.size());
    // The whole row is compared, ID included: the untouched period keeps its row.
    EXPECT_EQ(before[0], after[0]);
    EXPECT_NE(before[1][0], after[1][0]);
    EXPECT_EQ((QStringList{"2025-01-01", "2025-12-31", "11500.00", "1000.00", "11.5000"}), after[1].mid(1));
    // A period without charges of its own carries every charge type at 0.00.
    EXPECT_EQ((std::vector<QStringList>{{"7", "0.00", "2024-01-01", "2024-12-31"},
                                        {"8", "0.00", "2024-01-01", "2024-12-31"},
                                        {"7", "40.00", "2025-01-01", "2025-12-31"}}),
              storedCharges());
    // Saved again, the changed period is written anew once more, never twice.
    ASSERT_TRUE(grid->SaveRows());
    // The second save has no CollectRows before it and works from the periods already collected.
    // It must replace the row that the first save wrote, not the one loaded at the start, or there
    // would be three.
    const std::vector<QStringList> again = storedPeriods();
    ASSERT_EQ(2u, again.size());
    EXPECT_EQ(after[0], again[0]);
    EXPECT_NE(after[1][0], again[1][0]);
    EXPECT_EQ(after[1].mid(1), again[1].mid(1));
}

TEST_F(LeaseInfoGridTest, AStoredDateThatDoesNotParseShowsEmptyAndIsKept)
{
    // A day the server keeps but no calendar has.
    storePeriod(QStringLiteral("2024-05-00"), QStringLiteral("2024-12-31"), 1000, 10);
    const auto grid = openGrid();
    ASSERT_EQ(3, grid->GetRowCount());
    EXPECT_EQ(QString(), grid->GetItemText(1, CLeaseInfoGrid::kStart));
    // Changing the area makes the period a changed one, so its row is written again and the start
    // that could not be read has to be carried along.
    typeInto(grid.get(), 1, CLeaseInfoGrid::kArea, QStringLiteral("900"));
    grid->CollectRows();
    ASSERT_TRUE(grid->SaveRows());
    const std::vector<QStringList> stored = storedPeriods();
    ASSERT_EQ(1u, stored.size());
    // The start comes back as the same text, while the total follows the new area: 900 * 10 =
    // 9000.
    EXPECT_EQ((QStringList{"2024-05-00", "2024-12-31", "9000.00", "900.00", "10.0000"}), stored[0].mid(1));
}

TEST_F(LeaseInfoGridTest, TheDetailsDialogReturnsEveryChargeInItsOrder)
{
    struct Case {
        std::vector<LEASECHARGE> given;
        std::vector<double> returned;
    };
    // The amount typed below goes to the second of the three, so a result in the wrong order would
    // show. The empty list checks that a dialog without charges still opens and closes with OK.
    const std::vector<LEASECHARGE> three{{"Cleaning", 7, 0}, {"Signage", 8, 0}, {"Storage", 9, 0}};
    for (const Case& c : {Case{three, {0.0, 250.0, 0.0}}, Case{{}, {}}}) {
        CLeaseDetailsDlg details;
        details.charges = c.given;
        whenShown<CLeaseDetailsDlg>([&](CLeaseDetailsDlg* shown) {
            // One row for each charge, below the header.
            EXPECT_EQ(int(c.given.size()) + 1, shown->grid->GetRowCount());
            // Both columns share the grid's width.
            CGridCtrl* grid = shown->grid;
            EXPECT_EQ(grid->viewport()->width(), grid->GetColumnWidth(0) + grid->GetColumnWidth(1));
            // Row 2 is the second charge, which is index 1 in the returned list. With no charges
            // there is no such row to edit.
            if (!c.given.empty())
                typeInto(shown->grid, 2, 1, QStringLiteral("250"));
            shown->okButton->click();
        });
        // The amounts are read back from the same member that was filled before the dialog ran.
        ASSERT_EQ(CLeaseDetailsDlg::IDOK, details.DoModal());
        ASSERT_EQ(c.returned.size(), details.charges.size());
        for (size_t i = 0; i < c.returned.size(); ++i) {
            EXPECT_EQ(c.given[i].name, details.charges[i].name);
            EXPECT_EQ(c.given[i].id, details.charges[i].id);
            EXPECT_DOUBLE_EQ(c.returned[i], details.charges[i].amount);
        }
    }
}

// The office's way: "Details" on the lease tab, a period typed per annum with
// an other charge, OK, then the tenant saved and the periods read back.
TEST_F(LeaseInfoGridTest, PeriodsEnteredInLeaseInformationAreSavedWithTheTenant)
{
    CCommercialLeaseTab* tab = openLease();
    ASSERT_NE(nullptr, tab);
    // Armed before the click on the link, because that click does not return until the dialog has
    // closed.
    whenShown<CLeaseInfoDlg>([this](CLeaseInfoDlg* dialog) {
        EXPECT_EQ(QStringLiteral("1000.00"), dialog->areaEdit->text());
        dialog->rateBox->setCurrentIndex(1);
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so it is emitted by hand to make the dialog switch its basis.
        emit dialog->rateBox->activated(1);
        CLeaseInfoGrid* grid = dialog->grid;
        pickDate(grid, 1, CLeaseInfoGrid::kStart, QDate(2024, 2, 1));
        pickDate(grid, 1, CLeaseInfoGrid::kEnd, QDate(2025, 1, 31));
        typeInto(grid, 1, CLeaseInfoGrid::kRate, QStringLiteral("150"));
        // Armed from inside the outer dialog's act, just before the message that opens the
        // details. The inner dialog runs and closes within that message, and the outer act then
        // goes on.
        whenShown<CLeaseDetailsDlg>([](CLeaseDetailsDlg* details) {
            typeInto(details->grid, 2, 1, QStringLiteral("75"));
            details->okButton->click();
        });
        grid->SendCellMessage(CLeaseInfoGrid::kDetailsMessage, grid->GetItemData(1, CLeaseInfoGrid::kDetails), 0);
        ht::test::saveScreenshot(dialog, QStringLiteral("lease_information"));
        // Enter in the grid, no cell being edited, presses OK.
        grid->setFocus();
        grid->SetFocusCell(1, CLeaseInfoGrid::kRate);
        QTest::keyClick(grid, Qt::Key_Return);
        // Reached with the dialog still open if Enter did not press OK. Cancelling lets the test
        // fail on its later checks instead of hanging.
        if (dialog->isVisible())
            dialog->cancelButton->click();
    });
    tab->findChild<CWndHyperlink*>(QStringLiteral("leaseDetails"))->click();
    // The basis chosen in the dialog outlasts it, so the next one opens per annum.
    EXPECT_EQ(1, CLeaseInfoDlg::rateType());
    EXPECT_TRUE(storedPeriods().empty());  // nothing before the save

    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    const std::vector<QStringList> stored = storedPeriods();
    ASSERT_EQ(1u, stored.size());
    // 150 per annum is stored as 12.5000 per month, and 1000 * 12.5 = 12500.
    EXPECT_EQ((QStringList{"2024-02-01", "2025-01-31", "12500.00", "1000.00", "12.5000"}), stored[0].mid(1));
    EXPECT_EQ((std::vector<QStringList>{{"7", "0.00", "2024-02-01", "2025-01-31"},
                                        {"8", "75.00", "2024-02-01", "2025-01-31"}}),
              storedCharges());

    // Opened again per month: the stored period at 12.50.
    CCommercialLeaseTab* reopened = openLease();
    ASSERT_NE(nullptr, reopened);
    QString shownRate;
    whenShown<CLeaseInfoDlg>([&shownRate](CLeaseInfoDlg* dialog) {
        // The dialog opens with the per annum choice made earlier, so it is switched back to per
        // month before the rate is read.
        dialog->rateBox->setCurrentIndex(0);
        emit dialog->rateBox->activated(0);
        shownRate = dialog->grid->GetItemText(1, CLeaseInfoGrid::kRate);
        dialog->cancelButton->click();
    });
    reopened->findChild<CWndHyperlink*>(QStringLiteral("leaseDetails"))->click();
    EXPECT_EQ(QStringLiteral("12.50"), shownRate);
}

// A stored "Rate Type" the box does not offer reads as per month: the rates
// shown are monthly, and per annum shows them times 12, so the period is saved
// at the rate it had.
TEST_F(LeaseInfoGridTest, AStoredRateTypeTheBoxDoesNotOfferReadsAsPerMonth)
{
    storePeriod(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), 1000, 10);
    // Taken with the ID, so the last check also shows that the row was not written anew.
    const std::vector<QStringList> before = storedPeriods();
    ht::SettingsStore::writeDword(ht::SettingsStore::optionsKey(), QStringLiteral("Rate Type"), 2);
    CCommercialLeaseTab* tab = openLease();
    ASSERT_NE(nullptr, tab);
    int chosen = -1;
    QStringList shown;
    whenShown<CLeaseInfoDlg>([&](CLeaseInfoDlg* dialog) {
        chosen = dialog->rateBox->currentIndex();
        shown << dialog->grid->GetItemText(1, CLeaseInfoGrid::kRate);
        // Changing the basis turns 10.00 into 120.00 on screen. It must not count as an edit of
        // the period, nor must 120 be stored as a monthly rate when OK is pressed.
        dialog->rateBox->setCurrentIndex(1);
        emit dialog->rateBox->activated(1);
        shown << dialog->grid->GetItemText(1, CLeaseInfoGrid::kRate);
        dialog->okButton->click();
    });
    tab->findChild<CWndHyperlink*>(QStringLiteral("leaseDetails"))->click();
    // The settings outlive the dialog, so the value is removed to keep it from later tests.
    ht::SettingsStore::remove(ht::SettingsStore::optionsKey(), QStringLiteral("Rate Type"));
    EXPECT_EQ(0, chosen);
    EXPECT_EQ((QStringList{"10.00", "120.00"}), shown);
    sheet->finishButton()->click();
    EXPECT_EQ(QStringList(), prompts.texts());
    EXPECT_EQ(before, storedPeriods());
}

TEST_F(LeaseInfoGridTest, APeriodThatFailsToBeWrittenLeavesTheDatabaseAsItWas)
{
    storePeriod(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), 1000, 10);
    // The tenant's own row gets a known note, so that a save undone only for the lease tables
    // would be noticed.
    sql(QStringLiteral("UPDATE tenantinfo SET LeaseExpire = '2024-12-31', Notes = 'before' WHERE ID = %1").arg(tenant));
    const std::vector<QStringList> before = storedPeriods();
    // The first pass fails on the periods themselves. In the second the inserts into
    // lease_information are let through, so any already made must be undone when the charges fail.
    for (const char* table : {"lease_information", "lease_information_other"}) {
        SCOPED_TRACE(table);
        CCommercialLeaseTab* tab = openLease();
        ASSERT_NE(nullptr, tab);
        // An unrelated change in the same save, which has to be undone along with the periods.
        tab->findChild<QLineEdit*>(QStringLiteral("leaseNote"))->setText(QStringLiteral("after"));
        whenShown<CLeaseInfoDlg>([](CLeaseInfoDlg* dialog) {
            // Row 1 is the stored period, which becomes a changed one, and row 2 is the "Add
            // new..." row, which becomes a new one, so both ways of writing a period are waiting
            // to be saved.
            typeInto(dialog->grid, 1, CLeaseInfoGrid::kRate, QStringLiteral("11"));
            typeInto(dialog->grid, 2, CLeaseInfoGrid::kRate, QStringLiteral("12"));
            dialog->okButton->click();
        });
        tab->findChild<CWndHyperlink*>(QStringLiteral("leaseDetails"))->click();
        // Set after the dialog has closed and before the first save, so that opening the file and
        // editing the periods run undisturbed.
        failOn(QString::fromLatin1(table), QStringLiteral("INSERT"));
        // The tab itself says so, not only the save around it.
        EXPECT_FALSE(tab->leaseInfoDialog()->Save());
        EXPECT_EQ(before, storedPeriods());
        // Whatever the direct save may have reported is dropped, so the next check sees just the
        // prompts from pressing the finish button.
        prompts.clear();
        sheet->finishButton()->click();
        EXPECT_EQ(QStringList{"The tenant information could not be saved."}, prompts.texts());
        EXPECT_EQ(before, storedPeriods());
        EXPECT_TRUE(storedCharges().empty());
        EXPECT_EQ(QStringLiteral("before"),
                  value(QStringLiteral("SELECT Notes FROM tenantinfo WHERE ID = %1").arg(tenant)));
        // Lifted at the end of each pass, so that the next table is tested with its own failure
        // alone.
        clearFailures();
    }
}

}  // namespace
