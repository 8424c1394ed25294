/*
 * Checks how entries become buttons on the ribbon and submenus in a classic menu. AddFindMenuItem
 * finds or makes the category, the panel and, if one is named, the parent drop-down, places the
 * button by its order key and copies the entry into the command map under its id. The helpers
 * entry and subEntry build the input, and layout prints the finished bar as text, so a test can
 * compare the whole tree at once. Later tests follow a click back to the host, look up the help
 * commands' exports through their module handle and start a program from a temporary folder.
 */
#include "core/menu/classic_menu.h"
#include "core/menu/functions_menu.h"
#include "core/menu/module_icon.h"
#include "core/menu/ribbon_building.h"
#include "core/menu/small_icon_button.h"
#include "core/support/support_commands.h"
#include "core/tests/export_menu_expect.h"
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>

namespace {

// A loaded module whose ribbon entries name icon 11015, which the icon table
// knows, and icon 8, which it does not.
class ModuleIcons {
public:
    // The module has to stay loaded while entries use its handle to find icons, so its lifetime is
    // tied to this object and the destructor gives the load back.
    ModuleIcons() { LoadDll(module, QStringLiteral("ht_test_plugin")); }
    ~ModuleIcons() { FreeDll(module); }

    // Null until the constructor has loaded the module; the test asserts that it is set before
    // using it.
    HMODULE module = nullptr;
    static constexpr int kKnown = 11015;
    static constexpr int kUnknown = 8;
};

// Fills in just what placing a button needs. The function name is derived from the label, so
// "Rent" gives "RunRent"; handle and icon ids keep their defaults unless a test sets them.
EXPORTMENU entry(const QString& category, const QString& panel, const QString& label, int id, int order = 99)
{
    EXPORTMENU e;
    e.module = QStringLiteral("Tests");
    e.function = QStringLiteral("Run") + label;
    e.call_type = 1;
    e.category = category;
    e.panel = panel;
    e.label = label;
    e.command_id = id;
    e.order = order;
    return e;
}

// An entry that goes into a drop-down of the Home category. It carries two keys: order sorts it
// inside the drop-down's list, while parentKey, kept in int_arg, says where in the panel the
// drop-down is looked for or made.
EXPORTMENU subEntry(const QString& panel, const QString& label, int id, int order, const QString& parent, int parentKey)
{
    EXPORTMENU e = entry(QStringLiteral("Home"), panel, label, id, order);
    e.parent_button = parent;
    e.int_arg = parentKey;
    return e;
}

// Writes a button as label#id@key and calls itself for sub-items, which follow in braces, as in
// "More#0@50{S1#403@1,S2#404@70}". The key is printed unsigned, so -1 reads 4294967295.
QString describe(const ht::RibbonButton* b)
{
    QString text = QStringLiteral("%1#%2@%3").arg(b->text()).arg(b->commandId()).arg(b->data());
    if (!b->subItems().empty()) {
        QStringList items;
        for (const ht::RibbonButton* item : b->subItems())
            items << describe(item);
        text += QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    return text;
}

// One line per panel: "Category/Panel: Label#id@key ...".
QStringList layout(const ht::RibbonBar& bar)
{
    // Categories and panels are listed in the order the bar holds them, which is the order they
    // were first made; unlike buttons they have no key to sort by.
    QStringList lines;
    for (int c = 0; c < bar.categoryCount(); ++c) {
        const ht::RibbonCategory* category = bar.category(c);
        for (int p = 0; p < category->panelCount(); ++p) {
            const ht::RibbonPanel* panel = category->panel(p);
            QStringList elements;
            for (int e = 0; e < panel->count(); ++e)
                elements << describe(panel->element(e));
            lines << category->name() + QLatin1Char('/') + panel->name() + QStringLiteral(": ")
                    + elements.join(QLatin1Char(' '));
        }
    }
    return lines;
}

// Each new button goes in front of the first one whose key is greater. A, B, C and D give B D A C;
// E with key -1 goes last, and F with key 50 then fits between A at 20 and C at 99.
TEST(RibbonBuildingTest, EntriesLandInOrderOfTheirKeys)
{
    ht::RibbonBar bar;
    CommandMap commands;
    struct Case {
        const char* label;
        int id;
        int order;
        // The index returned at the moment of adding, not the final one: A gets 0 but ends up
        // third once B and D stand before it.
        int position;
    };
    // Equal keys keep the order of adding; the default 99 goes after smaller
    // keys; a negative key (unsigned) goes after everything.
    const Case cases[] = {
        {"A", 301, 20, 0}, {"B", 302, 10, 0}, {"C", 303, 99, 2},
        {"D", 304, 10, 1}, {"E", 305, -1, 4}, {"F", 306, 50, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.position,
                  AddFindMenuItem(&bar,
                                  entry(QStringLiteral("Tenants"), QStringLiteral("Files"),
                                        QString::fromLatin1(c.label), c.id, c.order),
                                  &commands));
    }
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Tenants/Files: B#302@10 D#304@10 A#301@20 F#306@50 C#303@99 E#305@4294967295")},
              layout(bar));
    EXPECT_EQ(6u, commands.size());
}

// Entries for the same category and panel may arrive with others in between. Owners comes fifth
// but still joins Tenants in Home/People, because both names are looked up before anything is
// made.
TEST(RibbonBuildingTest, EntriesFindOrMakeTheirCategoriesAndPanels)
{
    ht::RibbonBar bar;
    CommandMap commands;
    AddFindMenuItem(&bar, entry(QStringLiteral("Home"), QStringLiteral("People"), QStringLiteral("Tenants"), 301),
                    &commands);
    AddFindMenuItem(&bar, entry(QStringLiteral("Setup"), QStringLiteral("Units"), QStringLiteral("Features"), 302),
                    &commands);
    AddFindMenuItem(&bar, entry(QStringLiteral("Home"), QStringLiteral("Money"), QStringLiteral("Rent"), 303),
                    &commands);
    // Names compare exactly: another case is another category and panel.
    AddFindMenuItem(&bar, entry(QStringLiteral("setup"), QStringLiteral("units"), QStringLiteral("Parking"), 304),
                    &commands);
    AddFindMenuItem(&bar, entry(QStringLiteral("Home"), QStringLiteral("People"), QStringLiteral("Owners"), 305),
                    &commands);
    AddFindMenuItem(&bar, entry(QStringLiteral("Setup"), QStringLiteral("units"), QStringLiteral("Lockers"), 306),
                    &commands);

    EXPECT_EQ((QStringList{
                  QStringLiteral("Home/People: Tenants#301@99 Owners#305@99"),
                  QStringLiteral("Home/Money: Rent#303@99"),
                  QStringLiteral("Setup/Units: Features#302@99"),
                  QStringLiteral("Setup/units: Lockers#306@99"),
                  QStringLiteral("setup/units: Parking#304@99"),
              }),
              layout(bar));

    // The result is the category's index in the bar, or -1 if no name matches; looking up adds
    // nothing.
    EXPECT_EQ(1, FindMenuItem(&bar, QStringLiteral("Setup")));
    EXPECT_EQ(2, FindMenuItem(&bar, QStringLiteral("setup")));
    EXPECT_EQ(-1, FindMenuItem(&bar, QStringLiteral("SETUP")));
    // An existing category gives its index back, a new one is appended: Setup stays 1, while
    // Reports becomes 3 and raises the count to 4.
    EXPECT_EQ(1, AddFindCategory(&bar, entry(QStringLiteral("Setup"), {}, {}, 0)));
    EXPECT_EQ(3, AddFindCategory(&bar, entry(QStringLiteral("Reports"), {}, {}, 0)));
    EXPECT_EQ(4, bar.categoryCount());
    // Panels follow the same rule within their category. Money is found at 1 behind People, and
    // Leases is made at 2 without any buttons.
    EXPECT_EQ(1, AddFindPanel(bar.category(0), entry({}, QStringLiteral("Money"), {}, 0)));
    EXPECT_EQ(2, AddFindPanel(bar.category(0), entry({}, QStringLiteral("Leases"), {}, 0)));
    EXPECT_EQ(0, bar.category(0)->panel(2)->count());
}

// The label is checked against the names of the categories already on the bar. "Help" became a
// category through the About entry, so a button of that name is refused, even though it is meant
// for another category.
TEST(RibbonBuildingTest, EntryLabelledLikeACategoryIsLeftOut)
{
    ht::RibbonBar bar;
    CommandMap commands;
    AddFindMenuItem(&bar, entry(QStringLiteral("Home"), QStringLiteral("People"), QStringLiteral("Tenants"), 301),
                    &commands);
    AddFindMenuItem(&bar, entry(QStringLiteral("Help"), QStringLiteral("Support"), QStringLiteral("About"), 302),
                    &commands);
    const QStringList before = layout(bar);

    // A refused entry still returns a plain number, here 1, which equals the index of the Help
    // category. The result alone does not tell a caller whether a button was added.
    EXPECT_EQ(1,
              AddFindMenuItem(&bar,
                              entry(QStringLiteral("Home"), QStringLiteral("People"), QStringLiteral("Help"), 303),
                              &commands));
    EXPECT_EQ(before, layout(bar));
    // Refusal must leave no trace in either place: a map entry without a button, or a button
    // without a map entry, would break the link by command id.
    EXPECT_EQ(0u, commands.count(303));
    EXPECT_EQ(nullptr, bar.findByCommand(303));
    EXPECT_EQ(2u, commands.size());
}

TEST(RibbonBuildingTest, CommandMapHoldsACopyOfEachEntry)
{
    ht::RibbonBar bar;
    CommandMap commands;
    QWidget page;
    EXPORTMENU full = fullySetEntry(&page);
    // Without a parent the button goes straight into the panel, and icon id 0 asks for no picture,
    // so the test is about the copy alone.
    full.parent_button.clear();
    full.icon_id = 0;
    AddFindMenuItem(&bar, full, &commands);
    // Stops the test if the entry is missing, since at() would throw on the next line.
    ASSERT_EQ(1u, commands.count(full.command_id));
    expectSameEntry(full, commands.at(full.command_id));

    // A later entry with the same command id replaces the map's copy.
    EXPORTMENU other = entry(QStringLiteral("Home"), QStringLiteral("Other"), QStringLiteral("Other"), full.command_id);
    AddFindMenuItem(&bar, other, &commands);
    EXPECT_EQ(QStringLiteral("Other"), commands.at(full.command_id).label);
    // Without a command map the button is still made.
    AddFindMenuItem(&bar, entry(QStringLiteral("Home"), QStringLiteral("Other"), QStringLiteral("Third"), 777),
                    nullptr);
    EXPECT_NE(nullptr, bar.findByCommand(777));
}

// The search for a parent runs through the panel from the front and stops at the first key greater
// than the parent's key. A button of the same text met before that is reused; otherwise a new one
// is made where the search stopped. Two drop-downs called "More" can therefore stand in one panel.
TEST(RibbonBuildingTest, ParentButtonsAreReusedOnlyBeforeTheFirstGreaterKey)
{
    ht::RibbonBar bar;
    CommandMap commands;
    const QString panel = QStringLiteral("Reports");
    struct Case {
        EXPORTMENU entry;
        // Where the entry's own key would fall among the panel's buttons, not its index in the
        // drop-down. S2 with key 70 is second in the list of "More", but the result is 3 because
        // X, "More" and Y all have smaller keys.
        int position;
    };
    const Case cases[] = {
        {entry(QStringLiteral("Home"), panel, QStringLiteral("X"), 401, 10), 0},
        {entry(QStringLiteral("Home"), panel, QStringLiteral("Y"), 402, 60), 1},
        // Makes "More" with key 50 before Y; the result is the position of the entry's own key.
        {subEntry(panel, QStringLiteral("S1"), 403, 1, QStringLiteral("More"), 50), 0},
        // "More"@50 stands before the first key above 55: reused.
        {subEntry(panel, QStringLiteral("S2"), 404, 70, QStringLiteral("More"), 55), 3},
        // X@10 already exceeds 5: a second "More" is made in front of it.
        {subEntry(panel, QStringLiteral("S3"), 405, 3, QStringLiteral("More"), 5), 0},
        // The first parent of the text before the stop wins, whatever its key.
        {subEntry(panel, QStringLiteral("S4"), 406, 4, QStringLiteral("More"), 50), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.label.toStdString());
        EXPECT_EQ(c.position, AddFindMenuItem(&bar, c.entry, &commands));
    }
    // S4 asks for a parent at 50 but lands under the one at 5, which the search meets first.
    // Inside a list the sub-items are again sorted by their own keys.
    EXPECT_EQ(QStringList{QStringLiteral("Home/Reports: More#0@5{S3#405@3,S4#406@4} X#401@10 "
                                         "More#0@50{S1#403@1,S2#404@70} Y#402@60")},
              layout(bar));
    // Sub-items have their commands in the map; the parents have none.
    EXPECT_EQ(6u, commands.size());
    // Parents have command id 0. Were they stored in the map, they would overwrite one another
    // under that key.
    EXPECT_EQ(0u, commands.count(0));

    ht::RibbonPanel* reports = bar.category(0)->panel(0);
    EXPECT_NE(nullptr, dynamic_cast<CSmallIconButton*>(reports->element(0)));
    // Called directly with parent key 60, the search passes both "More" buttons and returns the
    // first; the count stays 4, so nothing was made.
    EXPECT_EQ(reports->element(0), AddFindParentButton(reports, subEntry(panel, {}, 0, 0, QStringLiteral("More"), 60)));
    EXPECT_EQ(4, reports->count());
    // S2 belongs to the second "More" at index 2, since the one at 5 did not exist yet when S2 was
    // added.
    EXPECT_EQ(reports->element(2), bar.findByCommand(404)->parentButton());
}

// The icon id and the size wish choose the button's class, and the picture actually found decides
// its layout. A small button with an icon id is a CSmallIconButton even if the icon is missing,
// while a large one with a missing icon falls back to text.
TEST(RibbonBuildingTest, ButtonKindFollowsIconAndSize)
{
    // Declared before the bar, so it is destroyed after it and the module stays loaded as long as
    // the buttons exist.
    ModuleIcons icons;
    ASSERT_NE(nullptr, icons.module);
    EXPECT_EQ(QStringLiteral("ht_test_plugin"), ht::moduleNameOf(icons.module));

    enum Kind { Large, SmallIcon, Text };
    struct Case {
        const char* label;
        // Zero means no icon. Bits above the low 16 do not count: 0x30000 | 11015 is 207623, yet
        // it finds icon 11015.
        int iconId;
        bool large;
        Kind kind;
        bool hasImage;
    };
    const Case cases[] = {
        {"large with icon", ModuleIcons::kKnown, true, Large, true},
        {"small with icon", ModuleIcons::kKnown, false, SmallIcon, true},
        {"high bits ignored", 0x30000 | ModuleIcons::kKnown, true, Large, true},
        {"no icon, large", 0, true, Text, false},
        {"no icon, small", 0, false, Text, false},
        // A missing icon leaves the button without an image.
        {"missing icon, small", ModuleIcons::kUnknown, false, SmallIcon, false},
        {"missing icon, large", ModuleIcons::kUnknown, true, Text, false},
    };
    ht::RibbonBar bar;
    CommandMap commands;
    int id = 500;
    // Ids run from 501 because the counter is raised before use, which gives each case a button of
    // its own to find.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPORTMENU e = entry(QStringLiteral("Home"), QStringLiteral("Kinds"), QString::fromLatin1(c.label), ++id);
        e.module_handle = icons.module;
        e.icon_id = c.iconId;
        e.large_button = c.large;
        AddFindMenuItem(&bar, e, &commands);
        ht::RibbonButton* b = bar.findByCommand(id);
        ASSERT_NE(nullptr, b);
        // The class is compared in both directions, so a large or text button that came out as a
        // CSmallIconButton fails too.
        EXPECT_EQ(c.kind == SmallIcon, dynamic_cast<CSmallIconButton*>(b) != nullptr);
        EXPECT_EQ(c.kind == Large, b->isLargeLayout());
        // This flag records the wish for a large picture, not the outcome: it is set for the
        // missing large icon, although that button does not get the large layout.
        EXPECT_EQ(c.iconId != 0 && c.large, b->alwaysLargeImage());
        EXPECT_EQ(c.hasImage, !b->icon().isNull());
        // The picture comes from the icon theme, drawn at the button's size.
        if (c.hasImage) {
            EXPECT_FALSE(b->icon().pixmap(b->iconSize()).isNull());
        }
        if (c.kind == Large) {
            EXPECT_EQ(QSize(32, 32), b->iconSize());
            EXPECT_EQ(Qt::ToolButtonTextUnderIcon, b->toolButtonStyle());
        } else if (c.hasImage) {
            EXPECT_EQ(QSize(16, 16), b->iconSize());
            // A size of 0 by 0 means the button offers no large picture at all.
            EXPECT_EQ(QSize(0, 0), b->imageSize(ht::RibbonButton::ImageKind::Large));
            EXPECT_EQ(Qt::ToolButtonTextBesideIcon, b->toolButtonStyle());
        } else {
            // Reached by the cases without a picture, including the CSmallIconButton whose icon is
            // missing.
            EXPECT_EQ(Qt::ToolButtonTextOnly, b->toolButtonStyle());
        }
        // For the other buttons the flag follows the size wish alone, so "no icon, large" has it
        // set although the button shows just text.
        if (c.kind != SmallIcon) {
            EXPECT_EQ(c.large, b->alwaysShowDescription());
        }
    }

