/*
 * Checks that a button's own click handler runs before its owner hears of the click, that a
 * numeric type sets its behaviour, and that a popup returns the chosen command. Clicks are sent as
 * mouse events, and the signal clickPassedOn shows which of them went on to the owner. The popup
 * test puts a static handler in place of the menu on screen.
 */
#include "controls/foo_button.h"
#include "tests/support/menu_script.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Keeps every second click for itself, as a button whose menu was dismissed would.
class FooButtonKeepsEveryOther : public FooButton {
public:
    int seen = 0;

protected:
    // Returning true keeps the click. Counts 1, 2 and 3 give false, true and false, so three
    // clicks send two signals.
    bool OnBnClicked() override { return ++seen % 2 == 0; }
};

}  // namespace

TEST(FooButton, OwnHandlerDecidesWhetherTheOwnerSeesTheClick)
{
    FooButtonKeepsEveryOther button;
    button.resize(80, 24);
    QSignalSpy passed(&button, &FooButton::clickPassedOn);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.seen, 3);
    EXPECT_EQ(passed.count(), 2);
}

TEST(FooButton, TypesDecideCheckingAndTheDropDownPart)
{
    FooButton button;
    button.resize(100, 24);
    struct Case {
        int type;
        bool checkable;
        bool rightEdgeIsMultiClick;
    } cases[] = {{1, false, false}, {5, false, true},  {6, false, true},
                 {7, true, false},  {10, true, false}, {11, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        button.setButtonType(c.type);
        EXPECT_EQ(button.isCheckable(), c.checkable);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 12));
        EXPECT_FALSE(button.isMultiClick());
        // Three pixels from the right edge of a button 100 wide: only types 5 and 6 count this as
        // the drop-down part.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(97, 12));
        EXPECT_EQ(button.isMultiClick(), c.rightEdgeIsMultiClick);
        button.clearMultiClick();
        EXPECT_FALSE(button.isMultiClick());
    }
}

TEST(FooButton, PopupAnswersTheChosenCommandOrZero)
{
    FooButton button;
    QMenu menu;
    menu.addAction("&First")->setData(-1);
    QMenu* sub = menu.addMenu("Deposits");
    sub->addAction("Key")->setData(7);
    QStringList seen;
    QString path = "Deposits/Key";
    // The handler holds path by reference, so assigning path steers the next popup.
    FooButton::setPopupHandler([&](QMenu& m) {
        seen = ht::test::menuOutline(m);
        return ht::test::chooseMenuPath(m, path);
    });
    EXPECT_EQ(button.displayPopupMenu(menu), 7);
    EXPECT_EQ(seen, QStringList({"First", "Deposits/Key"}));
    path = "First";
    EXPECT_EQ(button.displayPopupMenu(menu), -1);
    path = "Deposits/Nothing";
    EXPECT_EQ(button.displayPopupMenu(menu), 0);
    // The handler is static and refers to locals of this test, so it must go before they do.
    FooButton::setPopupHandler({});
}
