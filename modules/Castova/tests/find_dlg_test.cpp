// The find view as a user searches: words over different fields, the vacancy
// filter in its three states, a vendor with an accented name, and each
// command of the context menu reaching the editor it opens.

#include "controls/people/person_edit.h"
#include "core/menu/export_menu.h"
#include "core/modules/module_loader.h"
#include "modules/Castova/castova_exports.h"
#include "modules/Castova/castova_views.h"
#include "modules/Castova/find_dlg.h"
#include "modules/Castova/tests/castova_test_support.h"
#include "tests/support/loaded_module.h"
#include "tests/support/menu_script.h"
#include "tests/support/test_modules.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

struct CastovaTargetCall {
    QString function;
    DBPERM* session;
    QWidget* frame;
    int first;
    int second;
};

namespace {

class FindDlgTest : public castova::test::CastovaSessionTest {
protected:
    void SetUp() override
    {
        CastovaSessionTest::SetUp();
        for (const char* table : {"buildings", "apts", "tenantinfo", "people", "vendors"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql("INSERT INTO buildings (ID, Name, InDatabase) VALUES (81, 'Maple Court', 1), (82, 'Birch Hall', 1)");
        // 101 let, with a former tenancy; 102 vacant; 103 deleted after a tenancy;
        // 104 deleted without one; 201 vacant with a tenant to come.
        sql("INSERT INTO apts (ID, Name, BuildingID, TenantID, InDatabase) VALUES (801, '101', 81, 9001, 0), "
            "(802, '102', 81, NULL, 0), (803, '103', 81, NULL, -1), (804, '104', 81, NULL, -1), "
            "(805, '201', 82, NULL, 0)");
        sql("INSERT INTO tenantinfo (ID, AptID, MovedIn) VALUES (9001, 801, 1), (9002, 801, 1), "
            "(9003, 803, 1), (9005, 805, 0)");
        sql("INSERT INTO people (ID, TenantID, LastName, FirstName, Type, PhoneNumber) VALUES "
            "(7001, 9001, 'Smith', 'Anna', 'Primary', '6135550101'), (7002, 9002, 'Jones', 'Anna', 'Primary', ''), "
            "(7003, 9003, 'Brown', 'Carl', 'Primary', ''), (7005, 9005, 'Lee', 'Dana', 'Spouse', '')");
        sql("INSERT INTO vendors (ID, VendorID, Name, VendorType, CompanyID) VALUES "
            "(61, 'PB1', 'Plomberie Bélanger', 'Plumber', 41), (62, 'SH', 'Smith Hardware', 'Supplier', 41), "
            "(63, 'OC', 'Bélanger Other', 'Plumber', 42)");
        session.options[QStringLiteral("AccountingCompany")] = QStringLiteral("41");
        host = std::make_unique<QWidget>();
        view = new CFindDlg(host.get());
        host->resize(640, 420);
        view->resize(640, 420);
        host->show();
    }

    // Every row as "property|unit|name|status".
    QStringList search(const QString& text, Qt::CheckState vacant = Qt::PartiallyChecked)
    {
        view->searchEdit->setText(text);
        view->vacantCheck->setCheckState(vacant);
        QTest::mouseClick(view->findButton, Qt::LeftButton);
        return shown();
    }
    QStringList shown() const
    {
        QStringList list;
        for (int row = 0; row < view->resultList->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = view->resultList->topLevelItem(row);
            list << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(QLatin1Char('|'));
        }
        return list;
    }
    void selectRow(const QString& start)
    {
        for (int row = 0; row < view->resultList->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = view->resultList->topLevelItem(row);
            const QString line = QStringList{item->text(0), item->text(1), item->text(2)}.join(QLatin1Char('|'));
            if (line.startsWith(start)) {
                view->resultList->setCurrentItem(item);
                return;
            }
        }
        ADD_FAILURE() << "no row " << start.toStdString();
    }
    QStringList menu() const
    {
        QMenu m;
        view->buildContextMenu(m);
        return ht::test::menuOutline(m);
    }

    std::unique_ptr<QWidget> host;
    CFindDlg* view = nullptr;
};

const QString kFindSmith = QStringLiteral("Maple Court|101|Smith|Currently living in unit (Primary)");
const QString kFindJones = QStringLiteral("Maple Court|101|Jones|Previous tenant(Primary)");
const QString kFindVacant = QStringLiteral("Maple Court|102||Currently Vacant");
const QString kFindBrown = QStringLiteral("Maple Court|103|Brown|Previous tenant(Primary)");
const QString kFindLee = QStringLiteral("Birch Hall|201|Lee|Future tenant(Spouse)");
const QString kFindBelanger = QStringLiteral("Vendor||Plomberie Bélanger|Vendor (Plumber)");
const QString kFindHardware = QStringLiteral("Vendor||Smith Hardware|Vendor (Supplier)");

TEST_F(FindDlgTest, OpenedWithATextTheViewSearchesOnceItHasTheSession)
{
    EXPORTMENU entry;
    entry.string_arg = QStringLiteral("smith");
    view->OnUpdate(ht::ViewInterface::OpenedHint, nullptr, &entry);
    EXPECT_EQ(QStringLiteral("smith"), view->searchEdit->text());
    EXPECT_EQ(0, view->resultList->topLevelItemCount());
    view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    EXPECT_EQ(QStringList({kFindSmith, kFindHardware}), shown());
    castova::test::screenshot(view, QStringLiteral("find"));
}

TEST_F(FindDlgTest, EveryWordMustOccurEachInAnyField)
{
    view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    const struct {
        const char* text;
        QStringList rows;
    } cases[] = {
        // Property name and first name; unit name and phone number.
        {"Maple anna", {kFindJones, kFindSmith}},
        {"101 #5550101", {kFindSmith}},
        {"Birch Smith", {}},
        // "%", "#" and blanks only separate: an empty search lists everything.
        {"% # ", {kFindLee, kFindJones, kFindSmith, kFindVacant, kFindBrown, kFindBelanger, kFindHardware}},
        // An accented vendor name, and a quote that stays a character.
        {"Bélanger", {kFindBelanger}},
        {"O'Brien", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.rows, search(QString::fromUtf8(c.text)));
    }
    EXPECT_EQ(0, session.LastError());
}

// Enter in the search box runs the search; the result list edges every cell with a grid line.
TEST_F(FindDlgTest, EnterFindsAndTheResultsShowInAGrid)
{
    view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    view->searchEdit->setText(QStringLiteral("smith"));
    QTest::keyClick(view->searchEdit, Qt::Key_Return);
    ASSERT_EQ(QStringList({kFindSmith, kFindHardware}), shown());
    const QImage shot = view->resultList->viewport()->grab().toImage();
    const QRect cell = view->resultList->visualRect(view->resultList->model()->index(0, 1));
    const QRgb line = view->resultList->palette().color(QPalette::Mid).rgb();
    EXPECT_EQ(line, shot.pixel(cell.right(), cell.center().y()));
    EXPECT_EQ(line, shot.pixel(cell.center().x(), cell.bottom()));
}

TEST_F(FindDlgTest, VacantInItsThreeStatesAndDeletedUnitsNeverVacant)
{
    view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    EXPECT_EQ(QStringList({kFindLee, kFindJones, kFindSmith, kFindVacant, kFindBrown, kFindBelanger, kFindHardware}),
              search(QString(), Qt::PartiallyChecked));
    EXPECT_EQ(QStringList({kFindLee, kFindVacant, kFindBelanger, kFindHardware}), search(QString(), Qt::Checked));
    EXPECT_EQ(QStringList({kFindJones, kFindSmith, kFindBelanger, kFindHardware}), search(QString(), Qt::Unchecked));
    // The deleted unit is found by its former tenancy only.
    EXPECT_EQ(QStringList({kFindBrown}), search(QStringLiteral("103")));
    EXPECT_EQ(QStringList(), search(QStringLiteral("103"), Qt::Checked));
    EXPECT_EQ(QStringList(), search(QStringLiteral("104")));
}

TEST_F(FindDlgTest, ContextCommandsReachTheirEditors)
{
    const ht::test::LoadedModule targets(QStringLiteral("ht_castova_targets"));
    using CallsFn = std::vector<CastovaTargetCall>* (*)();
    const auto calls = ht::loadFunctionAs<CallsFn>(targets.handle(), QStringLiteral("CastovaTargetCalls"));
    ASSERT_NE(nullptr, calls);
    calls()->clear();
    for (const char* module : {"Castova", "Mirolda", "accounting"})
        ht::test::setModuleStandIn(QString::fromLatin1(module), QStringLiteral("ht_castova_targets"));
    view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    search(QString());

    const struct {
        const char* row;
        int command;
        const char* function;
        int first;
        int second;
    } cases[] = {
        {"Maple Court|101|Smith", CFindDlg::kViewUnit, "AptInfo", 81, 801},
        {"Maple Court|101|Smith", CFindDlg::kViewBuilding, "BuildingWizard", 81, 0},
        {"Maple Court|101|Smith", CFindDlg::kViewTenant, "EditTenant", 81, 801},
        {"Maple Court|101|Jones", CFindDlg::kViewTenant, "PrevTenant", 81, 9002},
        {"Birch Hall|201|Lee", CFindDlg::kViewTenant, "EditFutureTenant", 82, 9005},
        {"Vendor||Plomberie", CFindDlg::kViewVendor, "Vendors", 61, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        calls()->clear();
        selectRow(QString::fromUtf8(c.row));
        EXPECT_TRUE(view->OnCommand(c.command));
        ASSERT_EQ(1u, calls()->size());
        EXPECT_EQ(QString::fromLatin1(c.function), calls()->at(0).function);
        EXPECT_EQ(&session, calls()->at(0).session);
        EXPECT_EQ(host.get(), calls()->at(0).frame);
        EXPECT_EQ(c.first, calls()->at(0).first);
        EXPECT_EQ(c.second, calls()->at(0).second);
    }
    ht::test::setModuleStandIn(QStringLiteral("Mirolda"), QString());
    ht::test::setModuleStandIn(QStringLiteral("accounting"), QString());
    // The session's problem reports go to their own stand-in again.
    ht::test::setModuleStandIn(QStringLiteral("Castova"), QStringLiteral("ht_test_castova"));

    // The occupant opens in the person editor, through the frame.
    selectRow(QStringLiteral("Maple Court|101|Smith"));
    view->OnCommand(CFindDlg::kViewOccupant);
    ASSERT_EQ(1u, frame.requests.size());
    EXPECT_EQ(6, frame.requests[0].call_type);
    EXPECT_EQ(&CPersonEdit::kViewClass, frame.requests[0].view_class);
    EXPECT_EQ(QStringLiteral("Add Occupant"), frame.requests[0].panel);
    EXPECT_EQ(0, frame.requests[0].building_id);
    EXPECT_EQ(7001, frame.requests[0].record_id);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(FindDlgTest, TheMenuOffersWhatTheRowAndTheRightsAllow)
{
    view->OnUpdate(ht::ViewInterface::SessionHint, &session, nullptr);
    search(QString());
    EXPECT_EQ(QStringList(), menu());
    selectRow(QStringLiteral("Maple Court|101|Smith"));
    EXPECT_EQ(QStringList({"View/Edit Unit", "View/Edit Building", "View/Edit Tenant", "View Occupant"}), menu());
    selectRow(QStringLiteral("Maple Court|102|"));
    EXPECT_EQ(QStringList({"View/Edit Unit", "View/Edit Building"}), menu());
    selectRow(QStringLiteral("Vendor||Smith"));
    EXPECT_EQ(QStringList({"View/Edit Vendor"}), menu());
    session.rights[43] = 0;
    EXPECT_EQ(QStringList(), menu());
    selectRow(QStringLiteral("Maple Court|101|Smith"));
    session.rights[2] = 0;
    session.rights[26] = 0;
    EXPECT_EQ(QStringList({"View/Edit Unit"}), menu());
}

TEST_F(FindDlgTest, FindFcnAsksTheFrameForAFindView)
{
    // The module itself, not the stand-in that takes the session's problem reports.
    ht::test::setModuleStandIn(QStringLiteral("Castova"), QString());
    const ht::test::LoadedModule module(QStringLiteral("Castova"));
    ht::test::setModuleStandIn(QStringLiteral("Castova"), QStringLiteral("ht_test_castova"));
    ASSERT_TRUE(module);
    const auto find = module.get(castova::kFindFcn);
    ASSERT_NE(nullptr, find);
    for (const QString& text : {QStringLiteral("Maple"), QString()}) {
        frame.requests.clear();
        find(&session, nullptr, text);
        ASSERT_EQ(1u, frame.requests.size());
        const EXPORTMENU& request = frame.requests[0];
        EXPECT_EQ(6, request.call_type);
        ASSERT_NE(nullptr, request.view_class);
        EXPECT_STREQ("CFindDlg", request.view_class->className);
        EXPECT_EQ(text, request.string_arg);
        EXPECT_EQ(QStringLiteral("Properties"), request.label);
        EXPECT_EQ(QStringLiteral("Find"), request.panel);
        EXPECT_EQ(QStringLiteral("Castova"), request.module);
    }
}

}  // namespace