    // A parent made for an entry takes the parent icon of the entry's module.
    EXPORTMENU sub = subEntry(QStringLiteral("Kinds"), QStringLiteral("Sub"), 600, 1, QStringLiteral("Drop"), 200);
    sub.module_handle = icons.module;
    // The parent has its own icon field; the sub-entry's icon_id stays unset and does not supply
    // the picture.
    sub.parent_icon_id = ModuleIcons::kKnown;
    AddFindMenuItem(&bar, sub, &commands);
    ht::RibbonButton* parent = bar.findByCommand(600)->parentButton();
    ASSERT_NE(nullptr, parent);
    EXPECT_FALSE(parent->icon().isNull());
    EXPECT_EQ(QSize(16, 16), parent->iconSize());
}

// The side is 16 times the scale while scaling is on: 1.25 gives 20 and 1.5 gives 24. With scaling
// off the factor is ignored, so 1.5 still gives 16.
TEST(RibbonBuildingTest, SmallIconButtonScalesWithTheRibbon)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    ht::RibbonBar bar;
    ht::RibbonPanel* panel = bar.addCategory(QStringLiteral("Home"))->addPanel(QStringLiteral("P"));
    auto* button = new CSmallIconButton(1, QStringLiteral("B"), QIcon(pixmap));
    panel->add(button);
    const auto small = ht::RibbonButton::ImageKind::Small;
    const auto large = ht::RibbonButton::ImageKind::Large;
    struct Case {
        bool enabled;
        double scale;
        int side;
    };
    for (const Case& c :
         {Case{false, 1.5, 16}, Case{true, 1.0, 16}, Case{true, 1.5, 24}, Case{true, 1.25, 20}, Case{true, 2.0, 32}}) {
        SCOPED_TRACE(c.scale);
        // The bar is changed after the button was added, so the button has to follow the current
        // setting and not one taken when it was made.
        bar.setImageScaling(c.enabled, c.scale);
        EXPECT_EQ(QSize(c.side, c.side), button->imageSize(small));
        EXPECT_EQ(QSize(c.side, c.side), button->iconSize());
        EXPECT_EQ(QSize(0, 0), button->imageSize(large));
        EXPECT_TRUE(button->image(large).isNull());
        EXPECT_FALSE(button->isLargeLayout());
    }
    // Even asked to be large, it stays small.
    button->setAlwaysLargeImage(true);
    EXPECT_FALSE(button->isLargeLayout());
}

