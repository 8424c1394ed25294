/*
 * Sends mouse and key events to a shown grid whose cells are edited through a drop-down list of
 * records, then checks the cell's text, the entry it is tied to and the notifications the grid
 * sent. ChooserGrid sets up the grid, opens the editor and keeps what the grid reports;
 * table-driven tests build a new one for each case, so no choice or notification carries over. Two
 * of the sample accounts show the same number, so several tests compare an entry's index or its
 * record's ID instead of trusting the text.
 */
#include "controls/gridkit/grid_cell_combo_custom.h"
#include "controls/gridkit/grid_ctrl.h"
#include "controls/gridkit/grid_defs.h"
#include "controls/gridkit/in_place_list_custom.h"
#include "core/accounting/chart_of_accounts.h"
#include "core/accounting/job.h"

#include <QAbstractItemView>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

using namespace gridkit;

namespace {

using AccountCell = CGridCellComboCustom<CHARTOFACCOUNTS>;
using AccountList = CInPlaceListCustom<CHARTOFACCOUNTS>;

CHARTOFACCOUNTS chooserAccount(int id, const QString& number, const QString& name, int type)
{
    CHARTOFACCOUNTS account;
    account.PutID(id);
    account.AccountNumber = number;
    account.PutName(name);
    account.AccountType = type;
    return account;
}

// Two sub-accounts numbered 1010, under 1000 and under 3000; types with and without names.
std::vector<CHARTOFACCOUNTS> chooserAccounts()
{
    // The position in this vector is the index that GetCurSel and SetCurSel work with, so adding
    // or moving an account shifts the numbers expected in the tests. Entries 1 and 4 are the two
    // that both show 1010.
    return {chooserAccount(11, "1000", "Cash", 3), chooserAccount(12, "1000::1010", "Cash::Petty cash", 3),
            chooserAccount(13, "2000", "Owing", 0), chooserAccount(14, "3000", "Odd", 25),
            chooserAccount(15, "3000::1010", "Odd::Petty", -1)};
}

// A grid whose column 1 holds account choosers in rows 1 and 2.
struct ChooserGrid {
    CGridCtrl grid;
    // Copies of the notifications in the order they came. The connection is made after the cells
    // are set up, so the calls before it leave nothing here.
    std::vector<GridNotify> heard;

    explicit ChooserGrid(const QString& text = QString())
    {
        grid.SetFixedRowCount(1);
        grid.InsertColumn(QStringLiteral("Line"));
        grid.InsertColumn(QStringLiteral("Account"));
        grid.InsertColumn(QStringLiteral("Amount"));
        grid.InsertRow(QStringLiteral("1"));
        grid.InsertRow(QStringLiteral("2"));
        // The options are given once for the whole of column 1, while the cell type has to be set
        // on each cell.
        AccountCell::SetOptions(&grid, 1, chooserAccounts());
        grid.SetCellType(1, 1, AccountCell::Class());
        grid.SetCellType(2, 1, AccountCell::Class());
        grid.SetItemText(1, 1, text);
        grid.SetColumnWidth(1, 120);
        QObject::connect(&grid, &CGridCtrl::notification, [this](GridNotify& n, qintptr*) { heard.push_back(n); });
        grid.resize(400, 200);
        grid.show();
        grid.activateWindow();
        // The keyboard focus needs an active window. EXPECT is used because the ASSERT macros
        // return from the function, which gtest does not support in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.SetFocusCell(1, 1);
        // Stopped once the focus is set, so that no timed edit gets in before the test's own click
        // or key.
        grid.KillTimer(kEditTimerId);
    }

