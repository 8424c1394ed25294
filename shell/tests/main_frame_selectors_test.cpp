#include "core/accounting/company.h"
#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/view_interface.h"
#include "shell/client_version.h"
#include "shell/habitrack_doc.h"
#include "shell/main_frame.h"
#include "shell/my_doc_manager.h"
#include "shell/ribbon_combo_box.h"
#include "shell/tests/opened_view.h"
#include "tests/support/session_test.h"

#include <QComboBox>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// A view that records the hints with their property and company.
class SelectorsTestView : public QWidget, public ht::ViewInterface {
public:
    explicit SelectorsTestView(QWidget* parent) : QWidget(parent) {}
    void OnUpdate(int hint, DBPERM*, const EXPORTMENU* entry) override
    {
        if (entry && hint >= 3)
            hints.push_back({hint, entry->context_building_id, entry->parent_icon_id, entry->icon_id});
    }
    std::vector<std::array<int, 4>> hints;
};

QWidget* selectorsTestViewCreate(QWidget* parent) { return new SelectorsTestView(parent); }
const ViewClass g_selectorsTestView{"SelectorsTestView", &selectorsTestViewCreate};

class ShellSelectors : public ht::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Every property, unit and company may be listed.
        for (int list : {0, 1, 5})
            session.listPerms[list] = {QStringLiteral("0"), 1};
        db().execAll({
            QStringLiteral("DELETE FROM options WHERE name IN ('AccountingCompany', 'hide_buildings')"),
            QStringLiteral("INSERT INTO companies (ID, Name) VALUES (61, 'West'), (62, 'East')"),
            QStringLiteral("INSERT INTO buildings (ID, Name, companyid, InDatabase) VALUES "
                           "(71, 'Oak', 61, 1), (72, 'Birch', 62, 1), (73, 'Gone', 61, -1)"),
            QStringLiteral("INSERT INTO apts (ID, Name, BuildingID, TenantID, InDatabase) VALUES "
                           "(81, 'A1', 71, NULL, 1), (82, 'A2', 71, 5, 1), (83, 'B1', 72, NULL, 1)"),
            // A work order of Oak due now, one done, one far ahead.
            QStringLiteral("INSERT INTO futureitems (Type, BuildingID, DueDate, Done) VALUES "
                           "(4, 71, CURDATE(), 0), (4, 71, CURDATE(), 1), (4, 72, CURDATE() + INTERVAL 1 YEAR, 0)"),
        });
        frame = std::make_unique<CMainFrame>();
    }
    void TearDown() override
    {
        frame.reset();
        db().execAll({QStringLiteral("DELETE FROM futureitems"), QStringLiteral("DELETE FROM apts"),
                      QStringLiteral("DELETE FROM buildings"), QStringLiteral("DELETE FROM companies"),
                      QStringLiteral("DELETE FROM options WHERE name IN ('AccountingCompany', 'hide_buildings')")});
        SessionTest::TearDown();
    }

    // The items of every box of the element, which must all be the same.
    QStringList items(int element)
    {
        const auto boxes = frame->selectors(element);
        EXPECT_EQ(6u, boxes.size());
        QStringList first = boxes.front()->itemTexts();
        for (const ht::RibbonComboBox* box : boxes)
            EXPECT_EQ(first, box->itemTexts());
        return first;
    }
    // Picks the item with the data in the box of the tab, as the user does.
    void pick(int element, int data, size_t tab = 0)
    {
        QComboBox* box = frame->selectors(element).at(tab)->comboBox();
        const int row = box->findData(data);
        ASSERT_GE(row, 0) << data;
        box->setCurrentIndex(row);
        emit box->activated(row);
    }
    // The data every box of the element shows, which must be the same.
    int shown(int element)
    {
        const auto boxes = frame->selectors(element);
        for (size_t tab = 0; tab < boxes.size(); ++tab)
            EXPECT_EQ(boxes.front()->selectedData(), boxes[tab]->selectedData()) << "tab " << tab;
        return boxes.front()->selectedData();
    }
    QString linkText(int id) { return frame->ribbon()->findByCommand(id)->text(); }
    // The frame shown with the session, and the test view opened on it; null when it did not open.
    SelectorsTestView* openTestView()
    {
        frame->show();
        frame->setConnection(&session, 0);
        frame->docManager()->AddTemplate(&g_selectorsTestView);
        CHabitrackDoc* doc = ht::test::openView(*frame, &g_selectorsTestView, QString());
        return doc ? dynamic_cast<SelectorsTestView*>(doc->view()) : nullptr;
    }

    std::unique_ptr<CMainFrame> frame;
};