// Whatever way a command is picked, the host hears of it through the bar's commandTriggered signal
// with the command id. The ids are collected in order, so a missing, doubled or extra signal shows
// up in the final comparison.
TEST(RibbonBuildingTest, PickedCommandsReachTheHost)
{
    ht::RibbonBar bar;
    CommandMap commands;
    std::vector<int> picked;
    QObject::connect(&bar, &ht::RibbonBar::commandTriggered, [&](int id) { picked.push_back(id); });
    AddFindMenuItem(&bar, entry(QStringLiteral("Home"), QStringLiteral("P"), QStringLiteral("Plain"), 301), &commands);
    AddFindMenuItem(&bar, subEntry(QStringLiteral("P"), QStringLiteral("Sub"), 302, 1, QStringLiteral("Drop"), 5),
                    &commands);

    bar.findByCommand(301)->click();
    ht::RibbonButton* parent = bar.findByCommand(302)->parentButton();
    // A drop-down without a command only opens its list.
    EXPECT_EQ(QToolButton::InstantPopup, parent->popupMode());
    // Must add nothing to the list: the parent has no command of its own, and the expected result
    // holds just 301 and 302.
    parent->triggerCommand();
    ASSERT_NE(nullptr, parent->menu());
    ASSERT_EQ(1, parent->menu()->actions().size());
    EXPECT_EQ(QStringLiteral("Sub"), parent->menu()->actions()[0]->text());
    // Triggers the list's action directly, so the test needs no open popup or mouse events to
    // reach the sub-item's command.
    parent->menu()->actions()[0]->trigger();
    EXPECT_EQ((std::vector<int>{301, 302}), picked);
}

