/*
 * Builds small ribbons and checks lookup by name, place and command, the commands a pick emits,
 * checked states, image sizes and column layout. The tests fill a RibbonBar from the top down: a
 * category, then a panel, then buttons, then sub-items under a button. A button must hang on that
 * chain for its command to reach the bar's commandTriggered signal, which the tests collect in a
 * vector. No state passes from one test to the next.
 */
#include "platform/ribbon_bar.h"
#include "platform/ribbon_button.h"
#include "platform/ribbon_category.h"
#include "platform/ribbon_panel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLayout>
#include <QMenu>
#include <QPixmap>

#include <set>

namespace {

using ht::RibbonBar;
using ht::RibbonButton;
using Kind = ht::RibbonButton::ImageKind;

QIcon icon(int side)
{
    QPixmap pixmap(side, side);
    // A new QPixmap has undefined pixels until it is filled.
    pixmap.fill(Qt::darkGreen);
    return QIcon(pixmap);
}

// Walks the places 0 to count() - 1, so the result shows the panel's own order, whatever the order
// of adding was; sub-items do not appear in it.
QStringList texts(const ht::RibbonPanel* panel)
{
    QStringList out;
    for (int i = 0; i < panel->count(); ++i)
        out << panel->element(i)->text();
    return out;
}

TEST(RibbonBarTest, CategoriesAndPanelsAreFoundByExactName)
{
    RibbonBar bar;
    EXPECT_EQ(0, bar.categoryCount());
    EXPECT_EQ(-1, bar.findCategory(QStringLiteral("Home")));
    ht::RibbonCategory* home = bar.addCategory(QStringLiteral("Home"));
    ht::RibbonCategory* setup = bar.addCategory(QStringLiteral("Setup"));
    EXPECT_EQ(2, bar.categoryCount());
    EXPECT_EQ(home, bar.category(0));
    EXPECT_EQ(setup, bar.category(1));
    // Two categories hold places 0 and 1; a place past either end gives a null pointer.
    EXPECT_EQ(nullptr, bar.category(2));
    EXPECT_EQ(nullptr, bar.category(-1));
    EXPECT_EQ(1, bar.findCategory(QStringLiteral("Setup")));
    // Case counts, so "setup" does not find "Setup".
    EXPECT_EQ(-1, bar.findCategory(QStringLiteral("setup")));
    EXPECT_EQ(&bar, home->ribbonBar());

    ht::RibbonPanel* people = home->addPanel(QStringLiteral("People"), icon(16));
    home->addPanel(QStringLiteral("Money"));
    EXPECT_EQ(2, home->panelCount());
    EXPECT_EQ(0, home->findPanel(QStringLiteral("People")));
    EXPECT_EQ(1, home->findPanel(QStringLiteral("Money")));
    EXPECT_EQ(-1, home->findPanel(QStringLiteral("money")));
    EXPECT_EQ(home, people->category());
    EXPECT_FALSE(people->panelIcon().isNull());

    bar.setActiveCategory(1);
    EXPECT_EQ(1, bar.activeCategory());
    // There is no place 5: the call changes nothing, rather than clamping to the last category or
    // clearing the choice.
    bar.setActiveCategory(5);
    EXPECT_EQ(1, bar.activeCategory());
}

TEST(RibbonBarTest, PanelKeepsInsertOrderAndFindsButtons)
{
    RibbonBar bar;
    ht::RibbonPanel* panel = bar.addCategory(QStringLiteral("Home"))->addPanel(QStringLiteral("P"));
    panel->add(new RibbonButton(1, QStringLiteral("A")));
    // The order grows from A to B A, then C at place 1 gives B C A. Both 99 and -1 append, which
    // ends in B C A D E.
    panel->insert(new RibbonButton(2, QStringLiteral("B")), 0);
    panel->insert(new RibbonButton(3, QStringLiteral("C")), 1);
    panel->insert(new RibbonButton(4, QStringLiteral("D")), 99);  // out of range: appended
    panel->insert(new RibbonButton(5, QStringLiteral("E")), -1);
    EXPECT_EQ((QStringList{"B", "C", "A", "D", "E"}), texts(panel));
    EXPECT_EQ(2, panel->findElement(QStringLiteral("A")));
    EXPECT_EQ(-1, panel->findElement(QStringLiteral("Z")));
    EXPECT_EQ(nullptr, panel->element(5));

    auto* drop = new RibbonButton(0, QStringLiteral("Drop"));
    panel->add(drop);
    auto* sub = new RibbonButton(6, QStringLiteral("Sub"));
    drop->addSubItem(sub);
    auto* subSub = new RibbonButton(7, QStringLiteral("SubSub"));
    sub->addSubItem(subSub);
    EXPECT_EQ(6, panel->count());  // sub-items are not elements of the panel
    // The search by command goes down through the sub-items: 6 lies one level below the panel's
    // own buttons, 7 two levels.
    EXPECT_EQ(sub, bar.findByCommand(6));
    EXPECT_EQ(subSub, bar.findByCommand(7));
    // Command ids and places are unrelated: the inserts moved the button with command 1 to place
    // 2.
    EXPECT_EQ(panel->element(2), bar.findByCommand(1));
    EXPECT_EQ(nullptr, bar.findByCommand(8));
    EXPECT_EQ(drop, sub->parentButton());
    EXPECT_EQ(panel, sub->panel());
    EXPECT_EQ(panel, subSub->panel());
    EXPECT_EQ(&bar, subSub->ribbonBar());
    EXPECT_FALSE(sub->isVisible());
}

TEST(RibbonBarTest, PickingAButtonOrItemEmitsItsCommand)
{
    RibbonBar bar;
    std::vector<int> picked;
    // A lambda connected without a receiver object runs directly inside the signal, so picked is
    // filled before click() or trigger() returns and no event loop is needed.
    QObject::connect(&bar, &RibbonBar::commandTriggered, [&](int id) { picked.push_back(id); });
    ht::RibbonPanel* panel = bar.addCategory(QStringLiteral("Home"))->addPanel(QStringLiteral("P"));
    auto* plain = new RibbonButton(10, QStringLiteral("Plain"));
    auto* drop = new RibbonButton(0, QStringLiteral("Drop"));
    auto* split = new RibbonButton(20, QStringLiteral("Split"));
    panel->add(plain);
    panel->add(drop);
    panel->add(split);
    drop->addSubItem(new RibbonButton(11, QStringLiteral("One")));
    drop->addSubItem(new RibbonButton(12, QStringLiteral("Two")));
    split->addSubItem(new RibbonButton(21, QStringLiteral("Three")));

    // The command id decides how a button with sub-items opens its menu: with id 0 a press
    // anywhere opens it, while with id 20 the button runs its own command and a separate arrow
    // opens the menu.
    EXPECT_EQ(QToolButton::InstantPopup, drop->popupMode());
    EXPECT_EQ(QToolButton::MenuButtonPopup, split->popupMode());
    // Must stop the test on failure, since the lines below index two actions and would run past
    // the end of a shorter list.
    ASSERT_EQ(2, drop->menu()->actions().size());
    EXPECT_EQ(QStringLiteral("Two"), drop->menu()->actions()[1]->text());

    plain->click();
    drop->menu()->actions()[1]->trigger();
    drop->menu()->actions()[0]->trigger();
    split->click();
    split->menu()->actions()[0]->trigger();
    drop->triggerCommand();  // no command of its own
    // No button has command 99; the bar emits the id it is given without looking for one.
    bar.triggerCommand(99);
    EXPECT_EQ((std::vector<int>{10, 12, 11, 20, 21, 99}), picked);

    // A button not on a ribbon reaches nobody.
    RibbonButton loose(30, QStringLiteral("Loose"));
    loose.click();
    EXPECT_EQ(6u, picked.size());
}

// The buttons of the shown category take the state their commands answer;
// a click runs the command and leaves the state to the next answer.
TEST(RibbonBarTest, ButtonsShowTheCheckedStateOfTheirCommands)
{
    RibbonBar bar;
    std::vector<int> picked;
    QObject::connect(&bar, &RibbonBar::commandTriggered, [&](int id) { picked.push_back(id); });
    ht::RibbonPanel* format = bar.addCategory(QStringLiteral("Format"))->addPanel(QStringLiteral("Font"));
    auto* bold = new RibbonButton(10, QStringLiteral("Bold"));
    auto* italic = new RibbonButton(11, QStringLiteral("Italic"));
    auto* lists = new RibbonButton(20, QStringLiteral("Lists"));
    format->add(bold);
    format->add(italic);
    format->add(lists);
    auto* bullets = new RibbonButton(21, QStringLiteral("Bullets"));
    lists->addSubItem(bullets);
    auto* other = new RibbonButton(30, QStringLiteral("Other"));
    bar.addCategory(QStringLiteral("Home"))->addPanel(QStringLiteral("P"))->add(other);
    // Chosen explicitly, so the test does not depend on which category is active after adding two.
    bar.setActiveCategory(0);
    // The menu shows the sub-button through a QAction with a checked state of its own, so the two
    // are compared separately below.
    QAction* bulletsEntry = lists->menu()->actions()[0];

    // 30 is on although its category is hidden: its button can then stay unchecked only because it
    // was not asked, not because the answer was no.
    std::set<int> on{10, 21, 30};
    std::vector<int> asked;
    // Captures on by reference, so assigning a new set below changes the next answers.
    const auto answer = [&](int id) {
        asked.push_back(id);
        return on.count(id) > 0;
    };
    bar.updateCheckedStates(answer);
    // A button with sub-items is asked about its own command, 20, and then about that of its
    // sub-item, 21.
    EXPECT_EQ((std::vector<int>{10, 11, 20, 21}), asked) << "only the shown category is asked";
    EXPECT_TRUE(bold->isChecked());
    EXPECT_FALSE(italic->isChecked());
    EXPECT_FALSE(lists->isChecked());
    EXPECT_TRUE(bullets->isChecked());
    EXPECT_TRUE(bulletsEntry->isChecked());
    EXPECT_FALSE(other->isChecked());

    // One button is on and one is off, so a click that toggled the state would show in either
    // direction.
    bold->click();
    italic->click();
    EXPECT_TRUE(bold->isChecked());
    EXPECT_FALSE(italic->isChecked());
    bulletsEntry->trigger();
    EXPECT_EQ((std::vector<int>{10, 11, 21}), picked);
    // Triggering a checkable QAction flips its mark, so the entry is compared only after this
    // update, which must leave it on.
    bar.updateCheckedStates(answer);
    EXPECT_TRUE(bulletsEntry->isChecked());

    on = {11};
    bar.updateCheckedStates(answer);
    EXPECT_FALSE(bold->isChecked());
    EXPECT_TRUE(italic->isChecked());
    EXPECT_FALSE(bullets->isChecked());
    EXPECT_FALSE(bulletsEntry->isChecked());
    EXPECT_FALSE(bulletsEntry->isCheckable()) << "an unchecked entry shows no box";

    bar.setActiveCategory(1);
    // 11 is no longer on, so the italic button would lose its check if the hidden category were
    // asked.
    on = {30};
    bar.updateCheckedStates(answer);
    EXPECT_TRUE(other->isChecked());
    EXPECT_TRUE(italic->isChecked()) << "a hidden category keeps its last state";
}

TEST(RibbonBarTest, ImageSizesFollowImagesAndScaling)
{
    RibbonBar bar;
    ht::RibbonPanel* panel = bar.addCategory(QStringLiteral("Home"))->addPanel(QStringLiteral("P"));
    auto* both = new RibbonButton(1, QStringLiteral("Both"), icon(32), icon(16));
    auto* none = new RibbonButton(2, QStringLiteral("None"));
    panel->add(both);
    panel->add(none);
    both->setAlwaysLargeImage(true);
    none->setAlwaysLargeImage(true);

    // The large and small fields are the expected side lengths in pixels for the 32 and 16 pixel
    // images under the given scaling.
    struct Case {
        bool enabled;
        double scale;
        int large;
        int small;
    };
    // With scaling off the factor is ignored, so 2.0 still gives 32 and 16. With it on, 1.25 gives
    // 32 * 1.25 = 40 and 16 * 1.25 = 20. The last case stays in force after the loop, and the
    // final check of a 20 pixel icon depends on it.
    for (const Case& c :
         {Case{false, 2.0, 32, 16}, Case{true, 1.0, 32, 16}, Case{true, 1.5, 48, 24}, Case{true, 1.25, 40, 20}}) {
        SCOPED_TRACE(c.scale);
        bar.setImageScaling(c.enabled, c.scale);
        EXPECT_EQ(QSize(c.large, c.large), both->imageSize(Kind::Large));
        EXPECT_EQ(QSize(c.small, c.small), both->imageSize(Kind::Small));
        // The button was on the panel before the scaling changed, so its icon size must follow
        // each change.
        EXPECT_EQ(QSize(c.large, c.large), both->iconSize());
        // A missing image takes no room: its size is zero at every scale here, not a scaled
        // default.
        EXPECT_EQ(QSize(0, 0), none->imageSize(Kind::Large));
        EXPECT_EQ(QSize(0, 0), none->imageSize(Kind::Small));
    }
    EXPECT_TRUE(both->isLargeLayout());
    EXPECT_FALSE(none->isLargeLayout());  // nothing to show large
    EXPECT_EQ(Qt::ToolButtonTextOnly, none->toolButtonStyle());
    both->setAlwaysShowDescription(false);
    EXPECT_EQ(Qt::ToolButtonIconOnly, both->toolButtonStyle());
    // The description is still switched off, yet the small layout shows the text beside the icon;
    // only the large layout dropped it.
    both->setAlwaysLargeImage(false);
    EXPECT_FALSE(both->isLargeLayout());
    EXPECT_EQ(Qt::ToolButtonTextBesideIcon, both->toolButtonStyle());
    EXPECT_EQ(QSize(20, 20), both->iconSize());
}

TEST(RibbonBarTest, SmallButtonsStackThreeToAColumn)
{
    RibbonBar bar;
    bar.resize(800, 140);
    ht::RibbonPanel* panel = bar.addCategory(QStringLiteral("Home"))->addPanel(QStringLiteral("P"));
    auto* large = new RibbonButton(1, QStringLiteral("Large"), icon(32), icon(16));
    large->setAlwaysLargeImage(true);
    std::vector<RibbonButton*> small;
    for (int i = 0; i < 4; ++i)
        small.push_back(new RibbonButton(10 + i, QStringLiteral("S%1").arg(i), QIcon(), icon(16)));
    panel->add(small[0]);
    panel->add(small[1]);
    panel->add(large);
    panel->add(small[2]);
    panel->add(small[3]);
    bar.show();
    // Positions are read below, so the layouts are run now, the outer one first because it gives
    // the panel its room. Until then x() and y() may hold values from before the layout.
    bar.layout()->activate();
    panel->layout()->activate();
    QCoreApplication::processEvents();

    // S0, S1 | Large | S2, S3: a large button ends a column of small ones.
    EXPECT_EQ(small[0]->x(), small[1]->x());
    // Equal x with a greater y means one row down in the same column; a greater x means a later
    // column.
    EXPECT_LT(small[0]->y(), small[1]->y());
    EXPECT_LT(small[1]->x(), large->x());
    EXPECT_LT(large->x(), small[2]->x());
    EXPECT_EQ(small[2]->x(), small[3]->x());

    // A fourth small one in a row opens a new column.
    auto* more = new RibbonButton(20, QStringLiteral("S4"), QIcon(), icon(16));
    auto* last = new RibbonButton(21, QStringLiteral("S5"), QIcon(), icon(16));
    panel->add(more);
    panel->add(last);
    // The two new buttons have no settled position until the panel's layout has run again.
    panel->layout()->activate();
    QCoreApplication::processEvents();
    // S2, S3 and S4 fill the three rows of one column, so S5 starts the next one, further right
    // and level with S2.
    EXPECT_EQ(small[2]->x(), more->x());
    EXPECT_LT(more->x(), last->x());
    EXPECT_EQ(small[2]->y(), last->y());
}

}  // namespace