    // VK_LBUTTON stands for a click in the middle of the cell; another value is sent to the
    // viewport as a character key, so VK_RETURN acts as Enter and 'x' as the letter. The result is
    // null when the open editor is not an account list, which callers check before they use it.
    AccountList* open(int firstChar = VK_LBUTTON)
    {
        if (firstChar == VK_LBUTTON)
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, 1).center());
        else
            QTest::keyClick(grid.viewport(), char(firstChar));
        return dynamic_cast<AccountList*>(grid.GetEditWnd());
    }

    // Chooses entry `row` with the arrow keys, as a user does in the closed list.
    static void choose(AccountList* list, int row)
    {
        // The guard allows row + 1 presses, just enough from no choice at all: from -1 to entry 4
        // takes five. A list that does not react ends the loop instead of hanging the test. The
        // loop only goes down, so a row above the current one changes nothing.
        for (int guard = 0; list->currentIndex() < row && guard <= row; ++guard)
            QTest::keyClick(list->lineEdit(), Qt::Key_Down);
    }

    // Searches from the newest notification back and gives null when there is none with this code.
    // The pointer goes into heard, so read it before sending events that may add to the vector.
    const GridNotify* last(int code) const
    {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }

    // Each comparison adds 0 or 1. This lets a test ask for exactly one notification, which last()
    // could not tell from two.
    int count(int code) const
    {
        int n = 0;
        for (const GridNotify& h : heard)
            n += h.code == code;
        return n;
    }
};

}  // namespace

// A sub-account shows only the last part of its path, set in by one blank: "3000::1010" becomes "
// 1010" and "Odd::Petty" becomes " Petty".
TEST(GridCellComboCustom, AccountRowsShowNumberNameAndType)
{
    ChooserGrid f;
    AccountList* list = f.open();
    ASSERT_NE(list, nullptr);
    struct Row {
        QString number;
        QString name;
        QString type;
    };
    const std::vector<Row> rows{
        {"1000", "Cash", "Bank"}, {" 1010", " Petty cash", "Bank"}, {"2000", "Owing", "None"},  // type 0
        {"3000", "Odd", ""},      // a type past 20 has no name
        {" 1010", " Petty", ""},  // nor a negative one
    };
    // A wrong count stops the test here, before the loop asks for rows the list may not have.
    ASSERT_EQ(list->count(), int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        EXPECT_EQ(list->GetItemText(r, 0), rows[size_t(r)].number) << r;
        EXPECT_EQ(list->GetItemText(r, 1), rows[size_t(r)].name) << r;
        EXPECT_EQ(list->GetItemText(r, 2), rows[size_t(r)].type) << r;
    }
    EXPECT_EQ(list->ColumnWidths(), (std::vector<int>{80, 250, 100}));
    // 20 is the last type with a name and 21 the first without, so the end of the range is checked
    // from both sides.
    EXPECT_EQ(ChooserAccountTypeName(20), QStringLiteral("Edit List"));
    EXPECT_EQ(ChooserAccountTypeName(21), QString());
    list->showPopup();
    // The three columns add up to 80 + 250 + 100 = 430 pixels, the least the popup may have; the
    // upper limit leaves 70 more for what surrounds them.
    EXPECT_LE(list->view()->window()->width(), 500);
    EXPECT_GE(list->view()->window()->width(), 430);
    list->hidePopup();
}

