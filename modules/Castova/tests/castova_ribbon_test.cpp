// The module's ribbon entries and commands as the main program sees them: the
// module file loaded by name, its entries put on a ribbon by the rights of the
// session, and its commands checking their rights.

#include "core/db/dbperm.h"
#include "core/menu/export_menu.h"
#include "core/menu/module_icon.h"
#include "core/modules/module_loader.h"
#include "modules/Castova/castova_exports.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/view_interface.h"
#include "tests/support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

class CastovaRibbonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadDll(module, QStringLiteral("Castova"));
        ASSERT_NE(nullptr, module);
        session.rights.assign(600, 0);
    }
    void TearDown() override { FreeDll(module); }

    void grant(std::initializer_list<int> rights)
    {
        for (int right : rights)
            session.rights[size_t(right)] = 1;
    }

    HMODULE module = nullptr;
    DBPERM session;
};

struct RibbonEntryExpect {
    QString label;
    int order;
    int icon;
    bool large;
    int callForm;
    QString function;
    QString viewClass;
    QString viewName;
    QString parentButton;
};

TEST_F(CastovaRibbonTest, RightsGiveTheirButtonsInTableOrderWithConsecutiveIds)
{
    const RibbonEntryExpect properties{"Properties", 10, 11017, false, 0, "BuildingWizard", "", "BuildingWizard",
                                       "Property Setup"};
    const RibbonEntryExpect features{"Unit Features", 80, 0, true, 6, "", "CUnitFeatures", "UnitFeatures", ""};
    const RibbonEntryExpect charges{"Charges", 85, 0, true, 6, "", "CEditCharges", "EditCharges", ""};
    const RibbonEntryExpect deposits{"Security Deposits", 80, 11023, false, 0, "SecurityDeposit", "", "", ""};
    const RibbonEntryExpect details{"Unit Details",  20, 11027, false, 6, "", "CUnitDetailsView", "UnitDetails",
                                    "Property Setup"};
    const struct {
        std::initializer_list<int> rights;
        std::vector<RibbonEntryExpect> entries;
    } cases[] = {
        {{2, 3, 5, 15, 16, 38}, {properties, features, charges, deposits, details}},
        {{}, {}},
        {{2, 3, 4, 5}, {properties}},
        {{15}, {details}},
        {{16}, {features, charges}},
        {{38, 15}, {deposits, details}},
    };
    for (const auto& c : cases) {
        DBPERM s;
        s.rights.assign(600, 0);
        for (int right : c.rights)
            s.rights[size_t(right)] = 1;
        ht::RibbonBar ribbon;
        CommandMap commands;
        const auto getMenuItems = ht::resolveExport(module, castova::kGetMenuItems);
        ASSERT_NE(nullptr, getMenuItems);
        const int next = getMenuItems(&s, &ribbon, &commands, 500);
        EXPECT_EQ(500 + int(c.entries.size()), next);
        ASSERT_EQ(c.entries.size(), commands.size());
        int id = 500;
        for (const RibbonEntryExpect& e : c.entries) {
            SCOPED_TRACE(e.label.toStdString());
            ASSERT_EQ(1u, commands.count(id));
            const EXPORTMENU& entry = commands.at(id);
            EXPECT_EQ(e.label, entry.label);
            EXPECT_EQ(id, entry.command_id);
            EXPECT_EQ(QStringLiteral("Castova"), entry.module);
            EXPECT_EQ(QStringLiteral("Castova"), ht::moduleNameOf(entry.module_handle));
            EXPECT_EQ(QStringLiteral("Property Management"), entry.category);
            EXPECT_EQ(QStringLiteral("Setup"), entry.panel);
            EXPECT_EQ(e.order, entry.order);
            EXPECT_EQ(e.icon, entry.icon_id);
            EXPECT_EQ(e.large, entry.large_button);
            EXPECT_EQ(e.callForm, entry.call_type);
            EXPECT_EQ(e.function, entry.function);
            EXPECT_EQ(e.viewClass, entry.view_class ? QString::fromLatin1(entry.view_class->className) : QString());
            EXPECT_EQ(e.viewName, entry.view_name);
            EXPECT_EQ(e.parentButton, entry.parent_button);
            EXPECT_EQ(e.parentButton.isEmpty() ? 0 : 30, entry.int_arg);
            // The drop-down takes the properties' icon from their row.
            EXPECT_EQ(e.label == QLatin1String("Properties") ? 11017 : 0, entry.parent_icon_id);
            EXPECT_EQ(0, entry.building_id);
            EXPECT_EQ(0, entry.record_id);
            EXPECT_NE(nullptr, ribbon.findByCommand(id));
            if (e.icon != 0) {
                EXPECT_FALSE(ht::LoadModuleIcon(entry.module_handle, e.icon).isNull());
            }
            ++id;
        }
    }
}

TEST_F(CastovaRibbonTest, EveryIconIsAResourceOfTheModule)
{
    for (int icon : {11015, 11016, 11017, 11018, 11021, 11022, 11023, 11024, 11027})
        EXPECT_FALSE(ht::LoadModuleIcon(module, icon).isNull()) << icon;
}

TEST_F(CastovaRibbonTest, ViewsAreOfferedInOrderAndOpenAsViews)
{
    const auto views = ht::resolveExport(module, castova::kGetMenuViews);
    ASSERT_NE(nullptr, views);
    const std::vector<const ViewClass*> classes = views();
    QStringList names;
    for (const ViewClass* view : classes) {
        names << QString::fromLatin1(view->className);
        std::unique_ptr<QWidget> widget(view->create(nullptr));
        EXPECT_NE(nullptr, ht::viewOf(widget.get())) << view->className;
    }
    EXPECT_EQ(QStringList({"CUnitFeatures", "CEditCharges", "CUnitDetailsView"}), names);
}

TEST_F(CastovaRibbonTest, SecurityDepositsOpenOnlyWithTheirRight)
{
    ht::test::ScriptedPrompts prompts;
    const auto command = ht::resolveExport(module, castova::kSecurityDeposit);
    ASSERT_NE(nullptr, command);
    QString opened;
    auto watch = [&opened] {
        QTimer::singleShot(0, [&opened] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = dialog->windowTitle();
                dialog->reject();
            }
        });
    };
    watch();
    command(&session, nullptr);
    EXPECT_EQ(QString(), opened);
    QApplication::processEvents();

    grant({castova::kRightSecurityDeposits});
    watch();
    command(&session, nullptr);
    EXPECT_EQ(QStringLiteral("Security Deposits"), opened);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(CastovaRibbonTest, ChargesAndFeaturesCommandsShowNothingWithOrWithoutTheirRight)
{
    for (const auto& e : {castova::kEditCharges, castova::kUnitFeatures}) {
        const auto command = ht::resolveExport(module, e);
        ASSERT_NE(nullptr, command) << e.name;
        for (int granted : {0, 1}) {
            session.rights[castova::kRightUnitsOnly] = granted;
            command(&session);
            EXPECT_EQ(nullptr, QApplication::activeModalWidget());
            // One list: begin and end of two copies would walk off the first.
            const QWidgetList topLevels = QApplication::topLevelWidgets();
            EXPECT_TRUE(std::none_of(topLevels.begin(), topLevels.end(), [](QWidget* w) { return w->isVisible(); }));
        }
    }
}

}  // namespace
