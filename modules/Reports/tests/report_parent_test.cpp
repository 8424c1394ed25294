// The report chooser as the office uses it: the types in the frame's list
// pane, the reports of the chosen type that the user may see, the last
// choices remembered, the selected row's colour, "Go" opening the viewer,
// and its ribbon button given by the report right.

#include "controls/gridkit/grid_cell.h"
#include "controls/gridkit/grid_ctrl.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/menu/module_icon.h"
#include "core/records/colorref.h"
#include "core/reports/saved_report.h"
#include "modules/Reports/chooser/report_parent.h"
#include "modules/Reports/reports_module_exports.h"
#include "modules/Reports/tests/reports_test_support.h"
#include "platform/ribbon_bar.h"
#include "platform/settings_store.h"
#include "platform/view_interface.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/loaded_module.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Runs the report chooser against nine fixed reports and a recording host frame, with the tests
// standing in for the frame's list pane. A test calls open() to build the view and hand it the
// session, picks a type with choose() and a report with click(), then reads the list, the chosen
// id, the Go button and the stored settings. Choices are kept in the settings store, so a second
// open() in the same test shows what is remembered. The launches that Go causes are recorded by
// the inherited fixture. A separate test loads the module and checks the ribbon entry that leads
// to the chooser.
class ReportParentTest : public reports::test::ReportsSessionTest {
protected:
    void SetUp() override
    {
        ReportsSessionTest::SetUp();
        sql("DELETE FROM reports");
        // IndividualRecord holds the type: five reports are Financial (3) and none is
        // Job/Inventory (6). Ids do not follow the names' order, so a row number cannot pass for
        // an id: sorted by name, the Financial rows 0 to 4 have the ids 3, 6, 4, 5 and 7.
        sql("INSERT INTO reports (ID, Name, IndividualRecord) VALUES (1, 'Custom List', 0), (2, 'Rent Roll', 4),"
            " (3, 'Balance Sheet', 3), (4, 'Income Statement', 3), (5, 'Trial Balance', 3),"
            " (6, 'General Ledger', 3), (7, 'Vendor Ledger', 3), (8, 'Parking List', 5), (9, 'Payroll Summary', 7)");
    }

    // Each call replaces the view with a new one, so what a second call still shows was read from
    // the settings or the session. OnUpdate with the session hint comes last, because the view has
    // no session until then.
    void open()
    {
        view = std::make_unique<CReportParent>();
        view->resize(400, 300);
        view->show();
        view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    }

    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < view->grid->GetRowCount(); ++row)
            names << view->grid->GetItemText(row, 0);
        return names;
    }

    // The pane as the frame fills it; the row that reads `text` then picked.
    void choose(const QString& text)
    {
        QTreeWidget pane;
        view->FillList(&pane);
        for (int row = 0; row < pane.topLevelItemCount(); ++row)
            if (pane.topLevelItem(row)->text(0) == text) {
                // The type's number is in the row's user data and not in its position: Custom is
                // the last row but has the number 0.
                view->OnListPane(1, pane.topLevelItem(row)->data(0, Qt::UserRole).toInt());
                return;
            }
        ADD_FAILURE() << "no type " << text.toStdString();
    }

    // The frame's pane tells its owner each row picked, the ones it selects itself included.
    void asFramePane(QTreeWidget& pane)
    {
        QObject::connect(&pane, &QTreeWidget::itemSelectionChanged, &pane, [this, &pane] {
            const QList<QTreeWidgetItem*> picked = pane.selectedItems();
            // Clearing the selection also sends this signal, with no row picked, and there is then
            // nothing to tell the view.
            if (!picked.isEmpty())
                view->OnListPane(1, picked.front()->data(0, Qt::UserRole).toInt());
        });
    }

    // The row the user clicks.
    void click(int row) { view->grid->SetFocusCell(row, 0); }

    // Empty when nothing was stored, which must stay distinct from a stored 0, the number of
    // Custom.
    static std::optional<quint32> lastReport()
    {
        return ht::SettingsStore::readDword(ht::SettingsStore::optionsKey(), QStringLiteral("Last Report"));
    }

    // Declared before the view, so it outlives the view when the fixture is destroyed.
    ht::test::RecordingHostFrame frame;
    std::unique_ptr<CReportParent> view;
};