// A choice made in the list has to be remembered as an entry, because looking up the text would
// give 1 for both accounts shown as 1010. Text set by code brings no choice with it: it goes to
// the first entry that is equal without the blanks, or to -1 when there is none.
TEST(GridCellComboCustom, CurSelIsTheChosenEntryNotTheFirstAlike)
{
    struct Case {
        const char* what;
        int choose;  // entry chosen in the list; -1: the text is set by code
        QString text;
        int curSel;
    };
    const Case cases[] = {
        {"the 1010 under 1000", 1, QString(), 1},
        {"the 1010 under 3000", 4, QString(), 4},
        {"a plain account", 2, QString(), 2},
        {"text with blanks set by code matches the first", -1, "  1010  ", 1},
        {"text that is no option's", -1, "9999", -1},
    };
    for (const Case& c : cases) {
        ChooserGrid f(c.text);
        if (c.choose >= 0) {
            AccountList* list = f.open();
            ASSERT_NE(list, nullptr) << c.what;
            ChooserGrid::choose(list, c.choose);
            // The change is reported as soon as an entry is chosen, before the edit ends: the
            // notification is already there while the same list is still the editor.
            ASSERT_NE(f.last(GVN_CELLCHANGED), nullptr) << c.what;
            EXPECT_EQ(f.last(GVN_CELLCHANGED)->text.trimmed(), list->itemText(c.choose).trimmed()) << c.what;
            ASSERT_EQ(f.grid.GetEditWnd(), list) << c.what;
            QTest::keyClick(list->lineEdit(), Qt::Key_Tab);
            // Tab leaves the cell, and the grid may open the next one at once. So the test asks
            // only that (1, 1) is no longer edited, and EndEditing closes any editor that came up.
            EXPECT_FALSE(f.grid.GetEditCell() == (CCellID{1, 1})) << c.what;
            f.grid.EndEditing();
        }
        EXPECT_EQ(AccountCell::GetCurSel(&f.grid, 1, 1), c.curSel) << c.what;
        std::vector<CDBItem*> options;
        AccountCell::GetOptions(&f.grid, 1, 1, options);
        if (c.curSel >= 0) {
            // The ID proves which record the index leads to: for entry 4 it must be 15, not the 12
            // of the other account shown as 1010.
            EXPECT_EQ(options[size_t(c.curSel)]->GetID(), chooserAccounts()[size_t(c.curSel)].GetID()) << c.what;
        }
    }
    // Loaded lines name their option directly.
    ChooserGrid f;
    ASSERT_TRUE(AccountCell::SetCurSel(&f.grid, 2, 1, 4));
    EXPECT_EQ(f.grid.GetItemText(2, 1), QStringLiteral("1010"));
    EXPECT_EQ(AccountCell::GetCurSel(&f.grid, 2, 1), 4);
    // With five entries the valid indexes are 0 to 4, so 5 is the first one refused.
    EXPECT_FALSE(AccountCell::SetCurSel(&f.grid, 2, 1, 5));
    // The chosen entry opens the list again.
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.grid.CellRect(2, 1).center());
    // The fixture left the focus on (1, 1), so the first click only moves it to (2, 1) and this
    // second one opens the cell.
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.grid.CellRect(2, 1).center());
    auto* list = dynamic_cast<AccountList*>(f.grid.GetEditWnd());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentIndex(), 4);
    // Enter without any other key must leave the choice alone. If it were worked out again from
    // the text "1010", it would fall back to entry 1.
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(AccountCell::GetCurSel(&f.grid, 2, 1), 4);
}

// The list changed under a cell (another company's accounts, an account deleted through "Edit List"): the list
// opens on the entry that shows the cell's text, never on whatever record now sits where the cell's choice was,
// and Enter keeps the cell's account, or none when the list no longer has it.
TEST(GridCellComboCustom, AChangedListOpensOnTheCellsTextNotItsOldPlace)
{
    struct Case {
        const char* what;
        std::vector<CHARTOFACCOUNTS> accounts;  // the list once changed
        int account;                            // the record of the cell after Enter; 0: none
    };
    // The cell's choice is index 4, record 15, before each change. In the first list that record
    // is at 3 and index 4 holds record 16, so keeping the index would switch accounts. In the
    // second list index 4 is record 16 again and "10100" begins with the cell's text; neither may
    // be taken, so no record is left.
    const Case cases[] = {
        {"the account moved up, another took its place",
         {chooserAccount(11, "1000", "Cash", 3), chooserAccount(13, "2000", "Owing", 0),
          chooserAccount(14, "3000", "Odd", 25), chooserAccount(15, "3000::1010", "Odd::Petty", -1),
          chooserAccount(16, "4000", "Sales", 9)},
         15},
        {"the account is gone; one begins like it",
         {chooserAccount(11, "1000", "Cash", 3), chooserAccount(13, "2000", "Owing", 0),
          chooserAccount(14, "3000", "Odd", 25), chooserAccount(17, "10100", "Spare", 3),
          chooserAccount(16, "4000", "Sales", 9)},
         0},
    };
    for (const Case& c : cases) {
        ChooserGrid f;
        ASSERT_TRUE(AccountCell::SetCurSel(&f.grid, 2, 1, 4)) << c.what;  // 3000::1010
        // Has to come after SetCurSel, so that the cell still holds a choice made from the old
        // list.
        AccountCell::SetOptions(&f.grid, 1, c.accounts);
        QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.grid.CellRect(2, 1).center());
        QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.grid.CellRect(2, 1).center());
        auto* list = dynamic_cast<AccountList*>(f.grid.GetEditWnd());
        ASSERT_NE(list, nullptr) << c.what;
        EXPECT_EQ(list->currentText().trimmed(), QStringLiteral("1010")) << c.what;
        QTest::keyClick(list->lineEdit(), Qt::Key_Return);
        // Enter closes the editor even in the second case, where the cell's text is no longer an
        // entry. Tab on typed text that is no entry leaves it open, as the next test shows.
        ASSERT_FALSE(f.grid.IsEditing()) << c.what;
        EXPECT_EQ(f.grid.GetItemText(2, 1).trimmed(), QStringLiteral("1010")) << c.what;
        const int chosen = AccountCell::GetCurSel(&f.grid, 2, 1);
        std::vector<CDBItem*> options;
        AccountCell::GetOptions(&f.grid, 2, 1, options);
        // A choice of -1 must not be used as an index, so it becomes 0, an ID that none of the
        // accounts here has.
        EXPECT_EQ(chosen >= 0 ? options[size_t(chosen)]->GetID() : 0, c.account) << c.what;
    }
}