TEST(RibbonBuildingTest, FunctionsAddsItsHelpCommands)
{
    ht::RibbonBar bar;
    CommandMap commands;
    // The result is the next unused id, so one command numbered from 300 gives 301.
    EXPECT_EQ(301, HT_GetMenuItems(nullptr, &bar, &commands, 300));
    EXPECT_EQ(QStringList{QStringLiteral("Help/Support: Submit a Ticket#300@3")}, layout(bar));
    ASSERT_EQ(1u, commands.count(300));
    const EXPORTMENU& e = commands.at(300);
    EXPECT_EQ(QStringLiteral("Functions"), e.module);
    EXPECT_EQ(QStringLiteral("SubmitTicket"), e.function);
    EXPECT_EQ(1, e.call_type);
    EXPECT_EQ(3, e.order);
    EXPECT_EQ(0, e.icon_id);
    EXPECT_TRUE(e.large_button);
    // The handle is the loaded library's own: the dispatcher finds the export through it.
    ASSERT_NE(nullptr, e.module_handle);
    // Compares the address found by name through the handle with the one this test is linked to.
    // They match only if both refer to the same loaded copy of the library.
    EXPECT_EQ(&SubmitTicket, ht::loadFunctionAs<SubmitTicketFn>(e.module_handle, e.function));
    // Loading the library once more has to yield the handle already stored in the entry. The extra
    // load is given back below, and as the comparison before it does not end the test, that line
    // is reached on a mismatch too.
    HMODULE loaded = nullptr;
    LoadDll(loaded, QStringLiteral("Functions.dll"));
    EXPECT_EQ(loaded, e.module_handle);
    FreeDll(loaded);
}