TEST_F(ReportParentTest, FirstStartListsTypeZeroUntilATypeIsChosenAndCustomListsEveryType)
{
    open();
    // The chooser asks the frame for its pane as soon as the session arrives.
    EXPECT_EQ(QStringList{"fillListPane 0"}, frame.calls);
    QTreeWidget pane;
    // Connected before the pane is filled, so that a row FillList selects by itself also reaches
    // OnListPane as a pick.
    asFramePane(pane);
    view->FillList(&pane);
    EXPECT_EQ(QStringLiteral("Report Type"), pane.headerItem()->text(0));
    QStringList types;
    for (int row = 0; row < pane.topLevelItemCount(); ++row)
        types << pane.topLevelItem(row)->text(0) + '=' + pane.topLevelItem(row)->data(0, Qt::UserRole).toString();
    EXPECT_EQ((QStringList{"Property=4", "Financial=3", "Parking/Lockers=5", "Job/Inventory=6", "Payroll=7",
                           "Custom=0"}),
              types);
    ASSERT_NE(nullptr, pane.currentItem());
    EXPECT_EQ(QStringLiteral("Custom"), pane.currentItem()->text(0));
    // Filling the pane, or its search rebuilding the rows, chooses nothing: nothing is remembered yet.
    view->OnListPane(2, 0);
    // Between the calls with 2 and 3, selecting row 5 sends OnListPane a pick of Custom. Last
    // Report must stay unset all the same.
    pane.clearSelection();
    pane.topLevelItem(5)->setSelected(true);
    view->OnListPane(3, 0);
    EXPECT_FALSE(lastReport().has_value());
    // Custom is the current row, but until it is picked the list holds only the report whose own
    // type is 0.
    EXPECT_EQ(QStringList{"Custom List"}, listed());
    EXPECT_FALSE(view->goButton->isEnabled());

    choose(QStringLiteral("Custom"));
    // 99 stands for a missing value. A fallback of 0 would hide that nothing was stored.
    EXPECT_EQ(0u, lastReport().value_or(99));
    EXPECT_EQ((QStringList{"Balance Sheet", "Custom List", "General Ledger", "Income Statement", "Parking List",
                           "Payroll Summary", "Rent Roll", "Trial Balance", "Vendor Ledger"}),
              listed());
}

TEST_F(ReportParentTest, FinancialIsRememberedWithItsLastReport)
{
    // The report is remembered by name, under a setting that ends in the type's number. Trial
    // Balance for type 3 must come back as id 5.
    ht::SettingsStore::writeString(ht::SettingsStore::optionsKey(), QStringLiteral("Report Selection 3"),
                                   QStringLiteral("Trial Balance"));
    open();
    choose(QStringLiteral("Financial"));
    EXPECT_EQ(3u, lastReport().value_or(99));
    EXPECT_EQ(QStringLiteral("3"), view->typeText());
    EXPECT_EQ((QStringList{"Balance Sheet", "General Ledger", "Income Statement", "Trial Balance", "Vendor Ledger"}),
              listed());
    EXPECT_EQ(5, view->reportId());
    EXPECT_TRUE(view->goButton->isEnabled());

    // Row 1 of the sorted list is General Ledger, id 6. Its name replaces Trial Balance in the
    // setting at once.
    click(1);
    EXPECT_EQ(6, view->reportId());
    EXPECT_EQ(QStringLiteral("General Ledger"),
              ht::SettingsStore::readString(ht::SettingsStore::optionsKey(), QStringLiteral("Report Selection 3")));

    // Opened again, the chooser shows the type and the report last chosen.
    open();
    EXPECT_EQ(QStringLiteral("3"), view->typeText());
    EXPECT_EQ(6, view->reportId());
    // The caption is chosen as the session comes, before any report is.
    EXPECT_EQ(QStringLiteral("Go"), view->goButton->text());
    // A new pane, to show that FillList itself makes the remembered type the current row.
    QTreeWidget pane;
    view->FillList(&pane);
    ASSERT_NE(nullptr, pane.currentItem());
    EXPECT_EQ(QStringLiteral("Financial"), pane.currentItem()->text(0));
    view->grid->Refresh();
    ht::test::saveScreenshot(view.get(), QStringLiteral("report_chooser_financial"));
}