TEST(GridCellComboCustom, KeysGiveTextAndLastKey)
{
    struct Case {
        const char* what;
        QString initial;
        int firstChar;
        std::vector<Qt::Key> keys;
        bool ended;
        QString text;  // the cell's text afterwards (trimmed)
        int lastKey;
    };
    // A click opens the cell with the caret behind the text and nothing selected, so it takes four
    // Backspaces to empty "1000". Esc depends on what was typed: "2000" is an entry and stays,
    // while 'x' is none and gives way to the text the cell had. Tab is ignored for 'x' but accepts
    // an empty text.
    const Case cases[] = {
        {"Esc keeps typed text that is an entry",
         "1000",
         VK_LBUTTON,
         {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_2, Qt::Key_0, Qt::Key_0,
          Qt::Key_0, Qt::Key_Escape},
         true,
         "2000",
         VK_ESCAPE},
        {"Esc puts the opening text back after other text", "1000", 'x', {Qt::Key_Escape}, true, "1000", VK_ESCAPE},
        {"Tab with text that is no entry does nothing", "", 'x', {Qt::Key_Tab}, false, "", 0},
        {"Tab with an empty text clears the choice",
         "1000",
         VK_LBUTTON,
         {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Tab},
         true,
         "",
         VK_TAB},
        {"Enter ends with the text", "2000", VK_RETURN, {Qt::Key_Return}, true, "2000", VK_RETURN},
    };
    for (const Case& c : cases) {
        ChooserGrid f(c.initial);
        AccountList* list = f.open(c.firstChar);
        ASSERT_NE(list, nullptr) << c.what;
        for (Qt::Key key : c.keys)
            QTest::keyClick(list->lineEdit(), key);
        // For an ended edit there must be exactly one such notification; a second one fails the
        // case just as a missing one does.
        EXPECT_EQ(f.count(GVN_ENDLABELEDIT) == 1, c.ended) << c.what;
        // Without an end of edit there is no final text or last key to compare, so the open list
        // is closed here and the case is done.
        if (!c.ended) {
            EXPECT_EQ(f.grid.GetEditWnd(), list) << c.what;
            f.grid.EndEditing();
            continue;
        }
        EXPECT_EQ(f.grid.GetItemText(1, 1).trimmed(), c.text) << c.what;
        for (const GridNotify& n : f.heard) {
            if (n.code == GVN_ENDLABELEDIT) {
                EXPECT_EQ(n.lastKey, c.lastKey) << c.what;
            }
        }
        f.grid.EndEditing();
    }
}

