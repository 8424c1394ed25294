// The module's ribbon entries and commands as the main program sees them: the
// module file loaded by name, its entries put on a ribbon by the rights of the
// session, and its commands checking their rights.

#include "core/db/dbperm.h"
#include "core/db/function_rights.h"
#include "core/menu/export_menu.h"
#include "core/menu/module_icon.h"
#include "modules/Castova/castova_exports.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/view_interface.h"
#include "shell/tests/recording_host_frame.h"
#include "tests/support/loaded_module.h"
#include "tests/support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

// Each test gets its own fixture, so the module is loaded by name and the session starts without a
// single right. A test reaches the module through the exports it looks up by name and passes the
// session in by pointer, so a change to the rights takes effect at the next call.
class CastovaRibbonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test looks up exports
        // in a module that did not load.
        ASSERT_TRUE(module);
        // Rights are indexed by their number, so the vector must be longer than the highest right
        // used; 600 zeros means nothing is granted.
        session.rights.assign(600, 0);
    }

    // Only adds rights. A test that has to withhold one after granting it writes the 0 itself or
    // assigns the whole vector again.
    void grant(std::initializer_list<int> rights)
    {
        for (int right : rights)
            session.rights[size_t(right)] = 1;
    }

    const ht::test::LoadedModule module{QStringLiteral("Castova")};
    DBPERM session;
};

// One expected button, filled by position, so the order of the fields matters to the rows below.
// Rows with callForm 6 name a view class and leave the function empty; rows with callForm 0 name a
// function and leave the class empty.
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
    // The last three fields have defaults, so a row spells them out only where it differs, as
    // "Vacancy List" does with "Home" and "Other".
    int parentIcon = 0;
    QString category = QStringLiteral("Property Management");
    QString panel = QStringLiteral("Setup");
};

// Each case builds a session, a ribbon and a command map from nothing and compares the entries in
// the order of their ids, so both a missing button and a changed order show up.
TEST_F(CastovaRibbonTest, RightsGiveTheirButtonsInTableOrderWithConsecutiveIds)
{
    const RibbonEntryExpect wizard{"New Property Wizard", 30,   11024, false, 6, "", "CBuildingSteps", "BuildingSteps",
                                   "Property Setup",      11017};
    const RibbonEntryExpect features{"Unit Features", 80, 0, true, 6, "", "CUnitFeatures", "UnitFeatures", "", 0};
    const RibbonEntryExpect charges{"Charges", 85, 0, true, 6, "", "CEditCharges", "EditCharges", "", 0};
    const RibbonEntryExpect deposits{"Security Deposits", 80, 11023, false, 0, "SecurityDeposit", "", "", "", 0};
    const RibbonEntryExpect details{"Unit Details",   20, 11027, false, 6, "", "CUnitDetailsView", "UnitDetails",
                                    "Property Setup", 0};
    const RibbonEntryExpect groups{"Property Groups", 85, 11022, false, 0, "BuildingGroup", "", "",
                                   "Property Setup",  0};
    const RibbonEntryExpect units{"Units", 20, 11016, false, 0, "AptWizard", "", "AptWizard", "Property Setup", 0};
    const RibbonEntryExpect vacancies{"Vacancy List", 60,     11015, false, 0, "VacancyList", "", "", "", 0,
                                      "Home",         "Other"};
    const RibbonEntryExpect parking{"Parking", 30, 11021, false, 6, "", "CParking", "ParkingWizard", "Property Setup"};
    const RibbonEntryExpect lockers{"Lockers", 35, 11018, false, 0, "Lockers", "", "", "Property Setup"};
    const RibbonEntryExpect properties{"Properties",     10, 11017, false, 0, "BuildingWizard", "", "BuildingWizard",
                                       "Property Setup", 11017};
    // Read together, the cases tie each button to its right: 3 gives Units, 5 Vacancy List, 15
    // Unit Details, 38 Security Deposits, and 16 gives Unit Features, Charges and Property Groups.
    // The remaining four come with 2, and 4 alone gives nothing. The order of the rights does not
    // matter: {38, 15} still lists in table order.
    const struct {
        std::initializer_list<int> rights;
        std::vector<RibbonEntryExpect> entries;
    } cases[] = {
        {{2, 3, 5, 15, 16, 38},
         {wizard, properties, vacancies, features, charges, units, parking, lockers, deposits, details, groups}},
        {{}, {}},
        {{2, 3, 4, 5}, {wizard, properties, vacancies, units, parking, lockers}},
        {{3}, {units}},
        {{4}, {}},
        {{5}, {vacancies}},
        {{15}, {details}},
        {{16}, {features, charges, groups}},
        {{38, 15}, {deposits, details}},
    };
    for (const auto& c : cases) {
        // The case has a session of its own, so rights from the case before cannot add buttons to
        // this one.
        DBPERM s;
        s.rights.assign(600, 0);
        for (int right : c.rights)
            s.rights[size_t(right)] = 1;
        ht::RibbonBar ribbon;
        CommandMap commands;
        const auto getMenuItems = module.get(castova::kGetMenuItems);
        ASSERT_NE(nullptr, getMenuItems);
        // Ids are handed out from 500 and the return value is the first free one. With right 3
        // alone, Units gets 500 and the call returns 502.
        const int next = getMenuItems(&s, &ribbon, &commands, 500);
        // One id more for the find command, which has no button.
        EXPECT_EQ(500 + int(c.entries.size()) + 1, next);
        // The find command takes an id but has no place in the map, so the map holds exactly the
        // expected buttons.
        ASSERT_EQ(c.entries.size(), commands.size());
        int id = 500;
        for (const RibbonEntryExpect& e : c.entries) {
            SCOPED_TRACE(e.label.toStdString());
            // The check is fatal because at() on the next line would throw for an absent id.
            ASSERT_EQ(1u, commands.count(id));
            const EXPORTMENU& entry = commands.at(id);
            EXPECT_EQ(e.label, entry.label);
            EXPECT_EQ(id, entry.command_id);
            EXPECT_EQ(QStringLiteral("Castova"), entry.module);
            // The handle has to lead back to the module's name, since icons are loaded through it
            // further down.
            EXPECT_EQ(QStringLiteral("Castova"), ht::moduleNameOf(entry.module_handle));
            EXPECT_EQ(e.category, entry.category);
            EXPECT_EQ(e.panel, entry.panel);
            EXPECT_EQ(e.order, entry.order);
            EXPECT_EQ(e.icon, entry.icon_id);
            EXPECT_EQ(e.large, entry.large_button);
            EXPECT_EQ(e.callForm, entry.call_type);
            EXPECT_EQ(e.function, entry.function);
            // A null view class counts as an empty name, which lets one comparison serve both call
            // forms.
            EXPECT_EQ(e.viewClass, entry.view_class ? QString::fromLatin1(entry.view_class->className) : QString());
            EXPECT_EQ(e.viewName, entry.view_name);
            EXPECT_EQ(e.parentButton, entry.parent_button);
            // Entries under a parent button carry 30 here and the others 0: Units, under "Property
            // Setup", has 30, while Charges has 0.
            EXPECT_EQ(e.parentButton.isEmpty() ? 0 : 30, entry.int_arg);
            EXPECT_EQ(e.parentIcon, entry.parent_icon_id);
            EXPECT_EQ(0, entry.building_id);
            EXPECT_EQ(0, entry.record_id);
            EXPECT_NE(nullptr, ribbon.findByCommand(id));
            // Icon 0 stands for a button without a picture, as on the large Unit Features and
            // Charges buttons, so there is nothing to load.
            if (e.icon != 0) {
                EXPECT_FALSE(ht::LoadModuleIcon(entry.module_handle, e.icon).isNull());
            }
            ++id;
        }
    }
}