TEST_F(ReportParentTest, AnEmptyListLeavesGoDisabled)
{
    open();
    choose(QStringLiteral("Financial"));
    // A report is chosen first, so that Go is enabled and the change of type has to disable it.
    click(0);
    EXPECT_TRUE(view->goButton->isEnabled());
    choose(QStringLiteral("Job/Inventory"));
    EXPECT_TRUE(listed().isEmpty());
    // Id 0 means that no report is chosen.
    EXPECT_EQ(0, view->reportId());
    EXPECT_FALSE(view->goButton->isEnabled());
    QTest::mouseClick(view->goButton, Qt::LeftButton);
    EXPECT_TRUE(launches.empty());
}

// A type with no report remembered chooses none, whatever row the last type had.
TEST_F(ReportParentTest, AnotherTypeStartsWithNoReportChosen)
{
    open();
    choose(QStringLiteral("Financial"));
    // Row 3 is Trial Balance here, but Income Statement in the Custom list. A row number carried
    // over would therefore choose a report the user never picked.
    click(3);
    EXPECT_EQ(5, view->reportId());
    choose(QStringLiteral("Custom"));
    EXPECT_EQ(0, view->reportId());
    EXPECT_FALSE(view->goButton->isEnabled());
    // Switching types must not write a selection for the new type either.
    EXPECT_FALSE(ht::SettingsStore::readString(ht::SettingsStore::optionsKey(), QStringLiteral("Report Selection 0"))
                     .has_value());
}

// The list takes the keyboard: a click gives it the focus, the arrow keys move through the reports.
TEST_F(ReportParentTest, TheArrowKeysChooseTheNextReport)
{
    open();
    choose(QStringLiteral("Financial"));
    view->activateWindow();
    // A widget takes the keyboard focus only in an active window, so the checks below depend on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTest::mouseClick(view->grid->viewport(), Qt::LeftButton, {}, view->grid->CellRect(1, 0).center());
    EXPECT_EQ(6, view->reportId());
    ASSERT_EQ(view->grid, QApplication::focusWidget());
    // The key goes to whichever widget has the focus and not straight to the grid, so the click
    // must have moved the focus there. Down leads from row 1 to row 2, Income Statement with id 4.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(4, view->reportId());
    EXPECT_TRUE(view->goButton->isEnabled());
    EXPECT_EQ(QStringLiteral("Income Statement"),
              ht::SettingsStore::readString(ht::SettingsStore::optionsKey(), QStringLiteral("Report Selection 3")));
}

TEST_F(ReportParentTest, OnlyTheSelectedRowIsColouredByItsPlace)
{
    open();
    choose(QStringLiteral("Financial"));
    // The colour depends on the row's place in the list and not on the report. In this list of
    // five, the last two rows share one colour.
    const struct {
        int row;
        COLORREF colour;
    } cases[] = {{0, 0xBEDCDC}, {1, 0xBEBEDC}, {2, 0xDCBEDC}, {3, 0xDCBEBE}, {4, 0xDCBEBE}};
    for (const auto& c : cases) {
        // The rows are clicked one after another on the same view, so each pass also checks that
        // the row selected before has turned white again.
        click(c.row);
        for (int row = 0; row < view->grid->GetRowCount(); ++row)
            EXPECT_EQ(row == c.row ? toQColor(c.colour) : QColor(Qt::white),
                      view->grid->GetCell(row, 0)->backColor())
                << "selected " << c.row << ", row " << row;
    }
}

TEST_F(ReportParentTest, ReportsTheUserMayNotListStayOut)
{
    // Set before the session reaches the view. Of the five Financial reports, only ids 3 and 5 are
    // left.
    session.listPerms[REPORT::kReportsList] = LISTACCESS{QStringLiteral("3, 5"), 0};
    open();
    choose(QStringLiteral("Financial"));
    EXPECT_EQ((QStringList{"Balance Sheet", "Trial Balance"}), listed());
}