// Ctrl with a navigation key is kept as the last key, which the choice of an
// entry carries to the grid, and it lets typing complete again.
TEST(GridCellComboCustom, CtrlNavigationIsTheLastKeyAndCompletesAgain)
{
    ChooserGrid f;
    AccountList* list = f.open();
    ASSERT_NE(list, nullptr);
    QLineEdit* edit = list->lineEdit();
    // Only the key-downs under test: Ctrl's own key-down would switch completion on by itself.
    const auto press = [edit](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // sendEvent delivers the event before it returns, so the event can live on the stack and
        // its effect can be checked on the next line.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(edit, &event);
    };
    QTest::keyClicks(edit, QStringLiteral("2"));
    EXPECT_EQ(edit->text(), QStringLiteral("2000"));
    // One Backspace takes off all three completed zeros, not just the last one, and stops
    // completion for the time being.
    press(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("2"));
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(list->LastKey(), VK_DOWN);
    // Text that comes without a key of its own (an input method's) completes.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("0"));
    QApplication::sendEvent(edit, &typed);
    // The committed 0 makes "20", and only a working completion turns that into "2000".
    EXPECT_EQ(edit->text(), QStringLiteral("2000"));

    // Emptied first, so that the change found below can only come from the Down presses that
    // follow.
    f.heard.clear();
    ChooserGrid::choose(list, 3);
    ASSERT_NE(f.last(GVN_CELLCHANGED), nullptr);
    EXPECT_EQ(f.last(GVN_CELLCHANGED)->lastKey, VK_DOWN);
    f.grid.EndEditing();
}

// Alt with a letter or a digit while the cell is edited does nothing: no shortcut of the window fires and nothing
// is typed; once the edit ended, the window's shortcut works again.
TEST(GridCellComboCustom, AltWithACharacterDoesNothingWhileEditing)
{
    ChooserGrid f;
    int fired = 0;
    // The shortcuts belong to the grid, which is the window itself here, so by their default
    // context they also cover the line edit inside it.
    for (const char* keys : {"Alt+S", "Alt+2"})
        QObject::connect(new QShortcut(QKeySequence(QString::fromLatin1(keys)), &f.grid), &QShortcut::activated,
                         [&fired] { ++fired; });
    AccountList* list = f.open();
    ASSERT_NE(list, nullptr);
    QLineEdit* edit = list->lineEdit();
    QTest::keyClicks(edit, QStringLiteral("2"));
    // The typed 2 may have been completed, so the later comparison is with what the edit shows now
    // and not with "2".
    const QString typed = edit->text();
    QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(edit->text(), typed);
    EXPECT_EQ(f.grid.GetEditWnd(), list);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_FALSE(f.grid.IsEditing());
    // The editor is gone, so the key goes to the grid. That fired now reaches 1 also shows that
    // the shortcut works, and that the 0 above came from the edit holding it back.
    QTest::keyClick(f.grid.viewport(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(fired, 1);
}

TEST(GridCellComboCustom, OpeningKeyPlacesTheCaret)
{
    struct Case {
        const char* what;
        int firstChar;
        QString text;
        bool allSelected;
        int caret;
    };
    // 'q' begins no account number, so nothing is completed and the letter stands alone with the
    // caret at 1. A digit such as 2 would be completed to "2000".
    const Case cases[] = {
        {"a click: caret after the text", VK_LBUTTON, "2000", false, 4},
        {"Enter: caret after the text", VK_RETURN, "2000", false, 4},
        {"a letter: replaces the text", 'q', "q", false, 1},
    };
    for (const Case& c : cases) {
        ChooserGrid f(QStringLiteral("2000"));
        AccountList* list = f.open(c.firstChar);
        ASSERT_NE(list, nullptr) << c.what;
        QLineEdit* edit = list->lineEdit();
        EXPECT_EQ(edit->text(), c.text) << c.what;
        EXPECT_EQ(edit->hasSelectedText(), c.allSelected) << c.what;
        EXPECT_EQ(edit->cursorPosition(), c.caret) << c.what;
        f.grid.EndEditing();
    }
}

TEST(GridCellComboCustom, OptionsAreCopiesSharedByTheColumn)
{
    std::vector<JOBS> jobs(3);
    for (int i = 0; i < 3; ++i) {
        jobs[size_t(i)].PutID(i + 1);
        jobs[size_t(i)].PutName(QStringLiteral("Job %1").arg(i + 1));
    }
    CGridCtrl grid;
    grid.InsertColumn(QStringLiteral("Job"));
    grid.InsertRow(QString());
    grid.InsertRow(QString());
    CGridCellComboCustom<JOBS>::SetOptions(&grid, 0, jobs);
    jobs[0].PutName(QStringLiteral("changed"));               // the caller's records stay its own
    EXPECT_EQ(grid.GetOptions(0, 0), grid.GetOptions(1, 0));  // one set for the column
    CDBItem stray;
    std::vector<CDBItem*> options{&stray};  // a caller's record in the array is dropped, not deleted
    // The array is refilled rather than added to: it ends with the column's three records and
    // without &stray, which lives on the stack and must not be deleted.
    CGridCellComboCustom_Base::GetOptions(&grid, 1, 0, options);
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0]->GetName(), QStringLiteral("Job 1"));
    EXPECT_NE(options[0], &jobs[0]);
    // The array holds base class pointers, but the objects behind them are still whole JOBS
    // records, so the cast succeeds.
    EXPECT_NE(dynamic_cast<JOBS*>(options[2]), nullptr);
    // Other record types list their names in one column.
    grid.SetCellType(1, 0, CGridCellComboCustom<JOBS>::Class());
    grid.resize(300, 200);
    grid.show();
    // Opened by a direct call instead of a click, so this test needs neither the focus cell nor an
    // active window.
    grid.EditCell(1, 0, VK_LBUTTON);
    auto* list = dynamic_cast<CInPlaceListCustom<JOBS>*>(grid.GetEditWnd());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(2), QStringLiteral("Job 3"));
    EXPECT_EQ(list->ColumnWidths().size(), 1u);
    grid.EndEditing();
}

