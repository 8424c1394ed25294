// The set-up checklist as a user works it: a group chosen shows its counts
// and its ticks, ticks are stored per group and read back, a property saved
// while a group is shown joins it, and the step links reach the frame.

#include "controls/wnd_hyperlink.h"
#include "core/menu/export_menu.h"
#include "modules/Castova/building_steps.h"
#include "modules/Castova/tests/castova_test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// Fixture with three properties and two groups in the database and a shown checklist view that has
// already received the session. The tests drive the view through its combo box, check boxes and
// links, then compare the labels or the stored rows with the figures that follow from the rows
// seeded here.
class BuildingStepsTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        CastovaSessionTest::SetUp();
        // Emptied first, so the fixed IDs below can be inserted again and whole-table counts see
        // only this fixture's rows.
        for (const char* table : {"buildings", "apts", "tenantinfo", "building_group", "building_building_group",
                                  "building_groups_checklists", "owners", "owner_building"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql("INSERT INTO buildings (ID, Name, Address, InDatabase) VALUES (81, 'Maple Court', '1 Maple St', 1), "
            "(82, 'Birch Hall', '2 Birch Rd', 1), (83, 'Cedar Lofts', '3 Cedar Ave', 1)");
        // Property 81 has two units, one of them with a tenant, 83 has one unit and 82 has none.
        // The expected unit and tenant counts rest on this spread.
        sql("INSERT INTO apts (ID, Name, BuildingID, TenantID) VALUES (801, '101', 81, 9001), (802, '102', 81, NULL), "
            "(803, '1', 83, NULL)");
        sql("INSERT INTO tenantinfo (ID, AptID, MovedIn) VALUES (9001, 801, 1)");
        sql("INSERT INTO owners (ID, Name) VALUES (51, 'Ann Owner')");
        sql("INSERT INTO owner_building (building_id, owner_id) VALUES (82, 51)");
        sql("INSERT INTO building_group (ID, Name) VALUES (31, 'North'), (32, 'South')");
        // Saving a group reloads the user's list permissions: the user sees every property.
        sql(QStringLiteral("REPLACE INTO listperms (UserName, TableID, RecordID) VALUES ('%1', 0, 0)")
                .arg(session.GetUser()));
        // North holds 81 and 82, South holds 82 alone. North therefore expects 2 + 0 units, and 83
        // stays free to join a group later.
        sql("INSERT INTO building_building_group (buildingid, groupid) VALUES (81, 31), (82, 31), (82, 32)");
        view = std::make_unique<CBuildingSteps>();
        view->resize(520, 420);
        view->show();
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    }

    // Picks a group as a user would. QComboBox does not emit activated when the index is set from
    // code, so the signal is sent by hand. A missing name gives row -1 and fails the assertion,
    // which leaves only this helper: the calling test runs on.
    void choose(const QString& group)
    {
        const int row = view->groupBox->findText(group);
        ASSERT_GE(row, 0) << group.toStdString();
        view->groupBox->setCurrentIndex(row);
        emit view->groupBox->activated(row);
    }
    // The order is fixed, as tests index the result: 0 properties, 1 units, 2 owners, 3 tenants.
    QStringList lines() const
    {
        return {view->propertiesLine->text(), view->unitsLine->text(), view->ownersLine->text(),
                view->tenantsLine->text()};
    }
    // One character per step in order, x for ticked and a dot for not, so "x...x" means the first
    // and last of five.
    QString ticks() const
    {
        QString t;
        for (QCheckBox* box : view->steps)
            t += box->isChecked() ? QLatin1Char('x') : QLatin1Char('.');
        return t;
    }
    // Gives a group's stored steps as step=status pairs sorted by step number, for example "0=1
    // 2=0". The cast lets this const helper call rows on the fixture.
    QString stored(int group) const
    {
        QStringList list;
        for (const QStringList& row :
             const_cast<BuildingStepsTest*>(this)->rows(QStringLiteral("SELECT step_number, status FROM "
                                                                       "building_groups_checklists WHERE "
                                                                       "building_group_id = %1 ORDER BY step_number")
                                                            .arg(group)))
            list << row.join(QLatin1Char('='));
        return list.join(QLatin1Char(' '));
    }

    std::unique_ptr<CBuildingSteps> view;
};

TEST_F(BuildingStepsTest, AChosenGroupShowsWhatItHolds)
{
    // With two groups to pick from none is chosen yet, so the line carries no count.
    EXPECT_EQ(QStringLiteral("Properties Created:"), view->propertiesLine->text());
    choose("North");
    const QStringList north = lines();
    EXPECT_TRUE(north[0].startsWith(QStringLiteral("Property/Properties Added (2 total): "))) << north[0].toStdString();
    // Each address is looked for on its own, so the test does not depend on their order in the
    // line.
    EXPECT_TRUE(north[0].contains(QStringLiteral("1 Maple St")) && north[0].contains(QStringLiteral("2 Birch Rd")));
    EXPECT_EQ(QStringLiteral("Unit(s) Added: 2"), north[1]);
    EXPECT_EQ(QStringLiteral("Owner(s) Added (1 total): Ann Owner"), north[2]);
    EXPECT_EQ(QStringLiteral("Tenants moved in: 1"), north[3]);

    // A property in two groups counts in both; a group without units shows 0.
    choose("South");
    EXPECT_EQ(QStringList({"Property/Properties Added (1 total): 2 Birch Rd", "Unit(s) Added: 0",
                           "Owner(s) Added (1 total): Ann Owner", "Tenants moved in: 0"}),
              lines());
    EXPECT_EQ(QStringLiteral("....."), ticks());
    castova::test::screenshot(view.get(), QStringLiteral("building_steps"));
}