TEST_F(ReportParentTest, GoOpensTheChosenReportInTheViewerAndTheBoxShowsInactiveProperties)
{
    open();
    choose(QStringLiteral("Financial"));
    click(3);
    QTest::mouseClick(view->goButton, Qt::LeftButton);
    ASSERT_EQ(1u, launches.size());
    EXPECT_EQ(5, launches[0].param.report_id);
    // Go shows the report and does not print it: generate is false, and HT_DirectPrint is the text
    // "0".
    EXPECT_FALSE(launches[0].generate);
    EXPECT_EQ(QStringLiteral("0"), launches[0].variables[QStringLiteral("HT_DirectPrint")]);

    // The box writes its state to the session's options as "1" or "0" and does not remove the
    // option when it is cleared.
    view->inactiveCheck->setChecked(true);
    EXPECT_EQ(QStringLiteral("1"), session.options.value(QStringLiteral("show_hidden_buildings")));
    view->inactiveCheck->setChecked(false);
    EXPECT_EQ(QStringLiteral("0"), session.options.value(QStringLiteral("show_hidden_buildings")));

    // Without the report right nothing opens.
    session.rights[size_t(ht::Right::Reports)] = 0;
    // The right was taken away while the chooser was already open with a report chosen, so the
    // refusal has to come at the click. The count stays at the one earlier launch.
    QTest::mouseClick(view->goButton, Qt::LeftButton);
    EXPECT_EQ(1u, launches.size());
}

TEST(ReportsRibbonTest, TheReportRightGivesTheReportsButtonThatOpensTheChooser)
{
    // Declared first and so destroyed last, after the commands and the widget that come from the
    // module.
    const ht::test::LoadedModule module{QStringLiteral("Reports")};
    ASSERT_TRUE(module);
    const auto menuItems = module.get(ht::reports::kGetMenuItems);
    ASSERT_NE(nullptr, menuItems);
    DBPERM session;
    // Every other right is granted, so the missing button can only be due to the report right.
    session.rights.assign(DBPERM::kRightsCount, 1);
    session.rights[size_t(ht::Right::Reports)] = 0;
    ht::RibbonBar ribbon;
    CommandMap commands;
    // The last argument is the first free command number and the result is the next free one: 40
    // comes back unchanged when nothing is added, 41 after one button.
    EXPECT_EQ(40, menuItems(&session, &ribbon, &commands, 40));
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(nullptr, ribbon.findByCommand(40));

    session.rights[size_t(ht::Right::Reports)] = 1;
    EXPECT_EQ(41, menuItems(&session, &ribbon, &commands, 40));
    EXPECT_NE(nullptr, ribbon.findByCommand(40));
    ASSERT_EQ(1u, commands.size());
    const EXPORTMENU& entry = commands.at(40);
    EXPECT_EQ(QStringLiteral("Reports"), entry.module);
    EXPECT_EQ(QStringLiteral("Reports"), entry.label);
    EXPECT_EQ(QStringLiteral("Home"), entry.category);
    EXPECT_EQ(QStringLiteral("Reports"), entry.panel);
    EXPECT_EQ(QStringLiteral("ReportMenu"), entry.view_name);
    EXPECT_EQ(6, entry.call_type);
    EXPECT_EQ(10, entry.order);
    EXPECT_EQ(24017, entry.icon_id);
    // The entry names no function; the button leads to the chooser through its view class.
    EXPECT_TRUE(entry.function.isEmpty());
    ASSERT_NE(nullptr, entry.view_class);
    EXPECT_STREQ("CReportParent", entry.view_class->className);
    EXPECT_EQ(QStringLiteral("Reports"), ht::moduleNameOf(entry.module_handle));
    EXPECT_FALSE(ht::LoadModuleIcon(entry.module_handle, entry.icon_id).isNull());

    const std::vector<const ViewClass*> views = module.get(ht::reports::kGetMenuViews)();
    ASSERT_EQ(1u, views.size());
    // The menu entry and the module's list of views share one ViewClass object, so comparing the
    // pointers is enough.
    EXPECT_EQ(entry.view_class, views[0]);
    // Created without a parent, the widget belongs to the test and is deleted by this pointer.
    std::unique_ptr<QWidget> made(views[0]->create(nullptr));
    EXPECT_NE(nullptr, dynamic_cast<CReportParent*>(made.get()));
}

}  // namespace
