// The module as the program and the records load it by name: its ribbon rows
// by the user's rights, its views, and each export with the windows it opens.

#include "controls/grids/appliance_grid.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/property/appliance.h"
#include "core/property/appliances_exports.h"
#include "core/property/inventory.h"
#include "modules/Appliances/tests/appliances_fixture.h"
#include "platform/ribbon_bar.h"
#include "platform/view_interface.h"
#include "shell/module_protocol.h"
#include "tests/support/loaded_module.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using ht::test::AppliancesTest;

// Finds a button by its label, ampersand included. It returns after the first match, since the
// click may close the dialog and there is nothing more to look for.
void press(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text) {
            button->click();
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// Selects a row as a user would. Row 0 is the header, so the first appliance is row 1.
void clickRow(CApplianceGrid& grid, int row)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(row, 0).center());
}

// Calls the module through the exports it is loaded with, not through its classes, and sets the
// user's rights per case. Its windows are reached from scripts that run while the export's modal
// call is still going on.
class AppliancesExportsTest : public AppliancesTest {
protected:
    // Sets both rights each time, so that no case inherits one from the case before.
    void grant(bool appliances, bool workOrdersOnly)
    {
        session.rights[size_t(ht::Right::Appliances)] = appliances ? 1 : 0;
        session.rights[size_t(ht::Right::WorkOrdersOnly)] = workOrdersOnly ? 1 : 0;
    }

    APPLIANCES stove()
    {
        APPLIANCES record;
        record.SetDB(&session);
        record.ID = 1;
        CDBItem::GetItem(&record);
        return record;
    }

    // Loaded anew for each test. As a member of the derived class it is destroyed before the
    // members of the fixture's base.
    ht::test::LoadedModule module{QStringLiteral("Appliances")};
};

TEST_F(AppliancesExportsTest, RibbonRowsFollowTheRights)
{
    ASSERT_TRUE(module);
    const auto menuItems = module.get(ht::shell::kGetMenuItems);
    ASSERT_NE(nullptr, menuItems);
    struct Case {
        bool appliances;
        bool workOrdersOnly;
        QStringList labels;  // in id order from 40
    };
    // Without the Appliances right there are no rows at all. With it, the work-orders-only right
    // takes away the Appliances row, and Inventory moves up to id 40.
    const Case cases[] = {
        {true, false, {"Appliances", "Inventory"}},
        {true, true, {"Inventory"}},
        {false, true, {}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels.join(',').toStdString() + (c.workOrdersOnly ? " (work orders only)" : ""));
        grant(c.appliances, c.workOrdersOnly);
        ht::RibbonBar ribbon;
        CommandMap commands;
        // Returns the next free id, so that another module could go on from there: two rows from
        // 40 give 42, and no rows give 40 back.
        EXPECT_EQ(40 + c.labels.size(), menuItems(&session, &ribbon, &commands, 40));
        // An assertion, because commands.at() below would throw for a missing id.
        ASSERT_EQ(size_t(c.labels.size()), commands.size());
        for (int i = 0; i < c.labels.size(); ++i) {
            const EXPORTMENU& entry = commands.at(40 + i);
            EXPECT_EQ(c.labels[i], entry.label);
            EXPECT_EQ(QStringLiteral("Appliances"), entry.module);
            EXPECT_NE(nullptr, entry.module_handle);
            EXPECT_EQ(QStringLiteral("Setup"), entry.category);
            EXPECT_EQ(QStringLiteral("Lists"), entry.panel);
            EXPECT_TRUE(entry.large_button);
            EXPECT_EQ(0, entry.icon_id);
            // The two rows open in different ways: Appliances names an export to call and has no
            // view class, while Inventory has a view class and no function name.
            if (entry.label == QLatin1String("Appliances")) {
                EXPECT_EQ(80, entry.order);
                EXPECT_EQ(1, entry.call_type);
                EXPECT_EQ(QStringLiteral("ApplianceListDlg"), entry.function);
                EXPECT_EQ(nullptr, entry.view_class);
            } else {
                EXPECT_EQ(81, entry.order);
                EXPECT_EQ(6, entry.call_type);
                EXPECT_TRUE(entry.function.isEmpty());
                EXPECT_EQ(QStringLiteral("Inventories"), entry.view_name);
                ASSERT_NE(nullptr, entry.view_class);
                EXPECT_STREQ("CInventoryDlg", entry.view_class->className);
            }
        }
    }
    const auto views = module.get(ht::shell::kGetMenuViews);
    ASSERT_NE(nullptr, views);
    // Takes no session, so the view is reported whatever the rights; the last case above has just
    // switched both off.
    const std::vector<const ViewClass*> classes = views();
    ASSERT_EQ(1u, classes.size());
    EXPECT_STREQ("CInventoryDlg", classes[0]->className);
}

// The export is more generous than the ribbon: a user with only the work-orders-only right gets no
// row for the list, yet the list opens when called.
TEST_F(AppliancesExportsTest, TheListOpensForEitherRight)
{
    const auto list = module.get(ht::appliances::kApplianceListDlg);
    ASSERT_NE(nullptr, list);
    struct Case {
        bool appliances;
        bool workOrdersOnly;
        bool opens;
    };
    for (const Case& c :
         {Case{true, false, true}, Case{true, true, true}, Case{false, true, true}, Case{false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.appliances) + std::to_string(c.workOrdersOnly));
        grant(c.appliances, c.workOrdersOnly);
        // Filled only by the script, so a title that is still empty afterwards proves that no
        // window came up.
        QString title;
        int rows = 0;
        const auto script = onNextModal("CApplianceListDlg", [&](QWidget* dialog) {
            title = dialog->windowTitle();
            rows = dialog->findChild<CApplianceGrid*>()->GetRowCount() - 1;
            press(dialog, QStringLiteral("&Close"));
        });
        if (c.opens) {
            list(&session, nullptr);
            EXPECT_EQ(QStringLiteral("Appliance List"), title);
            EXPECT_EQ(5, rows);
        } else {
            list(&session, nullptr);
            EXPECT_TRUE(title.isEmpty());
        }
    }
}