TEST_F(ShellSelectors, SessionFillsEachBoxOnceAgainAndAgain)
{
    // Before the session, the title names the client by the version it was built as.
    EXPECT_EQ(QStringLiteral("Habitrack ") + ht::shell::clientVersion(), frame->windowTitle());
    for (int round = 0; round < 2; ++round) {
        frame->setConnection(&session, 0);
        EXPECT_EQ(QStringList({"East", "West"}), items(0)) << round;
        EXPECT_EQ(QStringList({"[All Properties]", "Birch", "Oak"}), items(1)) << round;
        EXPECT_EQ(0, frame->selectors(1).front()->comboBox()->currentIndex());
    }
    EXPECT_TRUE(frame->statusText(120).startsWith(QStringLiteral("Server: ")));
    EXPECT_TRUE(frame->statusText(124).startsWith(QStringLiteral("Server version: ")));
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Porvantix Client ")));
}

TEST_F(ShellSelectors, PickingAPropertyListsItsUnitsOnceAndCounts)
{
    frame->setConnection(&session, 0);
    // Over all properties: Oak's open work order; A1 and B1 are vacant.
    EXPECT_EQ(QStringLiteral("Work Orders: 1"), linkText(32821));
    EXPECT_EQ(QStringLiteral("Vacancies: 2"), linkText(32822));
    for (int round = 0; round < 2; ++round) {
        pick(1, 71);
        EXPECT_EQ(71, frame->currentProperty());
        EXPECT_EQ(QStringList({"A1", "A2"}), items(2));
        EXPECT_EQ(-1, frame->selectors(2).front()->comboBox()->currentIndex());
    }
    EXPECT_EQ(QStringLiteral("Work Orders: 1"), linkText(32821));
    EXPECT_EQ(QStringLiteral("Vacancies: 1"), linkText(32822));
    pick(1, 72);
    EXPECT_EQ(QStringList({"B1"}), items(2));
    EXPECT_EQ(QStringLiteral("Work Orders: 0"), linkText(32821));
    pick(1, 0);
    EXPECT_EQ(0, frame->currentProperty());
    EXPECT_EQ(QStringLiteral("Vacancies: 2"), linkText(32822));
}

// The boxes of every tab are one company, one property and one unit: a pick
// in any tab's box is the one the frame acts on, and every tab shows it.
TEST_F(ShellSelectors, APickInAnyTabsBoxShowsInEveryTabAndIsTheCurrentOne)
{
    frame->setConnection(&session, 0);
    ASSERT_EQ(6u, frame->selectors(0).size());
    struct Case {
        size_t tab;
        int company;
        int property;
        QStringList units;
        const char* vacancies;
    } const cases[] = {
        {2, 62, 72, {"B1"}, "Vacancies: 1"},
        {5, 61, 71, {"A1", "A2"}, "Vacancies: 1"},
        {0, 62, 0, {}, "Vacancies: 2"},
        {4, 61, 72, {"B1"}, "Vacancies: 1"},
    };
    for (const Case& c : cases) {
        pick(0, c.company, c.tab);
        EXPECT_EQ(c.company, frame->currentCompany()) << c.tab;
        EXPECT_EQ(c.company, shown(0)) << c.tab;
        EXPECT_EQ(QString::number(c.company), session.options.value(QStringLiteral("AccountingCompany"))) << c.tab;

        pick(1, c.property, c.tab);
        EXPECT_EQ(c.property, frame->currentProperty()) << c.tab;
        EXPECT_EQ(c.property, shown(1)) << c.tab;
        EXPECT_EQ(c.units, items(2)) << c.tab;
        EXPECT_EQ(QString::fromLatin1(c.vacancies), linkText(32822)) << c.tab;
        if (!c.units.isEmpty()) {
            pick(2, frame->selectors(2).front()->comboBox()->itemData(0).toInt(), c.tab);
            EXPECT_EQ(frame->selectors(2).front()->comboBox()->itemData(0).toInt(), shown(2)) << c.tab;
        }
    }
}

