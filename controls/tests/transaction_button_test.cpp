/*
 * Drives a CTransactionButton with simulated mouse clicks against real rows in three tables. The
 * fixture refills those tables and puts a popup handler in place of a user: it counts each menu,
 * records its outline and picks the entry named by `choice`. Tests set `choice`, hand the session
 * to the button with SetDB, click, and then compare the outline, the chosen code and whether
 * clickPassedOn was emitted.
 */
#include "controls/transaction_button.h"
#include "tests/support/menu_script.h"
#include "tests/support/session_test.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using ht::test::SessionTest;

// Codes: A plain (3), B of the security deposit K (7), C of the charge P (9).
class TransactionButtonTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        fillCodes(true);
        session.options[QStringLiteral("use_last_query")] = QStringLiteral("0");
        session.listPerms[kCodes] = {QStringLiteral("0"), 1};
        button.resize(120, 24);
        // An empty `choice` returns 0, which stands for dismissing the menu. The outline is
        // recorded before that, so a dismissed menu can still be checked.
        FooButton::setPopupHandler([this](QMenu& menu) {
            ++menus;
            outline = ht::test::menuOutline(menu);
            return choice.isEmpty() ? 0 : ht::test::chooseMenuPath(menu, choice);
        });
    }
    void TearDown() override
    {
        // The handler is set through the class, not the button, and captures this fixture, so it
        // must be gone before the fixture is.
        FooButton::setPopupHandler(nullptr);
        SessionTest::TearDown();
    }

    // Empties the three tables before inserting, so a test can call it again after SetUp without
    // duplicate ids; with `any` false they stay empty.
    static void fillCodes(bool any)
    {
        db().exec(QStringLiteral("DELETE FROM codes"));
        db().exec(QStringLiteral("DELETE FROM security_deposit"));
        db().exec(QStringLiteral("DELETE FROM chargelist"));
        if (!any)
            return;
        db().exec(QStringLiteral("INSERT INTO security_deposit (id, name) VALUES (4, 'K')"));
        db().exec(QStringLiteral("INSERT INTO chargelist (ID, Name) VALUES (5, 'P')"));
        // Code 7 points to deposit 4 (K) and code 9 to charge 5 (P); code 3 has 0 in both columns
        // and so lands at the top level.
        db().exec(QStringLiteral("INSERT INTO codes (ID, Name, PlusMinus, deposit, ledger_id) VALUES "
                                 "(3, 'A', 1, 0, 0), (7, 'B', -1, 4, 0), (9, 'C', 1, 0, 5)"));
    }

    // Clicks the button (on its drop-down part when asked); whether the owner heard the click.
    bool click(bool dropDownPart = false)
    {
        // A new spy for each click keeps earlier emissions out of the count.
        QSignalSpy passed(&button, &FooButton::clickPassedOn);
        const QPoint at = dropDownPart ? QPoint(button.width() - 3, 12) : QPoint(10, 12);
        QTest::mouseClick(&button, Qt::LeftButton, {}, at);
        return passed.count() == 1;
    }

    static constexpr int kCodes = 2;
    CTransactionButton button{nullptr};
    int menus = 0;
    QStringList outline;
    QString choice;
};

TEST_F(TransactionButtonTest, MenuPutsDepositAndChargeCodesInSubmenus)
{
    button.SetDB(&session);
    EXPECT_TRUE(button.isVisible());
    EXPECT_FALSE(click());
    EXPECT_EQ(outline, (QStringList{"Paid - Auto Assign", "A", "Deposits/K/B", "Charges/P/C"}));
    // The id and name lists share one index: entry 2 is code 7 with deposit name K, entry 3 is
    // code 9 with charge name P.
    EXPECT_EQ(button.menuIds(), (QList<int>{-1, 3, 7, 9}));
    EXPECT_EQ(button.depositNames(), (QStringList{"", "", "K", ""}));
    EXPECT_EQ(button.chargeNames(), (QStringList{"", "", "", "P"}));
}