// The entry depends on what lies in the folder at the moment the commands are added. The test
// takes the folder through four states: nothing there, a directory of that name, a file without
// execute permission, and a runnable script.
TEST(RibbonBuildingTest, DesktopSharingIsOfferedWhereTheRemoteSupportProgramLiesAndStartsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = QDir(folder.path()).filePath(QStringLiteral("Veloscreen"));
    // The script creates this file when it runs, which is how the test learns that the program was
    // really started.
    const QString mark = QDir(folder.path()).filePath(QStringLiteral("started"));
    // Builds a new bar on each call, so the folder is looked at again and nothing is left from the
    // state before. It also checks that the returned id has moved on by the number of commands
    // added.
    const auto helpTab = [&] {
        ht::RibbonBar bar;
        CommandMap commands;
        const int next = ht::addHelpCommands(&bar, &commands, 300, folder.path());
        EXPECT_EQ(300 + int(commands.size()), next);
        return layout(bar);
    };
    const QStringList ticketOnly{QStringLiteral("Help/Support: Submit a Ticket#300@3")};

    // Absent, or not a program the user may run: no entry.
    EXPECT_EQ(ticketOnly, helpTab());
    // A directory usually carries execute permission as well, so testing that bit alone would take
    // it for a program.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Veloscreen")));
    EXPECT_EQ(ticketOnly, helpTab());
    // The name has to be free again before a file can be created under it.
    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("Veloscreen")));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script works out its folder from its own path, so the mark appears beside it whatever
    // the working directory is.
    script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
    // Closing writes the content out, and Linux refuses to run a file that is still open for
    // writing.
    script.close();
    EXPECT_EQ(ticketOnly, helpTab());

    // Present: the entry, and it starts the program.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ((QStringList{QStringLiteral("Help/Support: Submit a Ticket#300@3"),
                           QStringLiteral("Help/Support: Desktop Sharing#301@10")}),
              helpTab());
    ht::RibbonBar bar;
    CommandMap commands;
    ht::addHelpCommands(&bar, &commands, 300, folder.path());
    const EXPORTMENU& e = commands.at(301);
    EXPECT_EQ(QStringLiteral("Functions"), e.module);
    EXPECT_EQ(QStringLiteral("DesktopSharing"), e.function);
    EXPECT_EQ(2, e.call_type);
    EXPECT_EQ(10, e.order);
    EXPECT_EQ(&DesktopSharing, ht::loadFunctionAs<DesktopSharingFn>(e.module_handle, e.function));
    // The export starts the program of the program folder, as this does for the test's.
    EXPECT_TRUE(ht::startDesktopSharing(folder.path()));
    // The program runs as a process of its own, so the mark may appear some time after the call
    // returns. The loop looks every 20 ms and gives up after ten seconds.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(mark) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(mark)) << "the program did not run";
}