// With one group the list selects it by itself: its progress shows at once.
TEST_F(BuildingStepsTest, ASingleGroupShowsItsProgressAtOnce)
{
    sql("DELETE FROM building_group WHERE ID = 32");
    sql("DELETE FROM building_building_group WHERE groupid = 32");
    // SetUp already sent this hint while two groups existed; sending it again makes the view take
    // in the shorter list. The test never calls choose, so the selection must come from the view.
    view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    ASSERT_EQ(QStringLiteral("North"), view->groupBox->currentText());
    EXPECT_EQ(QStringLiteral("Unit(s) Added: 2"), lines()[1]);
    EXPECT_TRUE(lines()[0].startsWith(QStringLiteral("Property/Properties Added (2 total): ")));
}

TEST_F(BuildingStepsTest, TicksAreStoredPerGroupAndReadBack)
{
    // Without a group a tick is shown only.
    view->steps[0]->click();
    EXPECT_TRUE(view->steps[0]->isChecked());
    EXPECT_EQ(QStringLiteral("0"), value("SELECT COUNT(*) FROM building_groups_checklists"));

    choose("North");
    // The tick made without a group must give way to the chosen group's state, which has no stored
    // rows yet.
    EXPECT_EQ(QStringLiteral("....."), ticks());
    view->steps[2]->click();
    EXPECT_EQ(QStringLiteral("2=1"), stored(31));
    view->steps[2]->click();
    // Unticking keeps the row and sets its status to 0, so a stored row alone does not mean a
    // ticked step.
    EXPECT_EQ(QStringLiteral("2=0"), stored(31));
    view->steps[0]->click();
    view->steps[4]->click();
    EXPECT_EQ(QStringLiteral("0=1 2=0 4=1"), stored(31));

    // Another group has ticks of its own; steps outside 0 to 4 are ignored.
    sql("INSERT INTO building_groups_checklists VALUES (32, 1, 1), (32, 7, 1)");
    choose("South");
    // Step numbers count from 0, so the row for step 1 ticks the second box. The row for step 7
    // has no box and must change nothing.
    EXPECT_EQ(QStringLiteral(".x..."), ticks());
    choose("North");
    // North reads back its own rows: steps 0 and 4 are ticked, step 2 has status 0 and stays
    // clear, and South's tick is gone.
    EXPECT_EQ(QStringLiteral("x...x"), ticks());
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(BuildingStepsTest, ASavedPropertyJoinsTheGroupShownOnce)
{
    EXPORTMENU saved;
    saved.context_building_id = 83;
    // No group chosen: nothing joins.
    view->OnUpdate(ht::ViewInterface::ConnectionHint, &session, &saved);
    // Still the three links from SetUp.
    EXPECT_EQ(QStringLiteral("3"), value("SELECT COUNT(*) FROM building_building_group"));

    choose("North");
    // The same hint as before, now with North shown, so property 83 is linked to group 31.
    view->OnUpdate(ht::ViewInterface::ConnectionHint, &session, &saved);
    EXPECT_EQ(QStringLiteral("81 82 83"),
              value("SELECT GROUP_CONCAT(buildingid ORDER BY buildingid SEPARATOR ' ') FROM building_building_group "
                    "WHERE groupid = 31"));
    EXPECT_TRUE(view->propertiesLine->text().startsWith(QStringLiteral("Property/Properties Added (3 total)")));
    // The two units of 81 plus the one of 83: the labels are refreshed by the hint itself, without
    // choosing the group again.
    EXPECT_EQ(QStringLiteral("Unit(s) Added: 3"), view->unitsLine->text());

    // Saved again: its link is replaced, not doubled.
    saved.context_building_id = 81;
    view->OnUpdate(ht::ViewInterface::ConnectionHint, &session, &saved);
    EXPECT_EQ(QStringLiteral("3"), value("SELECT COUNT(*) FROM building_building_group WHERE groupid = 31"));
    // South's link to 82 must survive, since saving touches only the group shown.
    EXPECT_EQ(QStringLiteral("1"), value("SELECT COUNT(*) FROM building_building_group WHERE groupid = 32"));
}

TEST_F(BuildingStepsTest, StepLinksAskTheFrameForTheirScreens)
{
    for (CWndHyperlink* link : view->links)
        link->click();
    // Listed in the order of the links, because requests are compared by position.
    const struct {
        const char* module;
        const char* viewName;
        const char* function;
    } expected[] = {
        {"Castova", "BuildingWizard", ""},
        {"Castova", "AptWizard", ""},
        {"Accounting", "OwnerInfoDlg", ""},
        {"Mirolda", "", "AddTenant"},
    };
    // Must stop the test on a mismatch, as the loop indexes requests by the length of the expected
    // table.
    ASSERT_EQ(std::size(expected), frame.requests.size());
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const EXPORTMENU& request = frame.requests[i];
        EXPECT_EQ(QString::fromLatin1(expected[i].module), request.module);
        EXPECT_EQ(QString::fromLatin1(expected[i].viewName), request.view_name);
        EXPECT_EQ(QString::fromLatin1(expected[i].function), request.function);
        // The links name their target by text only, leaving the handle and view class null.
        EXPECT_EQ(nullptr, request.module_handle);
        EXPECT_EQ(nullptr, request.view_class);
        EXPECT_EQ(0, request.call_type);
    }
}

}  // namespace
