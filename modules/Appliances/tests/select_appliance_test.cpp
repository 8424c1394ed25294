// The selection dialog on three appliances: found ones added once, removed
// ones leaving only the selection, and a new one written at once, whole or
// not at all.

#include "controls/grids/appliance_grid.h"
#include "modules/Appliances/appliance_filter_bar.h"
#include "modules/Appliances/select_appliance_dlg.h"
#include "modules/Appliances/tests/appliances_fixture.h"
#include "tests/support/screenshot.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using ht::test::AppliancesTest;

// Adds to the appliance fixture the first three appliances as loaded records, which the tests hand
// to the dialog as the caller's selection, and helpers that read and click the grids by name.
class SelectApplianceTest : public AppliancesTest {
protected:
    void SetUp() override
    {
        AppliancesTest::SetUp();
        for (int id : {1, 2, 3}) {
            APPLIANCES a;
            a.SetDB(&session);
            a.ID = id;
            // The id is set beforehand, as it tells which row to load; the other fields come from
            // the seeded table.
            CDBItem::GetItem(&a);
            three.push_back(a);
        }
    }

    static QStringList names(const CApplianceGrid& grid)
    {
        QStringList list;
        // Row 0 is the heading, so appliances start at row 1, and the tests take one off
        // GetRowCount() to count them.
        for (int row = 1; row < grid.GetRowCount(); ++row)
            list << grid.GetItemText(row, 0);
        return list;
    }

    static void clickRow(CApplianceGrid& grid, const QString& name)
    {
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, 0) == name) {
                // A real click in the middle of the cell goes through the grid's own mouse
                // handling, as a user's would.
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(row, 0).center());
                return;
            }
        // Marks the test as failed but lets it run on, so later checks still report.
        ADD_FAILURE() << "no row " << name.toStdString();
    }

    std::vector<APPLIANCES> three;
};

TEST_F(SelectApplianceTest, OpensOnTheSelectionAndAddsAFoundApplianceOnce)
{
    CSelectApplianceDlg dialog(&session);
    dialog.selection = three;
    dialog.show();
    EXPECT_EQ((QStringList{"Stove", "Fridge", "Washer"}), names(*dialog.selectedGrid));
    // Only the heading: the found grid stays empty until Search is clicked.
    EXPECT_EQ(1, dialog.foundGrid->GetRowCount());
    // Nothing found, nothing selected: nothing added.
    dialog.addSelectedButton->click();
    EXPECT_EQ(3, dialog.selectedGrid->GetRowCount() - 1);
    dialog.searchButton->click();
    EXPECT_EQ(5, dialog.foundGrid->GetRowCount() - 1);
    // Five appliances are now found but none is clicked, so there is still nothing to add.
    dialog.addSelectedButton->click();
    EXPECT_EQ(3, dialog.selectedGrid->GetRowCount() - 1);
    // The second round tries to add the Dryer when it is already among the selected; it must still
    // appear once.
    for (int times = 0; times < 2; ++times) {
        clickRow(*dialog.foundGrid, QStringLiteral("Dryer"));
        dialog.addSelectedButton->click();
    }
    // One already selected stays once too.
    clickRow(*dialog.foundGrid, QStringLiteral("Fridge"));
    dialog.addSelectedButton->click();
    EXPECT_EQ((QStringList{"Stove", "Fridge", "Washer", "Dryer"}), names(*dialog.selectedGrid));
    ht::test::saveScreenshot(&dialog, QStringLiteral("select_appliances"));
    dialog.okButton->click();
    // The caller's list is read after OK and has the Dryer, id 4, behind the three it started
    // with.
    ASSERT_EQ(4u, dialog.selection.size());
    EXPECT_EQ(4, dialog.selection[3].GetID());
}

// Removing takes an appliance out of the dialog's grid only. OK carries that over to the caller's
// selection, Close leaves all three there, and in both cases the appliance stays in the database.
TEST_F(SelectApplianceTest, RemovedAppliancesLeaveOnlyTheSelection)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Close");
        CSelectApplianceDlg dialog(&session);
        dialog.selection = three;
        dialog.show();
        clickRow(*dialog.selectedGrid, QStringLiteral("Fridge"));
        prompts.answerNext(ht::IDYES);
        dialog.removeButton->click();
        EXPECT_EQ((QStringList{"Stove", "Washer"}), names(*dialog.selectedGrid));
        (ok ? dialog.okButton : dialog.closeButton)->click();
        EXPECT_EQ(ok ? ht::Dialog::IDOK : ht::Dialog::IDCANCEL, dialog.result());
        if (ok) {
            ASSERT_EQ(2u, dialog.selection.size());
            EXPECT_EQ(1, dialog.selection[0].GetID());
            EXPECT_EQ(3, dialog.selection[1].GetID());
        } else {
            EXPECT_EQ(3u, dialog.selection.size());
        }
        EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM appliances WHERE id=2")));
    }
}

// An appliance made in the editor is stored as soon as the editor saves it. If the insert fails,
// it stays in the found grid unwritten and is tried again with the next save.
TEST_F(SelectApplianceTest, ANewApplianceIsWrittenAtOnceOrNotAtAll)
{
    CSelectApplianceDlg dialog(&session);
    dialog.selection = three;
    dialog.show();
    failOn(QStringLiteral("appliances"), QStringLiteral("INSERT"));
    addThroughEditor(dialog.addNewButton, QStringLiteral("Heater"));
    ASSERT_EQ(1u, prompts.shown().size());
    EXPECT_EQ(ht::PromptIcon::Warning, prompts.shown()[0].icon);
    EXPECT_EQ(QStringLiteral("0"), value(QStringLiteral("SELECT COUNT(*) FROM appliances WHERE name='Heater'")));
    // Not written, it cannot be chosen.
    clickRow(*dialog.foundGrid, QStringLiteral("Heater"));
    dialog.addSelectedButton->click();
    EXPECT_EQ(3, dialog.selectedGrid->GetRowCount() - 1);

    clearFailures();
    addThroughEditor(dialog.addNewButton, QStringLiteral("Boiler"));
    // Still the one warning from the Heater: saving the Boiler raised no other.
    EXPECT_EQ(1u, prompts.shown().size());
    // Nothing waits: every held appliance is written, its marks cleared.
    for (int row = 1; row < dialog.foundGrid->GetRowCount(); ++row) {
        ASSERT_NE(nullptr, dialog.foundGrid->ApplianceOfRow(row));
        // A cleared flag2 and an id above zero together show that the row has been stored.
        EXPECT_FALSE(dialog.foundGrid->ApplianceOfRow(row)->flag2) << row;
        EXPECT_GT(dialog.foundGrid->ApplianceOfRow(row)->GetID(), 0) << row;
    }
    // The one that failed went with the next save.
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM appliances WHERE name='Heater'")));
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM appliances WHERE name='Boiler'")));
    // Part of a name is enough for the filter: "Boil" finds the Boiler and leaves out the other
    // six.
    dialog.filterBar->typeCombo->setEditText(QStringLiteral("Boil"));
    dialog.searchButton->click();
    EXPECT_EQ((QStringList{"Boiler"}), names(*dialog.foundGrid));
    clickRow(*dialog.foundGrid, QStringLiteral("Boiler"));
    dialog.addSelectedButton->click();
    dialog.closeButton->click();
    // Closed, the caller's selection stays; the appliance stays stored.
    EXPECT_EQ(3u, dialog.selection.size());
    EXPECT_EQ(QStringLiteral("1"), value(QStringLiteral("SELECT COUNT(*) FROM appliances WHERE name='Boiler'")));
}

}  // namespace