TEST_F(ShellSelectors, PickedCompanyIsStoredAndWithHideBuildingsLimitsTheProperties)
{
    session.options[QStringLiteral("hide_buildings")] = QStringLiteral("2");
    frame->setConnection(&session, 0);
    pick(0, 62);
    EXPECT_EQ(62, frame->currentCompany());
    EXPECT_EQ(QStringLiteral("62"), session.options.value(QStringLiteral("AccountingCompany")));
    EXPECT_EQ((std::vector<QStringList>{{"62"}}),
              db().rows(QStringLiteral("SELECT value FROM options WHERE name = 'AccountingCompany'")));
    EXPECT_EQ(QStringList({"[All Properties]", "Birch"}), items(1));
    pick(0, 61);
    EXPECT_EQ(QStringList({"[All Properties]", "Oak"}), items(1));

    // A new session selects the stored company in every box.
    frame->setConnection(&session, 0);
    for (const ht::RibbonComboBox* box : frame->selectors(0))
        EXPECT_EQ(61, box->selectedData());

    // Without the setting every property stays offered.
    session.options[QStringLiteral("hide_buildings")] = QStringLiteral("0");
    frame->setConnection(&session, 0);
    pick(0, 62);
    EXPECT_EQ(QStringList({"[All Properties]", "Birch", "Oak"}), items(1));
}

// A company made and chosen elsewhere (Choose Company) is the one the frame
// shows and acts on once it takes the session anew.
TEST_F(ShellSelectors, TakingTheSessionAnewFollowsTheCompanyChosenSince)
{
    frame->setConnection(&session, 0);
    pick(0, 61);
    db().exec(QStringLiteral("INSERT INTO companies (ID, Name) VALUES (63, 'North')"));
    COMPANY chosen;
    chosen.SetDB(&session);
    chosen.PutID(63);
    ASSERT_TRUE(chosen.SetCurrentCompany());
    frame->setConnection(&session, 0);
    EXPECT_EQ(63, frame->currentCompany());
    EXPECT_EQ(QStringList({"East", "North", "West"}), items(0));
    EXPECT_EQ(63, shown(0));
}

TEST_F(ShellSelectors, PicksTellEveryOpenViewWithTheCompanyAndTheProperty)
{
    SelectorsTestView* view = openTestView();
    ASSERT_NE(nullptr, view);

    pick(1, 72);
    pick(0, 62);
    ASSERT_EQ(2u, view->hints.size());
    EXPECT_EQ(3, view->hints[0][0]);
    EXPECT_EQ(72, view->hints[0][1]);
    EXPECT_EQ(1, view->hints[0][3]);
    EXPECT_EQ((std::array<int, 4>{4, 72, 62, 1}), view->hints[1]);
}


// A module's news for the views (a charge run moved balances) reaches every
// open view and leaves the boxes on what the user picked.
TEST_F(ShellSelectors, AHintForTheViewsKeepsThePickedCompanyAndProperty)
{
    SelectorsTestView* view = openTestView();
    ASSERT_NE(nullptr, view);
    pick(0, 62);
    pick(1, 71);
    view->hints.clear();

    frame->hintAllViews(ht::ViewInterface::ConnectionHint, 0);
    EXPECT_EQ((std::vector<std::array<int, 4>>{{5, 0, 62, 1}}), view->hints);
    EXPECT_EQ(62, shown(0));
    EXPECT_EQ(71, shown(1));
    EXPECT_EQ(71, frame->currentProperty());
    EXPECT_EQ(QStringList({"A1", "A2"}), items(2));
}

}  // namespace