TEST_F(TransactionButtonTest, ChoosingPassesTheClickOnAndDismissingKeepsIt)
{
    struct Case {
        const char* what;
        QString choice;
        bool passed;
        int code;
    };
    const Case cases[] = {
        {"a plain code", "A", true, 3},
        {"a deposit code", "Deposits/K/B", true, 7},
        {"the fixed item", "Paid - Auto Assign", true, -1},
        {"dismissed", "", false, -1},
    };
    button.SetDB(&session);
    for (const Case& c : cases) {
        choice = c.choice;
        EXPECT_EQ(click(), c.passed) << c.what;
        EXPECT_EQ(button.GetCode(), c.code) << c.what;
    }
    // The codes were read once for all four menus.
    EXPECT_EQ(menus, 4);
    db().exec(QStringLiteral("INSERT INTO codes (ID, Name) VALUES (11, 'Late')"));
    click();
    EXPECT_FALSE(outline.contains(QStringLiteral("Late")));
}

TEST_F(TransactionButtonTest, PermittedCodesOnly)
{
    // Code 9 is not listed, so its whole Charges submenu disappears too.
    session.listPerms[kCodes] = {QStringLiteral("3, 7"), 0};
    button.SetDB(&session);
    click();
    EXPECT_EQ(outline, (QStringList{"Paid - Auto Assign", "A", "Deposits/K/B"}));
}

TEST_F(TransactionButtonTest, ButtonTypesDecideWhenTheMenuOpens)
{
    struct Case {
        const char* what;
        int type;
        bool checked;
        bool dropDownPart;
        bool menu;
    };
    const Case cases[] = {
        {"push button", 0, false, false, true},
        {"type 11", 11, false, false, true},
        {"split, main part", 5, false, false, false},
        {"split, drop-down part", 6, false, true, true},
        {"check, unchecked by the click", 7, true, false, false},
        {"check, checked by the click", 8, false, false, true},
    };
    button.SetDB(&session);
    choice = QStringLiteral("A");
    for (const Case& c : cases) {
        button.setButtonType(c.type);
        // This is the state before the click, which flips it: a box that starts checked ends
        // unchecked and opens no menu.
        button.setChecked(c.checked);
        menus = 0;
        EXPECT_EQ(click(c.dropDownPart), c.menu) << c.what;
        EXPECT_EQ(menus, c.menu ? 1 : 0) << c.what;
        // A click without a menu must read -1 even right after a case that chose code 3.
        EXPECT_EQ(button.GetCode(), c.menu ? 3 : -1) << c.what;
        EXPECT_FALSE(button.isMultiClick()) << c.what;
    }
}

TEST_F(TransactionButtonTest, NoSessionNoMenu)
{
    choice = QStringLiteral("A");
    EXPECT_FALSE(click());
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(button.GetCode(), -1);
}

TEST_F(TransactionButtonTest, FixedItemStandsOnceWhenTheFirstFillFoundNoCode)
{
    fillCodes(false);
    button.SetDB(&session);
    click();
    EXPECT_EQ(outline, QStringList{"Paid - Auto Assign"});
    // An empty result is not kept: the next click reads the codes again, and the fixed item must
    // not be added twice.
    fillCodes(true);
    click();
    EXPECT_EQ(outline, (QStringList{"Paid - Auto Assign", "A", "Deposits/K/B", "Charges/P/C"}));
}

TEST_F(TransactionButtonTest, FailedQueryLeavesTheFixedItem)
{
    recordProblemReports();
    db().exec(QStringLiteral("RENAME TABLE chargelist TO chargelist_away"));
    button.SetDB(&session);
    choice = QStringLiteral("Paid - Auto Assign");
    EXPECT_TRUE(click());
    // The table gets its name back before the checks, since fillCodes needs it in later set-ups.
    db().exec(QStringLiteral("RENAME TABLE chargelist_away TO chargelist"));
    EXPECT_EQ(outline, QStringList{"Paid - Auto Assign"});
    EXPECT_EQ(problemReports().size(), 1);
}