TEST_F(CastovaRibbonTest, EveryIconIsDrawnFromTheIconThemeLargeAndSmall)
{
    // These are the nine icon ids of the expected entries above; a button with a new icon needs
    // its id added here too. The pixmap is asked for at both sizes because an icon that is not
    // null can still give an empty picture at some size.
    for (int icon : {11015, 11016, 11017, 11018, 11021, 11022, 11023, 11024, 11027})
        for (int side : {16, 32})
            EXPECT_FALSE(ht::LoadModuleIcon(module.handle(), icon).pixmap(side).isNull()) << icon << " at " << side;
}

// The order of the classes is part of the check. CFindDlg is among them although the find command
// has no button.
TEST_F(CastovaRibbonTest, ViewsAreOfferedInOrderAndOpenAsViews)
{
    const auto views = module.get(castova::kGetMenuViews);
    ASSERT_NE(nullptr, views);
    const std::vector<const ViewClass*> classes = views();
    QStringList names;
    for (const ViewClass* view : classes) {
        names << QString::fromLatin1(view->className);
        // Created without a parent, the widget belongs to the pointer and is gone before the next
        // view is made.
        std::unique_ptr<QWidget> widget(view->create(nullptr));
        EXPECT_NE(nullptr, ht::viewOf(widget.get())) << view->className;
    }
    EXPECT_EQ(QStringList(
                  {"CUnitFeatures", "CEditCharges", "CParking", "CFindDlg", "CBuildingSteps", "CUnitDetailsView"}),
              names);
}