// AddFindMenu first looks for an item with the text and returns its index. Otherwise it inserts a
// submenu before the first item with a greater key, stepping back over separators directly in
// front of that place. View with key 30 stops at Tools, index 3, and moves back to 2; Window with
// key 40 finds nothing greater and moves from the end, 7, back over two separators to 5.
TEST(ClassicMenuTest, SubmenusKeepTheOrderOfTheirKeys)
{
    // File@10, Edit@20, separator, Tools@40, About (no key), separator, separator.
    const auto makeMenu = [](QMenu& menu) {
        for (const auto& [name, key] : {std::pair{"File", 10}, std::pair{"Edit", 20}}) {
            QAction* a = menu.addMenu(QString::fromLatin1(name))->menuAction();
            // The key is stored unsigned on the submenu's action, where AddFindMenu compares it.
            a->setData(quint32(key));
        }
        menu.addSeparator();
        menu.addMenu(QStringLiteral("Tools"))->menuAction()->setData(quint32(40));
        menu.addAction(QStringLiteral("About"));
        menu.addSeparator();
        menu.addSeparator();
    };
    struct Case {
        const char* name;
        int key;
        // An index into the menu's actions, so separators count: Tools is 3 and About is 4.
        int position;
        bool exists;
    };
    const Case cases[] = {
        {"Edit", 99, 1, true},                             // present: its position, nothing added
        {"About", 0, 4, true},                             // any item's text counts
        {"Start", 5, 0, false},   {"View", 30, 2, false},  // before the separator that precedes Tools
        {"Window", 40, 5, false},  // equal key: after Tools and About, before the trailing separators
        {"Help", 99, 5, false},   {"Last", -1, 5, false},  // unsigned: greater than every key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMenu menu;
        makeMenu(menu);
        const qsizetype before = menu.actions().size();
        EXPECT_EQ(c.position, AddFindMenu(&menu, QString::fromLatin1(c.name), c.key));
        if (c.exists) {
            EXPECT_EQ(before, menu.actions().size());
            // The checks below are for a newly made submenu; About is a plain action and has
            // neither a menu nor a key.
            continue;
        }
        // Ends the test if nothing was inserted, before the position is used as an index.
        ASSERT_EQ(before + 1, menu.actions().size());
        QAction* item = menu.actions()[c.position];
        EXPECT_EQ(QString::fromLatin1(c.name), item->text());
        ASSERT_NE(nullptr, item->menu());
        // The new submenu is a child of the menu it was added to, so Qt deletes it along with that
        // menu.
        EXPECT_EQ(&menu, item->menu()->parent());
        EXPECT_EQ(quint32(c.key), item->data().toUInt());
        // Adding it again finds it.
        EXPECT_EQ(c.position, AddFindMenu(&menu, QString::fromLatin1(c.name), c.key));
        EXPECT_EQ(before + 1, menu.actions().size());
    }

    // With no items to compare against, the submenu goes to index 0.
    QMenu empty;
    EXPECT_EQ(0, AddFindMenu(&empty, QStringLiteral("First"), 7));
    EXPECT_EQ(1, empty.actions().size());
    EXPECT_EQ(0x100, GetMenuType());
}

}  // namespace