// The records find the editors themselves through EditItem. The editor works on a copy, and flag2
// on the caller's record tells whether a save brought it back.
TEST_F(AppliancesExportsTest, TheRecordsOpenTheEditorsByName)
{
    // Without the right nothing opens and nothing counts as changed.
    grant(false, true);
    APPLIANCES record = stove();
    record.EditItem(&session, nullptr);
    EXPECT_FALSE(record.flag2);
    INVENTORIES item;
    item.PutName(QStringLiteral("Filter"));
    item.EditItem(&session, nullptr);
    EXPECT_FALSE(item.flag2);

    grant(true, false);
    // Cancel leaves the record as it was, though a field was changed.
    {
        // Each script sits in a block of its own with the one call it is meant for, so it is gone
        // before the next EditItem.
        const auto script = onNextModal("CApplianceDetailsDlg", [](QWidget* dialog) {
            dialog->findChildren<QLineEdit*>().front()->setText(QStringLiteral("changed"));
            press(dialog, QStringLiteral("&Cancel"));
        });
        record.EditItem(&session, nullptr);
    }
    EXPECT_FALSE(record.flag2);
    EXPECT_EQ(QStringLiteral("Stove"), record.GetName());
    EXPECT_TRUE(record.model.isEmpty());
    // The editor's copy had its placements loaded, but after Cancel not even that reaches the
    // caller's record.
    EXPECT_FALSE(record.placementsLoaded);
    // Save marks it changed, even with nothing altered; its placements come loaded.
    QString title;
    {
        const auto script = onNextModal("CApplianceDetailsDlg", [&](QWidget* dialog) {
            title = dialog->windowTitle();
            press(dialog, QStringLiteral("&Save"));
        });
        record.EditItem(&session, nullptr);
    }
    // The appliance editor carries this title, although the inventory editor further down is a
    // different export and opens no window.
    EXPECT_EQ(QStringLiteral("Inventory Item"), title);
    EXPECT_TRUE(record.flag2);
    EXPECT_EQ(QStringLiteral("Stove"), record.GetName());
    EXPECT_EQ(QStringLiteral("Kelvin"), record.manufacturer);
    EXPECT_EQ(QDate(2020, 1, 10), record.dateBought.toDate());
    // The stove has no warranty date, and a trip through the editor must bring it back as none and
    // not as some default day.
    EXPECT_EQ(COleDateTime::null, record.warrantyEnds.GetStatus());
    EXPECT_TRUE(record.placementsLoaded);
    ASSERT_EQ(1u, record.placements.size());
    EXPECT_EQ(7, record.placements[0].unit.ID);

    // The inventory editor opens no window: the item only counts as changed.
    item.EditItem(&session, nullptr);
    EXPECT_TRUE(item.flag2);
    EXPECT_EQ(QStringLiteral("Filter"), item.GetName());
    // Still zero: counting as changed does not write the item.
    EXPECT_EQ(0, item.GetID());
    const auto inventories = module.get(ht::appliances::kInventories);
    ASSERT_NE(nullptr, inventories);
    inventories(&session);
}

TEST_F(AppliancesExportsTest, SelectionOfThreeKeptOnCloseAndReplacedOnOk)
{
    const auto select = module.get(ht::appliances::kSelectAppliances);
    ASSERT_NE(nullptr, select);
    // No right is needed.
    grant(false, false);
    std::vector<APPLIANCES> chosen;
    for (int id : {1, 2, 3}) {
        APPLIANCES a;
        a.SetDB(&session);
        a.ID = id;
        CDBItem::GetItem(&a);
        chosen.push_back(a);
    }
    // Close has to come first: it leaves the three appliances in place for the second round,
    // whereas OK empties the vector.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Close");
        QStringList shown;
        int found = -1;
        const auto script = onNextModal("CSelectApplianceDlg", [&](QWidget* dialog) {
            auto* selected = dialog->findChild<CApplianceGrid*>(QStringLiteral("selectedGrid"));
            // Zero is expected: the dialog does not search on its own when it opens.
            found = dialog->findChild<CApplianceGrid*>(QStringLiteral("foundGrid"))->GetRowCount() - 1;
            for (int row = 1; row < selected->GetRowCount(); ++row)
                shown << selected->GetItemText(row, 0);
            // All three leave the selection.
            for (int left = 3; left > 0; --left) {
                // Row 1 each time, because the remaining rows move up after a removal. Each
                // removal asks first, hence one Yes per round.
                clickRow(*selected, 1);
                prompts.answerNext(ht::IDYES);
                press(dialog, QStringLiteral("&Remove"));
            }
            press(dialog, ok ? QStringLiteral("&OK") : QStringLiteral("&Close"));
        });
        select(&session, nullptr, &chosen);
        EXPECT_EQ((QStringList{"Stove", "Fridge", "Washer"}), shown);
        EXPECT_EQ(0, found);
        EXPECT_EQ(ok ? 0u : 3u, chosen.size());
        // Removing takes appliances out of the selection only; all five stay in the database,
        // after OK as well.
        EXPECT_EQ(QStringLiteral("5"), value(QStringLiteral("SELECT COUNT(*) FROM appliances")));
    }
}

}  // namespace