// A modal dialog holds up the call that opens it, so a timer queued beforehand reads its title and
// closes it from inside the dialog's own event loop. Each command runs first without its right,
// then with it.
TEST_F(CastovaRibbonTest, ModalCommandsOpenOnlyWithTheirRight)
{
    ht::test::ScriptedPrompts prompts;
    const struct {
        ht::ModuleExport<castova::SecurityDepositFn> command;
        int right;
        const char* title;
    } cases[] = {
        {castova::kSecurityDeposit, int(ht::Right::SecurityDeposits), "Security Deposits"},
        {castova::kBuildingGroup, int(ht::Right::PropertySetup), "Property Groups"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Every right is cleared, so the grant of the previous case does not carry over.
        session.rights.assign(600, 0);
        const auto command = module.get(c.command);
        ASSERT_NE(nullptr, command);
        QString opened;
        // Must be called before the command. Once the dialog is up, control returns here only
        // after something closes it, and a test without this timer would hang.
        auto watch = [&opened] {
            QTimer::singleShot(0, [&opened] {
                // With no modal dialog the cast gives null and the timer leaves the title empty,
                // which is how a refused command is told apart.
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    opened = dialog->windowTitle();
                    dialog->reject();
                }
            });
        };
        watch();
        command(&session, nullptr);
        EXPECT_EQ(QString(), opened);
        // The refused command ran no event loop, so its timer is still waiting. It is used up
        // here, before the next one is queued and while the string it refers to still exists.
        QApplication::processEvents();

        grant({c.right});
        watch();
        command(&session, nullptr);
        EXPECT_EQ(QString::fromLatin1(c.title), opened);
    }
    // A refusal is silent: neither the withheld nor the granted calls put up a message.
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// The commands open no window of their own. They hand the frame a request that carries the
// finished editor, and the recording frame keeps it for inspection.
TEST_F(CastovaRibbonTest, UnitCommandsHandTheFrameTheUnitEditorOnlyWithTheirRight)
{
    for (const auto& e : {castova::kAptWizard, castova::kAptInfo}) {
        const auto command = module.get(e);
        ASSERT_NE(nullptr, command) << e.name;
        for (int granted : {0, 1}) {
            SCOPED_TRACE(std::string(e.name) + (granted ? " granted" : " withheld"));
            // A new frame for each round, so the number of requests counts this one call.
            ht::test::RecordingHostFrame frame;
            // Writing the 0 matters for the second command, because the first one leaves the right
            // granted.
            session.rights[int(ht::Right::Units)] = granted;
            command(&session, nullptr, 81, 401);
            // The flag doubles as the expected count: 0 means no request, 1 exactly one. It is
            // fatal because the first request is read below.
            ASSERT_EQ(size_t(granted), frame.requests.size());
            if (!granted)
                continue;
            const EXPORTMENU& request = frame.requests[0];
            EXPECT_EQ(9, request.call_type);
            EXPECT_EQ(QStringLiteral("Units"), request.label);
            EXPECT_EQ(QStringLiteral("Setup"), request.panel);
            EXPECT_EQ(QStringLiteral("Castova"), request.module);
            // The building and record passed to the command, 81 and 401, travel in the context
            // fields, while record_id stays 0.
            EXPECT_EQ(81, request.context_building_id);
            EXPECT_EQ(401, request.context_record_id);
            EXPECT_EQ(0, request.record_id);
            // With call type 9 the widget itself goes along in icon_object, so no view class is
            // named.
            EXPECT_EQ(nullptr, request.view_class);
            ASSERT_NE(nullptr, request.icon_object);
            // The class is compared by its meta-object name, so the test needs no header of the
            // editor.
            EXPECT_STREQ("CAptSheet", request.icon_object->metaObject()->className());
            // Nothing in this test takes the sheet over from the request, so the test deletes it.
            delete request.icon_object;
        }
    }
}

TEST_F(CastovaRibbonTest, ChargesAndFeaturesCommandsShowNothingWithOrWithoutTheirRight)
{
    // Both commands are tried against the same right, first withheld and then granted; writing the
    // 0 takes back what the first command's round left behind.
    for (const auto& e : {castova::kEditCharges, castova::kUnitFeatures}) {
        const auto command = module.get(e);
        ASSERT_NE(nullptr, command) << e.name;
        for (int granted : {0, 1}) {
            session.rights[int(ht::Right::UnitsOnly)] = granted;
            command(&session);
            EXPECT_EQ(nullptr, QApplication::activeModalWidget());
            // One list: begin and end of two copies would walk off the first.
            const QWidgetList topLevels = QApplication::topLevelWidgets();
            EXPECT_TRUE(std::none_of(topLevels.begin(), topLevels.end(), [](QWidget* w) { return w->isVisible(); }));
        }
    }
}

TEST_F(CastovaRibbonTest, LockersParkingAndVacanciesNeedTheirRightsAndParkingShowsNothing)
{
    // Right 2 puts "Lockers" on the ribbon; without right 4 choosing it opens nothing.
    grant({2, 3, 5});
    const struct {
        ht::ModuleExport<castova::PropertyDialogFn> command;
        int right;
    } cases[] = {{castova::kLockers, int(ht::Right::LockersParking)},
                 {castova::kParkingWizard, int(ht::Right::LockersParking)},
                 {castova::kVacancyList, int(ht::Right::UnitsOnly)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.name);
        const auto command = module.get(c.command);
        ASSERT_NE(nullptr, command);
        // Only the right under test is taken away; the others from the grant above stay, so a
        // refusal can be put down to this one.
        session.rights[size_t(c.right)] = 0;
        command(&session, nullptr, 71, 0);
        EXPECT_TRUE(std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                                 [](QWidget* w) { return w->isVisible(); }));
    }
    session.rights[int(ht::Right::LockersParking)] = 1;
    module.get(castova::kParkingWizard)(&session, nullptr, 71, 0);
    EXPECT_TRUE(std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
}

}  // namespace