// The account chooser dropped open in its cell; with HT_SCREENSHOTS set to a folder it is saved there to look at.
TEST(GridCellComboCustom, OpenAccountChooserScreenshot)
{
    ChooserGrid f(QStringLiteral("1010"));
    AccountCell::SetCurSel(&f.grid, 1, 1, 1);
    f.grid.SetItemText(1, 2, QStringLiteral("25.00"));
    AccountList* list = f.open();
    ASSERT_NE(list, nullptr);
    list->showPopup();
    QWidget* popup = list->view()->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(list->currentIndex(), 1);
    // The dropped list opens under the cell.
    const QPoint gridAt = f.grid.mapToGlobal(QPoint(0, 0));
    // Only the top edges are compared, so a list that covers the cell passes and one that starts
    // above it fails.
    EXPECT_GE(popup->geometry().top(), f.grid.viewport()->mapToGlobal(f.grid.CellRect(1, 1).topLeft()).y());
    const QString folder = qEnvironmentVariable("HT_SCREENSHOTS");
    if (!folder.isEmpty()) {
        // Both rectangles are in screen coordinates, and taking off the area's corner turns them
        // into places in the picture. With the grid at (100, 100), 400 × 200, and a popup at (150,
        // 140), 440 × 150, the area is 490 × 200 and the popup is drawn at (50, 40).
        const QRect area = QRect(gridAt, f.grid.size()).united(popup->geometry());
        QPixmap shot(area.size());
        // A new pixmap has undefined content, and the parts that neither window covers would show
        // it.
        shot.fill(Qt::white);
        QPainter painter(&shot);
        // The grid is drawn first so that the popup lies over it, as on the screen.
        painter.drawPixmap(gridAt - area.topLeft(), f.grid.grab());
        painter.drawPixmap(popup->geometry().topLeft() - area.topLeft(), popup->grab());
        painter.end();
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("grid_account_chooser_open.png"))));
    }
    list->hidePopup();
}
